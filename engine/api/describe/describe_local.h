// The working record of one Describe request and the helpers its answer
// functions share: the append functions with their newline rule, the
// attribute sets and the answers of each object kind.
#ifndef KV_ENGINE_DESCRIBE_LOCAL_H
#define KV_ENGINE_DESCRIBE_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "core/api/rztext.h"
#include "shtoken.h"

// One request: made zero-filled by its entry and handed to every answer
// function. Tokens and temporary texts come from the sub-pool (none: the
// pool's default one); the answer text lives in the control instance's
// pool and outlives the request.
struct RZ_DESCRIBE_REQUEST {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  SH_TOKEN_STATE* tokens;
  RZ_INSTANCE* answered;  // whose description and rows the paths read
  RZ_TEXTBUF answer;
  uint32_t name_counter;
  RZ_INSTANCE* crosstab;  // the control instance while a crosstab's data instance is answered
  RZ_INSTANCE* control;   // owns the pool of the answer
  RZ_OBJECT* current_object;
  uint16_t current_column;
};

// The longest name token that takes part in a path, in bytes.
constexpr size_t kDescribeNameMax = 127;

// Reads and answers every item of the request: 0 when all were answered,
// else the failing item's result after the failure mark.
int rzDescribeDispatch(RZ_DESCRIBE_REQUEST* r);

// Appends one answer (null: the empty answer), with a newline first when
// the answer text already has storage. 1, or 0 without memory.
int rzDescribeAppend(RZ_DESCRIBE_REQUEST* r, const char* text);
// The same for a long text that must not be null, copied byte by byte.
int rzDescribeAppendAt(RZ_DESCRIBE_REQUEST* r, const char* text);
int rzDescribeNumber(RZ_DESCRIBE_REQUEST* r, int32_t number);
int rzDescribeYesNo(RZ_DESCRIBE_REQUEST* r, int flag);
// "1" or "0".
int rzDescribeOneZero(RZ_DESCRIBE_REQUEST* r, int flag);
// The text straight behind the answer text, without the newline rule:
// for answers built from several pieces.
int rzDescribeAppendRaw(RZ_DESCRIBE_REQUEST* r, const char* text);
// The failure mark: "!" straight behind the text, without a newline.
void rzDescribeFailureMark(RZ_DESCRIBE_REQUEST* r);
// The statement's source text, quoted when it holds "?", "!", a tab or a
// newline or begins with a double quote; "?" without a statement, with a
// result kind Describe does not show, or without source text.
int rzDescribeAttrExpr(RZ_DESCRIBE_REQUEST* r, const RZ_STATEMENT* statement);
// The text escaped for double quotes, appended as one answer.
int rzDescribeQuoted(RZ_DESCRIBE_REQUEST* r, const char* text);
// The listable names of the table, lower-cased and tab-separated; with
// first set a new answer line starts, else the names continue the line.
void rzDescribeAttributeList(RZ_DESCRIBE_REQUEST* r, const RZ_KEYWORD* table, uint32_t count, int first);
// The "attributes" answer of an object: the names of its own table, then
// those of the sets it has (kSet* bits), in the order background, brush,
// pen, font.
constexpr unsigned kSetBackground = 1, kSetBrush = 2, kSetPen = 4, kSetFont = 8;
void rzDescribeAttributeLine(RZ_DESCRIBE_REQUEST* r, const RZ_KEYWORD* table, uint32_t count, unsigned sets);

// The shared attribute sets of objects. -1: the path is no name of the
// set; 1 answered; 0 a name of the set that was not answered.
int rzDescribeBackground(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const RZ_BACKGROUND* set, const char* path);
int rzDescribeFont(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const RZ_FONT* set, const char* path);
int rzDescribePen(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const RZ_PEN* set, const char* path);
int rzDescribeBrush(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const RZ_BRUSH* set, const char* path);
// The object's band name, the slide-left and the slide-up answers ("?"
// without an object).
void rzDescribeBandName(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object);
int rzDescribeFlag(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object);
int rzDescribeSlide(RZ_DESCRIBE_REQUEST* r, const RZ_OBJECT* object);
// The link, link-target and link-arguments answers of an HTML link record
// ("?" without the record); false for another path.
bool rzDescribeHtmlLink(RZ_DESCRIBE_REQUEST* r, const RZ_HTML_LINK* link, uint16_t id_link, uint16_t id_target,
                        uint16_t id_args, uint16_t id);

// The HTML value answers of an object: "?" without the object or the
// statement, and for the appended form without its marker.
bool rzDescribeHtmlValue(RZ_DESCRIBE_REQUEST* r, const RZ_STATEMENT* value, bool has_object, bool appended);

// Token readers of evaluate and of the control's paths: the next integer
// token (0 taken, 1 none), and the other-token "," (1 taken; another
// other-token goes back).
int rzDescribeTakeInteger(RZ_DESCRIBE_REQUEST* r, int32_t* number);
int rzDescribeTakeComma(RZ_DESCRIBE_REQUEST* r);
// The same for an other-token of the given text.
int rzDescribeTakeSymbol(RZ_DESCRIBE_REQUEST* r, const char* symbol);
// The next token's text when it is of the type, cut to the name limit and
// lower-cased; false when another token is pending.
bool rzDescribeTakeName(RZ_DESCRIBE_REQUEST* r, SH_TOKEN_TYPE type, char (&name)[kDescribeNameMax + 1]);

// The answer functions: 0 answered, 1 failed.
int rzDescribeControl(RZ_DESCRIBE_REQUEST* r, const char* path);
// The control's stored settings (display, help, label, HTML, table) of
// the keyword id, index the crosstab data's entry: 0 answered, 1 failed,
// -1 a name of none of them.
int rzDescribeControlSetting(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, uint16_t id, int32_t index);
// The primary rows as text (nothing for a table without rows): 0
// answered, 1 failed.
int rzDescribeData(RZ_DESCRIBE_REQUEST* r);
// DATA.HTML, DATA.HTMLTABLE (without input-form fields) and the head part
// beside the latter, HTMLTABLE.STYLESHEET: 0 answered, 1 failed.
int rzDescribeHtml(RZ_DESCRIBE_REQUEST* r, uint16_t id);
// The names of the columns and objects, tab-separated, as one answer.
int rzDescribeObjectList(RZ_DESCRIBE_REQUEST* r);
// The primary rows as the source syntax's data entry, one answer.
int rzDescribeSyntaxData(RZ_DESCRIBE_REQUEST* r);
int rzDescribeColumn(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path, uint16_t column);
int rzDescribeCompute(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path);
// A graph's own answers for the path of the id in its table (none: a
// display-attribute path): 0 answered, 1 failed, -1 a name the graph
// shares with the other kinds.
int rzDescribeGraph(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path, uint16_t id);
// The answer of the object's own kind (columns and computes excluded).
int rzDescribeOtherKind(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path);

#endif
