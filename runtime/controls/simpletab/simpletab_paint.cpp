// The simple tab control's painting: the page's top edge, and each tab
// with its cut outline, its light and shadow lines and its label.
#include <cstring>

#include "simpletab_local.h"
#include "controls/tabctrl/tabctrl_line.h"

namespace {

// "ＭＳ ゴシック" in the system's code page.
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

void tab(HDC dc, const SimpleTabEntry* e, bool first) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const bool selected = (e->flags & KVTAB_SELECTED) != 0;
  // The first tab ends one pixel earlier than the others: with a width of 40, r is 38 for the
  // first tab and 79 for the second.
  const int l = e->rect.left, t = e->rect.top, r = e->rect.right - (first ? 2 : 1), b = e->rect.bottom;
  // FillRect leaves out the bottom row, so b + 1 makes the fill reach row b and cover the page
  // edge that simpletab_paint() has drawn there.
  RECT taller = {e->rect.left, t - 1, e->rect.right, b + 1};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &taller, brush);
  DeleteObject(brush);
  // The outline, corners cut by 4: up the left side, along the top, down
  // the right side.
  HPEN pen = CreatePen(PS_SOLID, 1, black);
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT outline[] = {{l, b}, {l, t + 4}, {l + 4, t}, {r - 4, t}, {r, t + 4}, {r, b}};
  Polyline(dc, outline, 6);
  SelectObject(dc, old);
  DeleteObject(pen);
  // The selected tab is opened towards its page by three face-coloured lines at b, b + 1 and b +
  // 2, over the two edge lines; any other tab is closed with a black line.
  if (selected)
    for (int k = 0; k < 3; ++k) tab_line(dc, l + 2, b + k, r - 1, b + k, face);
  else
    tab_line(dc, l, b, r + 1, b, black);
  // Each pass moves one pixel inwards, so the selected tab gets a double light and shadow line and
  // looks raised.
  for (int k = 1; k <= (selected ? 2 : 1); ++k) {
    tab_line(dc, l + k, b, l + k, t + 4, white);
    tab_line(dc, l + k, t + 4, l + 4, t + k, white);
    tab_line(dc, l + 4, t + k, r - 4, t + k, white);
    tab_line(dc, r - k, t + 4, r - k, b, shadow);
  }
}

}  // namespace

// The caller owns the font and must delete it. The negative height asks for character height, not
// cell height: 9 points at 96 dpi give -12.
HFONT simpletab_font(HDC dc, int weight) {
  LOGFONTA lf = {};
  lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfWeight = weight;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = PROOF_QUALITY;
  strcpy(lf.lfFaceName, kGothic);
  return CreateFontIndirectA(&lf);
}

void simpletab_paint(HWND window, SimpleTabStore* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  auto* e = (SimpleTabEntry*)shlist_get_first(s->tabs);
  // Without tabs there is no rectangle to take the edge from, so nothing is drawn, but BeginPaint
  // and EndPaint still validate the window.
  if (e != nullptr) {
    RECT client;
    GetClientRect(window, &client);
    --client.right;
    --client.bottom;
    const int top = e->rect.bottom, first_right = e->rect.right;
    // Drawn before the tabs, which then paint over their part of it. With a tab bottom of 27 the
    // lines lie in rows 27 and 28, the second one pixel shorter at both ends.
    for (int k = 1; k <= 2; ++k) {
      tab_line(dc, client.left + k, top + k - 1, first_right, top + k - 1, RGB(255, 255, 255));
      tab_line(dc, first_right, top + k - 1, client.right - k + 1, top + k - 1, GetSysColor(COLOR_BTNSHADOW));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Carries on the walk begun by shlist_get_first above, so nothing in between may move the
    // list's place.
    for (bool first = true; e != nullptr; e = (SimpleTabEntry*)shlist_get_next(s->tabs), first = false) {
      tab(dc, e, first);
      if (e->label == nullptr) continue;
      HFONT font = simpletab_font(dc, (e->flags & KVTAB_SELECTED) ? FW_BOLD : FW_NORMAL);
      HGDIOBJ old = SelectObject(dc, font);
      RECT r = e->rect;
      DrawTextA(dc, e->label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  EndPaint(window, &ps);
}
