/* The message boxes of the row data. */
#ifndef RZ_ROWS_API_RZROWSMESSAGE_H
#define RZ_ROWS_API_RZROWSMESSAGE_H

#include "rows/api/rzrowsapi.h"
#include "windef.h"

struct RZ_INSTANCE;

/* Shows the text in an exclamation box (task-modal, no owner) captioned
 * with the object's title, or message 144 without one; nothing while the
 * control shows no user interface. */
RZROWS void rzRowsMessageBox(struct RZ_INSTANCE* instance, const char* text);
/* The same box owned by the window (a dialog that stays open). */
RZROWS void rzRowsMessageBoxOwned(struct RZ_INSTANCE* instance, HWND owner, const char* text);
/* A box of the given style (MB_*) owned by the window (or none): the
 * button the user chose, 0 while the control shows no user interface. */
RZROWS int rzRowsAsk(struct RZ_INSTANCE* instance, HWND owner, const char* text, unsigned int style);

#endif
