// The script forms of text-valued operators and functions.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "html/script/script_local.h"
#include "rzopcode_table.h"

namespace rzscript {

static const char* const DT = "DatetimeManagement";
// Texts are counted and cut in the bytes of the page's code page, as the
// engine counts them.
static const char* const TB = "RZ_TextBytes";

static const Form kStringForms[] = {
    {RZX_CONCAT, "({A1} + {A2})", {}, 0, 0, nullptr},
    {RZX_CHAR, "String.fromCharCode({N1})", {}, 1, 0, nullptr},
    {RZX_FILL, "RZ_Fill({S1}, {N2})", {TB, "RZ_Fill"}, 0, 0, nullptr},
    {RZX_LEFT, "RZ_Left({S1}, {N2})", {TB, "RZ_Left"}, 0, 0, nullptr},
    {RZX_LOWER, "RZ_Lower({S1})", {"RZ_Lower"}, 0, 0, nullptr},
    {RZX_LEFTTRIM, "RZ_LeftTrim({S1})", {"RZ_LeftTrim"}, 0, 0, nullptr},
    {RZX_MID, "RZ_Mid({S1}, {N2}, {N3})", {TB, "RZ_Mid"}, 0, 3, "RZ_Mid({S1}, {N2})"},
    {RZX_REPLACE, "RZ_Replace({S1}, {N2}, {N3}, {S4})", {TB, "RZ_Replace"}, 0, 0, nullptr},
    {RZX_RIGHT, "RZ_Right({S1}, {N2})", {TB, "RZ_Right"}, 0, 0, nullptr},
    {RZX_RIGHTTRIM, "RZ_RightTrim({S1})", {"RZ_RightTrim"}, 0, 0, nullptr},
    {RZX_SPACE, "RZ_Space({N1})", {"RZ_Space"}, 0, 0, nullptr},
    {RZX_TRIM, "RZ_Trim( {S1})", {}, 0, 0, nullptr},
    {RZX_UPPER, "RZ_Upper({S1})", {"RZ_Upper"}, 0, 0, nullptr},
    {RZX_DAYNAME, "RZ_DayName({D1})", {"RZ_DayName"}, 0, 0, nullptr},
    {RZX_WORDCAP, "RZ_WordCap({S1})", {"RZ_WordCap"}, 0, 0, nullptr},
    {RZX_GETTEXT, "exprCtx.currentText", {}, 0, 0, nullptr},
    {RZX_PROFILESTRING, "{S4}", {}, 0, 0, nullptr},
    {RZX_BITMAP, "{S1}", {}, 0, 0, nullptr},
};

// STRING (value, format): the library formats the value and writes the
// text of a null value itself, so only a null format makes the result
// null; without a format a number or date is converted as the script does.
static void formatted(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  const uint16_t op = opcode(node);
  const void* value = operand(node, 0);
  const void* format = operand(node, 1);
  if (!format) {
    if (op == RZX_STRING_STR) return fail(ctx);
    if (op == RZX_STRING_NUM) {
      put(ctx, e, "(");
      rzScriptNumber(ctx, value, e, n);
      return put(ctx, e, ").toString()");
    }
    // The date classes write themselves in the locale's formats.
    rzScriptRequireSection(ctx, DT);
    rzScriptRequireSection(ctx, "RZ_FormatDate");
    rzScriptDateTime(ctx, value, e, n);
    return put(ctx, e, ".toString()");
  }
  Buf ve, vn;
  const char* function;
  if (op == RZX_STRING_NUM) {
    rzScriptNumber(ctx, value, &ve, &vn);
    rzScriptRequireSection(ctx, "RZ_FormatNumber");
    function = "RZ_FormatNumber(";
  } else if (op == RZX_STRING_STR) {
    rzScriptString(ctx, value, &ve, &vn);
    rzScriptRequireSection(ctx, "RZ_FormatString");
    function = "RZ_FormatString(";
  } else {
    rzScriptDateTime(ctx, value, &ve, &vn);
    rzScriptRequireSection(ctx, DT);
    rzScriptRequireSection(ctx, "RZ_FormatDate");
    function = "RZ_FormatDate(";
  }
  put(ctx, e, function);
  rzScriptString(ctx, format, e, n);
  put(ctx, e, ", ");
  if (!ctx->failed)
    rzScriptResolveNull(ctx, "null", value && rzScriptIsNullableRef(value), &ve, &vn, e, nullptr, nullptr);
  put(ctx, e, ")");
}

bool stringForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  switch (opcode(node)) {
    case RZX_CONST_STR: {
      const RZ_COUNTED_TEXT* text;
      memcpy(&text, static_cast<const char*>(node) + 4, sizeof text);
      if (!text)
        alwaysNull(ctx, e, n);
      else
        rzScriptStringLiteral(ctx, e, text->text);
      return true;
    }
    case RZX_STRING_NUM:
    case RZX_STRING_DATE:
    case RZX_STRING_TIME:
    case RZX_STRING_STR:
      formatted(ctx, node, e, n);
      return true;
    case RZX_IF_STR:
      conditional(ctx, node, rzScriptString, e, n);
      return true;
    // No script form: descriptions, lookups, script-function calls,
    // retrieval arguments and CASE.
    case RZX_DESCRIBE:
    case RZX_LOOKUPDISPLAY:
    case RZX_CALL_STR:
    case RZX_ARG_STR:
    case RZX_CASE_STR:
      fail(ctx);
      return true;
    default:
      return applyForm(ctx, kStringForms, sizeof kStringForms / sizeof kStringForms[0], node, e, n);
  }
}

}  // namespace rzscript
