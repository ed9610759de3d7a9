/* Criteria texts: a cell's text parsed into its criterion, and the where
 * condition and order-by list the criteria table gives, in the internal
 * select syntax (a statement beginning "KVSELECT") or in SQL. */
#ifndef RZ_ROWS_API_RZCRITERIA_H
#define RZ_ROWS_API_RZCRITERIA_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowsapi.h"

struct SH_TOKEN_STATE;
struct DBI_TRANSACTION;

/* What the parser of one cell works on. */
typedef struct RZ_QUERY_PARSE {
  struct SH_TOKEN_STATE* tokens;
  RZ_INSTANCE* instance;
  const char* text;
} RZ_QUERY_PARSE;

/* Parses the context's text into the cell of (column, row) of the table;
 * 0 accepted, 1 rejected (the cell's entries cleared). */
RZROWS int rzQueryCritParse(RZ_QUERY_PARSE* parse, int16_t column, int32_t row);

/* The where condition and the order-by list of the criteria, new texts in
 * the instance's pool; null without a criteria table or transaction (the
 * order also while the sort row is off). */
RZROWS char* rzQueryWhereBuild(RZ_INSTANCE* instance);
RZROWS char* rzQueryOrderBuild(RZ_INSTANCE* instance);
/* The select text with the criteria placed as a condition and with the
 * query order placed as its order: new texts in the instance's pool. */
RZROWS char* rzQueryAddWhere(RZ_INSTANCE* instance, const char* select);
RZROWS char* rzQueryAddOrderBy(RZ_INSTANCE* instance, const char* select);

/* A new copy with each double quote written '~"' and each tilde doubled. */
RZROWS char* rzQueryEscapeKV(RZ_INSTANCE* instance, const char* text);

#endif
