// The "scrollbar" class: a scroll-bar control. Its range starts empty (0..0).
// A press on an arrow or on the track beside the thumb tells the parent
// SB_LINE* or SB_PAGE* at once and again while held (after 200 ms, then every
// 50 ms); dragging the thumb tells SB_THUMBTRACK for every new track position
// and SB_THUMBPOSITION at the release; every release and every key-up of a
// scrolling key tells SB_ENDSCROLL. The parent moves the position.
#include "control_base.h"
#include "control_paint.h"
#include "scroll_range.h"
// After winuser.h, which declares the types it uses.
#include "scrollbar_paint.h"

namespace {

constexpr int kMinThumb = 8;

// The parts of the bar, in order along it.
enum class Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

struct ScrollBar {
  ScrollRange range;
  int track = 0;  // the thumb's position while it is dragged
  UINT arrows = ESB_ENABLE_BOTH;
  Part pressed = Part::kNone;
  int grab = 0;   // where along the thumb it was taken
  POINT last = {0, 0};
};

// Where the parts lie along the bar, in pixels from its start.
struct Layout {
  int length;  // of the bar
  int arrow;   // length of each arrow
  int thumb;   // length of the thumb, 0 when there is no room for it
  int start;   // where the thumb starts
};

bool vertical(HWND hwnd) { return (control_style(hwnd) & SBS_VERT) != 0; }

Layout layout_of(HWND hwnd, const ScrollBar& s, int pos) {
  RECT rc = control_client(hwnd);
  bool v = vertical(hwnd);
  int length = v ? rc.bottom : rc.right;
  int thickness = v ? rc.right : rc.bottom;
  Layout l = {length, thickness, 0, 0};
  if (2 * l.arrow > length) l.arrow = length / 2;
  int track = length - 2 * l.arrow;
  const ScrollRange& r = s.range;
  long long span = (long long)r.max - r.min + 1;
  l.thumb = r.page ? (int)(track * (long long)r.page / span) : thickness;
  if (l.thumb < kMinThumb) l.thumb = kMinThumb;
  if (l.thumb > track) l.thumb = 0;
  int last = scroll_range_last(r);
  l.start = l.arrow;
  if (l.thumb && last > r.min) l.start += (int)((long long)(track - l.thumb) * (pos - r.min) / (last - r.min));
  return l;
}

Part part_at(HWND hwnd, const ScrollBar& s, POINT pt) {
  if (!control_point_inside(hwnd, pt)) return Part::kNone;
  int at = vertical(hwnd) ? pt.y : pt.x;
  Layout l = layout_of(hwnd, s, s.range.pos);
  if (at < l.arrow) return Part::kLineUp;
  if (at >= l.length - l.arrow) return Part::kLineDown;
  if (!l.thumb) return Part::kNone;
  if (at < l.start) return Part::kPageUp;
  if (at >= l.start + l.thumb) return Part::kPageDown;
  return Part::kThumb;
}

WORD code_of(Part p) {
  switch (p) {
    case Part::kLineUp: return SB_LINEUP;
    case Part::kPageUp: return SB_PAGEUP;
    case Part::kPageDown: return SB_PAGEDOWN;
    case Part::kLineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

bool arrow_disabled(const ScrollBar& s, Part p) {
  return (p == Part::kLineUp && (s.arrows & ESB_DISABLE_LTUP)) ||
         (p == Part::kLineDown && (s.arrows & ESB_DISABLE_RTDN));
}

void tell(HWND hwnd, WORD code, int pos = 0) { control_scroll_notify(hwnd, vertical(hwnd), code, pos); }

// The track position of a thumb whose start is dragged to at.
int track_at(HWND hwnd, const ScrollBar& s, int at) {
  Layout l = layout_of(hwnd, s, s.range.pos);
  int room = l.length - 2 * l.arrow - l.thumb;
  int last = scroll_range_last(s.range);
  if (room <= 0) return s.range.pos;
  int offset = at - l.arrow;
  if (offset < 0) offset = 0;
  if (offset > room) offset = room;
  return s.range.min + (int)(((long long)offset * (last - s.range.min) + room / 2) / room);
}

// A press holds the mouse until its release.
void press(HWND hwnd, ScrollBar& s, POINT pt) {
  Part p = part_at(hwnd, s, pt);
  if (p == Part::kNone || arrow_disabled(s, p)) return;
  s.pressed = p;
  control_hold_mouse(hwnd, false);
  s.last = pt;
  if (p == Part::kThumb) {
    s.grab = (vertical(hwnd) ? pt.y : pt.x) - layout_of(hwnd, s, s.range.pos).start;
    s.track = s.range.pos;
    return;
  }
  tell(hwnd, code_of(p));
  SetTimer(hwnd, kRepeatTimer, kRepeatFirstDelay, nullptr);
}

void drag(HWND hwnd, ScrollBar& s, POINT pt) {
  s.last = pt;
  if (s.pressed != Part::kThumb) return;
  int track = track_at(hwnd, s, (vertical(hwnd) ? pt.y : pt.x) - s.grab);
  if (track == s.track) return;
  s.track = track;
  tell(hwnd, SB_THUMBTRACK, track);
}

// The bar's state is settled before the parent hears of the release: the
// parent may destroy the bar.
void release(HWND hwnd, ScrollBar& s) {
  if (s.pressed == Part::kNone) return;
  KillTimer(hwnd, kRepeatTimer);
  bool thumb = s.pressed == Part::kThumb;
  int track = s.track;
  s.pressed = Part::kNone;
  s.track = s.range.pos;
  control_free_mouse(hwnd);
  if (thumb) tell(hwnd, SB_THUMBPOSITION, track);
  tell(hwnd, SB_ENDSCROLL);
}

// While held, an arrow or track press repeats as long as the pointer stays
// on the part it pressed (the thumb passing it ends a page press).
void repeat(HWND hwnd, ScrollBar& s) {
  if (s.pressed == Part::kNone || s.pressed == Part::kThumb) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
  if (part_at(hwnd, s, s.last) == s.pressed) tell(hwnd, code_of(s.pressed));
}

// The code of a scrolling key, or -1.
int key_code(WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

SCROLLINFO info_of(UINT mask, int min, int max, UINT page, int pos) {
  SCROLLINFO si = {sizeof si, mask, min, max, page, pos, 0};
  return si;
}

bool valid_size(const SCROLLINFO* si) {
  return si && (si->cbSize == sizeof(SCROLLINFO) || si->cbSize == sizeof(SCROLLINFO) - sizeof(int));
}

LRESULT get_info(const ScrollBar& s, SCROLLINFO* si) {
  if (!valid_size(si) || !(si->fMask & SIF_ALL)) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.range.min;
    si->nMax = s.range.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.range.page;
  if (si->fMask & SIF_POS) si->nPos = s.range.pos;
  if ((si->fMask & SIF_TRACKPOS) && si->cbSize == sizeof(SCROLLINFO))
    si->nTrackPos = s.pressed == Part::kThumb ? s.track : s.range.pos;
  return TRUE;
}

// The arrows, the track and the thumb at the dragged position while dragged;
// a disabled bar has inactive arrows and no thumb.
void paint(HWND hwnd, const ScrollBar& s) {
  ControlCanvas c;
  if (!control_canvas_open(&c, hwnd, true, 0, WM_CTLCOLORSCROLLBAR)) return;
  Layout l = layout_of(hwnd, s, s.pressed == Part::kThumb ? s.track : s.range.pos);
  // The track takes the brush the parent answers for the bar.
  KvScrollBarLook look = {vertical(hwnd), l.arrow, l.thumb, l.start, s.arrows, c.brush};
  if (control_style(hwnd) & WS_DISABLED) look.thumb = 0, look.disabled = ESB_DISABLE_BOTH;
  kv_draw_scroll_bar(c.dc, &c.client, &look);
  control_canvas_close(&c);
}

LRESULT handle(HWND hwnd, ScrollBar& s, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: paint(hwnd, s); return 0;
    case WM_ENABLE: control_redraw(hwnd); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (s.pressed == Part::kNone) press(hwnd, s, control_point(lparam));
      return 0;
    case WM_MOUSEMOVE: {
      int track = s.track;
      drag(hwnd, s, control_point(lparam));
      // The parent may have destroyed the bar when it was told of the drag.
      if (control_data<ScrollBar>(hwnd) == &s && track != s.track) control_redraw(hwnd);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      release(hwnd, s);
      control_redraw(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      if ((HWND)lparam == hwnd) return 0;
      release(hwnd, s);
      control_redraw(hwnd);
      return 0;
    case WM_TIMER:
      if (wparam != kRepeatTimer) break;
      repeat(hwnd, s);
      return 0;
    case WM_KEYDOWN:
      if (key_code(wparam) < 0) break;
      tell(hwnd, (WORD)key_code(wparam));
      return 0;
    case WM_KEYUP:
      if (key_code(wparam) < 0) break;
      tell(hwnd, SB_ENDSCROLL);
      return 0;
    case SBM_SETPOS: {
      int old = s.range.pos;
      SCROLLINFO si = info_of(SIF_POS, 0, 0, 0, (int)wparam);
      scroll_range_apply(&s.range, &si);
      if (lparam) control_redraw(hwnd);
      return old;
    }
    case SBM_GETPOS: return s.range.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s.range.pos;
      SCROLLINFO si = info_of(SIF_RANGE, (int)wparam, (int)lparam, 0, 0);
      scroll_range_apply(&s.range, &si);
      if (msg == SBM_SETRANGEREDRAW) control_redraw(hwnd);
      return s.range.pos != old ? old : 0;
    }
    case SBM_GETRANGE:
      if (wparam) *(LPINT)wparam = s.range.min;
      if (lparam) *(LPINT)lparam = s.range.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const SCROLLINFO* si = (const SCROLLINFO*)lparam;
      if (!valid_size(si)) return 0;
      scroll_range_apply(&s.range, si);
      if (s.pressed != Part::kThumb) s.track = s.range.pos;
      if (wparam) control_redraw(hwnd);
      return s.range.pos;
    }
    case SBM_GETSCROLLINFO: return get_info(s, (SCROLLINFO*)lparam);
    case SBM_ENABLE_ARROWS:
      s.arrows = (UINT)wparam & ESB_DISABLE_BOTH;
      control_redraw(hwnd);
      return TRUE;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK kv_scrollbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<ScrollBar>(hwnd, msg, wparam, lparam, handle);
}
