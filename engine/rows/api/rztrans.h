/* The connection of one database operation of a control: the cursor record,
 * opening it on the attached transaction or on the control's own connection
 * fields, releasing it, commit, rollback, start and statement execution on
 * it, the description of a select's result columns, and the box that shows a
 * row-data message to the user. */
#ifndef RZ_ROWS_API_RZTRANS_H
#define RZ_ROWS_API_RZTRANS_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "rows/api/rzrowsapi.h"

/* The record of one operation: the instance, the transaction it works on, a
 * second connection (the cursor connection of a retrieval by need or the
 * blob connection of an update) or null, and the statement being run. */
typedef struct RZ_DB_CURSOR {
  RZ_INSTANCE* instance;
  DBI_TRANSACTION* transaction;
  DBI_TRANSACTION* secondary;
  char* sql;
  uint32_t sqlLength; /* with the terminator */
} RZ_DB_CURSOR;

/* Driver attributes the row data asks (DBI_AttrInfo with the code as the
 * request; the answer in the result field). */
#define RZ_DBATTR_BIND_STYLE 223      /* 0 literals, 2 "?" markers, else ":name" */
#define RZ_DBATTR_NUMERIC_STRING 250  /* numbers pass through DBI_NumericString */
#define RZ_DBATTR_TABLE_DESCRIBE 275  /* the engine may describe the columns itself */
#define RZ_DBATTR_BLOB_CONNECTION 277 /* blobs are read over a blob connection */
#define RZ_DBATTR_NUMBER_AS_TEXT 292  /* number parameters are bound as texts */
#define RZ_DBATTR_SCIENTIFIC 295      /* large numbers take the scientific mask */

/* Replaces a connection text of the store (a copy of text, or null): the
 * old text is zeroed, then freed into the instance's pool. */
RZROWS void rzStoreTextReplace(RZ_INSTANCE* instance, char** field, const char* text);
/* The two passwords of the store zeroed and freed (the instance's end
 * calls it before its pool goes). */
RZROWS void rzStoreSecretsErase(RZ_INSTANCE* instance);

/* The driver's answer to the attribute request; the block's error code
 * stays as it was. */
RZROWS uint32_t rzDbAttribute(DBI_TRANSACTION* transaction, int32_t code);

/* Zeroes the record and gives it a transaction: the attached one, the one a
 * handler of the transaction-needed notification attaches, or a new
 * connection made from the store's connection fields. Null, after the
 * failure was reported (DBError, then a box unless the handler answered
 * non-zero), for a data source other than select, procedure or unbound,
 * without a transaction, or when the log-in or connect failed. */
RZROWS RZ_DB_CURSOR* rzDbCursorOpen(RZ_INSTANCE* instance, RZ_DB_CURSOR* cursor);
/* Cancels and disconnects the secondary transaction (clearing it), then
 * disconnects the transaction (which frees its block): only for the
 * control's own connection. 1. */
RZROWS int rzDbCursorRelease(RZ_DB_CURSOR* cursor);
/* Commit, rollback and start on the cursor's transaction: 1 when its error
 * code is 0 afterwards. */
RZROWS int rzDbCommit(RZ_DB_CURSOR* cursor);
RZROWS int rzDbRollback(RZ_DB_CURSOR* cursor);
RZROWS int rzDbStartTran(RZ_DB_CURSOR* cursor);
/* Prepares the statement and, when that succeeded, executes it: 1 when both
 * succeeded. */
RZROWS int rzDbExecute(RZ_DB_CURSOR* cursor, const char* sql);

/* Describes the result columns of the prepared statement into the
 * transaction's column list: the driver does it, unless it lets the engine
 * describe them from the table's columns first to count - 1 (computed, blob
 * and left-out columns skipped). The outcome is the transaction's error
 * code. */
RZROWS void rzDbDescribe(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, int16_t first, int16_t count,
                         int32_t allowTable);

/* Retrieves the control's drop-down children that hold no rows yet (the
 * column object's, or all for null) with the store's retrieval or attached
 * transaction, whose error code is cleared afterwards; nothing without
 * either. */
RZROWS void rzDropdownRetrieveChildren(RZ_INSTANCE* instance, struct RZ_OBJECT* column);

/* Raises DBError with {code, text, sql, 0, 0} when the host asked for it:
 * the handler's answer (0 when not raised). Leaves through the recovery
 * point when the host destroyed the control meanwhile. */
RZROWS int32_t rzRaiseDbError(RZ_INSTANCE* instance, int32_t code, const char* text, const char* sql);

#endif
