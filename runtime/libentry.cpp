// The entry point of kvvm70j.dll: an ELF constructor and destructor stand for
// the Windows library entry. Built into the shared library only.
#include <dlfcn.h>

#include "shell/api/libhooks.h"
#include "foundation/api/rtentry.h"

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
// module functions report it; found once at attach (dladdr searches the
// library's symbols, thousands of them) and kept for the detach.
HINSTANCE g_own_module = nullptr;

// The libraries the runtime loads (the database drivers, the engine) call
// back into it by the names it exports, which the dynamic loader looks up in
// the process's global scope. A host that loaded the library with dlopen
// keeps it local to itself unless told otherwise, which would leave those
// names unresolved: the library puts itself in the global scope.
void serve_own_exports(const char* file) {
  if (void* self = dlopen(file, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)) dlclose(self);
}

__attribute__((constructor)) void lib_attach() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&lib_attach), &info) != 0) {
    g_own_module = static_cast<HINSTANCE>(info.dli_fbase);
    if (info.dli_fname) serve_own_exports(info.dli_fname);
  }
  rt_lib_main(g_own_module, DLL_PROCESS_ATTACH, rt_lib_hooks, rt_lib_hook_count);
}

__attribute__((destructor)) void lib_detach() {
  rt_lib_main(g_own_module, DLL_PROCESS_DETACH, rt_lib_hooks, rt_lib_hook_count);
}

}  // namespace
