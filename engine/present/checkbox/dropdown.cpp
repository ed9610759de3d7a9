// Opening, closing and placing the drop-down window of the current cell
// of a drop-down list or drop-down child column, and where drop-downs
// open.
#include "checkbox_local.h"
#include "core/api/rzattrs.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"

namespace {

// Modes of rzDropdownShow.
constexpr int kShow = 64;
constexpr int kHide = 128;

bool drop_down_kind(const RZ_COLUMN_OBJ* column) {
  const uint32_t kind = column->edit_style & RZ_STYLE_CODE_MASK;
  return kind == RZ_STYLE_DDLB || kind == RZ_STYLE_DDRZ;
}

// The two styles keep this option in different bits, so the style code decides which one is
// tested. Any other style would be read as a drop-down list, so a caller that may meet one checks
// drop_down_kind first.
bool allows_edit(const RZ_COLUMN_OBJ* column) {
  const uint32_t style = column->edit_style;
  return (style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ ? (style & RZ_DDRZ_ALLOWEDIT) != 0
                                                       : (style & RZ_DDLB_ALLOWEDIT) != 0;
}

// A cell that keeps its list showing has no button: a click on it is ignored and its edit gives up
// no width.
bool shows_list(const RZ_COLUMN_OBJ* column) {
  const uint32_t style = column->edit_style;
  return (style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ ? (style & RZ_DDRZ_SHOWLIST) != 0
                                                       : (style & RZ_DDLB_SHOWLIST) != 0;
}

}  // namespace

namespace checkbox {

// With an edit from 500 to 520, a height of 200 and a screen 600 high, 720 is too low, so it opens
// at 298, two pixels clear above the edit. A top that would be negative becomes 0.
POINT dropdown_origin(const RECT& edit, int32_t width, int32_t height, int32_t screen_width, int32_t screen_height) {
  POINT at = {edit.left, edit.bottom};
  if (at.y + height > screen_height) {
    at.y = edit.top - 2 - height;
    if (at.y < 0) at.y = 0;
  }
  if (at.x + width > screen_width) at.x = screen_width - width;
  return at;
}

RECT dropdown_place_rect(const RECT& edit, int32_t height, uint16_t percent, int32_t screen_width,
                         int32_t screen_height) {
  RECT r = edit;
  InflateRect(&r, 1, 1);
  const int32_t edit_width = r.right - r.left;
  // edit_width already counts the pixel added on each side. An edit 100 wide gives 102, so the
  // list is 104 wide without a percentage and 153 at 150 percent.
  int32_t width = percent ? percent * edit_width / 100 : edit_width + 2;
  RECT out;
  out.top = r.bottom - 1;
  // The window is one pixel taller than the height asked for. For an edit from 500 to 520, height
  // 200 and a screen 600 high, 520 + 201 is too low, so it goes from 298 to 499.
  if (out.top + height + 1 > screen_height) {
    out.top = r.top - height - 1;
    if (out.top < 0) out.top = 0;
  }
  out.bottom = out.top + height + 1;
  out.left = r.left;
  // A list wider than the screen starts at 0 and is cut to the screen's width; a narrower one
  // keeps its width and is moved left.
  if (width > screen_width) {
    out.left = 0;
    width = screen_width;
  } else if (out.left + width > screen_width) {
    out.left = screen_width - width;
  }
  out.right = out.left + width;
  return out;
}

}  // namespace checkbox

// A click in the cell toggles the list and a click elsewhere closes it. The result is 0 whether or
// not anything was done.
extern "C" int32_t rzDropdownButtonClick(RZ_INSTANCE* in, int32_t x, int32_t y) {
  checkbox::Cell cell;
  if (!checkbox::current_cell(in, &cell) || !drop_down_kind(cell.column) || shows_list(cell.column)) return 0;
  HWND dropdown = rzEditCurrentDropdown(in);
  if (!dropdown) return 0;
  RECT r;
  const int pane = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
  const POINT p = {x, y};
  // When rzItemRect gives no rectangle the click counts as outside, and r is not read.
  const bool inside = rzItemRect(in, &r, cell.row, &cell.column->header, pane) && PtInRect(&r, p);
  const bool open = IsWindowVisible(dropdown) != 0;
  if (!inside) {
    if (open) rzDropdownShow(in, dropdown, in->edit_window, kHide);
    return 0;
  }
  // In an editable cell only the strip at the right, as wide as a vertical scroll bar, works the
  // list: with a right edge of 200 and a bar of 17, x from 183 on. Clicks left of it are left to
  // the text.
  if (allows_edit(cell.column) && x < r.right - GetSystemMetrics(SM_CXVSCROLL)) return 0;
  if (open) {
    rzDropdownShow(in, dropdown, in->edit_window, kHide);
    return 0;
  }
  in->state1 |= RZ_SF1_DROPDOWN_HELD;
  // Painting still pending is finished before the list drops over the window.
  UpdateWindow(in->window);
  rzDropdownShow(in, dropdown, in->edit_window, kShow);
  return 0;
}

// Gives the part of the cell left for the edit once the button has its place. When rzItemRect
// fails, nothing further is done to the rectangle.
extern "C" void rzDropdownEditRect(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* column, RECT* rect, int32_t min_height) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const int pane = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
  if (!rzItemRect(in, rect, row, column, pane)) return;
  const bool editable = allows_edit(col);
  // The minimum height comes before the button is measured, because the button's edge depends on
  // the height.
  if (editable && rect->bottom - rect->top < min_height) rect->bottom = rect->top + min_height;
  if (shows_list(col)) return;
  RZ_DROPDOWN_BUTTON b;
  rzDropdownButtonMetrics(in, rect->bottom - rect->top, &b);
  // An editable cell gives up half the edge more, as rzDropdownButtonPaint moves its button left
  // by the same amount: width 17 and edge 2 take 18 pixels, otherwise 17.
  rect->right -= b.width + (editable ? b.edge / 2 : 0);
}

// The query-mode sort row's list is placed by the in-place edit itself.
extern "C" void rzDropdownPlace(RZ_INSTANCE* in, int32_t record, const RECT* edit, int32_t height, int32_t min_height) {
  const RZ_EDITCTL* rec = rzEditRecord(in, static_cast<int16_t>(record));
  HWND dropdown = rec ? rec->dropdown : nullptr;
  if (!dropdown) return;
  const uint16_t percent = rec->width_percent;
  const uint32_t style = rec->edit_style;
  // The edit arrives in client coordinates, while the placing compares with the screen's size, so
  // both corners are mapped first.
  RECT screen = *edit;
  MapWindowPoints(in->window, nullptr, reinterpret_cast<POINT*>(&screen), 2);
  const bool editable = (style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ ? (style & RZ_DDRZ_ALLOWEDIT) != 0
                                                                      : (style & RZ_DDLB_ALLOWEDIT) != 0;
  // Grown before the placing, so that the list opens below the enlarged edit and does not cover
  // it.
  if (editable && screen.bottom - screen.top < min_height) screen.bottom = screen.top + min_height;
  const RECT r = checkbox::dropdown_place_rect(screen, height, percent, GetSystemMetrics(SM_CXSCREEN),
                                               GetSystemMetrics(SM_CYSCREEN));
  // The list is moved without being activated, and its place in the window order is kept.
  SetWindowPos(dropdown, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" void rzDropdownReplace(RZ_INSTANCE* in, int32_t min_height) {
  // A left of -1 marks that there is no edit rectangle to place against.
  if (in->edit_rect.left == -1) return;
  const RZ_EDITCTL* rec = rzEditRecord(in, in->edit_current);
  const uint32_t kind = rec ? rec->edit_style & RZ_STYLE_CODE_MASK : 0;
  if (!rec || !rec->dropdown || (kind != RZ_STYLE_DDLB && kind != RZ_STYLE_DDRZ)) return;
  RECT shown;
  GetWindowRect(rec->dropdown, &shown);
  // One is taken off because dropdown_place_rect adds one: a height of 200 makes a window of 201,
  // which gives 200 again here. Without it the list would grow by a pixel at each call.
  rzDropdownPlace(in, in->edit_current, &in->edit_rect, shown.bottom - shown.top - 1, min_height);
}
