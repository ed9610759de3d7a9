// Injected input: hit testing, activation by the mouse, capture, double
// clicks, key state, the translation of keys into characters, and the
// cursor.
#include "kvplat_input.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "display_host.h"
#include "processthreadsapi.h"
#include "sysinfoapi.h"
#include "wm_activation.h"
#include "wm_input.h"
#include "wm_state.h"

namespace {

// The state of the devices, guarded by the window-manager lock.
POINT g_cursor_pos = {0, 0};
// Bit 0x80 says a key or button is down, and bit 0x01 flips with each new press. This table
// changes as soon as input is injected, while a queue's own keys change only when wm_input_taken
// is given the message.
BYTE g_async[256] = {};
HCURSOR g_cursor = nullptr;
int g_cursor_count = 0;

// The last press that may start a double click.
struct Click {
  // The empty record has a null window and so matches no press.
  HWND hwnd = nullptr;
  UINT down = 0;
  DWORD time = 0;
  POINT pt = {0, 0};
};
Click g_click;

// Each coordinate keeps its low 16 bits, so negative ones survive as signed words: pack(-1, 2)
// gives 0x0002FFFF.
LPARAM pack(LONG low, LONG high) { return (LPARAM)(((DWORD)(WORD)high << 16) | (WORD)low); }

// These three tables share one index, the button number: 0 left, 1 right, 2 middle.
constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr BYTE kButtonKey[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// With the lock held: the MK_ flags of the devices now.
WPARAM mouse_keys() {
  WPARAM keys = 0;
  if (g_async[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
  if (g_async[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
  if (g_async[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
  if (g_async[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
  if (g_async[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
  return keys;
}

// With the lock held: the queue input goes to, that of the foreground
// window's thread, else the caller's.
WmQueue* input_queue() {
  WmWindow* fg = wm_window(wm_foreground());
  return fg ? fg->queue : wm_queue_self();
}

// Takes the lock itself. Input for a window that has gone, or has no queue, is dropped without an
// error. The time and cursor position are those of the moment of queuing. WM_CHAR lies within the
// key range, so injected text wakes the queue as keys do.
void queue_input(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  wm_lock();
  if (WmWindow* w = wm_window(hwnd); w && w->queue) {
    w->queue->input.push_back(MSG{hwnd, msg, wparam, lparam, GetTickCount(), g_cursor_pos});
    bool key = msg >= WM_KEYFIRST && msg <= WM_KEYLAST;
    wm_queue_wake(w->queue, key ? QS_KEY : msg == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
  }
  wm_unlock();
}

// With the lock held: is the class of the window one with double clicks?
bool wants_double_clicks(HWND hwnd) {
  WmWindow* w = wm_window(hwnd);
  return w && w->cls && (w->cls->style & CS_DBLCLKS);
}

// With the lock held: a press becomes a double click when it repeats the
// last one soon and near enough; the press after a double click starts anew.
UINT press_kind(HWND hwnd, UINT down, DWORD now, POINT pt) {
  // The unsigned difference stays right when the tick count wraps: a press at 0xFFFFFFFB and one
  // at 5 are 10 ms apart.
  bool twice = wants_double_clicks(hwnd) && g_click.hwnd == hwnd && g_click.down == down &&
               now - g_click.time < GetDoubleClickTime() &&
               abs(pt.x - g_click.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               abs(pt.y - g_click.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (twice) {
    // Forgetting the press makes a third quick one a plain press, which may then start the next
    // double click.
    g_click = Click{};
    // The step from press to double click is 2 for each button, as from 0x201 to 0x203, so the
    // left button's serves all three.
    return down + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  g_click = Click{hwnd, down, now, pt};
  return down;
}

// A mouse event at the cursor: msg is the client-area message it makes.
void mouse_event(UINT msg, WPARAM extra) {
  // The lock is taken for short looks at the state and released before any SendMessageA, since the
  // window procedure may run on another thread and need the lock itself. What was read before a
  // send may therefore be out of date after it.
  wm_lock();
  POINT pt = g_cursor_pos;
  HWND captor = input_queue()->capture;
  wm_unlock();
  HWND hwnd = captor ? captor : wm_window_at(pt, {});
  if (msg == WM_MOUSEWHEEL) {
    // The wheel turns for the focus window, wherever the mouse is.
    wm_lock();
    HWND focus = input_queue()->focus;
    WPARAM keys = mouse_keys() | extra;
    wm_unlock();
    if (focus || hwnd) queue_input(focus ? focus : hwnd, msg, keys, pack(pt.x, pt.y));
    return;
  }
  if (!hwnd) return;
  // A window with the capture is not asked: it gets all events as client-area ones, even outside
  // its bounds, where the client coordinates may be negative.
  LRESULT hit = captor ? HTCLIENT : SendMessageA(hwnd, WM_NCHITTEST, 0, pack(pt.x, pt.y));
  // A window that answers HTTRANSPARENT (a group box) lets the window below
  // it have the mouse.
  std::vector<HWND> transparent;
  // Each window passed over joins the list that the next search leaves out. After 64 of them the
  // answer is still HTTRANSPARENT and the event is dropped below.
  while (hit == HTTRANSPARENT && transparent.size() < 64) {
    transparent.push_back(hwnd);
    if (!(hwnd = wm_window_at(pt, transparent))) return;
    hit = SendMessageA(hwnd, WM_NCHITTEST, 0, pack(pt.x, pt.y));
  }
  if (hit == HTNOWHERE || hit == HTTRANSPARENT || hit == HTERROR) {
    // No mouse message follows HTERROR, but the window still hears of the event through
    // WM_SETCURSOR, with the mouse message in the high word.
    if (hit == HTERROR && !captor) SendMessageA(hwnd, WM_SETCURSOR, (WPARAM)hwnd, pack((LONG)hit, msg));
    return;
  }
  bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  if (press && !captor) {
    wm_lock();
    WmWindow* top = wm_top_level(wm_window(hwnd));
    HWND top_hwnd = top ? top->self : nullptr;
    // The comparison is with the active window of the clicked window's own queue, which need not
    // be the queue of the foreground window.
    bool inactive = top && top->queue->active != top_hwnd;
    wm_unlock();
    if (inactive) {
      // The answer settles two things apart: whether the top-level window is activated, and
      // whether the press is eaten. MA_NOACTIVATE does neither, so the press goes on to the
      // inactive window.
      LRESULT how = SendMessageA(hwnd, WM_MOUSEACTIVATE, (WPARAM)top_hwnd, pack((LONG)hit, msg));
      if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) wm_activate(top_hwnd, WA_CLICKACTIVE);
      if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
    }
  }
  if (!captor) SendMessageA(hwnd, WM_SETCURSOR, (WPARAM)hwnd, pack((LONG)hit, msg));
  // The handlers of the messages just sent may have destroyed the window.
  if (!IsWindow(hwnd)) return;
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  // This comes after activation, so an eaten press never counts as the first half of a double
  // click, and before the frame's messages are made, so that a double click on the frame is found
  // too.
  if (press) msg = press_kind(hwnd, msg, GetTickCount(), pt);
  WPARAM keys = mouse_keys() | extra;
  POINT origin = w ? wm_client_origin(w) : POINT{0, 0};
  wm_unlock();
  if (hit == HTCLIENT) {
    queue_input(hwnd, msg, keys, pack(pt.x - origin.x, pt.y - origin.y));
  } else {
    // Frame messages lie in the same order as client ones, so a shift is enough: WM_LBUTTONDOWN,
    // 0x201, becomes WM_NCLBUTTONDOWN, 0xA1. They carry the hit code and screen coordinates.
    queue_input(hwnd, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, (WPARAM)hit, pack(pt.x, pt.y));
  }
}

// With the lock held: the key state of a press or release.
void key_state(BYTE* keys, UINT vk, bool down) {
  // Only a change from up to down flips the toggle bit, so a repeating key leaves it alone. From
  // 0x00, press, release and press give 0x81, 0x01 and 0x80.
  if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;
  keys[vk] = down ? keys[vk] | 0x80 : keys[vk] & ~0x80;
}

bool is_down(const BYTE* keys, UINT vk) { return keys[vk] & 0x80; }

// The character of a key on the Japanese keyboard (code page 932), 0 when
// it makes none.
int key_char(UINT vk, const BYTE* keys, bool sys) {
  bool shift = is_down(keys, VK_SHIFT);
  bool ctrl = is_down(keys, VK_CONTROL) && !sys;
  bool caps = keys[VK_CAPITAL] & 0x01;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return (int)(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: both together give a small letter.
    return shift != caps ? (int)vk : (int)(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return 0;
    // The leading zero byte means that Shift+0 makes no character, while Shift+2 gives a double
    // quote.
    static const char kShifted[] = "\0!\"#$%&'()";
    return shift ? kShifted[vk - '0'] : (int)vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)(vk - VK_NUMPAD0 + '0');
  struct Oem {
    UINT vk;
    char plain, shifted;
  };
  static const Oem kOem[] = {{VK_SPACE, ' ', ' '}, {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},
                             {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'},
                             {0xBA, ':', '*'}, {0xBB, ';', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '='},
                             {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '@', '`'}, {0xDB, '[', '{'},
                             {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '^', '~'}, {0xE2, '\\', '_'}};
  for (const Oem& o : kOem)
    if (o.vk == vk) return ctrl && vk != VK_SPACE ? 0 : shift ? o.shifted : o.plain;
  switch (vk) {
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 0x7F : 8;
    case VK_TAB: return ctrl ? 0 : 9;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

// The gap between the ranges holds the single-byte katakana, 0xA1 to 0xDF.
bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

// Brings the queue's key state up to the message taken, so that GetKeyState answers for that
// moment and not for the devices now.
void wm_input_taken(WmQueue* q, const MSG& msg) {
  switch (msg.message) {
    // Presses and releases on the frame count as those in the client area.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: key_state(q->keys, VK_LBUTTON, true); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: key_state(q->keys, VK_RBUTTON, true); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: key_state(q->keys, VK_MBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: key_state(q->keys, VK_LBUTTON, false); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: key_state(q->keys, VK_RBUTTON, false); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: key_state(q->keys, VK_MBUTTON, false); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: key_state(q->keys, (UINT)msg.wParam & 0xFF, true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: key_state(q->keys, (UINT)msg.wParam & 0xFF, false); break;
    default: break;
  }
}

POINT wm_cursor_pos() { return g_cursor_pos; }

bool wm_take_input(MSG* msg) {
  // The range also spans keyboard and other messages; PM_QS_INPUT keeps posted ones such as
  // WM_COMMAND out.
  return PeekMessageA(msg, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT) != FALSE;
}

void kvplat_input_mouse_move(int x, int y) {
  wm_lock();
  g_cursor_pos = POINT{x, y};
  wm_unlock();
  mouse_event(WM_MOUSEMOVE, 0);
}

void kvplat_input_mouse_button(int button, BOOL down) {
  if (button < 0 || button > 2) return;
  wm_lock();
  // The state changes before the event is made, so the MK_ flags of a press include its own button
  // and those of a release do not.
  key_state(g_async, kButtonKey[button], down);
  wm_unlock();
  mouse_event(down ? kDown[button] : kUp[button], 0);
}

// Real time: the presenter's wait does not stop with a test's virtual clock.
BOOL wm_input_settled(unsigned milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    wm_lock();
    WmQueue* q = input_queue();
    // The caller's own queue counts as settled at once, since the caller cannot empty it while it
    // sleeps here.
    bool settled = q == wm_queue_self() || (q->input.empty() && q->sent.empty() && q->waits_for_input.load());
    wm_unlock();
    if (settled) return TRUE;
    if (std::chrono::steady_clock::now() >= until) return FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void kvplat_input_mouse_wheel(int delta) { mouse_event(WM_MOUSEWHEEL, (WPARAM)((DWORD)(WORD)(short)delta << 16)); }

void kvplat_input_key(UINT vk, BOOL down) {
  vk &= 0xFF;
  wm_lock();
  // Must be read before key_state overwrites it; it tells a repeat from a first press.
  bool was_down = is_down(g_async, vk);
  key_state(g_async, vk, down);
  bool alt = is_down(g_async, VK_MENU);
  bool ctrl = is_down(g_async, VK_CONTROL);
  WmQueue* q = input_queue();
  HWND target = q->focus ? q->focus : q->active;
  bool no_focus = q->focus == nullptr;
  wm_unlock();
  if (!target) return;
  // Ctrl with Alt makes ordinary key messages. Without a focus window the active window gets the
  // key as a system key.
  bool sys = (alt && !ctrl) || vk == VK_F10 || no_focus;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  DWORD flags = 1;  // repeat count
  if (alt) flags |= (DWORD)KF_ALTDOWN << 16;
  if (was_down) flags |= (DWORD)KF_REPEAT << 16;
  // A release always has both top bits set: without Alt its lParam is 0xC0000001, and that of a
  // repeated press 0x40000001.
  if (!down) flags |= (DWORD)(KF_UP | KF_REPEAT) << 16;
  queue_input(target, msg, vk, (LPARAM)flags);
}

void kvplat_input_text(LPCSTR text) {
  wm_lock();
  HWND target = input_queue()->focus;
  wm_unlock();
  if (!target || !text) return;
  for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
    queue_input(target, WM_CHAR, *p, 1);
    // A two-byte character goes as two messages, lead byte first.
    if (lead_byte(*p) && p[1]) queue_input(target, WM_CHAR, *++p, 1);
  }
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  UINT m = lpMsg->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    wm_lock();
    BYTE keys[256];
    // The queue's keys are used, not g_async, so a Shift released since the key message was taken
    // still counts.
    memcpy(keys, wm_queue_self()->keys, sizeof keys);
    wm_unlock();
    bool sys = m == WM_SYSKEYDOWN;
    if (int c = key_char((UINT)lpMsg->wParam & 0xFF, keys, sys))
      PostMessageA(lpMsg->hwnd, sys ? WM_SYSCHAR : WM_CHAR, (WPARAM)c, lpMsg->lParam);
    else if (!sys && lpMsg->wParam == VK_F1)
      PostMessageA(lpMsg->hwnd, WM_KEYF1, 0, 0);
  }
  return TRUE;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
  BYTE k = wm_locked([=] { return wm_queue_self()->keys[nVirtKey & 0xFF]; });
  // A key that is down gives a negative result: 0xFF80, or 0xFF81 with the toggle bit.
  return (SHORT)((k & 0x80 ? 0xFF80 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
  BYTE k = wm_locked([=] { return g_async[vKey & 0xFF]; });
  return (SHORT)(k & 0x80 ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState) {
  wm_lock();
  memcpy(lpKeyState, wm_queue_self()->keys, 256);
  wm_unlock();
  return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  wm_lock();
  // Only the calling thread's queue changes; GetAsyncKeyState still answers from the devices.
  memcpy(wm_queue_self()->keys, lpKeyState, 256);
  wm_unlock();
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  return wm_locked([=] { return std::exchange(g_cursor, hCursor); });
}

HCURSOR wm_current_cursor(int* show_count) {
  *show_count = g_cursor_count;
  return g_cursor;
}

HCURSOR WINAPI GetCursor(void) {
  return wm_locked([] { return g_cursor; });
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  *lpPoint = wm_locked([] { return g_cursor_pos; });
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  // Runs as a real mouse move, with hit test and messages. On a screen 640 wide, X = 5000 becomes
  // 639.
  kvplat_input_mouse_move(std::clamp(X, 0, GetSystemMetrics(SM_CXSCREEN) - 1),
                          std::clamp(Y, 0, GetSystemMetrics(SM_CYSCREEN) - 1));
  return TRUE;
}

int WINAPI ShowCursor(BOOL bShow) {
  wm_lock();
  // Calls nest: two hides from 0 give -2, and two shows are needed to come back to 0.
  int count = g_cursor_count += bShow ? 1 : -1;
  wm_unlock();
  return count;
}
