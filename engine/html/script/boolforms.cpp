// The script forms of comparisons, logical operators and boolean
// functions.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "html/script/script_local.h"
#include "rzopcode_table.h"

namespace rzscript {

// Turns boolean expression nodes into script text, either from a table that maps an opcode to a
// template or through a writer of its own. boolForm is the entry: it sends IN, ISNULL and the
// column-against-constant test to their writers and hands the opcodes it does not list to
// applyForm with the table. The value's text goes to e and the condition under which it is null to
// n, except for ISNULL, which takes no n. Failures travel in ctx, so the writers return nothing.
// DT is the script section that the date and time forms depend on.
static const char* const DT = "DatetimeManagement";

// In a placeholder the letter gives the kind of value (N number, S text, D date or time, B
// boolean) and the digit the operand, so {S2} is the second operand as text. Where a row ends in a
// second template, that one does without the operand whose number stands before it: LIKE has 3
// there and a form lacking {S3}. The parentheses around operators let one form nest in another, as
// in (!(a < b)).
static const Form kBoolForms[] = {
    {RZX_NUM_LT, "({N1} < {N2})", {}, 0, 0, nullptr},
    {RZX_NUM_LE, "({N1} <= {N2})", {}, 0, 0, nullptr},
    {RZX_NUM_NE, "({N1} != {N2})", {}, 0, 0, nullptr},
    {RZX_NUM_EQ, "({N1} == {N2})", {}, 0, 0, nullptr},
    {RZX_NUM_GT, "({N1} > {N2})", {}, 0, 0, nullptr},
    {RZX_NUM_GE, "({N1} >= {N2})", {}, 0, 0, nullptr},
    {RZX_STR_LT, "({S1} < {S2})", {}, 0, 0, nullptr},
    {RZX_STR_LE, "({S1} <= {S2})", {}, 0, 0, nullptr},
    {RZX_STR_NE, "({S1} != {S2})", {}, 0, 0, nullptr},
    {RZX_STR_EQ, "({S1} == {S2})", {}, 0, 0, nullptr},
    {RZX_STR_GT, "({S1} > {S2})", {}, 0, 0, nullptr},
    {RZX_STR_GE, "({S1} >= {S2})", {}, 0, 0, nullptr},
    {RZX_TIME_LT, "(RZ_TimeCompare({D1},{D2}) < 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_TIME_LE, "(RZ_TimeCompare({D1},{D2}) <= 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_TIME_NE, "(RZ_TimeCompare({D1},{D2}) != 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_TIME_EQ, "(RZ_TimeCompare({D1},{D2}) == 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_TIME_GT, "(RZ_TimeCompare({D1},{D2}) > 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_TIME_GE, "(RZ_TimeCompare({D1},{D2}) >= 0)", {DT, "RZ_TimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_LT, "(RZ_DatetimeCompare({D1},{D2}) < 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_LE, "(RZ_DatetimeCompare({D1},{D2}) <= 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_NE, "(RZ_DatetimeCompare({D1},{D2}) != 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_EQ, "(RZ_DatetimeCompare({D1},{D2}) == 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_GT, "(RZ_DatetimeCompare({D1},{D2}) > 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_DATE_GE, "(RZ_DatetimeCompare({D1},{D2}) >= 0)", {DT, "RZ_DatetimeCompare"}, 0, 0, nullptr},
    {RZX_AND, "({B1} && {B2})", {}, 0, 0, nullptr},
    {RZX_OR, "({B1} || {B2})", {}, 0, 0, nullptr},
    {RZX_NOT, "(!{B1})", {}, 0, 0, nullptr},
    {RZX_MATCH, "(new RegExp({S2})).test({S1})", {}, 1, 0, nullptr},
    {RZX_LIKE, "RZ_ConvertLike({S2},{S3}).test({S1})", {"RZ_ConvertLike"}, 1, 3, "RZ_ConvertLike({S2}).test({S1})"},
    {RZX_BETWEEN_NUM, "RZ_Between({N1},{N2},{N3})", {"RZ_Between"}, 0, 0, nullptr},
    {RZX_BETWEEN_STR, "RZ_Between({S1},{S2},{S3})", {"RZ_Between"}, 0, 0, nullptr},
    {RZX_BETWEEN_DATE,
     "RZ_BetweenByFunc({D1},{D2},{D3}, RZ_DatetimeCompare)",
     {DT, "RZ_BetweenByFunc", "RZ_DatetimeCompare"},
     0,
     0,
     nullptr},
    {RZX_BETWEEN_TIME,
     "RZ_BetweenByFunc({D1},{D2},{D3}, RZ_TimeCompare)",
     {DT, "RZ_BetweenByFunc", "RZ_TimeCompare"},
     0,
     0,
     nullptr},
    {RZX_ISNUMBER, "RZ_IsNumber({S1})", {}, 0, 0, nullptr},
    {RZX_ISTIME, "RZ_IsTime({S1})", {DT}, 0, 0, nullptr},
    {RZX_ISDATE, "RZ_IsDate({S1})", {DT}, 0, 0, nullptr},
    {RZX_ISDATETIME, "RZ_IsDatetime({S1})", {DT}, 0, 0, nullptr},
    {RZX_ISSELECTED, "false", {}, 0, 0, nullptr},
    {RZX_ISROWMODIFIED, "(exprCtx.rz.rows[exprCtx.row][0].state != 4)", {}, 0, 0, nullptr},
    {RZX_ISROWNEW, "(exprCtx.rz.rows[exprCtx.row][0].state >= 2)", {}, 0, 0, nullptr},
};

// IN: the tested value, then each item of the list settled, so that the
// test is null when the value or an item is null.
static void in(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  const uint16_t op = opcode(node);
  // Dates and times go through the same dispatcher; only the compare function chosen below tells
  // them apart.
  Dispatcher items = op == RZX_IN_NUM ? rzScriptNumber : op == RZX_IN_STR ? rzScriptString : rzScriptDateTime;
  const char* function = "RZ_In";
  const char* compare = nullptr;
  // The compare function becomes the second argument, ahead of the items, so a time list takes the
  // shape RZ_InByFunc(value, RZ_TimeCompare,item,item) where a number list is
  // RZ_In(value,item,item).
  if (op == RZX_IN_DATE || op == RZX_IN_TIME) {
    function = "RZ_InByFunc";
    compare = op == RZX_IN_DATE ? "RZ_DatetimeCompare" : "RZ_TimeCompare";
    rzScriptRequireSection(ctx, DT);
  }
  rzScriptRequireSection(ctx, function);
  if (compare) rzScriptRequireSection(ctx, compare);
  put(ctx, e, function);
  put(ctx, e, "(");
  items(ctx, operand(node, 0), e, n);
  if (compare) {
    put(ctx, e, ", ");
    put(ctx, e, compare);
  }
  const void* list = operand(node, 1);
  if (!list || opcode(list) != RZX_VALUELIST) return fail(ctx);
  // The list node holds its count at byte 4 and its item references from byte 8, four bytes apart,
  // so the item with i = 2 is read at byte 16.
  uint16_t count;
  memcpy(&count, static_cast<const char*>(list) + 4, sizeof count);
  for (uint16_t i = 0; i < count && !ctx->failed; ++i) {
    const void* item;
    memcpy(&item, static_cast<const char*>(list) + 8 + 4 * i, sizeof item);
    // Each item is written to buffers of its own first, because its null condition has to be
    // settled before its text may join e.
    Buf ie, inull;
    items(ctx, item, &ie, &inull);
    put(ctx, e, ",");
    if (!ctx->failed) rzScriptResolveNull(ctx, "null", rzScriptIsNullableRef(item), &ie, &inull, e, n, nullptr);
  }
  put(ctx, e, ")");
}

// ISNULL: the operand's null condition is the value.
static void isNull(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e) {
  const uint16_t op = opcode(node);
  Dispatcher value = op == RZX_ISNULL_NUM ? rzScriptNumber : op == RZX_ISNULL_STR ? rzScriptString : rzScriptDateTime;
  Buf ve, vn;
  value(ctx, operand(node, 0), &ve, &vn);
  // A condition that always holds folds to true and an empty one, meaning the operand cannot be
  // null, to false. Anything else is copied in parentheses, so that an operator around it applies
  // to the whole condition.
  if (rzScriptAlwaysNull(&vn)) return put(ctx, e, "true");
  if (vn.empty()) return put(ctx, e, "false");
  put(ctx, e, "(");
  put(ctx, e, vn.text());
  put(ctx, e, ")");
}

// A text column against a text constant, both without leading blanks.
static void columnText(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  const void* column = operand(node, 0);
  const void* literal = operand(node, 1);
  if (!column || opcode(column) != RZX_COL_STR || !literal || opcode(literal) != RZX_CONST_STR) return fail(ctx);
  const RZ_COUNTED_TEXT* text;
  memcpy(&text, static_cast<const char*>(literal) + 4, sizeof text);
  // A constant without text makes the comparison null for every row, so neither side is written.
  if (!text) return alwaysNull(ctx, e, n);
  rzScriptRequireSection(ctx, "RZ_LeftTrim");
  put(ctx, e, "(RZ_LeftTrim(");
  rzScriptColumnRef(ctx, column, e, n);
  put(ctx, e, ") == RZ_LeftTrim(");
  rzScriptStringLiteral(ctx, e, text->text);
  put(ctx, e, "))");
}

// A true result means that the opcode was dealt with here, not that a translation exists:
// RZX_CALL_BOOL returns true as well, with the failure noted in ctx.
bool boolForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  switch (opcode(node)) {
    case RZX_IN_NUM:
    case RZX_IN_STR:
    case RZX_IN_DATE:
    case RZX_IN_TIME:
      in(ctx, node, e, n);
      return true;
    case RZX_ISNULL_NUM:
    case RZX_ISNULL_STR:
    case RZX_ISNULL_DATE:
      isNull(ctx, node, e);
      return true;
    case RZX_STRCOL_EQ_CONST:
      columnText(ctx, node, e, n);
      return true;
    case RZX_CALL_BOOL:
      fail(ctx);
      return true;
    default:
      return applyForm(ctx, kBoolForms, sizeof kBoolForms / sizeof kBoolForms[0], node, e, n);
  }
}

}  // namespace rzscript
