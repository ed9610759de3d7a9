/* Reselecting a row: the statement that reads a primary row's updatable and
 * timestamp columns again by the row's key, and the growing text it is
 * built in. */
#ifndef RZ_ROWS_API_RZRESELECT_H
#define RZ_ROWS_API_RZRESELECT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "kvstg.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rztrans.h"

/* A text growing in a pool: the characters (null until the first append),
 * the bytes they take without the terminator and the bytes allocated. */
typedef struct RZ_GROWING_TEXT {
  char* text;
  int32_t length;
  int32_t capacity;
} RZ_GROWING_TEXT;

/* Appends the piece whole; an identifier is first delimited through the
 * transaction's driver when it is a reserved word of the database, unless
 * the transaction asks for no delimiting. A full text grows by 50 bytes
 * and the piece's length. 1, or 0 when no memory is left. */
RZROWS int rzReselectAppend(RZ_INSTANCE* instance, RZ_GROWING_TEXT* text, const char* piece, int is_identifier,
                            DBI_TRANSACTION* transaction);
/* Appends one character; a full text grows by 51 bytes. 1, or 0 when no
 * memory is left. */
RZROWS int rzReselectAppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_GROWING_TEXT* text, char ch);

/* The SELECT of the reselect of primary row `row` (0-based): the timestamp
 * columns and the updatable stored columns that are no blobs, from the
 * update table, where every key column has the row's original value (its
 * current one when none is kept): IS NULL for a null, = and the literal
 * otherwise. A text of the instance's pool the caller frees (kvstg_fee);
 * null without an update table, key columns or columns to read, for a row
 * outside the primary buffer, for a key of a type that has no literal
 * (timestamp, blob) and when no memory is left. */
RZROWS char* rzReselectSQLBuild(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, int32_t row);

/* Reads primary row `row` (1-based) again from the update table by its key
 * and puts the database's values of its timestamp and updatable columns
 * into it; the row then reads as not modified. 1 after the row was
 * refreshed; -1 when nothing was done (not a select retrieval, no update
 * table, no transaction, a row outside 1 to the primary count) and after
 * every failure, which is reported to the host and the user. */
RZROWS int rzReselectRow(RZ_INSTANCE* instance, int32_t row);

/* Checks the result columns described in the cursor's transaction against
 * the columns the reselect reads and gives each a bind buffer of the
 * instance's pool (indicator, then the value). 1, or 0 after reporting
 * message 49 when a column does not fit (the buffers made are freed with
 * rzFetchBuffersFree). */
RZROWS int rzReselectBind(RZ_INSTANCE* instance, RZ_DB_CURSOR* cursor);

/* Stores the fetched values into primary row `row` (0-based): a new value
 * block per column read (null for a negative indicator), the change
 * counted; then the row's modified and key-changed bits and its original
 * values go. 1. */
RZROWS int rzReselectStore(RZ_INSTANCE* instance, RZ_DB_CURSOR* cursor, int32_t row);

/* Reports a failed reselect: message 48 with the driver's text, any other
 * message without arguments, raised as DBError on the control itself and
 * shown in a box owned by the control unless the host answered non-zero;
 * the store's last error code and text hold only for the report. Cancels
 * the statement. -1. */
RZROWS int rzReselectErrorReport(RZ_DB_CURSOR* cursor, uint16_t message);

#endif
