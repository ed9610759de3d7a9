// A window's own attribute steps: visibility, geometry of one field, its
// state, and the removal of its menu.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "rd_local.h"
#include "wndfields_local.h"

namespace {

uint32_t kind_of(const FN_CTLDATA* rec) {
  const FN_WNDDATA* data = static_cast<const FN_WNDDATA*>(rec->runtime_data);
  return data ? data->kind : (uint32_t)FN_WND_MAIN;
}

// The window's rectangle, in its parent's client coordinates for a child
// window or sheet.
RECT place_of(const FN_CTLDATA* rec) {
  RECT r;
  GetWindowRect(rec->window, &r);
  const uint32_t kind = kind_of(rec);
  if (kind == FN_WND_CHILD || kind == FN_WND_SHEET) MapWindowPoints(nullptr, GetParent(rec->window), (POINT*)&r, 2);
  return r;
}

// The window's real position or size written back, in layout units, into
// the pair of fields from first.
void write_back(obThis* C, OB_OBJECT* o, uint32_t first, int32_t horizontal, int32_t vertical) {
  ob_set_int_field(C, o, first, (int16_t)FN_ConvertUnits(horizontal, 1));
  ob_set_int_field(C, o, first + 1, (int16_t)FN_ConvertUnits(vertical, 2));
}

}  // namespace

void fn_attr_window_visible(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  // A sheet's visibility belongs to its frame.
  if (kind_of(rec) != FN_WND_SHEET) FN_UpdVisible(C, rec, field);
}

void fn_attr_window_geometry(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const RECT r = place_of(rec);
  OB_OBJECT* o = rec->object;
  const int32_t value = fn_rd_int(C, o, field);
  if (field == FNF_WINDOW_X || field == FNF_WINDOW_Y) {
    if (IsZoomed(rec->window)) {
      write_back(C, o, FNF_WINDOW_X, r.left, r.top);
      return;
    }
    rec->x = field == FNF_WINDOW_X ? FN_ConvertUnits(value, 3) : r.left;
    rec->y = field == FNF_WINDOW_Y ? FN_ConvertUnits(value, 4) : r.top;
    if (rec->x != r.left || rec->y != r.top)
      SetWindowPos(rec->window, nullptr, rec->x, rec->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (IsZoomed(rec->window) || IsIconic(rec->window)) {
    write_back(C, o, FNF_WINDOW_WIDTH, width, height);
    return;
  }
  rec->width = field == FNF_WINDOW_WIDTH ? FN_ConvertUnits(value, 3) : width;
  rec->height = field == FNF_WINDOW_HEIGHT ? FN_ConvertUnits(value, 4) : height;
  if (rec->width != width || rec->height != height)
    SetWindowPos(rec->window, nullptr, 0, 0, rec->width, rec->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void fn_attr_window_state(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  HWND w = rec->window;
  uint32_t style = (uint32_t)GetWindowLongA(w, GWL_STYLE);
  const int32_t state = fn_rd_int(C, rec->object, field);
  int command;
  if (state == 1) {
    command = SW_SHOWMINIMIZED;
    style = (style | WS_MINIMIZE) & ~(uint32_t)WS_MAXIMIZE;
  } else if (state == 2) {
    command = SW_SHOWMAXIMIZED;
    style = (style | WS_MAXIMIZE) & ~(uint32_t)WS_MINIMIZE;
  } else {
    command = IsIconic(w) || IsZoomed(w) ? SW_RESTORE : SW_SHOW;
    style &= ~(uint32_t)(WS_MINIMIZE | WS_MAXIMIZE);
  }
  // A hidden window keeps the state in its style and shows it when shown.
  if (!IsWindowVisible(w)) {
    SetWindowLongA(w, GWL_STYLE, (LONG)style);
    return;
  }
  if (state == 1) {
    // The control that has the focus gets it back when the window is
    // restored: the first window of a session met on the way up.
    FN_WNDDATA* data = static_cast<FN_WNDDATA*>(rec->runtime_data);
    for (HWND h = GetFocus(); h && h != w; h = GetParent(h)) {
      if (FN_WndRtContext(h)) {
        if (data) data->focus_control = h;
        break;
      }
    }
  }
  ShowWindow(w, command);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
}

void fn_attr_window_menuname(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  // Only the removal of the menu can be done in place.
  OB_OBJECT* o = rec->object;
  const char* name = fn_rd_text(C, o, field);
  size_t n = name ? strlen(name) : 0;
  while (n && name[n - 1] == ' ') --n;
  HMENU menu = GetMenu(rec->window);
  const uint32_t kind = kind_of(rec);
  if (!menu || n || kind == FN_WND_MDI || kind == FN_WND_SHEET) {
    FN_UpdNotSupported(C, o, field);
    return;
  }
  SetMenu(rec->window, nullptr);
  if (OB_OBJECT* held = ob_get_inst_field(C, o, FNF_WINDOW_MENUID)) ob_destroy_obinst(C, held);
  OT_DATA_NODE empty{(uint32_t)(uintptr_t)ob_dup_string(C, ""), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, o, FNF_WINDOW_MENUNAME, &empty);
  ob_set_obinst_field(C, o, FNF_WINDOW_MENUID, nullptr);
  FN_WndMenuDeactivate(C, rec->window);
  DestroyMenu(menu);
}

void fn_attr_window_scrollbar(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t bit) {
  // An MDI frame's scroll bars belong to its client.
  if (kind_of(rec) == FN_WND_MDI) {
    FN_UpdNotSupported(C, rec->object, field);
    return;
  }
  FN_UpdStyleBits(C, rec, fn_rd_flag(C, rec->object, field) ? bit : 0, bit);
}

void fn_attr_window_icon(obThis* C, FN_CTLDATA* rec) {
  // The state the window was opened in stays what the window shows.
  const auto* data = (const FN_WNDCLASSDATA*)rec->class_data;
  const uint32_t state = data ? data->window_state : 0;
  FN_UpdIcon(C, rec);
  if (auto* now = (FN_WNDCLASSDATA*)rec->class_data) now->window_state = state;
}
