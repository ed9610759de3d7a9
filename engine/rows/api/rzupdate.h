/* Writing a control's changed rows back to the database: the update run,
 * its context record shared by the statement generators, the execution of
 * one statement with its SQLPreview notification, the error reports, the
 * DELETE, INSERT and UPDATE texts with their where clauses, literals and
 * bound parameters, the calls of stored-procedure methods, and the clearing
 * of original values and update flags afterwards. */
#ifndef RZ_ROWS_API_RZUPDATE_H
#define RZ_ROWS_API_RZUPDATE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvdbi.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rztrans.h"

/* Messages of the update. */
#define RZ_MSG_UPDATE_FAILED 55
#define RZ_MSG_NO_UPDATE 87
#define RZ_MSG_ROW_CHANGED 88
#define RZ_MSG_KEY_NOT_UNIQUE 89
#define RZ_MSG_TRAN_ERROR 94

/* Requests the update sends straight through the driver entry. */
#define RZ_REQ_PREPARE_PARMS 243
#define RZ_REQ_BIND_PARMS 244
#define RZ_REQ_EXECUTE_PARMS 245
#define RZ_REQ_CLOSE_PARMS 246
#define RZ_REQ_RPC_CAPABILITIES 249

/* Driver capabilities the update asks. */
#define RZ_DBATTR_NO_DATETIME_WHERE 194
#define RZ_DBATTR_DECIMAL_TEXT 221
#define RZ_DBATTR_NO_TIME_WHERE 232
#define RZ_DBATTR_BIND_MODE 242 /* 0 literals, 1 ":n", 2 "?" */
#define RZ_DBATTR_QUOTE_TIMESTAMP 289
#define RZ_DBATTR_DELIMIT_TIMESTAMP 290

/* The longest update table name a statement takes. */
#define RZ_UPDATE_TABLE_MAX 267

/* The record of one update run, zeroed first; every text lives in the
 * instance's pool, the parameter records in the transaction's. */
typedef struct RZ_UPDATE_CONTEXT {
  RZ_INSTANCE* instance;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  RZ_DB_CURSOR cursor;
  struct RZ_ROW_STORE* store;
  char table[RZ_UPDATE_TABLE_MAX + 1];
  char timestampName[12];
  char* text; /* the statement buffer, reused by every statement */
  int32_t capacity;
  int32_t length;
  SH_LIST* params; /* RZ_PARAM records, null until the first bound value */
  uint32_t nextParam;
  char** names; /* per column (none for 0): the name as statements write it */
  int16_t timestampColumn;
  void* identityValue;
  int16_t identityColumn;
  uint16_t identityType;
  uint32_t identitySize;
  uint32_t identityDataSize;
  uint16_t identityPrecision;
  uint32_t noDatetimeWhere;
  uint32_t noTimeWhere;
  uint32_t keyInPlace;
  uint32_t whereChoice;
  char decimal; /* 0 for "." */
  uint32_t decimalText;
  uint32_t bindMode;
  uint32_t batchPending;
  uint32_t quoteTimestamp;
  uint32_t numericText;
  uint32_t numbersAsText;
  uint32_t stopped; /* the host stopped the update through SQLPreview */
  char* batchText;  /* the text the running batch prepared, null for none */
} RZ_UPDATE_CONTEXT;

/* The update run (private message 1304): 0 when every change was written
 * or there was nothing to write, -1 when it was refused, stopped or
 * failed. keepFlags keeps status flags and original values after success;
 * noAccept skips accepting the pending edit text. */
RZROWS int32_t rzUpdate(RZ_INSTANCE* instance, int32_t keepFlags, int32_t noAccept);
/* Empties the delete buffer and drops the original values and the update
 * flags of the primary and filter rows (of the share owner's store for a
 * sharing control). 0; -5 for a window without instance. */
KVEXPORT int32_t KVAPI rzClearOriginalValues(HWND window);
/* Frees a row's original values and its array. */
RZROWS void rzClearRowOriginals(RZ_INSTANCE* instance, RZ_ROW** rows, int32_t row);

/* The column name table, the timestamp and the identity column. 1. */
RZROWS int rzUpdateSetup(RZ_UPDATE_CONTEXT* context);
/* Runs the statement buffer ('D', 'I', 'S', anything else an update): 0
 * failed or stopped, 1 executed, 2 skipped by the host. */
RZROWS int rzUpdateExecute(RZ_UPDATE_CONTEXT* context, char kind);
/* Reports the failed statement (message 55) and rolls back (own
 * transaction) or cancels (the application's): the rollback's result. */
RZROWS int rzUpdateErrorReport(RZ_UPDATE_CONTEXT* context);
/* Reports a transaction that did not start (message 94). */
RZROWS void rzUpdateTranErrorReport(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction);
RZROWS void rzUpdateContextFree(RZ_UPDATE_CONTEXT* context);
/* Cuts the parameter list to the parameters the statement used. */
RZROWS void rzUpdateParamsTrim(RZ_UPDATE_CONTEXT* context);
RZROWS void rzUpdateParamsRestart(RZ_UPDATE_CONTEXT* context);
/* Ends the batch of prepared statements (request 246) and clears the
 * batch-pending mark. */
RZROWS void rzUpdateBatchEnd(RZ_UPDATE_CONTEXT* context);

/* The statements of one row: 1 sent (or nothing to send), 0 failed. */
RZROWS int rzUpdateDeleteRow(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int32_t* batchable);
RZROWS int rzUpdateInsertRow(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row);
RZROWS int rzUpdateModifyRow(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int32_t* batchable);
/* Appends the where clause: the number of " IS NULL " conditions. */
RZROWS int rzUpdateWhere(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row);
/* Appends the value (original with useOriginal when kept) as a literal or,
 * when the driver binds and bindAllowed, as a placeholder. */
RZROWS void rzUpdateValueText(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int16_t column,
                              int32_t useOriginal, int32_t bindAllowed);
RZROWS void rzUpdateBindParam(RZ_UPDATE_CONTEXT* context, const void* value, uint8_t type, int32_t length);
RZROWS int rzUpdateColumnChanged(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int16_t column);
RZROWS int rzUpdateValueIsNull(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int16_t column,
                               int32_t useOriginal);
/* The affected-row check of a DELETE, UPDATE or procedure call: 1 when the
 * statement hit a row; else message 88 or 89 in the block with code -3. */
RZROWS int rzUpdateRowCountCheck(RZ_UPDATE_CONTEXT* context);
RZROWS int rzUpdateIdentityFetch(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row);
RZROWS int rzUpdateTimestampReselect(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row);

/* A stored-procedure method called for the row ('D', 'I' or 'U'): 1
 * called, 0 failed or stopped. */
RZROWS int rzUpdateProcCall(RZ_UPDATE_CONTEXT* context, const RZ_METHOD* method, int32_t row, RZ_ROW** rows,
                            char kind);
RZROWS int rzUpdateProcArgs(RZ_UPDATE_CONTEXT* context, const RZ_METHOD_ARG_LIST* args, int32_t row,
                            RZ_ROW** rows, SH_LIST* nodes);
RZROWS void rzUpdateProcOutputs(RZ_UPDATE_CONTEXT* context, const RZ_METHOD_ARG_LIST* args, int32_t row,
                                RZ_ROW** rows, SH_LIST* nodes);
RZROWS void rzUpdateProcArgsFree(KVSTG_POOL* pool, SH_LIST* nodes);
/* Whether the object's name is the text (a const char*) ignoring case: the
 * callback that finds a computed field by name. */
RZROWS int rzObjectNameIs(RZ_INSTANCE* instance, struct RZ_OBJECT* object, void* name);

#endif
