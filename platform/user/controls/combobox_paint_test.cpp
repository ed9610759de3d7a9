// How a combo box looks: the drop button as DrawFrameControl draws it in
// the box's state, the field of a drop-down list by focus, list and
// enabling, the owner-drawn field, and the dropped list above its
// neighbours.
#include <vector>

#include "kvplat_input.h"
#include "paint_fixture.h"
#include "winctl.h"

namespace {

constexpr COLORREF kOwnerFill = RGB(240, 120, 0);
// Fixed so that the rectangles below can be worked out from it. With a scroll-bar width of 16 the
// button spans x 102 to 118 and the text box x 3 to 101.
constexpr int kWidth = 120;

// The geometry helpers restate what combo_button and combo_text_box compute, using only messages
// and system metrics. A change to the edge or margin in the painting code must be made here too.
class ComboPaintTest : public PaintedControlTest {
 protected:
  // Lets go of the left button first, since a test may end with it held. The pump delivers that
  // release before the base class tears its windows down.
  void TearDown() override {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
    PaintedControlTest::TearDown();
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // The box has item 0 selected and is painted before it returns, so anything that affects the
  // first painting, such as the parent's brush, must be set up before the call.
  HWND box(DWORD style) {
    HWND h = make("combobox", style, kWidth, 100);
    for (const char* s : {"a", "b"}) SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)s);
    SendMessageA(h, CB_SETCURSEL, 0, 0);
    UpdateWindow(h);
    return h;
  }
  // The 6 is the edge of 2 and the margin of 1, at the top and the bottom. A selection field of 16
  // gives 22, and the text box then spans y 3 to 19, which is 16 rows again.
  static int field(HWND h) { return (int)SendMessageA(h, CB_GETITEMHEIGHT, (WPARAM)-1, 0) + 6; }
  // Inside the sunken edge at the right: the system's scroll-bar width.
  static RECT button(HWND h) { return RECT{kWidth - 2 - GetSystemMetrics(SM_CXVSCROLL), 2, kWidth - 2, field(h) - 2}; }
  // Left of the button, inside the edge and a margin.
  static RECT text_box(HWND h) { return RECT{3, 3, button(h).left - 1, field(h) - 3}; }
  // Injected input is in screen coordinates, hence the conversion; pt is a copy, so the caller can
  // reuse its client point for the release. The move comes first so that the button changes at
  // that point.
  void press(HWND h, POINT pt, bool down) {
    ClientToScreen(h, &pt);
    kvplat_input_mouse_move(pt.x, pt.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, down);
    pump();
  }
  // Adds the same base flag as combo_paint, so a case names only what differs: pushed, inactive or
  // nothing.
  int button_unlike(HWND h, UINT state) {
    return unlike_frame(h, button(h), DFC_SCROLL, DFCS_SCROLLCOMBOBOX | state);
  }
};

TEST_F(ComboPaintTest, TheDropButtonIsDrawnInTheBoxState) {
  struct Case {
    const char* what;
    DWORD style;
    bool hold;  // a press held on the button
    UINT state;
  } cases[] = {
      {"released", CBS_DROPDOWNLIST, false, 0},
      {"held", CBS_DROPDOWNLIST, true, DFCS_PUSHED},
      {"held in a drop-down box", CBS_DROPDOWN, true, DFCS_PUSHED},
      {"disabled", CBS_DROPDOWNLIST | WS_DISABLED, false, DFCS_INACTIVE},
  };
  for (const Case& c : cases) {
    HWND h = box(c.style);
    ASSERT_TRUE(h);
    RECT b = button(h);
    POINT mid = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    if (c.hold) press(h, mid, true);
    // Checked while the press is still held, because the pushed look follows the box's pressed
    // flag and goes with the release.
    EXPECT_EQ(0, button_unlike(h, c.state)) << c.what;
    if (c.hold) {
      // The press itself drops the list. The release at the same point must lift the button
      // without closing the list again.
      EXPECT_TRUE(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
      press(h, mid, false);
      EXPECT_EQ(0, button_unlike(h, 0)) << c.what << ": the release lifts it";
      EXPECT_TRUE(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0)) << c.what << ": and the list stays down";
    }
    drop(h);
  }
}

// Highlight and frame need both the focus and a closed list, so the focused box with its list
// dropped is back to the window colour. The two rows with the parent's colour take different
// paths: combo_paint asks with WM_CTLCOLORLISTBOX for the enabled list and with WM_CTLCOLORSTATIC
// for the disabled one.
TEST_F(ComboPaintTest, TheFieldOfADropDownListShowsFocusListAndEnabling) {
  struct Case {
    const char* what;
    DWORD style;
    bool focus;
    bool dropped;
    bool own_colour;  // the parent answers WM_CTLCOLORLISTBOX
    unsigned int fill;
    bool framed;  // the dotted focus rectangle
  } cases[] = {
      {"plain", 0, false, false, false, sys_pixel(COLOR_WINDOW), false},
      {"focused", 0, true, false, false, sys_pixel(COLOR_HIGHLIGHT), true},
      {"focused, list dropped", 0, true, true, false, sys_pixel(COLOR_WINDOW), false},
      {"disabled", WS_DISABLED, false, false, false, sys_pixel(COLOR_BTNFACE), false},
      {"the parent's colour", 0, false, false, true, as_pixel(RGB(0, 0, 255)), false},
      {"disabled, the parent's colour", WS_DISABLED, false, false, true, as_pixel(RGB(0, 0, 255)), false},
  };
  for (const Case& c : cases) {
    // Set before the box is made, because box() already paints it.
    colour_brush() = c.own_colour ? CreateSolidBrush(RGB(0, 0, 255)) : nullptr;
    HWND h = box(CBS_DROPDOWNLIST | c.style);
    ASSERT_TRUE(h);
    if (c.focus) SetFocus(h);
    if (c.dropped) SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(h);
    RECT t = text_box(h);
    // The right of the box holds no text; its edge row holds the frame.
    EXPECT_EQ(0, other_than(h, RECT{t.right - 20, t.top + 1, t.right - 1, t.bottom - 1}, c.fill)) << c.what;
    // Only the top row is looked at, where no fill but the background is expected. The focus
    // rectangle is dotted, so the test asks for some differing pixels and not for a full row.
    EXPECT_EQ(c.framed, other_than(h, RECT{t.left, t.top, t.right, t.top + 1}, c.fill) > 0) << c.what;
    EXPECT_GT(other_than(h, RECT{t.left, t.top + 1, t.left + 8, t.bottom - 1}, c.fill), 0) << c.what << ": the text";
    SetFocus(nullptr);
    drop(h);
    // The brush goes after the box that paints with it, and the pointer is cleared so that the
    // next case can't pick up a deleted handle.
    if (colour_brush()) DeleteObject(colour_brush());
    colour_brush() = nullptr;
  }
}

TEST_F(ComboPaintTest, ADisabledDropDownBoxIsOneColourInsideItsEdge) {
  struct Case {
    const char* what;
    bool own_colour;  // the parent answers WM_CTLCOLORSTATIC
    unsigned int fill;
  } cases[] = {
      {"the default", false, sys_pixel(COLOR_BTNFACE)},
      {"the parent's colour", true, as_pixel(RGB(0, 0, 255))},
  };
  for (const Case& c : cases) {
    colour_brush() = c.own_colour ? CreateSolidBrush(RGB(0, 0, 255)) : nullptr;
    // Made without box(), so there are no items and no selection. The edit stays empty and no text
    // pixels can disturb the one-colour check.
    HWND h = make("combobox", CBS_DROPDOWN | WS_DISABLED, kWidth, 100);
    ASSERT_TRUE(h);
    UpdateWindow(parent_);
    // The margin inside the edge and the (empty) edit in it.
    EXPECT_EQ(0, other_than(h, RECT{2, 2, button(h).left, field(h) - 2}, c.fill)) << c.what;
    drop(h);
    if (colour_brush()) DeleteObject(colour_brush());
    colour_brush() = nullptr;
  }
}

TEST_F(ComboPaintTest, TheParentDrawsTheFieldOfAnOwnerDrawnList) {
  owner_brush() = CreateSolidBrush(kOwnerFill);
  HWND h = box(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  ASSERT_TRUE(h);
  // The data goes on item 1 while item 0 is selected, so the value 0x5EED in a later record proves
  // that the field was drawn for the new selection.
  SendMessageA(h, CB_SETITEMDATA, 1, 0x5EED);
  // The steps run in order on one box and build on each other: item 1 stays selected throughout,
  // and the last step gives up the focus before disabling, which leaves ODS_DISABLED as the only
  // extra state.
  struct Step {
    const char* what;
    void (*act)(HWND);
    UINT state;
    unsigned int fill;
  } steps[] = {
      {"the second item", [](HWND b) { SendMessageA(b, CB_SETCURSEL, 1, 0); }, 0, as_pixel(kOwnerFill)},
      {"focused", [](HWND b) { SetFocus(b); }, ODS_SELECTED | ODS_FOCUS, sys_pixel(COLOR_HIGHLIGHT)},
      {"disabled", [](HWND b) { SetFocus(nullptr), EnableWindow(b, FALSE); }, ODS_DISABLED, as_pixel(kOwnerFill)},
  };
  for (const Step& s : steps) {
    // Forgets earlier drawing, so each step has to cause a repaint of the field by itself.
    drawn_items().clear();
    s.act(h);
    UpdateWindow(h);
    // Ends up at the last record carrying ODS_COMBOBOXEDIT, the flag that tells the field from an
    // item of the list. It points into drawn_items(), so it holds only until the next clear.
    const DRAWITEMSTRUCT* field = nullptr;
    for (const DRAWITEMSTRUCT& d : drawn_items())
      if (d.itemState & ODS_COMBOBOXEDIT) field = &d;
    ASSERT_TRUE(field) << s.what;
    EXPECT_EQ((UINT)ODT_COMBOBOX, field->CtlType) << s.what;
    EXPECT_EQ(h, field->hwndItem) << s.what;
    EXPECT_EQ(1u, field->itemID) << s.what;
    EXPECT_EQ(0x5EEDu, field->itemData) << s.what;
    EXPECT_EQ((UINT)ODA_DRAWENTIRE, field->itemAction) << s.what;
    EXPECT_EQ(ODS_COMBOBOXEDIT | s.state, field->itemState) << s.what;
    RECT t = text_box(h);
    EXPECT_TRUE(EqualRect(&t, &field->rcItem)) << s.what;
    EXPECT_EQ(0, other_than(h, t, s.fill)) << s.what;
  }
}

TEST_F(ComboPaintTest, TheDroppedListLiesOverItsNeighboursAndLeavesThemWhole) {
  HWND under = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 40, 200, 100, parent_,
                               (HMENU)99, nullptr, nullptr);
  ASSERT_TRUE(under);
  UpdateWindow(under);
  HWND h = box(CBS_DROPDOWNLIST);
  ASSERT_TRUE(h);
  const unsigned int black = sys_pixel(COLOR_3DDKSHADOW);
  // The list's empty rows, below its two items, over the black rectangle.
  RECT list;
  SendMessageA(h, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
  // Eight pixels above the list's bottom edge, where two items leave the rows empty, so the
  // expected colour is plain background and not text.
  POINT probe = {20, list.bottom - 8};
  ScreenToClient(under, &probe);
  // The neighbour must show at the probe beforehand, or the checks after dropping and closing
  // would prove nothing.
  ASSERT_EQ(black, at(under, probe.x, probe.y));
  SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
  UpdateWindow(parent_);
  EXPECT_EQ(sys_pixel(COLOR_WINDOW), at(under, probe.x, probe.y)) << "dropped";
  // Forces the covered neighbour to repaint while the list is down; its drawing must not come
  // through the list.
  InvalidateRect(under, nullptr, TRUE);
  UpdateWindow(under);
  EXPECT_EQ(sys_pixel(COLOR_WINDOW), at(under, probe.x, probe.y)) << "the neighbour draws beneath it";
  SendMessageA(h, CB_SHOWDROPDOWN, FALSE, 0);
  UpdateWindow(parent_);
  EXPECT_EQ(black, at(under, probe.x, probe.y)) << "closed";
}

}  // namespace
