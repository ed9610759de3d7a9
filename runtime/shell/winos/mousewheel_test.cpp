// The wheel: the old drivers' message forwarded as WM_MOUSEWHEEL up the
// parent chain from the focus, and what the system says of the wheel.
#include <gtest/gtest.h>

#include <vector>

#include "kvplat_input.h"
#include "shwinos.h"
#include "winuser.h"

namespace {

// Drives the wheel filter over three nested windows of one class, whose procedure logs each
// WM_MOUSEWHEEL and accepts it only at the window that taker() names. The log and the taker are
// statics shared by the tests, so the fixture empties the log before each test and resets the
// taker after it.
struct Wheel {
  HWND to;
  WPARAM wparam;
  LPARAM lparam;
};

std::vector<Wheel>& wheels() {
  static std::vector<Wheel> list;
  return list;
}
HWND& taker() {
  static HWND h;
  return h;
}

LRESULT CALLBACK recorder(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEWHEEL) {
    wheels().push_back(Wheel{h, wp, lp});
    // A nonzero answer ends the filter's climb; with a null taker no window matches and the climb
    // runs past the top.
    return h == taker();
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class MouseWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recorder;
    wc.lpszClassName = "KvWheelRecorder";
    RegisterClassA(&wc);
    top_ = CreateWindowExA(0, "KvWheelRecorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    mid_ = CreateWindowExA(0, "KvWheelRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, top_, nullptr, nullptr,
                           nullptr);
    leaf_ = CreateWindowExA(0, "KvWheelRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, mid_, nullptr, nullptr,
                            nullptr);
    // The filter starts from GetFocus, not from the message's window, so the leaf must hold the
    // focus.
    SetFocus(leaf_);
    wheels().clear();
  }
  void TearDown() override {
    // Destroying the top window takes its descendants mid_ and leaf_ with it.
    DestroyWindow(top_);
    taker() = nullptr;
  }
  HWND top_, mid_, leaf_;
};

TEST_F(MouseWheelTest, TheOldDriversMessageGoesUpFromTheFocusUntilTaken) {
  UINT old = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  ASSERT_NE(0u, old);
  struct Case {
    HWND* taker;
    size_t sent;  // leaf, mid, top in turn
  } cases[] = {{&leaf_, 1}, {&mid_, 2}, {&top_, 3}, {nullptr, 3}};
  for (const Case& c : cases) {
    taker() = c.taker ? *c.taker : nullptr;
    wheels().clear();
    // The old message carries the delta in the low word of wParam; the filter moves it to the high
    // word, so -120 travels as 0xFF88 and is compared as a SHORT.
    MSG m = {leaf_, old, (WPARAM)-120, MAKELPARAM(10, 20), 0, {0, 0}};
    EXPECT_EQ(1, shMouseWheelMessageFilter(&m));
    ASSERT_EQ(c.sent, wheels().size());
    HWND order[] = {leaf_, mid_, top_};
    for (size_t i = 0; i < c.sent; ++i) {
      EXPECT_EQ(order[i], wheels()[i].to);
      EXPECT_EQ((SHORT)-120, (SHORT)HIWORD(wheels()[i].wparam));
      EXPECT_EQ(MAKELPARAM(10, 20), wheels()[i].lparam);
    }
  }
  MSG other = {leaf_, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  wheels().clear();
  EXPECT_EQ(0, shMouseWheelMessageFilter(&other));
  EXPECT_TRUE(wheels().empty());
}

TEST_F(MouseWheelTest, TheKeyStateGoesInTheLowWord) {
  UINT old = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  taker() = leaf_;
  kvplat_input_key(VK_SHIFT, TRUE);
  kvplat_input_key(VK_CONTROL, TRUE);
  // GetKeyState follows the input messages the thread has taken from its queue, so the key presses
  // are pumped before the filter runs.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  MSG wheel = {leaf_, old, 240, 0, 0, {0, 0}};
  EXPECT_EQ(1, shMouseWheelMessageFilter(&wheel));
  kvplat_input_key(VK_CONTROL, FALSE);
  kvplat_input_key(VK_SHIFT, FALSE);
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_EQ(1u, wheels().size());
  // Shift 4 and control 8 give 0x000C below 240, which is 0x00F0: 0x00F0000C in all.
  EXPECT_EQ(MAKEWPARAM(MK_SHIFT | MK_CONTROL, 240), wheels()[0].wparam);
}

TEST_F(MouseWheelTest, TheSystemsWheelAndItsLines) {
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(3, shMouseWheelScrollLines());
  EXPECT_EQ((int)lines, shMouseWheelScrollLines());
  EXPECT_EQ(1, shMouseWheelPresent());
}

}  // namespace
