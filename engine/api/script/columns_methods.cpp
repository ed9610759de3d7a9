// The methods on a column's display format, validation rule and value
// list, on the text of the in-place edit, and the moves of the current row
// or column that keep the other coordinate.
#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

enum class Attribute : uint8_t { Format, Validation, Value };

int32_t length_of(Attribute a, HWND window, int16_t column, int16_t index) {
  switch (a) {
    case Attribute::Format: return rzGetColumnFormatLength(window, column);
    case Attribute::Validation: return rzGetColumnValidationLength(window, column);
    default: return rzGetColumnValueLength(window, column, index);
  }
}

int32_t copy_of(Attribute a, HWND window, int16_t column, int16_t index, char* buffer, int32_t size) {
  const int16_t room = rzScriptSize16(size);
  switch (a) {
    case Attribute::Format: return rzGetColumnFormat(window, column, buffer, room);
    case Attribute::Validation: return rzGetColumnValidation(window, column, buffer, room);
    default: return rzGetColumnValue(window, column, buffer, room, index);
  }
}

// The attribute's text: NULL for a NULL argument or no window; "" when the
// control has none (a bad column or index, no format or rule, an entry
// beyond the list or too long for the value-list copy).
int32_t attribute_text(obThis* ctx, Attribute a) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  bool column_null = false;
  const int16_t column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  const int16_t index = a == Attribute::Value ? rzScriptIntArg(ctx, &column_null) : 0;
  if (column_null || !window) {
    rzScriptResult(ctx, K::String, 0, true);
    return 1;
  }
  char* text = rzScriptSizedText(ctx, length_of(a, window, column, index), [&](char* buffer, int32_t size) {
    return copy_of(a, window, column, index, buffer, size);
  });
  if (text)
    rzScriptPoolTextResult(ctx, text);
  else
    rzScriptResult(ctx, K::String, 0, null);
  return 1;
}

enum class Change : uint8_t { Format, Validation, Value, ClearValues };

// The column comes after the window, the index after the column; the text
// is read only when the column is there.
int32_t attribute_change(obThis* ctx, Change c) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  bool column_null = false;
  const int16_t column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  null = null || column_null;
  const int16_t index = c == Change::Value ? rzScriptIntArg(ctx, &null) : 0;
  const char* text = c != Change::ClearValues && !column_null ? rzScriptTextArg(ctx, &null) : nullptr;
  if (null || !window || (c != Change::ClearValues && !text)) {
    rzScriptResult(ctx, K::Integer, -1, null);
    return 1;
  }
  int32_t answer = -1;
  switch (c) {
    case Change::Format: answer = rzSetColumnFormat(window, column, text); break;
    case Change::Validation: answer = rzSetColumnValidation(window, column, text); break;
    case Change::Value: answer = rzSetColumnValue(window, column, text, index); break;
    case Change::ClearValues: answer = rzResetColumnValues(window, column); break;
  }
  rzScriptResult(ctx, K::Integer, rzScriptOk(answer), false);
  return 1;
}

}  // namespace

int32_t KVAPI RZ_GetFormat(obThis* ctx, uint32_t) { return attribute_text(ctx, Attribute::Format); }
int32_t KVAPI RZ_GetValidate(obThis* ctx, uint32_t) { return attribute_text(ctx, Attribute::Validation); }
int32_t KVAPI RZ_GetValue(obThis* ctx, uint32_t) { return attribute_text(ctx, Attribute::Value); }
int32_t KVAPI RZ_SetFormat(obThis* ctx, uint32_t) { return attribute_change(ctx, Change::Format); }
int32_t KVAPI RZ_SetValidate(obThis* ctx, uint32_t) { return attribute_change(ctx, Change::Validation); }
int32_t KVAPI RZ_SetValue(obThis* ctx, uint32_t) { return attribute_change(ctx, Change::Value); }
int32_t KVAPI RZ_ClearValues(obThis* ctx, uint32_t) { return attribute_change(ctx, Change::ClearValues); }

// The current cell's text; "" without a window or a text.
int32_t KVAPI RZ_GetText(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int32_t length = window && !null ? rzGetCurrentTextLength(window) : 0;
  if (length <= 0) {
    rzScriptResult(ctx, K::String, 0, null);
    return 1;
  }
  rzScriptPoolTextResult(ctx, rzScriptSizedText(ctx, length, [&](char* buffer, int32_t size) {
                           return rzGetCurrentText(window, buffer, rzScriptSize16(size));
                         }));
  return 1;
}

int32_t KVAPI RZ_SetText(obThis* ctx, uint32_t) { return rzScriptTextSetter(ctx, rzSetCurrentText); }

int32_t KVAPI RZ_SetColumn(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  bool column_null = false;
  const int16_t column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  null = null || column_null;
  int32_t result = -1;
  if (!null && window) {
    const auto row = static_cast<int32_t>(rzScriptLive.send(window, RZ_PM_GETROW, 0, 0));
    result = rzScriptOk(rzSetCurrentRowCol(window, row, column));
  }
  rzScriptResult(ctx, K::Integer, result, null);
  return 1;
}

int32_t KVAPI RZ_SetRow(obThis* ctx, uint32_t) {
  bool null = false, object_null = false;
  const int32_t row = rzScriptLongArg(ctx, &null);
  const HWND window = rzScriptWindow(ctx, &object_null);
  null = null || object_null;
  int32_t result = -1;
  if (!null && window) {
    const auto column = static_cast<int16_t>(rzScriptLive.send(window, RZ_PM_GETCOLUMN, 0, 0));
    result = rzScriptOk(rzSetCurrentRowCol(window, row, column));
  }
  rzScriptResult(ctx, K::Integer, result, null);
  return 1;
}
