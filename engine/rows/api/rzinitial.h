/* The row the control makes for the user: a row appended to the primary
 * buffer holding each column's initial value. */
#ifndef RZ_ROWS_API_RZINITIAL_H
#define RZ_ROWS_API_RZINITIAL_H

#include "core/api/rzinstance.h"
#include "rows/api/rzrowsapi.h"

/* Appends a new row to the primary buffer: every column without a compute
 * expression gets its initial value (null without an initial text, or for
 * every column while query mode is on) and the row the "new" status bit.
 * A table whose columns are all computed gets no row. */
RZROWS void rzRowAppendInitial(RZ_INSTANCE* instance);

#endif
