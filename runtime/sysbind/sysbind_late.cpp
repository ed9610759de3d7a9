// The one form of the late-binding functions: each bound slot has its own
// record, whose cell keeps the export's address once it has been found.
#include "libloaderapi.h"
#include "otdllcall.h"
#include "sysbind_local.h"

namespace {

// The export's address, looked up while the cell is empty. A found export
// pins its library for the life of the process, since the cell outlives the
// session whose library list loaded it; a failed lookup leaves the cell
// empty, so that the next call tries again.
SysbindNative resolve(obThis* ctx, SysbindLate* record) {
  SysbindNative fn = record->cell.load(std::memory_order_acquire);
  if (fn) return fn;
  fn = reinterpret_cast<SysbindNative>(ot_get_dll_funcptr_by_name(ctx, record->library, record->export_name));
  if (!fn) return nullptr;
  HMODULE pinned = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(fn)), &pinned);
  record->cell.store(fn, std::memory_order_release);
  return fn;
}

}  // namespace

int32_t sysbind_late_call(obThis* ctx, uint32_t arg_count, SysbindLate* record) {
  ++ctx->call_depth;
  ctx->group_status = 0;
  OB_GROUP* group = ob_group_find(ctx, sysbind_registered_group(ctx, sysbind_index__typedef.load(std::memory_order_acquire)));
  OB_GROUP* saved = ctx->current_group;
  ctx->current_group = group;
  int32_t result = 0;
  if (SysbindNative fn = resolve(ctx, record)) {
    result = fn(ctx, arg_count);
    if (ctx->stop) result = 0;
  }
  ctx->current_group = saved;
  --ctx->call_depth;
  return result;
}
