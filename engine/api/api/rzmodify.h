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

/* An attribute value of the statement kind: for integers (36) and numbers
 * (35) an optional "-" joined to the digits or a bare yes/no (1/0), else a
 * quoted string; a text with a tab is a default, the tab and a per-row
 * expression, without one a constant of the kind (RZX_NOT_BUILTIN: the
 * whole text an expression of any result). The new statement, the target
 * marked as having attribute expressions when it holds one; null with
 * *error 1 when the value cannot be read or does not compile. */
struct RZ_STATEMENT* rzModifyReadAttrValue(RZ_MODIFY_CONTEXT* context, uint16_t kind, uint16_t* error);

/* Releases a statement a change replaces into the target's pool; a null
 * or shared statement is left alone. */
void rzFreeAttrExpr(RZ_MODIFY_CONTEXT* context, struct RZ_STATEMENT* statement);

/* Sets the mouse pointer again for where the cursor is over the control
 * (the crosstab's window when there is one), after a pointer changed. */
void rzModifyRefreshCursor(RZ_MODIFY_CONTEXT* context);

/* UNFINISHED: the services only object setters use (the slide readers,
 * the extent notes, the edit-object list and the edit-style services)
 * wait for the object and column setters of Modify. */

struct RZ_BACKGROUND;
struct RZ_BRUSH;
struct RZ_DISPATTR;
struct RZ_FONT;
struct RZ_PEN;
struct RZ_OBJECT;
struct RZ_STATEMENT;

/* The statements of an attribute set (the set itself lies in the object). */
void rzFreeBackgroundExprs(RZ_MODIFY_CONTEXT* context, struct RZ_BACKGROUND* set);
void rzFreeBrushExprs(RZ_MODIFY_CONTEXT* context, struct RZ_BRUSH* set);
void rzFreePenExprs(RZ_MODIFY_CONTEXT* context, struct RZ_PEN* set);
/* A font set that is not shared: its twelve statements and the record; a
 * shared one (or null) is left alone. */
void rzFreeFontExprs(RZ_MODIFY_CONTEXT* context, struct RZ_FONT* set);
/* An HTML link: its statements, argument names and values, its text and
 * the record. */
void rzFreeHtmlLink(RZ_MODIFY_CONTEXT* context, struct RZ_HTML_LINK* link);
/* What a column object has beyond a compute (its protect and HTML value
 * statements, its HTML link) freed, before it turns into a compute. */
void rzColumnObjectFreeOwnParts(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* The statements of a graph's display-attribute group. */
void rzFreeDispAttrExprs(RZ_MODIFY_CONTEXT* context, struct RZ_DISPATTR* group);
/* Takes the object out of the re-evaluation lists and its band, repaints
 * where it was and frees it with what it owns; a column object leaves the
 * tab order and its column descriptor. The caller keeps the name hash. */
void rzObjectFree(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* Invalidates the object's area for all rows; nothing for null or in the
 * rich-text presentation. */
void rzModifyInvalidateObject(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);

struct RZ_HTML_LINK;
/* The link record (made when null, else its pairs released first) with the
 * argument pairs of the text, name='expression' separated by "|"; it may
 * move. The error is set for a malformed text or a value that does not
 * compile; the pairs read before stay. */
struct RZ_HTML_LINK* rzModifyParseLinkArgs(RZ_MODIFY_CONTEXT* context, uint16_t* error, const char* text,
                                           struct RZ_HTML_LINK* link);

/* The structure commands, after their command word: CREATE kind(...),
 * DESTROY name, DESTROY column name or #n, TABLE(...); 0 done, else an
 * error code above 0. */
int rzModifyCreate(RZ_MODIFY_CONTEXT* context);
int rzModifyDestroy(RZ_MODIFY_CONTEXT* context);
int rzModifyTable(RZ_MODIFY_CONTEXT* context);
/* The word after CREATE was "tablecolumn", "(" read: one column definition
 * added to the table; 0, or an error code above 0. */
int rzModifyCreateTableColumn(RZ_MODIFY_CONTEXT* context);
/* DESTROY column: the column named next or given as #n; 0 (an unknown
 * column is no error), or an error code above 0. */
int rzModifyDestroyTableColumn(RZ_MODIFY_CONTEXT* context);
/* The command word (a name without a dot, lower case) and its command: 0,
 * or an error code above 0 for a word that is no command. */
int rzModifyCommand(RZ_MODIFY_CONTEXT* context, const char* word);

/* The source compiler's state over the context's tokens and target, made
 * in the work pool at first use (the context's compile context) and its
 * error cleared at each use; null without memory. */
struct RZ_COMPILE_STATE* rzModifyCompileState(RZ_MODIFY_CONTEXT* context);

/* The command loop over the context's tokens, until the end token or the
 * first failing command: 0 (or negative) success, else an error code above 0. */
int rzModifyRun(RZ_MODIFY_CONTEXT* context);

/* The control-level setter: the attribute path after "rowscriber." (lower
 * case), "=" still to read; 0 done, or an error code above 0. The ids the
 * first half leaves go to rzModifyRowscriberMore, which sets *relayout
 * when the attribute asks for an immediate relayout. */
int rzModifyRowscriber(RZ_MODIFY_CONTEXT* context, const char* path);
int rzModifyRowscriberMore(RZ_MODIFY_CONTEXT* context, uint16_t id, int* relayout);

/* The group band forms header.N.<height|color|pointer> and
 * trailer.N.<...>: the level text "N.attribute", band word 0 header, 1
 * trailer; 0 or an error code. */
int rzModifyGroupBand(RZ_MODIFY_CONTEXT* context, int band_word, const char* level, uint16_t id, int* relayout);

/* The grid visibility check after a leading "name.visible" command in a
 * grid or crosstab presentation: the grid column table is rebuilt when
 * the defining object's visibility changed; an object over a hidden
 * column stays hidden. */
void rzModifyCheckGridVisible(RZ_MODIFY_CONTEXT* context, const char* name);

#ifdef __cplusplus
}
#endif

#endif
