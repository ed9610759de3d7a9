// Helpers the row operations share.
#ifndef RZ_ROWS_ROWOPS_ROWOPS_LOCAL_H
#define RZ_ROWS_ROWOPS_ROWOPS_LOCAL_H

#include <stdint.h>

#include "rows/api/rzrowops.h"

// The instance whose store holds the window's rows (its share owner's when
// it shares), or null when the window holds no control with a row store or
// its share owner is gone.
RZ_INSTANCE* rzRowopsInstance(HWND window);

// The change of the current row (0-based; -1 for none) when rows first to
// last (0-based) leave the buffer: 0 before the range, minus the number of
// rows after it, and inside it the shift that makes the row before the
// range current.
int32_t rzRowopsLeaveShift(int32_t current, int32_t first, int32_t last);

// Moves the store's current row by the shift, kept within the rows left.
void rzRowopsShiftCurrent(RZ_INSTANCE* instance, int32_t shift);

// After the primary buffer changed: the layout, the rows shown, the
// sharing controls and the window are brought up to date.
void rzRowopsRedisplay(RZ_INSTANCE* instance);

// Frees the blob and OLE cells of a row and nulls them.
void rzRowopsFreeBlobCells(RZ_INSTANCE* instance, RZ_ROW* row);

#endif
