/* The expression parser: the instance's parse context, the state of one
 * parse, the statement compile of attribute texts (rzParseStatement,
 * declared with the statements in rzexpr.h), expression lists, sort keys
 * and the lookup in the generated name tables. */
#ifndef KV_RZPARSER_H
#define KV_RZPARSER_H

#include <stdint.h>

#include "core/api/rzexpr.h"
#include "core/api/rzinstance.h"
#include "core/api/rzparse.h"
#include "core/api/rztext.h"
#include "kvstg.h"
#include "shtoken.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;

/* One of the two stacks of a parse: node pointers with the top, the base
 * of the current sub-expression's frame and the capacity. Entries begin at
 * index 1. */
typedef struct RZ_PARSE_STACK {
  void** entries;
  int16_t top;
  int16_t base;
  int16_t capacity;
} RZ_PARSE_STACK;

/* The state of one parse, on the caller's stack. Only the first error is
 * kept: its message text (null until then) and its id (0 until then). */
typedef struct RZ_PARSE_STATE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  SH_TOKEN_STATE* tokens;
  RZ_PARSE_STACK operators;
  RZ_PARSE_STACK operands;
  char* error;
  RZ_PARSE_CONTEXT* context;
  struct obThis* runtime_context;
  uint16_t error_id;
} RZ_PARSE_STATE;

/* Makes the instance's parse context again over its row store's columns
 * (the old one is released with its column hash). Every column name is
 * lower-cased in its column record. */
void rzInitParseContext(RZ_INSTANCE* instance);

/* The key of a column entry (RZ_PARSE_COLUMN) in the column-name hash:
 * its name. */
void* KVAPI rzHashKeyOfEntry(void* entry);

/* Compiles the text as a statement of the kind (the constant option for
 * kinds 36 and 38) with the instance's parse context, made when missing.
 * A failure is shown in a message box unless the instance shows no user
 * interface; null then. */
RZ_STATEMENT* rzParseExpr(RZ_INSTANCE* instance, const char* text, uint16_t kind);

/* The code of the name in the sorted table (matched without regard to
 * case, double-byte characters whole), or RZX_NOT_BUILTIN when it is
 * absent. */
uint16_t rzLookupName(const char* name, const RZ_NAME_TOKEN* table, int16_t count);

/* The context's current text as a list of expressions (RZX_LIST) whose
 * elements are statements with their own source texts; null for an empty
 * text or on error (the message then in the 256-byte buffer, when given). */
RZ_STATEMENT* rzParseExprList(RZ_PARSE_CONTEXT* context, char* error);

/* What a sort text is parsed with: the pool, sub-pool and text, the parse
 * context whose names it may use, and whether an empty sort text is
 * accepted. */
typedef struct RZ_SORT_SOURCE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  const char* text;
  RZ_PARSE_CONTEXT* context;
  int allow_empty;
} RZ_SORT_SOURCE;

/* The sort keys of the sort text: expressions, each with an optional
 * direction word and separated by commas; null when nothing is left or an
 * expression is missing where one is required. Errors are not reported. */
RZ_SORT_KEYS* rzParseSortKeys(const RZ_SORT_SOURCE* source);

#ifdef __cplusplus
}
#endif

#endif
