// The layout and the look of a window's menu bar: items side by side, each
// as wide as its text and a margin on both sides; the window measures and
// draws its owner-drawn items.
#include <vector>

#include "menu_state.h"
#include "wm_menu.h"
// After winuser.h, which declares the types it uses.
#include "wingdi.h"

namespace {

constexpr int kMargin = 6;  // pixels left and right of an item's text

// The bar's rectangle in the window's coordinates.
RECT bar_rect(HWND hwnd) {
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  int left = origin.x - window.left, top = origin.y - window.top;
  return RECT{left, top - wm_menu_bar_height(hwnd), left + client.right, top};
}

}  // namespace

std::vector<RECT> wm_menu_bar_layout(HWND hwnd) {
  std::vector<RECT> rects;
  HMENU bar = GetMenu(hwnd);
  if (!bar) return rects;
  RECT area = bar_rect(hwnd);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int x = area.left;
  for (const MenuItem& it : menu_items_copy(bar)) {
    RECT r = {x, area.top, x, area.bottom};
    if (it.type & MFT_OWNERDRAW)
      r.right += menu_measure_owner_drawn(hwnd, it).cx;
    else if (it.is_string())
      DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
    r.right += 2 * kMargin;
    r.top = area.top;
    r.bottom = area.bottom;
    rects.push_back(r);
    x = r.right;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return rects;
}

void wm_menu_bar_draw(HWND hwnd, HDC dc) {
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  RECT area = bar_rect(hwnd);
  FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
  std::vector<RECT> rects = wm_menu_bar_layout(hwnd);
  int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  std::vector<MenuItem> items = menu_items_copy(bar);
  for (size_t i = 0; i < rects.size() && i < items.size(); ++i) {
    const MenuItem& it = items[i];
    if (it.type & MFT_OWNERDRAW) {
      menu_draw_owner_drawn(hwnd, bar, it, dc, rects[i], ODA_DRAWENTIRE, false);
      continue;
    }
    if (!it.is_string()) continue;
    SetTextColor(dc, GetSysColor(it.state & (MF_GRAYED | MF_DISABLED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &rects[i], DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, font);
  SetBkMode(dc, mode);
}
