// Painting the list in the control's colours: the items in the update
// area, an item redrawn when the selection moves, and the background.
#include "listbox_local.h"
#include "present/api/rzcontrol.h"

namespace lb {

namespace {

// The brush the control answers for its lists.
HBRUSH control_brush(const RZ_LISTBOX* lb, HDC dc) {
  return reinterpret_cast<HBRUSH>(SendMessageA(lb->owner->window, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(lb->window)));
}

// The item's row from x 0 across the list is filled, the text drawn in
// the row rectangle that starts at left.
void draw_item(RZ_LISTBOX* lb, HDC dc, int32_t index, int32_t left) {
  if (index < 0 || index >= lb->count) return;
  HGDIOBJ old_font = lb->font ? SelectObject(dc, lb->font) : nullptr;
  const int32_t y = (index - lb->top) * lb->item_height;
  const RECT fill{0, y, lb->width, y + lb->item_height};
  const bool selected = index == lb->current;
  HBRUSH brush = selected ? nullptr : control_brush(lb, dc);
  if (brush) {
    FillRect(dc, &fill, brush);
  } else {
    // The highlight, or the window colour when the control gave none.
    HBRUSH own = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &fill, own);
    DeleteObject(own);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT row{left, y, lb->width, y + lb->item_height};
  DrawTextA(dc, lb->items[index], -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  if (old_font) SelectObject(dc, old_font);
}

}  // namespace

void paint(RZ_LISTBOX* lb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(lb->window, &ps);
  if (!dc) return;
  const int32_t end = lb->top + lb->visible < lb->count ? lb->top + lb->visible : lb->count;
  for (int32_t i = lb->top; i < end; ++i) {
    const int32_t y = (i - lb->top) * lb->item_height;
    const RECT row{1, y, lb->width, y + lb->item_height};
    RECT meet;
    if (IntersectRect(&meet, &row, &ps.rcPaint)) draw_item(lb, dc, i, 1);
  }
  EndPaint(lb->window, &ps);
}

void redraw_item(RZ_LISTBOX* lb, int32_t index) {
  HDC dc = GetDC(lb->window);
  if (!dc) return;
  draw_item(lb, dc, index, 0);
  ReleaseDC(lb->window, dc);
}

void erase(RZ_LISTBOX* lb, HDC dc) {
  RECT client;
  GetClientRect(lb->window, &client);
  if (HBRUSH brush = control_brush(lb, dc)) FillRect(dc, &client, brush);
  else rzFillBackground(lb->owner, dc, &client);
}

}  // namespace lb
