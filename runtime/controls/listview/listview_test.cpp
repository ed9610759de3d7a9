/*
 * Drives a list view window with messages and simulated input, and compares its answers, its item
 * rectangles and the notifications its parent receives with expected values. A typical test fills
 * the list, paints so that layout and scroll bars are settled, acts, and reads the result back
 * through messages. The parent's notifications gather in notes_, which is cleared right before a
 * step whose exact sequence matters. A test plays the parent through on_note_, or sets a fixed
 * answer for a notification code in answers_. Expected positions are mostly worked out from font
 * extents and system metrics, so they follow the platform's settings.
 */
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "controls/shr/kvheader.h"
#include "kvimagelist.h"
#include "controls/api/kvlistview.h"
#include "listview_fixture.h"

namespace {

// A refused insert must leave no trace: three of the five attempts succeed, and exactly three
// notifications are expected.
TEST_F(ListView, InsertsAppendAndNotify) {
  struct Case {
    int index;
    LRESULT answer;
  };
  // The cases build on one another. Index 3 is refused because the list then holds two items and a
  // gap would arise; -1 is refused too, while the final 0 inserts in front of the existing items.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, -1}, Case{-1, -1}, Case{0, 0}})
    EXPECT_EQ(c.answer, insert(c.index, "x", 10 + c.index)) << c.index;
  EXPECT_EQ(3, send(LVM_GETITEMCOUNT));
  EXPECT_EQ((std::vector<Note>{{LVN_INSERTITEM, 0, 0, 0, 0}, {LVN_INSERTITEM, 1, 0, 0, 0}, {LVN_INSERTITEM, 0, 0, 0, 0}}),
            notes_of(LVN_INSERTITEM));
}

// Three items carry the values 100 to 102. Deleting the focused item 2 must hand the focus to item
// 1, now the last, and index 3 must be refused without a notification.
TEST_F(ListView, DeletingTheLastFocusedItemFocusesTheNewLast) {
  for (int i = 0; i < 3; ++i) insert(i, "x", 100 + i);
  LVITEMA focus = {};
  focus.mask = LVIF_STATE;
  focus.iItem = 2;
  focus.stateMask = focus.state = LVIS_FOCUSED;
  send(LVM_SETITEMA, 0, (LPARAM)&focus);
  EXPECT_EQ(2, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  notes_.clear();
  std::vector<LPARAM> values;
  // The handler collects the application values, which have to be correct while the item is being
  // deleted; notes_ itself does not show them here.
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code == LVN_DELETEITEM) values.push_back(((NMLISTVIEW*)head)->lParam);
    return false;
  };
  EXPECT_EQ(0, send(LVM_DELETEITEM, 3));
  EXPECT_EQ(1, send(LVM_DELETEITEM, 2));
  EXPECT_EQ(1, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  // The two items left go from the last to the first, which gives the values 101 and 100 after the
  // 102 of the single deletion.
  EXPECT_EQ(1, send(LVM_DELETEALLITEMS));
  // The deletion tells the item's application value; delete-all comes last with item -1.
  const std::vector<Note> want = {{LVN_DELETEITEM, 2, 0, 0, 0},
                                  {LVN_DELETEITEM, 1, 0, 0, 0},
                                  {LVN_DELETEITEM, 0, 0, 0, 0},
                                  {LVN_DELETEALLITEMS, -1, 0, 0, 0}};
  EXPECT_EQ(want, notes_);
  EXPECT_EQ((std::vector<LPARAM>{102, 101, 100}), values);
  // The handler refers to the local values, so it is removed before that vector goes out of scope;
  // destroying the list later can still send notifications.
  on_note_ = nullptr;
}

// Once a first column exists, index 0 is refused, and further columns can be added at the end.
TEST_F(ListView, ColumnsInsertAtZeroOnlyIntoAnEmptyList) {
  struct Case {
    int index;
    LRESULT answer;
  };
  // The order matters: 1 is refused on the empty list and accepted after 0. Index 3 fails while
  // there are two columns, then 2 succeeds. The width 50 + index shows afterwards which calls took
  // effect.
  for (const Case& c : {Case{1, -1}, Case{0, 0}, Case{0, -1}, Case{1, 1}, Case{3, -1}, Case{2, 2}})
    EXPECT_EQ(c.answer, column(c.index, 50 + c.index)) << c.index;
  EXPECT_EQ((std::vector<LRESULT>{50, 51, 52}),
            (std::vector<LRESULT>{send(LVM_GETCOLUMNWIDTH, 0), send(LVM_GETCOLUMNWIDTH, 1), send(LVM_GETCOLUMNWIDTH, 2)}));
  char title[3] = "";
  LVCOLUMNA c = {};
  c.mask = LVCF_TEXT;
  c.pszText = title;
  // A capacity of 1 has room for the terminating zero alone, so the title must come back empty
  // although the call succeeds.
  c.cchTextMax = 1;
  EXPECT_EQ(1, send(LVM_GETCOLUMNA, 1, (LPARAM)&c));
  EXPECT_STREQ("", title) << "cut to the capacity less one";
  EXPECT_EQ(1, send(LVM_DELETECOLUMN, 0));
  // Two columns are left after the deletion, so index 2 is now past the end.
  EXPECT_EQ(0, send(LVM_DELETECOLUMN, 2));
}

// Runs requests that the list must turn down next to a few similar ones it must accept, so that a
// refusal is shown to depend on the argument and not on the message.
TEST_F(ListView, RefusedRequests) {
  insert(0, "a");
  insert(1, "b");
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT answer;
  };
  // With two items, index 2 is the first past the end. The position and arrange rows rely on the
  // list being in report view, where rows have no free positions.
  const Case cases[] = {
      {"callback mask with cut", LVM_SETCALLBACKMASK, LVIS_CUT | LVIS_SELECTED, 0, 0},
      {"callback mask", LVM_SETCALLBACKMASK, LVIS_SELECTED | LVIS_FOCUSED, 0, 1},
      {"redraw first > last", LVM_REDRAWITEMS, 1, 0, 0},
      {"redraw one", LVM_REDRAWITEMS, 1, 1, 1},
      {"redraw past the end", LVM_REDRAWITEMS, 0, 2, 0},
      {"position in report view", LVM_SETITEMPOSITION, 0, MAKELPARAM(5, 5), 0},
      {"arrange in report view", LVM_ARRANGE, LVA_DEFAULT, 0, 0},
      {"header not answered", LVM_GETHEADER, 0, 0, 0},
      {"next from past the end", LVM_GETNEXTITEM, 2, LVNI_ALL, -1},
      {"next above and below", LVM_GETNEXTITEM, 0, LVNI_ABOVE | LVNI_BELOW, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, send(c.message, c.wparam, c.lparam)) << c.what;
  // The mask with LVIS_CUT was refused as a whole, not stored with the cut bit dropped; what is
  // read back is the mask that was accepted.
  EXPECT_EQ((LRESULT)(LVIS_SELECTED | LVIS_FOCUSED), send(LVM_GETCALLBACKMASK));
}

// A negative answer puts a first, so larger values lead. The subtraction needs values whose
// difference fits an int, which holds for the small numbers used here.
int CALLBACK by_value_descending(LPARAM a, LPARAM b, LPARAM) { return (int)(b - a); }

// Sub-item texts are stored by column and not inside the items, so a sort must reorder each
// column's array in the same way as the items.
TEST_F(ListView, SubItemTextsMoveWithTheirSortedItems) {
  column(0, 60);
  column(1, 60);
  column(2, 60);
  const char* names[] = {"b", "c", "a"};
  // The values 0, 1 and 2 belong to b, c and a. In descending order the rows become a, c, b, which
  // is names[2 - i] in the checks below.
  for (int i = 0; i < 3; ++i) {
    insert(i, names[i], i);
    set_text(i, 1, (std::string("one-") + names[i]).c_str());
    set_text(i, 2, (std::string("two-") + names[i]).c_str());
  }
  LVITEMA focus = {};
  focus.stateMask = focus.state = LVIS_FOCUSED;
  // Item 0, labelled b, gets the focus; it has the lowest value and so ends up as item 2.
  send(LVM_SETITEMSTATE, 0, (LPARAM)&focus);
  EXPECT_EQ(1, KVListView_SortItems(list_, by_value_descending, 0));
  for (int i = 0; i < 3; ++i) {
    const std::string name = names[2 - i];
    EXPECT_EQ(name, text(i));
    EXPECT_EQ("one-" + name, text(i, 1));
    EXPECT_EQ("two-" + name, text(i, 2));
  }
  EXPECT_EQ(2, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED)) << "the focus follows its item";
  // The message takes the argument in wparam and the comparison in lparam. A sort that finds the
  // items already in order still answers 1.
  EXPECT_EQ(1, send(LVM_SORTITEMS, 0, (LPARAM)by_value_descending));
}

// Texts marked as callbacks and sub-item texts that were never set come from the parent through
// LVN_GETDISPINFO each time they are needed. The parent may fill the buffer it is given or put its
// own pointer in pszText.
TEST_F(ListView, CallbackTextsAreAskedFromTheParent) {
  column(0, 80);
  column(1, 80);
  insert(0, LPSTR_TEXTCALLBACKA, 7);
  insert(1, "plain", 8);
  // At 300 characters this is longer than the list's buffer of 260, which exercises the cut.
  const std::string long_text(300, 'w');
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code != LVN_GETDISPINFOA) return false;
    NMLVDISPINFOA* d = (NMLVDISPINFOA*)head;
    EXPECT_EQ(0, d->item.pszText[0]) << "the buffer comes emptied";
    EXPECT_EQ(260, d->item.cchTextMax);
    if (d->item.iItem == 0 && d->item.iSubItem == 0) d->item.pszText = (LPSTR)long_text.c_str();
    // A parent may also answer with a null pointer; painting has to cope with that.
    if (d->item.iItem == 1 && d->item.iSubItem == 1) d->item.pszText = nullptr;
    return false;
  };
  paint();
  const std::vector<Note> asked = notes_of(LVN_GETDISPINFOA);
  // Looks for a text request for the given cell anywhere in the recorded notifications, since
  // painting may ask in any order and more than once.
  auto asked_for = [&](int item, int sub) {
    for (const Note& n : asked)
      if (n.item == item && n.sub == sub && n.value == LVIF_TEXT) return true;
    return false;
  };
  EXPECT_TRUE(asked_for(0, 0)) << "a callback label";
  EXPECT_TRUE(asked_for(0, 1)) << "a sub-item never given a text, with its column";
  EXPECT_TRUE(asked_for(1, 1));
  EXPECT_FALSE(asked_for(1, 0)) << "a stored label is not asked for";
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  // LVFI_STRING without LVFI_PARTIAL compares whole labels, so 259 letters match only if the 300
  // letters given by the parent were cut to exactly that length.
  const std::string cut(259, 'w');
  find.psz = cut.c_str();
  EXPECT_EQ(0, send(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find)) << "a parent's text is copied up to 259 bytes";
}

// A caller inside the list may hold two asked texts at once, for instance to compare them. The
// buffers alternate, so the third request uses the first one again.
TEST_F(ListView, AskedTextsTakeTwoBuffersInTurnAndImagesAreAskedToo) {
  column(0, 80);
  KVIMAGELIST* small = KVImageList_Create(16, 16, KVILC_MASK, 1, 1);
  send(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)small);
  LVITEMA it = {};
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.pszText = LPSTR_TEXTCALLBACKA;
  it.iImage = I_IMAGECALLBACK;
  for (int i = 0; i < 3; ++i) {
    it.iItem = i;
    send(LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  std::vector<char*> buffers;
  std::set<int> images;
  on_note_ = [&](NMHDR* head, LRESULT*) {
    if (head->code != LVN_GETDISPINFOA) return false;
    NMLVDISPINFOA* d = (NMLVDISPINFOA*)head;
    if (d->item.mask & LVIF_TEXT) {
      // The pointer is noted before the buffer is filled, because it is the address that tells the
      // two buffers apart.
      buffers.push_back(d->item.pszText);
      strcpy(d->item.pszText, "asked");
    }
    if (d->item.mask & LVIF_IMAGE) {
      images.insert(d->item.iItem);
      d->item.iImage = 0;
    }
    return false;
  };
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  // A text that matches nothing makes the search visit all three items, which gives exactly three
  // requests.
  find.psz = "nothing like it";
  send(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  ASSERT_EQ(3u, buffers.size());
  EXPECT_NE(buffers[0], buffers[1]) << "two texts can be held at once";
  EXPECT_EQ(buffers[0], buffers[2]);
  paint();
  EXPECT_EQ((std::set<int>{0, 1, 2}), images) << "each shown image is asked for";
  // The handler writes into local containers, so it is removed before destroying the window can
  // send further notifications.
  on_note_ = nullptr;
  DestroyWindow(list_);
  list_ = nullptr;
}

// Checks the report layout row by row. No image list is set, so icon and state image count as 1 x
// 1 pixel, and the row height comes from the text.
TEST_F(ListView, ReportRowsAndRectangles) {
  column(0, 70);
  column(1, 90);
  for (int i = 0; i < 4; ++i) insert(i, i == 1 ? "" : "Label");
  const int header = font_height() + 4;
  // A row is as high as the text, but at least one pixel more than the icon.
  const int row = std::max(1 + 1, (int)extent("Sample").cy);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int y = header + i * row;
    // state image 1 x 1 at 0, icon 1 x 1 after it, the label after that;
    // an empty label is measured as "XXXX".
    const int label_w = extent(i == 1 ? "XXXX" : "Label").cx + 2;
    // The label starts at 2, is its text plus 2 wide, and is cut off at the first column's right
    // edge at 70.
    EXPECT_EQ((std::vector<LONG>{2, y, std::min(2 + label_w, 70), y + row}), as_vector(item_rect(i, LVIR_LABEL)));
    // The icon rectangle is reported larger than the icon: 8 pixels on the left and right and 2
    // above and below. The 1 x 1 icon at x 1 thus spans -7 to 10.
    EXPECT_EQ((std::vector<LONG>{1 - 8, y - 2, 2 + 8, y + 1 + 2}), as_vector(item_rect(i, LVIR_ICON)));
    const RECT bounds = item_rect(i, LVIR_BOUNDS);
    EXPECT_EQ(160, bounds.right - bounds.left) << "as wide as the columns";
  }
  RECT view = {};
  EXPECT_EQ(1, send(LVM_GETVIEWRECT, 0, (LPARAM)&view));
  const int rows_end = header + 4 * row;
  // The view is extended by the part of a row left over at the bottom, so that the last scroll
  // position falls on a whole row. With 185 pixels for rows of 16, 9 are left over: 30 rows make
  // 480 + 9 = 489, and 489 - 185 = 304 is exactly 19 rows.
  EXPECT_EQ((std::vector<LONG>{0, 0, 160, rows_end + (kHeight - header) % row}), as_vector(view));
  HWND h = GetDlgItem(list_, 1003);
  ASSERT_NE(nullptr, h) << "the report header is child 1003";
  EXPECT_EQ(2, SendMessageA(h, HDM_GETITEMCOUNT, 0, 0));
  EXPECT_EQ((LRESULT)(kHeight - header) / row, send(LVM_GETCOUNTPERPAGE));
  LVHITTESTINFO hit = {{20, header + row + 1}, 0, 0};
  EXPECT_EQ(1, send(LVM_HITTEST, 0, (LPARAM)&hit));
  EXPECT_EQ((UINT)LVHT_ONITEMLABEL, hit.flags);
  hit = LVHITTESTINFO{{20, 2}, 0, 0};
  EXPECT_EQ(-1, send(LVM_HITTEST, 0, (LPARAM)&hit));
  EXPECT_EQ((UINT)LVHT_ABOVE, hit.flags) << "the header is above the item area";
}

// New items fill the grid from left to right and wrap when the next cell would cross the right
// edge, with the width of a vertical scroll bar kept free from the start.
TEST_F(ListView, IconViewPlacesNewItemsOnTheGridAndWraps) {
  remake(LVS_ICON, 250, 200);
  // The system spacing is meant for full-size icons; the list replaces that icon size by its own,
  // here 1 pixel. An icon of 32 and a spacing of 75 would give a cell of 44.
  const int sx = 1 - GetSystemMetrics(SM_CXICON) + GetSystemMetrics(SM_CXICONSPACING);
  const int sy = 1 - GetSystemMetrics(SM_CYICON) + GetSystemMetrics(SM_CYICONSPACING);
  const int room = 250 - GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < 6; ++i) insert(i, "Item");
  int x = 0, y = 0;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      x += sx;
      // With cells of 44 and a room of 233, five fit: the sixth would end at 264 and starts the
      // second row.
      if (x + sx > room) x = 0, y += sy;
    }
    POINT at = {};
    EXPECT_EQ(1, send(LVM_GETITEMPOSITION, i, (LPARAM)&at));
    // The position is that of the icon, centred in its cell and 2 pixels below the cell's top, not
    // the cell's corner.
    EXPECT_EQ((std::vector<LONG>{x + (sx - 1) / 2, y + 2}), (std::vector<LONG>{at.x, at.y}));
  }
  // A position set in icon view is the icon's top-left.
  EXPECT_EQ(1, send(LVM_SETITEMPOSITION, 2, MAKELPARAM(40, 90)));
  POINT at = {};
  send(LVM_GETITEMPOSITION, 2, (LPARAM)&at);
  EXPECT_EQ((std::vector<LONG>{40, 90}), (std::vector<LONG>{at.x, at.y}));
}

// Follows plain, Shift, Ctrl and vetoed clicks through the exact sequence of notifications. In the
// expected entries the fourth value is the new state and the fifth the old one.
TEST_F(ListView, ClicksChangeTheSelectionWithNotifications) {
  remake(LVS_REPORT);
  column(0, 100);
  for (int i = 0; i < 4; ++i) insert(i, "Row");
  paint();
  const int header = font_height() + 4, row = (int)extent("Sample").cy;
  // The middle of a row, so that rounding in the heights cannot move a click into the neighbouring
  // row.
  auto row_y = [&](int i) { return header + i * row + row / 2; };
  click(20, row_y(1));
  EXPECT_EQ((UINT)(LVIS_SELECTED | LVIS_FOCUSED), state(1));
  kvplat_input_key(VK_SHIFT, TRUE);
  // The queued key has to be processed before the click, since the list reads the Shift state
  // while it handles the button press.
  pump();
  notes_.clear();
  click(20, row_y(3));
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  const UINT sf = LVIS_SELECTED | LVIS_FOCUSED;
  // Shift: the focus moves from 1 to 3, then the range 1..3 is selected.
  const std::vector<Note> shift = {
      {LVN_ITEMCHANGING, 1, 0, LVIS_SELECTED, (int)sf}, {LVN_ITEMCHANGED, 1, 0, LVIS_SELECTED, (int)sf},
      {LVN_ITEMCHANGING, 3, 0, LVIS_FOCUSED, 0},        {LVN_ITEMCHANGED, 3, 0, LVIS_FOCUSED, 0},
      {LVN_ITEMCHANGING, 2, 0, LVIS_SELECTED, 0},       {LVN_ITEMCHANGED, 2, 0, LVIS_SELECTED, 0},
      {LVN_ITEMCHANGING, 3, 0, (int)sf, LVIS_FOCUSED},  {LVN_ITEMCHANGED, 3, 0, (int)sf, LVIS_FOCUSED},
      {NM_CLICK, -1, -1, -1, 0},
  };
  // Item 1 loses just the focus and was selected already, so the range adds no second change for
  // it. NM_CLICK comes last because the press changes the selection before it reports the click.
  EXPECT_EQ(shift, notes_);
  kvplat_input_key(VK_CONTROL, TRUE);
  pump();
  notes_.clear();
  click(20, row_y(2));
  kvplat_input_key(VK_CONTROL, FALSE);
  pump();
  // Ctrl: the toggle acts at the release; a selected item loses only its selection.
  EXPECT_EQ((std::vector<Note>{{NM_CLICK, -1, -1, -1, 0},
                               {LVN_ITEMCHANGING, 2, 0, 0, LVIS_SELECTED},
                               {LVN_ITEMCHANGED, 2, 0, 0, LVIS_SELECTED}}),
            notes_);
  // Of the range 1 to 3, items 1 and 3 are left.
  EXPECT_EQ(2, send(LVM_GETSELECTEDCOUNT));
  // A vetoed change keeps the state; the focus bookkeeping has moved already.
  notes_.clear();
  answers_[LVN_ITEMCHANGING] = 1;
  // This plain click wants to clear the old selection and select item 0. Each change is refused in
  // LVN_ITEMCHANGING, so no LVN_ITEMCHANGED may follow.
  click(20, row_y(0));
  answers_.clear();
  EXPECT_EQ(0u, state(0) & LVIS_SELECTED);
  EXPECT_TRUE(notes_of(LVN_ITEMCHANGED).empty());
}

// The same press on empty space is made in both selection modes. In multiple selection it clears
// the selection and starts the band; with LVS_SINGLESEL it does neither.
TEST_F(ListView, SingleSelectionPressOnEmptySpaceKeepsTheSelection) {
  struct Case {
    DWORD style;
    LRESULT selected_after;
  };
  for (const Case& c : {Case{LVS_REPORT | LVS_SINGLESEL, 1}, Case{LVS_REPORT, 0}}) {
    SCOPED_TRACE(c.style);
    remake(c.style);
    column(0, 100);
    insert(0, "Row");
    paint();
    click(20, font_height() + 4 + 3);
    EXPECT_EQ(1, send(LVM_GETSELECTEDCOUNT));
    // The column is 100 wide and there is one row, so this point lies outside every item.
    move_to(150, 150);
    button(KVPLAT_MOUSE_LEFT, true);
    EXPECT_EQ(c.selected_after != 0, GetCapture() != list_) << "a rubber band captures the mouse";
    button(KVPLAT_MOUSE_LEFT, false);
    EXPECT_EQ(c.selected_after, send(LVM_GETSELECTEDCOUNT));
  }
}

// The band selects and deselects while it moves, not just at the release, so the counts are read
// with the button still down.
TEST_F(ListView, RubberBandSelectsWhatItCrosses) {
  remake(LVS_REPORT);
  column(0, 100);
  for (int i = 0; i < 5; ++i) insert(i, "Row");
  paint();
  const int header = font_height() + 4, row = (int)extent("Sample").cy;
  // The press is right of the 100-pixel column, on empty space, since a press on a label would
  // select that item and start drag detection instead of a band.
  move_to(150, header + 1);
  button(KVPLAT_MOUSE_LEFT, true);
  // One pixel into the third row is enough to include it: rows 0, 1 and 2 are touched.
  move_to(10, header + 2 * row + 1);
  EXPECT_EQ(3, send(LVM_GETSELECTEDCOUNT));
  // Moving back ends the band inside the first row, so rows 1 and 2 must lose their selection
  // again.
  move_to(10, header + row - 1);
  EXPECT_EQ(1, send(LVM_GETSELECTEDCOUNT)) << "items the band leaves lose their selection";
  button(KVPLAT_MOUSE_LEFT, false);
  EXPECT_EQ(nullptr, GetCapture());
}

// A movement of 4 pixels on both axes is still a click, while 5 on a single axis is a drag in any
// direction. Which button is held decides between the two notifications.
TEST_F(ListView, DragStartsPastFourPixels) {
  column(0, 100);
  insert(0, "Row");
  paint();
  const int y = font_height() + 4 + 3;
  struct Case {
    int which;
    int dx, dy;
    UINT code;  // 0: no drag
  };
  const Case cases[] = {
      {KVPLAT_MOUSE_LEFT, 4, 4, 0},
      {KVPLAT_MOUSE_LEFT, 5, 0, LVN_BEGINDRAG},
      {KVPLAT_MOUSE_LEFT, 0, -5, LVN_BEGINDRAG},
      {KVPLAT_MOUSE_RIGHT, -5, 0, LVN_BEGINRDRAG},
  };
  for (const Case& c : cases) {
    // Combines both distances into one number that names the failing case: 5, 0 shows as 500 and
    // 0, -5 as -5.
    SCOPED_TRACE(c.dx * 100 + c.dy);
    notes_.clear();
    // Starts zeroed, so a code of 0 afterwards means that no drag notification came.
    NMLISTVIEW seen = {};
    on_note_ = [&](NMHDR* head, LRESULT*) {
      if (head->code == LVN_BEGINDRAG || head->code == LVN_BEGINRDRAG) seen = *(NMLISTVIEW*)head;
      return false;
    };
    move_to(20, y);
    button(c.which, true);
    // The move 5 pixels up ends over the header; the list still sees it because the press captured
    // the mouse.
    move_to(20 + c.dx, y + c.dy);
    EXPECT_EQ(c.code, seen.hdr.code);
    if (c.code) {
      EXPECT_EQ(0, seen.iItem) << "the focused item";
      EXPECT_EQ((std::vector<LONG>{20 + c.dx, y + c.dy}), (std::vector<LONG>{seen.ptAction.x, seen.ptAction.y}));
      EXPECT_EQ(nullptr, GetCapture()) << "the detection ends";
    }
    button(c.which, false);
    on_note_ = nullptr;
    // A pause between the cases keeps the next press from counting as a double click, which would
    // start no drag detection.
    advance(1000);
  }
}

// Parts of a notch are summed over several messages, as finely stepped wheels send them.
TEST_F(ListView, WheelScrollsByWholeNotches) {
  column(0, 100);
  for (int i = 0; i < 60; ++i) insert(i, "Row");
  paint();
  SetFocus(list_);
  UINT lines = 0;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  struct Case {
    int delta;
    int rows;
  };
  const int row = (int)extent("Sample").cy;
  // -119 alone moves nothing and the next -1 completes the notch. A full -120 then moves by the
  // same amount again, and +120 takes one step back. The sum is 0 after each completed notch, so
  // no remainder disturbs the next case.
  for (const Case& c : {Case{-119, 0}, Case{-1, (int)lines}, Case{-120, 2 * (int)lines}, Case{120, (int)lines}}) {
    kvplat_input_mouse_wheel(c.delta);
    pump();
    // Tests the first line below the header: the index found there is the number of rows scrolled.
    LVHITTESTINFO hit = {{20, font_height() + 4 + 1}, 0, 0};
    EXPECT_EQ(c.rows, send(LVM_HITTEST, 0, (LPARAM)&hit)) << c.delta;
    EXPECT_GT(row, 0);
  }
}

// Typed characters extend one search text until the timer runs out, and a successful match starts
// the timer afresh.
TEST_F(ListView, IncrementalSearchLastsTwoSeconds) {
  const char* labels[] = {"apple", "banana", "blueberry", "cherry"};
  for (int i = 0; i < 4; ++i) insert(i, labels[i]);
  SetFocus(list_);
  auto focused = [&] { return send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED); };
  // The b moves to banana, the next match after the focus; the l extends the text to bl, which
  // banana no longer fits, so blueberry is selected.
  kvplat_input_text("bl");
  pump();
  EXPECT_EQ(2, focused());
  char search[8] = "";
  EXPECT_EQ(2, send(LVM_GETISEARCHSTRINGA, 0, (LPARAM)search));
  EXPECT_STREQ("bl", search);
  advance(1999);
  // At 1999 ms the search is still open, so z joins the text and its length becomes 3. Neither blz
  // nor z alone is found, so the focus stays and the timer is not restarted.
  kvplat_input_text("z");  // matches nothing: the text stays until the timer ends
  pump();
  EXPECT_EQ(2, focused());
  EXPECT_EQ(3, send(LVM_GETISEARCHSTRINGA, 0, (LPARAM)search));
  // Had the failed z restarted the timer, this wait would still be long enough; what is checked is
  // that the text is gone once the time is over.
  advance(2001);
  EXPECT_EQ(0, send(LVM_GETISEARCHSTRINGA, 0, (LPARAM)search));
  // With the old text cleared, c begins a new search and finds cherry.
  kvplat_input_text("c");
  pump();
  EXPECT_EQ(3, focused());
}

// Runs the click sequence on a list that allows editing, on one that does not, and on one whose
// item is selected before the click. In all three the first click must open no editor.
TEST_F(ListView, LabelEditingStartsAfterHalfASecondAndEndsWithEnter) {
  struct Case {
    DWORD style;
    bool edits;
    bool selected;  // the item is focused and selected before: the first click only takes the focus
  };
  for (const Case& c : {Case{LVS_REPORT | LVS_EDITLABELS, true, false}, Case{LVS_REPORT, false, false},
                        Case{LVS_REPORT | LVS_EDITLABELS, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.style << (c.selected ? " selected" : ""));
    advance(1000);  // no double click from the case before
    remake(c.style);
    column(0, 100);
    insert(0, "Old");
    insert(1, "Other");
    paint();
    if (c.selected) {
      LVITEMA focus = {};
      focus.stateMask = focus.state = LVIS_FOCUSED | LVIS_SELECTED;
      send(LVM_SETITEMSTATE, 0, (LPARAM)&focus);
      // The third case depends on the list not having the focus yet: taking the focus is then the
      // one thing the first click does.
      ASSERT_NE(list_, GetFocus());
    }
    const int y = font_height() + 4 + 3;
    click(10, y);  // takes the focus, and the selection unless it had it: acted
    // 600 ms is longer than the editing delay of 500, so an editor started wrongly by the first
    // click would be open by now.
    advance(600);
    EXPECT_EQ(0, send(LVM_GETEDITCONTROL)) << "a click that changed the focus or the selection does not edit";
    click(10, y);
    // The delay is checked from both sides: nothing after 499 ms, an editor after 501.
    advance(499);
    EXPECT_EQ(0, send(LVM_GETEDITCONTROL));
    advance(2);
    HWND edit = (HWND)send(LVM_GETEDITCONTROL);
    EXPECT_EQ(c.edits, edit != nullptr);
    if (edit == nullptr) continue;
    EXPECT_EQ(1002, GetDlgCtrlID(edit));
    EXPECT_EQ(edit, GetFocus());
    std::string edited;
    on_note_ = [&](NMHDR* head, LRESULT*) {
      // The text is copied at once, since the pointer belongs to the notification and need not
      // last beyond it.
      if (head->code == LVN_ENDLABELEDITA) edited = ((NMLVDISPINFOA*)head)->item.pszText;
      return false;
    };
    SetWindowTextA(edit, "New");
    key(VK_RETURN);
    pump();
    on_note_ = nullptr;
    EXPECT_EQ("New", edited);
    EXPECT_EQ("Old", text(0)) << "the parent stores the text";
    EXPECT_EQ(0, send(LVM_GETEDITCONTROL));
    std::vector<Note> editing = notes_of(LVN_BEGINLABELEDITA);
    for (const Note& n : notes_of(LVN_ENDLABELEDITA)) editing.push_back(n);
    const std::vector<Note> want = {{LVN_BEGINLABELEDITA, 0, 0, LVIF_TEXT, 0}, {LVN_ENDLABELEDITA, 0, 0, LVIF_TEXT, 0}};
    EXPECT_EQ(want, editing);
  }
}

// Shift+Home selects from the focused item back to the first, both included: items 0 to 3 make
// four, and item 4 stays unselected.
TEST_F(ListView, KeysMoveTheFocusAndShiftHomeSelectsToTheFirst) {
  column(0, 100);
  for (int i = 0; i < 5; ++i) insert(i, "Row");
  SetFocus(list_);
  key(VK_DOWN);  // the focus was put on item 0 when the list got it
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(3, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  notes_.clear();
  kvplat_input_key(VK_SHIFT, TRUE);
  key(VK_HOME);
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  EXPECT_EQ(0, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  EXPECT_EQ(4, send(LVM_GETSELECTEDCOUNT));
  EXPECT_EQ(0u, state(4) & LVIS_SELECTED);
  // The key notification comes last, after the changes of focus and selection that the key caused.
  EXPECT_EQ(LVN_KEYDOWN, notes_.back().code);
}

// A comparison that sends the list the requests that would reorder it, and
// finally destroys it.
struct Reentry {
  HWND list = nullptr;
  HWND other = nullptr;
  // Just the first call meddles; the later ones go straight to the answer.
  int calls = 0;
  // The results of the nested requests, in the order they are sent.
  std::vector<LRESULT> answers;
  bool destroy = false;
};

int CALLBACK meddling(LPARAM a, LPARAM b, LPARAM arg) {
  Reentry* r = (Reentry*)arg;
  if (r->calls++ == 0) {
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.pszText = (LPSTR) "new";
    r->answers.push_back(SendMessageA(r->list, LVM_INSERTITEMA, 0, (LPARAM)&it));
    r->answers.push_back(SendMessageA(r->list, LVM_DELETEITEM, 0, 0));
    r->answers.push_back(SendMessageA(r->list, LVM_DELETEALLITEMS, 0, 0));
    // A sort of the list being sorted is refused by its sorting flag. The flag belongs to one
    // list, so the sort of the other list on the next line goes through.
    r->answers.push_back(SendMessageA(r->list, LVM_SORTITEMS, 0, (LPARAM)by_value_descending));
    r->answers.push_back(KVListView_SortItems(r->other, by_value_descending, 0));
    if (r->destroy) DestroyWindow(r->list);
  }
  // The answer depends on a alone, so two values can each claim to come first: 0 gives -2 and 4
  // gives -1, whichever one it is compared with. A merge sort that stays inside its arrays must
  // still end with every entry present.
  return (int)((a * 7919) % 5) - 2;  // contradicts itself
}

// No particular order is expected after the contradictory comparison, only that the 50 items are
// all there. The second run destroys the list from inside its own sort.
TEST_F(ListView, SortsSurviveComparisonsThatMeddle) {
  HWND other = make(LVS_REPORT);
  for (int i = 0; i < 50; ++i) {
    insert(i, "x", i);
    LVITEMA it = {};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = i;
    it.pszText = (LPSTR) "y";
    it.lParam = i;
    SendMessageA(other, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  Reentry r;
  r.list = list_;
  r.other = other;
  EXPECT_EQ(1, send(LVM_SORTITEMS, (WPARAM)&r, (LPARAM)meddling));
  EXPECT_EQ((std::vector<LRESULT>{-1, 0, 0, 0, 1}), r.answers) << "insert, delete, delete all and sort refused";
  EXPECT_EQ(50, send(LVM_GETITEMCOUNT));
  std::vector<bool> seen(50);
  for (int i = 0; i < 50; ++i) {
    LVITEMA it = {};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    send(LVM_GETITEMA, 0, (LPARAM)&it);
    // Ends the test if a value is out of range, before it is used as an index into seen.
    ASSERT_TRUE(it.lParam >= 0 && it.lParam < 50);
    seen[it.lParam] = true;
  }
  EXPECT_EQ(std::vector<bool>(50, true), seen) << "every item stays, once";
  Reentry gone;
  gone.list = list_;
  gone.other = other;
  gone.destroy = true;
  // lv_sort finds the object marked for a deferred release and returns 0 without reordering
  // anything.
  EXPECT_EQ(0, send(LVM_SORTITEMS, (WPARAM)&gone, (LPARAM)meddling)) << "destroyed during its sort";
  EXPECT_FALSE(IsWindow(list_));
  list_ = nullptr;
  DestroyWindow(other);
}

// Creates and destroys lists in turn in report and icon view, each with a column and an item. A
// window that could no longer be created would stop the loop at once, and the final pump delivers
// what is still queued.
TEST_F(ListView, HundredListsComeAndGo) {
  for (int n = 0; n < 100; ++n) {
    HWND w = make(n % 2 ? LVS_ICON : LVS_REPORT);
    ASSERT_NE(nullptr, w);
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = (LPSTR) "c";
    c.cx = 40;
    SendMessageA(w, LVM_INSERTCOLUMNA, 0, (LPARAM)&c);
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.pszText = (LPSTR) "t";
    SendMessageA(w, LVM_INSERTITEMA, 0, (LPARAM)&it);
    UpdateWindow(w);
    DestroyWindow(w);
  }
  pump();
}

}  // namespace

namespace {

// Small-icon view stores positions in the units of the icon grid, so a position that is set and
// read back passes through two integer divisions and can come back slightly smaller.
TEST_F(ListView, SmallIconPositionsConvertToIconUnits) {
  remake(LVS_SMALLICON);
  insert(0, "a");
  insert(1, "b");
  const LRESULT icon = send(LVM_GETITEMSPACING, 0), small = send(LVM_GETITEMSPACING, 1);
  const int sx = LOWORD(icon), sy = HIWORD(icon), w = LOWORD(small), h = HIWORD(small);
  // Both values are used as divisors below.
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  struct Case {
    POINT given;
  };
  for (const Case& c : {Case{{100, 40}}, Case{{0, 0}}, Case{{37, 91}}}) {
    SCOPED_TRACE(c.given.x);
    // With spacings of 44 and 97, an x of 100 is stored as 45 and comes back as 99. An x of 0
    // comes back as 1, because the state image takes the first pixel.
    EXPECT_EQ(1, send(LVM_SETITEMPOSITION32, 1, (LPARAM)&c.given));
    POINT at = {};
    send(LVM_GETITEMPOSITION, 1, (LPARAM)&at);
    // Stored in icon units, shown back in small-icon units: the icon sits
    // after the 1-pixel state image.
    const int x = c.given.x * sx / w * w / sx, y = c.given.y * sy / h * h / sy;
    EXPECT_EQ((std::vector<LONG>{std::max(0, x - 1) + 1, y}), (std::vector<LONG>{at.x, at.y}));
  }
}

// Aligning to the top fills rows and wraps at the right; aligning to the left fills columns and
// wraps at the bottom. Both keep the room of a scroll bar free.
TEST_F(ListView, ArrangesInRowsColumnsAndOnTheGrid) {
  remake(LVS_ICON, 250, 400);
  const int sx = LOWORD(send(LVM_GETITEMSPACING, 0)), sy = HIWORD(send(LVM_GETITEMSPACING, 0));
  const int room_w = 250 - GetSystemMetrics(SM_CXVSCROLL), room_h = 400 - GetSystemMetrics(SM_CYHSCROLL);
  for (int i = 0; i < 5; ++i) insert(i, "Item");
  auto position = [&](int i) {
    POINT p = {};
    send(LVM_GETITEMPOSITION, i, (LPARAM)&p);
    return std::vector<LONG>{p.x, p.y};
  };
  struct Case {
    int code;
    bool rows;
  };
  for (const Case& c : {Case{LVA_ALIGNTOP, true}, Case{LVA_ALIGNLEFT, false}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(1, send(LVM_ARRANGE, c.code));
    int x = 0, y = 2;
    for (int i = 0; i < 5; ++i) {
      if (i > 0) {
        if (c.rows) {
          x += sx;
          if (x + sx > room_w) x = 0, y += sy;
        } else {
          y += sy;
          // y includes the 2 pixels above the icon, so a new column starts at 2 and not at 0.
          if (y + sy > room_h) y = 2, x += sx;
        }
      }
      EXPECT_EQ((std::vector<LONG>{x + (sx - 1) / 2, y}), position(i)) << i;
    }
  }
  EXPECT_EQ(0, send(LVM_ARRANGE, 3)) << "no such code";
  // Snapping moves a stored position to the nearest grid point.
  send(LVM_SETITEMPOSITION, 0, MAKELPARAM(sx * 2 + sx / 3 + (sx - 1) / 2, sy + sy * 2 / 3 + 2));
  // The stored x lies a third of a cell past column 2 and goes back to it; the y lies two thirds
  // past row 1 and goes on to row 2.
  EXPECT_EQ(1, send(LVM_ARRANGE, LVA_SNAPTOGRID));
  EXPECT_EQ((std::vector<LONG>{2 * sx + (sx - 1) / 2, 2 * sy + 2}), position(0));
  RECT view = {};
  send(LVM_GETVIEWRECT, 0, (LPARAM)&view);
  EXPECT_EQ(0, view.right % sx) << "the bounds grow in steps of the spacing";
  EXPECT_EQ(0, view.bottom % sy);
}

// Goes through the combinations of bars at their exact limits: a number of rows that just fits,
// one row more, and a column one pixel wider than the window.
TEST_F(ListView, ScrollBarsFollowTheContent) {
  column(0, 100);
  struct Case {
    int rows;
    int column_width;
    bool vertical, horizontal;
  };
  const int header = font_height() + 4, row = (int)extent("Sample").cy;
  const int fit = (kHeight - header) / row;
  const Case cases[] = {
      {fit, 100, false, false},
      {fit + 1, 100, true, false},
      {1, kWidth + 1, false, true},
      {fit, kWidth + 1, true, true},  // the horizontal bar takes room: the rows no longer fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    send(LVM_DELETEALLITEMS);
    send(LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(c.column_width, 0));
    for (int i = 0; i < c.rows; ++i) insert(i, "Row");
    // The first paint may add or remove a bar, which changes the client area; the second paints
    // with the new size before the styles are read.
    paint();
    paint();
    const DWORD style = (DWORD)GetWindowLongA(list_, GWL_STYLE);
    EXPECT_EQ(c.vertical, (style & WS_VSCROLL) != 0);
    EXPECT_EQ(c.horizontal, (style & WS_HSCROLL) != 0);
    RECT client;
    GetClientRect(list_, &client);
    EXPECT_EQ(kWidth - (c.vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0), client.right) << "a bar takes client room";
  }
}

// Requests beyond the range are cut to it. LVM_SCROLL answers 1 here even when it is cut, while
// the scroll bar messages answer 1 only if something moved.
TEST_F(ListView, ScrollRequestsStayInTheRange) {
  column(0, 100);
  for (int i = 0; i < 40; ++i) insert(i, "Row");
  paint();
  const int row = (int)extent("Sample").cy;
  EXPECT_EQ(1, send(LVM_SCROLL, 0, 3 * row));
  LVHITTESTINFO hit = {{20, font_height() + 4 + 1}, 0, 0};
  // Three rows further down, item 3 stands right below the header.
  EXPECT_EQ(3, send(LVM_HITTEST, 0, (LPARAM)&hit));
  send(LVM_SCROLL, 0, 100000);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(list_, SB_VERT, &si);
  // The bar's maximum is inclusive, hence the 1: a maximum of 159 and a page of 100 give the last
  // position 60.
  EXPECT_EQ(si.nMax - (int)si.nPage + 1, si.nPos) << "clamped to the last page";
  EXPECT_EQ(1, send(WM_VSCROLL, SB_TOP));
  EXPECT_EQ(0, send(WM_VSCROLL, SB_LINEUP)) << "nothing to move";
  EXPECT_EQ(1, send(WM_VSCROLL, SB_LINEDOWN));
  hit = LVHITTESTINFO{{20, font_height() + 4 + 1}, 0, 0};
  EXPECT_EQ(1, send(LVM_HITTEST, 0, (LPARAM)&hit)) << "a line is a row";
  EXPECT_EQ(1, send(LVM_ENSUREVISIBLE, 39, FALSE));
  // LVM_GETITEMRECT reads the wanted part of the item from left before it fills the rectangle.
  RECT r = {LVIR_LABEL, 0, 0, 0};
  send(LVM_GETITEMRECT, 39, (LPARAM)&r);
  RECT client;
  GetClientRect(list_, &client);
  EXPECT_LE(r.bottom, client.bottom);
  // The row must also lie below the header; inside the client area alone, it could still be
  // covered.
  EXPECT_GE(r.top, font_height() + 4);
}

// Uses the header with the mouse and checks that its widths, clicks and double clicks arrive at
// the list's columns.
TEST_F(ListView, HeaderDividerDragAndClicksReachTheColumns) {
  column(0, 60, "One");
  column(1, 60, "Two");
  insert(0, "a very long label indeed");
  paint();
  HWND h = GetDlgItem(list_, 1003);
  ASSERT_NE(nullptr, h);
  const int y = 5;
  // Two pixels left of the edge at 60 still grabs the divider. The new width is the pointer's
  // position, 90, and not 60 plus the 32 pixels moved.
  move_to(58, y);
  button(KVPLAT_MOUSE_LEFT, true);
  move_to(90, y);
  button(KVPLAT_MOUSE_LEFT, false);
  EXPECT_EQ(90, send(LVM_GETCOLUMNWIDTH, 0)) << "the header's new width goes to the column";
  paint();
  notes_.clear();
  // Column 1 now runs from 90 to 150, so this click is on its title. The notification has -1 as
  // the item, because no row is involved.
  click(120, y);
  EXPECT_EQ((std::vector<Note>{{LVN_COLUMNCLICK, -1, 1, 0, 0}}), notes_of(LVN_COLUMNCLICK));
  advance(1000);
  // A double click on the divider sizes the column to its widest text + 12.
  const int widest = (int)send(LVM_GETSTRINGWIDTHA, 0, (LPARAM) "a very long label indeed");
  // Two clicks without a pause make a double click, again slightly left of the divider, which is
  // at 90 by now.
  click(88, y);
  click(88, y);
  EXPECT_EQ(widest + 12, send(LVM_GETCOLUMNWIDTH, 0));
  // The header is rebuilt at the next layout with the columns as they are.
  column(2, 33, "Three");
  paint();
  EXPECT_EQ(3, SendMessageA(h, HDM_GETITEMCOUNT, 0, 0));
  HDITEMA it = {};
  it.mask = HDI_WIDTH;
  SendMessageA(h, HDM_GETITEMA, 2, (LPARAM)&it);
  EXPECT_EQ(33, it.cxy);
}

// Switching the type bits of the window style from report to icon view has to take effect
// immediately, without a paint in between.
TEST_F(ListView, ViewChangesHideTheHeaderAndResetTheOrigin) {
  column(0, 60);
  insert(0, "a");
  paint();
  HWND h = GetDlgItem(list_, 1003);
  ASSERT_TRUE(IsWindowVisible(h));
  const DWORD old_style = (DWORD)GetWindowLongA(list_, GWL_STYLE);
  const DWORD icons = (old_style & ~LVS_TYPEMASK) | LVS_ICON;
  SetWindowLongA(list_, GWL_STYLE, (LONG)icons);  // tells the list with WM_STYLECHANGED
  EXPECT_FALSE(IsWindowVisible(h));
  // Starts with values other than the expected zeros, so the check fails if the list answers
  // without filling the point.
  POINT origin = {1, 1};
  EXPECT_EQ(1, send(LVM_GETORIGIN, 0, (LPARAM)&origin));
  EXPECT_EQ((std::vector<LONG>{0, 0}), (std::vector<LONG>{origin.x, origin.y}));
}

}  // namespace

namespace {

// Works out the label rectangle for each way a label can be laid out: empty, on one line, wrapped
// and fully visible, or wrapped and cut to the cell.
TEST_F(ListView, IconLabelsWrapUnderTheirIcons) {
  const int sx = 1 - GetSystemMetrics(SM_CXICON) + GetSystemMetrics(SM_CXICONSPACING);
  const int sy = 1 - GetSystemMetrics(SM_CYICON) + GetSystemMetrics(SM_CYICONSPACING);
  const std::string very_long(80, 'w');
  struct Case {
    const char* label;
    DWORD style;
  };
  const Case cases[] = {{"Short", 0}, {"two words", 0}, {very_long.c_str(), 0}, {"", 0}, {"no wrap here", LVS_NOLABELWRAP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    remake(LVS_ICON | c.style, 300, 300);
    insert(0, c.label);
    HDC dc = GetDC(list_);
    // The test has to measure with the font the list draws with, or wrapped lines would break at
    // different places.
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT wrapped = {0, 0, sx - 4, 0};
    DrawTextA(dc, c.label, -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    const SIZE one = extent(c.label), x = extent("X");
    int w = 0, h = 0;
    // The wrapped height counts as fitting when icon, label and a margin of 8 stay within the
    // cell. A cell of 44 with the 1-pixel icon leaves 35: two lines of 13 fit, three do not, and
    // the label is then cut to 35.
    if (*c.label == 0)
      w = sx, h = x.cy;
    else if (c.style & LVS_NOLABELWRAP)
      w = one.cx + 4, h = one.cy;
    else if (1 + wrapped.bottom + 8 <= sy)
      w = wrapped.right + 4, h = wrapped.bottom;
    else
      w = sx - 4, h = sy - 1 - 8;
    const int icon_left = (sx - 1) / 2, icon_top = 2;
    // The label is centred under the icon and starts 4 pixels below it; half of the 1-pixel icon
    // is 0 in integer division.
    const int left = icon_left + 1 / 2 - w / 2, top = icon_top + 1 + 4;
    EXPECT_EQ((std::vector<LONG>{left, top, left + w, top + h}), as_vector(item_rect(0, LVIR_LABEL)));
  }
}

// While redraw is off, making an item visible answers 1 without scrolling and a scroll bar message
// answers 0. After redraw is on again, the same message must work at once.
TEST_F(ListView, RedrawOffHoldsLayoutAndScrolling) {
  column(0, 100);
  for (int i = 0; i < 40; ++i) insert(i, "Row");
  paint();
  send(WM_SETREDRAW, FALSE);
  EXPECT_EQ(1, send(LVM_ENSUREVISIBLE, 39, FALSE));
  EXPECT_EQ(0, send(WM_VSCROLL, SB_LINEDOWN));
  LVHITTESTINFO hit = {{20, font_height() + 4 + 1}, 0, 0};
  EXPECT_EQ(0, send(LVM_HITTEST, 0, (LPARAM)&hit)) << "nothing scrolled";
  send(WM_SETREDRAW, TRUE);
  EXPECT_EQ(1, send(WM_VSCROLL, SB_LINEDOWN));
}

// A held key stops the wheel altogether. The middle button alone sends its movement to the
// horizontal bar, which is the direction a list with columns of items scrolls in.
TEST_F(ListView, WheelWithKeysOrTheMiddleButton) {
  remake(LVS_LIST);
  // Enough items to run far past the right edge, so there is something to scroll to.
  for (int i = 0; i < 200; ++i) insert(i, "Item");
  paint();
  SetFocus(list_);
  auto origin_x = [&] { return GetScrollPos(list_, SB_HORZ); };
  kvplat_input_key(VK_CONTROL, TRUE);
  kvplat_input_mouse_wheel(-120);
  pump();
  kvplat_input_key(VK_CONTROL, FALSE);
  pump();
  EXPECT_EQ(0, origin_x()) << "a key held: no scrolling";
  move_to(50, 50);
  button(KVPLAT_MOUSE_MIDDLE, true);
  kvplat_input_mouse_wheel(-120);
  pump();
  button(KVPLAT_MOUSE_MIDDLE, false);
  EXPECT_GT(origin_x(), 0) << "the middle button turns the wheel sideways";
}

// Covers three ways an editor can end or fail to start: the parent's veto, an item that does not
// exist, and the loss of focus.
TEST_F(ListView, LabelEditorVetoGrowthAndRequest) {
  column(0, 200);
  insert(0, "Text");
  paint();
  // Any answer other than 0 to the begin notification cancels the editing.
  answers_[LVN_BEGINLABELEDITA] = 1;
  EXPECT_EQ(0, send(LVM_EDITLABELA, 0));
  EXPECT_EQ(nullptr, GetDlgItem(list_, 1002)) << "the vetoed editor is gone";
  answers_.clear();
  EXPECT_EQ(0, send(LVM_EDITLABELA, 3));
  HWND edit = (HWND)send(LVM_EDITLABELA, 0);
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit, (HWND)send(LVM_GETEDITCONTROL));
  SetWindowTextA(edit, "A much longer text");
  RECT r;
  GetWindowRect(edit, &r);
  // The editor is resized when its text changes, to the text's width plus 20.
  EXPECT_EQ(send(LVM_GETSTRINGWIDTHA, 0, (LPARAM) "A much longer text") + 20, r.right - r.left) << "grows with its text";
  // Cleared so that just the commands of the next text change and of the loss of focus are
  // compared.
  commands_.clear();
  SetWindowTextA(edit, "Changed");
  SetFocus(parent_);
  pump();
  EXPECT_EQ(0, send(LVM_GETEDITCONTROL)) << "losing the focus ends editing";
  EXPECT_EQ((std::vector<WORD>{EN_UPDATE, EN_CHANGE}), commands_) << "the editor's commands but its loss of focus";
  // notes_ was not cleared in this test, so the single end notification also shows that the vetoed
  // editor sent none.
  EXPECT_EQ(1u, notes_of(LVN_ENDLABELEDITA).size());
}

// The image reaches from the state image's left edge at 0 to the label's right edge and is as high
// as the row.
TEST_F(ListView, DragImageCoversIconLabelAndState) {
  remake(LVS_REPORT);
  column(0, 120);
  insert(0, "Drag me");
  paint();
  // Preset to a point that cannot be the right answer, so an unfilled result shows up.
  POINT at = {-1, -1};
  KVIMAGELIST* image = (KVIMAGELIST*)send(LVM_CREATEDRAGIMAGE, 0, (LPARAM)&at);
  ASSERT_NE(nullptr, image);
  int32_t w = 0, h = 0;
  KVImageList_GetIconSize(image, &w, &h);
  const RECT label = item_rect(0, LVIR_LABEL);
  EXPECT_EQ((std::vector<LONG>{0, label.top}), (std::vector<LONG>{at.x, at.y})) << "the state image's corner";
  EXPECT_EQ(label.right, w);
  EXPECT_EQ(label.bottom - label.top, h);
  // The image list belongs to the caller, who has to destroy it.
  KVImageList_Destroy(image);
  EXPECT_EQ(0, send(LVM_CREATEDRAGIMAGE, 1, (LPARAM)&at));
}

}  // namespace

namespace {

// A search begins after the start item, and -1 begins it at item 0. The item values are 10 times
// the index.
TEST_F(ListView, FindsByValueTextPrefixAndNearness) {
  remake(LVS_ICON, 400, 300);
  const char* labels[] = {"Apple", "apricot", "Banana", "apple"};
  for (int i = 0; i < 4; ++i) insert(i, labels[i], 10 * i);
  const int sx = LOWORD(send(LVM_GETITEMSPACING, 0));
  struct Case {
    const char* what;
    int start;
    UINT flags;
    const char* text;
    LPARAM value;
    POINT pt;
    UINT vk;
    LRESULT found;
  };
  // Value 20 belongs to item 2, so a search starting there does not find it without wrapping.
  // Items 0 and 3 differ in case alone, which makes the start decide between them. In the nearness
  // rows the point stands at item 1's icon; from y 1, the nearest icon below is item 1 itself, as
  // its top is at 2. Start 4 equals the item count and is refused.
  const Case cases[] = {
      {"value", -1, LVFI_PARAM, nullptr, 20, {}, 0, 2},
      {"value not after the start", 2, LVFI_PARAM, nullptr, 20, {}, 0, -1},
      {"value wrapping round", 2, LVFI_PARAM | LVFI_WRAP, nullptr, 10, {}, 0, 1},
      {"text ignoring case", -1, LVFI_STRING, "APPLE", 0, {}, 0, 0},
      {"text after the start", 0, LVFI_STRING, "apple", 0, {}, 0, 3},
      {"prefix", 0, LVFI_STRING | LVFI_PARTIAL, "ap", 0, {}, 0, 1},
      {"whole text only", -1, LVFI_STRING, "ap", 0, {}, 0, -1},
      {"nearest to the right", -1, LVFI_NEARESTXY, nullptr, 0, {sx + (sx - 1) / 2, 10}, VK_RIGHT, 2},
      {"nearest to the left", -1, LVFI_NEARESTXY, nullptr, 0, {sx + (sx - 1) / 2, 10}, VK_LEFT, 0},
      {"nearest below", -1, LVFI_NEARESTXY, nullptr, 0, {sx + (sx - 1) / 2, 1}, VK_DOWN, 1},
      {"no such direction", -1, LVFI_NEARESTXY, nullptr, 0, {sx + 5, 10}, VK_HOME, -1},
      {"bad start", 4, LVFI_PARAM, nullptr, 0, {}, 0, -1},
  };
  for (const Case& c : cases) {
    LVFINDINFOA find = {c.flags, c.text, c.value, c.pt, c.vk};
    EXPECT_EQ(c.found, send(LVM_FINDITEMA, (WPARAM)c.start, (LPARAM)&find)) << c.what;
  }
}

// Directions follow the positions in the grid and not the item order, so the expected indexes are
// built from the number of items in a row.
TEST_F(ListView, NextItemsByStateAndDirection) {
  remake(LVS_ICON, 400, 300);
  for (int i = 0; i < 12; ++i) insert(i, "Item");  // two rows of grid cells at this width
  const int sx = LOWORD(send(LVM_GETITEMSPACING, 0));
  const int per_row = (400 - GetSystemMetrics(SM_CXVSCROLL)) / sx;
  // There must be a second row, or the cases with above and below would have nothing to find.
  ASSERT_LT(per_row, 12);
  LVITEMA sel = {};
  sel.stateMask = sel.state = LVIS_SELECTED;
  // Selects the item right below item 1. From item 0, the search for a selected item below must
  // pass the unselected one directly underneath and find this one to its side.
  send(LVM_SETITEMSTATE, per_row + 1, (LPARAM)&sel);
  struct Case {
    int start;
    UINT flags;
    LRESULT next;
  };
  const Case cases[] = {
      {-1, LVNI_ALL, 0},
      {0, LVNI_ALL, 1},
      {-1, LVNI_SELECTED, per_row + 1},
      {per_row + 1, LVNI_SELECTED, -1},
      {1, LVNI_TORIGHT, 2},
      {1, LVNI_TOLEFT, 0},
      {1, LVNI_BELOW, 1 + per_row},
      {1 + per_row, LVNI_ABOVE, 1},
      {0, LVNI_ABOVE, -1},
      {0, LVNI_BELOW | LVNI_SELECTED, per_row + 1},
      {2, LVNI_ABOVE | LVNI_SELECTED, -1},
      {-2, LVNI_ALL, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.next, send(LVM_GETNEXTITEM, (WPARAM)c.start, c.flags)) << c.start << " " << c.flags;
}

// The first Page Down stays on the page and goes to its last whole row; the next one has to
// scroll.
TEST_F(ListView, PageDownGoesToTheLastWhollyVisibleRow) {
  column(0, 100);
  for (int i = 0; i < 50; ++i) insert(i, "Row");
  paint();
  SetFocus(list_);
  const int header = font_height() + 4, row = (int)extent("Sample").cy;
  const int visible = (kHeight - header) / row;
  // A Shift key still held from earlier input would extend the selection, and the count of one
  // below would be wrong.
  ASSERT_GE(GetKeyState(VK_SHIFT), 0);
  key(VK_NEXT);
  EXPECT_EQ(visible - 1, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  EXPECT_EQ(1, send(LVM_GETSELECTEDCOUNT));
  key(VK_NEXT);
  // The exact row after the second key depends on how far the page scrolls, so only its direction
  // and its visibility are checked.
  const LRESULT second = send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
  EXPECT_GT(second, visible - 1) << "the next page scrolls";
  RECT r = item_rect((int)second, LVIR_LABEL);
  EXPECT_LE(r.bottom, kHeight) << "and the focused row is in view";
  key(VK_END);
  EXPECT_EQ(49, send(LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
}

// The tracking line is drawn by inverting pixels and has to disappear without a repaint when it
// moves on.
TEST_F(ListView, HeaderTrackingDrawsALineOverTheRows) {
  column(0, 60, "One");
  for (int i = 0; i < 10; ++i) insert(i, "Row");
  paint();
  auto pixel = [&](int x, int y) { return pixel_of(list_, x, y); };
  // 40 pixels below the header, where the line crosses the item area and not just the header
  // itself.
  const int y = font_height() + 4 + 40;
  // x 150 is right of the 60-pixel column, so the pixel shows plain background and no text.
  const COLORREF before = pixel(150, y);
  move_to(58, 5);
  button(KVPLAT_MOUSE_LEFT, true);
  move_to(150, 5);
  EXPECT_NE(before, pixel(150, y)) << "the line crosses the rows";
  move_to(170, 5);
  EXPECT_EQ(before, pixel(150, y)) << "and moves";
  button(KVPLAT_MOUSE_LEFT, false);
  EXPECT_EQ(170, send(LVM_GETCOLUMNWIDTH, 0));
}

}  // namespace

namespace {

// lv_erase and lv_paint switch a disabled list to the button face only while KVSHR_NewShell is
// set, so the test relies on that setting.
TEST_F(ListView, DisabledListsPaintOnTheButtonFace) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), disabled_background());
}

}  // namespace

namespace {

// The 16-pixel icon would reach from 1 to 17 but is cut at the column's end at 10. With the
// margins of 8 and 2 around it, the rectangle reported spans -7 to 18 and is 20 high.
TEST_F(ListView, ANarrowFirstColumnCutsTheIcon) {
  KVIMAGELIST* small = KVImageList_Create(16, 16, KVILC_MASK, 1, 1);
  send(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)small);
  column(0, 10);
  column(1, 50);
  insert(0, "Row");
  const int header = font_height() + 4;
  // The state image (1 x 1 while no list was set) at 0, the icon from 1 cut
  // at the column's end.
  EXPECT_EQ((std::vector<LONG>{1 - 8, header - 2, 10 + 8, header + 16 + 2}), as_vector(item_rect(0, LVIR_ICON)));
  const RECT label = item_rect(0, LVIR_LABEL);
  EXPECT_EQ(label.left, label.right) << "no room is left for the label";
  DestroyWindow(list_);
  list_ = nullptr;
}

// In icon view, Shift spans the rectangle between two items, not the range of indexes. With 8
// items in a row, the indexes 1 to 10 would be ten items, while the rectangle holds four.
TEST_F(ListView, ShiftInIconViewsSelectsTheSpannedRectangle) {
  remake(LVS_ICON, 400, 300);
  for (int i = 0; i < 12; ++i) insert(i, "Item");
  const int sx = LOWORD(send(LVM_GETITEMSPACING, 0));
  const int per_row = (400 - GetSystemMetrics(SM_CXVSCROLL)) / sx;
  // Items 1 and 2 must stand in the same row, so at least three cells per row are needed.
  ASSERT_GE(per_row, 3);
  SetFocus(list_);
  LVITEMA focus = {};
  focus.mask = LVIF_STATE;
  focus.iItem = 1;
  focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  send(LVM_SETITEMA, 0, (LPARAM)&focus);
  kvplat_input_key(VK_SHIFT, TRUE);
  pump();
  key(VK_DOWN);
  key(VK_RIGHT);
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  // From item 1 to the one below and right of it: a two-by-two block.
  std::set<int> selected;
  // Each item found becomes the next start. The search excludes its start, so the loop moves
  // forward and ends at -1.
  for (int i = -1; (i = (int)send(LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;) selected.insert(i);
  EXPECT_EQ((std::set<int>{1, 2, 1 + per_row, 2 + per_row}), selected);
}

}  // namespace

namespace {

// In icon view the editor wraps its text as the label does and stays centred over it, with a
// border of 2 pixels above and below.
TEST_F(ListView, IconViewEditorIsMultiLineAndCentredOverTheLabel) {
  remake(LVS_ICON, 300, 300);
  insert(0, "Name");
  paint();
  HWND edit = (HWND)send(LVM_EDITLABELA, 0);
  ASSERT_NE(nullptr, edit);
  const DWORD style = (DWORD)GetWindowLongA(edit, GWL_STYLE);
  EXPECT_EQ((DWORD)(ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL), style & (ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL));
  ASSERT_EQ(edit, GetFocus());
  kvplat_input_text("Longer name");  // typed over the selected text
  pump();
  char typed[32] = "";
  GetWindowTextA(edit, typed, sizeof typed);
  ASSERT_STREQ("Longer name", typed);
  const int sx = LOWORD(send(LVM_GETITEMSPACING, 0));
  HDC dc = GetDC(list_);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  RECT wrapped = {0, 0, sx - 4, 0};
  DrawTextA(dc, "Longer name", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER);
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
  const RECT label = item_rect(0, LVIR_LABEL);
  RECT r;
  GetWindowRect(edit, &r);
  const int width = wrapped.right + 12, centre = (label.left + label.right) / 2;
  // The editor's rectangle is in screen coordinates and the label's in client coordinates, so the
  // comparison needs a list whose client area starts at the screen's corner. The right edge is
  // taken from the left one, because halving an odd width loses a pixel: a width of 75 around 100
  // runs from 63 to 138.
  EXPECT_EQ((std::vector<LONG>{centre - width / 2, label.top - 2, centre - width / 2 + width, label.top + wrapped.bottom + 2}),
            as_vector(r));
  key(VK_RETURN);
  EXPECT_EQ(0, send(LVM_GETEDITCONTROL));
}

}  // namespace

namespace {

// Items fill a column from top to bottom and then start the next one to the right, with the height
// of a horizontal scroll bar kept free.
TEST_F(ListView, ListViewRunsDownInColumns) {
  remake(LVS_LIST, 300, 100);
  for (int i = 0; i < 9; ++i) insert(i, "Item");
  const int w = 96 + 1, h = std::max(2, (int)extent("Sample").cy);  // at least 96 wide, plus the 1-pixel icon
  EXPECT_EQ(MAKELONG(w, h), send(LVM_GETITEMSPACING, 1));
  const int room = 100 - GetSystemMetrics(SM_CYHSCROLL);
  int x = 0, y = 0;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // With rows of 13 and a room of 83, six items fit and the seventh starts at the top of the
    // next column. The test for y > 0 keeps at least one item in a column, however low the window
    // is.
    if (y > 0 && y + h > room) x += w, y = 0;
    // state image 1 x 1 at the cell's left, then the icon, then the label
    EXPECT_EQ(x + 2, item_rect(i, LVIR_LABEL).left);
    EXPECT_EQ(y, item_rect(i, LVIR_LABEL).top);
    y += h;
  }
  RECT view = {};
  send(LVM_GETVIEWRECT, 0, (LPARAM)&view);
  RECT client;
  GetClientRect(list_, &client);
  const bool bar = (GetWindowLongA(list_, GWL_STYLE) & WS_VSCROLL) != 0;
  // As with the rows in report view, the width left over is added so that the last scroll position
  // falls on a whole column. For a client width of 300 and columns of 97, 9 pixels are added; a
  // vertical bar's width is put back first.
  EXPECT_EQ(x + w + (client.right + (bar ? GetSystemMetrics(SM_CXVSCROLL) : 0)) % w, view.right);
}

}  // namespace

namespace {

// The dirty area must cover row 2 and may reach a little into rows 1 and 3, but not as far as rows
// 0 and 4.
TEST_F(ListView, RedrawingOneItemInvalidatesItsRowOnly) {
  column(0, 100);
  for (int i = 0; i < 5; ++i) insert(i, "Row");
  paint();
  RECT none;
  // Nothing may be waiting for a repaint here, or the rectangle read later would include older
  // changes.
  ASSERT_FALSE(GetUpdateRect(list_, &none, FALSE));
  EXPECT_EQ(1, send(LVM_REDRAWITEMS, 2, 2));
  RECT dirty;
  ASSERT_TRUE(GetUpdateRect(list_, &dirty, FALSE));
  const RECT label = item_rect(2, LVIR_LABEL);
  EXPECT_LE(dirty.top, label.top);
  EXPECT_GE(dirty.bottom, label.bottom);
  EXPECT_GT(dirty.top, item_rect(0, LVIR_LABEL).bottom) << "the rows above stay";
  EXPECT_LT(dirty.bottom, item_rect(4, LVIR_LABEL).top) << "the rows below stay";
}

// Scrolling to the focused item is put off while redraw is off and made up for when it is switched
// on.
TEST_F(ListView, RedrawOnBringsTheFocusedItemIntoView) {
  column(0, 100);
  for (int i = 0; i < 40; ++i) insert(i, "Row");
  paint();
  send(WM_SETREDRAW, FALSE);
  LVITEMA focus = {};
  focus.mask = LVIF_STATE;
  focus.iItem = 30;
  focus.state = focus.stateMask = LVIS_FOCUSED;
  send(LVM_SETITEMA, 0, (LPARAM)&focus);
  EXPECT_EQ(0, GetScrollPos(list_, SB_VERT)) << "nothing moves while redraw is off";
  send(WM_SETREDRAW, TRUE);
  const RECT r = item_rect(30, LVIR_LABEL);
  RECT client;
  GetClientRect(list_, &client);
  EXPECT_GE(r.top, font_height() + 4);
  EXPECT_LE(r.bottom, client.bottom);
}

}  // namespace

namespace {

// The parent destroys the list from a notification in the middle of what
// the list does: the window goes, and nothing of its freed items is touched
// afterwards (the sanitizer build tells any such use).
TEST_F(ListView, ParentsMayDestroyTheListFromItsNotifications) {
  // code names the notification in which the parent destroys the list. prepare runs before the
  // destroying handler is installed, so its own notifications are harmless to the list; act is
  // what must trigger the one tested.
  struct Case {
    const char* what;
    UINT code;
    std::function<void()> prepare, act;
  };
  const int row = font_height() + 4 + 3;  // a point in the first row
  auto press_and_move = [&](int which) {
    move_to(20, row);
    button(which, true);
    // 20 pixels to the side and 10 down is well past the drag distance of 4.
    move_to(40, row + 10);
    button(which, false);
  };
  // Puts three items with callback labels in front of the plain rows, so that any use of their
  // text has to ask the parent.
  auto asked = [&] {
    for (int i = 0; i < 3; ++i) insert(0, LPSTR_TEXTCALLBACKA);
    notes_.clear();
  };
  auto edit = [&] { send(LVM_EDITLABELA, 0); };
  auto focus_first = [&] {
    LVITEMA focus = {};
    focus.stateMask = focus.state = LVIS_FOCUSED | LVIS_SELECTED;
    send(LVM_SETITEMSTATE, 0, (LPARAM)&focus);
  };
  auto repaint = [&] { InvalidateRect(list_, nullptr, TRUE), paint(); };
  const Case cases[] = {
      {"click", LVN_ITEMCHANGING, nullptr, [&] { click(20, row); }},
      {"click", LVN_ITEMCHANGED, nullptr, [&] { click(20, row); }},
      {"click", NM_CLICK, nullptr, [&] { click(20, row); }},
      {"key", LVN_KEYDOWN, nullptr, [&] { key(VK_DOWN); }},
      {"key", LVN_ITEMCHANGED, focus_first, [&] { key(VK_DOWN); }},
      {"Enter", NM_RETURN, focus_first, [&] { key(VK_RETURN); }},
      {"right click", NM_RCLICK, nullptr, [&] { click(20, row, KVPLAT_MOUSE_RIGHT); }},
      {"double click", NM_DBLCLK, nullptr, [&] { click(20, row), click(20, row); }},
      {"drag", LVN_BEGINDRAG, nullptr, [&] { press_and_move(KVPLAT_MOUSE_LEFT); }},
      {"right drag", LVN_BEGINRDRAG, nullptr, [&] { press_and_move(KVPLAT_MOUSE_RIGHT); }},
      {"rubber band", LVN_ITEMCHANGED, nullptr,
       [&] {
         // Outside the 100-pixel column and below the three rows, so the press starts a rubber
         // band that then crosses the first row.
         move_to(150, 150);
         button(KVPLAT_MOUSE_LEFT, true);
         move_to(10, row);
         button(KVPLAT_MOUSE_LEFT, false);
       }},
      {"edit", LVN_BEGINLABELEDITA, nullptr, edit},
      {"edit", LVN_ENDLABELEDITA, edit, [&] { key(VK_RETURN); }},
      {"edit", LVN_ENDLABELEDITA, edit, [&] { SetFocus(parent_), pump(); }},
      {"column click", LVN_COLUMNCLICK, nullptr, [&] { click(20, 3); }},
      {"delete", LVN_DELETEITEM, nullptr, [&] { send(LVM_DELETEITEM, 1); }},
      {"delete all", LVN_DELETEITEM, nullptr, [&] { send(LVM_DELETEALLITEMS); }},
      {"delete all", LVN_DELETEALLITEMS, nullptr, [&] { send(LVM_DELETEALLITEMS); }},
      {"insert", LVN_INSERTITEM, nullptr, [&] { insert(1, "New"); }},
      {"focus", NM_KILLFOCUS, nullptr, [&] { SetFocus(parent_), pump(); }},
      {"focus", NM_SETFOCUS, [&] { SetFocus(parent_), pump(); }, [&] { SetFocus(list_), pump(); }},
      {"asked text painted", LVN_GETDISPINFOA, asked, repaint},
      {"asked text searched", LVN_GETDISPINFOA, asked, [&] { kvplat_input_text("x"), pump(); }},
      {"asked text edited", LVN_GETDISPINFOA, asked, edit},
      {"asked text dragged", LVN_GETDISPINFOA, asked,
       [&] {
         POINT at = {};
         send(LVM_CREATEDRAGIMAGE, 0, (LPARAM)&at);
       }},
      {"divider double click", LVN_GETDISPINFOA, asked,
       [&] {
         // One pixel left of the column's edge at 100: the double click sizes the column to its
         // texts and has to ask for them.
         click(99, 3), click(99, 3);
       }},
      {"divider drag", LVN_GETDISPINFOA, asked,
       [&] {
         move_to(99, 3);
         button(KVPLAT_MOUSE_LEFT, true);
         move_to(140, 3);
         button(KVPLAT_MOUSE_LEFT, false);
         paint();
       }},
      {"icon view arranged", LVN_GETDISPINFOA,
       [&] {
         // The style changes before the callback items are added, so their labels belong to the
         // icon layout that the arranging works out.
         SetWindowLongA(list_, GWL_STYLE, (GetWindowLongA(list_, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
         asked();
       },
       [&] { send(LVM_ARRANGE, LVA_DEFAULT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << (int)c.code);
    advance(1000);  // no double click from the case before
    remake(LVS_REPORT | LVS_EDITLABELS);
    column(0, 100);
    for (int i = 0; i < 3; ++i) insert(i, "Row");
    paint();
    SetFocus(list_);
    pump();
    if (c.prepare) c.prepare();
    // The handler keeps its own copy of the handle, which stays the same when list_ is given a new
    // window below.
    HWND doomed = list_;
    bool told = false;
    on_note_ = [&](NMHDR* head, LRESULT*) {
      // Checking the window first keeps a further notification with the same code from destroying
      // a list that is already gone.
      if (head->code == c.code && IsWindow(doomed)) {
        told = true;
        DestroyWindow(doomed);
      }
      return false;
    };
    c.act();
    pump();
    // Without this check, a case whose action never led to the notification would pass without
    // having tested anything.
    EXPECT_TRUE(told) << "the list sent the notification";
    EXPECT_FALSE(IsWindow(doomed));
    on_note_ = nullptr;
    // Leaves list_ with a live window in place of the destroyed one.
    list_ = make(LVS_REPORT);
  }
}

}  // namespace

namespace {

// The styles are changed on one living window, and the last case returns to the first to show that
// a hidden header comes back with its buttons.
TEST_F(ListView, HeaderStylesFollowTheList) {
  struct Case {
    DWORD style;
    bool header;
    bool buttons;
  };
  const Case cases[] = {
      {LVS_REPORT, true, true},
      {LVS_REPORT | LVS_NOSORTHEADER, true, false},
      {LVS_REPORT | LVS_NOCOLUMNHEADER, false, false},
      {LVS_REPORT, true, true},
  };
  column(0, 100);
  insert(0, "Row");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const DWORD old = (DWORD)GetWindowLongA(list_, GWL_STYLE);
    // Both header bits are cleared before the case's own are set, so nothing carries over from the
    // case before.
    const DWORD now = (old & ~(DWORD)(LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER)) | c.style;
    SetWindowLongA(list_, GWL_STYLE, (LONG)now);  // tells the list with WM_STYLECHANGED
    paint();
    HWND h = GetDlgItem(list_, 1003);
    // A list without a header may have no such child at all or keep it hidden; both count as
    // absent.
    EXPECT_EQ(c.header, h != nullptr && IsWindowVisible(h));
    if (c.header) {
      EXPECT_EQ(c.buttons, (GetWindowLongA(h, GWL_STYLE) & HDS_BUTTONS) != 0);
    }
    // y 3 lies inside the header when there is one, so no item is hit. Without it the rows start
    // at the top and the same point is on item 0.
    LVHITTESTINFO hit = {{20, 3}, 0, 0};
    EXPECT_EQ(c.header ? -1 : 0, send(LVM_HITTEST, 0, (LPARAM)&hit)) << "the rows start below a header";
  }
}

}  // namespace
