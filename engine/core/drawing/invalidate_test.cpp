// Invalidation reaches the control's window, or the outer control's window
// for a nested instance, with the rectangle and the erase switch given.
#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"

namespace {

// Each test works on two visible popup windows whose window procedure counts background erases in
// g_erased. rzInvalidate only marks an area as due, so the tests read it back with take_update,
// which also carries out a due erase and leaves the window validated for the next case. The window
// not meant shows whether an invalidation went astray.
int g_erased = 0;

LRESULT CALLBACK counting_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    // Returning nonzero reports the background as erased, so the due erase is cleared and one
    // invalidation counts once.
    ++g_erased;
    return 1;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

class Invalidate : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = counting_proc;
    wc.lpszClassName = "KvDrawInvalidate";
    RegisterClassA(&wc);
    for (HWND& w : windows_) {
      w = CreateWindowExA(0, "KvDrawInvalidate", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                          nullptr, nullptr);
      ASSERT_NE(w, nullptr);
      // A window just shown has its whole client area due for painting, and the first case would
      // read that instead of its own rectangle.
      ValidateRect(w, nullptr);
    }
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    UnregisterClassA("KvDrawInvalidate", nullptr);
  }

  // The bounds of the window's update area, its background erased when
  // that is due (counted in erased), and the window validated again.
  RECT take_update(HWND w, int* erased) {
    RECT r{};
    g_erased = 0;
    // TRUE sends WM_ERASEBKGND during this call if an erase is due, so the counter is reset before
    // it and read after it.
    GetUpdateRect(w, &r, TRUE);
    *erased = g_erased;
    // GetUpdateRect leaves the area pending; without this the next case would read both areas
    // joined.
    ValidateRect(w, nullptr);
    return r;
  }

  HWND windows_[2] = {};
};

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Invalidate, TheRectangleOrAllOfTheControlsWindow) {
  RZ_INSTANCE in{};
  in.window = windows_[0];
  const RECT part{10, 20, 30, 40}, all{0, 0, 100, 80};
  const struct {
    const RECT* given;
    int erase;
    RECT expected;
  } cases[] = {{&part, 0, part}, {&part, 1, part}, {nullptr, 0, all}, {nullptr, 1, all}};
  for (const auto& c : cases) {
    rzInvalidate(&in, c.given, c.erase);
    int erased = -1;
    EXPECT_TRUE(same(take_update(windows_[0], &erased), c.expected)) << (c.given ? "part" : "all");
    EXPECT_EQ(erased, c.erase) << (c.given ? "part" : "all");
    RECT other{};
    EXPECT_FALSE(GetUpdateRect(windows_[1], &other, FALSE));
  }
}

TEST_F(Invalidate, ANestedInstanceInvalidatesItsOuterControl) {
  RZ_INSTANCE outer{}, nested{};
  outer.window = windows_[1];
  // The nested instance has a window too, so an update sent there by mistake would show.
  nested.window = windows_[0];
  RZ_NESTED_CHILD child{};
  // The position is not zero, so a shift by it would show: 41, 52, 60, 70 must come back
  // unchanged.
  child.x = 40;
  child.y = 50;
  child.outer = &outer;
  nested.nested_child = &child;
  nested.state2 = RZ_SF2_NESTED;
  const RECT part{41, 52, 60, 70};
  rzInvalidate(&nested, &part, 0);
  int erased = -1;
  EXPECT_TRUE(same(take_update(windows_[1], &erased), part)) << "client coordinates of the outer window";
  RECT own{};
  EXPECT_FALSE(GetUpdateRect(windows_[0], &own, FALSE));

  // Without the nested bit, or without its record, the instance's own window.
  for (bool bit : {false, true}) {
    // The first pass clears the flag and keeps the record, the second sets the flag and drops the
    // record.
    nested.state2 = bit ? RZ_SF2_NESTED : 0;
    nested.nested_child = bit ? nullptr : &child;
    rzInvalidate(&nested, &part, 0);
    EXPECT_TRUE(same(take_update(windows_[0], &erased), part)) << bit;
    EXPECT_FALSE(GetUpdateRect(windows_[1], &own, FALSE)) << bit;
  }
}

TEST_F(Invalidate, NothingWithoutAWindow) {
  RZ_INSTANCE in{};
  // InvalidateRect with a null window invalidates every window, so both would have an update area
  // if the call were made.
  rzInvalidate(&in, nullptr, 1);
  for (HWND w : windows_) {
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  }
}

}  // namespace
