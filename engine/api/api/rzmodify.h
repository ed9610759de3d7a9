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

struct RZ_BACKGROUND;
struct RZ_BRUSH;
struct RZ_DISPATTR;
struct RZ_FONT;
struct RZ_PEN;
struct RZ_OBJECT;
struct RZ_STATEMENT;
struct RZ_HTML_LINK;

/* ---- Object setters and what they share ---- */

/* rzModifyReadAttrValue with the unit kind (RZ_UNIT_*) an integer
 * statement measures in. */
struct RZ_STATEMENT* rzModifyReadSlot(RZ_MODIFY_CONTEXT* context, uint16_t kind, uint16_t unit_kind, uint16_t* error);
/* The end of every statement change of an object: (with repaint) the
 * object invalidated, the old statement released (a shared one stays),
 * the new one stored, the object invalidated again, and its expressions
 * taken out of the re-evaluation lists and registered again. */
void rzModifyStoreStatement(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, struct RZ_STATEMENT** slot,
                            struct RZ_STATEMENT* statement, int repaint);

/* The shared attribute sets: -1 the name is not the set's, 0 its value
 * was refused, 1 applied. The font setter answers the set the object keeps
 * from now on: a shared set is copied for the object on its first change
 * (the copy shares the statements, marked shared, with the others). */
int rzModifyBackground(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, struct RZ_BACKGROUND* set,
                       const char* name);
struct RZ_FONT* rzModifyFont(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, struct RZ_FONT* set,
                             const char* name, int* result);
int rzModifyBrush(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, struct RZ_BRUSH* set, const char* name);
int rzModifyPen(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, struct RZ_PEN* set, const char* name);

/* The slide attributes after "=": "allabove", "directlyabove" or a word
 * switching sliding up off; a yes/no for sliding left. 0, or 1 refused
 * (no object, no word, another word). */
int rzModifyReadSlideUp(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
int rzModifyReadSlideLeft(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* The content width grows to the object's right edge (x plus width plus
 * the border's width; a line's larger x), the scroll bars then updated. */
void rzModifyNoteExtent(RZ_MODIFY_CONTEXT* context, struct RZ_STATEMENT* x, struct RZ_STATEMENT* width,
                        struct RZ_STATEMENT* border);
void rzModifyNoteLineExtent(RZ_MODIFY_CONTEXT* context, struct RZ_STATEMENT* x1, struct RZ_STATEMENT* x2);
/* The column object's edit controls are made again after the text (not
 * while the commands go to a crosstab's definition). */
void rzModifyNoteEditObject(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* 1 when the object is listed for that already. */
int rzModifyIsEditObject(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);

/* Frees the column object's edit-style record and what it holds (the record
 * of its current style); the object then has none. */
void rzModifyFreeEditStyle(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* Edit styles of a column object: the style replaced (the old record and
 * its texts and statements freed, a zeroed record of the new style, every
 * option bit cleared); switched only when the column lacks the style or
 * its record (1 switched); one option bit from a yes/no (the style
 * switched first, the object noted); the text limit from an integer,
 * applied to the open edit of this column. 0, or 1 refused. */
void rzModifySetEditStyle(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint32_t style);
int rzModifySwitchEditStyle(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint32_t style);
int rzModifyEditStyleFlag(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint32_t style, uint32_t bit);
int rzModifyEditLimit(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
/* The typed text of the column's live masked edit (a text or number
 * field; the date and time kinds hold a time record), a copy in the work
 * pool or null; and that text given back to the live masked edit (freed). */
char* rzModifyMaskedEditData(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object);
void rzModifyRestoreMaskedEditData(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, char* saved);
/* The row store's key list again: the key columns without a compute. */
void rzRebuildKeyColumnList(RZ_INSTANCE* instance);

/* The column setter: a column object (or null for a table column without
 * one), the attribute name in lower case and the table column's number;
 * 0 done, 1 refused. Its parts: the table column's attributes and the
 * object's edit-style and HTML attributes by keyword id, each -1 for an id
 * that is not theirs. */
int rzModifyColumn(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* name, uint16_t column);
int rzModifyTableColumnAttr(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint16_t id, uint16_t column);
int rzModifyColumnEditStyle(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint16_t id);
int rzModifyColumnHtml(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, uint16_t id);

/* The HTML attributes of an object: the link, the target, the link
 * arguments (the record made when missing), "value is HTML" and the
 * appended HTML (one field); 0 or 1 refused. */
#define RZ_MODIFY_HTML_LINK 0
#define RZ_MODIFY_HTML_LINKTARGET 1
#define RZ_MODIFY_HTML_LINKARGS 2
#define RZ_MODIFY_HTML_VALUEISHTML 3
#define RZ_MODIFY_HTML_APPENDEDHTML 4
int rzModifyHtmlAttr(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, int attribute, struct RZ_HTML_LINK** link,
                     struct RZ_STATEMENT** value);
/* The setter of a compute, text, button, bitmap, group box, shape or
 * tableblob object: 0 done, 1 refused. */
int rzModifyShape(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* path);
/* The setters of a graph, a nested report and an OLE object: 0 done, 1
 * refused. The graph's display attributes: the name after the prefix of
 * the group, the graph's statement completion after it. */
int rzModifyGraph(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* path);
int rzModifyGraphDispAttr(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* graph, const char* name,
                          struct RZ_DISPATTR* group);
int rzModifyReport(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* path);
int rzModifyOle(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* path);
/* The setter of an object found by name, by its kind: 0 done, 1 refused. */
int rzModifyObject(RZ_MODIFY_CONTEXT* context, struct RZ_OBJECT* object, const char* path);

/* ---- The object setters end here ---- */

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
