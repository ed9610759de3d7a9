/* The fetch loop of a retrieval, which stores each fetched row's values in
 * the primary buffer, and the report of a failed retrieval step to the host
 * and the user. */
#ifndef RZ_ROWS_API_RZFETCH_H
#define RZ_ROWS_API_RZFETCH_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rztrans.h"

/* Fetches up to limit rows of the executed statement into new rows at the
 * end of the primary buffer, each bound result column of the transaction's
 * list into the table column it matches (computed, blob and left-out
 * columns skipped). With rowEvent, RetrieveRow is raised after each row (a
 * non-zero answer or a cancel request cancels the statement) and, with
 * redraw, the rows shown follow. The outcome is the
 * transaction's error code: 0 when the limit was reached (the bind buffers
 * stay for the next call), 1 after the last row or a stop, any other value
 * a failure; the bind buffers are freed in the last two cases. */
RZROWS void rzFetchRows(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, int32_t limit, int32_t redraw,
                        int32_t rowEvent);

/* A new value block of the instance's pool holding the bound value of the
 * column's type (a text up to its terminator or the buffer's end): null
 * for a negative indicator or when no memory is left. */
RZROWS void* rzFetchValue(RZ_INSTANCE* instance, const RZ_COLUMN* column, const DBI_COLUMN* bound);

/* Frees the bind buffers of the transaction's described columns. */
RZROWS void rzFetchBuffersFree(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction);

/* Messages of a failed retrieval step. */
#define RZ_MSG_SELECT_ERROR 48
#define RZ_MSG_COLUMN_MISMATCH 49
#define RZ_MSG_SELECT_ARGUMENTS 68

/* Reports a failed step of the cursor's retrieval: message 48 with the
 * driver's text and code (of the secondary transaction when there is one),
 * any other message without arguments and code 0, raised as DBError on the
 * control that owns the notification and shown in a box unless the host
 * answered non-zero; then cancels the statement and disconnects the
 * secondary transaction. The store keeps the code; 0. */
RZROWS int rzDBErrorReport(RZ_DB_CURSOR* cursor, uint16_t message);

#endif
