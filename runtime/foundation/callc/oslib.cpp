// Libraries loaded by file name and their exported functions, through the
// platform loader and its search rules.
#include "libloaderapi.h"
#include "oscallc.h"

HMODULE KVAPI os_openlib(const char* name, int* ok, int* loaded) {
  HMODULE lib = name ? LoadLibraryA(name) : nullptr;
  int flag = lib ? 1 : 0;
  if (ok) *ok = flag;
  if (loaded) *loaded = flag;
  return lib;
}

void KVAPI os_closelib(HMODULE lib) {
  if (lib) FreeLibrary(lib);
}

void* KVAPI os_get_funcptr(const char* name, HMODULE lib) {
  if (!name || !lib) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(lib, name));
}
