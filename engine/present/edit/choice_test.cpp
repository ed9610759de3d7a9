// Choosing in the styles that offer values: an editable drop-down list
// follows the typed text and takes a chosen item into the row through its
// code table; radio buttons step with the arrow keys and answer to the
// accelerator of a button's text.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "kvstg.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzitem.h"

namespace {

// Row 0 from 20 to 60 under a header of 20: the list column c and the
// radio column r.
std::string source() {
  return "release 7;\n"
         "rowscriber(units=1 processing=0)\n"
         "header(height=20)\nsummary(height=0)\nfooter(height=0)\ndetail(height=40)\n"
         "table(column=(type=char(10) name=c dbname=\"c\" values=\"apple\tA/banana\tB/cherry\tC/\") "
         "column=(type=char(1) name=r dbname=\"r\" values=\"&one\t1/&two\t2/t&hree\t3/\"))\n"
         "column(band=detail id=1 name=c tabsequence=10 x=\"10\" y=\"2\" height=\"18\" width=\"100\" "
         "ddlb.allowedit=yes ddlb.limit=10)\n"
         "column(band=detail id=2 name=r tabsequence=20 x=\"120\" y=\"2\" height=\"18\" width=\"240\" "
         "radiobuttons.columns=3)\n";
}

class Choice : public edittest::Control {
 protected:
  std::string item(int16_t column) {
    char text[32] = {};
    return rzItemGet(in_->row_store, in_->pool, nullptr, RZ_PRIMARY, 0, column, text, sizeof text) == RZ_ITEM_NULL
               ? "-"
               : text;
  }
  void set(int16_t column, const char* value) {
    ASSERT_EQ(rzItemSet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, 0, column, value), 1);
  }
};

TEST_F(Choice, TheListFollowsTheTypingAndAChosenItemIsStoredAsItsValue) {
  make(source(), 1);
  go(0, tab_index("c"));
  HWND edit = in_->edit_window;
  HWND list = rzEditCurrentDropdown(in_);
  ASSERT_TRUE(edit && list);
  ASSERT_EQ(GetFocus(), edit);
  kvplat_input_text("banana");
  pump();
  EXPECT_EQ(SendMessageA(list, RZ_LB_CURRENT, 0, 0), 1) << "the item equal to the text is selected";
  EXPECT_EQ(item(1), "-") << "typing stores nothing";

  // The user picks "cherry" in the list: it goes into the edit and is
  // accepted once the command is done.
  ASSERT_EQ(SendMessageA(list, RZ_LB_SELECT, 2, 0), 0);
  const int id = GetDlgCtrlID(edit);
  SendMessageA(control_, WM_COMMAND, MAKEWPARAM(id, RZ_CHILD_ITEM_CHOSEN), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(text_of(edit), "cherry");
  EXPECT_EQ(item(1), "-") << "accepted only after the command";
  pump();
  EXPECT_EQ(item(1), "C");
}

// A changed values list gives the column a new code table and its list the
// new items when the object index is built again.
TEST_F(Choice, TheObjectIndexBuildMakesTheCodeTablesAgain) {
  make(source(), 1);
  RZ_ROW_STORE* s = in_->row_store;
  const RZ_CODETABLE* before = rzColumnCodeTable(in_, 1);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->count, 3);
  s->column[1].values = kvstg_strdup(in_->pool, "apple\tA/date\tD/", in_->sub);
  SendMessageA(control_, WM_USER + 1, 0, 0);
  const RZ_CODETABLE* after = rzColumnCodeTable(in_, 1);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->count, 2);
  EXPECT_STREQ(after->entries[1].display, "date");
  go(0, tab_index("c"));
  HWND list = rzEditCurrentDropdown(in_);
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessageA(list, RZ_LB_COUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, RZ_LB_FINDEXACT, 0, reinterpret_cast<LPARAM>("date")), 1);
}

TEST_F(Choice, ArrowsStepThroughRadioButtonsAndAnAcceleratorSelectsOne) {
  make(source(), 1);
  set(2, "1");
  go(0, tab_index("r"));
  ASSERT_EQ(in_->row_store->currentColumn, tab_index("r"));
  key(VK_RIGHT);
  EXPECT_EQ(item(2), "2");
  key(VK_DOWN);
  EXPECT_EQ(item(2), "3") << "with one row the vertical arrows step too";
  key(VK_LEFT);
  EXPECT_EQ(item(2), "2");

  // From the list column, the accelerator of "t&hree" makes the radio
  // column current and selects that button.
  go(0, tab_index("c"));
  ASSERT_EQ(in_->row_store->currentColumn, tab_index("c"));
  SendMessageA(control_, WM_SYSCHAR, 'h', 0);
  pump();
  EXPECT_EQ(in_->row_store->currentColumn, tab_index("r"));
  EXPECT_EQ(item(2), "3");
}

}  // namespace
