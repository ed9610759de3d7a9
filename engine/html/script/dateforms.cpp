// The script forms of date-, time- and datetime-valued constants and
// functions.
#include <string.h>

#include "html/script/script_local.h"
#include "rzopcode_table.h"
#include "shdt.h"

namespace rzscript {

// Writes date, time and datetime nodes as script that builds or computes the page's date objects.
// dateForm is the entry: constants are spelled out field by field, IF goes to the shared
// conditional writer, and opcodes it does not list are looked up by applyForm in the table. A
// refused opcode still returns true, since the failure is kept in ctx.
static const char* const DT = "DatetimeManagement";

// RZ_DateClass counts years from 1900 and months from 0, hence the shifts in the year-month-day
// row: 2003, 5, 17 reaches it as 103, 4, 17.
static const Form kDateForms[] = {
    {RZX_DATE_STR, "RZ_DateParse({S1})", {DT}, 0, 0, nullptr},
    {RZX_DATE_DT, "RZ_DatetimeToDate({D1})", {DT, "RZ_DatetimeToDate"}, 0, 0, nullptr},
    {RZX_DATE_YMD, "(new RZ_DateClass({N1} - 1900, {N2} - 1, {N3}))", {DT}, 0, 0, nullptr},
    {RZX_DATETIME_STR, "RZ_DatetimeParse({S1})", {DT}, 0, 0, nullptr},
    {RZX_DATETIME_DT, "(new RZ_DatetimeClass({D1},{D2}))", {DT}, 0, 2, "(new RZ_DatetimeClass({D1},null))"},
    {RZX_TIME_STR, "RZ_TimeParse({S1})", {DT}, 0, 0, nullptr},
    {RZX_TIME_DT, "RZ_DatetimeToTime({D1})", {DT, "RZ_DatetimeToTime"}, 0, 0, nullptr},
    {RZX_RELATIVEDATE, "RZ_RelativeDate({D1}, {N2})", {DT, "RZ_RelativeDate"}, 0, 0, nullptr},
    {RZX_RELATIVETIME, "RZ_RelativeTime({D1}, {N2})", {DT, "RZ_RelativeTime"}, 0, 0, nullptr},
    {RZX_TODAY, "RZ_Today()", {DT}, 0, 0, nullptr},
    {RZX_NOW, "RZ_Now()", {DT}, 0, 0, nullptr},
};

// A constant: the stored fields in the class's order.
static void constant(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e) {
  SH_TIME t;
  memcpy(&t, static_cast<const char*>(node) + 4, sizeof t);
  rzScriptRequireSection(ctx, DT);
  const uint16_t op = opcode(node);
  put(ctx, e,
      op == RZX_CONST_DATE   ? "(new RZ_DateClass("
      : op == RZX_CONST_TIME ? "(new RZ_TimeClass("
                             : "(new RZ_DatetimeClass(");
  // Seven slots fit the longest case, a datetime with three date and four time fields. The fields
  // are written without any shift, so they must already be counted as the class counts them. A
  // time of 13:45:07 becomes (new RZ_TimeClass(13, 45, 7, 0)).
  long fields[7];
  int count = 0;
  if (op != RZX_CONST_TIME) fields[count++] = t.year, fields[count++] = t.month, fields[count++] = t.day;
  if (op != RZX_CONST_DATE)
    fields[count++] = t.hour, fields[count++] = t.minute, fields[count++] = t.second, fields[count++] = t.microsecond;
  for (int i = 0; i < count; ++i) {
    if (i) put(ctx, e, ", ");
    putInt(ctx, e, fields[i]);
  }
  put(ctx, e, "))");
}

bool dateForm(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  switch (opcode(node)) {
    case RZX_CONST_DATE:
    case RZX_CONST_TIME:
    case RZX_CONST_DATETIME:
      constant(ctx, node, e);
      return true;
    case RZX_IF_DATE:
    case RZX_IF_TIME:
      conditional(ctx, node, rzScriptDateTime, e, n);
      return true;
    // No script form: script-function calls, retrieval arguments and CASE.
    case RZX_CALL_DATE:
    case RZX_CALL_TIME:
    case RZX_ARG_DATE:
    case RZX_ARG_TIME:
    case RZX_CASE_DATE:
    case RZX_CASE_TIME:
      fail(ctx);
      return true;
    default:
      return applyForm(ctx, kDateForms, sizeof kDateForms / sizeof kDateForms[0], node, e, n);
  }
}

}  // namespace rzscript
