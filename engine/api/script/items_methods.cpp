// The methods that read and write single items of the control's buffers:
// the typed getters, setting an item from a value of any type, item and row
// status, the walk of modified rows and the row identifiers.
#include <string.h>

#include "api/api/rzscript.h"
#include "kvfunccall.h"
#include "kvrzentries.h"
#include "rows/api/rzcolumn.h"
#include "script_local.h"
#include "shdec.h"
#include "shdt.h"

namespace {

using K = RzResultKind;

// Runtime errors of the typed getters: a failed read, a column type the
// getter does not take.
constexpr int kBadRowOrColumn = 20506, kTypeMismatch = 20512;
// The engine's answer for a NULL item.
constexpr int32_t kNullItem = -6;

enum class Getter : uint8_t { Date, DateTime, Time, Decimal, Number, String };

bool numeric_column(int16_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// The one column type each date-time getter takes, and its result type.
struct TimeGetter {
  int16_t column_type;
  uint16_t result_type;
};
TimeGetter time_getter(Getter g) {
  switch (g) {
    case Getter::Date: return {RZ_TYPE_DATE, OT_DATE};
    case Getter::DateTime: return {RZ_TYPE_DATETIME, OT_DATETIME};
    default: return {RZ_TYPE_TIME, OT_TIME};
  }
}

bool accepts(Getter g, int16_t type) {
  switch (g) {
    case Getter::Decimal:
    case Getter::Number: return numeric_column(type);
    case Getter::String: return type == RZ_TYPE_CHAR;
    default: return type == time_getter(g).column_type;
  }
}

// The item being read: its row, column, buffer and which value.
struct ItemAt {
  HWND window;
  int32_t row;
  int16_t column, buffer;
  int32_t original;
};

// The getter's NULL result, and its result after a column type it does not
// take (error 20512): NULL for the date-times and the decimal, -1.0 and "".
void null_result(obThis* ctx, Getter g, bool null) {
  double minus_one = -1.0;
  switch (g) {
    case Getter::Decimal: ot_set_return_dec(ctx, nullptr, 1); break;
    case Getter::Number: ot_set_return_double(ctx, &minus_one, null); break;
    case Getter::String: rzScriptResult(ctx, K::String, 0, null); break;
    default: rzScriptTimeResult(ctx, time_getter(g).result_type, nullptr, true); break;
  }
}

void read_time(obThis* ctx, Getter g, const ItemAt& at) {
  auto* record = static_cast<SH_TIME*>(ob_realloc_in_pool(ctx, nullptr, sizeof(SH_TIME), nullptr));
  if (!record) return null_result(ctx, g, true);
  memset(record, 0, sizeof *record);
  const int32_t answer = rzGetItemDateTime(at.window, at.row, at.column, record, at.buffer, at.original);
  if (answer == kNullItem) {
    ob_free_memory(ctx, record);
    return null_result(ctx, g, true);
  }
  // A failed read hands out the record as it was prepared, zero-filled.
  if (answer != 0) {
    memset(record, 0, sizeof *record);
    rt_error(ctx, kBadRowOrColumn);
  }
  rzScriptTimeResult(ctx, time_getter(g).result_type, record, false);
}

void read_decimal(obThis* ctx, const ItemAt& at) {
  auto* value = static_cast<SH_DEC*>(ob_realloc_in_pool(ctx, nullptr, sizeof(SH_DEC), nullptr));
  if (!value) return null_result(ctx, Getter::Decimal, true);
  ZeroDecimal(value);
  const int32_t answer = rzGetItemDecimal(at.window, at.row, at.column, value, at.buffer, at.original);
  if (answer == kNullItem) {
    ob_free_memory(ctx, value);
    return null_result(ctx, Getter::Decimal, true);
  }
  if (answer != 0) {
    ZeroDecimal(value);
    rt_error(ctx, kBadRowOrColumn);
  }
  ot_set_return_dec(ctx, value, 0);
}

void read_number(obThis* ctx, const ItemAt& at) {
  double value = -1.0;
  const int32_t answer = rzGetItemDouble(at.window, at.row, at.column, &value, at.buffer, at.original);
  if (answer == kNullItem) return null_result(ctx, Getter::Number, true);
  if (answer != 0) {
    value = -1.0;
    rt_error(ctx, kBadRowOrColumn);
  }
  ot_set_return_double(ctx, &value, 0);
}

// The text is written straight into the block of the session's pool that
// becomes the result.
void read_string(obThis* ctx, const ItemAt& at) {
  const int32_t length = rzGetItemLength(at.window, at.row, at.column, at.buffer, at.original);
  if (length == kNullItem) return null_result(ctx, Getter::String, true);
  int32_t answer = length;
  char* text = rzScriptSizedText(ctx, length, [&](char* buffer, int32_t size) {
    answer =
        rzGetItemText(at.window, at.row, at.column, &buffer, size, at.buffer, at.original, nullptr, nullptr, nullptr);
    return answer;
  });
  if (answer == kNullItem) {
    if (text) ob_free_memory(ctx, text);
    return null_result(ctx, Getter::String, true);
  }
  if (answer < 0) rt_error(ctx, kBadRowOrColumn);
  rzScriptPoolTextResult(ctx, text);
}

int32_t item_getter(obThis* ctx, uint32_t argc, Getter g) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  ItemAt at{window, rzScriptLongArg(ctx, &null), 0, 0, 0};
  bool column_null = false;
  at.column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  if (argc > 2) at.buffer = static_cast<int16_t>(rzScriptRawArg(ctx, &null));
  if (argc > 3) at.original = rzScriptRawArg(ctx, &null);
  if (null || column_null || !window) {
    null_result(ctx, g, true);
    return 1;
  }
  if (!accepts(g, rzGetColumnType(window, at.column))) {
    rt_error(ctx, kTypeMismatch);
    null_result(ctx, g, g != Getter::Number && g != Getter::String);
    return 1;
  }
  switch (g) {
    case Getter::Decimal: read_decimal(ctx, at); break;
    case Getter::Number: read_number(ctx, at); break;
    case Getter::String: read_string(ctx, at); break;
    default: read_time(ctx, g, at); break;
  }
  return 1;
}

bool is_time_value(uint16_t type) { return type == OT_DATE || type == OT_TIME || type == OT_DATETIME; }

// The setter the column's type chooses, called with the value converted;
// -1 when the value is not of a kind the column takes or the column has no
// setter. A NULL value passes no data, which makes the item NULL. The
// value's data goes back to the session's pool.
int32_t set_item(obThis* ctx, HWND window, int32_t row, int16_t column, OT_DATA_NODE* value) {
  const int16_t type = rzGetColumnType(window, column);
  const bool value_null = (value->flags & OT_FLAG_NULL) != 0;
  int32_t answer = -1;
  if (type == RZ_TYPE_CHAR) {
    if (value->type != OT_STRING) return -1;
    answer = rzSetItemString(window, row, column,
                             value_null ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, value)));
    ot_free_val_ptr(ctx, value);
    return answer;
  }
  if (type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME) {
    if (!is_time_value(value->type)) return -1;
    answer = rzSetItemDateTime(window, row, column,
                               value_null ? nullptr : static_cast<const SH_TIME*>(ot_get_valptr(ctx, value)));
    ot_free_val_ptr(ctx, value);
    return answer;
  }
  if (!numeric_column(type) || ot_type_attr(value->type) != OT_ATTR_NUMERIC) return -1;
  if (value_null) {
    switch (type) {
      case RZ_TYPE_DECIMAL: return rzSetItemDecimal(window, row, column, nullptr);
      case RZ_TYPE_REAL: return rzSetItemReal(window, row, column, nullptr);
      case RZ_TYPE_LONG: return rzSetItemLong(window, row, column, nullptr);
      case RZ_TYPE_ULONG: return rzSetItemULong(window, row, column, nullptr);
      default: return rzSetItemDouble(window, row, column, nullptr);
    }
  }
  switch (type) {
    case RZ_TYPE_DECIMAL: {
      SH_DEC* decimal = ot_convert_to_dec(ctx, value);
      if (!decimal) return -1;
      answer = rzSetItemDecimal(window, row, column, decimal);
      ob_free_memory(ctx, decimal);
      return answer;
    }
    case RZ_TYPE_REAL: {
      const float real = ot_convert_to_float(ctx, value);
      return rzSetItemReal(window, row, column, &real);
    }
    case RZ_TYPE_LONG: {
      const int32_t whole = ot_convert_to_long(ctx, value);
      return rzSetItemLong(window, row, column, &whole);
    }
    case RZ_TYPE_ULONG: {
      const uint32_t whole = ot_convert_to_ulong(ctx, value);
      return rzSetItemULong(window, row, column, &whole);
    }
    default: {
      const double number = ot_convert_to_double(ctx, value);
      return rzSetItemDouble(window, row, column, &number);
    }
  }
}

}  // namespace

int32_t KVAPI RZ_GetItemDate(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::Date); }
int32_t KVAPI RZ_GetItemDateTime(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::DateTime); }
int32_t KVAPI RZ_GetItemTime(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::Time); }
int32_t KVAPI RZ_GetItemDecimal(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::Decimal); }
int32_t KVAPI RZ_GetItemNumber(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::Number); }
int32_t KVAPI RZ_GetItemString(obThis* ctx, uint32_t argc) { return item_getter(ctx, argc, Getter::String); }

// The value is read only when the column is there to choose its setter.
int32_t KVAPI RZ_SetItem(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int32_t row = rzScriptLongArg(ctx, &null);
  bool column_null = false;
  const int16_t column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  OT_DATA_NODE* value = column_null ? nullptr : ot_get_next_evaled_arg(ctx);
  null = null || column_null;
  if (null || !window || !value || (value->flags & OT_FLAG_ARRAY)) {
    rzScriptResult(ctx, K::Integer, -1, null);
    return 1;
  }
  rzScriptResult(ctx, K::Integer, rzScriptOk(set_item(ctx, window, row, column, value)), false);
  return 1;
}

namespace {

// The item a status method works on: object and window, row, column (after
// the window) and buffer; *null joins their NULL flags.
struct StatusAt {
  HWND window;
  int32_t row;
  int16_t column, buffer;
};
StatusAt status_at(obThis* ctx, bool* null) {
  StatusAt at{rzScriptWindow(ctx, null), 0, 0, 0};
  at.row = rzScriptLongArg(ctx, null);
  bool column_null = false;
  at.column = rzScriptColumnArg(ctx, at.window, &column_null, rzScriptLive);
  at.buffer = static_cast<int16_t>(rzScriptRawArg(ctx, null));
  *null = *null || column_null;
  return at;
}

}  // namespace

// A status the control cannot give is a NULL result carrying the code.
int32_t KVAPI RZ_GetItemStatus(obThis* ctx, uint32_t) {
  bool null = false;
  const StatusAt at = status_at(ctx, &null);
  if (null || !at.window) {
    rzScriptResult(ctx, K::ItemStatus, 0, true);
    return 1;
  }
  const int32_t status = rzGetItemStatus(at.window, at.row, at.column, at.buffer);
  rzScriptResult(ctx, K::ItemStatus, status, status < 0);
  return 1;
}

// The status is passed as fetched; its own NULL flag is not looked at.
int32_t KVAPI RZ_SetItemStatus(obThis* ctx, uint32_t) {
  bool null = false;
  const StatusAt at = status_at(ctx, &null);
  bool status_null = false;
  const auto status = static_cast<uint16_t>(rzScriptRawArg(ctx, &status_null));
  const bool work = !null && at.window;
  rzScriptResult(
      ctx, K::Integer,
      work ? rzScriptOk(rzSetItemStatus(at.window, at.row, static_cast<uint16_t>(at.column), at.buffer, status)) : -1,
      null);
  return 1;
}

// Row and buffer come before the object and its window.
int32_t KVAPI RZ_GetNextModified(obThis* ctx, uint32_t) {
  bool null = false, object_null = false;
  const int32_t row = rzScriptLongArg(ctx, &null);
  const auto buffer = static_cast<int16_t>(rzScriptRawArg(ctx, &null));
  const HWND window = rzScriptWindow(ctx, &object_null);
  null = null || object_null;
  int32_t answer = -1;
  if (!null && window) {
    answer = rzGetNextModifiedRow(window, row, buffer);
    if (answer < 0) answer = -1;
  }
  rzScriptResult(ctx, K::Long, answer, null);
  return 1;
}

namespace {

// The row-identifier methods: the engine's answer as it stands, negative
// codes included; 0 without a window; never NULL.
int32_t row_identity(obThis* ctx, uint32_t argc, int32_t(KVAPI* ask)(HWND, int32_t, int16_t)) {
  bool ignored = false;
  const int32_t which = rzScriptLongArg(ctx, &ignored);
  const auto buffer = static_cast<int16_t>(argc > 1 ? rzScriptRawArg(ctx, &ignored) : 0);
  const HWND window = rzScriptWindow(ctx, &ignored);
  rzScriptResult(ctx, K::Long, window ? ask(window, which, buffer) : 0, false);
  return 1;
}

}  // namespace

int32_t KVAPI RZ_GetRowId(obThis* ctx, uint32_t argc) { return row_identity(ctx, argc, rzRowIdFromRow); }
int32_t KVAPI RZ_GetRowFromId(obThis* ctx, uint32_t argc) { return row_identity(ctx, argc, rzRowFromRowId); }
