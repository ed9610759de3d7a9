// The entry point of kvvm70j.dll: an ELF constructor and destructor stand for
// the Windows library entry. Built into the shared library only.
#include <dlfcn.h>

#include "libhooks.h"
#include "rtentry.h"

const RT_LIB_HOOK rt_lib_hooks[] = {
    {"FN_LibAttach", FN_LibAttach, "FN_LibDetach", FN_LibDetach, 1},
    {"dkv_dll_attach", dkv_dll_attach, "dkv_dll_detach", dkv_dll_detach, 0},
    {"KVROI_ModuleInit", KVROI_ModuleInit, "KVROI_ModuleTerm", KVROI_ModuleTerm, 1},
    {"KVSHR_Initialize", KVSHR_Initialize, "KVSHR_Terminate", KVSHR_Terminate, 1},
    {"winsock_driver_startup", winsock_driver_startup, "winsock_driver_cleanup",
     winsock_driver_cleanup, 1},
};
const int rt_lib_hook_count = sizeof rt_lib_hooks / sizeof rt_lib_hooks[0];

namespace {

// The module handle is the library's load base, as the platform layer's
// module functions report it.
HINSTANCE own_module() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&own_module), &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

__attribute__((constructor)) void lib_attach() {
  rt_lib_main(own_module(), DLL_PROCESS_ATTACH, rt_lib_hooks, rt_lib_hook_count);
}

__attribute__((destructor)) void lib_detach() {
  rt_lib_main(own_module(), DLL_PROCESS_DETACH, rt_lib_hooks, rt_lib_hook_count);
}

}  // namespace
