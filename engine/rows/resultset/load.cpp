// A control made from a result set: its definition compiled from the result
// set's columns replaces the control's instance, and every row of the result
// set is appended to it.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzwindow.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzresultset.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "shdec.h"

namespace {

// The style of a control that has had no instance.
constexpr uint32_t kNewControlStyle = 0x400;

// Stores a number into the item in the form its column keeps: 1, or -1 for
// a column that keeps no number.
int32_t set_number(RZ_INSTANCE* in, int32_t row, int16_t c, const double* x, const SH_DEC* exact) {
  RZ_ROW_STORE* store = in->row_store;
  if (c < 1 || c >= store->cellCount) return -1;
  const uint8_t type = store->column[c].type;
  union {
    double number;
    float real;
    int32_t whole;
    uint32_t unsigned_whole;
    SH_DEC decimal;
  } value;
  double given = x ? *x : 0;
  if (exact) ConvDecToDouble(&given, exact);
  switch (type) {
    case RZ_TYPE_NUMBER: value.number = given; break;
    case RZ_TYPE_REAL: value.real = static_cast<float>(given); break;
    case RZ_TYPE_LONG: value.whole = static_cast<int32_t>(given); break;
    case RZ_TYPE_ULONG: value.unsigned_whole = static_cast<uint32_t>(given); break;
    case RZ_TYPE_DECIMAL:
      if (exact) value.decimal = *exact;
      else ConvDoubleToDecimal(&value.decimal, &given);
      break;
    default: return -1;
  }
  rzSetItemValue(in, row - 1, c, rzItemValueCopy(in->pool, in->sub, type, &value));
  return 1;
}

// Stores a text or a date and time value of the column's own form; null
// makes the item null.
int32_t set_value(RZ_INSTANCE* in, int32_t row, int16_t c, const void* value) {
  RZ_ROW_STORE* store = in->row_store;
  if (c < 1 || c >= store->cellCount) return -1;
  rzSetItemValue(in, row - 1, c, value ? rzItemValueCopy(in->pool, in->sub, store->column[c].type, value) : nullptr);
  return 1;
}

template <typename Object>
int32_t set_time(RZ_INSTANCE* in, int32_t row, int16_t c, Object* object, HRESULT status,
                 HRESULT(KVAPI* copy)(Object*, SH_TIME*)) {
  if (status != S_OK) return -5;
  if (!object) return set_value(in, row, c, nullptr);
  SH_TIME t{};
  HRESULT copied = copy(object, &t);
  object->lpVtbl->Release(object);
  return copied == S_OK ? set_value(in, row, c, &t) : -5;
}

}  // namespace

extern "C" int32_t rzSetItemFromResultSet(HWND window, int32_t row, int16_t c, uint16_t type, IResultSet* rs) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return -5;
  const IResultSetVtbl* op = rs->lpVtbl;
  switch (type) {
    case KV_RS_TYPE_INTEGER:
    case KV_RS_TYPE_LONG:
    case KV_RS_TYPE_REAL:
    case KV_RS_TYPE_NUMBER:
    case KV_RS_TYPE_BOOLEAN:
    case KV_RS_TYPE_UINT:
    case KV_RS_TYPE_ULONG: {
      double x = 0;
      ULONG null = 0;
      if (op->ItemNumber(rs, row, c, &x, &null) != S_OK) return -5;
      return null ? set_value(in, row, c, nullptr) : set_number(in, row, c, &x, nullptr);
    }
    case KV_RS_TYPE_DECIMAL: {
      IValueDecimal* object = nullptr;
      if (op->ItemDecimal(rs, row, c, &object) != S_OK) return -5;
      if (!object) return set_value(in, row, c, nullptr);
      SH_DEC d;
      HRESULT copied = CopyDecimalToPSH_DEC(object, &d);
      object->lpVtbl->Release(object);
      return copied == S_OK ? set_number(in, row, c, nullptr, &d) : -5;
    }
    case KV_RS_TYPE_CHAR: {
      IValueString* object = nullptr;
      if (op->ItemString(rs, row, c, &object) != S_OK) return -5;
      if (!object) return set_value(in, row, c, nullptr);
      LPCSTR text = nullptr;
      int32_t result = object->lpVtbl->GetText(object, &text) == S_OK ? set_value(in, row, c, text ? text : "") : -5;
      object->lpVtbl->Release(object);
      return result;
    }
    case KV_RS_TYPE_BLOB:
      // Blob items are not loaded.
      return 0;
    case KV_RS_TYPE_DATE: {
      IValueDate* object = nullptr;
      HRESULT status = op->ItemDate(rs, row, c, &object);
      return set_time(in, row, c, object, status, CopyDateToPSH_TIME);
    }
    case KV_RS_TYPE_TIME: {
      IValueTime* object = nullptr;
      HRESULT status = op->ItemTime(rs, row, c, &object);
      return set_time(in, row, c, object, status, CopyTimeToPSH_TIME);
    }
    case KV_RS_TYPE_DATETIME: {
      IValueDateTime* object = nullptr;
      HRESULT status = op->ItemDateTime(rs, row, c, &object);
      return set_time(in, row, c, object, status, CopyDateTimeToPSH_TIME);
    }
    default:
      return -4;
  }
}

extern "C" int32_t rzLoadFromResultSet(HWND window, RZ_INSTANCE* in, IResultSet* rs) {
  const IResultSetVtbl* op = rs->lpVtbl;
  ULONG columns = 0;
  if (op->ColumnCount(rs, &columns) != S_OK) return -5;
  auto* types = static_cast<WORD*>(calloc(columns + 1, sizeof(WORD)));
  if (!types) return -5;
  for (ULONG c = 1; c <= columns; ++c)
    if (op->DescribeColumn(rs, c, nullptr, nullptr, &types[c], nullptr, nullptr) != S_OK) {
      free(types);
      return -5;
    }
  // A row count the result set cannot give is taken as no rows.
  ULONG rows = 0;
  if (op->RowCount(rs, &rows) != S_OK) rows = 0;
  int32_t result = 0;
  for (ULONG r = 1; r <= rows && result >= 0; ++r) {
    result = rzInsertRow(in, 0);
    for (ULONG c = 1; c <= columns && result >= 0; ++c)
      result = rzSetItemFromResultSet(window, static_cast<int32_t>(r), static_cast<int16_t>(c), types[c], rs);
  }
  free(types);
  return result;
}

extern "C" int32_t rzCreateFromResultSet(HWND window, IResultSet* rs) {
  if (!IsWindow(window) || !rs) return -5;
  char* text = rzResultSetSyntax(rs);
  if (!text) return -5;
  RZ_INSTANCE* old = rzInstanceFromWindow(window);
  // The error buffer keeps a compile error from showing a box.
  char errors[256] = "";
  RZ_INSTANCE* made = rzCompile(text, errors, old ? old->runtime_context : nullptr, 0);
  if (!made) {
    free(text);
    return -5;
  }
  uint32_t style = kNewControlStyle;
  if (old) {
    style = old->style;
    rzInstanceRelease(old);
  }
  // The window attaches the new instance as for a new control.
  CREATESTRUCTA create{};
  create.lpCreateParams = made;
  create.style = static_cast<LONG>(style);
  SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
  made->style = style;
  made->saved_notify_args = static_cast<RZ_NOTIFY_ARGS*>(kvstg_alc(made->pool, sizeof(RZ_NOTIFY_ARGS), made->sub));
  if (made->saved_notify_args) memset(made->saved_notify_args, 0, sizeof(RZ_NOTIFY_ARGS));
  int32_t result = rzLoadFromResultSet(window, made, rs);
  free(text);
  return result;
}
