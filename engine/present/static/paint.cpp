// Painting the static in the column's colours: highlighted, with a dotted
// frame, while it has the focus and its drop-down is closed.
#include "core/api/rzdrawing.h"
#include "static_local.h"

namespace st {

void paint(RZ_STATIC* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(st->window, &ps);
  if (!dc) return;
  // Before the first WM_SETTEXT nothing is drawn, but BeginPaint and EndPaint still validate the
  // window.
  if (st->text) {
    // The owner sets its colours in the device context here, so this must precede GetBkColor; the
    // returned brush isn't used.
    SendMessageA(st->owner->window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(st->window));
    HGDIOBJ old_font = st->font ? SelectObject(dc, st->font) : nullptr;
    const bool highlighted = GetFocus() == st->window && st->dropdown && !IsWindowVisible(st->dropdown);
    COLORREF background = GetBkColor(dc);
    // Replaces the owner's colours, so it has to follow its message.
    if (highlighted) {
      background = GetSysColor(COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const RECT fill{0, -1, st->width + 1, st->height + 1};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    // The background is already filled, so the text needs only its strokes.
    SetBkMode(dc, TRANSPARENT);
    RECT text{1, 0, st->width, st->height};
    DrawTextA(dc, st->text, -1, &text, DT_NOPREFIX | DT_NOCLIP);
    if (highlighted) {
      // Last pixels inside the window: 80 by 20 gives 79 and 19. The frame comes after fill and
      // text, which would otherwise cover it.
      const int32_t right = st->width - 1, bottom = st->height - 1;
      rzDrawSplitLine(st->owner, dc, 0, 0, right, 0);
      rzDrawSplitLine(st->owner, dc, right, 0, right, bottom);
      rzDrawSplitLine(st->owner, dc, right, bottom, 0, bottom);
      rzDrawSplitLine(st->owner, dc, 0, bottom, 0, 0);
    }
    if (old_font) SelectObject(dc, old_font);
  }
  EndPaint(st->window, &ps);
}

}  // namespace st
