// The message pump of long drawing: a WM_QUIT it meets is posted again,
// exit code and all, and stops the drawing; a control destroyed by a message it dispatched
// abandons the armed operation without touching the instance again.
#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "present/api/rzrecovery.h"

namespace {

using namespace painttest;

const std::string kSource = head() + "detail(height=20)\r\ntable(column=(type=long name=a dbname=\"a\"))\r\n";

HWND g_victim = nullptr;
int g_seen = 0;

LRESULT CALLBACK destroyer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 7) {
    ++g_seen;
    DestroyWindow(g_victim);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST(PumpMessages, AQuitIsPostedAgainAndStops) {
  Painted p(kSource, 50, 50);
  ASSERT_NE(p.in(), nullptr) << p.error();
  EXPECT_EQ(rzPumpMessages(p.in()), 0) << "nothing waiting, nothing cancelled";
  PostQuitMessage(3);
  p.in()->eval_row = 4;
  EXPECT_EQ(rzPumpMessages(p.in()), 1);
  EXPECT_EQ(p.in()->eval_row, 4) << "restored";
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again for the application's loop";
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u) << "with the application's exit code";
}

TEST(PumpMessages, AControlDestroyedMeanwhileAbandonsTheOperation) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = destroyer;
  wc.lpszClassName = "paint_pump_destroyer";
  RegisterClassA(&wc);
  HWND helper = CreateWindowExA(0, "paint_pump_destroyer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(helper);
  Painted p(kSource, 50, 50);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  g_victim = p.window();
  g_seen = 0;
  PostMessageA(helper, WM_USER + 7, 0, 0);
  bool after = false;
  const LRESULT answer = rzRecoveryRun(in, p.window(), [&]() -> LRESULT {
    rzPumpMessages(in);
    after = true;  // never reached: the instance is gone
    return 5;
  });
  EXPECT_EQ(g_seen, 1);
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(after);
  EXPECT_FALSE(IsWindow(p.window()));
  DestroyWindow(helper);
}

}  // namespace
