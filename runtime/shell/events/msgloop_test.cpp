// The window layer's message loop: what one pump does with each kind of
// message, the translations the session's context asks for, and how nested
// loops end one at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/api/fnmsgloop.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/libhooks.h"
#include "ob_session.h"
#include "windows.h"
#include "winmdi.h"

namespace {

std::vector<std::string>& seen() {
  static std::vector<std::string> list;
  return list;
}
std::function<void(UINT)>& on_message() {
  static std::function<void(UINT)> fn;
  return fn;
}

LRESULT CALLBACK recorder(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER || msg == WM_COMMAND || msg == WM_CHAR) {
    seen().push_back(std::to_string(msg) + ":" + std::to_string(wp));
    if (on_message()) on_message()(msg);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class MessageLoop : public ::testing::Test {
 protected:
  // Each case counts the pumps its messages take: it starts from a queue that
  // holds none of an earlier test's messages (the thread's WM_NULL that a
  // closed application window leaves behind) and leaves none to the next.
  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void SetUp() override {
    drain();
    FN_LibAttach(GetModuleHandleA(nullptr));
    WNDCLASSA wc{};
    wc.lpfnWndProc = recorder;
    wc.lpszClassName = "KvLoopTest";
    RegisterClassA(&wc);
    rt_ = FN_Init(session_.ctx(), session_.pool(), nullptr, 1);
    ASSERT_NE(rt_, nullptr);
    window_ = CreateWindowExA(0, "KvLoopTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    seen().clear();
    on_message() = nullptr;
  }
  void TearDown() override {
    on_message() = nullptr;
    DestroyWindow(window_);
    FN_Uninit(session_.ctx());
    UnregisterClassA("KvLoopTest", nullptr);
    drain();
  }
  // One pump of an installed handler: got, stop.
  std::pair<int, int> pump(FN_DISPATCH_HANDLER& handler) {
    int got = -1, stop = -1;
    EXPECT_EQ(FN_DispatchPump(&handler, &got, &stop), 0);
    return {got, stop};
  }
  obtest::Session session_;
  FN_RTCONTEXT* rt_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(MessageLoop, OnePumpTakesOneMessage) {
  FN_DISPATCH_HANDLER handler;
  ob_set_windows_dispatch_handler(session_.ctx(), &handler);
  const DWORD thread = GetCurrentThreadId();
  struct Case {
    const char* what;
    std::function<void()> post;
    std::pair<int, int> want;
    size_t dispatched;
  } cases[] = {
      {"empty queue", [] {}, {0, 0}, 0},
      {"window message", [&] { PostMessageA(window_, WM_USER + 5, 7, 0); }, {1, 0}, 1},
      {"quit", [] { PostQuitMessage(3); }, {1, 1}, 0},
      {"posted-event wake", [&] { PostThreadMessageA(thread, 0x808, 0, 0); }, {1, 0}, 0},
      {"thread WM_USER without the flag", [&] { PostThreadMessageA(thread, WM_USER, 0, 0); }, {1, 0}, 0},
      {"thread WM_USER with the flag",
       [&] {
         handler.stop_on_thread_user_message = 1;
         PostThreadMessageA(thread, WM_USER, 0, 0);
       },
       {1, 1},
       0},
      {"pending exit on an empty queue", [&] { rt_->pending_loop_exits = 2; }, {0, 1}, 0},
      {"pending exit with a message", [&] { PostMessageA(window_, WM_USER + 6, 0, 0); }, {1, 1}, 1},
  };
  for (const Case& c : cases) {
    seen().clear();
    c.post();
    EXPECT_EQ(pump(handler), c.want) << c.what;
    EXPECT_EQ(seen().size(), c.dispatched) << c.what;
    handler.stop_on_thread_user_message = 0;
  }
  EXPECT_EQ(rt_->pending_loop_exits, 0);
  ob_set_windows_dispatch_handler(session_.ctx(), nullptr);
}

// The frame's accelerators translate only with both a frame window and a
// table; characters are made from keys on the way.
TEST_F(MessageLoop, AcceleratorsNeedTheFrameAndTheTable) {
  FN_DISPATCH_HANDLER handler;
  ob_set_windows_dispatch_handler(session_.ctx(), &handler);
  ACCEL accel{FVIRTKEY, 'K', 4242};
  HACCEL table = CreateAcceleratorTableA(&accel, 1);
  for (int setup = 0; setup < 3; setup++) {
    rt_->frame_window = setup >= 1 ? window_ : nullptr;
    rt_->accelerators = setup != 1 ? table : nullptr;
    seen().clear();
    PostMessageA(window_, WM_KEYDOWN, 'K', 1);
    pump(handler);
    pump(handler);  // the character an untranslated key made
    const bool translated = setup == 2;
    EXPECT_EQ(seen(), translated ? std::vector<std::string>{"273:" + std::to_string(MAKEWPARAM(4242, 1))} : std::vector<std::string>{"258:107"})
        << setup;
  }
  rt_->frame_window = nullptr;
  rt_->accelerators = nullptr;
  DestroyAcceleratorTable(table);
  ob_set_windows_dispatch_handler(session_.ctx(), nullptr);
}

// A loop inside a loop: a quit or a pending exit ends only the inner one,
// and each loop puts back the handler it found.
TEST_F(MessageLoop, NestedLoopsEndOneAtATime) {
  std::vector<int> depth;
  on_message() = [&](UINT msg) {
    depth.push_back(rt_->loop_nesting);
    if (msg == WM_USER + 1) {
      PostQuitMessage(0);
      FN_AppMessageLoop(session_.ctx());  // ends on the quit
      depth.push_back(-rt_->loop_nesting);
      rt_->pending_loop_exits = 1;
      PostMessageA(window_, WM_USER + 2, 0, 0);
      FN_AppMessageLoop(session_.ctx());  // ends on the pending exit
      depth.push_back(-rt_->loop_nesting);
      PostMessageA(window_, WM_USER + 3, 0, 0);
    }
    if (msg == WM_USER + 3) rt_->pending_loop_exits = 1;  // ends the outer loop
  };
  PostMessageA(window_, WM_USER + 1, 0, 0);
  EXPECT_EQ(FN_RunMessageLoop(session_.ctx()), 0);
  EXPECT_EQ(depth, (std::vector<int>{1, -1, 2, -1, 1}));
  EXPECT_EQ(rt_->loop_nesting, 0);
  EXPECT_EQ(rt_->pending_loop_exits, 0);
  const void* handler = session_.ctx()->dispatch_handler;  // a packed field
  EXPECT_EQ(handler, nullptr);
  EXPECT_EQ(seen(), (std::vector<std::string>{"1025:0", "1026:0", "1027:0"}));
}

}  // namespace
