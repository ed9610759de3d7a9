/* The spill file of disk storage: a temporary file, written only by
 * appending, that holds the item values of a store in disk storage. */
#ifndef RZ_ROWS_API_RZSPILL_H
#define RZ_ROWS_API_RZSPILL_H

#include <stdint.h>

#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsapi.h"

typedef struct RZ_SPILL_FILE {
  HANDLE file;
  uint32_t endOffset; /* where the next record goes */
  char* name;         /* the file's path, in the instance's pool */
} RZ_SPILL_FILE;

/* In disk storage opens the spill file: a new temporary file ("KVRZ"
 * prefix) open for reading and writing, shared with nobody and deleted on
 * close, starting with its 4-byte tag; a storage mode other than memory and
 * disk becomes memory. When the file cannot be opened (or its tag written)
 * the store carries on in memory storage without a spill file. */
RZROWS void rzSpillFileOpen(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* In disk storage, unless the store is a sharing control's, closes the file
 * (which deletes it) and frees the record and its name. */
RZROWS void rzSpillFileClose(RZ_ROW_STORE* store, KVSTG_POOL* pool);
/* In disk storage cuts the file back to its tag, once every buffer is
 * empty. */
RZROWS void rzSpillFileTruncate(RZ_ROW_STORE* store);
/* Appends the value's record for the column (a text: its u32 length, then
 * its bytes without terminator; otherwise the value's bytes); its offset, 0
 * on failure. */
RZROWS uint32_t rzSpillWriteValue(RZ_ROW_STORE* store, const void* value, int16_t column);
/* Appends count bytes; the offset they were written at, 0 on failure. */
RZROWS uint32_t rzSpillWrite(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, const void* source);
/* Reads count bytes at offset into dest; 1, or 0 on failure (also for
 * bytes outside what was appended). */
RZROWS int rzSpillRead(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, uint32_t offset, void* dest);

/* Moves the values of count rows of a buffer (original values too) into the
 * file; the number of rows moved, fewer than count when a write failed (the
 * row it failed on and those after it stay in memory). */
RZROWS int32_t rzBufferSpillAll(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW** rows, int32_t count);
/* Moves the values of count rows of a buffer back into memory. */
RZROWS void rzBufferLoadAll(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW** rows,
                            int32_t count);
/* Switches between memory and disk storage, moving the delete, primary and
 * filter buffers' values. A store that cannot have its file, or whose
 * values the file does not all take, stays in memory storage with every
 * value. Any other mode changes nothing. */
RZROWS void rzStorageModeSet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint16_t mode);

#endif
