// The entry point of kvrze70j.dll: an ELF constructor and destructor stand
// for the Windows library entry, running the library's start with its own
// module handle and its stop. Built into the shared library only.
#include <dlfcn.h>

#include "core/api/rzlibrary.h"

namespace {

// The module handle is the library's load base, as the platform layer's
// module functions report it.
HINSTANCE own_module() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&own_module), &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

__attribute__((constructor)) void lib_attach() { rzLibraryStart(own_module()); }

__attribute__((destructor)) void lib_detach() { rzLibraryStop(); }

}  // namespace
