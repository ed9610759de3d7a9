// The "msctls_progress32" class: a progress bar. It answers its messages
// and tells nobody anything.
#include "commctrl.h"
#include "control_base.h"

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

// UNFINISHED: the bar is drawn (and redrawn after each change) once the
// window manager's painting and the drawing functions are there.
LRESULT handle(HWND hwnd, Progress& p, UINT msg, WPARAM wparam, LPARAM lparam) {
  int old = p.pos;
  switch (msg) {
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

}  // namespace

LRESULT CALLBACK kv_progress_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<Progress>(hwnd, msg, wparam, lparam, handle);
}
