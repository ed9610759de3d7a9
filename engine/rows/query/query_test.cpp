// Query mode: who may enter it, the swap between data and criteria rows,
// the sort row, clearing, and the rule of required criteria.
#include <gtest/gtest.h>

#include <string>

#include "kvplat_base.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzedit.h"
#include "query_fixture.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzshare.h"

namespace {

using rowstest::Cp932;
using querytest::QueryControl;
using querytest::Source;
using rowstest::Texts;

// Drives query mode through a real control with three data rows, r1 to r3, and compares what the
// rows and the criteria cells hold after each switch. The same mode call both enters and leaves,
// so the tests depend on the number and order of calls: the first creates the criteria rows, and
// later ones swap the two sets. The sort row, clearing, rebuilding and sharing are then tried on
// top of that swap, and each must leave the data rows intact. The last test covers the windows
// used to edit criteria.
TEST(QueryMode, RefusedForStatementsAndControlsThatCannotTakeCriteria) {
  struct Case {
    const char* select;
    int allowed;
  } cases[] = {
      {"SELECT a, n, d FROM t", 1},
      {"select a, n, d from t where n > 1", 1},
      {"SELECT a, n, d FROM t UNION SELECT a, n, d FROM u", 0},
      {"SELECT a, n, d FROM t WHERE n IN (SELECT n FROM u)", 0},
      {"KVSELECT( VERSION(400) TABLE(NAME=~\"t~\"))", 1},
      {"KVSELECT( VERSION(400) TABLE(NAME=~\"t~\") UNION TABLE(NAME=~\"u~\"))", 0},
      {"VALUES (1)", 0},
  };
  // A plain statement is searched for a union and for a second select behind the first, with an
  // opening parenthesis read as a blank, so "IN (SELECT" is found. A KVSELECT text is only
  // searched for UNION between blanks, and VALUES is refused for having no select.
  for (const Case& k : cases) {
    // Each statement gets a fresh control, because an accepted one is left in query mode.
    QueryControl c(Source(k.select));
    ASSERT_NE(c.in(), nullptr) << k.select;
    EXPECT_EQ(rzCanChangeQryMode(c.window), k.allowed) << k.select;
    EXPECT_EQ(rzQueryModeSet(c.in(), 1), k.allowed) << k.select;
    EXPECT_EQ((c.in()->state1 & RZ_SF1_QUERY_MODE) != 0, k.allowed == 1) << k.select;
  }
  // This control would be accepted, so each refusal below comes from the one state set just before
  // it and undone after it.
  QueryControl c(Source());
  c.store()->flags |= RZ_STORE_FETCHING;
  EXPECT_EQ(rzQueryModeSet(c.in(), 1), 0) << "retrieving";
  c.store()->flags &= ~RZ_STORE_FETCHING;
  // The handle is only compared with the control's own window, so any different value will do.
  c.store()->shareOwner = reinterpret_cast<HWND>(1);
  EXPECT_EQ(rzQueryModeSet(c.in(), 1), 0) << "showing another control's rows";
  c.store()->shareOwner = nullptr;
  // The refusal needs the nested flag, the child record and its outer control together. The record
  // is local, so the control must let go of it before the test ends.
  RZ_NESTED_CHILD nested = {};
  nested.outer = c.in();
  c.in()->nested_child = &nested;
  c.in()->state2 |= RZ_SF2_NESTED;
  EXPECT_EQ(rzQueryModeSet(c.in(), 1), 0) << "a nested report";
  c.in()->state2 &= ~RZ_SF2_NESTED;
  c.in()->nested_child = nullptr;
  // Styles 4 and 7 are the ends of the range refused by rzQueryCanChange, while 2 and 3 are
  // refused by rzQueryModeSet itself.
  for (uint16_t style : {2, 3, 4, 7}) {
    c.in()->presentation_style = style;
    EXPECT_EQ(rzQueryModeSet(c.in(), 1), 0) << style;
  }
  c.in()->presentation_style = 0;
  EXPECT_EQ(rzCanChangeQryMode(nullptr), 0);
  // A refused call returns before it touches the rows or creates a criteria table.
  EXPECT_EQ(c.store()->primaryCount, 3) << "a refusal changes nothing";
  EXPECT_EQ(c.store()->criteria, nullptr);
}

TEST(QueryMode, CriteriaRowsTakeThePlaceOfTheDataRowsAndSurviveTheSwap) {
  QueryControl c(Source());
  ASSERT_NE(c.in(), nullptr);
  ASSERT_EQ(rzQueryModeSet(c.in(), 1), 1);
  EXPECT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS);
  EXPECT_EQ(c.Texts(), Texts(RZ_QUERY_ROWS, "-")) << "criteria rows carry no initial values";
  // The arguments are the text, the column from 1 and the row from 0.
  ASSERT_EQ(rzQueryCritSetText(c.in(), "> 5", 2, 0), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "x", 1, 3), 0);

  // The wrappers' round trip: the data rows, then the criteria again.
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  EXPECT_EQ(c.Texts(), (Texts{"r1", "r2", "r3"}));
  EXPECT_FALSE(c.in()->state1 & RZ_SF1_QUERY_MODE);
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  EXPECT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS);
  // Each entry is shown as its kind and text: here the operator, kind 1, and the value, kind 3.
  EXPECT_EQ(c.Entries(2, 0), "1:> 3:5");
  // No operator was typed, so an equals entry was added in front of the value.
  EXPECT_EQ(c.Entries(1, 3), "1:=* 3:x");

  ASSERT_EQ(rzQueryModeSet(c.in(), 1), 1);
  EXPECT_EQ(c.Texts(), (Texts{"r1", "r2", "r3"}));
  // A switch with redisplay makes the first row current when there are rows.
  EXPECT_EQ(c.store()->currentRow, 0);
}

TEST(QueryMode, TheSortRowShiftsTheCriteria) {
  QueryControl c(Source());
  ASSERT_EQ(rzQueryModeSet(c.in(), 1), 1);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "7", 2, 0), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "y", 1, 2), 0);
  const std::string none = Cp932("(なし)");

  // Query mode is already on, so this call only adds the sort row, and the criteria move down by
  // one.
  rzQuerySortSet(c.in());
  EXPECT_TRUE(c.in()->state2 & RZ_SF2_QUERY_SORT);
  ASSERT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS_SORT);
  for (int16_t col = 1; col <= 3; ++col)
    EXPECT_EQ(c.Entries(col, 0), "3:" + none) << col;
  EXPECT_EQ(c.Texts()[0], none);
  // The 7 went from row 0 to row 1, and the y below from row 2 to row 3.
  EXPECT_EQ(c.Entries(2, 1), "1:=* 3:7");
  EXPECT_EQ(c.Entries(1, 3), "1:=* 3:y");
  // Counts up to the last row in use: row 3 gives 4, and after the sort row is gone row 2 gives 3.
  EXPECT_EQ(rzQueryCritRowsUsed(c.in()), 4);

  // Switching off frees the sort cells and moves the others back up, so row 3 of column 1 is empty
  // again.
  rzQuerySortSet(c.in());
  EXPECT_FALSE(c.in()->state2 & RZ_SF2_QUERY_SORT);
  EXPECT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS);
  EXPECT_EQ(c.Entries(2, 0), "1:=* 3:7");
  EXPECT_EQ(c.Entries(1, 2), "1:=* 3:y");
  EXPECT_EQ(c.Entries(1, 3), "");
  EXPECT_EQ(rzQueryCritRowsUsed(c.in()), 3);

  // Switched on with query mode off: query mode is entered with it.
  QueryControl fresh(Source());
  // The sort flag is set before query mode is entered, so the new criteria rows already include
  // the sort row. The row count below shows that it was not added a second time.
  rzQuerySortSet(fresh.in());
  EXPECT_TRUE(fresh.in()->state1 & RZ_SF1_QUERY_MODE);
  EXPECT_EQ(fresh.store()->primaryCount, RZ_QUERY_ROWS_SORT);
  EXPECT_EQ(fresh.Entries(3, 0), "3:" + none);
}

TEST(QueryMode, AClearLeavesEmptyCriteriaAndKeepsTheDataRows) {
  QueryControl c(Source());
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);  // data rows shown, criteria kept
  // Row 1 counts from 0, so r2 is deleted.
  rzDeleteRow(c.in(), 1, 0);                // a retrieved row to the delete buffer
  ASSERT_EQ(c.store()->deleted.count, 1);
  // Data rows are shown and a criteria table exists, so this first swaps the criteria in and then
  // adds the sort row.
  rzQuerySortSet(c.in());
  ASSERT_EQ(rzQueryCritSetText(c.in(), "5", 2, 2), 0);
  // Clearing also drops the sort flag, which is why the count below is RZ_QUERY_ROWS and not the
  // larger number with the sort row.
  rzQueryClear(c.in(), c.store()->criteria, c.store()->cellCount);
  EXPECT_FALSE(c.in()->state2 & RZ_SF2_QUERY_SORT);
  EXPECT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS);
  EXPECT_EQ(c.Entries(2, 2), "");
  EXPECT_EQ(c.Texts(), Texts(RZ_QUERY_ROWS, "-"));
  EXPECT_EQ(c.store()->deleted.count, 1) << "the data's deleted rows stay";
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  // Only r2 is gone, through the deletion above; the clear touched the criteria rows alone.
  EXPECT_EQ(c.Texts(), (Texts{"r1", "r3"}));
}

TEST(QueryMode, RequiredColumnsTakeEqualitiesOnly) {
  struct Case {
    std::vector<std::pair<int32_t, std::string>> cells;  // criteria of the required column
    int failed;
  } cases[] = {
      {{{0, "= 1"}}, 0},
      {{{0, "1"}, {1, "2"}}, 0},
      {{{0, "> 1"}}, 1},
      {{}, 1},
  };
  for (const Case& k : cases) {
    QueryControl c(Source("SELECT a, n, d FROM t", "", "criteria.required=yes"));
    ASSERT_NE(c.in(), nullptr);
    ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
    // With no cells there is no call that could fail, so the result starts as the failure this
    // case expects.
    int result = k.cells.empty() ? 1 : 0;
    for (const auto& [row, text] : k.cells)
      result = rzQueryCritSetText(c.in(), text.c_str(), 2, row);
    EXPECT_EQ(result, k.failed) << (k.cells.empty() ? "" : k.cells[0].second);
    // Asks the column itself, apart from the result of entering the text.
    EXPECT_EQ(rzQueryCritCheckRequired(c.in(), 2), k.failed);
    int32_t row = 0;
    int16_t column = 0;
    char name[16] = "";
    EXPECT_EQ(rzQueryFindRequired(c.in(), &row, &column, name, sizeof name, 0, 1), k.failed);
    if (k.failed) {
      EXPECT_EQ(column, 2);
      // The row reported counts from 1: the criterion refused was entered in row 0.
      EXPECT_EQ(row, 1);
      EXPECT_STREQ(name, "n");
    }
    // The export searches the criteria while query mode is on.
    int32_t exportRow = 1;
    uint16_t exportColumn = 1;
    char exportName[256] = "?";
    // The return value is 0 in both outcomes; a column other than 0 is what reports a missing
    // criterion.
    ASSERT_EQ(rzFindRequired(c.window, RZ_PRIMARY, &exportRow, &exportColumn, exportName, 0), 0);
    EXPECT_EQ(exportColumn, k.failed ? 2 : 0);
    EXPECT_EQ(exportRow, k.failed ? 1 : 0);
    EXPECT_STREQ(exportName, k.failed ? "n" : "");
  }
  // Erasing the only equality of a required column is refused.
  QueryControl c(Source("SELECT a, n, d FROM t", "", "criteria.required=yes"));
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "3", 2, 0), 0);
  // The refused erase has to leave the cell as it was, which the entries below confirm.
  EXPECT_NE(rzQueryCritSetText(c.in(), "", 2, 0), 0);
  EXPECT_EQ(c.Entries(2, 0), "1:=* 3:3");
  EXPECT_EQ(rzQueryCritSetText(c.in(), "", 1, 0), 0) << "a column that is not required";
}

TEST(QueryMode, RebuildShowsTheTypedTextsOfTheCriteria) {
  QueryControl c(Source());
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "like 'A%'", 1, 0), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "in (a,b)", 1, 1), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "x", 1, 2), 0);
  ASSERT_EQ(rzQueryCritSetText(c.in(), "", 1, 2), 0);  // the cell stays, empty
  // The rebuild takes the rows on show for the data rows and puts them back at the end, so the
  // data must be showing when it is called.
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  rzQueryCritRebuild(c.in(), c.store()->criteria);
  EXPECT_EQ(c.Texts(), (Texts{"r1", "r2", "r3"})) << "the data rows stay shown";
  EXPECT_FALSE(c.in()->state1 & (RZ_SF1_QUERY_MODE | RZ_SF1_QUERY_SWITCHING));
  // The rebuilt rows were stored as the hidden set, so one swap brings them up.
  ASSERT_EQ(rzQueryModeSet(c.in(), 0), 1);
  ASSERT_EQ(c.store()->primaryCount, RZ_QUERY_ROWS);
  Texts want(RZ_QUERY_ROWS, "-");
  // Each typed entry is followed by a blank, hence the one at the end. The quotes typed around A%
  // are gone, while the list values have gained theirs.
  want[0] = "like A% ";
  want[1] = "in ('a','b') ";
  // A cell without entries gives an empty text, unlike a row that never had a cell and shows "-".
  want[2] = "";
  EXPECT_EQ(c.Texts(), want);
  EXPECT_EQ(c.Flags()[5], RZ_ROW_NEW);
}

TEST(QueryMode, SharingSeesTheDataRowsOfAnOwnerShowingCriteria) {
  QueryControl owner(Source());
  QueryControl sharing(Source());
  // The owner is left showing criteria, so its data rows are the hidden set when sharing starts.
  ASSERT_EQ(rzQueryModeSet(owner.in(), 1), 1);
  ASSERT_EQ(rzQueryCritSetText(owner.in(), "x", 1, 0), 0);
  // The control that starts to share leaves its own query mode for good.
  ASSERT_EQ(rzQueryModeSet(sharing.in(), 1), 1);
  ASSERT_EQ(rzShareData(owner.window, sharing.window), 0);
  EXPECT_FALSE(sharing.in()->state1 & RZ_SF1_QUERY_MODE);
  EXPECT_EQ(sharing.store()->criteria, nullptr);
  // The sharing control gets the owner's data rows, not the criteria the owner has on show.
  EXPECT_EQ(sharing.Texts(), (Texts{"r1", "r2", "r3"}));
  // The owner still shows its criteria.
  EXPECT_TRUE(owner.in()->state1 & RZ_SF1_QUERY_MODE);
  EXPECT_EQ(owner.store()->primaryCount, RZ_QUERY_ROWS);
  EXPECT_EQ(owner.Entries(1, 0), "1:=* 3:x");
  // Ending the share empties only the sharing control. The owner's switch below shows that its
  // data rows were not freed with it.
  ASSERT_EQ(rzShareDataOff(sharing.window), 0);
  EXPECT_EQ(sharing.store()->primaryCount, 0);
  EXPECT_EQ(owner.store()->primaryCount, RZ_QUERY_ROWS);
  ASSERT_EQ(rzQueryModeSet(owner.in(), 1), 1);
  EXPECT_EQ(owner.Texts(), (Texts{"r1", "r2", "r3"}));
}

}  // namespace

namespace {

// The first entry into query mode makes the criteria windows: the edit and
// the sort row's static through the engine's edit procedure, and the sort
// orders' list shown from the static; a column edited in the criteria edit
// gets its own edit back when query mode ends.
TEST(QueryMode, TheCriteriaWindowsAndTheEditBack) {
  // Column a comes first in the tab order and has override_edit, so in query mode it is edited in
  // the criteria edit, not in its own.
  QueryControl c(Source("SELECT a, n, d FROM t", "tabsequence=10 criteria.override_edit=yes", "tabsequence=20"));
  ASSERT_NE(c.in(), nullptr);
  RZ_INSTANCE* in = c.in();
  ASSERT_EQ(rzQueryModeSet(in, 1), 1);
  ASSERT_TRUE(in->query_edit && in->query_static && in->query_list);
  EXPECT_EQ(GetDlgCtrlID(in->query_edit), RZ_EDIT_CRITERIA_ID);
  EXPECT_EQ(GetDlgCtrlID(in->query_static), RZ_EDIT_SORT_ROW_ID);
  // GetWindowLongA returns a LONG, so the procedure's address is cut to the same size before the
  // comparison.
  for (HWND w : {in->query_edit, in->query_static})
    EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), static_cast<LONG>(reinterpret_cast<uintptr_t>(&rzWinProcEdit)));
  ASSERT_EQ(SendMessageA(in->query_list, RZ_LB_COUNT, 0, 0), 3);
  const std::string orders[] = {Cp932("昇順"), Cp932("降順"), Cp932("(なし)")};
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    SendMessageA(in->query_list, RZ_LB_SELECT, i, 0);
    // The index passed stays 0 while the text changes with the selection, so the list gives the
    // selected entry here.
    SendMessageA(in->query_list, RZ_LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(text, orders[i]) << i;
  }
  char shown[64] = {};
  GetWindowTextA(in->query_static, shown, sizeof shown);
  EXPECT_EQ(shown, orders[2]);

  rzEditShow(in, 0, 0, 0);
  ASSERT_EQ(in->edit_window, in->query_edit);
  // Kept for the checks after the switches, when edit_window no longer points to it.
  const HWND edit = in->query_edit;
  // The redisplay argument matters: only with it does the switch hide the criteria edit and open
  // the column's own edit in its place.
  ASSERT_EQ(rzQueryModeSet(in, 1), 1);  // back to the data rows
  const RZ_EDITCTL* own = rzEditRecord(in, rzEditRecordIndex(in, in->row_store->tabOrder[0]));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(in->edit_window, own->main);
  EXPECT_FALSE(IsWindowVisible(edit));
  // Entering again keeps the windows.
  ASSERT_EQ(rzQueryModeSet(in, 1), 1);
  // The windows are made only along with the criteria table, and a later entry just swaps rows.
  EXPECT_EQ(in->query_edit, edit);
}

}  // namespace
