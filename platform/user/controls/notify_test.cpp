// Every control survives a parent that destroys it when it hears from it.
#include "control_fixture.h"

namespace {

// The window procedure takes no extra argument, so each case leaves here the message and code at
// which the parent is to strike.
UINT g_kill_msg;
WORD g_kill_code;

// Destroys the control that tells it g_kill_code by g_kill_msg.
LRESULT CALLBACK destroying_parent(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // WM_COMMAND carries the code in the high word, the scroll messages in the low word. Both pass
  // the control's handle as lparam. The control is destroyed while its own procedure is still
  // waiting for the parent's answer.
  WORD code = msg == WM_COMMAND ? HIWORD(wparam) : LOWORD(wparam);
  if (msg == g_kill_msg && code == g_kill_code) DestroyWindow((HWND)lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

struct Sent {
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

TEST(ControlNotifyTest, ParentMayDestroyTheControlWhenItHearsFromIt) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = destroying_parent;
  wc.lpszClassName = "KvDestroyingParent";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND parent = CreateWindowExA(0, "KvDestroyingParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(parent);
  // On the scroll bar these points hit the left arrow, the thumb at its lowest position, and a
  // place further right to drag it to.
  const LPARAM in = MAKELPARAM(5, 5), thumb = MAKELPARAM(25, 10), far = MAKELPARAM(150, 10);
  struct Case {
    LPCSTR cls;
    DWORD style;
    UINT msg;
    WORD code;
    std::vector<Sent> sent;
  } cases[] = {
      {"button", BS_AUTOCHECKBOX, WM_COMMAND, BN_CLICKED, {{WM_LBUTTONDOWN, MK_LBUTTON, in}, {WM_LBUTTONUP, 0, in}}},
      {"button", BS_AUTORADIOBUTTON, WM_COMMAND, BN_CLICKED, {{BM_CLICK, 0, 0}}},
      {"button", BS_PUSHBUTTON, WM_COMMAND, BN_CLICKED, {{WM_KEYDOWN, VK_SPACE, 0}, {WM_KEYUP, VK_SPACE, 0}}},
      {"button", BS_AUTORADIOBUTTON | BS_NOTIFY, WM_COMMAND, BN_SETFOCUS, {{WM_SETFOCUS, 0, 0}}},
      {"button", BS_PUSHBUTTON | BS_NOTIFY, WM_COMMAND, BN_KILLFOCUS, {{WM_KEYDOWN, VK_SPACE, 0}, {WM_KILLFOCUS, 0, 0}}},
      {"static", SS_NOTIFY, WM_COMMAND, STN_CLICKED, {{WM_LBUTTONDOWN, MK_LBUTTON, in}}},
      {"scrollbar", SBS_HORZ, WM_HSCROLL, SB_LINELEFT, {{WM_LBUTTONDOWN, MK_LBUTTON, in}, {WM_LBUTTONUP, 0, in}}},
      {"scrollbar", SBS_HORZ, WM_HSCROLL, SB_THUMBPOSITION,
       {{WM_LBUTTONDOWN, MK_LBUTTON, thumb}, {WM_MOUSEMOVE, MK_LBUTTON, far}, {WM_LBUTTONUP, 0, far}}},
      {TRACKBAR_CLASSA, 0, WM_HSCROLL, TB_THUMBPOSITION,
       {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 10)}, {WM_MOUSEMOVE, MK_LBUTTON, far}, {WM_LBUTTONUP, 0, far}}},
      {TRACKBAR_CLASSA, 0, WM_HSCROLL, TB_PAGEDOWN, {{WM_LBUTTONDOWN, MK_LBUTTON, far}, {WM_LBUTTONUP, 0, far}}},
      {TRACKBAR_CLASSA, 0, WM_HSCROLL, TB_LINEDOWN, {{WM_KEYDOWN, VK_RIGHT, 0}, {WM_KEYUP, VK_RIGHT, 0}}},
  };
  for (const Case& c : cases) {
    HWND h = CreateWindowExA(0, c.cls, "", WS_CHILD | c.style, 0, 0, 200, 20, parent, (HMENU)100, nullptr, nullptr);
    ASSERT_TRUE(h) << c.cls;
    // Picks out the scroll bars: statics also begin with 's' but report by WM_COMMAND. The range
    // gives the thumb somewhere to go.
    if (c.msg == WM_HSCROLL && c.cls[0] == 's') SendMessageA(h, SBM_SETRANGE, 0, 100);
    g_kill_msg = c.msg;
    g_kill_code = c.code;
    // The control may be gone before the list ends; what is left is then sent to a handle that
    // names no window.
    for (const Sent& s : c.sent) SendMessageA(h, s.msg, s.wparam, s.lparam);
    EXPECT_FALSE(IsWindow(h)) << c.cls << " " << std::hex << c.style << " code " << c.code;
    // A control that outlived its case is removed, so that it cannot disturb the next one.
    if (IsWindow(h)) DestroyWindow(h);
  }
  DestroyWindow(parent);
  // Empties the queue so that messages left by the destroyed windows do not reach a later test.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

}  // namespace
