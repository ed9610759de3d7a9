/* The Modify interpreter's per-call context and the services its attribute
 * setters share: the value grammar after "=" and the flags that choose the
 * refresh run once the whole command text has been applied. */
#ifndef KV_RZMODIFY_H
#define KV_RZMODIFY_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvstg.h"
#include "shtoken.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One rzModify call, on the caller's stack. */
typedef struct RZ_MODIFY_CONTEXT {
  KVSTG_POOL* pool;       /* the target instance's pool */
  KVSTG_SUBPOOL* work;    /* sub-pool "rzModify", freed when the call ends */
  SH_TOKEN_STATE* tokens; /* over the command text, in the work pool */
  RZ_INSTANCE* target;    /* the instance the commands act on */
  RZ_INSTANCE* crosstab;  /* the control's instance when commands go to a crosstab's definition */
  RZ_INSTANCE* caller;    /* the instance of the window passed in: the error text's pool */
  char* error;            /* null, or the text rzModify returns */
  struct RZ_PARSE_CONTEXT* parse_context;
  void* compile_context; /* the source compiler's context for CREATE and TABLE */
  void* edit_objects;    /* column objects whose edit controls are rebuilt */
  uint8_t relayout;
  uint8_t label_rebuild;
  uint8_t grid_positions;
  uint8_t grid_rebuild;
  uint8_t aggregates;
  uint8_t grid_resort;
  uint8_t crosstab_rebuild;
  uint8_t crosstab_handled;
  uint8_t scroll_bars;
  uint8_t stop; /* no further command of this text runs */
} RZ_MODIFY_CONTEXT;

/* Takes the next token when it is the symbol "=" (rzModifyExpectEquals) or
 * exactly the given symbol text: 1; otherwise 0 and the token stays. */
int rzModifyExpectEquals(RZ_MODIFY_CONTEXT* context);
int rzModifyExpectSymbol(RZ_MODIFY_CONTEXT* context, const char* symbol);

/* A number: an optional symbol token ("-" negates, any other symbol is
 * taken without effect) and an integer token, or a quoted string of an
 * optional sign and decimal digits only. 1 with the value; 0 otherwise. */
int rzModifyReadInteger(RZ_MODIFY_CONTEXT* context, int32_t* value);

/* A boolean: a name or quoted string looked up in the boolean keywords
 * ("TRUE", "YES" 1; "FALSE", "NO" 0, any case); -1 for anything else. */
int rzModifyReadBoolean(RZ_MODIFY_CONTEXT* context);

/* The text of the next name or string token, case kept, cut to the buffer:
 * 1, or 0 (the token stays) for another token. */
int rzModifyReadWord(RZ_MODIFY_CONTEXT* context, char* out, size_t size);

/* UNFINISHED: the services only object setters use (the attribute-value
 * reader, the release of replaced statements, the slide readers, the
 * extent notes, the edit-object list and the edit-style services) wait
 * for the object and column setters of Modify. */

/* The command loop over the context's tokens, until the end token or the
 * first failing command: 0 (or negative) success, else an error code above 0. */
int rzModifyRun(RZ_MODIFY_CONTEXT* context);

/* The control-level setter: the attribute path after "rowscriber." (lower
 * case), "=" still to read; 0 done, or an error code above 0. */
int rzModifyRowscriber(RZ_MODIFY_CONTEXT* context, const char* path);

#ifdef __cplusplus
}
#endif

#endif
