/* Changing items as edits do: the first change of an item of a retrieved
 * row keeps the item's retrieved value as its original, and the row is
 * marked modified (and key changed for a key column). A control that shows
 * another control's rows changes them in the share owner's store. */
#ifndef RZ_ROWS_API_RZSETITEM_H
#define RZ_ROWS_API_RZSETITEM_H

#include <stdint.h>

#include "rows/api/rzrow.h"
#include "rows/api/rzrowsapi.h"

struct RZ_INSTANCE;

/* Sets item (row 0-based, column 1 to the column count) of the primary
 * buffer to value, a block of the control's pool (null: a null item) that
 * passes to the row; outside query mode a sharing control's change goes to
 * its share owner with the block copied into the owner's pool. A row or
 * column outside the buffer, or a share owner that is gone, refuses the
 * change: nothing is written and the block is freed. */
RZROWS void rzSetItemValue(struct RZ_INSTANCE* instance, int32_t row, int16_t column, void* value);

/* The same for any buffer, with an optional original value (a block that
 * passes to the row as well): for a row that is not new it becomes the
 * item's original whatever was kept before, and the item's previous value
 * is freed. 0, or non-zero (nothing changed, the blocks freed) for a buffer
 * other than 0 to 2 or a change refused as above. */
RZROWS int rzSetBufferItemValue(struct RZ_INSTANCE* instance, RZ_BUFFER buffer, int32_t row, int16_t column,
                                void* value, void* original);

/* What a change says of an item's original: nothing (the entry stays), a
 * null original, or the value given. */
#define RZ_ORIGINAL_NONE 0
#define RZ_ORIGINAL_NULL 1
#define RZ_ORIGINAL_VALUE 2

/* Sets an item of any buffer as a change that brings its own original (a
 * partner's change): the row gets its original-values array when it has
 * none, new or not; the column's entry becomes what kind says (the block
 * original passes to the row for RZ_ORIGINAL_VALUE, else it is freed); the
 * previous value is freed, the row marked modified (and key changed for a
 * key column of a row that is not new), and the change counted. 0, or
 * non-zero as for rzSetBufferItemValue. */
RZROWS int rzSetItemWithOriginal(struct RZ_INSTANCE* instance, RZ_BUFFER buffer, int32_t row, int16_t column,
                                 void* value, int kind, void* original);

#endif
