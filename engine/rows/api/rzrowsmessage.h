/* The message boxes of the row data. */
#ifndef RZ_ROWS_API_RZROWSMESSAGE_H
#define RZ_ROWS_API_RZROWSMESSAGE_H

#include "rows/api/rzrowsapi.h"

struct RZ_INSTANCE;

/* Shows the text in an exclamation box (task-modal, no owner) captioned
 * with the object's title, or message 144 without one; nothing while the
 * control shows no user interface. */
RZROWS void rzRowsMessageBox(struct RZ_INSTANCE* instance, const char* text);
/* The same box with the given style (MB_*): the button the user chose, 0
 * while the control shows no user interface. */
RZROWS int rzRowsAsk(struct RZ_INSTANCE* instance, const char* text, unsigned int style);

#endif
