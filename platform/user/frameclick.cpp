// Presses of the left button on a window's frame, as the default window
// procedure handles WM_NCLBUTTONDOWN.
// UNFINISHED: the move and size loops of the caption and the borders are
// not built; the caption only activates.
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

}  // namespace

void wm_frame_click(HWND hwnd, LRESULT hit) {
  HWND top = wm_locked([=] {
    WmWindow* w = wm_top_level(wm_window(hwnd));
    return w ? w->self : nullptr;
  });
  if (top && GetActiveWindow() != top && hit != HTNOWHERE) wm_activate(top, WA_CLICKACTIVE);
  WPARAM command = button_command(hwnd, hit);
  if (!command) return;
  // The button acts when the press ends over it; a press that runs out of
  // input is cancelled.
  MSG m;
  while (wm_take_input(&m)) {
    if (m.message != WM_LBUTTONUP && m.message != WM_NCLBUTTONUP) continue;
    LRESULT at = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELONG(m.pt.x, m.pt.y));
    if (at == hit) SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELONG(m.pt.x, m.pt.y));
    return;
  }
}
