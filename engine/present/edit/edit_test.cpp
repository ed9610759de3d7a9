/*
 * Runs the in-place edit of a nine-column control in real windows and checks the resulting edit
 * records, tab list, notifications and pixels. A test adapts the common source if it needs to,
 * hands it to make, and then moves to a cell. It does so with go, which also paints so that the
 * edit window takes its place, or with rzEditShow, whose last argument says whether the host is
 * told. Rows and tab positions count from 0 in these calls, while item calls and notification
 * words count rows from 1.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "edit_fixture.h"
#include "rows/api/rzquery.h"
#include "kvedit.h"
#include "image_library.h"
#include "state_dir.h"
#include "kvplat_clock.h"
#include "present/api/rzinput.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowops.h"

namespace {

// These are compared with the code the recorder keeps for a notice. kRowChanging is the one the
// tests also answer, to refuse a move.
constexpr uint16_t kItemChangeFocus = 0x700, kRowChanging = 0x802, kRowChange = 0x800, kKey = 0x916,
                   kProcessEnter = 0x904, kDblClk = 0x500;

// The line height of the columns' font: 12 points on the 96-dpi screen.
int32_t line_height() {
  // Measured rather than written down, because the height depends on the font the system supplies.
  // The request is -(12 * 96 / 72) = -16, where the minus sign asks for character height instead
  // of cell height.
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(-MulDiv(12, 96, 72), 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "MS Gothic");
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

// Rows of 60 pixels under a header of 20: row 0 from 20 to 80, row 1 to
// 140, row 2 to 200. Column a takes three bytes; b is protected, c
// invisible and w of width 0, so the search passes them; d shares a's
// style; e has its own background; t is a char cell one pixel taller than
// twice its line height and s one exactly twice as tall.
std::string source(const char* extra_a = "") {
  // With a line height of 16, s is 32 pixels tall and t 33, one on each side of the limit that the
  // Enter test looks for. Both start at y 21, below the first line of cells, which ends at 20, and
  // t ends at 54, inside the 60 pixel band.
  const std::string twice = std::to_string(2 * line_height());
  const std::string twice_and_one = std::to_string(2 * line_height() + 1);
  std::string s =
      "release 7;\n"
      "rowscriber(units=1 processing=0)\n"
      "header(height=20)\n"
      "summary(height=0)\n"
      "footer(height=0)\n"
      "detail(height=60)\n"
      "table(column=(type=char(20) name=a dbname=\"a\") column=(type=char(20) name=b dbname=\"b\") "
      "column=(type=char(20) name=c dbname=\"c\") column=(type=char(20) name=w dbname=\"w\") "
      "column=(type=char(20) name=d dbname=\"d\") column=(type=char(20) name=e dbname=\"e\") "
      "column=(type=char(200) name=t dbname=\"t\") column=(type=char(200) name=s dbname=\"s\") column=(type=number name=m dbname=\"m\"))\n";
  // extra_a is pasted straight after the last attribute, so it must begin with a space. The limit
  // of 3 counts bytes, which the double-byte test depends on.
  s += std::string("column(band=detail id=1 name=a tabsequence=10 x=\"10\" y=\"2\" height=\"18\" width=\"60\" "
                   "edit.limit=3 font.height=\"-12\" font.face=\"MS Gothic\"") +
       extra_a + ")\n";
  s += "column(band=detail id=2 name=b tabsequence=20 x=\"80\" y=\"2\" height=\"18\" width=\"60\" protect=\"1\")\n"
       "column(band=detail id=3 name=c tabsequence=30 x=\"150\" y=\"2\" height=\"18\" width=\"60\" visible=\"0\")\n"
       "column(band=detail id=4 name=w tabsequence=35 x=\"150\" y=\"2\" height=\"18\" width=\"0\")\n"
       "column(band=detail id=5 name=d tabsequence=40 x=\"220\" y=\"2\" height=\"18\" width=\"60\" "
       "edit.limit=3 font.height=\"-12\" font.face=\"MS Gothic\")\n"
       "column(band=detail id=6 name=e tabsequence=50 x=\"290\" y=\"2\" height=\"18\" width=\"60\" "
       "background.mode=\"0\" background.color=\"255\")\n";
  s += "column(band=detail id=7 name=t tabsequence=60 x=\"10\" y=\"21\" height=\"" + twice_and_one +
       "\" width=\"60\" font.height=\"-12\" font.face=\"MS Gothic\")\n";
  s += "column(band=detail id=8 name=s tabsequence=70 x=\"80\" y=\"21\" height=\"" + twice +
       "\" width=\"60\" font.height=\"-12\" font.face=\"MS Gothic\")\n";
  // The mask expression test searches for this mask attribute by its exact text, so a change here
  // must be made there as well.
  s += "column(band=detail id=9 name=m tabsequence=80 x=\"150\" y=\"21\" height=\"18\" width=\"60\" "
       "editmask.mask=\"###\" alignment=\"1\")\n";
  return s;
}

class Edit : public edittest::Control {};

// Follows one record's use count: 7 plain columns share it, e joins and makes it 8, then d leaves
// and it is 7 again. Neither limit nor font keeps columns apart, since b has none of a's settings
// and still shares its record.
TEST_F(Edit, ColumnsOfOneStyleShareARecordAndAFreedRecordIsReused) {
  make(source(), 3);
  RZ_OBJECT* a = named("a");
  RZ_OBJECT* d = named("d");
  RZ_OBJECT* e = named("e");
  ASSERT_GE(rzEditRecordIndex(in_, a), 0);
  EXPECT_EQ(rzEditRecordIndex(in_, a), rzEditRecordIndex(in_, d)) << "same style word, window style and colour";
  EXPECT_NE(rzEditRecordIndex(in_, a), rzEditRecordIndex(in_, e)) << "another background colour";
  RZ_EDITCTL* shared = rzEditRecord(in_, rzEditRecordIndex(in_, a));
  ASSERT_NE(nullptr, shared->main);
  // Every plain edit column but e: a, b, c, w, d, t and s.
  EXPECT_EQ(7, shared->use_count);
  char cls[16] = {};
  GetClassNameA(shared->main, cls, sizeof cls);
  EXPECT_EQ(0, lstrcmpiA("edit", cls));
  // The window is of the system's edit class, but its procedure has been replaced by the engine's
  // own.
  EXPECT_EQ(reinterpret_cast<LONG>(&rzWinProcEdit), GetWindowLongA(shared->main, GWL_WNDPROC));
  // The control id carries the record index: index 2 would give RZ_EDIT_FIRST_ID + 2.
  EXPECT_EQ(rzEditRecordIndex(in_, a) + RZ_EDIT_FIRST_ID, GetDlgCtrlID(shared->main));

  // e takes a's colour: its own record is given up and it joins a's.
  const int16_t freed = rzEditRecordIndex(in_, e);
  auto* ec = reinterpret_cast<RZ_COLUMN_OBJ*>(e);
  // Changing the object alone moves nothing; the column finds its new record when
  // rzEditCreateControls runs for it again.
  ec->background = reinterpret_cast<RZ_COLUMN_OBJ*>(a)->background;
  rzEditCreateControls(in_, e, 1);
  EXPECT_EQ(rzEditRecordIndex(in_, a), rzEditRecordIndex(in_, e));
  EXPECT_EQ(8, shared->use_count);
  // The emptied record keeps its slot in the table, so the indexes that other columns hold stay
  // valid.
  EXPECT_EQ(0, rzEditRecord(in_, freed)->use_count);
  EXPECT_EQ(nullptr, rzEditRecord(in_, freed)->main) << "the emptied record's window is gone";

  // The next column needing a record of its own takes the freed one.
  auto* dc = reinterpret_cast<RZ_COLUMN_OBJ*>(d);
  // One more style bit means d no longer matches the shared record. The table count is read before
  // the call, to show that the freed slot was used and none was added.
  dc->edit_style |= 0x10000000u;  // password
  const uint16_t records = rzEditTable(in_)->count;
  rzEditCreateControls(in_, d, 1);
  EXPECT_EQ(freed, rzEditRecordIndex(in_, d));
  EXPECT_EQ(records, rzEditTable(in_)->count);
  EXPECT_EQ(7, shared->use_count);
}

TEST_F(Edit, AnEditMaskColumnGetsAMaskedEditOfItsType) {
  make(source(), 1);
  HWND mask = record_window("m");
  ASSERT_NE(nullptr, mask);
  char cls[16] = {};
  GetClassNameA(mask, cls, sizeof cls);
  EXPECT_EQ(0, lstrcmpiA("KVEDIT70", cls));
  // This is the children's base style 0x46000000 with 0xC6 in the low bits, so the whole style is
  // pinned and not just the alignment.
  EXPECT_EQ(0x460000C6u, static_cast<uint32_t>(GetWindowLongA(mask, GWL_STYLE)) & 0xFFFFFFFFu) << "right aligned";
  EXPECT_EQ(KVE_NUMBER, KVE_FmtGetDataType(mask)) << "the creation record's type";
  EXPECT_NE(rzEditRecordIndex(in_, named("m")), rzEditRecordIndex(in_, named("a")));
  // rzEditSetText takes no cell and writes to the current edit, so m has to be made current first.
  go(0, tab_index("m"));
  EXPECT_EQ(mask, in_->edit_window);
  rzEditSetText(in_, "12");
  // The data is read back as text although the edit's type is KVE_NUMBER.
  const char* typed = static_cast<const char*>(KVE_FmtGetData(mask));
  ASSERT_NE(nullptr, typed);
  EXPECT_STREQ("12", typed);
}

// A mask given as an expression is evaluated for each row the edit moves
// to; the text it gives stays the statement's own, so setting the edit's
// text again and again reuses it safely.
TEST_F(Edit, AnEditMaskExpressionFollowsTheRow) {
  std::string syntax = source();
  const std::string constant = "editmask.mask=\"###\"";
  // The new value is a plain mask, then ~t, then the expression. If the constant were not in the
  // source, find would give npos and replace would throw.
  syntax.replace(syntax.find(constant), constant.size(), "editmask.mask=\"###~tif(getrow() = 1, '#-##', '###')\"");
  make(syntax, 2);
  HWND mask = record_window("m");
  ASSERT_NE(nullptr, mask);
  char shown[32];
  // Row 1 yields '#-##' and shows 123 as 1-23; row 2 yields '###' and shows 123. Going back and
  // forth three times makes the mask change at each move, and the doubled call covers setting text
  // while it stays the same.
  for (int pass = 0; pass < 3; ++pass) {
    go(0, tab_index("m"));
    rzEditSetText(in_, "123");
    rzEditSetText(in_, "123");
    GetWindowTextA(mask, shown, sizeof shown);
    EXPECT_STREQ("1-23", shown) << "row 1's mask";
    go(1, tab_index("m"));
    rzEditSetText(in_, "123");
    GetWindowTextA(mask, shown, sizeof shown);
    EXPECT_STREQ("123", shown) << "row 2's mask";
  }
}

TEST_F(Edit, ADropDownChildIsLoadedFromTheLibraryList) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string library = dir + "/children.kvl";
  // The library holds a single entry, d_child.rzo. Column k names it without the extension and
  // gets it, while l names d_missing and must manage without a definition.
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(
      library, {{"d_child.rzo", "release 7;\r\nrowscriber(units=1)\r\ndetail(height=20)\r\n"
                                "table(column=(type=char(10) name=code dbname=\"code\"))\r\n"}}));
  std::string src = source();
  // k and l reuse ids 1 and 2, so they are further views of the first two table columns and the
  // table itself needs no change.
  src += "column(band=detail id=1 name=k tabsequence=90 x=\"220\" y=\"21\" height=\"18\" width=\"60\" "
         "ddrz.name=d_child ddrz.displaycolumn=code ddrz.datacolumn=code ddrz.percentwidth=150 "
         "ddrz.allowedit=yes)\n";
  src += "column(band=detail id=2 name=l tabsequence=95 x=\"290\" y=\"21\" height=\"18\" width=\"60\" "
         "ddrz.name=d_missing ddrz.displaycolumn=code ddrz.datacolumn=code)\n";
  const char* list[] = {library.c_str(), nullptr};
  make(src, 1, 400, 300, [&](RZ_INSTANCE* in) {
    // Set before the window exists, because creating the control already builds the columns' edit
    // controls and loads the child.
    in->library_list = const_cast<char**>(list);
    in->library_count = 1;
  });
  RZ_EDITCTL* k = rzEditRecord(in_, rzEditRecordIndex(in_, named("k")));
  ASSERT_NE(nullptr, k);
  ASSERT_NE(nullptr, k->dropdown);
  EXPECT_EQ(150, k->width_percent);
  // The drop-down window is a control of its own, with its own instance and row store.
  RZ_INSTANCE* child = rzInstanceFromWindow(k->dropdown);
  ASSERT_NE(nullptr, child) << "the definition of the library's entry";
  ASSERT_NE(nullptr, child->own_name);
  EXPECT_STREQ("d_child", child->own_name);
  ASSERT_NE(nullptr, child->row_store);
  // Table columns count from 1, so this is the child's sole column.
  EXPECT_STREQ("code", child->row_store->column[1].name);
  EXPECT_TRUE(child->style & RZ_WS_DROPDOWN_CHILD);
  // The child window carries a property with the handle of the control it belongs to.
  EXPECT_EQ(reinterpret_cast<HANDLE>(control_), GetPropA(k->dropdown, "rzprop"));
  EXPECT_EQ(reinterpret_cast<LONG>(&rzWinProcEdit), GetWindowLongA(k->main, GWL_WNDPROC));
  // Made again (as after a Modify), the column's new child takes over the
  // old child's rows, which leaves.
  HWND old_child = k->dropdown;
  // The call answers the new row's number. Inserting at 0 twice gives 1 and then 2, so 0 appends
  // instead of inserting in front.
  ASSERT_EQ(1, rzInsertRow(child, 0));
  ASSERT_EQ(2, rzInsertRow(child, 0));
  rzSetItemString(old_child, 1, 1, "x1");
  rzEditCreateControls(in_, named("k"), 1);
  // The record is looked up again, since making the controls anew may give the column a different
  // one. The old window handle was saved beforehand for the same reason.
  k = rzEditRecord(in_, rzEditRecordIndex(in_, named("k")));
  ASSERT_NE(nullptr, k);
  EXPECT_FALSE(IsWindow(old_child));
  RZ_INSTANCE* moved = k->dropdown ? rzInstanceFromWindow(k->dropdown) : nullptr;
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ(2, moved->row_store->primaryCount);
  char text[16] = {};
  // Here 0 means success: the text arrives in the buffer.
  EXPECT_EQ(0, rzGetItemString(k->dropdown, 1, 1, text, sizeof text, 0, 0));
  EXPECT_STREQ("x1", text);
  // A name the libraries do not hold gives a child without a definition.
  RZ_EDITCTL* l = rzEditRecord(in_, rzEditRecordIndex(in_, named("l")));
  ASSERT_NE(nullptr, l);
  // Either no drop-down window or one without an instance satisfies this.
  EXPECT_EQ(nullptr, l->dropdown ? rzInstanceFromWindow(l->dropdown) : nullptr);
  char cls[16] = {};
  GetClassNameA(l->main, cls, sizeof cls);
  EXPECT_EQ(0, lstrcmpiA("kvrzst70", cls)) << "without allowedit the cell is a static";
  // The list is a local array that ends with this function, while TearDown still destroys the
  // control afterwards, so the instance must let go of it here.
  in_->library_list = nullptr;
  in_->library_count = 0;
}

// Checks which window edits a cell. The override flag sends d to the criteria edit in row 1 with
// or without the sort row. Column a goes to the sort window in row 0 when the sort row is on, and
// otherwise keeps its own edit.
TEST_F(Edit, QueryModeCellsUseTheQueryModeWindows) {
  make(source(), 3);
  auto* d = reinterpret_cast<RZ_COLUMN_OBJ*>(named("d"));
  d->column_flags |= RZ_COLF_CRITERIA_OVERRIDE_EDIT;
  // Query mode's cells as query mode makes them, without its rows.
  rzQueryWindowsCreate(in_);
  in_->state1 |= RZ_SF1_QUERY_MODE;
  struct Case {
    bool sort_row;
    const char* column;
    int32_t row;
    int id;  // of the window that edits the cell; 0: the column's own
  } cases[] = {
      {false, "d", 1, RZ_EDIT_CRITERIA_ID}, {false, "a", 1, 0}, {true, "a", 0, RZ_EDIT_SORT_ROW_ID},
      {true, "d", 1, RZ_EDIT_CRITERIA_ID},  {true, "a", 1, 0},
  };
  // The sort flag is set or cleared for each case, so no case depends on the one before it.
  for (const Case& c : cases) {
    if (c.sort_row) in_->state2 |= RZ_SF2_QUERY_SORT;
    else in_->state2 &= ~RZ_SF2_QUERY_SORT;
    rzEditShow(in_, c.row, tab_index(c.column), 0);
    ASSERT_NE(nullptr, in_->edit_window) << c.column << c.row;
    if (c.id) {
      EXPECT_EQ(c.id, GetDlgCtrlID(in_->edit_window)) << c.column << c.row;
    } else {
      EXPECT_EQ(record_window(c.column), in_->edit_window) << c.column << c.row;
    }
  }
  // The criteria edit takes 256 bytes whatever the column's limit.
  in_->state2 &= ~RZ_SF2_QUERY_SORT;
  rzEditShow(in_, 1, tab_index("d"), 0);
  // d's own edit.limit is 3, so 256 can't have come from the column.
  EXPECT_EQ(256, SendMessageA(in_->edit_window, EM_GETLIMITTEXT, 0, 0));
  // Out of query mode the cell's text goes to the column's own edit again.
  in_->state1 &= ~RZ_SF1_QUERY_MODE;
  // No rzEditShow comes in between: the current window is still the criteria edit, and setting the
  // text has to switch to the column's own window.
  rzEditSetText(in_, "back");
  EXPECT_EQ(record_window("d"), in_->edit_window);
  EXPECT_EQ("back", text_of(record_window("d")));
}

// The source gives e the colour 255. A colour value keeps red in its lowest byte, so that is
// RGB(255, 0, 0).
TEST_F(Edit, TheEditTakesTheColumnsColours) {
  make(source(), 1);
  go(0, tab_index("e"));
  HDC dc = GetDC(in_->edit_window);
  HBRUSH brush = rzEditCtlColor(in_, dc, 1);
  EXPECT_NE(nullptr, brush);
  EXPECT_EQ(RGB(255, 0, 0), GetBkColor(dc));
  // The brush is the record's own, so the test must not delete it.
  EXPECT_EQ(rzEditRecord(in_, in_->edit_current)->brush, brush);
  ReleaseDC(in_->edit_window, dc);
  // Its background is filled with the column's colour.
  UpdateWindow(in_->edit_window);
  HDC screen = GetDC(in_->edit_window);
  RECT client;
  GetClientRect(in_->edit_window, &client);
  // TRUE asks for the background to be erased, which is the step that paints the colour. The pixel
  // read next lies near the bottom right corner, away from where text starts.
  InvalidateRect(in_->edit_window, nullptr, TRUE);
  UpdateWindow(in_->edit_window);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(screen, client.right - 2, client.bottom - 2));
  ReleaseDC(in_->edit_window, screen);
}

TEST_F(Edit, TabListSortsByTabOrderWithEmptyEntriesLast) {
  make(source(), 1);
  RZ_ROW_STORE* s = in_->row_store;
  // The order follows the tabsequence values 10, 20, 30, 35, 40, 50, 60, 70 and 80, not the column
  // ids. The list has at least one more entry after these nine, and it is null.
  const std::vector<std::string> expected{"a", "b", "c", "w", "d", "e", "t", "s", "m"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(expected[i].c_str(), s->tabOrder[i]->name) << i;
  EXPECT_EQ(nullptr, s->tabOrder[expected.size()]);
  RZ_OBJECT* a = named("a");
  // Two empty entries compare equal and an empty one sorts after any object, which keeps the used
  // entries together at the front.
  EXPECT_EQ(0, rzTabSortCmp(nullptr, nullptr));
  EXPECT_GT(rzTabSortCmp(nullptr, a), 0);
  EXPECT_LT(rzTabSortCmp(a, nullptr), 0);
  // Message 1330 moves a behind d and answers the old value.
  EXPECT_EQ(10, SendMessageA(control_, 1330, 1, 45));
  EXPECT_STREQ("d", s->tabOrder[3]->name);
  EXPECT_STREQ("a", s->tabOrder[4]->name);
  EXPECT_EQ(nullptr, s->tabOrder[expected.size()]);
  EXPECT_EQ(-2, SendMessageA(control_, 1330, 99, 5)) << "no such column";
}

TEST_F(Edit, TheCurrentCellSkipsCellsThatTakeNoFocus) {
  make(source(), 2);
  // As positions in the tab list these are a 0, b 1, d 4 and m 8, so n + 1 is 9 and names no
  // column.
  const int32_t a = tab_index("a"), b = tab_index("b"), d = tab_index("d"), n = tab_index("m");
  rec_.notices.clear();
  struct Case {
    int32_t row, column, row_out, column_out;
  } cases[] = {
      {0, a, 0, a},       // a takes the focus
      {0, b, 0, d},       // b protected, c invisible, w no width
      {0, n, 0, n},       // the last column
      {1, n + 1, 1, a},   // an index past the list starts at column 0
      {2, a, -1, -1},     // past the last row
      {-1, a, -1, -1},    // no row
  };
  for (const Case& c : cases) {
    // The last argument is 0, so the host hears nothing of these moves.
    rzEditShow(in_, c.row, c.column, 0);
    EXPECT_EQ(c.row_out, in_->row_store->currentRow) << c.row << "," << c.column;
    EXPECT_EQ(c.column_out, in_->row_store->currentColumn) << c.row << "," << c.column;
  }
  EXPECT_TRUE(rec_.notices.empty()) << "no notifications without notify";
  // Protecting every column of the first row sends the search to the next.
  auto* ac = reinterpret_cast<RZ_COLUMN_OBJ*>(named("a"));
  // a takes over w's width of 0. A search that starts at a now passes a, b, c and w and stops at
  // d, still in row 0.
  ac->width = reinterpret_cast<RZ_COLUMN_OBJ*>(named("w"))->width;
  rzEditShow(in_, 0, a, 0);
  EXPECT_EQ(0, in_->row_store->currentRow);
  EXPECT_EQ(d, in_->row_store->currentColumn);
}

TEST_F(Edit, ARowChangeAsksTheHostAndTellsTheNewCell) {
  make(source(), 3);
  const int32_t a = tab_index("a"), d = tab_index("d");
  // All bits of both masks are set, so the flags leave no event out of the comparisons below.
  rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu);
  rzEditShow(in_, 0, a, 0);
  rec_.notices.clear();
  rzEditShow(in_, 1, d, 1);
  // The order is part of the check: the host is asked first, then told of the new row, and last of
  // the new cell. The question carries the old row and the new one counted from 1, here 1 and 2.
  EXPECT_EQ((std::vector<uint16_t>{kRowChanging, kRowChange, kItemChangeFocus}), rec_.codes());
  EXPECT_EQ(1, rec_.last(kRowChanging)->words[0]);
  EXPECT_EQ(2, rec_.last(kRowChanging)->words[1]);
  EXPECT_EQ(2, rec_.last(kItemChangeFocus)->words[0]) << "the row, 1-based";
  // Within the row only itemchangefocus is raised.
  rec_.notices.clear();
  rzEditShow(in_, 1, a, 1);
  EXPECT_EQ((std::vector<uint16_t>{kItemChangeFocus}), rec_.codes());
  // A refused row change keeps the old cell.
  rec_.notices.clear();
  // A nonzero answer refuses the move, so neither of the later notices may follow and the current
  // cell remains row 1, column a.
  rec_.answers[kRowChanging] = 1;
  rzEditShow(in_, 2, d, 1);
  EXPECT_EQ((std::vector<uint16_t>{kRowChanging}), rec_.codes());
  EXPECT_EQ(1, in_->row_store->currentRow);
  EXPECT_EQ(a, in_->row_store->currentColumn);
}

TEST_F(Edit, AfterThePaintTheEditLiesOverTheCell) {
  make(source(), 3);
  // Row 2 here is the row that go calls 1, as item calls count from 1.
  rzSetItemString(control_, 2, 1, "xy");
  const int32_t a = tab_index("a");
  go(1, a);
  HWND edit = record_window("a");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit, in_->edit_window);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(edit, GetFocus());
  RECT cell, placed;
  ASSERT_TRUE(rzCellEditRect(in_, &cell, 1, a));
  GetWindowRect(edit, &placed);
  // Window rectangles are in screen coordinates while the cell is in the control's, so the
  // rectangle is converted as its two corner points.
  MapWindowPoints(nullptr, control_, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(cell.left, placed.left);
  EXPECT_EQ(cell.top, placed.top);
  EXPECT_EQ(cell.right, placed.right);
  // The edit may reach below its cell, so the bottom is allowed to be larger while the other three
  // sides must match.
  EXPECT_GE(placed.bottom, cell.bottom);
  EXPECT_EQ("xy", text_of(edit));
  // Hiding parks it off the client area, keeping its size.
  rzEditHide(in_);
  EXPECT_FALSE(IsWindowVisible(edit));
  RECT parked;
  GetWindowRect(edit, &parked);
  MapWindowPoints(nullptr, control_, reinterpret_cast<POINT*>(&parked), 2);
  // A 60 by 18 edit is parked at (-60, -18), with its right and bottom edges just touching the
  // client area's corner.
  EXPECT_EQ(-(placed.right - placed.left), parked.left);
  EXPECT_EQ(-(placed.bottom - placed.top), parked.top);
}

TEST_F(Edit, ForegroundObjectsCutTheCellTheyOverlap) {
  std::string src = source();
  // a runs from 10 to 70. The object named left covers 0 to 20 and so the cell's left edge, which
  // moves to 20; over begins at 40, which becomes the right edge. The strip from 60 to 70 beyond
  // it is given up too. gone lies over e but is invisible.
  src += "text(name=over band=foreground x=\"40\" y=\"0\" height=\"300\" width=\"20\" text=\"f\")\n"
         "text(name=left band=foreground x=\"0\" y=\"0\" height=\"300\" width=\"20\" text=\"g\")\n"
         "text(name=gone band=foreground x=\"300\" y=\"0\" height=\"300\" width=\"20\" text=\"h\" "
         "visible=\"0\")\n";
  make(src, 1);
  RECT plain, cut;
  ASSERT_TRUE(rzItemRect(in_, &plain, 0, named("a"), 0));
  ASSERT_TRUE(rzCellEditRect(in_, &cut, 0, tab_index("a")));
  EXPECT_EQ(20, cut.left) << "the object over the left edge";
  EXPECT_EQ(40, cut.right) << "the object right of the left edge";
  EXPECT_EQ(plain.top, cut.top);
  RECT e_plain, e_cut;
  ASSERT_TRUE(rzItemRect(in_, &e_plain, 0, named("e"), 0));
  ASSERT_TRUE(rzCellEditRect(in_, &e_cut, 0, tab_index("e")));
  EXPECT_EQ(e_plain.right, e_cut.right) << "an invisible object cuts nothing";
}

TEST_F(Edit, ADoubleByteCharacterThatDoesNotFitIsDroppedWhole) {
  make(source(), 1);
  go(0, tab_index("a"));
  HWND edit = in_->edit_window;
  ASSERT_EQ(edit, GetFocus());
  // a takes one byte and the first kanji two, which fills the limit of 3. The second kanji must
  // then lose both its bytes, as half of it would leave a broken character.
  kvplat_input_text("a\x8a\xbf\x8e\x9a");  // "a漢字"
  pump();
  EXPECT_EQ("a\x8a\xbf", text_of(edit));
  // It is back at 0 once the second byte has also gone by, so the next character is not taken for
  // a trail byte.
  EXPECT_EQ(0, in_->edit_lead_dropped);
  // A single byte after the dropped character still fits.
  kvplat_input_text("z");
  pump();
  EXPECT_EQ("a\x8a\xbf", text_of(edit)) << "the limit of 3 is full";
  // A selection counts as room: replacing "a" leaves room for one byte,
  // replacing the kanji for two.
  SendMessageA(edit, EM_SETSEL, 0, 1);
  kvplat_input_text("\x8e\x9a");
  pump();
  EXPECT_EQ("a\x8a\xbf", text_of(edit));
  SendMessageA(edit, EM_SETSEL, 1, 3);
  kvplat_input_text("\x8e\x9a");
  pump();
  EXPECT_EQ("a\x8e\x9a", text_of(edit));
}

TEST_F(Edit, TheKeypadDecimalTypesTheLocaleSeparator) {
  make(source(), 1);
  // Set on the instance, so the result does not depend on the machine's locale.
  in_->decimal_separator = ',';
  go(0, tab_index("e"));
  HWND edit = in_->edit_window;
  ASSERT_EQ(edit, GetFocus());
  // The low bit is the toggle state. Num Lock must be on for the keypad key to arrive as
  // VK_DECIMAL.
  bool num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  if (!num_lock) key(VK_NUMLOCK);
  key(VK_DECIMAL);
  EXPECT_EQ(",", text_of(edit)) << "the separator typed, the keypad's \".\" swallowed";
  // This point comes as text without the keypad key, so it is not replaced.
  kvplat_input_text(".");
  pump();
  EXPECT_EQ(",.", text_of(edit)) << "a typed \".\" passes";
  // TearDown releases held keys but leaves toggles alone, so the test restores Num Lock itself.
  if (!num_lock) key(VK_NUMLOCK);
}

TEST_F(Edit, EnterBreaksTheLineOnlyInACellTallerThanTwoLines) {
  make(source(), 1);
  rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu);
  struct Case {
    const char* column;
    bool line_break;
  } cases[] = {{"s", false}, {"t", true}};
  // With a line height of 16, s at exactly 32 pixels must not break the line and t at 33 must: the
  // cell has to be taller than two lines, not equal to them.
  for (const Case& c : cases) {
    go(0, tab_index(c.column));
    rec_.notices.clear();
    HWND edit = in_->edit_window;
    ASSERT_EQ(edit, GetFocus()) << c.column;
    SetWindowTextA(edit, "x");
    // The caret goes behind the x with nothing selected, so Enter can't replace the text.
    SendMessageA(edit, EM_SETSEL, 1, 1);
    key(VK_RETURN);
    EXPECT_EQ(c.line_break, text_of(edit).find('\n') != std::string::npos) << c.column;
    // The host hears processenter either way: from the edit before the
    // line break, or from the control that got the key.
    EXPECT_NE(nullptr, rec_.last(kProcessEnter)) << c.column;
  }
}

TEST_F(Edit, KeysTellTheHostAndMoveKeysGoToTheControl) {
  make(source(), 1);
  rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu);
  go(0, tab_index("a"));
  rec_.notices.clear();
  // Shift is held by hand, since key releases what it presses. The last key notice is therefore
  // Home's, with 1 as its second word for Shift.
  kvplat_input_key(VK_SHIFT, TRUE);
  key(VK_HOME);
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  const edittest::Notice* k = rec_.last(kKey);
  ASSERT_NE(nullptr, k);
  EXPECT_EQ(VK_HOME, k->words[0]);
  EXPECT_EQ(1, k->words[1]) << "Shift";
  // Ctrl+Home goes to the control: the edit's caret stays.
  SetWindowTextA(in_->edit_window, "abc");
  // The caret starts at 2, neither end of abc, so a caret moved by Home shows up as 0.
  SendMessageA(in_->edit_window, EM_SETSEL, 2, 2);
  kvplat_input_key(VK_CONTROL, TRUE);
  key(VK_HOME);
  kvplat_input_key(VK_CONTROL, FALSE);
  pump();
  DWORD start = 0, end = 0;
  SendMessageA(in_->edit_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(2u, start);
  key(VK_HOME);
  SendMessageA(in_->edit_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start) << "Home alone moves the caret";
  EXPECT_EQ(7, SendMessageA(in_->edit_window, WM_GETDLGCODE, 0, 0));
}

TEST_F(Edit, ASecondClickWithinTheDoubleClickTimeIsADoubleClick) {
  make(source(), 1);
  rzSetEventFlags(control_, 0xFFFFFFFFu, 0xFFFFFFFFu);
  go(0, tab_index("a"));
  HWND edit = in_->edit_window;
  ASSERT_TRUE(IsWindowVisible(edit));
  // The virtual clock lets the test choose the time between presses instead of waiting for it.
  kvplat_clock_set_virtual(1);
  RZ_INPUT_STATE* state = rzInputState(in_);
  rec_.notices.clear();
  // The click that activated the edit, as the control's press kept it.
  state->press_time = static_cast<uint32_t>(GetTickCount());
  kvplat_clock_advance(GetDoubleClickTime() / 2);
  RECT r;
  GetWindowRect(edit, &r);
  kvplat_input_mouse_move(r.left + 3, r.top + 3);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  EXPECT_NE(nullptr, rec_.last(kDblClk));
  // With the time cleared, a further press can't pair with the same first click.
  EXPECT_EQ(0u, state->press_time) << "the press clears the click time";
  // Past the double-click time the press is a plain one.
  rec_.notices.clear();
  state->press_time = static_cast<uint32_t>(GetTickCount());
  // One unit past the limit, where the earlier press was at half of it.
  kvplat_clock_advance(GetDoubleClickTime() + 1);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  EXPECT_EQ(nullptr, rec_.last(kDblClk));
  // The clock is shared by the process, so it is put back for the tests that follow.
  kvplat_clock_set_virtual(0);
}

TEST_F(Edit, TheFocusFrameIsDrawnAroundTheCurrentCell) {
  make(source(" edit.focusrectangle=yes"), 1);
  go(0, tab_index("a"));
  RECT cell;
  ASSERT_TRUE(rzCellEditRect(in_, &cell, 0, tab_index("a")));
  HDC screen = GetDC(control_);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The bitmap starts all white, so whatever is not white afterwards was drawn by the call.
  PatBlt(dc, 0, 0, 400, 300, WHITENESS);
  rzCurrentCellFocusDraw(in_, dc);
  int framed = 0, inside = 0;
  for (int x = cell.left - 1; x < cell.right + 1; ++x) framed += GetPixel(dc, x, cell.top - 1) != RGB(255, 255, 255);
  for (int x = cell.left + 2; x < cell.right - 2; ++x) inside += GetPixel(dc, x, cell.top + 4) != RGB(255, 255, 255);
  // A dotted line colours only part of its pixels. The cell is 60 wide, 62 pixels are looked at,
  // and more than 20 of them must be coloured.
  EXPECT_GT(framed, (cell.right - cell.left) / 3) << "a dotted line one pixel above the cell";
  EXPECT_EQ(0, inside);
  // Without the focus nothing is drawn.
  PatBlt(dc, 0, 0, 400, 300, WHITENESS);
  // The field is cleared by hand, so no focus message runs and the cell stays current; the missing
  // frame can come from this flag alone.
  in_->has_focus = 0;
  rzCurrentCellFocusDraw(in_, dc);
  framed = 0;
  for (int x = cell.left - 1; x < cell.right + 1; ++x) framed += GetPixel(dc, x, cell.top - 1) != RGB(255, 255, 255);
  EXPECT_EQ(0, framed);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control_, screen);
}

TEST_F(Edit, TheMarginBandsOfThePreviewGiveTheMarginPointers) {
  make(source(), 1, 600, 500);
  // A preview set up by hand: rulers on, a sheet of 500 x 400 with the
  // page area inside its margins from (60, 50) to (460, 350), scrolled by
  // (10, 20) within the page; bands of 18 pixels at 96 dpi.
  in_->state1 |= RZ_SF1_PRINT_PREVIEW;
  in_->state1 |= RZ_SF1_PREVIEW_RULERS;
  in_->screen_dpi_x = in_->screen_dpi_y = 96;
  in_->preview_margin_left = 60;
  in_->preview_margin_top = 50;
  in_->preview_margin_right = 40;
  in_->preview_margin_bottom = 50;
  in_->page_width = 500;
  in_->page_height = 400;
  in_->hscroll[0] = 10;
  in_->vscroll[2] = 20;
  in_->client_width = 600;
  in_->client_height = 500;
  // Each edge is the margin line less the scroll offset: 60 - 10 = 50, 50 - 20 = 30, 500 - 40 - 10
  // = 450 and 400 - 50 - 20 = 330.
  const int32_t left = 50, top = 30, right = 450, bottom = 330;
  struct Case {
    int32_t x, y;
    int cursor;  // 0 none, 1 horizontal, 2 vertical, 3 the class pointer
    uint16_t mode;
  } cases[] = {
      {left + 2, 5, 1, 11},    {left - 2, 495, 1, 11}, {right, 10, 1, 12},   {left + 3, 5, 3, 0},
      {5, top, 2, 13},         {595, top - 2, 2, 13},  {5, bottom + 1, 2, 14}, {100, 100, 0, 0},
      {30, 200, 3, 0},
  };
  for (const Case& c : cases) {
    // Reset for each point, so a mode left by the previous one can't pass for this one's.
    in_->mouse_mode = 0;
    HCURSOR got = rzPreviewMarginCursor(in_, c.x, c.y);
    HCURSOR want = c.cursor == 1   ? in_->margin_cursors[0]
                   : c.cursor == 2 ? in_->margin_cursors[1]
                   : c.cursor == 3 ? reinterpret_cast<HCURSOR>(GetClassLongA(control_, GCL_HCURSOR))
                                   : nullptr;
    EXPECT_EQ(want, got) << c.x << "," << c.y;
    // Without this, two null handles would compare equal and a margin pointer that failed to load
    // would go unnoticed.
    if (c.cursor == 1 || c.cursor == 2) {
      EXPECT_NE(nullptr, got) << c.x << "," << c.y;
    }
    EXPECT_EQ(c.mode, in_->mouse_mode) << c.x << "," << c.y;
  }
  // Without rulers no point is in a band.
  in_->state1 &= ~RZ_SF1_PREVIEW_RULERS;
  // This point lies right on the left margin line in the top band, so the class pointer can be due
  // only to the rulers being off.
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongA(control_, GCL_HCURSOR)), rzPreviewMarginCursor(in_, left, 5));
}

}  // namespace
