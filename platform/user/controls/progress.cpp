// The "msctls_progress32" class: a progress bar. It answers its messages
// and tells nobody anything.
#include <algorithm>

#include "commctrl.h"
#include "control_base.h"
#include "control_paint.h"

namespace {

struct Progress {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

int lowest(const Progress& p) { return p.low < p.high ? p.low : p.high; }
int highest(const Progress& p) { return p.low < p.high ? p.high : p.low; }

int clamp(const Progress& p, long long pos) {
  if (pos < lowest(p)) return lowest(p);
  if (pos > highest(p)) return highest(p);
  return (int)pos;
}

// A step past one end of the range goes on from the other end.
int wrap(const Progress& p, long long pos) {
  long long lo = lowest(p), hi = highest(p), span = hi - lo;
  if (span == 0) return (int)lo;
  if (pos > hi) return (int)(lo + (pos - lo) % span);
  if (pos < lo) return (int)(hi - (lo - pos) % span);
  return (int)pos;
}

LRESULT set_range(Progress& p, int low, int high) {
  LRESULT old = MAKELONG(p.low, p.high);
  p.low = low;
  p.high = high;
  p.pos = clamp(p, p.pos);
  return old;
}

// A sunken box filled from the low end (the bottom when vertical) in the
// highlight colour as far as the position goes: in blocks, or smooth.
void paint(HWND hwnd, const Progress& p) {
  ControlCanvas c;
  if (!control_canvas_open(&c, hwnd, true, 0, 0)) return;
  DWORD style = control_style(hwnd);
  RECT r = c.client;
  FillRect(c.dc, &r, c.brush);
  DrawEdge(c.dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  r = control_inset(r, 1, 1);
  bool v = style & PBS_VERTICAL;
  int length = v ? r.bottom - r.top : r.right - r.left;
  long long span = (long long)highest(p) - lowest(p);
  int done = span > 0 ? (int)(((long long)p.pos - lowest(p)) * length / span) : 0;
  int thickness = v ? r.right - r.left : r.bottom - r.top;
  int block = style & PBS_SMOOTH ? length : std::max(1, thickness * 2 / 3);
  int gap = style & PBS_SMOOTH ? 0 : 2;
  HBRUSH ink = GetSysColorBrush(COLOR_HIGHLIGHT);
  for (int at = 0; at < done; at += block + gap) {
    int end = std::min(done, at + block);
    RECT piece = v ? RECT{r.left, r.bottom - end, r.right, r.bottom - at} : RECT{r.left + at, r.top, r.left + end, r.bottom};
    FillRect(c.dc, &piece, ink);
  }
  control_canvas_close(&c);
}

LRESULT handle_state(HWND hwnd, Progress& p, UINT msg, WPARAM wparam, LPARAM lparam) {
  int old = p.pos;
  switch (msg) {
    case WM_PAINT: paint(hwnd, p); return 0;
    case PBM_SETRANGE: return set_range(p, LOWORD(lparam), HIWORD(lparam));
    case PBM_SETRANGE32: return set_range(p, (int)wparam, (int)lparam);
    case PBM_SETPOS: p.pos = clamp(p, (int)wparam); return old;
    case PBM_DELTAPOS: p.pos = clamp(p, (long long)p.pos + (int)wparam); return old;
    case PBM_SETSTEP: {
      int old_step = p.step;
      p.step = (int)wparam;
      return old_step;
    }
    case PBM_STEPIT: p.pos = wrap(p, (long long)p.pos + p.step); return old;
    case PBM_GETRANGE:
      if (lparam) *(PPBRANGE)lparam = PBRANGE{p.low, p.high};
      return wparam ? p.low : p.high;
    case PBM_GETPOS: return p.pos;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Every change of the range or position shows at once.
LRESULT handle(HWND hwnd, Progress& p, UINT msg, WPARAM wparam, LPARAM lparam) {
  Progress before = p;
  LRESULT result = handle_state(hwnd, p, msg, wparam, lparam);
  if (before.low != p.low || before.high != p.high || before.pos != p.pos) control_redraw(hwnd);
  return result;
}

}  // namespace

LRESULT CALLBACK kv_progress_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<Progress>(hwnd, msg, wparam, lparam, handle);
}
