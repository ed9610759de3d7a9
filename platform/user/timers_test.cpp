// Timers: thread timers with callbacks, window timers, their end.
#include "wm_fixture.h"

#include "errhandlingapi.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace {

class TimerTest : public WmTest {
 protected:
  // The virtual clock moves only when a test advances it, so due times can be checked to the
  // millisecond without waiting.
  void SetUp() override {
    WmTest::SetUp();
    kvplat_clock_set_virtual(1);
  }
};

struct Fired {
  HWND hwnd;
  UINT msg;
  UINT_PTR id;
  DWORD time;
};
// Global because a TIMERPROC is a plain function without a context argument; a test that uses it
// clears it first.
std::vector<Fired> g_fired;

void CALLBACK on_timer(HWND hwnd, UINT msg, UINT_PTR id, DWORD time) { g_fired.push_back(Fired{hwnd, msg, id, time}); }

TEST_F(TimerTest, TickCountFollowsTheVirtualClock) {
  DWORD start = GetTickCount();
  kvplat_clock_advance(1234);
  EXPECT_EQ(start + 1234, GetTickCount());
  HWND h = make();
  // SetTimer answers 1 for a window timer of id 0, as 0 would mean failure. The timer itself keeps
  // id 0, which is what wParam shows below. 10 ms is the shortest period, so it is not raised.
  EXPECT_NE(0u, SetTimer(h, 0, 10, nullptr)) << "0 is a window timer's id like any other";
  kvplat_clock_advance(9);
  MSG m;
  // 9 of the 10 ms have passed; one more makes the timer due.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  kvplat_clock_advance(1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(h, m.hwnd);
  EXPECT_EQ((UINT)WM_TIMER, m.message);
  EXPECT_EQ(0u, m.wParam);
  EXPECT_NE(0u, SetTimer(h, 0, 40, nullptr)) << "set again, not a second timer";
  // Taking the message sets the next due time to 40 ms from now, so the second look finds nothing
  // while the clock stands still.
  kvplat_clock_advance(40);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) << "one timer, one message";
  EXPECT_TRUE(KillTimer(h, 0));
  EXPECT_FALSE(KillTimer(h, 0));
  kvplat_clock_advance(40);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(TimerTest, ThreadTimerCallbackRunsThroughDispatch) {
  g_fired.clear();
  // Without a window, id 0 asks for a new id, so two such calls make two timers.
  UINT_PTR a = SetTimer(nullptr, 0, 50, on_timer);
  UINT_PTR b = SetTimer(nullptr, 0, 80, on_timer);
  ASSERT_NE(0u, a);
  ASSERT_NE(0u, b);
  EXPECT_NE(a, b) << "every thread timer gets its own id";
  kvplat_clock_advance(50);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(nullptr, m.hwnd);
  EXPECT_EQ((UINT)WM_TIMER, m.message);
  EXPECT_EQ(a, m.wParam);
  EXPECT_EQ((LPARAM)on_timer, m.lParam);
  // At 50 ms timer a has been set on to 100 and b waits for 80.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) << "b is not due yet";
  EXPECT_EQ(0, DispatchMessageA(&m));
  ASSERT_EQ(1u, g_fired.size());
  EXPECT_EQ(a, g_fired[0].id);
  EXPECT_EQ((UINT)WM_TIMER, g_fired[0].msg);
  EXPECT_EQ(GetTickCount(), g_fired[0].time);
  // SetTimer with an existing thread timer id sets that timer again.
  EXPECT_EQ(a, SetTimer(nullptr, a, 500, on_timer));
  EXPECT_TRUE(KillTimer(nullptr, b));
  // Set again at 50 ms, a is now due at 550. The clock reaches 150, where its old period of 50
  // would have fired.
  kvplat_clock_advance(100);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_FALSE(KillTimer(nullptr, a));
  // The callback of a message of a timer that is gone is not called.
  DispatchMessageA(&m);
  EXPECT_EQ(1u, g_fired.size());
}

TEST_F(TimerTest, WindowTimersGoToTheWindowAndDieWithIt) {
  HWND h = make();
  HWND other = make();
  EXPECT_EQ(7u, SetTimer(h, 7, 30, nullptr));
  EXPECT_EQ(7u, SetTimer(other, 7, 30, nullptr)) << "ids are per window";
  kvplat_clock_advance(30);
  MSG m;
  // Both timers are due, and the window filter picks the one of h.
  ASSERT_TRUE(PeekMessageA(&m, h, 0, 0, PM_REMOVE));
  EXPECT_EQ(h, m.hwnd);
  EXPECT_EQ(7u, m.wParam);
  forget();
  DispatchMessageA(&m);
  // The timer has no callback, so dispatching hands WM_TIMER to the window procedure.
  EXPECT_EQ(std::vector<Seen>{Seen({h, WM_TIMER, 7})}, log());
  EXPECT_TRUE(DestroyWindow(other));
  kvplat_clock_advance(30);
  // The loop ends because each message taken moves its timer 30 ms ahead of a clock that stands
  // still. Only h may appear, as the timer of other went with its window.
  std::vector<HWND> timer_windows;
  while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) timer_windows.push_back(m.hwnd);
  EXPECT_EQ(std::vector<HWND>{h}, timer_windows);
  SetLastError(0);
  // The window is checked before the timer is searched, hence the error about the handle and not
  // ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(KillTimer(other, 7));
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
  EXPECT_TRUE(KillTimer(h, 7));
}

}  // namespace
