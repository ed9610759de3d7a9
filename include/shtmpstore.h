/* Temporary record store: variable-length records appended to a temporary
 * file (prefix "KVTP", made exclusively with mode 0600 in the temporary
 * directory) and read back into pool blocks. A record is a u32 length and
 * its bytes; its identifier is the offset of the length word. The file is
 * opened for each operation and deleted when the store ends. */
#ifndef KV_SHTMPSTORE_H
#define KV_SHTMPSTORE_H
#include "kvapi.h"
#include "kvstg.h"

typedef struct KVFSTG {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char* path; /* pool copy of the file's path */
  DWORD end;  /* offset behind the last record; 0 for an empty store */
} KVFSTG;

/* A new store with its empty file; null when the file or memory cannot be had. */
KVEXPORT KVFSTG* KVAPI kvfstg_begin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* Appends a record and returns its offset; 0 with the end offset unchanged
 * on failure (the first record's offset is 0 too: compare the end offset). */
KVEXPORT DWORD KVAPI kvfstg_alloc(KVFSTG* store, const void* data, DWORD length);
/* The record at offset in a new block of the store's pool; null when the file
 * cannot be opened, the offset is not reached or the record is short. */
KVEXPORT void* KVAPI kvfstg_get(KVFSTG* store, DWORD offset);
/* Records are not reclaimed; returns 1. */
KVEXPORT int KVAPI kvfstg_free(KVFSTG* store, DWORD offset);
/* Deletes the file and frees the store; returns 1. */
KVEXPORT int KVAPI kvfstg_end(KVFSTG* store);

#endif
