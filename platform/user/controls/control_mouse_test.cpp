// A press on a control takes the focus and the mouse until the release;
// losing the mouse ends the press.
#include <string>

#include "commctrl.h"
#include "controls_fixture.h"
#include "winbtn.h"
#include "winctl.h"

namespace {

using ControlMouseTest = ControlTest;

LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(h, msg, wp, lp); }

TEST_F(ControlMouseTest, APressTakesFocusAndMouseUntilTheRelease) {
  struct Case {
    LPCSTR cls;
    DWORD style;
    // Whether the press should move the focus to the control; the scroll bar takes only the mouse.
    bool focus;
  } cases[] = {
      {"edit", 0, true},
      {"listbox", 0, true},
      {"button", BS_PUSHBUTTON, true},
      {TRACKBAR_CLASSA, 0, true},
      {"scrollbar", SBS_HORZ, false},
  };
  // Holds the focus before each press, so a control that leaves the focus alone can be told from
  // one that takes it.
  HWND other = make("edit", WS_VISIBLE);
  for (const Case& c : cases) {
    HWND h = make(c.cls, WS_VISIBLE | c.style, "text", 200, 30);
    ASSERT_TRUE(h) << c.cls;
    // Gives the press a row to land on.
    if (!strcmp(c.cls, "listbox")) send(h, LB_ADDSTRING, 0, (LPARAM) "item");
    SetFocus(other);
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
    EXPECT_EQ(c.focus ? h : other, GetFocus()) << c.cls;
    EXPECT_EQ(h, GetCapture()) << c.cls;
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 5));
    EXPECT_EQ(nullptr, GetCapture()) << c.cls;
    DestroyWindow(h);
  }
}

// Another window taking the mouse ends a press as a release would, without
// a click: the next press is a press of its own.
TEST_F(ControlMouseTest, LosingTheMouseEndsAPress) {
  struct Case {
    LPCSTR cls;
    DWORD style;
  } cases[] = {{"scrollbar", SBS_HORZ}, {TRACKBAR_CLASSA, 0}, {"button", BS_PUSHBUTTON}};
  HWND thief = make("static", WS_VISIBLE);
  for (const Case& c : cases) {
    HWND h = make(c.cls, WS_VISIBLE | c.style, "", 200, 30);
    parent_log().notes.clear();
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 15));
    ASSERT_EQ(h, GetCapture()) << c.cls;
    // SetCapture tells the old holder with WM_CAPTURECHANGED, with no button release sent.
    // Releasing the capture again leaves no holder, so the capture found after the second press
    // must come from that press.
    SetCapture(thief);
    ReleaseCapture();
    // Only the button can be asked for its pressed state by message. The mask leaves out other
    // bits, such as BST_FOCUS, which may stay set.
    if (!strcmp(c.cls, "button")) {
      EXPECT_EQ(0, send(h, BM_GETSTATE) & BST_PUSHED);
    }
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 15));
    EXPECT_EQ(h, GetCapture()) << c.cls << ": pressed anew";
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(150, 15));
    EXPECT_EQ(nullptr, GetCapture()) << c.cls;
    DestroyWindow(h);
  }
}

// Each drag goes from row 0 to row 2. A plain list moves its one selection there, an extended one
// selects the range 0 to 2, and a multiple-selection list keeps just the pressed row.
TEST_F(ControlMouseTest, DraggingInAListBoxMovesOrExtendsTheSelection) {
  struct Case {
    DWORD style;
    std::vector<int> selected;
  } cases[] = {{0, {2}}, {LBS_EXTENDEDSEL, {0, 1, 2}}, {LBS_MULTIPLESEL, {0}}};
  for (const Case& c : cases) {
    HWND h = make("listbox", WS_VISIBLE | c.style, "", 100, 200);
    for (const char* s : {"a", "b", "c", "d"}) send(h, LB_ADDSTRING, 0, (LPARAM)s);
    int item = (int)send(h, LB_GETITEMHEIGHT);
    // Half a row is added to hit the middle of a row: with a height of 16 the press is at y = 8,
    // the drag ends at 40 and the later move is at 56.
    send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, item / 2));
    send(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 2 * item + item / 2));
    send(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 2 * item + item / 2));
    // A move over row 3 after the release must change nothing; a drag still going on would bring
    // index 3 into the result.
    send(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 3 * item + item / 2));
    std::vector<int> got;
    // LB_GETSEL is positive for a selected item, 0 for an unselected one and negative on an error,
    // so an error never counts as selected.
    for (int i = 0; i < 4; ++i)
      if (send(h, LB_GETSEL, (WPARAM)i) > 0) got.push_back(i);
    EXPECT_EQ(c.selected, got) << c.style;
    DestroyWindow(h);
  }
}

}  // namespace
