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

// The button acts when the press ends over it (or the responder ends the
// press where the mouse is); a press that is cancelled does nothing.
void press_button(HWND hwnd, LRESULT hit, WPARAM command) {
  MSG m;
  for (;;) {
    WmDragStep step = wm_drag_input(hwnd, &m);
    if (step == WmDragStep::kCancel) return;
    if (step == WmDragStep::kEnd) GetCursorPos(&m.pt);
    else if (m.message != WM_LBUTTONUP && m.message != WM_NCLBUTTONUP) continue;
    LRESULT at = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELONG(m.pt.x, m.pt.y));
    if (at == hit) SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELONG(m.pt.x, m.pt.y));
    return;
  }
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
