// What the default window procedure draws: the frame of WM_NCPAINT (border,
// client edge, caption with its buttons, window scroll bars; the menu bar
// through the menus' painter) and the background fill of WM_ERASEBKGND.
#include "wm_menu.h"
#include "wm_paint.h"
#include "wm_scroll.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "scrollbar_paint.h"
#include "wingdi.h"

void (*wm_menu_bar_painter)(HWND hwnd, HDC dc, const RECT* bar) = [](HWND hwnd, HDC dc, const RECT* bar) {
  if (GetMenu(hwnd))
    wm_menu_bar_draw(hwnd, dc);
  else
    FillRect(dc, bar, (HBRUSH)(COLOR_MENU + 1));
};

namespace {

// The window's geometry, window coordinates.
struct FrameLook {
  DWORD style = 0, exstyle = 0;
  RECT window = {};  // 0,0 at the window's top left
  RECT client = {};
  WmScrollBar bars[2];
  std::string text;
  bool active = false;
};

// The look of the window's frame; false for no window and for a window
// without a frame to draw.
bool frame_look(HWND hwnd, int active, FrameLook* f) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  bool framed = false;
  if (w) {
    RECT screen = wm_screen_rect(w);
    POINT o = wm_client_origin(w);
    f->window = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    LONG x = o.x - screen.left, y = o.y - screen.top;
    f->client = RECT{x, y, x + w->client.right - w->client.left, y + w->client.bottom - w->client.top};
    // Everything the frame draws lies outside the client area: a window
    // whose client area is the whole window has nothing to show.
    framed = !EqualRect(&f->window, &f->client);
  }
  if (framed) {
    f->style = w->style;
    f->exstyle = w->exstyle;
    f->bars[0] = w->bars[0];
    f->bars[1] = w->bars[1];
    f->text = w->text;
  }
  wm_unlock();
  if (framed) f->active = active < 0 ? GetActiveWindow() == hwnd : active != 0;
  return framed;
}

RECT inset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// Draws the border and answers what is inside it.
RECT draw_border(HDC dc, const FrameLook& f) {
  RECT r = f.window;
  RECT inner = wm_frame_inset(f.style, f.exstyle, r);
  if (f.style & WS_THICKFRAME || f.style & WS_DLGFRAME || f.exstyle & WS_EX_DLGMODALFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    int fill = f.style & WS_THICKFRAME ? (f.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE;
    HBRUSH brush = (HBRUSH)(ULONG_PTR)(fill + 1);
    RECT sides[] = {{r.left, r.top, r.right, inner.top},
                    {r.left, inner.bottom, r.right, r.bottom},
                    {r.left, inner.top, inner.left, inner.bottom},
                    {inner.right, inner.top, r.right, inner.bottom}};
    for (const RECT& s : sides) FillRect(dc, &s, brush);
  } else if (f.style & WS_BORDER) {
    FrameRect(dc, &r, (HBRUSH)(COLOR_WINDOWFRAME + 1));
  }
  return inner;
}

// The caption's bar with the title and the buttons the styles ask for;
// answers what is below it.
RECT draw_caption(HDC dc, const FrameLook& f, RECT inner) {
  if ((f.style & WS_CAPTION) != WS_CAPTION) return inner;
  int height = GetSystemMetrics(f.exstyle & WS_EX_TOOLWINDOW ? SM_CYSMCAPTION : SM_CYCAPTION);
  RECT bar = {inner.left, inner.top, inner.right, inner.top + height - 1};
  RECT line = {inner.left, bar.bottom, inner.right, inner.top + height};
  FillRect(dc, &bar, (HBRUSH)(ULONG_PTR)((f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION) + 1));
  FillRect(dc, &line, (HBRUSH)(COLOR_BTNFACE + 1));
  RECT buttons = inset(bar, 2, 2);
  int size = buttons.bottom - buttons.top;
  if (f.style & WS_SYSMENU) {
    struct Button {
      bool shown;
      UINT kind;
    } list[] = {{true, DFCS_CAPTIONCLOSE},
                {(f.style & WS_MAXIMIZEBOX) != 0, (f.style & WS_MAXIMIZE) ? (UINT)DFCS_CAPTIONRESTORE : (UINT)DFCS_CAPTIONMAX},
                {(f.style & WS_MINIMIZEBOX) != 0, DFCS_CAPTIONMIN}};
    for (const Button& b : list) {
      if (!b.shown || buttons.right - size < buttons.left) continue;
      RECT box = {buttons.right - size - 2, buttons.top, buttons.right, buttons.bottom};
      DrawFrameControl(dc, &box, DFC_CAPTION, b.kind);
      buttons.right = box.left - (b.kind == DFCS_CAPTIONCLOSE ? 2 : 0);
    }
  }
  RECT title = {bar.left + 4, bar.top, buttons.right, bar.bottom};
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_colour = SetTextColor(dc, GetSysColor(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextA(dc, f.text.c_str(), (int)f.text.size(), &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  inner.top += height;
  return inner;
}

// The look of a window scroll bar of the length, its parts where the
// default window procedure's clicks find them.
KvScrollBarLook bar_look(const WmScrollBar& s, bool vertical, int length) {
  WmBarParts p = wm_scroll_parts(s, vertical, length);
  return KvScrollBarLook{vertical, p.arrow, p.thumb, p.thumb_at, s.disabled, nullptr};
}

void draw_scroll_bars(HDC dc, const FrameLook& f) {
  const RECT& c = f.client;
  bool v = f.style & WS_VSCROLL, h = f.style & WS_HSCROLL;
  if (v) {
    RECT box = {c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    KvScrollBarLook l = bar_look(f.bars[SB_VERT], true, c.bottom - c.top);
    kv_draw_scroll_bar(dc, &box, &l);
  }
  if (h) {
    RECT box = {c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    KvScrollBarLook l = bar_look(f.bars[SB_HORZ], false, c.right - c.left);
    kv_draw_scroll_bar(dc, &box, &l);
  }
  if (v && h) {
    RECT corner = {c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &corner, (HBRUSH)(COLOR_BTNFACE + 1));
  }
}

}  // namespace

void wm_draw_frame(HWND hwnd, int active) {
  FrameLook f;
  if (!frame_look(hwnd, active, &f)) return;
  HDC dc = wm_get_dc(hwnd, DCX_CACHE | DCX_WINDOW | DCX_USESTYLE, nullptr);
  if (!dc) return;
  ExcludeClipRect(dc, f.client.left, f.client.top, f.client.right, f.client.bottom);
  RECT inner = draw_caption(dc, f, draw_border(dc, f));
  // Between the caption and the client edge lies the menu bar, if any.
  RECT edged = f.client;
  if (f.style & WS_VSCROLL) edged.right += GetSystemMetrics(SM_CXVSCROLL);
  if (f.style & WS_HSCROLL) edged.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (f.exstyle & WS_EX_CLIENTEDGE) edged = inset(edged, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  RECT bar = {inner.left, inner.top, inner.right, edged.top};
  if (bar.bottom > bar.top && !(f.style & WS_CHILD)) {
    wm_menu_bar_painter(hwnd, dc, &bar);
  }
  if (f.exstyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &edged, EDGE_SUNKEN, BF_RECT);
  draw_scroll_bars(dc, f);
  ReleaseDC(hwnd, dc);
}

LRESULT wm_erase_background(HWND hwnd, HDC dc, HBRUSH brush) {
  if (!brush || !dc) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  return TRUE;
}
