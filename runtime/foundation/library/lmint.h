// Helpers shared by the library file's sources (block I/O, free space, data
// chains, directory tree).
#ifndef KV_LMINT_H
#define KV_LMINT_H

#include <cstring>
#include <vector>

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
// Whether the bitmaps mark every block set in `used` (a bit per block
// number) in use.
bool free_space_marks(LMI_LIBRARY* lib, const std::vector<DWORD>& used);
// Writes back modified free-space blocks.
int write_back_free(LMI_LIBRARY* lib);
// Cuts the file behind the last used block (lmfree.cpp).
int shrink_now(LMI_LIBRARY* lib);
// Walks a data chain by its recorded length (lmchain.cpp), calling `each`
// (when given) for every block: 0, `each`'s code, or the damaged-library
// code for a chain that ends before or after its length, comes back to a
// block it visited or outgrows the file.
int chain_each_block(LMI_LIBRARY* lib, DWORD first, DWORD length, int (*each)(LMI_LIBRARY*, DWORD, void*), void* arg);
// Calls visit for every directory node, the root first, each before its
// subtrees (lmtree.cpp), after checking what the directory's changes rely on
// across nodes: a left subtree's names below its node's lowest name, a right
// subtree's above its highest, each child's parent link, no empty node with
// a child. 0, visit's code, or the damaged-library code.
int tree_each_node(LMI_LIBRARY* lib, int (*visit)(LMI_LIBRARY*, DWORD off, const BYTE* img, void*), void* arg);
// At an update open, after free_space_sound (lmwalk.cpp): 0 when every
// block the directory, the data chains, the check-out list and the free
// space use lies in the file, is used once and is marked in use; the
// damaged-library code when not; the input/output code when a read failed.
int blocks_agree(LMI_LIBRARY* lib);
// The box that asks whether a failed read or write is to be repeated.
bool ask_retry(UINT text_id);
// Raw file I/O with the retry dialog (no trailer handling).
int write_file_at(HANDLE file, DWORD offset, const void* data, DWORD length);
int read_file_at(HANDLE file, DWORD offset, void* buffer, DWORD length, DWORD* got);
// A read of the library as this open sees it: the file with the pages of
// its transaction over it.
int read_library_at(LMI_LIBRARY* lib, DWORD offset, void* buffer, DWORD length, DWORD* got);
int write_trailer(HANDLE file, DWORD at, DWORD start);
// One write at the file pointer (at `offset`) with the tests' write fault
// applied, and the end of a flush of the file (lmfault.cpp).
BOOL write_with_faults(HANDLE file, DWORD offset, const void* data, DWORD length, DWORD* stored);
void faults_flushed(HANDLE file);
// Closes a file the library wrote; under a fault that will lose the writes
// not flushed, a file with such writes stays open until the process ends.
BOOL close_file(HANDLE file);
int cut_file(HANDLE file, DWORD length);
// Flushes the file's writes to the disk (lmio.cpp); sync_file only when the
// library has written since its last flush.
int flush_handle(HANDLE file);
int sync_file(LMI_LIBRARY* lib);
// Reads the file's size and the header area again (lmfile.cpp); drops the
// cached nodes.
int refresh_area(LMI_LIBRARY* lib);
// The commit lock (lmfile.cpp): held by a commit while it writes in place
// and by a read-only open during each directory operation. 0 or a code.
int commit_lock(LMI_LIBRARY* lib);
void commit_unlock(LMI_LIBRARY* lib);

// The transaction of an open (lmtxn.cpp).
bool txn_begin(LMI_LIBRARY* lib);
void txn_end(LMI_LIBRARY* lib);
// A block's allocation and release since the last commit; whether a
// released one is held (not to be handed out before the commit).
void txn_allocated(LMI_LIBRARY* lib, DWORD block);
void txn_released(LMI_LIBRARY* lib, DWORD block);
bool txn_held(const LMI_LIBRARY* lib, DWORD block);
bool txn_fresh(const LMI_LIBRARY* lib, DWORD block);
// A write of whole blocks: they become pages, except blocks allocated since
// the last commit when `keep` is false (data), which go to the file.
int txn_write(LMI_LIBRARY* lib, DWORD off, const void* data, DWORD length, bool keep);
// Copies the pages that overlap the range over the `got` bytes read; the
// bytes of the range known now (pages may lie behind the end of the file).
DWORD txn_overlay(const LMI_LIBRARY* lib, DWORD off, void* buffer, DWORD length, DWORD got);
// A write of data blocks (lmio.cpp): as LM_WriteAt, but blocks allocated
// since the last commit go to the file at once.
int write_data_at(LMI_LIBRARY* lib, DWORD offset, const void* data, DWORD length);
void txn_put_page(LMI_LIBRARY* lib, DWORD off, const BYTE* image);
// Drops the pages and the allocation marks (after a commit).
void txn_clear(LMI_LIBRARY* lib);
// Calls visit for each page in offset order; stops at the first code.
int txn_each_page(LMI_LIBRARY* lib, int (*visit)(LMI_LIBRARY*, DWORD, const BYTE*, void*), void* arg);

// The commit and the journal (lmjournal.cpp). commit_changes writes the
// pages in place through the journal and shrinks the file when blocks were
// released; journal_recover, at an open and when a read-only open reads the
// header area again, puts back (update) or reads through (read-only) the
// committed images of a commit that broke off.
int commit_changes(LMI_LIBRARY* lib);
int journal_recover(LMI_LIBRARY* lib);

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
