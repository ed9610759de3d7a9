// Activation and focus, and how the destruction of a window hands them on.
#include "wm_fixture.h"

#include <atomic>
#include <thread>

#include "processthreadsapi.h"
#include "wm_input.h"

namespace {

using ActivationTest = WmTest;

// Records the messages windows receive and compares their exact order while activation, focus,
// capture and the caret move between them. Most tests follow one pattern: build the windows, call
// forget() to drop the messages of the setup, perform one action, then compare the log and the
// resulting state. The order of creation matters, because a new visible top-level window becomes
// the active one. The cases cover one thread, two threads, owned windows, child windows and the
// desktop.
constexpr DWORD kVisibleTop = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;

TEST_F(ActivationTest, ActivationPassesBetweenWindowsOfTheThread) {
  HWND a = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND b = make_at(kVisibleTop, nullptr, 50, 50, 200, 100);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b, GetActiveWindow());
  forget();
  // The return value is the window that was active before, here b as the last one created.
  EXPECT_EQ(b, SetActiveWindow(a));
  // The old window is deactivated completely before the new one hears anything, and focus moves
  // last. Each focus message names the other window in wParam: the one gaining focus for
  // WM_KILLFOCUS, the one losing it for WM_SETFOCUS.
  std::vector<Seen> expected = {{b, WM_NCACTIVATE, 0}, {b, WM_ACTIVATE, WA_INACTIVE}, {a, WM_NCACTIVATE, 1},
                                {a, WM_ACTIVATE, WA_ACTIVE}, {b, WM_KILLFOCUS, (WPARAM)a}, {a, WM_SETFOCUS, (WPARAM)b}};
  EXPECT_EQ(expected, log()) << "no WM_ACTIVATEAPP within one thread";
  EXPECT_EQ(a, GetForegroundWindow());
  EXPECT_EQ(a, GetFocus());
  EXPECT_EQ(a, GetTopWindow(nullptr)) << "the active window comes to the top";
  forget();
  EXPECT_EQ(a, SetActiveWindow(a));
  EXPECT_TRUE(log().empty()) << "activating the active window again sends nothing";
}

TEST_F(ActivationTest, ForegroundGoesToTheTopLevelWindowOfAChild) {
  HWND a = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND child = make_at(kVisibleChild, a, 0, 0, 20, 20);
  // Created last so that b is in the foreground, and the call on the child has a change to make.
  HWND b = make_at(kVisibleTop, nullptr, 50, 50, 200, 100);
  ASSERT_EQ(b, GetForegroundWindow());
  EXPECT_TRUE(SetForegroundWindow(child));
  EXPECT_EQ(a, GetForegroundWindow());
  EXPECT_EQ(a, GetActiveWindow());
  EXPECT_EQ(nullptr, SetActiveWindow(child)) << "a child cannot be the active window";
  EXPECT_EQ(a, GetActiveWindow());
  // A number that is no window handle is refused.
  EXPECT_FALSE(SetForegroundWindow((HWND)0x7777));
}

TEST_F(ActivationTest, ActivationPassingToAnotherThreadTellsBothApplications) {
  std::atomic<HWND> theirs = nullptr;
  std::atomic<DWORD> tid = 0;
  std::thread other([&] {
    HWND h = CreateWindowExA(0, kRecorderClass, "theirs", kVisibleTop, 0, 0, 100, 50, nullptr, nullptr, nullptr,
                             nullptr);
    tid = GetCurrentThreadId();
    // Stored after tid: the main thread waits for theirs alone, so once that is set the thread id
    // needed for WM_QUIT is there too.
    theirs = h;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    // A window can be destroyed only by the thread that created it, so this happens here after
    // WM_QUIT has ended the loop.
    DestroyWindow(h);
  });
  while (!theirs) std::this_thread::yield();
  ASSERT_EQ(theirs.load(), GetForegroundWindow());
  forget();
  HWND mine = make_at(kVisibleTop, nullptr, 50, 50, 100, 50);
  HWND t = theirs;
  // Focus does not name a partner across threads, so both focus messages carry 0. WM_ACTIVATEAPP
  // comes last for the window losing activation and first for the one gaining it.
  std::vector<Seen> expected = {
      {t, WM_NCACTIVATE, 0},         {t, WM_ACTIVATE, WA_INACTIVE},  {t, WM_KILLFOCUS, 0},
      {t, WM_ACTIVATEAPP, 0},        {mine, WM_ACTIVATEAPP, 1},      {mine, WM_NCACTIVATE, 1},
      {mine, WM_ACTIVATE, WA_ACTIVE}, {mine, WM_SETFOCUS, 0},
  };
  // Creating the window sends further messages, so only those about activation and focus are
  // picked out.
  std::vector<Seen> got = Recorder::get().seen_of({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS,
                                                   WM_KILLFOCUS});
  EXPECT_EQ(expected, got);
  EXPECT_EQ(mine, GetForegroundWindow());
  PostThreadMessageA(tid, WM_QUIT, 0, 0);
  // The thread must be joined before its std::thread object goes out of scope, or the program is
  // terminated.
  other.join();
}

TEST_F(ActivationTest, FocusOnAChildOfAnInactiveWindowActivatesItFirst) {
  HWND a = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND b = make_at(kVisibleTop, nullptr, 50, 50, 200, 100);
  HWND child = make_at(kVisibleChild, a, 0, 0, 20, 20);
  ASSERT_TRUE(a && b && child);
  forget();
  EXPECT_EQ(a, SetFocus(child)) << "the focus the activation gave to a is the one replaced";
  // The first six messages are those of a plain activation of a, which takes the focus itself. The
  // last two then move the focus from a to the child.
  std::vector<Seen> expected = {{b, WM_NCACTIVATE, 0}, {b, WM_ACTIVATE, WA_INACTIVE}, {a, WM_NCACTIVATE, 1},
                                {a, WM_ACTIVATE, WA_ACTIVE}, {b, WM_KILLFOCUS, (WPARAM)a}, {a, WM_SETFOCUS, (WPARAM)b},
                                {a, WM_KILLFOCUS, (WPARAM)child}, {child, WM_SETFOCUS, (WPARAM)a}};
  EXPECT_EQ(expected, log());
  EXPECT_EQ(child, GetFocus());
  EXPECT_EQ(a, GetActiveWindow());
  forget();
  EXPECT_EQ(child, SetFocus(nullptr));
  EXPECT_EQ((std::vector<Seen>{{child, WM_KILLFOCUS, 0}}), log());
  EXPECT_EQ(nullptr, GetFocus());
}

TEST_F(ActivationTest, DestroyingAnActivePopupActivatesItsOwner) {
  HWND owner = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  // Created after the owner and so stacked above it. Without this window the owner would be the
  // only candidate, and the test could not tell ownership from stacking order.
  HWND other = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND popup = make_at(WS_POPUP | WS_VISIBLE, owner, 10, 10, 50, 50);
  ASSERT_TRUE(owner && other && popup);
  ASSERT_EQ(popup, GetActiveWindow());
  forget();
  EXPECT_TRUE(DestroyWindow(popup));
  // The activation and focus messages fall between the two position messages of the hiding. The
  // popup is therefore still a valid window when the owner's WM_SETFOCUS names it, and WM_DESTROY
  // follows only afterwards.
  std::vector<Seen> expected = {
      {popup, WM_WINDOWPOSCHANGING, 0}, {popup, WM_NCACTIVATE, 0},    {popup, WM_ACTIVATE, WA_INACTIVE},
      {owner, WM_NCACTIVATE, 1},        {owner, WM_ACTIVATE, WA_ACTIVE}, {popup, WM_KILLFOCUS, (WPARAM)owner},
      {owner, WM_SETFOCUS, (WPARAM)popup},          {popup, WM_WINDOWPOSCHANGED, 0}, {popup, WM_DESTROY, 0},
      {popup, WM_NCDESTROY, 0},
  };
  EXPECT_EQ(expected, log()) << "hidden first, the activation goes to the owner, not the window above it";
  EXPECT_EQ(owner, GetActiveWindow());
  EXPECT_EQ(owner, GetFocus());
}

TEST_F(ActivationTest, DestroyingTheLastWindowLeavesNoneActive) {
  HWND only = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  ASSERT_EQ(only, GetActiveWindow());
  forget();
  EXPECT_TRUE(DestroyWindow(only));
  // With a single window the message numbers are enough. WM_ACTIVATEAPP appears here, unlike in
  // the popup case, because no window of the thread takes over the activation.
  std::vector<UINT> got;
  for (const Seen& s : log()) got.push_back(s.msg);
  EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
                               WM_WINDOWPOSCHANGED, WM_DESTROY, WM_NCDESTROY}),
            got);
  EXPECT_EQ(nullptr, GetActiveWindow());
  EXPECT_EQ(nullptr, GetForegroundWindow());
  EXPECT_EQ(nullptr, GetFocus());
}

TEST_F(ActivationTest, DestroyingAChildMovesFocusCaptureAndCaret) {
  HWND top = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  // The 7 is the child's identifier. It returns in the high word of WM_PARENTNOTIFY beside
  // WM_DESTROY, which is 2, giving 0x00070002.
  HWND child = make_at(kVisibleChild, top, 0, 0, 20, 20, 7);
  ASSERT_TRUE(top && child);
  SetFocus(child);
  SetCapture(child);
  ASSERT_TRUE(CreateCaret(child, nullptr, 1, 10));
  ASSERT_TRUE(ShowCaret(child));
  forget();
  EXPECT_TRUE(DestroyWindow(child));
  // The parent is told first, while the child is still whole. The child is then hidden, loses the
  // capture, and hands the focus to its parent before its own WM_DESTROY.
  std::vector<Seen> expected = {
      {top, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, 7)},
      {child, WM_SHOWWINDOW, 0},
      {child, WM_WINDOWPOSCHANGING, 0},
      {child, WM_WINDOWPOSCHANGED, 0},
      {child, WM_CAPTURECHANGED, 0},
      {child, WM_KILLFOCUS, (WPARAM)top},
      {top, WM_SETFOCUS, (WPARAM)child},
      {child, WM_DESTROY, 0},
      {child, WM_NCDESTROY, 0},
  };
  EXPECT_EQ(expected, log());
  EXPECT_EQ(top, GetFocus());
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_FALSE(wm_caret_shown());
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p)) << "the caret went with its window";
}

TEST_F(ActivationTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND owned = make_at(WS_POPUP | WS_VISIBLE, owner, 0, 0, 50, 50);
  ASSERT_TRUE(owner && owned);
  forget();
  EXPECT_TRUE(DestroyWindow(owner));
  // Only the order of destruction matters here, so the messages of hiding and activation are left
  // out.
  std::vector<Seen> destroys = Recorder::get().seen_of({WM_DESTROY});
  ASSERT_EQ(2u, destroys.size());
  EXPECT_EQ(owned, destroys[0].hwnd);
  EXPECT_EQ(owner, destroys[1].hwnd);
  EXPECT_FALSE(IsWindow(owned));
}

}  // namespace

// The desktop belongs to no thread: it is neither activated nor brought to
// the foreground, and painting it wakes no queue.
TEST_F(ActivationTest, TheDesktopIsNoWindowToActivate) {
  HWND a = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  ASSERT_TRUE(a);
  EXPECT_FALSE(SetForegroundWindow(GetDesktopWindow()));
  EXPECT_EQ(a, GetForegroundWindow());
  EXPECT_EQ(a, GetActiveWindow());
  EXPECT_TRUE(RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT));
  // This is the test's only window, so hiding it leaves just the desktop behind it.
  ShowWindow(a, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));
}
