// The script forms of number-valued operators and functions.
#include "html/script/script_local.h"
#include "rzopcode_table.h"

namespace rzscript {

// Turns number-valued expression nodes into client-script text. numberForm chooses by opcode: a
// row of kNumberForms is expanded by applyForm, while RZX_FACT and RZX_IF_NUM need statements of
// their own and are built by code. The value's script goes to e and the condition under which it
// is null goes to n, while statements that must run first go to ctx->output. Failure is reported
// through ctx->failed, not through the return value.
static const char* const DT = "DatetimeManagement";
// Texts are counted in the bytes of the page's code page, as the engine
// counts them.
static const char* const TB = "RZ_TextBytes";

// Compound forms carry their own parentheses because a form's text may land inside another's: a
// sum under a product gives "((temp0 + 2) * 3)", which would group wrongly without them. The date
// parts are shifted to calendar values, so a month of 0 becomes 1 and a year of 124 becomes 2024.
// RZX_RGB packs red lowest: 255, 128, 0 gives 255 + 32768 + 0 = 33023. RZX_POS falls back to its
// short text when operand 3 is absent.
static const Form kNumberForms[] = {
    {RZX_NEG, "(-{N1})", {}, 0, 0, nullptr},
    {RZX_MUL, "({N1} * {N2})", {}, 0, 0, nullptr},
    {RZX_ADD, "({N1} + {N2})", {}, 0, 0, nullptr},
    {RZX_SUB, "({N1} - {N2})", {}, 0, 0, nullptr},
    {RZX_DIV, "({N1} / {N2})", {}, 0, 0, nullptr},
    {RZX_POW, "Math.pow({N1}, {N2})", {}, 0, 0, nullptr},
    {RZX_ASC, "RZ_Asc({S1})", {TB, "RZ_Asc"}, 1, 0, nullptr},
    {RZX_LEN, "RZ_Len({S1})", {TB, "RZ_Len"}, 0, 0, nullptr},
    {RZX_POS, "RZ_Pos({S1}, {S2}, {N3})", {TB, "RZ_Pos"}, 0, 3, "RZ_Pos({S1}, {S2})"},
    {RZX_CEILING, "Math.ceil({N1})", {}, 0, 0, nullptr},
    {RZX_COS, "Math.cos({N1})", {}, 0, 0, nullptr},
    {RZX_EXP, "Math.exp({N1})", {}, 0, 0, nullptr},
    {RZX_INT, "Math.floor({N1})", {}, 0, 0, nullptr},
    {RZX_LOG, "Math.log({N1})", {}, 0, 0, nullptr},
    {RZX_LOGTEN, "RZ_LogTen({N1})", {"RZ_LogTen"}, 0, 0, nullptr},
    {RZX_MOD, "({N1} % {N2})", {}, 0, 0, nullptr},
    {RZX_PI, "(Math.PI * {N1})", {}, 0, 0, nullptr},
    {RZX_RAND, "Math.floor(Math.random() * {N1})", {}, 0, 0, nullptr},
    {RZX_ROUND, "RZ_Round( {N1}, {N2})", {}, 0, 0, nullptr},
    {RZX_SIGN, "RZ_Sign({N1})", {"RZ_Sign"}, 0, 0, nullptr},
    {RZX_SIN, "Math.sin({N1})", {}, 0, 0, nullptr},
    {RZX_SQRT, "Math.sqrt({N1})", {}, 0, 0, nullptr},
    {RZX_TAN, "Math.tan({N1})", {}, 0, 0, nullptr},
    {RZX_TRUNCATE, "RZ_Truncate({N1}, {N2})", {"RZ_Truncate"}, 0, 0, nullptr},
    {RZX_DAY, "{D1}.day", {DT}, 0, 0, nullptr},
    {RZX_DAYNUMBER, "RZ_DayNumber({D1})", {DT, "RZ_DayNumber"}, 0, 0, nullptr},
    {RZX_DAYSAFTER, "RZ_DaysAfter({D1}, {D2})", {DT, "RZ_DaysAfter"}, 0, 0, nullptr},
    {RZX_MONTH, "({D1}.month + 1)", {DT}, 0, 0, nullptr},
    {RZX_YEAR, "({D1}.year + 1900)", {DT}, 0, 0, nullptr},
    {RZX_HOUR, "{D1}.hour", {DT}, 0, 0, nullptr},
    {RZX_MINUTE, "{D1}.min", {DT}, 0, 0, nullptr},
    {RZX_SECOND, "{D1}.sec", {DT}, 0, 0, nullptr},
    {RZX_SECONDSAFTER, "RZ_SecondsAfter({D1}, {D2})", {DT, "RZ_SecondsAfter"}, 0, 0, nullptr},
    {RZX_ABS, "Math.abs({N1})", {}, 0, 0, nullptr},
    {RZX_NUMBER, "RZ_FloatParse({S1})", {}, 0, 0, nullptr},
    {RZX_REAL, "RZ_FloatParse({S1})", {}, 0, 0, nullptr},
    {RZX_LONG, "RZ_IntParse({S1})", {}, 0, 0, nullptr},
    {RZX_INTEGER, "RZ_IntParse({S1})", {}, 0, 0, nullptr},
    {RZX_GETROW, "exprCtx.row", {}, 0, 0, nullptr},
    {RZX_CURRENTROW, "exprCtx.row", {}, 0, 0, nullptr},
    {RZX_PROFILEINT, "{N4}", {}, 0, 0, nullptr},
    {RZX_PAGE, "exprCtx.rz.currPage", {}, 0, 0, nullptr},
    {RZX_PAGECOUNT, "exprCtx.rz.pageCount", {}, 0, 0, nullptr},
    {RZX_ROWCOUNT, "exprCtx.rz.rowCount", {}, 0, 0, nullptr},
    {RZX_ROWHEIGHT, "exprCtx.rz.rowHeight", {}, 0, 0, nullptr},
    {RZX_PAGEACROSS, "1", {}, 0, 0, nullptr},
    {RZX_PAGECOUNTACROSS, "1", {}, 0, 0, nullptr},
    {RZX_RGB, "({N1}+(256*{N2})+(65536*{N3}))", {}, 0, 0, nullptr},
};

// FACT: the library answers null for a null argument, so the argument is
// settled into a value and the call's result is a temporary of its own.
static void fact(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  char name[RZ_SCRIPT_TEMP_NAME];
  // The result's name is taken before the argument is translated, so for a column argument the
  // call is temp0 and the column temp1, although temp1 is declared first in the output.
  rzScriptNewTemp(ctx, name, "temp");
  const void* arg = operand(node, 0);
  Buf ae, an, r;
  rzScriptNumber(ctx, arg, &ae, &an);
  if (ctx->failed) return;
  // A column or computed field passes through as its temporary. Other arguments that may be null
  // are first settled by an if/else. No outer condition is collected, since the null test below is
  // made on the call's result.
  rzScriptResolveNull(ctx, "null", rzScriptIsNullableRef(arg), &ae, &an, &r, nullptr, nullptr);
  rzScriptRequireSection(ctx, "RZ_Fact");
  rzScriptIndent(ctx, &ctx->output);
  put(ctx, &ctx->output, "var ");
  put(ctx, &ctx->output, name);
  put(ctx, &ctx->output, " = RZ_Fact(");
  put(ctx, &ctx->output, r.text());
  put(ctx, &ctx->output, ");\r\n");
  put(ctx, e, name);
  rzScriptNullJoin(ctx, n);
  put(ctx, n, name);
  put(ctx, n, " == null");
}

// True means that the opcode was handled here, even if its translation failed, so callers must
// look at ctx->failed as well.
bool numberForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  switch (opcode(node)) {
    case RZX_FACT:
      fact(ctx, node, e, n);
      return true;
    case RZX_IF_NUM:
      conditional(ctx, node, rzScriptNumber, e, n);
      return true;
    // Script-function calls, retrieval arguments and CASE have no script form.
    case RZX_CALL_NUM:
    case RZX_ARG_NUM:
    case RZX_CASE_NUM:
      fail(ctx);
      return true;
    default:
      return applyForm(ctx, kNumberForms, sizeof kNumberForms / sizeof kNumberForms[0], node, e, n);
  }
}

}  // namespace rzscript
