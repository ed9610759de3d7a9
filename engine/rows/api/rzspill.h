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

/* In disk storage opens the spill file; a storage mode other than memory and
 * disk becomes memory. When the file cannot be opened the store carries on in
 * memory storage without a spill file. */
RZROWS void rzSpillFileOpen(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* In disk storage, unless the store is a sharing control's, closes the file
 * and frees the record and its name. */
RZROWS void rzSpillFileClose(RZ_ROW_STORE* store, KVSTG_POOL* pool);
/* Appends the value's record for the column; its offset, 0 on failure. */
RZROWS uint32_t rzSpillWriteValue(RZ_ROW_STORE* store, const void* value, int16_t column);
/* Reads count bytes at offset into dest; 1, or 0 on failure. */
RZROWS int rzSpillRead(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, uint32_t offset, void* dest);

#endif
