/* Library entries of the fuzz targets that read through a session: a
 * library file of the target's, and the input stored as one entry of it,
 * replacing what was there. */
#ifndef KV_FUZZ_LIBRARY_H
#define KV_FUZZ_LIBRARY_H

#include "foundation/api/rtentry.h"
#include "fuzz_target.h"
#include "lmi.h"

/* The target's library file in the process's private folder, made on the
 * first call (with the thread slots its sessions need) and removed at the
 * end of the process. A target names one library. */
inline const char* fuzz_session_library(KVSTG_POOL* pool, const char* name) {
  static const FuzzScratchFile file(name);
  static const bool made = [pool] {
    rt_attach_sequence(nullptr, nullptr, 0);
    return LMI_CreateLibrary(pool, file.path(), "fuzz") == 0;
  }();
  if (!made) abort();
  return file.path();
}

/* Replaces the entry of the library with the input; aborts when the
 * library or the entry cannot be written. */
inline void fuzz_store_entry(KVSTG_POOL* pool, const char* library, const char* entry, const uint8_t* data,
                             size_t size) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library, LM_MODE_WRITE, 0);
  if (!lib) abort();
  if (LMI_OpenEntry(lib, entry, LM_ENTRY_WRITE, nullptr) != 0) abort();
  if (size && LMI_WriteEntry(lib, data, static_cast<DWORD>(size)) != static_cast<int>(size)) abort();
  LMI_CloseEntry(lib);
  LMI_CloseLibrary(lib);
}

#endif
