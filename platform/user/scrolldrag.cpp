// Clicks and thumb drags on the scroll bars of a window, as the default
// window procedure does them on WM_NCLBUTTONDOWN.
// The press is tracked with the queued input and then the modal responder
// (wm_drag_input): a drag it ends takes the thumb's place as a release
// would, one it cancels sends no SB_THUMBPOSITION.
#include <algorithm>

#include "scroll_range.h"
#include "wm_input.h"
#include "wm_scroll.h"
#include "wm_state.h"

namespace {

// Where the parts of a bar lie along it, in pixels from its start.
struct Bar {
  int start = 0;   // screen coordinate of the bar's first pixel
  int length = 0;  // both arrows included
  int arrow = 0;
  int thumb = 0;       // thumb length, 0 when there is no room for it
  int thumb_at = 0;    // thumb start from the bar's start
  int min = 0, top = 0, pos = 0;
};

Bar measure(HWND hwnd, int bar) {
  Bar b;
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  if (!w) {
    wm_unlock();
    return b;
  }
  POINT o = wm_client_origin(w);
  LONG cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
  const WmScrollBar& s = w->bars[bar];
  b.start = bar == SB_VERT ? o.y : o.x;
  b.length = bar == SB_VERT ? ch : cw;
  WmBarParts parts = wm_scroll_parts(s, bar == SB_VERT, b.length);
  b.arrow = parts.arrow;
  b.thumb = parts.thumb;
  b.thumb_at = parts.thumb_at;
  b.min = s.min;
  b.top = parts.top;
  b.pos = s.pos;
  wm_unlock();
  return b;
}

}  // namespace

WmBarParts wm_scroll_parts(const WmScrollBar& s, bool vertical, int length) {
  WmBarParts p;
  p.arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  p.top = scroll_range_last(ScrollRange{s.min, s.max, s.page, s.pos});
  int track = length - 2 * p.arrow;
  long long range = (long long)p.top - s.min;
  p.thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (track < p.thumb) p.thumb = 0;
  p.thumb_at = p.arrow + (range > 0 && p.thumb ? (int)((long long)(s.pos - s.min) * (track - p.thumb) / range) : 0);
  return p;
}

namespace {

// The position of a thumb whose start is at the offset along the bar.
int position_at(const Bar& b, int thumb_at) {
  int room = b.length - 2 * b.arrow - b.thumb;
  if (room <= 0) return b.min;
  int along = std::clamp(thumb_at - b.arrow, 0, room);
  return (int)(b.min + (long long)along * ((long long)b.top - b.min) / room);
}

void send_scroll(HWND hwnd, int bar, int code, int pos) {
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, (WORD)pos), 0);
}

bool is_button_up(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP; }

}  // namespace

void wm_scroll_click(HWND hwnd, int bar, POINT screen) {
  Bar b = measure(hwnd, bar);
  if (b.length <= 0) return;
  int at = (bar == SB_VERT ? screen.y : screen.x) - b.start;
  MSG m;
  if (at < b.thumb_at || at >= b.thumb_at + b.thumb || !b.thumb) {
    int code = at < b.arrow                ? SB_LINEUP
               : at >= b.length - b.arrow  ? SB_LINEDOWN
               : at < b.thumb_at           ? SB_PAGEUP
                                           : SB_PAGEDOWN;
    send_scroll(hwnd, bar, code, 0);
    SetCapture(hwnd);
    while (wm_drag_input(hwnd, &m) == WmDragStep::kInput && !is_button_up(m.message)) {
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    send_scroll(hwnd, bar, SB_ENDSCROLL, 0);
    return;
  }
  int grab = at - b.thumb_at;
  int track = wm_scroll_track(hwnd, bar, b.pos);
  SetCapture(hwnd);
  bool released = false;
  for (;;) {
    WmDragStep step = wm_drag_input(hwnd, &m);
    if (step != WmDragStep::kInput) {
      released = step == WmDragStep::kEnd;
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    if (m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE && !is_button_up(m.message)) continue;
    int along = (bar == SB_VERT ? m.pt.y : m.pt.x) - b.start;
    int pos = wm_scroll_track(hwnd, bar, position_at(b, along - grab));
    if (pos != track) send_scroll(hwnd, bar, SB_THUMBTRACK, pos);
    track = pos;
    if (is_button_up(m.message)) {
      released = true;
      break;
    }
  }
  ReleaseCapture();
  if (released) send_scroll(hwnd, bar, SB_THUMBPOSITION, track);
  send_scroll(hwnd, bar, SB_ENDSCROLL, 0);
}
