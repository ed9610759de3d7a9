/* Functions of libraries the process has already loaded, found by name;
 * nothing is ever loaded for them. */
#ifndef KV_LOADEDPROC_H
#define KV_LOADEDPROC_H

#include <windows.h>

#ifdef __cplusplus
/* The export of the loaded library as the given function type; null when
 * the library is not loaded or lacks the name. */
template <typename Fn>
Fn kv_loaded_proc(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  FARPROC proc = module != nullptr ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}
#endif

#endif
