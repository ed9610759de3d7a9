// The current cell read by the host: its row and column, its text, a text
// put into it; and the row and column under a client point.
#include <gtest/gtest.h>

#include <string>

#include "kvrzentries.h"
#include "present/api/rzinput.h"
#include "present/codetable/lookup_fixture.h"

namespace {

using lookuptest::Control;
using lookuptest::Source;

// Rows of 20 pixels below a 20-pixel header; a and b editable, c out of
// the tab order.
const std::string kSource = Source(
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=char(10) name=c dbname=\"c\"))\r\n"
    "data(\"one\", \"x\", \"p\", \"two\", \"y\", \"q\", \"three\", \"z\", \"r\")\r\n",
    "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"
    "column(band=detail id=2 name=b tabsequence=20 x=\"70\" y=\"0\" height=\"20\" width=\"60\")\r\n"
    "column(band=detail id=3 name=c x=\"140\" y=\"0\" height=\"20\" width=\"60\")\r\n");

// Follows one cell through its states: the stored item shown in the edit, a text put over it, and
// a text held for validation. The data runs row by row, so row 2, column 2 holds "y".
TEST(CurrentCell, RowColumnAndText) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 2, 2), 0);
  int32_t row = 0;
  uint16_t column = 0;
  EXPECT_EQ(rzGetCurrentRowCol(c.window(), &row, &column), 0);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(rzGetCurrentTextLength(c.window()), 1);
  char text[8];
  memset(text, 'x', sizeof text);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, sizeof text), 0);
  // The length 8 is given to both strings because a string built from the bare literal would end
  // at the first zero and leave the padding unchecked.
  EXPECT_EQ(std::string(text, sizeof text), std::string("y\0\0\0\0\0\0\0", 8)) << "padded with zeros";
  ASSERT_EQ(rzSetCurrentText(c.window(), "typed"), 0);
  // rzSetCurrentText sets this flag itself after filling the edit; the flag is what marks the text
  // for acceptance later.
  EXPECT_NE(c.in()->state1 & RZ_SF1_EDIT_CHANGED, 0u) << "taken like typed text";
  EXPECT_EQ(rzGetCurrentTextLength(c.window()), 5);
  // A buffer shorter than the text is filled without a zero.
  memset(text, '#', sizeof text);
  // A length of 3 takes "typ" and writes nothing beyond it, so the fourth byte keeps the '#' put
  // there before the call.
  EXPECT_EQ(rzGetCurrentText(c.window(), text, 3), 0);
  EXPECT_EQ(std::string(text, 4), "typ#");
  // While a text is being validated, that text is the cell's text.
  c.in()->pending_edit_text = const_cast<char*>("validating");
  // The pending text is looked at before the edit, which still holds "typed": 10 is the length of
  // "validating", not 5. The 8-byte buffer below then takes its first eight characters, again with
  // no zero.
  EXPECT_EQ(rzGetCurrentTextLength(c.window()), 10);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, sizeof text), 0);
  EXPECT_EQ(std::string(text, sizeof text), "validati");
  // The pointer names a string literal, not a pool text, so it is taken back before the control is
  // destroyed.
  c.in()->pending_edit_text = nullptr;
}

// An item set from outside reloads the edit when it is the current cell's:
// what was typed there gives way to it.
TEST(CurrentCell, TheEditShowsAnItemSetFromOutside) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  ASSERT_EQ(rzSetCurrentRowCol(c.window(), 2, 2), 0);
  ASSERT_EQ(rzSetCurrentText(c.window(), "typed"), 0);
  char text[8] = {};
  // Another row's item, and another column's, leave the edit alone.
  ASSERT_EQ(rzSetItemString(c.window(), 1, 2, "other"), 0);
  // This item shares the current row but not the current column, so a check of the row alone would
  // wrongly reload the edit.
  ASSERT_EQ(rzSetItemString(c.window(), 2, 1, "other"), 0);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, sizeof text), 0);
  EXPECT_STREQ(text, "typed");
  EXPECT_NE(c.in()->state1 & RZ_SF1_EDIT_CHANGED, 0u);
  // Now both row and column match the current cell, so the edit takes the new item and the changed
  // flag goes with the typed text.
  ASSERT_EQ(rzSetItemString(c.window(), 2, 2, "new"), 0);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, sizeof text), 0);
  EXPECT_STREQ(text, "new");
  EXPECT_EQ(c.in()->state1 & RZ_SF1_EDIT_CHANGED, 0u) << "nothing typed is left to accept";
}

// Two answers are told apart here: -5 for a missing window or argument or a length below 1, and -3
// for a good call on a control that has no current cell.
TEST(CurrentCell, Refusals) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  int32_t row = 0;
  uint16_t column = 0;
  char text[8];
  EXPECT_EQ(rzGetCurrentRowCol(nullptr, &row, &column), -5);
  EXPECT_EQ(rzGetCurrentRowCol(c.window(), nullptr, &column), -5);
  EXPECT_EQ(rzGetCurrentRowCol(c.window(), &row, nullptr), -5);
  EXPECT_EQ(rzGetCurrentText(nullptr, text, 8), -5);
  EXPECT_EQ(rzGetCurrentText(c.window(), nullptr, 8), -5);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, 0), -5);
  EXPECT_EQ(rzGetCurrentText(c.window(), text, -1), -5);
  EXPECT_EQ(rzGetCurrentTextLength(nullptr), -5);
  EXPECT_EQ(rzSetCurrentText(nullptr, "x"), -5);
  EXPECT_EQ(rzSetCurrentText(c.window(), nullptr), -5);
  // Without a current column there is no current cell.
  c.in()->row_store->currentColumn = -1;
  // The text functions need currentColumn to be 0 or more, so -1 stops them before the edit is
  // read or written.
  EXPECT_EQ(rzGetCurrentText(c.window(), text, 8), -3);
  EXPECT_EQ(rzGetCurrentTextLength(c.window()), -3);
  EXPECT_EQ(rzSetCurrentText(c.window(), "x"), -3);
  // The row and column function does not ask for a current column: it still succeeds and reports
  // column 0.
  EXPECT_EQ(rzGetCurrentRowCol(c.window(), &row, &column), 0);
  EXPECT_EQ(column, 0);
  // Without rows neither.
  Control empty(Source("table(column=(type=char(10) name=a dbname=\"a\"))\r\n",
                       "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"20\" width=\"60\")\r\n"));
  ASSERT_NE(empty.in(), nullptr) << empty.error();
  // With no rows even this function refuses, since it needs at least one primary row and one
  // tab-order entry.
  EXPECT_EQ(rzGetCurrentRowCol(empty.window(), &row, &column), -3);
  EXPECT_EQ(rzGetCurrentText(empty.window(), text, 8), -3);
}

TEST(CurrentCell, TheRowAndColumnUnderAPoint) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // Rows start at y 20, so y 25 is row 1, 45 row 2 and 65 row 3. At x 150 column c is hit but
  // counts as outside, being out of the tab order. At x 300 the row is found without a column. The
  // points at y 5, in the header, and y 290, below the last row's end at 80, hit nothing.
  const struct {
    int32_t x, y;
    uint8_t hit;
    int32_t row;
    uint16_t column;
    int32_t outside;
  } cases[] = {
      {5, 25, 1, 1, 1, 0},     {75, 45, 1, 2, 2, 0},  {150, 65, 1, 3, 3, 1},
      {300, 45, 1, 2, 99, 1},  {5, 5, 0, 0, 99, 1},   {5, 290, 0, 0, 99, 1},
  };
  for (const auto& k : cases) {
    // Both start at values no cell has, which shows what is written: a miss sets row to 0, while
    // column stays 99 when no column is hit.
    int32_t row = -7;
    uint16_t column = 99;
    EXPECT_EQ(rzGetRowColUnderPoint(c.window(), k.x, k.y, &row, &column), k.hit) << k.x << "," << k.y;
    EXPECT_EQ(row, k.row) << k.x << "," << k.y;
    EXPECT_EQ(column, k.column) << k.x << "," << k.y;
    // Asking about a point must leave the drag fields at rest, as if no drag had begun.
    EXPECT_EQ(c.in()->drag_row, -1);
    EXPECT_EQ(c.in()->drag_object, nullptr);
    EXPECT_EQ(rzIsPointOutsideEditCol(c.window(), k.x, k.y), k.outside) << k.x << "," << k.y;
  }
  int32_t row = -7;
  // Even without a window the row is set to 0.
  EXPECT_EQ(rzGetRowColUnderPoint(nullptr, 5, 25, &row, nullptr), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(rzIsPointOutsideEditCol(nullptr, 5, 25), 1);
}

TEST(CurrentCell, OleActivationChecksItsCell) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  // The row is checked before the column: 0 and 4 lie outside the three rows and give -1. Columns
  // 0 and 4 do not exist and give -2, as does column 1, which exists but holds char data.
  const struct {
    int32_t row;
    int16_t column;
    int32_t answer;
  } cases[] = {{0, 1, -1}, {4, 1, -1}, {1, 0, -2}, {1, 4, -2}, {1, 1, -2}};
  for (const auto& k : cases)
    EXPECT_EQ(rzOleActivateItem(c.window(), k.row, k.column, 0), k.answer) << k.row << "," << k.column;
  EXPECT_EQ(rzOleActivateItem(nullptr, 1, 1, 0), -5);
}

}  // namespace

namespace {

// A nested child whose context cannot be entered (no parent record): each
// entry refuses as it says, touching nothing.
TEST(CurrentCell, ANestedChildThatCannotBeEnteredRefuses) {
  Control c(kSource);
  ASSERT_NE(c.in(), nullptr) << c.error();
  HWND w = c.window();
  // The cell is set before the nested flag, since rzSetCurrentRowCol refuses a nested control. Row
  // 2 is stored as currentRow 1, the value checked at the end.
  ASSERT_EQ(rzSetCurrentRowCol(w, 2, 1), 0);
  RZ_INSTANCE* in = c.in();
  in->state2 |= RZ_SF2_NESTED;
  int32_t row = 0;
  uint16_t column = 0;
  char text[256] = "untouched";
  // The calls run in listed order while this array is being filled, so they have all been made
  // before the first answer is compared. Entries that try to enter the nested context answer -5;
  // those that test the flag directly answer -3.
  const struct {
    const char* what;
    int32_t answer, expected;
  } cases[] = {
      {"find", rzFind(w, "a = 'two'", 1, 3), -5},
      {"group change", rzFindGroupChange(w, 1, 1), -5},
      {"group calc", rzGroupCalc(w), -5},
      {"position", rzPosition(w, "a", "footer", 1), -5},
      {"current row and column", rzGetCurrentRowCol(w, &row, &column), -3},
      {"current text", rzGetCurrentText(w, text, 8), -3},
      {"current text length", rzGetCurrentTextLength(w), -3},
      {"set current text", rzSetCurrentText(w, "x"), -3},
      {"set current cell", rzSetCurrentRowCol(w, 1, 1), -3},
      {"ole", rzOleActivateItem(w, 1, 1, 0), -5},
      {"current row message", static_cast<int32_t>(SendMessageA(w, 1313, 0, 0)), 0},
      {"current column message", static_cast<int32_t>(SendMessageA(w, 1314, 0, 0)), 0},
      {"tab order message", static_cast<int32_t>(SendMessageA(w, 1330, 1, 5)), -5},
      {"indicator message", static_cast<int32_t>(SendMessageA(w, 1345, 1, 0)), -5},
      {"border style message", static_cast<int16_t>(SendMessageA(w, 1344, 1, 2)), -5},
      {"band under the mouse", rzGetBandUnderMouse(w, text), 1},
  };
  for (const auto& k : cases) EXPECT_EQ(k.answer, k.expected) << k.what;
  // The text call with length 8 refuses before writing, so the buffer is emptied by the band call,
  // the last in the list.
  EXPECT_STREQ(text, "") << "nothing under the mouse is answered";
  // The flag is cleared before the control is destroyed, so it ends as the plain control it was
  // created as.
  in->state2 &= ~RZ_SF2_NESTED;
  EXPECT_EQ(in->recovery_armed, 0);
  EXPECT_EQ(in->row_store->currentRow, 1) << "the current cell is as it was";
  // The refused rzPosition call asked for the footer; a still sits in the detail band.
  EXPECT_EQ(c.named("a")->band, in->detail_band);
}

}  // namespace
