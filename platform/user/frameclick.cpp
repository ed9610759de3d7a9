// Presses of the left button on a window's frame, as the default window
// procedure handles WM_NCLBUTTONDOWN.
#include "wm_activation.h"
#include "wm_input.h"
#include "wm_state.h"

namespace {

// The system command of a caption button, 0 for another part.
WPARAM button_command(HWND hwnd, LRESULT hit) {
  switch (hit) {
    case HTCLOSE: return SC_CLOSE;
    case HTMINBUTTON: return SC_MINIMIZE;
    case HTMAXBUTTON: return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    default: return 0;
  }
}

// The release of a press the window holds the mouse for: where it ended,
// false when the press was cancelled.
bool released(HWND hwnd, POINT* at) {
  MSG m;
  for (;;) {
    WmDragStep step = wm_drag_input(hwnd, &m);
    if (step == WmDragStep::kCancel) return false;
    if (step == WmDragStep::kEnd) {
      GetCursorPos(at);
      return true;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      *at = m.pt;
      return true;
    }
  }
}

// The button acts when the press ends over it (or the responder ends the
// press where the mouse is); a press that is cancelled does nothing. The
// window holds the mouse meanwhile, so that the release comes to it
// wherever it happens.
void press_button(HWND hwnd, LRESULT hit, WPARAM command) {
  SetCapture(hwnd);
  POINT at = {0, 0};
  bool ended = released(hwnd, &at);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (ended && SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELONG(at.x, at.y)) == hit)
    SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELONG(at.x, at.y));
}

}  // namespace

void wm_frame_click(HWND hwnd, LRESULT hit, POINT screen) {
  HWND top = wm_locked([=] {
    WmWindow* w = wm_top_level(wm_window(hwnd));
    return w ? w->self : nullptr;
  });
  if (top && GetActiveWindow() != top && hit != HTNOWHERE) wm_activate(top, WA_CLICKACTIVE);
  LPARAM at = MAKELONG(screen.x, screen.y);
  if (hit == HTCAPTION) {
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, at);
  } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    // The border parts run in the order of the sizing edges.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + WMSZ_LEFT + (hit - HTLEFT), at);
  } else if (WPARAM command = button_command(hwnd, hit)) {
    press_button(hwnd, hit, command);
  }
}
