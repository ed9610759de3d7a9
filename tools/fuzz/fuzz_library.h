/* Library entries of the fuzz targets that read through a session: the
 * input stored as one entry of a library file, replacing what was there. */
#ifndef KV_FUZZ_LIBRARY_H
#define KV_FUZZ_LIBRARY_H

#include "fuzz_target.h"
#include "lmi.h"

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
