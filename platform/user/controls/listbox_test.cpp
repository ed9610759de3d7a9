// The list box: items sorted and not, single and multiple selection, search,
// item data and geometry, notifications of clicks and keys, owner-drawn
// items, directory listings.
#include "listbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "controls_fixture.h"
#include "fileapi.h"
#include "winctl.h"

namespace {

using ListBoxTest = ControlTest;

// Both parameters default to zero, so messages that take none can be sent by name alone.
LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(h, msg, wp, lp); }
LRESULT add(HWND h, const char* s) { return send(h, LB_ADDSTRING, 0, (LPARAM)s); }

// Reads the texts back in list order and checks on the way that LB_GETTEXT and LB_GETTEXTLEN
// agree. The buffer has 64 bytes, so texts used with this helper must stay below that, ending zero
// included.
std::vector<std::string> items(HWND h) {
  std::vector<std::string> out;
  for (int i = 0; i < send(h, LB_GETCOUNT); ++i) {
    char buf[64];
    LRESULT n = send(h, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    EXPECT_EQ(n, send(h, LB_GETTEXTLEN, (WPARAM)i));
    out.emplace_back(buf, (size_t)n);
  }
  return out;
}

// Works for single and multiple selection alike. LB_GETSEL answers a positive number for a
// selected item, 0 for another and LB_ERR, which is negative, for a bad index; testing for more
// than 0 keeps the last two out.
std::vector<int> selected(HWND h) {
  std::vector<int> out;
  for (int i = 0; i < send(h, LB_GETCOUNT); ++i)
    if (send(h, LB_GETSEL, (WPARAM)i) > 0) out.push_back(i);
  return out;
}

TEST_F(ListBoxTest, ASuperclassKeepsFourBytesBehindTheListBoxOwn) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(nullptr, "listbox", &wc));
  EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
  // The class's own extra bytes take offsets 0 to own - 1, so the superclass's four bytes start at
  // offset own.
  int own = wc.cbWndExtra;
  wc.cbWndExtra = own + 4;
  wc.lpszClassName = "KvCheckListLike";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND h = make("KvCheckListLike", 0);
  // Written before the adds, so that a list box which strayed past its own bytes while storing
  // items would spoil the value checked at the end.
  SetWindowLongA(h, own, 0x5EED);
  EXPECT_EQ(0, add(h, "one"));
  EXPECT_EQ(1, add(h, "two"));
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), items(h));
  EXPECT_EQ(0x5EED, GetWindowLongA(h, own));
}

TEST_F(ListBoxTest, SortedAddsFindTheirPlaceAndInsertsDoNot) {
  HWND h = make("listbox", LBS_SORT);
  // Order ignores case, and an equal text goes after its equal. After four adds the list is Alpha,
  // bravo, charlie, delta; echo then lands at 4, and BRAVO goes behind bravo at 2.
  struct Step {
    const char* text;
    LRESULT index;
  } steps[] = {{"delta", 0}, {"Alpha", 0}, {"charlie", 1}, {"bravo", 1}, {"echo", 4}, {"BRAVO", 2}};
  for (const Step& s : steps) EXPECT_EQ(s.index, add(h, s.text)) << s.text;
  // An index of -1 appends: six items are there already, so the new one gets index 6. The next
  // insert goes to 0 although the list is sorted, while an index beyond the end is refused.
  EXPECT_EQ(6, send(h, LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "zulu-at-end"));
  EXPECT_EQ(0, send(h, LB_INSERTSTRING, 0, (LPARAM) "\x8A\xBF\x8E\x9A"));  // 漢字, placed where told
  EXPECT_EQ(LB_ERR, send(h, LB_INSERTSTRING, 99, (LPARAM) "x"));
  EXPECT_EQ((std::vector<std::string>{"\x8A\xBF\x8E\x9A", "Alpha", "bravo", "BRAVO", "charlie", "delta", "echo",
                                      "zulu-at-end"}),
            items(h));
  // The answer is the number of items left, 7 of 8. Valid indexes now end at 6, which is why 7 is
  // refused by the two messages that follow.
  EXPECT_EQ(7, send(h, LB_DELETESTRING, 0)) << "the items that remain";
  EXPECT_EQ(LB_ERR, send(h, LB_DELETESTRING, 7));
  EXPECT_EQ(LB_ERR, send(h, LB_GETTEXTLEN, 7));
  // A failed LB_GETTEXT must leave the caller's buffer as it was; the known content shows whether
  // it was written to.
  char buf[8] = "keep";
  EXPECT_EQ(LB_ERR, send(h, LB_GETTEXT, (WPARAM)-1, (LPARAM)buf));
  EXPECT_STREQ("keep", buf);
  EXPECT_EQ(LB_OKAY, send(h, LB_RESETCONTENT));
  EXPECT_EQ(0, send(h, LB_GETCOUNT));
  HWND plain = make("listbox", 0);
  for (const Step& s : steps) add(plain, s.text);
  EXPECT_EQ("BRAVO", items(plain)[5]) << "unsorted adds go to the end";
}

TEST_F(ListBoxTest, SingleSelectionAnswersAsTheRuntimeExpects) {
  HWND h = make("listbox", 0);
  for (const char* s : {"a", "b", "c", "d"}) add(h, s);
  EXPECT_EQ(LB_ERR, send(h, LB_GETCURSEL));
  EXPECT_EQ(2, send(h, LB_SETCURSEL, 2));
  EXPECT_EQ(2, send(h, LB_GETCURSEL));
  EXPECT_EQ((std::vector<int>{2}), selected(h));
  EXPECT_EQ(LB_ERR, send(h, LB_GETSELCOUNT)) << "single selection has no count";
  int buf[4];
  EXPECT_EQ(LB_ERR, send(h, LB_GETSELITEMS, 4, (LPARAM)buf));
  EXPECT_EQ(LB_ERR, send(h, LB_SETSEL, TRUE, 1)) << "LB_SETSEL is for multiple selection";
  EXPECT_EQ(LB_ERR, send(h, LB_SETCURSEL, 9));
  EXPECT_EQ(2, send(h, LB_GETCURSEL)) << "a bad index changes nothing";
  // The selection belongs to the item, not to the index: an insert in front moves it from 2 to 3,
  // and deleting that insert brings it back to 2.
  send(h, LB_INSERTSTRING, 0, (LPARAM) "first");
  EXPECT_EQ(3, send(h, LB_GETCURSEL)) << "the selection moves with its item";
  send(h, LB_DELETESTRING, 0);
  EXPECT_EQ(2, send(h, LB_GETCURSEL));
  send(h, LB_DELETESTRING, 2);
  EXPECT_EQ(LB_ERR, send(h, LB_GETCURSEL)) << "deleting the selected item leaves none";
  send(h, LB_SETCURSEL, 1);
  // LB_ERR is also the answer when clearing succeeds, so the answer alone cannot tell success from
  // failure. The selection itself is looked at next.
  EXPECT_EQ(LB_ERR, send(h, LB_SETCURSEL, (WPARAM)-1)) << "-1 clears and answers -1";
  EXPECT_TRUE(selected(h).empty());
  EXPECT_EQ(LB_ERR, send(h, LB_GETSEL, 9));
}

TEST_F(ListBoxTest, MultipleSelectionCountsAndListsItsItems) {
  // Both styles must answer these messages alike; they differ in how mouse and keys select, which
  // another test covers. Each round uses a fresh list box.
  for (DWORD style : {LBS_MULTIPLESEL, LBS_EXTENDEDSEL}) {
    HWND h = make("listbox", style);
    for (const char* s : {"a", "b", "c", "d", "e"}) add(h, s);
    EXPECT_EQ(0, send(h, LB_GETSELCOUNT));
    // LB_SETSEL takes the on or off flag in the first parameter and the index in the second, the
    // reverse of what LB_SETCURSEL may lead one to expect.
    EXPECT_EQ(0, send(h, LB_SETSEL, TRUE, -1)) << "-1 selects every item";
    EXPECT_EQ(5, send(h, LB_GETSELCOUNT));
    send(h, LB_SETSEL, FALSE, 1);
    send(h, LB_SETSEL, FALSE, 3);
    int buf[8] = {};
    // The first parameter is the room in the buffer and the answer is the number of indexes
    // written: 2 when there is room for two, 3 when there is room for eight.
    EXPECT_EQ(2, send(h, LB_GETSELITEMS, 2, (LPARAM)buf)) << "no more than asked";
    EXPECT_EQ(3, send(h, LB_GETSELITEMS, 8, (LPARAM)buf));
    EXPECT_EQ((std::vector<int>{0, 2, 4}), std::vector<int>(buf, buf + 3));
    EXPECT_EQ(LB_ERR, send(h, LB_SETCURSEL, 1)) << "LB_SETCURSEL is for single selection";
    EXPECT_EQ(LB_ERR, send(h, LB_SETSEL, TRUE, 5));
    EXPECT_EQ(0, send(h, LB_SETCARETINDEX, 3));
    EXPECT_EQ(3, send(h, LB_GETCARETINDEX));
    EXPECT_EQ(0, send(h, LB_SETANCHORINDEX, 1));
    EXPECT_EQ(1, send(h, LB_GETANCHORINDEX));
    EXPECT_EQ(LB_ERR, send(h, LB_SETCARETINDEX, 5));
    EXPECT_EQ(LB_ERR, send(h, LB_SETANCHORINDEX, 5));
    EXPECT_EQ((std::vector<int>{0, 2, 4}), selected(h)) << "the focus and anchor select nothing";
    // Every index behind the deleted item drops by one: item 0 leaves the selection, 2 and 4
    // become 1 and 3, and the focus goes from 3 to 2.
    send(h, LB_DELETESTRING, 0);
    EXPECT_EQ((std::vector<int>{1, 3}), selected(h));
    EXPECT_EQ(2, send(h, LB_GETCARETINDEX)) << "the focus moves with its item";
    DestroyWindow(h);
  }
}

TEST_F(ListBoxTest, SearchesIgnoreCaseAndWrapAfterTheStart) {
  HWND h = make("listbox", 0);
  for (const char* s : {"apple", "Banana", "apricot", "band", "\x8A\xBF\x8E\x9A"}) add(h, s);
  // The search begins with the item after the start and wraps round to the front; -1 begins at
  // item 0. From 0, "ap" skips apple and finds apricot at 2; from 2 it passes 3 and 4 and comes
  // back to apple at 0. LB_FINDSTRING matches the beginning of a text, LB_FINDSTRINGEXACT the
  // whole of it.
  struct Case {
    UINT msg;
    long start;
    const char* text;
    LRESULT expected;
  } cases[] = {
      {LB_FINDSTRING, -1, "AP", 0},
      {LB_FINDSTRING, 0, "ap", 2},
      {LB_FINDSTRING, 2, "ap", 0},
      {LB_FINDSTRING, -1, "ban", 1},
      {LB_FINDSTRING, 1, "BAN", 3},
      {LB_FINDSTRING, -1, "\x8A\xBF", 4},
      {LB_FINDSTRING, -1, "cherry", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, "BAND", 3},
      {LB_FINDSTRINGEXACT, -1, "ban", LB_ERR},
      {LB_FINDSTRING, -1, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, send(h, c.msg, (WPARAM)c.start, (LPARAM)c.text)) << c.text << " from " << c.start;
  // Starting after item 1 passes over Banana, so the match is band at 3, which also becomes the
  // selection.
  EXPECT_EQ(3, send(h, LB_SELECTSTRING, 1, (LPARAM) "ban"));
  EXPECT_EQ(3, send(h, LB_GETCURSEL));
  EXPECT_EQ(LB_ERR, send(h, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "cherry"));
  EXPECT_EQ(3, send(h, LB_GETCURSEL)) << "no match keeps the selection";
}

TEST_F(ListBoxTest, ItemDataAndGeometry) {
  HWND h = make("listbox", 0, "", 120, 48);  // three items of 16 pixels
  for (int i = 0; i < 10; ++i) add(h, "item");
  EXPECT_TRUE(send(h, LB_SETITEMDATA, 4, 0xABCD) != LB_ERR);
  EXPECT_EQ(0xABCD, send(h, LB_GETITEMDATA, 4));
  EXPECT_EQ(0, send(h, LB_GETITEMDATA, 3));
  EXPECT_EQ(LB_ERR, send(h, LB_SETITEMDATA, 10, 1));
  EXPECT_EQ(LB_ERR, send(h, LB_GETITEMDATA, 10));
  EXPECT_EQ(16, send(h, LB_GETITEMHEIGHT));
  EXPECT_EQ(0, send(h, LB_SETTOPINDEX, 4));
  EXPECT_EQ(4, send(h, LB_GETTOPINDEX));
  // The top index is held back so that no row stays empty: ten items less three rows gives 7. An
  // index that names no item, such as 10, is an error instead.
  send(h, LB_SETTOPINDEX, 9);
  EXPECT_EQ(7, send(h, LB_GETTOPINDEX)) << "the last items fill the list";
  EXPECT_EQ(LB_ERR, send(h, LB_SETTOPINDEX, 10));
  RECT r;
  // With the top at 7, item 8 is in the second row, from 16 to 32.
  EXPECT_EQ(0, send(h, LB_GETITEMRECT, 8, (LPARAM)&r));
  EXPECT_EQ((std::vector<LONG>{0, 16, 120, 32}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
  // The low word is the item and the high word tells whether the point lies outside the client
  // area. At y 40 the point is in row 2, which is item 7 + 2 = 9; at y 60 it is past the height of
  // 48, so the nearest item comes back with 1.
  EXPECT_EQ(MAKELONG(9, 0), send(h, LB_ITEMFROMPOINT, 0, MAKELONG(10, 40)));
  EXPECT_EQ(MAKELONG(9, 1), send(h, LB_ITEMFROMPOINT, 0, MAKELONG(10, 60))) << "below the client area";
  EXPECT_EQ(0, send(h, LB_SETITEMHEIGHT, 0, 20));
  EXPECT_EQ(20, send(h, LB_GETITEMHEIGHT));
  EXPECT_EQ(LB_ERR, send(h, LB_SETITEMHEIGHT, 0, 256));
  send(h, LB_SETHORIZONTALEXTENT, 300);
  EXPECT_EQ(300, send(h, LB_GETHORIZONTALEXTENT));
}

TEST_F(ListBoxTest, ClicksAndKeysNotifyWhenAsked) {
  HWND quiet = make("listbox", 0, "", 100, 64);
  HWND h = make("listbox", LBS_NOTIFY, "", 100, 64);
  for (HWND w : {quiet, h})
    for (const char* s : {"a", "b", "c", "d", "e", "f"}) add(w, s);
  SetFocus(quiet);  // a click takes the focus, which is told whatever the style
  // Fetching the codes also empties the record, so this call throws away what the change of focus
  // produced and the checks that follow see the click alone.
  codes();
  send(quiet, WM_LBUTTONDOWN, 0, MAKELONG(5, 20));
  EXPECT_EQ(1, send(quiet, LB_GETCURSEL));
  EXPECT_TRUE(codes().empty()) << "without LBS_NOTIFY";
  SetFocus(h);
  codes();
  // The steps build on one another. Four rows of 16 pixels show, so y 20 is item 1 and y 200 is
  // below the list, where a click changes nothing. End goes to item 5 and Page Up from there lands
  // three items up, at 2. The typed 'D' finds "d" regardless of case. A step that leaves the
  // selection where it was must send no LBN_SELCHANGE.
  struct Step {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    int cur;
    std::vector<WORD> notes;
  } steps[] = {
      {WM_LBUTTONDOWN, 0, MAKELONG(5, 20), 1, {LBN_SELCHANGE}},
      {WM_LBUTTONDOWN, 0, MAKELONG(5, 20), 1, {}},
      {WM_LBUTTONDBLCLK, 0, MAKELONG(5, 20), 1, {LBN_DBLCLK}},
      {WM_KEYDOWN, VK_DOWN, 0, 2, {LBN_SELCHANGE}},
      {WM_KEYDOWN, VK_END, 0, 5, {LBN_SELCHANGE}},
      {WM_KEYDOWN, VK_DOWN, 0, 5, {}},
      {WM_KEYDOWN, VK_PRIOR, 0, 2, {LBN_SELCHANGE}},
      {WM_KEYDOWN, VK_HOME, 0, 0, {LBN_SELCHANGE}},
      {WM_CHAR, 'D', 0, 3, {LBN_SELCHANGE}},
      {WM_LBUTTONDOWN, 0, MAKELONG(5, 200), 3, {}},
      {WM_SETFOCUS, 0, 0, 3, {LBN_SETFOCUS}},
      {WM_KILLFOCUS, 0, 0, 3, {LBN_KILLFOCUS}},
  };
  for (const Step& s : steps) {
    send(h, s.msg, s.wp, s.lp);
    EXPECT_EQ(s.cur, send(h, LB_GETCURSEL)) << std::hex << s.msg << " " << s.wp;
    EXPECT_EQ(s.notes, codes()) << std::hex << s.msg << " " << s.wp;
  }
  // A dialog asks for this before it handles a key itself. Without the arrows flag it would use
  // the arrow keys to move between controls.
  EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, send(h, WM_GETDLGCODE));
}

TEST_F(ListBoxTest, MultipleAndExtendedSelectionByMouseAndKeys) {
  HWND multi = make("listbox", LBS_MULTIPLESEL | LBS_NOTIFY, "", 100, 96);
  for (const char* s : {"a", "b", "c", "d"}) add(multi, s);
  SetFocus(multi);
  codes();
  send(multi, WM_LBUTTONDOWN, 0, MAKELONG(5, 20));
  send(multi, WM_LBUTTONDOWN, 0, MAKELONG(5, 40));
  EXPECT_EQ((std::vector<int>{1, 2}), selected(multi));
  send(multi, WM_LBUTTONDOWN, 0, MAKELONG(5, 20));
  EXPECT_EQ((std::vector<int>{2}), selected(multi)) << "a click toggles";
  // The last click left the focus on item 1, so two steps down bring it to 3, and Space then
  // toggles that item.
  send(multi, WM_KEYDOWN, VK_DOWN);
  send(multi, WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ((std::vector<int>{2}), selected(multi)) << "arrows move the focus only";
  EXPECT_EQ(3, send(multi, LB_GETCARETINDEX));
  send(multi, WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ((std::vector<int>{2, 3}), selected(multi));
  // Three clicks and one Space make four; the two arrow keys changed no selection and so sent
  // nothing.
  EXPECT_EQ(4u, codes().size()) << "each change of the selection";

  HWND ext = make("listbox", LBS_EXTENDEDSEL, "", 100, 96);
  for (const char* s : {"a", "b", "c", "d", "e"}) add(ext, s);
  // The state is fetched so that the key handler can be called directly: it takes Shift as its
  // third argument and Ctrl as its fourth, which a WM_KEYDOWN message does not carry.
  ListBox* lb = listbox_of(ext);
  ASSERT_TRUE(lb);
  send(ext, WM_LBUTTONDOWN, 0, MAKELONG(5, 20));
  EXPECT_EQ((std::vector<int>{1}), selected(ext));
  // The plain click on item 1 set the anchor. y 60 is in row 3, so the range is 1 to 3.
  send(ext, WM_LBUTTONDOWN, MK_SHIFT, MAKELONG(5, 60));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), selected(ext)) << "Shift selects from the anchor";
  send(ext, WM_LBUTTONDOWN, MK_CONTROL, MAKELONG(5, 0));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), selected(ext)) << "Ctrl adds";
  // The Ctrl click put both anchor and focus on item 0. Shift with Down moves the focus to 1 and
  // selects from the anchor to it, which drops 2 and 3.
  listbox_key_down(*lb, VK_DOWN, true, false);
  EXPECT_EQ((std::vector<int>{0, 1}), selected(ext)) << "the anchor moved to the Ctrl click";
  listbox_key_down(*lb, VK_END, false, false);
  EXPECT_EQ((std::vector<int>{4}), selected(ext));
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredDrawnAndDeletedByTheParent) {
  // Must be set before the list box is made, because the parent is asked for the height during
  // creation. With LBS_OWNERDRAWFIXED it is asked once for all items, not once for each.
  parent_log().item_height = 22;
  HWND h = make("listbox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, "", 150, 88);
  ASSERT_EQ(1u, parent_log().measured.size());
  const MEASUREITEMSTRUCT& mi = parent_log().measured[0];
  EXPECT_EQ((UINT)ODT_LISTBOX, mi.CtlType);
  EXPECT_EQ((UINT)kId, mi.CtlID);
  EXPECT_EQ(150u, mi.itemWidth);
  EXPECT_EQ(22, send(h, LB_GETITEMHEIGHT));
  for (const char* s : {"a", "b", "c"}) add(h, s);
  send(h, LB_SETITEMDATA, 2, 0x77);
  send(h, LB_SETCURSEL, 0);
  // Drops the drawing caused by the adds and the first selection, so that the count below covers
  // the move from 0 to 2 alone.
  parent_log().drawn.clear();
  send(h, LB_SETCURSEL, 2);
  ASSERT_EQ(2u, parent_log().drawn.size()) << "the old and the new selection";
  // The item losing the selection is drawn first, already without ODS_SELECTED. These references
  // point into the record and must not be used once it is cleared further down.
  const DRAWITEMSTRUCT& old_item = parent_log().drawn[0];
  const DRAWITEMSTRUCT& new_item = parent_log().drawn[1];
  EXPECT_EQ(0u, old_item.itemID);
  EXPECT_EQ(0u, old_item.itemState & ODS_SELECTED);
  EXPECT_EQ(2u, new_item.itemID);
  EXPECT_EQ((UINT)ODT_LISTBOX, new_item.CtlType);
  EXPECT_EQ((UINT)ODA_SELECT, new_item.itemAction);
  // Compared as a whole: the list box has no focus here, so ODS_FOCUS must be absent.
  EXPECT_EQ((UINT)ODS_SELECTED, new_item.itemState);
  EXPECT_EQ(h, new_item.hwndItem);
  EXPECT_EQ(0x77u, new_item.itemData);
  // Item 2 at a height of 22 runs from 44 to 66.
  EXPECT_EQ((std::vector<LONG>{0, 44, 150, 66}), (std::vector<LONG>{new_item.rcItem.left, new_item.rcItem.top,
                                                                    new_item.rcItem.right, new_item.rcItem.bottom}));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), items(h)) << "with LBS_HASSTRINGS the texts are kept";
  parent_log().drawn.clear();
  send(h, WM_SETFOCUS);
  ASSERT_EQ(1u, parent_log().drawn.size());
  EXPECT_EQ((UINT)(ODS_SELECTED | ODS_FOCUS), parent_log().drawn[0].itemState);
  // The parent hears of each item that goes, so it can release what it keeps for it. One notice
  // comes now and two on destruction, three in all; the item that carries 0x77 goes last.
  send(h, LB_DELETESTRING, 1);
  ASSERT_EQ(1u, parent_log().deleted.size());
  EXPECT_EQ(1u, parent_log().deleted[0].itemID);
  DestroyWindow(h);
  ASSERT_EQ(3u, parent_log().deleted.size()) << "destruction deletes the rest";
  EXPECT_EQ(0x77u, parent_log().deleted[2].itemData);

  HWND values = make("listbox", LBS_OWNERDRAWFIXED);
  // The number is stored and not followed as a pointer. It comes back as the item's data, has a
  // fixed text length of 4, and is searched for by value.
  add(values, (const char*)0x1234);
  EXPECT_EQ(0x1234, send(values, LB_GETITEMDATA, 0)) << "without strings the value is the item's data";
  EXPECT_EQ(4, send(values, LB_GETTEXTLEN, 0));
  EXPECT_EQ(0, send(values, LB_FINDSTRING, (WPARAM)-1, 0x1234));
}

// Sorted owner-drawn items without strings take their places by what the
// parent's WM_COMPAREITEM answers; an equal item goes after its equals.
TEST_F(ListBoxTest, SortedOwnerDrawnItemsAreComparedByTheParent) {
  HWND h = make("listbox", LBS_OWNERDRAWFIXED | LBS_SORT);
  // Traced: 30; 10 30; 10 20 30; the second 10 goes behind the first, at 1; 40 goes to the end, at
  // 4; and 5 to the front.
  struct Step {
    ULONG_PTR value;
    LRESULT index;
  } steps[] = {{30, 0}, {10, 0}, {20, 1}, {10, 1}, {40, 4}, {5, 0}};
  // A copy of the order the list should have. It is updated after the add, because the parent's
  // comparisons take place while the new item is still outside the list.
  std::vector<ULONG_PTR> values;
  for (const Step& s : steps) {
    parent_log().compared.clear();
    EXPECT_EQ(s.index, send(h, LB_ADDSTRING, 0, (LPARAM)s.value)) << s.value;
    for (const COMPAREITEMSTRUCT& ci : parent_log().compared) {
      EXPECT_EQ((UINT)ODT_LISTBOX, ci.CtlType);
      EXPECT_EQ((UINT)kId, ci.CtlID);
      EXPECT_EQ(h, ci.hwndItem);
      EXPECT_EQ((UINT)-1, ci.itemID1) << "the new item is not in the list yet";
      EXPECT_EQ(s.value, ci.itemData1);
      // Stops the test before a bad index is used to read the copy.
      ASSERT_LT(ci.itemID2, values.size());
      EXPECT_EQ(values[ci.itemID2], ci.itemData2) << "the item at the index it names";
    }
    // The first add has nothing to be compared with, and each later one needs at least one
    // question to the parent.
    EXPECT_EQ(values.empty(), parent_log().compared.empty());
    values.insert(values.begin() + s.index, s.value);
  }
  std::vector<ULONG_PTR> kept;
  for (int i = 0; i < send(h, LB_GETCOUNT); ++i) kept.push_back((ULONG_PTR)send(h, LB_GETITEMDATA, (WPARAM)i));
  EXPECT_EQ((std::vector<ULONG_PTR>{5, 10, 10, 20, 30, 40}), kept);
  parent_log().compared.clear();
  HWND strings = make("listbox", LBS_OWNERDRAWFIXED | LBS_SORT | LBS_HASSTRINGS);
  for (const char* s : {"b", "a"}) add(strings, s);
  EXPECT_TRUE(parent_log().compared.empty()) << "items with strings compare by them";
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), items(strings));
}

// The list box's own scroll bars follow its items, its top index and its
// horizontal extent, show while there is more than a page, and scroll it.
TEST_F(ListBoxTest, ItsOwnScrollBarsFollowItsItems) {
  // A height of 100 with items of 16 pixels shows 6 whole rows.
  HWND h = make("listbox", WS_VSCROLL | WS_HSCROLL, "", 200, 100);
  int shown = (int)(100 / send(h, LB_GETITEMHEIGHT));
  ASSERT_GT(shown, 1);
  // Gathers lowest, highest, page and position, in that order; position is element 3 in the checks
  // below.
  auto bar = [&](int which) {
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, which, &si);
    return std::vector<int>{si.nMin, si.nMax, (int)si.nPage, si.nPos};
  };
  // The style bit comes and goes with the bar, so it tells whether the bar shows now, not whether
  // the window was made with one.
  auto showing = [&](DWORD bit) { return (GetWindowLongA(h, GWL_STYLE) & bit) != 0; };
  add(h, "one");
  EXPECT_FALSE(showing(WS_VSCROLL)) << "one item fits";
  EXPECT_FALSE(showing(WS_HSCROLL)) << "no extent";
  for (int i = 0; i < 3 * shown; ++i) add(h, "item");
  // One item plus three pages: with 6 rows that is 19 items, so the bar runs from 0 to 18 with a
  // page of 6.
  int count = 3 * shown + 1;
  EXPECT_TRUE(showing(WS_VSCROLL));
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(200 - GetSystemMetrics(SM_CXVSCROLL), client.right) << "the bar takes its width";
  EXPECT_EQ((std::vector<int>{0, count - 1, shown, 0}), bar(SB_VERT));
  send(h, LB_SETTOPINDEX, 3);
  EXPECT_EQ(3, bar(SB_VERT)[3]);
  // Starting from 3 with 6 rows and 19 items, the tops are 4, 3, 9, 13, 13, 0 and 5. The second 13
  // shows a line down stopping at the last full page. The thumb's position travels in the high
  // word.
  struct Scroll {
    WPARAM code;
    int top;
  } scrolls[] = {{SB_LINEDOWN, 4}, {SB_LINEUP, 3}, {SB_PAGEDOWN, 3 + shown}, {SB_BOTTOM, count - shown},
                 {SB_LINEDOWN, count - shown}, {SB_TOP, 0}, {MAKEWPARAM(SB_THUMBPOSITION, 5), 5}};
  for (const Scroll& s : scrolls) {
    send(h, WM_VSCROLL, s.code, 0);
    EXPECT_EQ(s.top, send(h, LB_GETTOPINDEX)) << LOWORD(s.code);
    EXPECT_EQ(s.top, bar(SB_VERT)[3]) << LOWORD(s.code);
  }
  send(h, LB_SETHORIZONTALEXTENT, 500);
  EXPECT_TRUE(showing(WS_HSCROLL));
  // Read again because the horizontal bar's page is the client width, which the vertical bar has
  // narrowed. An extent of 500 gives a range of 0 to 499.
  GetClientRect(h, &client);
  EXPECT_EQ((std::vector<int>{0, 499, (int)client.right, 0}), bar(SB_HORZ));
  send(h, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ((int)client.right, bar(SB_HORZ)[3]);
  send(h, LB_RESETCONTENT);
  EXPECT_FALSE(showing(WS_VSCROLL)) << "no items";
  HWND kept = make("listbox", WS_VSCROLL | LBS_DISABLENOSCROLL, "", 200, 100);
  add(kept, "one");
  EXPECT_TRUE((GetWindowLongA(kept, GWL_STYLE) & WS_VSCROLL) != 0) << "LBS_DISABLENOSCROLL keeps it";
}

TEST_F(ListBoxTest, DirectoryListingsAddFilesDirectoriesAndDrives) {
  // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X's.
  char dir[] = "/tmp/kvlbdirXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string base = dir;
  for (const char* f : {"b.txt", "a.txt", "c.log"}) std::ofstream(base + "/" + f) << "x";
  ASSERT_TRUE(CreateDirectoryA((base + "/sub").c_str(), nullptr));
  HWND h = make("listbox", LBS_SORT);
  // Directories come in brackets, and a bracket sorts before the lower-case letters, so they lead
  // the files. With no flags, as in the next listing, plain files alone are added.
  LRESULT last = send(h, LB_DIR, DDL_DIRECTORY, (LPARAM)(base + "/*").c_str());
  EXPECT_EQ((std::vector<std::string>{"[..]", "[sub]", "a.txt", "b.txt", "c.log"}), items(h));
  EXPECT_NE(LB_ERR, last);
  send(h, LB_RESETCONTENT);
  send(h, LB_DIR, 0, (LPARAM)(base + "/*.txt").c_str());
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), items(h));
  send(h, LB_RESETCONTENT);
  // DDL_EXCLUSIVE leaves out the plain files, so the list holds one entry for each bit set in the
  // mask of GetLogicalDrives. An entry has five characters, the letter standing between "[-" and
  // "-]".
  send(h, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, (LPARAM)(base + "/*").c_str());
  std::vector<std::string> drives = items(h);
  EXPECT_EQ(__builtin_popcount(GetLogicalDrives()), (int)drives.size());
  for (const std::string& d : drives) EXPECT_TRUE(d.size() == 5 && d.substr(0, 2) == "[-" && d.substr(3) == "-]") << d;
  send(h, LB_RESETCONTENT);
  EXPECT_EQ(LB_ERR, send(h, LB_DIR, 0, (LPARAM)(base + "/*.none").c_str()));
  // rmdir removes empty directories only, so the files and the inner directory have to go first.
  for (const char* f : {"b.txt", "a.txt", "c.log"}) unlink((base + "/" + f).c_str());
  rmdir((base + "/sub").c_str());
  rmdir(dir);
}

}  // namespace
