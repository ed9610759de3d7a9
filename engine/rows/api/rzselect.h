/* The select text of a retrieval: the stored text with its argument
 * references replaced by literals or bind markers, the preparation of a
 * stored-procedure retrieval, and the placing of query criteria and a query
 * order into a select text. */
#ifndef RZ_ROWS_API_RZSELECT_H
#define RZ_ROWS_API_RZSELECT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowsapi.h"

/* The bind-parameter record handed to the driver in a list. */
typedef DP_PARAM RZ_PARAM;

/* The answer of rzRetrieveSQLBuild when the user gave no arguments. */
#define RZ_SQL_DECLINED ((char*)2)

/* The statement text of a retrieval in the instance's pool (the caller
 * frees it): every argument reference of the stored text replaced by its
 * argument, as a literal, or, when the driver binds (bind style non-zero)
 * and the reference follows the FROM keyword, as a marker ("?" for bind
 * style 2, else ":" and the argument's name) with a parameter record in the
 * new list *params (null when nothing is bound); CR and LF become blanks.
 * Null when the text cannot be built (an internal select needs a conversion
 * the database interface does not offer yet, or no memory is left);
 * RZ_SQL_DECLINED when arguments are declared, none were given and the user
 * gave none in the argument dialog either. */
RZROWS char* rzRetrieveSQLBuild(RZ_INSTANCE* instance, const char* stored, RZ_RETRIEVE_ARGS* args,
                                DBI_TRANSACTION* transaction, int32_t bindStyle, SH_LIST** params);

/* The shortest text of the double that reads back as the same value
 * ("7", "-2.5", "0.3333333333333333"), in room of at least 32 bytes. */
RZROWS void rzNumberLiteral(double value, char* room);
/* The same for a real: the shortest text that reads back as the same float. */
RZROWS void rzRealLiteral(float value, char* room);
/* The text between single quotes, each quote doubled (double-byte aware):
 * a new text in the pool, or null when no memory is left. */
RZROWS char* rzTextLiteral(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);

/* Prepares a stored-procedure retrieval: up to five leading digits are the
 * procedure's number (1 without), the blanks after them are skipped. The
 * outcome is in the block. */
RZROWS void rzProcPrepare(DBI_TRANSACTION* transaction, const char* text);

/* The select text with the query criteria placed as a condition, and with
 * the query order placed as its order: new texts in the instance's pool,
 * the input left untouched. Both forms of the text are served: plain SQL
 * (keywords found outside quotes and comments through the transaction's
 * parser; a null transaction parses with a zeroed block) and the internal
 * select syntax beginning "KVSELECT(". */
RZROWS char* rzQueryPlaceWhere(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, const char* select,
                               const char* criteria);
RZROWS char* rzQueryPlaceOrderBy(RZ_INSTANCE* instance, DBI_TRANSACTION* transaction, const char* select,
                                 const char* order);
/* The position just behind the parenthesised group that begins at or after
 * the position ("''" inside or outside quotes is one quote character), or
 * null when the text ends first. */
RZROWS const char* rzQuerySkipGroup(RZ_INSTANCE* instance, const char* position);

#endif
