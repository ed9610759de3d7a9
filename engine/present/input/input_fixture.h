// A control in a host window for the mouse and keyboard tests: the host
// records every notification with its argument words and answers through
// rzSetRC; the control's window is subclassed by a test procedure that
// routes mouse and key messages to the handlers (as the control's own
// window procedure will), records the private messages the handlers send
// and answers those that no code serves yet.
#ifndef KV_INPUT_FIXTURE_H
#define KV_INPUT_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzhittest.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace inputtest {

// One notification as the host saw it.
struct Notice {
  uint16_t code;
  int32_t words[6];
};

// A message the control sent itself (or its window got), as the test
// procedure saw it.
struct Sent {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Recorder {
  std::vector<Notice> notices;
  std::map<uint16_t, uint32_t> answers;  // rzSetRC answers by code
  std::vector<Sent> sent;
  std::map<UINT, LRESULT> replies;  // private messages answered by the test
  std::function<void(uint16_t)> on_notice;
  WNDPROC original = nullptr;
  RZ_INSTANCE* in = nullptr;

  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> out;
    for (const Notice& n : notices) out.push_back(n.code);
    return out;
  }
  const Notice* last(uint16_t code) const {
    for (auto it = notices.rbegin(); it != notices.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  std::vector<Sent> of(UINT message) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.message == message) out.push_back(s);
    return out;
  }
};

inline Recorder* g_recorder = nullptr;

inline LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_recorder) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  Notice n{HIWORD(wparam), {}};
  if (const uint32_t* args = rzGetNotifyArgs(control))
    for (int i = 0; i < 6; ++i) n.words[i] = static_cast<int32_t>(args[i]);
  g_recorder->notices.push_back(n);
  auto answer = g_recorder->answers.find(n.code);
  if (answer != g_recorder->answers.end()) rzSetRC(control, answer->second);
  if (g_recorder->on_notice) g_recorder->on_notice(n.code);
  return 0;
}

// The messages the control's own window procedure will route to the
// handlers, routed so here; everything else goes on to the engine's.
inline LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Recorder* r = g_recorder;
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!r || !in) return r ? CallWindowProcA(r->original, window, message, wparam, lparam) : 0;
  const bool mine = (message >= 1302 && message <= 1366) || message == WM_VSCROLL || message == WM_SETREDRAW;
  if (mine) r->sent.push_back({message, wparam, lparam});
  auto reply = r->replies.find(message);
  if (reply != r->replies.end()) return reply->second;
  const auto x = static_cast<int16_t>(LOWORD(lparam)), y = static_cast<int16_t>(HIWORD(lparam));
  return rzRecoveryRun(in, window, [&]() -> LRESULT {
    switch (message) {
      case WM_SETCURSOR:
        if (!(in->state1 & RZ_SF1_DRAGGING) && LOWORD(lparam) != HTCLIENT)
          return CallWindowProcA(r->original, window, message, wparam, lparam);
        {
          POINT p;
          GetCursorPos(&p);
          ScreenToClient(window, &p);
          rzSetMouseCursor(in, p.x, p.y);
        }
        return 1;
      case WM_LBUTTONDOWN: {
        in->state2 |= RZ_SF2_LBUTTON_DOWN;
        const int32_t answer = rzOnLButtonDown(in, x, y);
        rzCancelPendingTimer(in);
        return answer;
      }
      case WM_LBUTTONUP:
        in->state2 &= ~RZ_SF2_LBUTTON_DOWN;
        return rzOnLButtonUp(in, x, y);
      case WM_LBUTTONDBLCLK: {
        const int32_t answer = rzOnLButtonDblClk(in, x, y);
        rzCancelPendingTimer(in);
        return answer;
      }
      case WM_MOUSEMOVE:
        return rzOnMouseMove(in, POINT{x, y}, static_cast<UINT>(wparam));
      case WM_CHAR: {
        const int32_t answer = rzOnChar(in, lparam, static_cast<UINT>(wparam));
        rzCancelPendingTimer(in);
        return answer;
      }
      case WM_KEYDOWN: {
        const int32_t answer = rzOnKeyDown(in, lparam, static_cast<UINT>(wparam));
        rzCancelPendingTimer(in);
        return answer;
      }
      case WM_SYSCHAR: {
        // The character goes to the accelerators first; the host's 0x912
        // is not raised here.
        const int32_t answer = rzColumnAccelerator(in, static_cast<UINT>(wparam));
        rzCancelPendingTimer(in);
        return answer ? answer : CallWindowProcA(r->original, window, message, wparam, lparam);
      }
      case WM_SYSCOMMAND:
        if (in->state1 & RZ_SF1_SWALLOW_SYSCOMMAND) {
          in->state1 &= ~RZ_SF1_SWALLOW_SYSCOMMAND;
          r->sent.push_back({message, wparam, 1});  // swallowed
          return 0;
        }
        r->sent.push_back({message, wparam, 0});
        return CallWindowProcA(r->original, window, message, wparam, lparam);
      case WM_MOUSEWHEEL:
        return rzOnMouseWheel(in, window, lparam, wparam, 10, 0);
      case WM_TIMER:
        return rzOnTimer(in, nullptr, wparam);
      default:
        return CallWindowProcA(r->original, window, message, wparam, lparam);
    }
  });
}

inline void register_host() {
  static const bool done = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "input_test_host";
    RegisterClassA(&wc);
    return true;
  }();
  (void)done;
}

// The control over the source, with empty rows (or rows a test loads), laid
// out in a client area of the size, as a child of the host at its client
// origin; the test procedure in front of the engine's.
class Control : public ::testing::Test {
 protected:
  void make(const std::string& source, int32_t rows, int16_t width = 400, int16_t height = 300, DWORD style = 0) {
    register_host();
    g_recorder = &rec_;
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), error_, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error_;
    host_ = CreateWindowExA(0, "input_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                            nullptr, nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, host_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_TRUE(host_ && control_);
    rec_.in = in_;
    // The creation style the control window's creation keeps.
    in_->style = WS_CHILD | WS_VISIBLE | style;
    rec_.original = reinterpret_cast<WNDPROC>(
        SetWindowLongA(control_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&control_proc))));
    for (int32_t r = 0; r < rows; ++r)
      ASSERT_NE(nullptr, rzBufferRowAppend(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY));
    rzSetExtent(in_, width, height);
    lay_out();
    SetActiveWindow(host_);
    SetFocus(control_);
  }
  void lay_out() {
    rzLayout(in_, 0);
    rzVisibleRowsCompute(in_);
  }
  void TearDown() override {
    release_all();
    // The window's destruction goes through the test procedure to the
    // engine's, which releases the instance.
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (host_) DestroyWindow(host_);
    control_ = host_ = nullptr;
    g_recorder = nullptr;
  }
  // Lets go of every button and key the test may have left down.
  void release_all() {
    if (GetKeyState(VK_LBUTTON) < 0) kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    for (UINT vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
      if (GetKeyState(vk) < 0) kvplat_input_key(vk, FALSE);
    pump();
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // The mouse to a client point of the control.
  void move_to(int32_t x, int32_t y) {
    POINT p{x, y};
    ClientToScreen(control_, &p);
    kvplat_input_mouse_move(p.x, p.y);
    pump();
  }
  void press(bool down) {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down ? TRUE : FALSE);
    pump();
  }
  void click(int32_t x, int32_t y) {
    move_to(x, y);
    press(true);
    press(false);
  }
  void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    pump();
  }
  RZ_OBJECT* named(const char* name) {
    struct Find {
      static int by_name(RZ_INSTANCE*, RZ_OBJECT* o, void* wanted) {
        return o->name && !strcmp(o->name, static_cast<const char*>(wanted));
      }
    };
    RZ_OBJECT* o = rzForEachObject(in_, const_cast<char*>(name), &Find::by_name, 0);
    EXPECT_NE(nullptr, o) << name;
    return o;
  }
  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in_->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }

  Recorder rec_;
  char error_[RZ_COMPILE_ERROR_SIZE] = {};
  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, control_ = nullptr;
};

}  // namespace inputtest

#endif
