// The window of an open popup menu (class "#32768"): the items one under
// another, as wide as the widest, each with a column for its check mark
// before the text and one for the submenu arrow after it; the text after a
// tab (the accelerator) is set to the right. Owner-drawn items are measured
// and drawn by the menu's owner.
#include <algorithm>
#include <string>

#include "menu_state.h"
#include "wm_menu.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "wingdi.h"

namespace {

constexpr int kAccelGap = 12;  // pixels between an item's text and its accelerator

struct Popup {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  int hilite = -1;
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
};

Popup* popup_of(HWND hwnd) { return (Popup*)(LONG_PTR)GetWindowLongA(hwnd, 0); }

// The width of the columns before and after an item's text.
int check_column() { return GetSystemMetrics(SM_CXMENUCHECK) + 2; }

// The text of a string item before the tab and after it.
std::pair<std::string, std::string> label_and_accel(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, std::string()};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

int text_width(HDC dc, const std::string& s) {
  RECT r = {0, 0, 0, 0};
  if (!s.empty()) DrawTextA(dc, s.c_str(), (int)s.size(), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

// Lays the items out: the rectangles in the popup's client area.
void lay_out(Popup& p) {
  p.items = menu_items_copy(p.menu);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int width = 0, y = 0, label = 0, accel = 0;
  for (const MenuItem& it : p.items) {
    int height = GetSystemMetrics(SM_CYMENU);
    if (it.type & MFT_OWNERDRAW) {
      SIZE s = menu_measure_owner_drawn(p.owner, it);
      height = s.cy;
      width = std::max(width, (int)s.cx + check_column());
    } else if (it.type & MFT_SEPARATOR) {
      height /= 2;
    } else {
      auto [text, keys] = label_and_accel(it.text);
      label = std::max(label, text_width(dc, text));
      accel = std::max(accel, text_width(dc, keys));
    }
    p.rects.push_back(RECT{0, y, 0, y + height});
    y += height;
  }
  SelectObject(dc, font);
  DeleteDC(dc);
  width = std::max(width, 2 * check_column() + label + (accel ? kAccelGap + accel : 0));
  for (RECT& r : p.rects) r.right = width;
}

void draw_item(const Popup& p, HDC dc, size_t i, UINT action) {
  const MenuItem& it = p.items[i];
  RECT r = p.rects[i];
  bool hilited = (int)i == p.hilite;
  if (it.type & MFT_OWNERDRAW) {
    menu_draw_owner_drawn(p.owner, p.menu, it, dc, r, action, hilited);
    return;
  }
  bool lit = hilited && !(it.type & MFT_SEPARATOR);
  FillRect(dc, &r, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (it.type & MFT_SEPARATOR) {
    RECT line = {r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  int column = check_column();
  if (it.state & MF_CHECKED) {
    RECT mark = {r.left + 1, r.top, r.left + column, r.bottom};
    DrawFrameControl(dc, &mark, DFC_MENU, it.type & MFT_RADIOCHECK ? DFCS_MENUBULLET : DFCS_MENUCHECK);
  }
  if (it.sub) {
    RECT arrow = {r.right - column, r.top, r.right - 1, r.bottom};
    DrawFrameControl(dc, &arrow, DFC_MENU, DFCS_MENUARROW);
  }
  if (it.type & MFT_BITMAP) return;
  int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int colour = it.state & (MF_GRAYED | MF_DISABLED) ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  COLORREF old = SetTextColor(dc, GetSysColor(colour));
  auto [text, keys] = label_and_accel(it.text);
  RECT room = {r.left + column, r.top, r.right - column, r.bottom};
  DrawTextA(dc, text.c_str(), (int)text.size(), &room, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!keys.empty()) DrawTextA(dc, keys.c_str(), (int)keys.size(), &room, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  SetTextColor(dc, old);
  SelectObject(dc, font);
  SetBkMode(dc, mode);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (Popup* p = popup_of(hwnd)) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    for (size_t i = 0; i < p->items.size(); ++i) draw_item(*p, dc, i, ODA_DRAWENTIRE);
  }
  EndPaint(hwnd, &ps);
}

// Where the popup goes for the point and the TPM_* alignment, kept on the
// screen.
POINT place(POINT at, UINT align, SIZE size) {
  POINT p = at;
  if (align & TPM_RIGHTALIGN)
    p.x -= size.cx;
  else if (align & TPM_CENTERALIGN)
    p.x -= size.cx / 2;
  if (align & TPM_BOTTOMALIGN)
    p.y -= size.cy;
  else if (align & TPM_VCENTERALIGN)
    p.y -= size.cy / 2;
  LONG sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  p.x = std::max(0L, std::min(p.x, sw - size.cx));
  p.y = std::max(0L, std::min(p.y, sh - size.cy));
  return p;
}

}  // namespace

LRESULT CALLBACK wm_menu_popup_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return TRUE;  // the paint fills it
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCDESTROY:
      delete popup_of(hwnd);
      SetWindowLongA(hwnd, 0, 0);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

HWND wm_menu_popup_open(HMENU menu, HWND owner, POINT at, UINT align) {
  auto* p = new Popup;
  p->menu = menu;
  p->owner = owner;
  lay_out(*p);
  DWORD style = WS_POPUP | WS_BORDER, exstyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  RECT frame = wm_frame_inset(style, exstyle, RECT{0, 0, 0, 0});
  LONG width = p->rects.empty() ? 0 : p->rects.back().right;
  LONG height = p->rects.empty() ? 0 : p->rects.back().bottom;
  SIZE size = {width + 2 * frame.left, height + 2 * frame.top};
  HWND hwnd = CreateWindowExA(exstyle, MAKEINTRESOURCEA(kMenuClassAtom), "", style, 0, 0, 0, 0, owner, nullptr,
                              nullptr, nullptr);
  if (!hwnd) {
    delete p;
    return nullptr;
  }
  SetWindowLongA(hwnd, 0, (LONG)(LONG_PTR)p);
  POINT corner = place(at, align, size);
  SetWindowPos(hwnd, HWND_TOPMOST, corner.x, corner.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(hwnd);
  return hwnd;
}

void wm_menu_popup_hilite(HWND hwnd, int pos) {
  Popup* p = hwnd ? popup_of(hwnd) : nullptr;
  if (!p || pos == p->hilite) return;
  int was = p->hilite;
  p->hilite = pos;
  HDC dc = GetDC(hwnd);
  for (int i : {was, pos})
    if (i >= 0 && i < (int)p->items.size()) draw_item(*p, dc, (size_t)i, ODA_SELECT);
  ReleaseDC(hwnd, dc);
}

std::vector<RECT> wm_menu_popup_items(HWND hwnd) {
  Popup* p = hwnd ? popup_of(hwnd) : nullptr;
  return p ? p->rects : std::vector<RECT>{};
}
