// The frame every compiled routine and late-binding function runs in, and
// the one form of the late-binding functions: each bound slot has its own
// record, whose cell keeps the export's address once it has been found.
#include "libloaderapi.h"
#include "core/api/otdllcall.h"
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

// What a late-binding call forwards: the script call's argument count and
// the slot's record.
struct LateCall {
  uint32_t arg_count;
  SysbindLate* record;
};

int32_t late_body(obThis* ctx, void* data) {
  const LateCall* call = static_cast<const LateCall*>(data);
  SysbindNative fn = resolve(ctx, call->record);
  if (!fn) return 0;
  const int32_t result = fn(ctx, call->arg_count);
  return ctx->stop ? 0 : result;
}

}  // namespace

int32_t sysbind_late_call(obThis* ctx, uint32_t arg_count, SysbindLate* record) {
  LateCall call{arg_count, record};
  return sysbind_frame(ctx, &sysbind_index__typedef, late_body, &call);
}

int32_t sysbind_frame(obThis* ctx, const std::atomic<int32_t>* index, int32_t (*body)(obThis*, void*), void* data) {
  ++ctx->call_depth;
  ctx->group_status = 0;
  OB_GROUP* group = ob_group_find(ctx, sysbind_registered_group(ctx, index->load(std::memory_order_acquire)));
  OB_GROUP* saved_group = ctx->current_group;
  OT_ARGLIST* saved_arglist = ctx->arglist;
  ctx->current_group = group;
  const int32_t result = body(ctx, data);
  ctx->arglist = saved_arglist;
  ctx->current_group = saved_group;
  --ctx->call_depth;
  return result;
}
