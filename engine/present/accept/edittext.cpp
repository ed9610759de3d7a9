// The current edit's text in data form: the window text, or a masked
// edit's data; display texts of code tables and drop-down children turned
// into their data values.
#include "accept_local.h"
#include "kvedit.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "shdt.h"
#include "windows.h"

namespace {

bool is_date_or_time(uint8_t type) {
  return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME;
}

char* window_text(RZ_INSTANCE* in, HWND window) {
  const int length = GetWindowTextLengthA(window);
  auto* text = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(length) + 1, in->sub));
  if (!text) return nullptr;
  text[GetWindowTextA(window, text, length + 1)] = 0;
  return text;
}

// The masked edit's data: date and time values in the fixed form the
// masked edit reads back, other types as their text. A modification the
// masked edit reports becomes the control's.
char* masked_text(RZ_INSTANCE* in, HWND window, RZ_COLUMN_OBJ* object, uint8_t type) {
  void* data = KVE_FmtGetData(window);
  char* text = nullptr;
  if (data && is_date_or_time(type))
    text = rzValueToText(in, data, type, &object->header);
  else if (data)
    text = rzaccept::copy(in, static_cast<const char*>(data));
  if (data) kvstg_fee(in->pool, data);
  if (SendMessageA(window, EM_GETMODIFY, 0, 0)) {
    in->state1 |= RZ_SF1_EDIT_CHANGED;
    SendMessageA(window, EM_SETMODIFY, FALSE, 0);
  }
  return text;
}

}  // namespace

extern "C" char* rzEditGetText(RZ_INSTANCE* in) {
  RZ_COLUMN_OBJ* object = rzaccept::current_column(in);
  RZ_ROW_STORE* store = in->row_store;
  HWND edit = in->edit_window && IsWindow(in->edit_window) ? in->edit_window : nullptr;
  // Without a cell there is no column to read the text for: the window's
  // text as it stands.
  if (!object || !store || object->column < 1 || object->column >= store->cellCount)
    return edit ? window_text(in, edit) : nullptr;
  const auto column = static_cast<int16_t>(object->column);
  const uint8_t type = store->column[column].type;
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  if (query && (object->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT))
    return edit ? window_text(in, edit) : nullptr;
  const uint32_t word = rzaccept::style_of(in, object);
  const uint32_t kind = rzaccept::style_kind(word);
  if (kind == RZ_STYLE_CHECKBOX || kind == RZ_STYLE_RADIOBUTTONS) return rzCurrentCellText(in);
  const bool masked = kind == RZ_STYLE_EDITMASK && edit;
  char* text = masked ? masked_text(in, edit, object, type) : edit ? window_text(in, edit) : nullptr;
  if (!text && !rzaccept::is_nil_is_null(word) && !(masked && is_date_or_time(type))) text = rzaccept::copy(in, "");
  if ((kind == RZ_STYLE_EDIT && (word & RZ_EDIT_CODETABLE)) || kind == RZ_STYLE_DDLB)
    return rzCodeTableTextToValue(in, text, column);
  if (kind == RZ_STYLE_EDITMASK && (word & RZ_EDITMASK_CODETABLE)) {
    const bool null_text = !text || rzaccept::is_null_text(text);
    if (null_text && rzaccept::values_data_entry(in, column, "null!", nullptr)) {
      rzaccept::drop(in, text);
      return nullptr;
    }
    return text;
  }
  if (kind == RZ_STYLE_DDRZ) return rzDropChildDataValue(in, &object->header, text);
  return text;
}
