// A column's value list changed from outside while its drop-down list edit
// exists: the list window takes an appended entry at once, is filled anew
// for a replaced one and emptied with the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzedit.h"
#include "present/codetable/lookup_fixture.h"
#include "present/edit/edit_fixture.h"

namespace {

// The list column c, editable, and a plain column e.
std::string source() {
  return lookuptest::Source(
      "table(column=(type=char(10) name=c dbname=\"c\" values=\"apple\tA/banana\tB/cherry\tC/\") "
      "column=(type=char(10) name=e dbname=\"e\"))\n",
      "column(band=detail id=1 name=c tabsequence=10 x=\"10\" y=\"2\" height=\"18\" width=\"100\" "
      "ddlb.allowedit=yes)\n"
      "column(band=detail id=2 name=e tabsequence=20 x=\"120\" y=\"2\" height=\"18\" width=\"100\")\n");
}

class ValueListEdit : public edittest::Control {
 protected:
  // The items of the list window in order (each selected to be read).
  static std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    const LRESULT count = SendMessageA(list, RZ_LB_COUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(i), 0);
      SendMessageA(list, RZ_LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
};

using Items = std::vector<std::string>;

TEST_F(ValueListEdit, TheListWindowFollowsTheColumnsValueList) {
  make(source(), 2);
  go(0, tab_index("c"));
  HWND list = rzEditCurrentDropdown(in_);
  ASSERT_TRUE(list);
  ASSERT_EQ(items(list), (Items{"apple", "banana", "cherry"}));
  // Appended beyond the end: added to the list as it is.
  ASSERT_EQ(rzSetColumnValue(control_, 1, "date\tD", 10), 0);
  EXPECT_EQ(items(list), (Items{"apple", "banana", "cherry", "date"}));
  // An entry replaced: the list is filled anew from the first entry.
  ASSERT_EQ(rzSetColumnValue(control_, 1, "fig\tF", 2), 0);
  EXPECT_EQ(items(list), (Items{"apple", "fig", "cherry", "date"}));
  // A display text the list already shows is not shown twice.
  ASSERT_EQ(rzSetColumnValue(control_, 1, "apple\tZ", 5), 0);
  EXPECT_EQ(items(list), (Items{"apple", "fig", "cherry", "date"}));
  // Refused changes leave the list alone.
  EXPECT_EQ(rzSetColumnValue(control_, 1, "x", 0), -5);
  EXPECT_EQ(items(list).size(), 4u);
  // The list emptied with the column's value list, and filled again by the
  // first new entry.
  ASSERT_EQ(rzResetColumnValues(control_, 1), 0);
  EXPECT_EQ(items(list), Items{});
  ASSERT_EQ(rzSetColumnValue(control_, 1, "kiwi\tK", 1), 0);
  EXPECT_EQ(items(list), Items{"kiwi"});
  // A column edited otherwise has no list to fill.
  ASSERT_EQ(rzSetColumnValue(control_, 2, "one\t1", 1), 0);
  EXPECT_EQ(items(list), Items{"kiwi"});
}

}  // namespace
