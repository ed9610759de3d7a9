// The methods that forward one private message to their control: one row
// each, run by one forwarder.
#include <string.h>

#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "script_local.h"

// The exports at the end of the file pass this set. The forwarder sends, looks up column names and
// frees texts only through the set it is given, so a caller with another set runs the same code.
const RzScriptWays rzScriptLive = {rzSendMessage, rzGetColumnNumber, rzStgFree};

namespace {

using A = RzForwardArgs;
using K = RzResultKind;
using M = RzForwardMap;

// Each method once: its export name, then its row. The script name is the
// export's without "RZ_".
#define RZ_FORWARDERS(X)                                                                         \
  X(AcceptText, RZ_PM_ACCEPTTEXT, 0, A::None, K::Integer, -1, M::OkIfNonNegative)                 \
  X(DeleteRow, RZ_PM_DELETEROW, 0, A::Row, K::Integer, -1, M::NegToMinus1)                        \
  X(DeletedCount, RZ_PM_DELETEDCOUNT, 0, A::None, K::Long, 0, M::AsIs)                            \
  X(Filter, RZ_PM_FILTER, 0, A::None, K::Integer, 1, M::Constant1)                                \
  X(FilteredCount, RZ_PM_FILTEREDCOUNT, 0, A::None, K::Long, 0, M::AsIs)                          \
  X(GetBorderStyle, RZ_PM_GETBORDERSTYLE, 0, A::Column, K::Border, 0, M::NullIfNegative)          \
  X(GetClickedColumn, RZ_PM_GETCLICKEDCOLUMN, 0, A::None, K::Integer, -1, M::NegToMinus1)         \
  X(GetClickedRow, RZ_PM_GETCLICKEDROW, 0, A::None, K::Long, -1, M::NegToMinus1)                  \
  X(GetColumn, RZ_PM_GETCOLUMN, 0, A::None, K::Integer, 0, M::AsIs)                               \
  X(GetColumnName, RZ_PM_GETCOLUMN, 1, A::None, K::String, 0, M::ColumnName)                      \
  X(GetRow, RZ_PM_GETROW, 0, A::None, K::Long, 0, M::AsIs)                                        \
  X(GetSelectedRow, RZ_PM_GETSELECTEDROW, 0, A::Row, K::Long, -1, M::NegToMinus1)                 \
  X(GetSQLSelect, RZ_PM_GETSQLSELECT, 0, A::None, K::String, 0, M::SelectText)                    \
  X(InsertRow, RZ_PM_INSERTROW, 0, A::Row, K::Long, -1, M::AsIs)                                  \
  X(IsSelected, RZ_PM_ISSELECTED, 0, A::Row, K::Boolean, 0, M::TrueIfPositive)                    \
  X(ModifiedCount, RZ_PM_MODIFIEDCOUNT, 0, A::None, K::Long, 0, M::AsIs)                          \
  X(Reset, RZ_PM_RESET, 0, A::None, K::Integer, -1, M::OkIfPositive)                              \
  X(ReselectRow, RZ_PM_RESELECTROW, 0, A::Row, K::Integer, -1, M::NegToMinus1)                    \
  X(RowCount, RZ_PM_ROWCOUNT, 0, A::None, K::Long, 0, M::AsIs)                                    \
  X(ScrollNextPage, RZ_PM_SCROLLNEXTPAGE, 0, A::None, K::Long, -1, M::NegToMinus1)                \
  X(ScrollNextRow, RZ_PM_SCROLLNEXTROW, 0, A::None, K::Long, -1, M::NegToMinus1)                  \
  X(ScrollPriorPage, RZ_PM_SCROLLPRIORPAGE, 0, A::None, K::Long, -1, M::NegToMinus1)              \
  X(ScrollPriorRow, RZ_PM_SCROLLPRIORROW, 0, A::None, K::Long, -1, M::NegToMinus1)                \
  X(ScrollToRow, RZ_PM_SCROLLTOROW, 0, A::Row, K::Integer, -1, M::Constant1)                      \
  X(SelectRow, RZ_PM_SELECTROW, 0, A::RowSelect, K::Integer, -1, M::OkIfNonNegative)              \
  X(SetBorderStyle, RZ_PM_SETBORDERSTYLE, 0, A::ColumnStyle, K::Integer, -1, M::OkIfNonNegative)  \
  X(SetFilter, RZ_PM_SETFILTER, 0, A::TextOrNone, K::Integer, -1, M::OkIfNonNegative)             \
  X(SetSort, RZ_PM_SETSORT, 0, A::TextOrNone, K::Integer, -1, M::OkIfNonNegative)                 \
  X(SetSQLSelect, RZ_PM_SETSQLSELECT, 0, A::Text, K::Integer, -1, M::OkIfNonNegative)             \
  X(SetTabOrder, RZ_PM_SETTABORDER, 0, A::ColumnOrder, K::Integer, -1, M::NegToMinus1)            \
  X(Sort, RZ_PM_SORT, 0, A::None, K::Integer, -1, M::OkIfNonNegative)

#define RZ_FORWARD_ROW(name, message, wparam, args, kind, fallback, map) \
  {#name, message, wparam, args, kind, fallback, map},
// The rows and the indices below expand from the one list, so their order cannot drift apart:
// kDeleteRow is 1 and kRows[1] is the DeleteRow row.
constexpr RzForwardRow kRows[] = {RZ_FORWARDERS(RZ_FORWARD_ROW)};
#undef RZ_FORWARD_ROW

enum : size_t {
#define RZ_FORWARD_INDEX(name, ...) k##name,
  RZ_FORWARDERS(RZ_FORWARD_INDEX)
#undef RZ_FORWARD_INDEX
};

// The mapped answer of the control as the result value.
int32_t mapped(M map, LRESULT answer) {
  // The signs below are judged on the low 32 bits of the answer.
  const int32_t a = static_cast<int32_t>(answer);
  switch (map) {
    case M::NegToMinus1: return a < 0 ? -1 : a;
    // Zero is a success here but a failure in the next map: AcceptText answering 0 gives 1, Reset
    // answering 0 gives -1.
    case M::OkIfNonNegative: return a >= 0 ? 1 : -1;
    case M::OkIfPositive: return a > 0 ? 1 : -1;
    case M::Constant1: return 1;
    case M::TrueIfPositive: return a > 0 ? 1 : 0;
    // AsIs and NullIfNegative keep the number; the NULL flag of the latter is set by
    // rzScriptForward. The two text maps return there before this is called.
    default: return a;
  }
}

}  // namespace

// Compares the whole name, case included, and returns null for an unknown one. The row lives in
// the static table, so the pointer stays valid.
const RzForwardRow* rzForwardRow(const char* name) {
  for (const RzForwardRow& row : kRows)
    if (strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

// Takes the arguments the row asks for, whatever the passed count, then either sends or falls
// back. It returns 1 on every path; a failure shows only in the result value.
int32_t rzScriptForward(obThis* ctx, uint32_t, const RzForwardRow& row, const RzScriptWays& ways) {
  bool null = false;
  // Fetched before the arguments, because a column given by name is looked up in this window.
  const HWND window = rzScriptWindow(ctx, &null);
  WPARAM wparam = static_cast<WPARAM>(row.wparam);
  LPARAM lparam = 0;
  int32_t n = 0;
  bool arg_null = false;
  switch (row.args) {
    case A::None: break;
    case A::Row:
    case A::RowSelect:
      lparam = ot_get_longarg(ctx, &n);
      // Saved at once, since the next fetch overwrites n and a NULL row would be forgotten.
      arg_null = n != 0;
      if (row.args == A::RowSelect) {
        // The cast to uint16_t stops sign extension: a flag of -1 is sent as 0xFFFF.
        wparam = static_cast<WPARAM>(static_cast<uint16_t>(ot_get_simple_intarg(ctx, &n)));
        arg_null = arg_null || n != 0;
      }
      break;
    case A::Column:
    case A::ColumnStyle:
    case A::ColumnOrder:
      // Sign-extended, so that a negative number reaches the control's range check.
      wparam = static_cast<WPARAM>(static_cast<int32_t>(rzScriptColumnArg(ctx, window, &arg_null, ways)));
      if (row.args == A::ColumnStyle) {
        lparam = static_cast<uint16_t>(ot_get_simple_intarg(ctx, &n));
        arg_null = arg_null || n != 0;
      } else if (row.args == A::ColumnOrder) {
        lparam = ot_get_intarg(ctx, &n);
        arg_null = arg_null || n != 0;
      }
      break;
    case A::Text:
    case A::TextOrNone:
      lparam = reinterpret_cast<LPARAM>(ot_get_valptr_arg(ctx, &n));
      // Whatever pointer came with a NULL argument is dropped, so the control sees lParam 0.
      if (n) lparam = 0;
      // A NULL filter or sort text is sent as no text and keeps the result.
      arg_null = n != 0 && row.args == A::Text;
      break;
  }
  null = null || arg_null;
  // A missing window alone gives the plain fallback, such as 0 for RowCount. The column methods
  // give NULL in that case, because rzScriptColumnArg reports NULL without a window.
  if (!window || null) {
    rzScriptResult(ctx, row.kind, row.fallback, null);
    return 1;
  }
  switch (row.map) {
    case M::ColumnName: {
      const LRESULT answer = ways.send(window, row.message, wparam, lparam);
      // The answer is the address of the name. rzScriptResult duplicates it into the pool and
      // turns a null address into an empty text; the control's own text is not freed here.
      rzScriptResult(ctx, row.kind, 0, false, reinterpret_cast<const char*>(answer));
      return 1;
    }
    case M::SelectText: {
      // Must start as null: if the control stores nothing, the result is an empty text and nothing
      // is freed.
      char* text = nullptr;
      const LRESULT answer = ways.send(window, row.message, wparam, reinterpret_cast<LPARAM>(&text));
      rzScriptResult(ctx, row.kind, 0, false, answer >= 0 ? text : nullptr);
      // Comes after the result is set, because rzScriptResult copies from this text. It also runs
      // after a negative answer, when the text was stored but not used.
      if (text) ways.free_text(window, text);
      return 1;
    }
    default: break;
  }
  const LRESULT answer = ways.send(window, row.message, wparam, lparam);
  // GetBorderStyle answering -2 keeps the number beside the NULL flag, stored in 16 bits as
  // 0xFFFE.
  rzScriptResult(ctx, row.kind, mapped(row.map, answer), row.map == M::NullIfNegative && answer < 0);
  return 1;
}

// Binds each export to its row by index, so a new entry in the list brings its row, its index and
// its export together.
#define RZ_FORWARD_EXPORT(name, ...) \
  int32_t KVAPI RZ_##name(obThis* ctx, uint32_t argc) { return rzScriptForward(ctx, argc, kRows[k##name], rzScriptLive); }
RZ_FORWARDERS(RZ_FORWARD_EXPORT)
#undef RZ_FORWARD_EXPORT
