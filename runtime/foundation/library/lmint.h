// Helpers shared by the library file's sources (block I/O, free space, data
// chains, directory tree).
#ifndef KV_LMINT_H
#define KV_LMINT_H

#include <cstring>

#include "kvguard.h"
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
// Before the first write of an update open: the free-space chain reads, and
// marks the header area and every free-space block in use.
bool free_space_sound(LMI_LIBRARY* lib);
// Writes back modified free-space blocks.
int write_back_free(LMI_LIBRARY* lib);
// The end of a change: the bitmaps written back after what was written
// before is on the disk, and everything on the disk.
int flush_free(LMI_LIBRARY* lib);
// Raw file I/O with the retry dialog (no trailer handling).
int write_file_at(HANDLE file, DWORD offset, const void* data, DWORD length);
int read_file_at(HANDLE file, DWORD offset, void* buffer, DWORD length, DWORD* got);
int write_trailer(HANDLE file, DWORD at, DWORD start);
int cut_file(HANDLE file, DWORD length);
// Flushes the library's writes to the disk when there are any (lmio.cpp):
// what was written before is on the disk before anything written after.
int sync_file(LMI_LIBRARY* lib);
// Reads the file's size and the header area again (lmfile.cpp); drops the
// cached nodes.
int refresh_area(LMI_LIBRARY* lib);

// The node cache (lmcache.cpp). A node image from cache_find or cache_slot
// stays valid until the next cache_validate, cache_slot of another node,
// cache_forget of it or cache_clear.
bool cache_begin(LMI_LIBRARY* lib);
void cache_end(LMI_LIBRARY* lib);
// Drops every node and the file state they were read in.
void cache_clear(LMI_LIBRARY* lib);
// At the start of a directory operation: keeps the nodes while the file is
// unchanged, else drops them and reads the header area again. 0 or a code.
int cache_validate(LMI_LIBRARY* lib);
// The cached image of the node at the offset, or null.
BYTE* cache_find(LMI_LIBRARY* lib, DWORD off);
// Room for the node's image (its cached image when there is one); null when
// memory is short.
BYTE* cache_slot(LMI_LIBRARY* lib, DWORD off);
void cache_forget(LMI_LIBRARY* lib, DWORD off);
// Whether the root's image in the header area passed its check since the
// area was read (the directory's own changes keep it sound).
bool& cache_root_sound(LMI_LIBRARY* lib);

}  // namespace lmlib

#endif
