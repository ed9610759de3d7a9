// The Rowscriber control's access class: an automation object bound to one
// Rowscriber control window of a script object, driving it through the
// external-access functions and the control's own messages. Each call acts
// only while the bound handle is still such a window; otherwise it answers
// false, 0, 0.0 or null.
#include <string.h>

#include "extaccess_local.h"
#include "fnx.h"
#include "fnx_local.h"
#include "shdt.h"
#include "shell/api/fnrzbind.h"

namespace {

// The control's messages: the first selected row after a start row
// (counted from 1, 0 when none) and whether a row is selected.
enum : UINT { kGetSelectedRow = 1334, kIsSelected = 1337 };
// The texts the control's items and pointer queries are read into.
constexpr int32_t kTextSize = 256;

HRESULT STDMETHODCALLTYPE attach(ExtAccessObject* self, LONG window, VARIANT_BOOL* done) {
  extaccess_put(done, extaccess_flag(extaccess_attach(self, window)));
  return S_OK;
}

// The number the function answers for the bound window, 0 when unbound.
template <typename Get>
HRESULT number(ExtAccessObject* self, LONG* out, Get get) {
  const HWND window = extaccess_bound(self);
  extaccess_put(out, window ? get(window) : 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_current_column(ExtAccessObject* self, LONG* out) {
  // The control answers the column in 16 bits.
  return number(self, out, [](HWND w) { return (int16_t)FNX_RowscriberGetCurrentColumn(w); });
}
HRESULT STDMETHODCALLTYPE put_current_column(ExtAccessObject* self, LONG column) {
  if (HWND window = extaccess_bound(self)) FNX_RowscriberSetCurrentColumn(window, column);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_current_row(ExtAccessObject* self, LONG* out) {
  return number(self, out, FNX_RowscriberGetCurrentRow);
}
HRESULT STDMETHODCALLTYPE put_current_row(ExtAccessObject* self, LONG row) {
  if (HWND window = extaccess_bound(self)) FNX_RowscriberSetCurrentRow(window, row);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_row_count(ExtAccessObject* self, LONG* out) {
  return number(self, out, FNX_RowscriberGetRowCount);
}

// A text the function writes into a cleared buffer, as a BSTR (null when
// unbound or empty).
template <typename Get>
BSTR pointer_text(ExtAccessObject* self, Get get) {
  const HWND window = extaccess_bound(self);
  char text[kTextSize] = "";
  if (window) get(window, text, kTextSize);
  return extaccess_bstr(text);
}

HRESULT STDMETHODCALLTYPE get_band_at_pointer(ExtAccessObject* self, BSTR* out) {
  extaccess_put(out, pointer_text(self, FNX_RowscriberGetBandAtPointer));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_item_number(ExtAccessObject* self, double* out) {
  const HWND window = extaccess_bound(self);
  double value = 0.0;
  if (window) {
    const int32_t row = FNX_RowscriberGetCurrentRow(window);
    if (FNX_RowscriberGetItemNumber(window, row, FNX_RowscriberGetCurrentColumn(window), &value) != 1) value = 0.0;
  }
  extaccess_put(out, value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_item_string(ExtAccessObject* self, BSTR* out) {
  const HWND window = extaccess_bound(self);
  char text[kTextSize] = "";
  if (window) {
    const int32_t row = FNX_RowscriberGetCurrentRow(window);
    if (FNX_RowscriberGetItemString(window, row, FNX_RowscriberGetCurrentColumn(window), text, kTextSize) != 1)
      text[0] = 0;
  }
  extaccess_put(out, extaccess_bstr(text));
  return S_OK;
}

// The engine's answer to the request, asked once (a request may change
// the control), taken whole and given back to the engine.
HRESULT STDMETHODCALLTYPE describe(ExtAccessObject* self, BSTR request, BSTR* out) {
  if (!out) return S_OK;
  *out = nullptr;
  const HWND window = extaccess_bound(self);
  obThis* C = window ? fnx_record(window)->owner_ctx : nullptr;
  auto ask = C ? FN_RZ(C, rzDescribe) : nullptr;
  auto release = C ? FN_RZ(C, rzStgFree) : nullptr;
  if (!ask || !release) return S_OK;
  char* answer = ask(window, extaccess_text(request).c_str());
  if (!answer) return S_OK;
  *out = extaccess_bstr(answer);
  release(window, answer);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_child(ExtAccessObject* self, BSTR column, LONG* child, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  const LONG found = window ? FNX_RowscriberGetChild(window, extaccess_text(column).c_str()) : 0;
  extaccess_put(child, found);
  extaccess_put(done, extaccess_flag(found != 0));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_item_date_time(ExtAccessObject* self, LONG row, LONG column, LONG* year, LONG* month,
                                             LONG* day, LONG* hour, LONG* minute, LONG* second, LONG* microseconds,
                                             VARIANT_BOOL* done) {
  for (LONG* out : {year, month, day, hour, minute, second, microseconds}) extaccess_put(out, 0);
  extaccess_put(done, VARIANT_FALSE);
  const HWND window = extaccess_bound(self);
  SH_TIME t{};
  if (!window || FNX_RowscriberGetItemDateTime(window, row, column, &t) != 1) return S_OK;
  extaccess_put(year, t.year + 1900);
  extaccess_put(month, t.month);
  extaccess_put(day, t.day);
  extaccess_put(hour, t.hour);
  extaccess_put(minute, t.minute);
  extaccess_put(second, t.second);
  extaccess_put(microseconds, t.microsecond);
  extaccess_put(done, VARIANT_TRUE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE object_at_pointer(ExtAccessObject* self, BSTR* out, VARIANT_BOOL* done) {
  BSTR text = pointer_text(self, FNX_RowscriberGetObjectAtPointer);
  extaccess_put(done, extaccess_flag(text != nullptr));
  if (out)
    *out = text;
  else
    SysFreeString(text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE save_as(ExtAccessObject* self, LONG format, VARIANT_BOOL headers, BSTR file,
                                  VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  extaccess_put(done, extaccess_flag(window && FNX_RowscriberSaveAs(window, format, extaccess_text(file).c_str(),
                                                                    headers ? 1 : 0) == 1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE select_row(ExtAccessObject* self, LONG row, VARIANT_BOOL select, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  extaccess_put(done, extaccess_flag(window && FNX_RowscriberSelectRow(window, row, select ? 1 : 0) == 1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_selected_row(ExtAccessObject* self, LONG* row, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  const LONG first = window ? (LONG)SendMessageA(window, kGetSelectedRow, 0, 0) : 0;
  extaccess_put(row, first > 0 ? first : 0);
  extaccess_put(done, extaccess_flag(first > 0));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE is_selected(ExtAccessObject* self, LONG row, VARIANT_BOOL* selected) {
  const HWND window = extaccess_bound(self);
  extaccess_put(selected, extaccess_flag(window && (LONG)SendMessageA(window, kIsSelected, 0, (LPARAM)row) > 0));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE set_all_events(ExtAccessObject* self, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  extaccess_put(done, extaccess_flag(window && FNX_RowscriberSetAllEvents(window) == 1));
  return S_OK;
}

}  // namespace

const void* const kRowscriberAccessSlots[] = {EXTACCESS_DISPATCH_SLOTS,
                                              (const void*)attach,
                                              (const void*)get_current_column,
                                              (const void*)put_current_column,
                                              (const void*)get_current_row,
                                              (const void*)put_current_row,
                                              (const void*)get_row_count,
                                              (const void*)get_band_at_pointer,
                                              (const void*)get_item_number,
                                              (const void*)get_item_string,
                                              (const void*)describe,
                                              (const void*)get_child,
                                              (const void*)get_item_date_time,
                                              (const void*)object_at_pointer,
                                              (const void*)save_as,
                                              (const void*)select_row,
                                              (const void*)get_selected_row,
                                              (const void*)is_selected,
                                              (const void*)set_all_events};
