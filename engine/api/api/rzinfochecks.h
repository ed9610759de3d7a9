/* What a design tool checks without a description cursor: an expression
 * typed against a definition's columns, as a computed field, as a filter
 * and as a list of expressions. The caller fills the parse context for the
 * definition (pool, sub-pool, text, column count and entries); every check
 * rebuilds the context's column-name hash from the entries first. A failed
 * check leaves its message in the context's error text. */
#ifndef KV_RZINFOCHECKS_H
#define KV_RZINFOCHECKS_H

#include <stdint.h>

#include "core/api/rzparse.h"
#include "core/api/rzstatement.h"
#include "kvapi.h"
#include "shlist.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the text is an expression of any result type, else 0. */
KVEXPORT int32_t KVAPI rzInfoVerifyCompute(RZ_PARSE_CONTEXT* context);
/* 1 when the text is a truth-valued expression without aggregate
 * functions, else 0. */
KVEXPORT int16_t KVAPI rzInfoVerifyFilter(RZ_PARSE_CONTEXT* context);
/* A new list in the context's pool and sub-pool of copies of the member
 * texts of the text read as an expression list, or null when it is none. */
KVEXPORT SH_LIST* KVAPI rzInfoVerifyStmt(RZ_PARSE_CONTEXT* context);
/* The text read as an expression list, a statement in the context's own
 * sub-pool, or null. */
KVEXPORT RZ_STATEMENT* KVAPI rzInfoParseStmt(RZ_PARSE_CONTEXT* context);

#ifdef __cplusplus
}
#endif

#endif
