// How a list box looks: items from the top index, the selection, the focus
// rectangle, and owner-drawn items (and buttons) drawn by the parent on a
// real DC; read from the pixels inside boxes.
#include "paint_fixture.h"
#include "winctl.h"

namespace {

// The fill the parent uses for unselected owner-drawn items and unpushed buttons. It must differ
// from the highlight and window colours, or the pixel counts could not tell the three apart.
constexpr COLORREF kOwnerFill = RGB(240, 120, 0);

class ListBoxPaintTest : public PaintedControlTest {
 protected:
  // The rows of an item as the list box places it.
  RECT item(HWND lb, int index) {
    // The rectangle is in client coordinates and follows the top index: with the top at 1, item 1
    // starts at y 0. Ask again after a scroll.
    RECT r = {};
    SendMessageA(lb, LB_GETITEMRECT, index, (LPARAM)&r);
    return r;
  }
  // Counts the highlight pixels by subtracting those of any other colour from the area: a row of
  // 100 by 16 with 200 other pixels gives 1400.
  int highlighted(HWND lb, RECT box) {
    return (box.right - box.left) * (box.bottom - box.top) - other_than(lb, box, sys_pixel(COLOR_HIGHLIGHT));
  }
};

TEST_F(ListBoxPaintTest, SelectedItemShowsInTheHighlightFromTheTopIndex) {
  HWND lb = make("listbox", LBS_NOTIFY, 100, 80);
  ASSERT_TRUE(lb);
  for (const char* s : {"one", "two", "three", "four", "five", "six", "seven"})
    SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
  // The steps share one list box, so order matters: the scroll step relies on item 2 still being
  // selected. The expected value is an item index, not a row on the screen.
  struct Step {
    const char* what;
    UINT msg;
    WPARAM wparam;
    int lit;  // the item drawn in the highlight, -1 none
  } steps[] = {
      {"selected", LB_SETCURSEL, 1, 1},
      {"another", LB_SETCURSEL, 2, 2},
      {"scrolled: the selection moves up with its item", LB_SETTOPINDEX, 1, 2},
      {"none", LB_SETCURSEL, (WPARAM)-1, -1},
  };
  for (const Step& s : steps) {
    SendMessageA(lb, s.msg, s.wparam, 0);
    UpdateWindow(lb);
    int top = (int)SendMessageA(lb, LB_GETTOPINDEX, 0, 0);
    RECT r = item(lb, top);
    int h = r.bottom - r.top;
    ASSERT_GT(h, 0);
    // Visits whole rows only: with a height of 16, 80 / 16 is 5, so a top of 1 covers items 1 to
    // 5.
    for (int i = top; i < top + 80 / h && i < 7; ++i) {
      RECT row = item(lb, i);
      int lit = highlighted(lb, row);
      // The text covers part of a selected row, so more than half must be lit. An unselected row
      // may hold no highlight pixel at all.
      if (i == s.lit)
        EXPECT_GT(lit, (row.right - row.left) * h / 2) << s.what << ": item " << i;
      else
        EXPECT_EQ(0, lit) << s.what << ": item " << i;
    }
  }
}

TEST_F(ListBoxPaintTest, FocusFramesTheCurrentItemAndTheRestIsTheBackground) {
  HWND lb = make("listbox", 0, 100, 80);
  ASSERT_TRUE(lb);
  SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)"one");
  SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)"two");
  SendMessageA(lb, LB_SETCURSEL, 1, 0);
  UpdateWindow(lb);
  RECT row = item(lb, 1);
  // Text starts two pixels in, so this one-pixel column holds nothing but the row's fill and, with
  // the focus, the left side of the frame.
  RECT left_column = {0, row.top, 1, row.bottom};
  EXPECT_EQ(0, other_than(lb, left_column, sys_pixel(COLOR_HIGHLIGHT))) << "no focus: plain highlight";
  SetFocus(lb);
  UpdateWindow(lb);
  EXPECT_GT(other_than(lb, left_column, sys_pixel(COLOR_HIGHLIGHT)), 3) << "focus: dots down the side";
  EXPECT_EQ(0, other_than(lb, RECT{0, row.bottom, 100, 80}, sys_pixel(COLOR_WINDOW))) << "below the items";
  SetFocus(nullptr);
}

TEST_F(ListBoxPaintTest, OwnerDrawnItemsAndButtonsAreDrawnOnTheirOwnDc) {
  owner_brush() = CreateSolidBrush(kOwnerFill);
  HWND lb = make("listbox", LBS_OWNERDRAWFIXED, 100, 80);
  ASSERT_TRUE(lb);
  // Without LBS_HASSTRINGS the last argument is the item's value, not a pointer to text, so small
  // integers will do.
  for (int i = 0; i < 3; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)(ULONG_PTR)(i + 1));
  UpdateWindow(lb);
  EXPECT_EQ(0, other_than(lb, RECT{0, 0, 100, 60}, as_pixel(kOwnerFill))) << "three items of 20";
  EXPECT_EQ(0, other_than(lb, RECT{0, 60, 100, 80}, sys_pixel(COLOR_WINDOW))) << "below them";
  // No UpdateWindow follows here: the change of selection has to reach the pixels by itself,
  // without waiting for a paint message.
  SendMessageA(lb, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(0, other_than(lb, RECT{0, 20, 100, 40}, sys_pixel(COLOR_HIGHLIGHT))) << "selection drawn at once";
  EXPECT_EQ(0, other_than(lb, RECT{0, 0, 100, 20}, as_pixel(kOwnerFill)));
  drop(lb);

  HWND b = make("button", BS_OWNERDRAW, 60, 20);
  ASSERT_TRUE(b);
  EXPECT_EQ(0, other_than(b, RECT{0, 0, 60, 20}, as_pixel(kOwnerFill)));
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(0, other_than(b, RECT{0, 0, 60, 20}, sys_pixel(COLOR_HIGHLIGHT))) << "pushed";
}

TEST_F(ListBoxPaintTest, OwnerDrawnItemsFollowTheHorizontalScroll) {
  owner_brush() = CreateSolidBrush(kOwnerFill);
  HWND lb = make("listbox", LBS_OWNERDRAWFIXED | WS_HSCROLL, 100, 80);
  ASSERT_TRUE(lb);
  SendMessageA(lb, LB_ADDSTRING, 0, 1);
  SendMessageA(lb, LB_SETHORIZONTALEXTENT, 300, 0);
  RECT client;
  GetClientRect(lb, &client);
  // Extent less client width: a client 100 wide gives 200.
  int last = 300 - client.right;  // the farthest the items scroll
  struct Case {
    WPARAM scroll;
    int left;
  } cases[] = {{MAKEWPARAM(SB_THUMBPOSITION, 40), -40}, {SB_LINEUP, -20}, {SB_BOTTOM, -last}, {SB_TOP, 0}};
  // Each scroll starts where the last one ended. From 40, a line up moves by the item height of 20
  // and leaves 20, hence a left edge of -20.
  for (const Case& c : cases) {
    // Emptied so that the entry read below comes from this scroll and not an earlier one.
    drawn_items().clear();
    SendMessageA(lb, WM_HSCROLL, c.scroll, 0);
    UpdateWindow(lb);
    ASSERT_FALSE(drawn_items().empty()) << c.left;
    const RECT& r = drawn_items().back().rcItem;
    EXPECT_EQ((std::vector<LONG>{c.left, 0, c.left + 300, 20}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
  }
}

}  // namespace
