// The loaded-library list of an outermost runtime context and the lookup of
// exports by library and export name. A nested context keeps no list of its
// own: every lookup goes to its parent. The list changes only inside the
// object manager's lock.
#include "kvstg.h"
#include "libloaderapi.h"
#include "core/api/obmgr.h"
#include "oscallc.h"
#include "core/api/otdllcall.h"
#include "core/api/rterror.h"
#include "core/api/rtrunctl.h"
#include "shlist.h"
#include "winnls.h"

namespace {

// The entry of that name (letter case ignored), or null.
RT_DLL_ENTRY* find_entry(SH_LIST* list, const char* library) {
  for (void* p = list ? shlist_get_first(list) : nullptr; p; p = shlist_get_next(list)) {
    auto* entry = static_cast<RT_DLL_ENTRY*>(p);
    if (lstrcmpiA(entry->name, library) == 0) return entry;
  }
  return nullptr;
}

}  // namespace

OBEXPORT void* OBAPI ot_find_loaded_dll(obThis* ctx, const char* library) {
  ob_enter_critical_section(ctx);
  RT_DLL_ENTRY* entry = find_entry(ctx->dll_list, library);
  void* module = entry ? entry->module : nullptr;
  ob_leave_critical_section(ctx);
  return module;
}

OBEXPORT int OBAPI ot_add_loaded_dll(obThis* ctx, void* module, const char* library) {
  ob_enter_critical_section(ctx);
  KVSTG_POOL* pool = ob_pool(ctx);
  auto* list = ctx->dll_list;
  if (!list) list = shlist_new(pool, nullptr);
  ctx->dll_list = list;
  auto* entry = static_cast<RT_DLL_ENTRY*>(kvstg_alc(pool, sizeof(RT_DLL_ENTRY), nullptr));
  if (entry) {
    entry->module = module;
    entry->name = kvstg_strdup(pool, library, nullptr);
  }
  const int added = list && entry && entry->name && shlist_insert(list, entry) ? 1 : 0;
  if (!added) {
    if (entry) kvstg_fee(pool, entry->name);
    kvstg_fee(pool, entry);
    os_closelib(static_cast<HMODULE>(module));
  }
  ob_leave_critical_section(ctx);
  return added;
}

int ot_hold_runtime_library(obThis* ctx, const void* address) {
  HMODULE held = nullptr;
  if (!ctx || !address || ot_find_loaded_dll(ctx, OB_SYSTEM_LIBRARY) ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCSTR>(address), &held) || !held)
    return 0;
  return ot_add_loaded_dll(ctx, held, OB_SYSTEM_LIBRARY);
}

OBEXPORT void* OBAPI ot_get_dll_handle_by_name(obThis* ctx, const char* library, int* ok) {
  if (ctx->parent) return ot_get_dll_handle_by_name(ctx->parent, library, ok);
  ob_enter_critical_section(ctx);
  void* module = nullptr;
  if (RT_DLL_ENTRY* entry = find_entry(ctx->dll_list, library)) {
    module = entry->module;
  } else {
    int loaded = 0;
    module = os_openlib(library, ok, &loaded);
    if (module && !ot_add_loaded_dll(ctx, module, library)) module = nullptr;
    if (!module) *ok = 0;
  }
  ob_leave_critical_section(ctx);
  return module;
}

OBEXPORT void* OBAPI ot_get_dll_funcptr_by_name(obThis* ctx, const char* library, const char* export_name) {
  int ok = 1;
  void* module = ot_get_dll_handle_by_name(ctx, library, &ok);
  if (!ok) {
    _rt_formatted_error(ctx, RT_ERR_DLL_OPEN, library);
    return nullptr;
  }
  void* fn = os_get_funcptr(export_name, static_cast<HMODULE>(module));
  if (!fn) _rt_formatted_error(ctx, RT_ERR_DLL_FUNCTION, export_name);
  return fn;
}

OBEXPORT void OBAPI ot_free_dll_list(obThis* ctx) {
  auto* list = ctx->dll_list;
  // While a session derived from the root lives, the family's prototypes
  // keep the functions bound into these libraries.
  if (!list || ob_family_shared(ctx)) return;
  KVSTG_POOL* pool = ob_pool(ctx);
  ob_enter_critical_section(ctx);
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    auto* entry = static_cast<RT_DLL_ENTRY*>(p);
    os_closelib(static_cast<HMODULE>(entry->module));
    kvstg_fee(pool, entry->name);
    kvstg_fee(pool, entry);
  }
  shlist_delete(list);
  ctx->dll_list = nullptr;
  ob_leave_critical_section(ctx);
}
