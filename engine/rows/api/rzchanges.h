/* The change blob: the rows a control changed since retrieval as one
 * self-contained block that a control of the same definition applies to
 * its own rows, each side recognising the other's rows by identity through
 * its row-identity table; and the state status, the table alone. */
#ifndef RZ_ROWS_API_RZCHANGES_H
#define RZ_ROWS_API_RZCHANGES_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rzrowstore.h"
#include "shmi.h"
#include "windows.h"

/* Modes of the row-identity table in a stream: Long items of a blob, or raw
 * 32-bit values of a storage stream (written 4/5, read 14/15). */
#define RZ_ROWIDS_WRITE_BLOB 4
#define RZ_ROWIDS_WRITE_RAW 5
#define RZ_ROWIDS_READ_BLOB 14
#define RZ_ROWIDS_READ_RAW 15

/* The control's changed rows as a blob of its pool: the blob's length, with
 * the blob and the number of records written; -1 (null blob, 0 records)
 * when no row changed; -5 when the window is no control. */
KVEXPORT int32_t KVAPI rzGetChanges(HWND window, void** blob, int32_t* count);
/* Applies a blob {u32 length; bytes}: 0; -1 malformed; -2 a row-identity
 * conflict; -3 other columns; -5 no control or no blob. */
KVEXPORT int32_t KVAPI rzSetChanges(HWND window, const void* blob);
/* The row-identity table as a blob of the control's pool: its length, or
 * -5 when the window is no control. */
KVEXPORT int32_t KVAPI rzGetStateStatus(HWND window, void** blob);

/* Writes the instance's row-identity table (made when missing) and marks
 * every record as synced; 1. */
RZROWS int32_t rzStateWriteRowIds(RZ_INSTANCE* instance, DataBlob* stream, int32_t mode);
/* Reads a partner's table into the instance's: *map (pool block of n + 1
 * entries) gives the local record of each of the partner's. 1, -2 on a
 * conflict, -1 for a short stream. */
RZROWS int32_t rzStateReadRowIds(RZ_INSTANCE* instance, DataIter* stream, uint32_t** map, int32_t mode,
                                 int32_t wasEmpty);

#endif
