// How a list box looks: the shown items from the top index, the selected
// ones in the highlight colours, the focus item framed by a dotted
// rectangle while focused; owner-drawn items are drawn by the parent with
// the list box's DC.
#include "control_paint.h"
#include "controls.h"
#include "listbox.h"
#include "winctl.h"

namespace {

void paint_item(HDC dc, const ListBox& lb, int index, const RECT& box) {
  bool selected = listbox_selected(lb, index);
  if (selected) FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
  COLORREF old = selected ? SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
  const std::string& text = lb.items[(size_t)index].text;
  RECT t = {box.left + 2 - lb.left, box.top, box.right, box.bottom};
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER |
                ((listbox_style(lb) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  control_draw_text(dc, text, &t, format, false);
  if (selected) SetTextColor(dc, old);
}

}  // namespace

void listbox_paint(const ListBox& lb) {
  ControlCanvas c;
  if (!control_canvas_open(&c, lb.hwnd, true, (WPARAM)lb.font, WM_CTLCOLORLISTBOX)) return;
  FillRect(c.dc, &c.client, c.brush);
  if (listbox_style(lb) & WS_DISABLED) SetTextColor(c.dc, GetSysColor(COLOR_GRAYTEXT));
  int height = lb.item_height > 0 ? lb.item_height : 1;
  int count = (int)lb.items.size();
  for (int i = lb.top, y = 0; i < count && y < c.client.bottom; ++i, y += height) {
    RECT box = {0, y, c.client.right, y + height};
    if (listbox_owner_drawn(lb)) {
      listbox_draw(lb, i, ODA_DRAWENTIRE, c.dc);
      continue;
    }
    paint_item(c.dc, lb, i, box);
    if (lb.focus && i == lb.current) DrawFocusRect(c.dc, &box);
  }
  control_canvas_close(&c);
}
