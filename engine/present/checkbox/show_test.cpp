// Showing a drop-down under its edit, or over it near the bottom of the
// screen, after the host was asked with the dropdown notification.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kvrzentries.h"
#include "present/api/rzinput.h"
#include "present/api/rzlookup.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// The host: records the notification codes and answers the dropdown
// notification with the answer set.
struct Host {
  // Function-local statics hold the host's state because a window procedure gets no test object;
  // the vector outlives a case, so each case clears it first.
  static std::vector<int>& codes() {
    static std::vector<int> c;
    return c;
  }
  static int32_t& answer() {
    static int32_t a = 0;
    return a;
  }
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
      codes().push_back(HIWORD(wparam));
      // The control is told the answer through the window handle in lparam, and only for 0x917;
      // other codes are just recorded.
      if (HIWORD(wparam) == 0x917) rzSetRC(reinterpret_cast<HWND>(lparam), static_cast<uint32_t>(answer()));
      return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
};

HWND make_host(int y) {
  // The static initializer runs once per process, since registering the same class name again
  // would fail.
  static const bool registered = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = Host::proc;
    c.lpszClassName = "lookup_host";
    return RegisterClassA(&c) != 0;
  }();
  EXPECT_TRUE(registered);
  // A bare popup has no frame, so a child at (10, 10) sits at screen position (10, y + 10).
  return CreateWindowExA(0, "lookup_host", "", WS_POPUP | WS_VISIBLE, 0, y, 400, 150, nullptr, nullptr, nullptr,
                         nullptr);
}

TEST(DropdownShow, BelowOrAboveTheEditUnlessTheHostSaysNo) {
  // The edit spans host_y + 10 to host_y + 30. With host_y 100 the list's top is 130 + 1 = 131;
  // with 600 it is 610 - 2 - 200 + 1 = 409, which needs a screen too short for 200 pixels below
  // 630.
  const struct {
    int host_y;
    int32_t answer;
    bool shown;
    int top;  // of the drop-down when shown
    const char* why;
  } cases[] = {
      {100, 0, true, 100 + 30 + 1, "below the edit"},
      {600, 0, true, 600 + 10 - 2 - 200 + 1, "above the edit near the bottom of the screen"},
      {100, 1, false, 0, "the host's answer 1 keeps it closed"},
  };
  for (const auto& k : cases) {
    Host::codes().clear();
    Host::answer() = k.answer;
    // Declared before the control, so it is destroyed after it, also when the ASSERT below leaves
    // the test early.
    struct Owned {
      HWND window;
      ~Owned() { DestroyWindow(window); }
    } host{make_host(k.host_y)};
    Control c(Source("table(column=(type=char(5) name=c dbname=\"c\" values=\"a\tA/\"))\r\ndata(\"A\")\r\n",
                     "column(name=c id=1 band=detail x=\"1\" y=\"1\" width=\"50\" height=\"10\" ddlb.limit=0)\r\n"),
              host.window);
    ASSERT_NE(c.in(), nullptr) << c.error();
    rzSetEventFlags(c.window(), 0xFFFFFFFFu, 0xFFFFFFFFu);
    // Without the focus flag or has_focus, rzDropdownShow returns 0 before it asks the host.
    c.in()->state1 |= RZ_SF1_HAS_FOCUS;
    HWND edit = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, host.window, nullptr, nullptr, nullptr);
    // Created without WS_VISIBLE, so the refused case can check that it stays hidden.
    HWND list = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 100, 200, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rzDropdownShow(c.in(), list, edit, 64), k.answer) << k.why;
    EXPECT_EQ(std::count(Host::codes().begin(), Host::codes().end(), 0x917), 1) << k.why;
    EXPECT_EQ(IsWindowVisible(list) != 0, k.shown) << k.why;
    if (k.shown) {
      RECT r;
      GetWindowRect(list, &r);
      EXPECT_EQ(r.left, 10 - 2) << k.why;
      EXPECT_EQ(r.top, k.top) << k.why;
      EXPECT_EQ(r.bottom - r.top, 200) << "not resized";
      rzDropdownShow(c.in(), list, edit, 128);
      EXPECT_FALSE(IsWindowVisible(list)) << "any other mode hides";
    }
    // The list has no owner window, so destroying the host would not remove it.
    DestroyWindow(list);
    DestroyWindow(edit);
  }
}

}  // namespace
