// Loading a text into the current edit by its kind: a code table's display
// text for a data value, the masked edit's value of the column's type, the
// drop-down list's item and the drop-down child's row.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rzattrs.h"
#include "edit_local.h"
#include "kvedit.h"
#include "kvrzentries.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzcolumn.h"
#include "api/api/rzitems.h"
#include "kvrzmsgs.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "shdt.h"

using namespace rzedit;

namespace {

constexpr UINT kListFindExact = 0x402, kListSelect = 0x407, kListFindPrefix = 0x40A, kListCaret = 0x40B;
constexpr int kMaxNumberText = 50;
constexpr int kDisplayBytes = 512;

// The display text of the data value in the code table, or the text.
const char* display_of(RZ_CODETABLE* table, const char* text) {
  if (!table) return text;
  const char* wanted = text ? text : "null!";
  for (uint16_t i = 0; i < table->count; ++i) {
    const RZ_CODE_ENTRY& e = table->entries[i];
    const bool null_value = e.value && strcasecmp(e.value, "null!") == 0;
    if (e.value && (text ? (!null_value && strcmp(e.value, wanted) == 0) : null_value))
      return e.display ? e.display : "";
  }
  return text;
}

uint8_t column_type(const RZ_INSTANCE* in, const RZ_COLUMN_OBJ* c) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && c->column < s->cellCount ? s->column[c->column].type : 0;
}

// A number text in the locale's form read as a double.
double read_number(const RZ_INSTANCE* in, const char* text) {
  char buffer[kMaxNumberText + 1];
  int n = 0;
  for (const char* p = text; *p && n < kMaxNumberText; ++p) {
    char ch = *p;
    if (in->decimal_separator && in->decimal_separator != '.' && ch == in->decimal_separator) ch = '.';
    else if (in->decimal_separator && in->decimal_separator != '.' && ch == '.') continue;
    if (ch == ',' && in->decimal_separator != ',') continue;
    buffer[n++] = ch;
  }
  buffer[n] = 0;
  return strtod(buffer, nullptr);
}

void set_mask(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, HWND edit, const char* text) {
  auto* m = static_cast<RZ_EDITMASK*>(c->style_record);
  const uint8_t type = column_type(in, c);
  if (m && m->mask && m->mask->tree) {
    const int32_t saved = in->eval_row;
    in->eval_row = absolute_row(c, current_row(in));
    // The text is the statement's own: it is not freed here.
    const char* mask = rzEvalAttrString(in, m->mask);
    in->eval_row = saved;
    KVE_FmtSetMask(edit, mask, static_cast<int>(KVE_FmtGetDataType(edit)));
  }
  switch (type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      if (!text || !*text) {
        KVE_FmtSetData(edit, nullptr);
        return;
      }
      const double value = read_number(in, text);
      KVE_FmtSetData(edit, &value);
      return;
    }
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: {
      void* parsed = text ? rzItemValueFromText(in->pool, in->sub, &in->row_store->column[c->column], text) : nullptr;
      SH_TIME value{};
      if (parsed) memcpy(&value, parsed, sizeof value);
      else value.year = static_cast<int16_t>(0x8001);
      kvstg_fee(in->pool, parsed);
      KVE_FmtSetData(edit, &value);
      return;
    }
    case RZ_TYPE_DECIMAL: {
      void* parsed = rzItemValueFromText(in->pool, in->sub, &in->row_store->column[c->column],
                                         text && *text ? text : "0");
      KVE_FmtSetData(edit, parsed);
      kvstg_fee(in->pool, parsed);
      return;
    }
    default:
      KVE_FmtSetDataString(edit, text ? text : "");
      return;
  }
}

void set_dropdown_list(RZ_INSTANCE* in, RZ_EDITCTL* r, const char* text) {
  set_window_text(in, in->edit_window, text);
  if (rzDdlbSelectText(in, text ? text : "")) return;
  if (!r->dropdown || !text) return;
  const LRESULT found = SendMessageA(r->dropdown, kListFindPrefix, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
  if (found >= 0) SendMessageA(r->dropdown, kListCaret, static_cast<WPARAM>(found), 0);
}

void set_dropdown_child(RZ_INSTANCE* in, RZ_EDITCTL* r, RZ_COLUMN_OBJ* c, const char* text) {
  in->state1 &= ~RZ_SF1_DROPDOWN_HELD;
  HWND child = r->dropdown;
  const int32_t row = text && *text ? rzDropChildFindRow(in, text, &c->header, 0) : 0;
  if (!child) {
    set_window_text(in, in->edit_window, text);
    return;
  }
  if (row < 1) {
    SendMessageA(child, RZ_PM_SCROLLTOROW, 0, 1);
    rzSelectRow(child, 0, 0, 1);
    set_window_text(in, in->edit_window, text);
    return;
  }
  rzSelectRow(child, 0, 0, 1);
  rzSelectRow(child, row, 1, 1);
  SendMessageA(child, RZ_PM_SCROLLTOROW, 0, row);
  char display[kDisplayBytes] = {};
  auto* d = static_cast<RZ_DDRZ*>(c->style_record);
  const int32_t column = d && d->display_column ? rzGetColumnNumber(child, d->display_column) : -1;
  if (column > 0 && rzGetItemString(child, row, column, display, sizeof display, 0, 0) != 0) display[0] = 0;
  set_window_text(in, in->edit_window, display);
}

}  // namespace

extern "C" void rzEditSetText(RZ_INSTANCE* in, const char* text) {
  RZ_COLUMN_OBJ* c = current_column(in);
  if (!c) return;
  const int32_t row = current_row(in);
  const int16_t index = rzEditRecordIndex(in, &c->header);
  RZ_EDITCTL* own = rzEditRecord(in, index);
  if (!query_cell(in, c, row) && (index != in->edit_current || (own && in->edit_window != own->main))) {
    rzEditHide(in);
    in->edit_current = index;
    RZ_EDITCTL* r = current_record(in);
    in->edit_window = r ? r->main : nullptr;
  }
  HWND edit = in->edit_window;
  if (!edit) {
    if (row >= 0) rzInvalidateObject(in, &c->header, absolute_row(c, row), 0);
    return;
  }
  if (!IsWindowVisible(edit) && row >= 0) rzInvalidateObject(in, &c->header, absolute_row(c, row), 0);
  if (query_cell(in, c, row)) {
    set_window_text(in, edit, text);
    if (on_sort_row(in, row) && in->query_list) {
      const LRESULT found =
          SendMessageA(in->query_list, kListFindExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text ? text : ""));
      if (found >= 0) SendMessageA(in->query_list, kListSelect, static_cast<WPARAM>(found), 0);
    }
    return;
  }
  RZ_EDITCTL* r = current_record(in);
  const uint32_t style = r ? r->edit_style : style_of(in, c);
  const uint32_t kind = kind_of(style);
  if ((kind == RZ_STYLE_EDIT && (style & RZ_EDIT_CODETABLE)) || kind == RZ_STYLE_DDLB)
    text = display_of(rzColumnCodeTable(in, static_cast<int16_t>(c->column)), text);
  switch (kind) {
    case RZ_STYLE_EDITMASK:
      set_mask(in, c, edit, text);
      return;
    case RZ_STYLE_DDLB:
      if (r) set_dropdown_list(in, r, text);
      return;
    case RZ_STYLE_DDRZ:
      if (r) set_dropdown_child(in, r, c, text);
      return;
    default:
      set_window_text(in, edit, text);
      return;
  }
}
