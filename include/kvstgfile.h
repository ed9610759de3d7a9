/* The storage file of report documents and saved definitions: a tree of
 * named storages and streams behind the IStorage and IStream interfaces,
 * held in memory and written on disk in a byte-order-independent format of
 * its own (all numbers u32 little-endian), or kept in memory and turned
 * into one block of bytes (the full state of a control).
 *
 * File: u32 65, a 65-character magic text, then the root's record (kind,
 * name length with its NUL, the name in code page 932, sub-storage count),
 * its stream records (kind 2, name length, name, data length, data), its
 * sub-storage records in the same form, pre-order, and the end marker
 * 0xE100F17E. The root of a memory storage writes kind 3.
 *
 * A tree lives until its last object is released; once its root has been
 * released, elements still held answer STG_E_REVERTED. */
#ifndef KV_KVSTGFILE_H
#define KV_KVSTGFILE_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "objidl.h"

#define KVSTG_MAGIC_LENGTH 65
#define KVSTG_MAGIC "KV Platform-Independent Storage File, (C) Korvanthemis Ltd., 2027"
#define KVSTG_END_MARKER 0xE100F17Eu

/* A storage file for a new file; the file is written when the storage is
 * released, through a new file beside it renamed over it. A null name makes
 * a temporary file (mode 0600, prefix "rze") that is deleted at release.
 * Mode and reserved are not used. E_FAIL when the file cannot be made. */
KVEXPORT HRESULT KVAPI KVStgCreateDocfile(const OLECHAR* name, DWORD mode, DWORD reserved, IStorage** out);
/* Opens a compound file as the platform does, any other file as a storage
 * file read whole (and rewritten, through a new file, when released).
 * E_FAIL for a file that cannot be opened, a bad magic or damaged records. */
KVEXPORT HRESULT KVAPI KVStgOpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                        DWORD reserved, IStorage** out);
/* An empty storage in memory named by the argument ("Temp" for null),
 * freed when its one reference is released. 0. */
KVEXPORT HRESULT KVAPI KVStgCreateMemory(const OLECHAR* name, DWORD mode, DWORD reserved, IStorage** out);
/* A storage in memory named "Temp" read from a block KVStgCommitMemory
 * made; E_FAIL for a bad magic or damaged records. The four middle
 * arguments are not used. */
KVEXPORT HRESULT KVAPI KVStgOpenMemory(const void* bytes, DWORD length, void* a, DWORD b, void* c, DWORD d,
                                       IStorage** out);
/* The block of a memory storage's tree, from the magic length to the end
 * marker, in the pool (the general heap for a null pool), its length in
 * *length; null with length 0 for any storage that is no memory root. The
 * storage stays open. */
KVEXPORT void* KVAPI KVStgCommitMemory(IStorage* storage, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DWORD* length);

#endif
