// The modules mapped into the process, identified by their base address (the
// start of their first mapping, which dladdr reports as dli_fbase). Host
// paths here are UTF-8. The functions that take a base take the handle of a
// system library that the platform serves too (module_alias.h).
#ifndef KVPLAT_MODULES_LOADED_MODULES_H
#define KVPLAT_MODULES_LOADED_MODULES_H
#include <cstdint>
#include <string>
#include <vector>

struct KvModLoaded {
  uintptr_t base;
  std::string path; // as the loader knows it; the main program's from /proc/self/exe
};

std::vector<KvModLoaded> kvmod_loaded_modules();
uintptr_t kvmod_main_base();
// The module that holds the platform layer (libkvplat.so, or the program
// that links it statically).
uintptr_t kvmod_platform_base();
// The base of the module an address lies in; 0 when none.
uintptr_t kvmod_base_of_address(const void* addr);
// The base of a module opened with dlopen.
uintptr_t kvmod_base_of_handle(void* dlhandle);
// The base of the loaded module that is this file (host path); 0 when none.
uintptr_t kvmod_base_of_file(const char* host_path);
// The canonical host path of the module with this base; false when no module
// has this base.
bool kvmod_module_path(uintptr_t base, std::string* path);
// A dlopen handle (one more loader reference, release with dlclose) for the
// module with this base, which must be loaded already; NULL when none.
// flags: RTLD_LAZY or RTLD_NOW, optionally RTLD_NODELETE.
void* kvmod_open_base(uintptr_t base, int flags);
// The address of a symbol that the module with this base (0: the main
// program) defines itself, not one of its dependencies; *addr is NULL when it
// has none of that name. False when no module has this base.
bool kvmod_module_symbol(uintptr_t base, const char* name, void** addr);

#endif
