// The move and size loops of a window's frame (WM_SYSCOMMAND SC_MOVE and
// SC_SIZE): the window follows the mouse, or the arrow keys when the loop
// was started from the keyboard, until the button is released or Enter is
// pressed; Esc puts it back where it was.
#include <algorithm>

#include "rects.h"
#include "wm_input.h"
#include "wm_state.h"

namespace {

// How far an arrow key moves the window or its edge.
constexpr int kKeyStep = 8;

bool moves_left(int edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }
bool moves_right(int edge) { return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT; }
bool moves_top(int edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool moves_bottom(int edge) { return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT; }

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Loop {
  HWND hwnd;
  int edge;      // 0 when moving, else the WMSZ_* edge sized
  bool sizing;
  RECT start;    // screen coordinates, as the loop began
  POINT from;    // where the pointer was when it began
  MINMAXINFO limits;
  RECT asked;    // the last rectangle the pointer asked for
  RECT placed;   // where the window is
};

// The rectangle for the pointer at p: moved by the pointer's way, or with
// the sized edges following it within the tracking sizes.
RECT dragged(const Loop& l, POINT p) {
  LONG dx = p.x - l.from.x, dy = p.y - l.from.y;
  RECT r = l.start;
  if (!l.sizing) return rect_offset(r, dx, dy);
  POINT least = l.limits.ptMinTrackSize, most = l.limits.ptMaxTrackSize;
  if (moves_left(l.edge)) r.left = std::clamp(r.left + dx, r.right - most.x, r.right - least.x);
  if (moves_right(l.edge)) r.right = std::clamp(r.right + dx, r.left + least.x, r.left + most.x);
  if (moves_top(l.edge)) r.top = std::clamp(r.top + dy, r.bottom - most.y, r.bottom - least.y);
  if (moves_bottom(l.edge)) r.bottom = std::clamp(r.bottom + dy, r.top + least.y, r.top + most.y);
  return r;
}

// Puts the window at the screen rectangle; a child is placed in its
// parent's client coordinates.
void put(Loop& l, const RECT& r) {
  if (same(r, l.placed)) return;
  l.placed = r;
  POINT corner = {r.left, r.top};
  if (GetWindowLongA(l.hwnd, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(l.hwnd), &corner);
  SetWindowPos(l.hwnd, nullptr, corner.x, corner.y, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (l.sizing ? 0 : SWP_NOSIZE));
}

// The pointer is at p: the procedure may change the rectangle it asks for
// (WM_MOVING, WM_SIZING) before the window takes it.
void follow(Loop& l, POINT p) {
  RECT r = dragged(l, p);
  if (same(r, l.asked)) return;
  l.asked = r;
  SendMessageA(l.hwnd, l.sizing ? WM_SIZING : WM_MOVING, (WPARAM)l.edge, (LPARAM)&r);
  put(l, r);
}

// The edge an arrow key picks when the keyboard sizes a window.
int arrow_edge(WPARAM vk) {
  switch (vk) {
    case VK_LEFT: return WMSZ_LEFT;
    case VK_RIGHT: return WMSZ_RIGHT;
    case VK_UP: return WMSZ_TOP;
    case VK_DOWN: return WMSZ_BOTTOM;
    default: return 0;
  }
}

// Runs the loop until it ends (true) or is cancelled (false).
bool run(Loop& l, bool by_mouse) {
  POINT keyed = l.from;  // where the arrow keys have taken the pointer
  MSG m;
  for (;;) {
    WmDragStep step = wm_drag_input(l.hwnd, &m);
    if (step != WmDragStep::kInput) return step == WmDragStep::kEnd;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      if (m.wParam == VK_ESCAPE) return false;
      if (m.wParam == VK_RETURN) return true;
      int edge = arrow_edge(m.wParam);
      if (by_mouse || !edge) continue;
      if (l.sizing && !l.edge) {
        l.edge = edge;  // the first arrow picks the edge to size
        continue;
      }
      keyed.x += edge == WMSZ_LEFT ? -kKeyStep : edge == WMSZ_RIGHT ? kKeyStep : 0;
      keyed.y += edge == WMSZ_TOP ? -kKeyStep : edge == WMSZ_BOTTOM ? kKeyStep : 0;
      follow(l, keyed);
      continue;
    }
    if (!by_mouse) continue;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) follow(l, m.pt);
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      follow(l, m.pt);
      return true;
    }
  }
}

}  // namespace

void wm_size_move(HWND hwnd, WPARAM command, POINT screen) {
  // A maximised window keeps its place and size.
  if (!IsWindow(hwnd) || IsZoomed(hwnd)) return;
  bool sizing = (command & 0xFFF0) == SC_SIZE;
  int part = (int)(command & 0x0F);
  bool by_mouse = sizing ? part >= WMSZ_LEFT && part <= WMSZ_BOTTOMRIGHT : part == HTCAPTION;
  Loop l = {};
  l.hwnd = hwnd;
  l.sizing = sizing;
  l.edge = sizing && by_mouse ? part : 0;
  GetWindowRect(hwnd, &l.start);
  l.from = screen;
  l.asked = l.placed = l.start;
  if (sizing) l.limits = wm_min_max(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  if (!run(l, by_mouse)) put(l, l.start);
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}
