/* Data sharing: several controls presenting one control's rows. The owner
 * holds the buffers and a level record per presenting control in every row;
 * a sharing control's buffer fields are copies of the owner's and own
 * nothing. */
#ifndef RZ_ROWS_API_RZSHARE_H
#define RZ_ROWS_API_RZSHARE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsapi.h"

/* The instance whose store holds the rows the instance presents: itself
 * when it shares nothing, else its share owner's. Null without a row store,
 * or when the share owner's window no longer holds an instance. */
RZROWS RZ_INSTANCE* rzShareOwnerInstance(RZ_INSTANCE* instance);

/* Whether two stores can hold the same rows: 0, -2 for different column
 * counts, -5 for a pair of column types that differ (datetime and date
 * count as equal). */
RZROWS int rzShareColumnsMatch(const RZ_ROW_STORE* a, const RZ_ROW_STORE* b);

/* The secondary starts to show the primary's rows (the primary's own share
 * owner when the primary shares). 0; -5 for a window without instance or
 * row store, a secondary that is the primary, a nested primary or column
 * types that differ; -2 for different column counts. */
KVEXPORT int16_t KVAPI rzShareData(HWND primary, HWND secondary);
/* The window stops sharing; an owner ends every sharing control's sharing.
 * 0, or -5 for a window without instance. */
KVEXPORT int16_t KVAPI rzShareDataOff(HWND window);

/* Removes the window from the owner's sharing controls (all of them when
 * the window is the owner). The detached control is left with empty
 * buffers; with free set the level records it had in the owner's rows are
 * freed. */
RZROWS void rzShareDataDetach(HWND owner, HWND window, int32_t freeLevels);
/* Gives rows[first] to rows[end - 1] a zeroed level record for the
 * secondary, in the last slot of the owner's level count. */
RZROWS void rzShareAddLevel(RZ_INSTANCE* owner, RZ_INSTANCE* secondary, RZ_ROW** rows, int32_t first, int32_t end);
/* Removes the level record at the index from rows[0] to rows[count - 1];
 * the later records move one slot down. With free set the record is freed. */
RZROWS void rzShareRemoveLevel(RZ_INSTANCE* owner, RZ_ROW** rows, int32_t count, int16_t level, int32_t freeLevels);
/* Gives the owner's newly appended primary row (0-based) the sharing
 * controls' level records and copies the primary buffer to them. */
RZROWS void rzShareRowInserted(RZ_INSTANCE* owner, int32_t row);
/* Brings a sharing control up to date with the owner's store: its buffer
 * fields, no current row, its layout, visible rows, scroll bars and
 * window. */
RZROWS void rzShareRefreshOne(HWND window, RZ_ROW_STORE* ownerStore, int32_t showEdit);
/* rzShareRefreshOne for every sharing control of the owner. */
RZROWS void rzShareRefreshAll(RZ_INSTANCE* owner, int32_t showEdit);
/* Copies the owner's buffer fields to every sharing control; the Buffers
 * form also recomputes each one's visible rows and scroll bars. */
RZROWS void rzShareSyncCounts(RZ_INSTANCE* owner);
RZROWS void rzShareSyncBuffers(RZ_INSTANCE* owner);

/* An item (row 0-based, column) of the owner's rows changed through the
 * control of the changer window: the owner and every sharing control but
 * the changer draw the column's objects again for the row. The owner
 * window may be a control that shares nothing. Callers that store an
 * item of shared rows call it after the store. */
RZROWS void rzShareItemChanged(HWND owner, HWND changer, int32_t row, int16_t column);
/* A drop-down child's values show in its parent's column: the parent's
 * column objects whose edit holds the child window are drawn again for all
 * rows. */
RZROWS void rzShareDropChildRedraw(HWND child);
/* When the control's current cell is the item (row 0-based, table
 * column), its in-place edit shows the item's text again and counts as
 * unchanged. */
RZROWS void rzShareCurrentCellReload(RZ_INSTANCE* instance, int32_t row, int16_t column);
/* Accepts the pending edit text of every sharing control of the owner and
 * repaints it: 1, or 0 at the first control that refuses its text. */
RZROWS int32_t rzShareAcceptText(RZ_INSTANCE* owner);

#endif
