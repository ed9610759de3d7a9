/* Row operations: inserting, deleting, discarding, moving and copying rows,
 * and finding the first item a required column leaves empty. Row numbers
 * are 1-based at the exported functions. */
#ifndef RZ_ROWS_API_RZROWOPS_H
#define RZ_ROWS_API_RZROWOPS_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsapi.h"

/* Modes of rzRowsMove: move the rows; keep the source rows (copy). */
#define RZ_ROWS_MOVE 1
#define RZ_ROWS_KEEP_SOURCE 2

/* Inserts a new row before `before` (1-based; 0 or beyond the count
 * appends). The new row's 1-based number, -1 without a row store. */
RZROWS int32_t rzInsertRow(RZ_INSTANCE* instance, int32_t before);
/* Removes primary row `row` (0-based): a retrieved row of an updatable
 * table goes to the delete buffer with its values (blob cells freed), any
 * other row is freed. Unless keepSlot is set the following rows move up. */
RZROWS void rzDeleteRow(RZ_INSTANCE* instance, int32_t row, int32_t keepSlot);
/* Copies every item of the source row into the destination row, in the
 * destination's pool and storage mode; blob and OLE items become null.
 * Flags and original values are not copied. */
RZROWS void rzRowCopy(RZ_INSTANCE* destination, RZ_ROW** destRows, int32_t destRow, RZ_INSTANCE* source,
                      RZ_ROW** sourceRows, int32_t sourceRow);

/* Frees rows first to last (1-based, inclusive) of the buffer without a
 * trace. 0, or -5 for a bad window, buffer or range. */
KVEXPORT int16_t KVAPI rzRowsDiscard(HWND window, int32_t first, int32_t last, int16_t buffer);
/* Moves or copies rows first to last of the source buffer before row
 * `before` of the destination buffer. 0, -2 when the column counts differ,
 * -5 for any other fault. */
KVEXPORT int16_t KVAPI rzRowsMove(HWND source, int32_t first, int32_t last, int16_t sourceBuffer, HWND destination,
                                  int32_t before, int16_t destBuffer, int32_t mode);
/* Finds the first null item of a required column from *row, *column on:
 * its row and column, and its display object's name cut to 255 bytes, or
 * 0, 0 and "" when none. 0, or -5 for a bad window or a null pointer. */
KVEXPORT int16_t KVAPI rzFindRequired(HWND window, int16_t buffer, int32_t* row, uint16_t* column, char* name,
                                      int32_t modifiedOnly);
/* Frees a block the engine handed out from the control's pool. 0, or -5
 * when the window is no control. */
KVEXPORT int32_t KVAPI rzFreeBlob(HWND window, void* block);

#endif
