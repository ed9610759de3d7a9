// What the mouse and keyboard handlers share: the rows, the current column
// object, the script object of what was hit and the raising of a
// notification that the host may answer by destroying the control.
#ifndef KV_INPUT_LOCAL_H
#define KV_INPUT_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"

// The rows of the primary buffer; 0 without a row store.
int32_t input_row_count(const RZ_INSTANCE* in);
// The current row (0-based, -1 none).
int32_t input_current_row(const RZ_INSTANCE* in);
// The column object of the current column, null for none.
RZ_COLUMN_OBJ* input_current_column(const RZ_INSTANCE* in);
// The script object that stands for the object (with its column number
// for a column object), or for the whole control when there is none.
void* input_script_object(RZ_INSTANCE* in, RZ_OBJECT* object);
// The clicked row and object are forgotten.
void input_clicked_reset(RZ_INSTANCE* in);
// The current column's edit style acts on a client point: a check box
// toggles, radio buttons select, a drop-down opens or closes.
void input_activate_edit_style(RZ_INSTANCE* in, int32_t x, int32_t y);
// Invalidates the whole client area without erasing and paints it at once.
void input_repaint(RZ_INSTANCE* in);
// Captures the mouse for a drag.
void input_capture(RZ_INSTANCE* in);
// Releases the capture when it is held.
void input_release_capture(RZ_INSTANCE* in);

#endif

// The row (1-based, 0 none) and the column or tableblob object under the
// point, as the clicked row and object; other objects are no cell.
int32_t input_row_col(RZ_INSTANCE* in, int32_t x, int32_t y);
// Brings a row (1-based) below the rows shown into view with message 1315
// and answers how far its top moved on screen.
int32_t input_scroll_into_view(RZ_INSTANCE* in, int32_t row, int32_t x, bool always_send);
// Hides the in-place edit for a drag and marks its placement pending.
void input_edit_hide(RZ_INSTANCE* in);
