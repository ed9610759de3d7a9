// The runtimes of the OLE layer's automation sessions and of its
// process-wide automation runtimes, and those of the interface sessions,
// made over the hosting entry points.
#include "foundation/api/fdhooks.h"
#include "foundation/api/rtentry.h"
#include "ole/api/kvoleserver.h"
#include "shell/hosting/fnhost.h"

namespace {

// Passes a null application name; the status stays local, so the caller learns of a failure only
// from the returned pointer.
obThis* KVAPI session_runtime(const char** libraries, uint32_t count, KVSTG_POOL* pool, int32_t binary_type,
                              obThis* share) {
  int32_t status = 0;
  return FN_RuntimeCreate(rt_lib_instance(), nullptr, libraries, count, pool, binary_type, share, &status);
}

// A session runtime with no libraries and nothing shared: the null list goes with a count of 0.
obThis* KVAPI module_runtime(KVSTG_POOL* pool, int32_t binary_type) {
  return session_runtime(nullptr, 0, pool, binary_type, nullptr);
}

int32_t KVAPI end_runtime(obThis* runtime) { return FN_RuntimeDestroy(runtime); }

// Unlike session_runtime it passes the caller's application name on; machine_code goes in the
// argument where that one passes binary_type.
obThis* KVAPI named_runtime(const char* name, const char** libraries, uint32_t count, KVSTG_POOL* pool,
                            int32_t machine_code, obThis* share) {
  int32_t status = 0;
  return FN_RuntimeCreate(rt_lib_instance(), name, libraries, count, pool, machine_code, share, &status);
}
// Static storage keeps the address given to fd_set_runtime_hooks valid after the install returns.
const FD_RUNTIME_HOOKS g_interface_runtimes = {named_runtime, end_runtime};

}  // namespace

void fn_ole_runtimes_install(void) {
  KVROI_SetRuntimeMaker(module_runtime, end_runtime);
  KVOLE_SetSessionRuntimeMaker(session_runtime, end_runtime);
  fd_set_runtime_hooks(&g_interface_runtimes);
}

// Undoes all three registrations of the install by setting null, the end functions along with the
// makers.
void fn_ole_runtimes_remove(void) {
  KVROI_SetRuntimeMaker(nullptr, nullptr);
  KVOLE_SetSessionRuntimeMaker(nullptr, nullptr);
  fd_set_runtime_hooks(nullptr);
}
