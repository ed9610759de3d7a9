// The module's shared pieces: the layouts of the nodes the evaluators read,
// the null date-time, the column read and the readers of script results.
#ifndef KV_EVAL_LOCAL_H
#define KV_EVAL_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzstatement.h"
#include "rows/api/rzrowstore.h"
#include "rzopcode_table.h"

// A node with its operand pointers after the opcode word (+4, +8, +12, +16).
typedef struct RZ_OPERANDS_NODE {
  uint16_t opcode;
  uint16_t zero;
  void* operand[4];
} RZ_OPERANDS_NODE;

typedef struct RZ_CONST_NUM_NODE {
  uint16_t opcode;
  uint16_t zero;
  double value;
} RZ_CONST_NUM_NODE;

typedef struct RZ_CONST_STR_NODE {
  uint16_t opcode;
  uint16_t zero;
  RZ_COUNTED_TEXT* text;
} RZ_CONST_STR_NODE;

typedef struct RZ_CONST_TIME_NODE {
  uint16_t opcode;
  uint16_t zero;
  SH_TIME value;
} RZ_CONST_TIME_NODE;

// A call of a global script function: the lower-case name (not owned), the
// argument count, then the argument nodes.
typedef struct RZ_CALL_NODE {
  uint16_t opcode;
  uint16_t zero;
  const char* name;
  uint16_t count;
  uint16_t pad;
  void* argument[1]; /* count entries */
} RZ_CALL_NODE;

// The value list of IN: the count, the element kind, then the elements.
typedef struct RZ_VALUELIST_NODE {
  uint16_t opcode;
  uint16_t zero;
  uint16_t count;
  uint16_t kind;
  void* element[1]; /* count entries */
} RZ_VALUELIST_NODE;

static_assert(offsetof(RZ_OPERANDS_NODE, operand) == 4 && sizeof(RZ_OPERANDS_NODE) == 20, "operand node");
static_assert(offsetof(RZ_CONST_NUM_NODE, value) == 4 && sizeof(RZ_CONST_NUM_NODE) == 12, "number literal");
static_assert(offsetof(RZ_CONST_STR_NODE, text) == 4 && sizeof(RZ_CONST_STR_NODE) == 8, "string literal");
static_assert(offsetof(RZ_CONST_TIME_NODE, value) == 4 && sizeof(RZ_CONST_TIME_NODE) == 16, "date-time literal");
static_assert(offsetof(RZ_CALL_NODE, name) == 4 && offsetof(RZ_CALL_NODE, count) == 8 &&
                  offsetof(RZ_CALL_NODE, argument) == 12,
              "script call");
static_assert(offsetof(RZ_VALUELIST_NODE, count) == 4 && offsetof(RZ_VALUELIST_NODE, kind) == 6 &&
                  offsetof(RZ_VALUELIST_NODE, element) == 8,
              "value list");

inline uint16_t rzOpcodeOf(const void* node) { return *static_cast<const uint16_t*>(node); }
inline void* rzOperand(const void* node, int index) {
  return static_cast<const RZ_OPERANDS_NODE*>(node)->operand[index];
}

// The null date-time: no date, no time, pad 0.
inline SH_TIME* rzNullDateTime(SH_TIME* t) {
  *t = SH_TIME{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
  return t;
}
// Marks the date of a time value missing.
inline void rzDropDate(SH_TIME* t) {
  t->year = SH_NO_DATE;
  t->spare = 0;
}

// The value of a column reference in the evaluated row, ready for use, with
// what is needed to hand it back; value is null for a row outside the
// primary buffer, a bad column and a null item.
typedef struct RZ_COLUMN_VALUE {
  void* value;
  int16_t column;
  uint8_t type;
} RZ_COLUMN_VALUE;
RZ_COLUMN_VALUE rzColumnValueLoad(const RZ_COLUMN_REF* ref, const RZ_EVAL_CONTEXT* context);
void rzColumnValueRelease(const RZ_EVAL_CONTEXT* context, const RZ_COLUMN_VALUE* value);

// The results of script calls by the evaluator that asks: the null of its
// kind when nothing came back.
double rzCallNumber(const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzCallDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzCallString(const void* node, const RZ_EVAL_CONTEXT* context);


// The nodes that read cached data, and IF and CASE.
// A computed-field reference: the field's name (owned).
typedef struct RZ_CREF_NODE {
  uint16_t opcode;
  uint16_t zero;
  char* name;
  uint32_t spare;
} RZ_CREF_NODE;

// A retrieval-argument reference: the argument's index.
#pragma pack(push, 2)
typedef struct RZ_ARGREF_NODE {
  uint16_t opcode;
  uint16_t zero;
  uint16_t index;
} RZ_ARGREF_NODE;
#pragma pack(pop)

// CASE: the subject, the ELSE result or null, the branch count, the
// subject's result kind, then per branch its WHEN list and THEN result.
typedef struct RZ_CASE_BRANCH {
  const RZ_VALUELIST_NODE* when;
  void* result;
} RZ_CASE_BRANCH;
typedef struct RZ_CASE_NODE {
  uint16_t opcode;
  uint16_t zero;
  void* subject;
  void* otherwise;
  uint16_t count;
  uint16_t kind;
  RZ_CASE_BRANCH branch[1]; /* count entries */
} RZ_CASE_NODE;

static_assert(sizeof(RZ_CREF_NODE) == RZ_NODE_SIZE_CREF_NUM && offsetof(RZ_CREF_NODE, name) == 4, "field reference");
static_assert(sizeof(RZ_ARGREF_NODE) == RZ_NODE_SIZE_ARG_NUM && offsetof(RZ_ARGREF_NODE, index) == 4,
              "argument reference");
static_assert(offsetof(RZ_CASE_NODE, otherwise) == 8 && offsetof(RZ_CASE_NODE, count) == 12 &&
                  offsetof(RZ_CASE_NODE, kind) == 14 && offsetof(RZ_CASE_NODE, branch) == 16 &&
                  sizeof(RZ_CASE_BRANCH) == 8,
              "CASE: subject, else, count, kind, then WHEN list and result per branch");

// Cached aggregate results (RZX_AGGREF) and running totals (RZX_CUMREF).
double rzAggrRefNumber(const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzAggrRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzAggrRefString(const void* node, const RZ_EVAL_CONTEXT* context);
double rzCumRefNumber(const void* node, const RZ_EVAL_CONTEXT* context);

// Computed-field references (RZX_CREF_*): the named compute's expression.
double rzFieldRefNumber(const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzFieldRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzFieldRefString(const void* node, const RZ_EVAL_CONTEXT* context);

// Retrieval-argument references (RZX_ARG_*).
double rzArgRefNumber(const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzArgRefDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzArgRefString(const void* node, const RZ_EVAL_CONTEXT* context);

// The result node IF or CASE chooses for the row, null when CASE matches
// no branch and has no ELSE.
const void* rzIfChoice(const void* node, const RZ_EVAL_CONTEXT* context);
const void* rzCaseChoice(const void* node, const RZ_EVAL_CONTEXT* context);

// The date and time functions of the date-time evaluator. Each fills and
// returns result, the null date-time when an operand is missing or out of
// range; node is the function's node.
// The current moment: the print job's start while one prints, else now.
SH_TIME* rzDateTimeCurrent(SH_TIME* result, const RZ_INSTANCE* instance);
// DATE, DATETIME and TIME of the text operand, parsed by kind (SHDT_*).
SH_TIME* rzDateTimeFromText(SH_TIME* result, const void* text_node, int kind, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzDateFromNumbers(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzDateTimeFromParts(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzRelativeDate(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzRelativeTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);

// The text functions (strtext.cpp, strformat.cpp, strprofile.cpp) and the
// number functions over texts (strmeasure.cpp, strprofile.cpp), each for
// its own opcodes' nodes.
RZ_COUNTED_TEXT* rzEvalConcat(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalChar(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalFill(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalSpace(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalLeft(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalRight(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalMid(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalReplace(const void* node, const RZ_EVAL_CONTEXT* context);
// LEFTTRIM, RIGHTTRIM and TRIM.
RZ_COUNTED_TEXT* rzEvalTrim(const void* node, const RZ_EVAL_CONTEXT* context);
// UPPER, LOWER and WORDCAP.
RZ_COUNTED_TEXT* rzEvalCase(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalDayName(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalStringNumber(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalStringDate(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalStringTime(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalStringText(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalProfileString(const void* node, const RZ_EVAL_CONTEXT* context);
// DESCRIBE, GETTEXT and LOOKUPDISPLAY (strdescribe.cpp, strgettext.cpp,
// strlookup.cpp).
RZ_COUNTED_TEXT* rzEvalDescribe(const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalGetText(const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalLookupDisplay(const void* node, const RZ_EVAL_CONTEXT* context);
double rzEvalLen(const void* node, const RZ_EVAL_CONTEXT* context);
double rzEvalAsc(const void* node, const RZ_EVAL_CONTEXT* context);
double rzEvalPos(const void* node, const RZ_EVAL_CONTEXT* context);
double rzEvalProfileInt(const void* node, const RZ_EVAL_CONTEXT* context);

// The result kind of a node (rzExprResultType); for an aggregate reference
// of unknown kind that of the aggregate expression behind it.
uint16_t rzEvalResultKind(const void* node, const RZ_EVAL_CONTEXT* context);

#endif
