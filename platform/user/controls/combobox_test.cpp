// The combo box: its children by style, items and selection through the
// CB_ messages, the edit following the selection, the dropped list by keys,
// by messages and by the mouse, owner-drawn items.
#include "combobox.h"

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "kvplat_input.h"
#include "winctl.h"
#include "wingdi.h"

namespace {

using ComboBoxTest = ControlTest;

// Zero defaults let the tests name only the parameters a message uses.
LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(h, msg, wp, lp); }
LRESULT add(HWND h, const char* s) { return send(h, CB_ADDSTRING, 0, (LPARAM)s); }

// The defaulted comparison lets whole lists of children be checked with one EXPECT_EQ, covering
// class, id and visibility together.
struct Child {
  std::string cls;
  int id;
  bool visible;
  bool operator==(const Child&) const = default;
};

// Lets a failed comparison print the children readably. It has to stay in Child's namespace, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Child& c) {
  return os << "{" << c.cls << ", " << c.id << ", " << c.visible << "}";
}

// The window's own visible style (its parent may be hidden).
bool shown(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0; }

// The children as GW_CHILD and GW_HWNDNEXT walk them, sorted by id.
std::vector<Child> children(HWND h) {
  std::vector<Child> out;
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassNameA(c, cls, sizeof cls);
    out.push_back(Child{cls, (int)GetWindowLongA(c, GWL_ID), shown(c)});
  }
  // Sorting by id makes the result independent of the z-order in which the walk meets the
  // children.
  std::sort(out.begin(), out.end(), [](const Child& a, const Child& b) { return a.id < b.id; });
  return out;
}

// In these tests id 1000 is the list and 1001 the edit. The null result for a missing id also
// serves as the question whether a box has an edit at all.
HWND child(HWND h, int id) {
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongA(c, GWL_ID) == id) return c;
  return nullptr;
}

// Also checks on each call that CB_GETLBTEXTLEN agrees with the length CB_GETLBTEXT returned,
// errors included. The buffer limits test items to 63 bytes and the terminator.
std::string lbtext(HWND h, int i) {
  char buf[64] = "";
  LRESULT n = send(h, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
  EXPECT_EQ(n, send(h, CB_GETLBTEXTLEN, (WPARAM)i));
  return n < 0 ? "<err>" : std::string(buf, (size_t)n);
}

RECT window_rect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

// Each box is asked to be 150 high. A simple box keeps that, while the other two shrink to the
// selection field plus 6 and leave the remainder to the dropped list. An edit_sel of 0 is an empty
// selection at the start of the edit; CB_ERR means there is no edit.
TEST_F(ComboBoxTest, EachStyleHasItsChildrenFoundAsChildren) {
  struct Case {
    DWORD style;
    std::vector<Child> kids;
    bool tall;  // keeps the height asked
    LRESULT edit_sel;
  } cases[] = {
      {CBS_SIMPLE, {{"ComboLBox", 1000, true}, {"Edit", 1001, true}}, true, 0},
      {CBS_DROPDOWN, {{"ComboLBox", 1000, false}, {"Edit", 1001, true}}, false, 0},
      {CBS_DROPDOWNLIST, {{"ComboLBox", 1000, false}}, false, CB_ERR},
  };
  for (const Case& c : cases) {
    HWND h = make("combobox", WS_VISIBLE | c.style, "", 120, 150);
    ASSERT_TRUE(h);
    EXPECT_EQ(c.kids, children(h)) << c.style;
    RECT r = window_rect(h);
    EXPECT_EQ(c.tall, r.bottom - r.top == 150) << c.style;
    EXPECT_EQ(send(h, CB_GETITEMHEIGHT, (WPARAM)-1) + 6 == r.bottom - r.top, !c.tall) << c.style;
    EXPECT_EQ(c.edit_sel, send(h, CB_GETEDITSEL)) << c.style;
    EXPECT_EQ(c.edit_sel == CB_ERR ? CB_ERR : TRUE, send(h, CB_SETEDITSEL, 0, MAKELPARAM(0, 0))) << c.style;
    RECT dropped = {};
    ASSERT_TRUE(send(h, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped));
    EXPECT_EQ(r.left, dropped.left) << c.style;
    if (!c.tall) {
      // Measured from the top of the box, not of the list: with a closed height of 22, the list
      // would end 128 below the box.
      EXPECT_EQ(150, dropped.bottom - r.top) << "the list takes the rest of the height asked";
    }
    DestroyWindow(h);
  }
}

// Sorting gives alpha, charlie, delta. CB_INSERTSTRING ignores the order, so with zulu at 0 the
// list is zulu, alpha, charlie, delta, and the indexes below count on that.
TEST_F(ComboBoxTest, ItemsGoThroughTheList) {
  HWND h = make("combobox", CBS_DROPDOWN | CBS_SORT);
  for (const char* s : {"delta", "alpha", "charlie"}) add(h, s);
  EXPECT_EQ(3, send(h, CB_GETCOUNT));
  EXPECT_EQ("alpha", lbtext(h, 0));
  EXPECT_EQ("<err>", lbtext(h, 3));
  EXPECT_EQ(0, send(h, CB_INSERTSTRING, 0, (LPARAM) "zulu")) << "placed where told";
  EXPECT_EQ(CB_ERR, send(h, CB_INSERTSTRING, 9, (LPARAM) "x"));
  EXPECT_EQ(TRUE, send(h, CB_SETITEMDATA, 2, 0x5EED));
  EXPECT_EQ(0x5EED, send(h, CB_GETITEMDATA, 2));
  EXPECT_EQ(CB_ERR, send(h, CB_GETITEMDATA, 9));
  // CB_FINDSTRING matches a prefix and CB_FINDSTRINGEXACT the whole text, both without regard to
  // case. The search begins after the start index and wraps round: from 3, the last item, "zu" is
  // found at 0.
  struct Find {
    UINT msg;
    WPARAM start;
    const char* text;
    LRESULT at;
  } finds[] = {{CB_FINDSTRING, (WPARAM)-1, "CH", 2},      {CB_FINDSTRINGEXACT, (WPARAM)-1, "ch", CB_ERR},
               {CB_FINDSTRINGEXACT, (WPARAM)-1, "DELTA", 3}, {CB_FINDSTRING, 3, "zu", 0},
               {CB_FINDSTRING, (WPARAM)-1, "x", CB_ERR}};
  for (const Find& f : finds) EXPECT_EQ(f.at, send(h, f.msg, f.start, (LPARAM)f.text)) << f.text;
  // Returns the number of items left, which makes 3 the first invalid index for the next line.
  EXPECT_EQ(3, send(h, CB_DELETESTRING, 0));
  EXPECT_EQ(CB_ERR, send(h, CB_DELETESTRING, 3));
  send(h, CB_SETCURSEL, 1);
  EXPECT_EQ("charlie", text(h)) << "zulu went";
  EXPECT_EQ(CB_OKAY, send(h, CB_RESETCONTENT));
  EXPECT_EQ(0, send(h, CB_GETCOUNT));
  EXPECT_EQ("", text(h)) << "emptying the box empties its edit";
  EXPECT_EQ(CB_ERR, send(h, CB_GETCURSEL));
}

TEST_F(ComboBoxTest, TheSelectionShowsInTheTextWithoutEditNotifications) {
  for (DWORD style : {(DWORD)CBS_SIMPLE, (DWORD)CBS_DROPDOWN, (DWORD)CBS_DROPDOWNLIST}) {
    HWND h = make("combobox", style);
    for (const char* s : {"one", "two", "three"}) add(h, s);
    // Reading the codes also empties the log, so what adding the items caused is not counted
    // below.
    codes();
    EXPECT_EQ(1, send(h, CB_SETCURSEL, 1));
    EXPECT_EQ("two", text(h)) << style;
    // A start of -1 searches from the first item, and "th" matches "three" as a prefix.
    EXPECT_EQ(2, send(h, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "th"));
    EXPECT_EQ("three", text(h)) << style;
    EXPECT_EQ(CB_ERR, send(h, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "four"));
    EXPECT_EQ("three", text(h)) << "a failed search keeps the selection";
    // An index past the end is refused and leaves item 2 selected.
    EXPECT_EQ(CB_ERR, send(h, CB_SETCURSEL, 7));
    EXPECT_EQ(2, send(h, CB_GETCURSEL));
    EXPECT_EQ(std::vector<WORD>{}, codes()) << "selecting by message tells nothing";
    // Clearing the selection with -1 returns CB_ERR although it succeeds, so the result alone
    // can't tell it from a refused index.
    EXPECT_EQ(CB_ERR, send(h, CB_SETCURSEL, (WPARAM)-1));
    EXPECT_EQ(CB_ERR, send(h, CB_GETCURSEL));
    EXPECT_EQ(style == CBS_DROPDOWNLIST ? "" : "", text(h)) << style;
    DestroyWindow(h);
  }
}

TEST_F(ComboBoxTest, ADropDownListTakesOnlyTheTextOfAnItem) {
  HWND h = make("combobox", CBS_DROPDOWNLIST);
  add(h, "a\x8A\xBF");  // a漢
  add(h, "beta");
  // Setting the text acts as a selection here: the match ignores case and picks item 1. A text
  // that no item has is refused and the selection stays.
  EXPECT_EQ(TRUE, send(h, WM_SETTEXT, 0, (LPARAM) "BETA"));
  EXPECT_EQ(1, send(h, CB_GETCURSEL));
  EXPECT_EQ(CB_ERR, send(h, WM_SETTEXT, 0, (LPARAM) "gamma"));
  EXPECT_EQ(1, send(h, CB_GETCURSEL));
  send(h, CB_SETCURSEL, 0);
  // Lengths count bytes, not characters: one for the "a" and two for the double-byte character.
  EXPECT_EQ(3, send(h, WM_GETTEXTLENGTH));
  // Room for two bytes and the terminator. The "a" and the lead byte alone would fit, but the copy
  // must stop before half a character and return 1.
  char buf[3] = "";
  EXPECT_EQ(1, send(h, WM_GETTEXT, sizeof buf, (LPARAM)buf)) << "the double-byte character is not split";
  EXPECT_STREQ("a", buf);
}

TEST_F(ComboBoxTest, TheEditTellsTheBoxWhichTellsItsParent) {
  HWND h = make("combobox", CBS_DROPDOWN);
  HWND edit = child(h, 1001);
  ASSERT_TRUE(edit);
  // The limit counts bytes too. The "a" and the first double-byte character fill all 3, so the
  // second one finds no room.
  EXPECT_EQ(TRUE, send(h, CB_LIMITTEXT, 3));
  type(edit, "a\x8A\xBF\x8E\x9A");  // a漢字
  EXPECT_EQ("a\x8A\xBF", text(h)) << "the limit takes a whole character or none";
  std::vector<WORD> got = codes();
  ASSERT_GE(got.size(), 2u);
  // Only the first pair is compared, because further typed characters may add codes of their own.
  // CBN_EDITUPDATE has to come before CBN_EDITCHANGE.
  EXPECT_EQ((std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}), std::vector<WORD>(got.begin(), got.begin() + 2));
  // Neither start value is an expected answer, so a position that was never written would show.
  DWORD from = 9, to = 9;
  // An end of -1 stands for the end of the text, here 3. The answer comes back both packed in the
  // result and through the two pointers.
  send(h, CB_SETEDITSEL, 0, MAKELPARAM(1, -1));
  EXPECT_EQ(MAKELONG(1, 3), send(h, CB_GETEDITSEL, (WPARAM)&from, (LPARAM)&to));
  EXPECT_EQ(1u, from);
  EXPECT_EQ(3u, to);
}

// Cut, copy, paste and clear sent to the box act on its edit field; a box
// without one ignores them.
TEST_F(ComboBoxTest, ClipboardMessagesReachTheEditField) {
  HWND h = make("combobox", CBS_DROPDOWN);
  SetWindowTextA(h, "abcdefgh");
  // Positions 2 to 6 hold "cdef". Cutting them leaves "abgh", and pasting at 4 puts them back at
  // the end.
  send(h, CB_SETEDITSEL, 0, MAKELPARAM(2, 6));
  send(h, WM_CUT);
  EXPECT_EQ("abgh", text(h));
  send(h, CB_SETEDITSEL, 0, MAKELPARAM(4, 4));
  send(h, WM_PASTE);
  EXPECT_EQ("abghcdef", text(h));
  send(h, CB_SETEDITSEL, 0, MAKELPARAM(0, 2));
  // The copy replaces "cdef" on the clipboard with "ab". WM_CLEAR then deletes the same selection
  // without touching the clipboard, which the last paste shows by adding "ab".
  send(h, WM_COPY);
  send(h, WM_CLEAR);
  EXPECT_EQ("ghcdef", text(h));
  send(h, CB_SETEDITSEL, 0, MAKELPARAM(6, 6));
  send(h, WM_PASTE);
  EXPECT_EQ("ghcdefab", text(h));

  HWND list = make("combobox", CBS_DROPDOWNLIST);
  send(list, CB_ADDSTRING, 0, (LPARAM) "one");
  send(list, CB_SETCURSEL, 0);
  // There is no edit to act on, so the selected item and its text must survive.
  send(list, WM_CLEAR);
  EXPECT_EQ("one", text(list));
}

// Escape closes the list with CBN_SELENDCANCEL but doesn't bring the old selection back: after two
// Downs, item 1 stays. End selects the last item in a drop-down list, while in a box with an edit
// it leaves the selection alone. F4 has no effect on a simple box, whose list is always visible.
TEST_F(ComboBoxTest, KeysDropChooseAndCancel) {
  struct Case {
    DWORD style;
    std::vector<UINT> keys;
    LRESULT selected;
    bool dropped;
    std::vector<WORD> told;
  } cases[] = {
      {CBS_DROPDOWNLIST, {VK_F4}, -1, true, {CBN_DROPDOWN}},
      {CBS_DROPDOWNLIST, {VK_F4, VK_DOWN, VK_RETURN}, 0, false,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {CBS_DROPDOWN, {VK_F4, VK_DOWN, VK_DOWN, VK_ESCAPE}, 1, false,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {CBS_DROPDOWN, {VK_DOWN, VK_END}, 0, false, {CBN_SELCHANGE}},
      {CBS_DROPDOWNLIST, {VK_END}, 2, false, {CBN_SELCHANGE}},
      {CBS_SIMPLE, {VK_F4, VK_DOWN}, 0, false, {CBN_SELCHANGE}},
  };
  for (const Case& c : cases) {
    HWND h = make("combobox", WS_VISIBLE | c.style, "", 120, 150);
    for (const char* s : {"one", "two", "three"}) add(h, s);
    // Keys go to the edit where there is one, since that is the window that takes keyboard input
    // in such a box; a drop-down list handles them itself.
    HWND target = child(h, 1001) ? child(h, 1001) : h;
    codes();
    for (UINT vk : c.keys) key(target, vk);
    EXPECT_EQ(c.selected, send(h, CB_GETCURSEL)) << c.style << " " << c.keys.size();
    EXPECT_EQ(c.dropped, send(h, CB_GETDROPPEDSTATE) != 0) << c.style;
    EXPECT_EQ(c.dropped || c.style == CBS_SIMPLE, shown(child(h, 1000))) << c.style;
    EXPECT_EQ(c.told, codes()) << c.style << " " << c.keys.size();
    if (c.selected >= 0) {
      EXPECT_EQ(lbtext(h, (int)c.selected), text(h));
    }
    DestroyWindow(h);
  }
}

TEST_F(ComboBoxTest, AltDownTogglesAndExtendedUiDropsOnDown) {
  HWND h = make("combobox", WS_VISIBLE | CBS_DROPDOWNLIST, "", 120, 150);
  add(h, "one");
  // Sent as a system key, which is how a key arrives while Alt is held. Either arrow toggles: Down
  // opens the list here and Up closes it.
  send(h, WM_SYSKEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(send(h, CB_GETDROPPEDSTATE));
  send(h, WM_SYSKEYDOWN, VK_UP, 0);
  EXPECT_FALSE(send(h, CB_GETDROPPEDSTATE));
  EXPECT_EQ(CB_OKAY, send(h, CB_SETEXTENDEDUI, TRUE));
  EXPECT_TRUE(send(h, CB_GETEXTENDEDUI));
  key(h, VK_F4);
  EXPECT_FALSE(send(h, CB_GETDROPPEDSTATE)) << "F4 does nothing with the extended interface";
  key(h, VK_DOWN);
  EXPECT_TRUE(send(h, CB_GETDROPPEDSTATE));
  EXPECT_EQ(-1, send(h, CB_GETCURSEL)) << "Down only drops the list";
}

// Drives the box through injected mouse input instead of messages, so hit testing, capture and
// focus all take part.
class ComboMouseTest : public ComboBoxTest {
 protected:
  void SetUp() override {
    ComboBoxTest::SetUp();
    // Mouse input finds only visible windows, so the parent has to be shown before any click.
    ShowWindow(parent_, SW_SHOW);
    // A sibling under where the list drops: the list must lie above it.
    below_ = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 40, 300, 200, parent_, (HMENU)99, nullptr,
                             nullptr);
    box_ = make("combobox", WS_VISIBLE | CBS_DROPDOWNLIST, "", 120, 150);
    // Raised above the box after both exist, so a list that merely kept the box's place among its
    // siblings would be covered.
    SetWindowPos(below_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (const char* s : {"one", "two", "three"}) add(box_, s);
    codes();
  }
  void TearDown() override {
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
    ComboBoxTest::TearDown();
  }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Presses and releases the left button at a point of the box's client area.
  void click(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(box_, &pt);
    // The pump after each button change makes the box handle the press, and perhaps take the
    // capture, before the release is sent.
    kvplat_input_mouse_move(pt.x, pt.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    pump();
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
  }
  // The client y of the middle of a list item: the field, one pixel of list border, the items
  // above it and half an item. With field and items 16 high, item 1 is at 22 + 1 + 16 + 8 = 47.
  int item_y(int index) {
    int field = (int)send(box_, CB_GETITEMHEIGHT, (WPARAM)-1) + 6;
    int item = (int)send(box_, CB_GETITEMHEIGHT, 0);
    return field + 1 + index * item + item / 2;
  }
  HWND below_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(ComboMouseTest, AClickDropsTheListAboveItsNeighbours) {
  RECT list;
  send(box_, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
  // A topmost window of its own over where the list drops.
  HWND over = CreateWindowExA(WS_EX_TOPMOST, "static", "", WS_POPUP | WS_VISIBLE, list.left, list.top, 200, 200,
                              nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(over);
  // This point is on the field, left of the button; a drop-down list opens from there as well.
  click(10, 5);
  ASSERT_TRUE(send(box_, CB_GETDROPPEDSTATE));
  EXPECT_EQ(box_, GetFocus()) << "a click takes the focus";
  POINT pt = {10, item_y(1)};
  ClientToScreen(box_, &pt);
  // The list has to win over both the raised sibling and the separate topmost window.
  EXPECT_EQ(child(box_, 1000), WindowFromPoint(pt));
  // With the capture the list also receives clicks outside itself, which is how it learns that it
  // should close.
  EXPECT_EQ(child(box_, 1000), GetCapture());
  EXPECT_EQ((std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}), codes());
  click(10, item_y(1));
  EXPECT_FALSE(send(box_, CB_GETDROPPEDSTATE));
  EXPECT_EQ(1, send(box_, CB_GETCURSEL));
  EXPECT_EQ("two", text(box_));
  EXPECT_EQ((std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}), codes());
  // Checked in two stages: the topmost window is hit first, then, once it is destroyed, the
  // sibling below. The closed list must be found in neither.
  EXPECT_EQ(over, WindowFromPoint(pt)) << "the closed list holds no point";
  EXPECT_EQ(nullptr, GetCapture());
  DestroyWindow(over);
  EXPECT_EQ(below_, WindowFromPoint(pt));
}

TEST_F(ComboMouseTest, AClickOutsideTheDroppedListCancels) {
  click(10, 5);
  codes();
  // The box is 120 wide, so x 300 is well outside both box and list.
  click(300, 5);  // beside the box
  EXPECT_FALSE(send(box_, CB_GETDROPPEDSTATE));
  EXPECT_EQ(CB_ERR, send(box_, CB_GETCURSEL));
  EXPECT_EQ((std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}), codes());
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ComboBoxTest, OwnerDrawnItemsAreTheBoxOwnToItsParent) {
  // Set before the box is made, because the parent is asked for the heights during creation.
  parent_log().item_height = 23;
  HWND h = make("combobox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  ASSERT_FALSE(parent_log().measured.empty());
  EXPECT_EQ((UINT)ODT_COMBOBOX, parent_log().measured[0].CtlType);
  EXPECT_EQ((UINT)kId, parent_log().measured[0].CtlID);
  EXPECT_EQ(23, send(h, CB_GETITEMHEIGHT, 0));
  ASSERT_EQ(2u, parent_log().measured.size()) << "the items, then the selection field";
  EXPECT_EQ((UINT)-1, parent_log().measured[1].itemID);
  EXPECT_EQ(23, send(h, CB_GETITEMHEIGHT, (WPARAM)-1));
  // A font this tall would enlarge the field if its height were taken from the font again.
  HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
  send(h, WM_SETFONT, (WPARAM)font, 0);
  EXPECT_EQ(23, send(h, CB_GETITEMHEIGHT, (WPARAM)-1)) << "a font leaves the measured field";
  // Takes the font out of the box before it is deleted, so the box isn't left with a dead handle.
  send(h, WM_SETFONT, 0, 0);
  DeleteObject(font);
  add(h, "one");
  // This value has to come back in the record the parent gets when CB_RESETCONTENT deletes the
  // item.
  send(h, CB_SETITEMDATA, 0, 5);
  parent_log().drawn.clear();
  key(h, VK_DOWN);
  ASSERT_FALSE(parent_log().drawn.empty());
  EXPECT_EQ((UINT)ODT_COMBOBOX, parent_log().drawn[0].CtlType);
  EXPECT_EQ(h, parent_log().drawn[0].hwndItem);
  send(h, CB_RESETCONTENT);
  ASSERT_EQ(1u, parent_log().deleted.size());
  EXPECT_EQ(h, parent_log().deleted[0].hwndItem);
  EXPECT_EQ(5u, parent_log().deleted[0].itemData);
  // Sorted items without strings are compared by the parent, as the box's.
  HWND sorted = make("combobox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT);
  // Without CBS_HASSTRINGS the lParam is no string pointer but the item's data itself. Adding 20
  // before 10 means only the parent's comparison can put 10 first.
  for (ULONG_PTR v : {20, 10}) send(sorted, CB_ADDSTRING, 0, (LPARAM)v);
  ASSERT_FALSE(parent_log().compared.empty());
  EXPECT_EQ((UINT)ODT_COMBOBOX, parent_log().compared[0].CtlType);
  EXPECT_EQ(sorted, parent_log().compared[0].hwndItem);
  EXPECT_EQ(10, send(sorted, CB_GETITEMDATA, 0));
  EXPECT_EQ(20, send(sorted, CB_GETITEMDATA, 1));
}

}  // namespace
