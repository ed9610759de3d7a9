/* Retrieval's own steps: the message pump that lets the host run while a
 * retrieval fetches row by row. */
#ifndef RZ_ROWS_API_RZRETRIEVE_H
#define RZ_ROWS_API_RZRETRIEVE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrowsapi.h"

/* Dispatches every waiting message of the thread. 1 when the application
 * is quitting (the quit message taken is posted again, with its exit code,
 * for the application's own loop), else 0. When the control's window was
 * destroyed meanwhile the running operation is abandoned through its
 * recovery point; without one armed the answer is 1, and the caller must
 * not touch the instance again. */
RZROWS int rzRetrievePump(RZ_INSTANCE* instance);

#endif
