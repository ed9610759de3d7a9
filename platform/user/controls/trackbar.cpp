// The "msctls_trackbar32" class: a track bar. Keys and clicks move the
// position first and then tell the parent (WM_HSCROLL, WM_VSCROLL with
// TBS_VERT) the TB_ code; the thumb can be dragged along the channel.
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "commctrl.h"
#include "control_base.h"
#include "control_paint.h"

namespace {

// The channel runs from kMargin to the length less kMargin (less one: the
// last pixel is the maximum); the thumb covers kThumbHalf pixels either side
// of its position's pixel.
constexpr int kMargin = 8;
constexpr int kThumbHalf = 5;
constexpr int kDefaultThumbLength = 20;

struct TrackBar {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int freq = 1;
  std::vector<LONG> tics;  // the ticks between the ends, ascending
  int sel_start = 0;
  int sel_end = 0;
  int thumb_length = kDefaultThumbLength;
  bool dragging = false;
  bool pressed = false;  // a press beside the thumb, until its release
  bool up = false;       // ... on the minimum's side
  int grab = 0;
  int pointer = 0;  // where along the bar the pointer was last
};

bool vertical(HWND hwnd) { return (control_style(hwnd) & TBS_VERT) != 0; }

int clamp(const TrackBar& t, long long pos) {
  return (int)std::max<long long>(t.min, std::min<long long>(t.max, pos));
}

// With TBS_AUTOTICKS the ticks are every freq from the minimum.
void recount_tics(HWND hwnd, TrackBar& t) {
  if (!(control_style(hwnd) & TBS_AUTOTICKS)) return;
  t.tics.clear();
  if (t.freq <= 0) return;
  for (long long at = (long long)t.min + t.freq; at < t.max; at += t.freq) t.tics.push_back((LONG)at);
}

// A new range: the position and selection kept inside, the page a fifth.
void range_changed(HWND hwnd, TrackBar& t) {
  t.pos = clamp(t, t.pos);
  t.sel_start = clamp(t, t.sel_start);
  t.sel_end = clamp(t, t.sel_end);
  t.page = std::max(1, (int)(((long long)t.max - t.min) / 5));
  recount_tics(hwnd, t);
}

int length_of(HWND hwnd) {
  RECT rc = control_client(hwnd);
  return vertical(hwnd) ? rc.bottom : rc.right;
}

int channel(HWND hwnd) { return std::max(1, length_of(hwnd) - 1 - 2 * kMargin); }

int pixel_of(HWND hwnd, const TrackBar& t, int pos) {
  if (t.max <= t.min) return kMargin;
  return kMargin + (int)((long long)(pos - t.min) * channel(hwnd) / ((long long)t.max - t.min));
}

int pos_at(HWND hwnd, const TrackBar& t, int pixel) {
  long long span = (long long)t.max - t.min;
  long long c = channel(hwnd);
  return clamp(t, t.min + ((long long)(pixel - kMargin) * span + c / 2) / c);
}

void tell(HWND hwnd, WORD code, int pos = 0) { control_scroll_notify(hwnd, vertical(hwnd), code, pos); }

// Moves to a new position and tells the code; nothing when it stays.
void move(HWND hwnd, TrackBar& t, long long to, WORD code) {
  int pos = clamp(t, to);
  if (pos == t.pos) return;
  t.pos = pos;
  tell(hwnd, code, code == TB_THUMBTRACK ? pos : 0);
}

bool key_down(HWND hwnd, TrackBar& t, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: move(hwnd, t, (long long)t.pos - t.line, TB_LINEUP); return true;
    case VK_RIGHT:
    case VK_DOWN: move(hwnd, t, (long long)t.pos + t.line, TB_LINEDOWN); return true;
    case VK_PRIOR: move(hwnd, t, (long long)t.pos - t.page, TB_PAGEUP); return true;
    case VK_NEXT: move(hwnd, t, (long long)t.pos + t.page, TB_PAGEDOWN); return true;
    case VK_HOME: move(hwnd, t, t.min, TB_TOP); return true;
    case VK_END: move(hwnd, t, t.max, TB_BOTTOM); return true;
    default: return false;
  }
}

// A page in the direction of the press.
void page(HWND hwnd, TrackBar& t) {
  if (t.up)
    move(hwnd, t, (long long)t.pos - t.page, TB_PAGEUP);
  else
    move(hwnd, t, (long long)t.pos + t.page, TB_PAGEDOWN);
}

// A held press pages on while the pointer is still beyond the thumb.
void repeat(HWND hwnd, TrackBar& t) {
  int thumb = pixel_of(hwnd, t, t.pos);
  if (t.up ? t.pointer < thumb - kThumbHalf : t.pointer > thumb + kThumbHalf) page(hwnd, t);
}

int along(HWND hwnd, POINT pt) { return vertical(hwnd) ? pt.y : pt.x; }

// A press takes the focus and holds the mouse until its release; the parent
// may destroy the bar when it hears of the focus.
void press(HWND hwnd, TrackBar& t, POINT pt) {
  control_hold_mouse(hwnd, true);
  if (!IsWindow(hwnd)) return;
  t.pointer = along(hwnd, pt);
  int thumb = pixel_of(hwnd, t, t.pos);
  if (!(control_style(hwnd) & TBS_NOTHUMB) && t.pointer >= thumb - kThumbHalf && t.pointer <= thumb + kThumbHalf) {
    t.dragging = true;
    t.grab = t.pointer - thumb;
    return;
  }
  t.pressed = true;
  t.up = t.pointer < thumb;
  page(hwnd, t);
  SetTimer(hwnd, kRepeatTimer, kRepeatFirstDelay, nullptr);
}

// The bar's state is settled before the parent hears of the release: the
// parent may destroy the bar.
void release(HWND hwnd, TrackBar& t) {
  bool dragging = t.dragging;
  if (!dragging && !t.pressed) return;
  if (t.pressed) KillTimer(hwnd, kRepeatTimer);
  t.dragging = t.pressed = false;
  control_free_mouse(hwnd);
  if (dragging) tell(hwnd, TB_THUMBPOSITION, t.pos);
  tell(hwnd, TB_ENDTRACK);
}

void set_tic(TrackBar& t, LONG at) {
  t.tics.insert(std::upper_bound(t.tics.begin(), t.tics.end(), at), at);
}

// Across the bar: the ticks above (left of) the thumb with TBS_TOP, below
// (right of) it by default, on both sides with TBS_BOTH; the thumb from
// kEdge, or below the ticks above it; the channel centred on the thumb.
constexpr int kEdge = 2;
constexpr int kTick = 3;     // a tick's length
constexpr int kTickGap = 2;  // between a tick and the thumb
// A box of the bar from..to along it and across..across + thickness across it.
RECT box_of(bool v, int from, int to, int across, int thickness) {
  return v ? RECT{across, from, across + thickness, to} : RECT{from, across, to, across + thickness};
}

// The sunken channel (the selection in the highlight colour), the ticks and
// the raised thumb, on the static colour the parent chooses.
void paint(HWND hwnd, const TrackBar& t) {
  ControlCanvas c;
  if (!control_canvas_open(&c, hwnd, true, 0, WM_CTLCOLORSTATIC)) return;
  DWORD style = control_style(hwnd);
  bool v = vertical(hwnd);
  FillRect(c.dc, &c.client, c.brush);
  int breadth = v ? c.client.right : c.client.bottom;
  bool ticks = !(style & TBS_NOTICKS);
  bool above = ticks && (style & (TBS_TOP | TBS_BOTH));
  bool below = ticks && (!(style & TBS_TOP) || (style & TBS_BOTH));
  int start = kEdge + (above ? kTick + kTickGap : 0);
  int thumb = std::max(0, std::min(t.thumb_length, breadth - start - kEdge - 4));
  int middle = start + thumb / 2;
  int length = length_of(hwnd);
  RECT groove = box_of(v, kMargin - 2, length - kMargin + 2, middle - 2, 4);
  DrawEdge(c.dc, &groove, EDGE_SUNKEN, BF_RECT);
  if ((style & TBS_ENABLESELRANGE) && t.sel_end > t.sel_start) {
    RECT sel = box_of(v, pixel_of(hwnd, t, t.sel_start), pixel_of(hwnd, t, t.sel_end) + 1, middle - 1, 2);
    FillRect(c.dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  if (ticks) {
    std::vector<LONG> at = t.tics;
    at.push_back(t.min);
    at.push_back(t.max);
    for (LONG tic : at) {
      int px = pixel_of(hwnd, t, tic);
      for (int across : {above ? kEdge : -1, below ? start + thumb + kTickGap : -1}) {
        if (across < 0) continue;
        RECT mark = box_of(v, px, px + 1, across, kTick);
        FillRect(c.dc, &mark, GetSysColorBrush(COLOR_BTNTEXT));
      }
    }
  }
  if (!(style & TBS_NOTHUMB)) {
    int px = pixel_of(hwnd, t, t.pos);
    RECT knob = box_of(v, px - kThumbHalf, px + kThumbHalf + 1, start, thumb);
    DrawEdge(c.dc, &knob, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  control_canvas_close(&c);
}

LRESULT handle_state(HWND hwnd, TrackBar& t, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: paint(hwnd, t); return 0;
    case WM_CREATE: recount_tics(hwnd, t); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (!key_down(hwnd, t, wparam)) break;
      return 0;
    case WM_KEYUP:
      if (wparam < VK_PRIOR || wparam > VK_DOWN) break;
      tell(hwnd, TB_ENDTRACK);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!t.dragging && !t.pressed) press(hwnd, t, control_point(lparam));
      return 0;
    case WM_MOUSEMOVE:
      t.pointer = along(hwnd, control_point(lparam));
      if (t.dragging) move(hwnd, t, pos_at(hwnd, t, t.pointer - t.grab), TB_THUMBTRACK);
      return 0;
    case WM_TIMER:
      if (wparam != kRepeatTimer) break;
      if (t.pressed) {
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        repeat(hwnd, t);
      } else {
        KillTimer(hwnd, kRepeatTimer);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: release(hwnd, t); return 0;
    case WM_CAPTURECHANGED:
      if ((HWND)lparam != hwnd) release(hwnd, t);
      return 0;
    case TBM_GETPOS: return t.pos;
    case TBM_SETPOS: t.pos = clamp(t, (LONG)lparam); return 0;
    case TBM_GETRANGEMIN: return t.min;
    case TBM_GETRANGEMAX: return t.max;
    case TBM_SETRANGE:
      t.min = (SHORT)LOWORD(lparam);
      t.max = (SHORT)HIWORD(lparam);
      range_changed(hwnd, t);
      return 0;
    case TBM_SETRANGEMIN:
      t.min = (LONG)lparam;
      range_changed(hwnd, t);
      return 0;
    case TBM_SETRANGEMAX:
      t.max = (LONG)lparam;
      range_changed(hwnd, t);
      return 0;
    case TBM_SETLINESIZE: return std::exchange(t.line, (int)lparam);
    case TBM_GETLINESIZE: return t.line;
    case TBM_SETPAGESIZE: return std::exchange(t.page, (int)lparam);
    case TBM_GETPAGESIZE: return t.page;
    case TBM_SETTICFREQ:
      t.freq = (int)wparam;
      recount_tics(hwnd, t);
      return 0;
    case TBM_SETTIC:
      if ((LONG)lparam < t.min || (LONG)lparam > t.max) return FALSE;
      set_tic(t, (LONG)lparam);
      return TRUE;
    case TBM_GETTIC: return wparam < t.tics.size() ? t.tics[wparam] : -1;
    case TBM_GETPTICS: return t.tics.empty() ? 0 : (LRESULT)t.tics.data();
    case TBM_GETNUMTICS: return (control_style(hwnd) & TBS_NOTICKS) ? 0 : (LRESULT)t.tics.size() + 2;
    case TBM_CLEARTICS: t.tics.clear(); return 0;
    case TBM_SETSEL:
      t.sel_start = clamp(t, (SHORT)LOWORD(lparam));
      t.sel_end = clamp(t, (SHORT)HIWORD(lparam));
      return 0;
    case TBM_SETSELSTART: t.sel_start = clamp(t, (LONG)lparam); return 0;
    case TBM_SETSELEND: t.sel_end = clamp(t, (LONG)lparam); return 0;
    case TBM_GETSELSTART: return t.sel_start;
    case TBM_GETSELEND: return t.sel_end;
    case TBM_CLEARSEL: t.sel_start = t.sel_end = t.min; return 0;
    case TBM_SETTHUMBLENGTH: t.thumb_length = (int)wparam; return 0;
    case TBM_GETTHUMBLENGTH: return t.thumb_length;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Does the message carry a redraw flag in wParam?
bool asks_redraw(UINT msg) {
  switch (msg) {
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case TBM_SETSEL:
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
    case TBM_CLEARSEL:
    case TBM_CLEARTICS: return true;
    default: return false;
  }
}

// A change shows at once unless the message said not to redraw.
LRESULT handle(HWND hwnd, TrackBar& t, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto look = [](const TrackBar& b) {
    return std::make_tuple(b.min, b.max, b.pos, b.sel_start, b.sel_end, b.tics, b.thumb_length);
  };
  auto before = look(t);
  LRESULT result = handle_state(hwnd, t, msg, wparam, lparam);
  // The parent may have destroyed the bar when it was told of a move.
  if (msg == WM_NCDESTROY || control_data<TrackBar>(hwnd) != &t) return result;
  if (asks_redraw(msg) ? wparam != 0 : before != look(t)) control_redraw(hwnd);
  return result;
}

}  // namespace

LRESULT CALLBACK kv_trackbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<TrackBar>(hwnd, msg, wparam, lparam, handle);
}
