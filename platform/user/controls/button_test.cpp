// Buttons: dialog codes, clicks by mouse, space bar and BM_CLICK, the check
// states of each kind, radio groups, double clicks, focus, owner drawing,
// style and image.
#include "control_fixture.h"
#include "kvplat_input.h"

namespace {

using ButtonTest = ParentedControlTest;

// Five UINTs, two handles, a RECT and one pointer-sized value: 20 + 8 + 16 + 4 = 48 with 4-byte
// pointers. A build with 8-byte pointers gives 64 and stops here.
static_assert(sizeof(DRAWITEMSTRUCT) == 48, "WM_DRAWITEM's record is 48 bytes");

// The code matters within the class too: uncheck_group asks a sibling for it and passes over one
// that does not answer with DLGC_RADIOBUTTON. Owner-drawn buttons and check boxes have no case of
// their own in dialog_code and get plain DLGC_BUTTON.
TEST_F(ButtonTest, DialogCodeFollowsTheKind) {
  struct Case {
    DWORD kind;
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_3STATE, DLGC_BUTTON},
      {BS_AUTO3STATE, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
      {BS_OWNERDRAW, DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    HWND b = make("button", c.kind);
    ASSERT_TRUE(b);
    EXPECT_EQ(c.code, SendMessageA(b, WM_GETDLGCODE, 0, 0)) << c.kind;
    DestroyWindow(b);
  }
}

// The ways of clicking a button: messages of the mouse or the space bar
// sent to it, the space bar pressed and released on the keyboard while it
// has the focus (given by focus(); the keys taken from the queue and
// translated), BM_CLICK.
enum class Way { kMouse, kSpace, kSpaceKeys, kMessage };

// Moves the real focus, unlike the WM_SETFOCUS that other tests send: keys from the queue go to
// the window that has the focus.
void focus(HWND b) {
  ShowWindow(GetParent(b), SW_SHOW);
  SetFocus(b);
}

void click(HWND b, Way way) {
  switch (way) {
    case Way::kSpaceKeys: {
      kvplat_input_key(VK_SPACE, TRUE);
      kvplat_input_key(VK_SPACE, FALSE);
      MSG m;
      // Peeking ends the loop when the queue is empty, where GetMessageA would wait. The loop also
      // takes out the WM_CHAR that TranslateMessage posts for the space bar.
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      break;
    }
    case Way::kMouse:
      // Both points are the same and inside, which makes the release a click. The press also gives
      // the button the focus, but set_focus leaves a radio button unchosen while a mouse press is
      // under way.
      SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      break;
    case Way::kSpace:
      SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
      SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
      break;
    case Way::kMessage: SendMessageA(b, BM_CLICK, 0, 0); break;
  }
}

// The kinds without a case in the button's own click() keep their check and still notify. For
// BS_AUTO3STATE the next check is (check + 1) % 3: 0, 1, 2, then 0 again.
TEST_F(ButtonTest, ClickChangesTheAutomaticKindsAndNotifies) {
  struct Case {
    DWORD kind;
    WPARAM before;
    LRESULT after;
  } cases[] = {
      {BS_PUSHBUTTON, 0, 0},          {BS_DEFPUSHBUTTON, 0, 0},         {BS_CHECKBOX, 0, 0},
      {BS_CHECKBOX, 1, 1},            {BS_AUTOCHECKBOX, 0, 1},          {BS_AUTOCHECKBOX, 1, 0},
      {BS_3STATE, 2, 2},              {BS_AUTO3STATE, 0, 1},            {BS_AUTO3STATE, 1, 2},
      {BS_AUTO3STATE, 2, 0},          {BS_RADIOBUTTON, 0, 0},           {BS_AUTORADIOBUTTON, 0, 1},
      {BS_AUTORADIOBUTTON, 1, 1},     {BS_OWNERDRAW, 0, 0},
  };
  for (Way way : {Way::kMouse, Way::kSpace, Way::kSpaceKeys, Way::kMessage}) {
    for (const Case& c : cases) {
      HWND b = make("button", c.kind);
      ASSERT_TRUE(b);
      SendMessageA(b, BM_SETCHECK, c.before, 0);
      // An unchecked radio button that takes the focus is chosen: before the record.
      if (way == Way::kSpaceKeys) focus(b);
      // Drops the BN_CLICKED that focus() causes for an unchecked radio button; left in, it would
      // make two commands where one is expected below. An automatic one is by then checked
      // already, and the click keeps it so.
      forget();
      click(b, way);
      EXPECT_EQ(c.after, SendMessageA(b, BM_GETCHECK, 0, 0)) << c.kind << " from " << c.before << " way " << (int)way;
      EXPECT_EQ(std::vector<Told>{command(b, BN_CLICKED)}, of(WM_COMMAND)) << c.kind << " way " << (int)way;
      EXPECT_EQ(0, SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) << "released";
      DestroyWindow(b);
    }
  }
}

TEST_F(ButtonTest, GroupBoxTakesNoClick) {
  HWND g = make("button", BS_GROUPBOX);
  for (Way way : {Way::kMouse, Way::kSpace, Way::kMessage}) click(g, way);
  EXPECT_TRUE(of(WM_COMMAND).empty());
  EXPECT_EQ(0, SendMessageA(g, BM_GETSTATE, 0, 0));
}

TEST_F(ButtonTest, PressShowsPushedAndReleaseOutsideDoesNotClick) {
  HWND b = make("button", BS_AUTOCHECKBOX, 80, 20);
  // The press takes the focus; the pushed bit is what is looked at here.
  auto pushed = [](HWND h) { return SendMessageA(h, BM_GETSTATE, 0, 0) & ~BST_FOCUS; };
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  EXPECT_EQ(b, GetFocus());
  EXPECT_EQ(b, GetCapture());
  EXPECT_EQ(BST_PUSHED, pushed(b));
  // The button holds the mouse during the press, so moves outside it still arrive. The client area
  // ends at x 79 and y 19: 85 is outside, and 79,19 is the last point inside.
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, at(85, 5));
  EXPECT_EQ(0, pushed(b)) << "out of the button: shown released";
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, at(79, 19));
  EXPECT_EQ(BST_PUSHED, pushed(b)) << "back inside";
  // release() clears pressed before it gives the mouse up, so a WM_CAPTURECHANGED that follows
  // finds no press and does not release again. Outside the button it skips click(), which leaves
  // both the check and the parent's record unchanged.
  SendMessageA(b, WM_LBUTTONUP, 0, at(-1, 5));
  EXPECT_EQ(nullptr, GetCapture()) << "the release gives the mouse back";
  EXPECT_EQ(0, pushed(b));
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(b, BM_GETCHECK, 0, 0));
  EXPECT_TRUE(of(WM_COMMAND).empty());
  // Without a press before it, a release is no click.
  SendMessageA(b, WM_LBUTTONUP, 0, at(5, 5));
  SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(of(WM_COMMAND).empty());
  // A space bar press is not ended by the mouse, nor a mouse press by the space bar.
  SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageA(b, WM_LBUTTONUP, 0, at(5, 5));
  EXPECT_EQ(BST_PUSHED, pushed(b));
  SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(std::vector<Told>{command(b, BN_CLICKED)}, of(WM_COMMAND));
}

TEST_F(ButtonTest, LosingFocusOrCancelEndsAPressWithoutClick) {
  HWND b = make("button", BS_AUTOCHECKBOX);
  for (UINT end : {(UINT)WM_KILLFOCUS, (UINT)WM_CANCELMODE}) {
    SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(b, end, 0, 0);
    EXPECT_EQ(0, SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) << end;
    // The key comes up after the press has ended; with pressed already false it must not click.
    SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
  }
  EXPECT_TRUE(of(WM_COMMAND).empty());
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(b, BM_GETCHECK, 0, 0));
}

// set_check lowers a value above the kind's highest to that highest: 7 becomes 2 for
// BS_AUTO3STATE, 2 becomes 1 for a check box or radio button, and 1 becomes 0 for kinds that have
// no check.
TEST_F(ButtonTest, SetCheckKeepsToTheStatesOfTheKind) {
  struct Case {
    DWORD kind;
    WPARAM set;
    LRESULT got;
  } cases[] = {
      {BS_PUSHBUTTON, 1, 0}, {BS_CHECKBOX, 1, 1},        {BS_CHECKBOX, 2, 1},        {BS_AUTOCHECKBOX, 2, 1},
      {BS_3STATE, 2, 2},     {BS_AUTO3STATE, 7, 2},      {BS_RADIOBUTTON, 2, 1},     {BS_GROUPBOX, 1, 0},
      {BS_OWNERDRAW, 1, 0},  {BS_AUTORADIOBUTTON, 1, 1}, {BS_AUTOCHECKBOX, 0, 0},
  };
  for (const Case& c : cases) {
    HWND b = make("button", c.kind);
    EXPECT_EQ(0, SendMessageA(b, BM_SETCHECK, c.set, 0));
    EXPECT_EQ(c.got, SendMessageA(b, BM_GETCHECK, 0, 0)) << c.kind << " set " << c.set;
    EXPECT_EQ(c.got, SendMessageA(b, BM_GETSTATE, 0, 0)) << "the check is the low bits of the state";
    DestroyWindow(b);
  }
  EXPECT_TRUE(of(WM_COMMAND).empty()) << "BM_SETCHECK notifies nobody";
}

TEST_F(ButtonTest, CheckedRadioButtonIsTheTabStop) {
  HWND r = make("button", BS_RADIOBUTTON);
  SendMessageA(r, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(GetWindowLongA(r, GWL_STYLE) & WS_TABSTOP);
  SendMessageA(r, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_FALSE(GetWindowLongA(r, GWL_STYLE) & WS_TABSTOP);
  // Made with the tab stop on purpose: unchecking a radio button would remove it, and a check box
  // must keep it.
  HWND c = make("button", BS_CHECKBOX | WS_TABSTOP);
  SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) << "only radio buttons";
}

TEST_F(ButtonTest, AutoRadioUnchecksTheOtherAutoRadiosOfItsGroup) {
  // Group one: a1 a2 plain a4, with a static between; group two: b1 b2.
  HWND a1 = make("button", BS_AUTORADIOBUTTON, 80, 20, 1);
  HWND a2 = make("button", BS_AUTORADIOBUTTON, 80, 20, 2);
  HWND plain = make("button", BS_RADIOBUTTON, 80, 20, 3);
  HWND check = make("button", BS_AUTOCHECKBOX, 80, 20, 4);
  HWND a4 = make("button", BS_AUTORADIOBUTTON, 80, 20, 5);
  HWND b1 = make("button", BS_AUTORADIOBUTTON | WS_GROUP, 80, 20, 6);
  HWND b2 = make("button", BS_AUTORADIOBUTTON, 80, 20, 7);
  // BM_SETCHECK leaves the siblings alone, so a1 and a2 can both be checked; it is a click that
  // enforces the group.
  for (HWND h : {a1, a2, plain, check, b1}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
  click(a4, Way::kMouse);
  // The walk forward from a1 skips plain and check, which are not automatic radio buttons, and
  // stops at b1, whose WS_GROUP opens the next group.
  struct Want {
    HWND h;
    LRESULT check;
  } wants[] = {{a1, 0}, {a2, 0}, {plain, 1}, {check, 1}, {a4, 1}, {b1, 1}, {b2, 0}};
  for (const Want& w : wants) EXPECT_EQ(w.check, SendMessageA(w.h, BM_GETCHECK, 0, 0)) << GetWindowLongA(w.h, GWL_ID);
  // From the second group's last member back to its WS_GROUP start.
  click(b2, Way::kSpace);
  EXPECT_EQ(0, SendMessageA(b1, BM_GETCHECK, 0, 0));
  EXPECT_EQ(1, SendMessageA(b2, BM_GETCHECK, 0, 0));
  EXPECT_EQ(1, SendMessageA(a4, BM_GETCHECK, 0, 0)) << "the first group is another";
}

TEST_F(ButtonTest, DoubleClickNotifiesOnlyTheKindsThatAskForIt) {
  struct Case {
    DWORD style;
    bool notified;
  } cases[] = {
      {BS_PUSHBUTTON, false},           {BS_PUSHBUTTON | BS_NOTIFY, true}, {BS_RADIOBUTTON, true},
      {BS_AUTORADIOBUTTON, false},      {BS_OWNERDRAW, true},              {BS_AUTOCHECKBOX, false},
      {BS_AUTOCHECKBOX | BS_NOTIFY, true},
  };
  for (const Case& c : cases) {
    HWND b = make("button", c.style);
    forget();
    SendMessageA(b, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
    LRESULT state = SendMessageA(b, BM_GETSTATE, 0, 0);
    // After a BN_DOUBLECLICKED no press is under way, so the release adds nothing; after the fall
    // through to WM_LBUTTONDOWN it completes a click.
    SendMessageA(b, WM_LBUTTONUP, 0, at(5, 5));
    std::vector<Told> want = {command(b, c.notified ? BN_DOUBLECLICKED : BN_CLICKED)};
    EXPECT_EQ(want, of(WM_COMMAND)) << std::hex << c.style;
    EXPECT_EQ(c.notified ? 0 : BST_PUSHED, state & BST_PUSHED) << "else the double click is a press";
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, FocusSetsTheFocusStateAndNotifiesWithBsNotify) {
  HWND quiet = make("button", BS_PUSHBUTTON, 80, 20, 100);
  HWND loud = make("button", BS_PUSHBUTTON | BS_NOTIFY, 80, 20, 100);
  for (HWND b : {quiet, loud}) {
    SendMessageA(b, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(BST_FOCUS, SendMessageA(b, BM_GETSTATE, 0, 0));
    SendMessageA(b, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(0, SendMessageA(b, BM_GETSTATE, 0, 0));
  }
  EXPECT_EQ((std::vector<Told>{command(loud, BN_SETFOCUS), command(loud, BN_KILLFOCUS)}), of(WM_COMMAND));
}

TEST_F(ButtonTest, KeyboardFocusChoosesAnUncheckedRadioButton) {
  HWND plain = make("button", BS_RADIOBUTTON | WS_GROUP, 80, 20, 100);
  HWND a1 = make("button", BS_AUTORADIOBUTTON | WS_GROUP, 80, 20, 100);
  HWND a2 = make("button", BS_AUTORADIOBUTTON, 80, 20, 100);
  SendMessageA(a1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(plain, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(0, SendMessageA(plain, BM_GETCHECK, 0, 0)) << "the parent decides for a plain radio button";
  // The choice is a full click: it checks a2, unchecks a1 through uncheck_group and notifies. Both
  // are in one group, which a1's WS_GROUP begins.
  SendMessageA(a2, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(1, SendMessageA(a2, BM_GETCHECK, 0, 0));
  EXPECT_EQ(0, SendMessageA(a1, BM_GETCHECK, 0, 0));
  SendMessageA(a2, WM_SETFOCUS, 0, 0);  // already checked: nothing
  EXPECT_EQ((std::vector<Told>{command(plain, BN_CLICKED), command(a2, BN_CLICKED)}), of(WM_COMMAND));
  // Focus that comes with a mouse press leaves the choice to the click.
  forget();
  // Made last and without WS_GROUP, a3 joins the group of a1 and a2. Its press sets pressed before
  // the focus comes, and set_focus then does not choose.
  HWND a3 = make("button", BS_AUTORADIOBUTTON, 80, 20, 100);
  SendMessageA(a3, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  SendMessageA(a3, WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(of(WM_COMMAND).empty());
  SendMessageA(a3, WM_LBUTTONUP, 0, at(5, 5));
  EXPECT_EQ(std::vector<Told>{command(a3, BN_CLICKED)}, of(WM_COMMAND));
}

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnByTheParent) {
  HWND b = make("button", BS_OWNERDRAW, 60, 24, 321);
  SendMessageA(b, WM_PAINT, 0, 0);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);  // no change: not drawn
  SendMessageA(b, WM_SETFOCUS, 0, 0);
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  // redraw() has the parent draw at once, with no WM_PAINT in between, so the five messages leave
  // four records: the second BM_SETSTATE changes nothing. The state builds up from none to pushed,
  // then pushed with focus, then focus alone.
  std::vector<Told> drawn = of(WM_DRAWITEM);
  ASSERT_EQ(4u, drawn.size());
  struct Want {
    UINT action;
    UINT state;
  } wants[] = {{ODA_DRAWENTIRE, 0}, {ODA_SELECT, ODS_SELECTED}, {ODA_FOCUS, ODS_SELECTED | ODS_FOCUS},
               {ODA_SELECT, ODS_FOCUS}};
  for (size_t i = 0; i < drawn.size(); ++i) {
    const DRAWITEMSTRUCT& d = drawn[i].item;
    EXPECT_EQ(321, drawn[i].low) << "wParam is the id";
    EXPECT_EQ((UINT)ODT_BUTTON, d.CtlType);
    EXPECT_EQ(321u, d.CtlID);
    EXPECT_EQ(0u, d.itemID);
    EXPECT_EQ(wants[i].action, d.itemAction) << i;
    EXPECT_EQ(wants[i].state, d.itemState) << i;
    EXPECT_EQ(b, d.hwndItem);
    EXPECT_EQ((RECT{0, 0, 60, 24}), d.rcItem) << i;
  }
  HWND off = make("button", BS_OWNERDRAW | WS_DISABLED, 60, 24, 322);
  SendMessageA(off, WM_PAINT, 0, 0);
  ASSERT_EQ(5u, of(WM_DRAWITEM).size());
  // draw_item passes the pushed and focus bits alone, so ODS_DISABLED has to be added in
  // control_draw_item.
  EXPECT_EQ((UINT)ODS_DISABLED, of(WM_DRAWITEM).back().item.itemState);
}

TEST_F(ButtonTest, SetStyleChangesTheKindOnly) {
  HWND b = make("button", BS_PUSHBUTTON | BS_NOTIFY | BS_MULTILINE);
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The button styles are the low 16 bits. BM_SETSTYLE replaces those under BS_TYPEMASK, so
  // BS_NOTIFY and BS_MULTILINE survive.
  EXPECT_EQ((LONG)(BS_DEFPUSHBUTTON | BS_NOTIFY | BS_MULTILINE), GetWindowLongA(b, GWL_STYLE) & 0xFFFF);
  EXPECT_EQ(DLGC_BUTTON | DLGC_DEFPUSHBUTTON, SendMessageA(b, WM_GETDLGCODE, 0, 0));
  SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
  EXPECT_EQ(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, SendMessageA(b, WM_GETDLGCODE, 0, 0));
  EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_CHILD);
}

TEST_F(ButtonTest, ImageAndFontAreKept) {
  HWND b = make("button", BS_PUSHBUTTON | BS_BITMAP);
  // Invented values will do: the button keeps and returns the handle, and button_paint is not
  // given it.
  HANDLE first = (HANDLE)0x1234, second = (HANDLE)0x5678;
  EXPECT_EQ(0, SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)first));
  EXPECT_EQ((LRESULT)first, SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0));
  EXPECT_EQ(0, SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0)) << "not of that type";
  // There is one slot for both types: setting an icon gives back the bitmap it replaces.
  EXPECT_EQ((LRESULT)first, SendMessageA(b, BM_SETIMAGE, IMAGE_ICON, (LPARAM)second));
  EXPECT_EQ((LRESULT)second, SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0));
  EXPECT_EQ(0, SendMessageA(b, BM_SETIMAGE, IMAGE_CURSOR, (LPARAM)first)) << "refused";
  EXPECT_EQ((LRESULT)second, SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0));
  EXPECT_EQ(0, SendMessageA(b, WM_GETFONT, 0, 0));
  SendMessageA(b, WM_SETFONT, 0x4321, FALSE);
  EXPECT_EQ(0x4321, SendMessageA(b, WM_GETFONT, 0, 0));
}

TEST_F(ButtonTest, ClassIsFoundWithoutInstanceAndKeepsTheText) {
  WNDCLASSA wc = {};
  ASSERT_TRUE(GetClassInfoA(nullptr, "BUTTON", &wc));
  // Without CS_DBLCLKS the system sends a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK, and
  // a user's double click would not bring BN_DOUBLECLICKED.
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  EXPECT_GE(wc.cbWndExtra, 4);
  HWND b = make("button", BS_PUSHBUTTON, 80, 20, 100, "OK");
  char text[8] = {};
  EXPECT_EQ(2, GetWindowTextA(b, text, sizeof text));
  EXPECT_STREQ("OK", text);
}

}  // namespace
