// Placing the current edit over its cell after a paint, hiding it, and the
// small operations on it: limit, selection on entry, redraw, text length.
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "edit_local.h"
#include "kvedit.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"

using namespace rzedit;

namespace {

constexpr int32_t kListLines = 8;

// The detail area of the client window.
RECT detail_area(const RZ_INSTANCE* in) {
  const int32_t top = in->detail_band ? in->detail_band->top : 0;
  return RECT{0, top, in->client_width, top + in->detail_area_height};
}

bool rect_equal(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The drop-down's height for the record.
int32_t dropdown_height(RZ_INSTANCE* in, RZ_EDITCTL* r, RZ_COLUMN_OBJ* c, int32_t line) {
  if (kind_of(r->edit_style) == RZ_STYLE_DDLB) {
    int32_t n = r->dropdown ? static_cast<int32_t>(SendMessageA(r->dropdown, LB_GETCOUNT, 0, 0)) : 0;
    if (n < 1) n = 1;
    if (n > kListLines) n = kListLines;
    return (line + 1) * n + 1;
  }
  auto* d = static_cast<RZ_DDRZ*>(c->style_record);
  RZ_INSTANCE* child = r->dropdown ? rzInstanceFromWindow(r->dropdown) : nullptr;
  if (!d || d->lines < 1 || !child) return kListLines * line + 9;
  const int32_t rows = child->row_store ? child->row_store->primaryCount : 0;
  int32_t n = d->lines < rows ? d->lines : rows;
  if (n < 1) n = 1;
  auto band_px = [child](const RZ_BAND* b) { return b ? rzUnitsToPixelsY(child, b->height) : 0; };
  int32_t header = 0;
  for (const RZ_BAND* b = child->header_bands; b; b = b->next) header += band_px(b);
  return band_px(child->detail_band) * n + band_px(child->footer_band) + 2 + header;
}

}  // namespace

extern "C" void rzEditPlace(RZ_INSTANCE* in) {
  RZ_COLUMN_OBJ* c = current_column(in);
  RZ_ROW_STORE* s = in->row_store;
  if (!c || !s || s->currentRow < 0) return;
  // 1. The cell's rectangle while the edit may show.
  RECT rect{};
  // A grid cell selection keeps it hidden.
  const bool may_show = (in->has_focus || (in->state1 & RZ_SF1_EDIT_CHANGED)) && !in->grid_selection &&
                        !(in->state1 & RZ_SF1_PRINT_PREVIEW) && !(in->state3 & RZ_SF3_READ_ONLY);
  if (!may_show || !rzCellEditRect(in, &rect, s->currentRow, s->currentColumn)) SetRectEmpty(&rect);
  if (in->state3 & RZ_SF3_DRAWING_SUSPENDED) return;
  // 2. Outside the detail area the edit hides.
  const RECT area = detail_area(in);
  RECT common;
  if (!IntersectRect(&common, &rect, &area)) {
    if (!(in->state1 & RZ_SF1_EDIT_PLACEMENT) && in->edit_window) rzEditHide(in);
    in->state1 |= RZ_SF1_EDIT_PLACEMENT;
    forget_rect(in);
    return;
  }
  // 3. Only the kinds with an edit window.
  const uint32_t style = style_of(in, c);
  const uint32_t kind = kind_of(style);
  if (!(kind & (RZ_STYLE_EDIT | RZ_STYLE_DDLB | RZ_STYLE_DDRZ | RZ_STYLE_EDITMASK))) return;
  const int16_t index = rzEditRecordIndex(in, &c->header);
  const bool query = query_cell(in, c, s->currentRow);
  RZ_EDITCTL* own = rzEditRecord(in, index);
  if (!query && (index != in->edit_current || (own && in->edit_window != own->main))) {
    rzEditHide(in);
    in->edit_current = index;
    RZ_EDITCTL* r = current_record(in);
    in->edit_window = r ? r->main : nullptr;
    rzEditSetLimit(in, c->limit);
  }
  // UNFINISHED: the column's IME mode is applied when the input-method
  // handling of the control comes.
  const FontInfo font = column_font(in, c);
  // 5. An unchanged rectangle moves nothing.
  if (rect_equal(rect, in->edit_rect) && !(in->state1 & RZ_SF1_EDIT_PLACEMENT)) {
    if (dropdown_kind(style)) rzDropdownReplace(in, font.line_height + 2);
    return;
  }
  if (in->edit_rect.left != -1 && in->window) InvalidateRect(in->window, &in->edit_rect, FALSE);
  in->edit_rect = rect;
  // 6. The edit's height and the drop-down.
  if (rect.bottom - rect.top < font.line_height) rect.bottom = rect.top + font.line_height;
  RZ_EDITCTL* r = current_record(in);
  HWND dropdown = nullptr;
  if (query) {
    // 7. The query-mode window takes the record's place.
    in->edit_window = query_window(in, c, s->currentRow);
    if (on_sort_row(in, s->currentRow) && in->query_list) {
      dropdown = in->query_list;
      SendMessageA(in->query_list, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), 0);
      MoveWindow(in->query_list, rect.left, rect.bottom, rect.right - rect.left, font.line_height * 3 + 4, FALSE);
    }
  } else if (r && dropdown_kind(style)) {
    dropdown = r->dropdown;
    rzDropdownPlace(in, in->edit_current, &rect, dropdown_height(in, r, c, font.line_height), font.line_height + 2);
    rzDropdownEditRect(in, s->currentRow, &c->header, &rect, font.line_height + 2);
    InflateRect(&rect, -1, -1);
  }
  HWND edit = in->edit_window;
  if (!edit) return;
  // 8. Moved, sized, given the font and margins, and shown.
  rzEditSetRedraw(in, 1);
  MoveWindow(edit, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), TRUE);
  SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, EC_USEFONTINFO));
  if ((in->state1 & RZ_SF1_EDIT_PLACEMENT) && in->window && IsWindowVisible(in->window)) {
    ShowWindow(edit, SW_SHOW);
    in->state1 &= ~RZ_SF1_EDIT_PLACEMENT;
    if (dropdown && show_list(style)) rzDropdownShow(in, dropdown, edit, kDropShow);
    if (in->has_focus && GetFocus() != edit) SetFocus(edit);
    if (kind == RZ_STYLE_EDITMASK && (style & RZ_EDITMASK_SPIN)) KVE_UtilSetFormatRect(edit);
  } else if (in->state1 & RZ_SF1_EDIT_PLACEMENT) {
    forget_rect(in);
  }
}

extern "C" void rzEditHide(RZ_INSTANCE* in) {
  if ((in->style & RZ_WS_NO_DISPLAY) || !in->edit_window) return;
  if (RZ_EDITCTL* r = current_record(in); r && dropdown_kind(r->edit_style)) {
    if (HWND d = current_dropdown(in)) ShowWindow(d, SW_HIDE);
    if (!use_as_border(r->edit_style) && in->edit_rect.left != -1 && in->window)
      InvalidateRect(in->window, &in->edit_rect, TRUE);
  } else if (in->edit_window == in->query_static && in->query_list) {
    ShowWindow(in->query_list, SW_HIDE);
  }
  RECT w;
  GetWindowRect(in->edit_window, &w);
  const int32_t width = w.right - w.left, height = w.bottom - w.top;
  ShowWindow(in->edit_window, SW_HIDE);
  SetWindowPos(in->edit_window, nullptr, -width, -height, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" int32_t rzEditTextLength(RZ_INSTANCE* in) {
  return in->edit_window ? GetWindowTextLengthA(in->edit_window) : 0;
}

extern "C" void rzEditSetLimit(RZ_INSTANCE* in, int32_t limit) {
  RZ_EDITCTL* r = current_record(in);
  HWND edit = in->edit_window;
  if (!edit) return;
  const uint32_t style = r ? r->edit_style : 0;
  const bool takes = edit == in->query_edit || kind_of(style) == RZ_STYLE_EDIT ||
                     (dropdown_kind(style) && allow_edit(style));
  if (takes) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

extern "C" void rzEditSelectOnEntry(RZ_INSTANCE* in) {
  HWND edit = in->edit_window;
  if (!edit || edit == in->query_static) return;
  RZ_EDITCTL* r = current_record(in);
  const uint32_t style = r ? r->edit_style : 0;
  if ((kind_of(style) == RZ_STYLE_EDIT && (style & RZ_EDIT_AUTOSELECT)) || (dropdown_kind(style) && allow_edit(style)))
    SendMessageA(edit, EM_SETSEL, 0, -1);
  else if (kind_of(style) == RZ_STYLE_EDIT)
    SendMessageA(edit, EM_SETSEL, 0, 0);
  else
    return;
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

namespace {
BOOL CALLBACK redraw_child(HWND child, LPARAM on) {
  SendMessageA(child, WM_SETREDRAW, static_cast<WPARAM>(on), 0);
  if (on) InvalidateRect(child, nullptr, TRUE);
  return TRUE;
}
}  // namespace

extern "C" void rzEditSetRedraw(RZ_INSTANCE* in, int on) {
  HWND edit = in->edit_window;
  if (!edit) return;
  const uint32_t modified = in->state1 & RZ_SF1_EDIT_CHANGED;
  SendMessageA(edit, WM_SETREDRAW, static_cast<WPARAM>(on ? 1 : 0), 0);
  if (on) InvalidateRect(edit, nullptr, TRUE);
  EnumChildWindows(edit, redraw_child, on ? 1 : 0);
  in->state1 = (in->state1 & ~RZ_SF1_EDIT_CHANGED) | modified;
}
