/* Retrieval: filling a control's primary buffer from the database (all
 * rows at once, or a screen at a time for a table that retrieves by need),
 * its continuation and cancellation, the binding of result columns to the
 * table's columns, the crosstab's source columns, the reset of the rows and
 * the message pump that lets the host run while rows arrive one by one. */
#ifndef RZ_ROWS_API_RZRETRIEVE_H
#define RZ_ROWS_API_RZRETRIEVE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvdbi.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

/* Private messages of the control. */
#define RZ_MSG_RETRIEVE 1306
#define RZ_MSG_RESET 1329

/* The whole rows: what a retrieval that is not by need fetches at once. */
#define RZ_RETRIEVE_ALL_ROWS 0x7FFFFFFF

/* Retrieves the rows (message 1306): rowEvent asks for rows shown as they
 * arrive, the host's messages served between them and RetrieveRow raised
 * for each. The arguments (null: none) are checked against the table's and
 * kept as the store's; the host hears RetrieveStart (1: nothing is done, 0:
 * the buffers are emptied first, else the rows are appended), SQLPreview
 * and RetrieveEnd. The number of primary rows, or -1 (refused arguments,
 * no arguments where the table declares some, a failure, or the control
 * destroyed by a handler meanwhile: the instance is then never touched
 * again). */
RZROWS int32_t rzRetrieveRun(RZ_INSTANCE* instance, uint32_t rowEvent, RZ_RETRIEVE_ARGS* args);

/* The retrieval proper under the wait cursor (rzRetrieveCore for a select,
 * procedure or unbound table), then sorting and layout; 0 on failure. */
RZROWS int16_t rzRetrieveWrap(RZ_INSTANCE* instance, RZ_RETRIEVE_ARGS* args, int32_t display, int32_t rowEvent,
                              int32_t crosstabOff);
/* Connects, builds, previews, prepares, describes, binds, executes and
 * fetches; reports a failed step (messages 48, 49, 68). A retrieval by
 * need that leaves rows pending keeps its cursor for rzRetrieveMore. 0 on
 * failure or cancellation, the host's non-zero answer to SQLPreview, else
 * 1. */
RZROWS int16_t rzRetrieveCore(RZ_INSTANCE* instance, RZ_RETRIEVE_ARGS* args, int32_t display, int32_t rowEvent,
                              int32_t crosstabOff);

/* Fetches the next screen of a pending retrieval by need (every remaining
 * row with fetchAll); when the rows end or the fetch fails the cursor is
 * released and RetrieveEnd raised. 1 when rows were fetched, 0 when nothing
 * was pending or the fetch failed. */
RZROWS int16_t rzRetrieveMore(RZ_INSTANCE* instance, int32_t fetchAll);
/* Ends a pending retrieval by need: its statement is cancelled, its
 * connections released and, unless a fetch is running, RetrieveEnd
 * raised. Nothing without a retrieval's transaction. */
RZROWS void rzRetrieveCancel(RZ_INSTANCE* instance);
/* The rows a retrieval fetches at once: a screen plus one row for a table
 * that retrieves by need, unless something needs every row (sort keys, a
 * filter, graphs, a detail band without height); otherwise all. */
RZROWS int32_t rzRetrieveRowLimit(RZ_INSTANCE* instance);

/* Gives each result column of the transaction's list its bind type and a
 * value buffer in the instance's pool (4 bytes of null indicator, then the
 * value), pairing them with the table's columns that are in the result set
 * (computed, blob and left-out columns skipped); result columns beyond the
 * table's are bound by their own type. 1, or 0 for a result column whose
 * type does not fit its table column or cannot be bound (buffers already
 * given stay for the caller to free). */
RZROWS int rzRetrieveBindColumns(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction);

/* A new row store describing the result columns of the transaction's list
 * (a crosstab's source): one column per result column, typed from the
 * description, named by rzGenTableName (qualified with the table count)
 * and kept unique; the display store's transactions, arguments and select
 * text are shared. Null when no memory is left. */
RZROWS RZ_ROW_STORE* rzXtabSourceColumns(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, int32_t tableCount);
/* The column type (RZ_TYPE_*) a described result column is kept as. */
RZROWS uint8_t rzDbColumnType(const DBI_COLUMN* described);

/* Empties the buffers (message 1329) and redisplays the control. 1. */
RZROWS int32_t rzReset(RZ_INSTANCE* instance);

/* Dispatches every waiting message of the thread. 1 when the application
 * is quitting (the quit message taken is posted again, with its exit code,
 * for the application's own loop), else 0. When the control's window was
 * destroyed meanwhile the running operation is abandoned through its
 * recovery point; without one armed the answer is 1, and the caller must
 * not touch the instance again. */
RZROWS int rzRetrievePump(RZ_INSTANCE* instance);

/* Sends the control the retrieve message: its result, or -5 when the
 * window holds no instance. */
KVEXPORT int32_t KVAPI rzRetrieve(HWND window, RZ_RETRIEVE_ARGS* args, int32_t rowEvent);

#endif
