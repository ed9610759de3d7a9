// Helpers shared by the library file's sources (block I/O, free space, data
// chains, directory tree).
#ifndef KV_LMINT_H
#define KV_LMINT_H

#include <cstring>

#include "lmlib.h"

namespace lmlib {

inline LM_HEADER_BLOCK* header(LMI_LIBRARY* lib) { return reinterpret_cast<LM_HEADER_BLOCK*>(lib->area); }
inline LM_FREE_BLOCK* first_free(LMI_LIBRARY* lib) { return reinterpret_cast<LM_FREE_BLOCK*>(lib->area + 512); }
inline DWORD root_offset(const LMI_LIBRARY* lib) { return lib->start + LM_ROOT_OFFSET; }
inline bool tag_is(const void* p, const char* tag) { return memcmp(p, tag, 4) == 0; }

// Block number (from 1) of an absolute offset, and back.
inline DWORD block_of(const LMI_LIBRARY* lib, DWORD off) { return (off - lib->start) / 512 + 1; }
inline DWORD offset_of(const LMI_LIBRARY* lib, DWORD block) { return lib->start + (block - 1) * 512; }

// Node size by the header's version text.
DWORD node_size_for_version(const char* version);
// Fills a 4096-byte image of a new, empty library.
void build_empty_library(BYTE* image, const char* comment);
// Writes back modified free-space blocks.
int flush_free(LMI_LIBRARY* lib);
// Raw file I/O with the retry dialog (no trailer handling).
int write_file_at(HANDLE file, DWORD offset, const void* data, DWORD length);
int read_file_at(HANDLE file, DWORD offset, void* buffer, DWORD length, DWORD* got);
int write_trailer(HANDLE file, DWORD at, DWORD start);
int cut_file(HANDLE file, DWORD length);

}  // namespace lmlib

#endif
