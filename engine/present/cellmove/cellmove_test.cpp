// Moving the current cell: Tab across rows laid out across passes over
// protected and invisible cells and tells the host at the edges, the row
// moves and messages answer at the ends of the data, a row moved below
// the view scrolls it with the pixels of a full repaint, pixel mode keeps
// Tab inside the row, and the keys map to their moves.
#include <algorithm>

#include "present/api/rzinput.h"
#include "present/scroll/scroll_fixture.h"

namespace {

using scrolltest::Control;
using scrolltest::notices;
using scrolltest::source;

bool told(uint16_t code) { return std::find(notices().begin(), notices().end(), code) != notices().end(); }

class CellMove : public Control {
 protected:
  // The tab order the in-place edit keeps: the named objects in order.
  void tab_order(std::initializer_list<const char*> names) {
    tabs_.clear();
    for (const char* n : names) {
      RZ_OBJECT* o = rztest::Named(in_, n);
      ASSERT_NE(nullptr, o) << n;
      tabs_.push_back(o);
    }
    in_->row_store->tabOrder = tabs_.data();
    in_->row_store->tabOrderCount = static_cast<int16_t>(tabs_.size());
    in_->row_store->currentRow = 0;
    in_->row_store->currentColumn = 0;
  }
  void TearDown() override {
    if (in_ && rzInstanceFromWindow(window_) == in_) {
      in_->row_store->tabOrder = nullptr;
      in_->row_store->tabOrderCount = 0;
    }
    Control::TearDown();
  }
  int32_t row() const { return in_->row_store->currentRow; }
  int32_t column() const { return in_->row_store->currentColumn; }
  std::vector<RZ_OBJECT*> tabs_;
};

const char kCell[] = " font.face=\"Arial\" font.height=\"-9\" background.mode=\"1\" color=\"0\"";

// Two rows on each line: each row's text and number; the first number is
// protected, the second row's text invisible.
std::string across(int rows) {
  std::string data;
  for (int i = 1; i <= rows; ++i) data += (i > 1 ? ", " : "") + std::string("\"r") + std::to_string(i) + "\", " + std::to_string(i);
  return "release 7;\r\nrowscriber(units=1 processing=0 rows_per_detail=2)\r\nheader(height=20)\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
         "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\"))\r\n"
         "data(" + data + ")\r\n"
         "column(band=detail id=1 name=a1 row_in_detail=1 x=\"4\" y=\"2\" width=\"50\" height=\"16\"" + kCell + ")\r\n"
         "column(band=detail id=2 name=n1 row_in_detail=1 x=\"60\" y=\"2\" width=\"40\" height=\"16\" protect=\"1\"" +
         kCell + ")\r\n"
         "column(band=detail id=1 name=a2 row_in_detail=2 x=\"110\" y=\"2\" width=\"50\" height=\"16\" visible=\"0\"" +
         kCell + ")\r\n"
         "column(band=detail id=2 name=n2 row_in_detail=2 x=\"170\" y=\"2\" width=\"40\" height=\"16\"" + kCell + ")\r\n";
}

TEST_F(CellMove, TabAcrossRowsLaidAcrossPassesOverProtectedAndInvisibleCells) {
  make(across(5), 300, 200, WS_VSCROLL);
  ASSERT_EQ(2, in_->rows_per_detail);
  tab_order({"a1", "n1", "a2", "n2"});
  struct Step {
    int32_t answer, row, column;
  };
  // a1 of line 0, n2 of line 0, a1 of line 2, n2 of line 2, a1 of line 4;
  // line 4 has no second row, and n1 is protected: nothing more can take
  // the focus.
  const Step steps[] = {{0, 0, 3}, {0, 2, 0}, {0, 2, 3}, {0, 4, 0}, {1, 4, 0}};
  for (const Step& s : steps) {
    notices().clear();
    EXPECT_EQ(s.answer, rzKeyNavigate(in_, VK_TAB, 0, 0, 0, 0));
    EXPECT_EQ(s.row, row());
    EXPECT_EQ(s.column, column());
    EXPECT_EQ(s.answer == 1, told(0x900));
  }
  // Shift+Tab goes back the same way and tells the host at the first cell.
  const Step back[] = {{0, 2, 3}, {0, 2, 0}, {0, 0, 3}, {0, 0, 0}, {1, 0, 0}};
  for (const Step& s : back) {
    notices().clear();
    EXPECT_EQ(s.answer, rzKeyNavigate(in_, VK_TAB, 0, 1, 0, 0));
    EXPECT_EQ(s.row, row());
    EXPECT_EQ(s.column, column());
    EXPECT_EQ(s.answer == 1, told(0x901));
  }
}

TEST_F(CellMove, RowMovesAnswerOneAtTheEndsOfTheData) {
  make(source(6, 20), 300, 200, WS_VSCROLL);
  tab_order({"a", "n"});
  EXPECT_EQ(1, rzScrollToCell(in_, RZ_MOVE_PRIOR_ROW, 0));
  EXPECT_EQ(0, row());
  EXPECT_EQ(6, SendMessageA(window_, 1326, 0, 0));  // the last row
  EXPECT_EQ(5, row());
  EXPECT_EQ(1, column());
  const int32_t position = in_->vscroll[0];
  EXPECT_EQ(1, rzScrollToCell(in_, RZ_MOVE_NEXT_ROW, 0));
  EXPECT_EQ(6, SendMessageA(window_, 1316, 0, 0));
  EXPECT_EQ(5, row());
  EXPECT_EQ(position, in_->vscroll[0]);
  notices().clear();
  rzKeyNavigate(in_, VK_DOWN, 0, 0, 0, 0);
  EXPECT_TRUE(told(0x903));
  EXPECT_EQ(1, SendMessageA(window_, 1324, 0, 0));  // the first row
  EXPECT_EQ(0, column());
  notices().clear();
  rzKeyNavigate(in_, VK_UP, 0, 0, 0, 0);
  EXPECT_TRUE(told(0x902));
  // A column by its number.
  EXPECT_EQ(1, SendMessageA(window_, 1348, 0, 2));
  EXPECT_EQ(1, column());
}

TEST_F(CellMove, ARowBelowTheViewScrollsItWithThePixelsOfAFullRepaint) {
  make(source(40, 20), 300, 224, WS_VSCROLL);
  tab_order({"a", "n"});
  const int32_t last = in_->row_store->lastVisible;
  ASSERT_GT(last, 3);
  for (int32_t r = 0; r < last; ++r) rzScrollToCell(in_, RZ_MOVE_NEXT_ROW, 0);
  EXPECT_EQ(0, in_->vscroll[0]);
  EXPECT_EQ(-1, differs_from_full_repaint());
  // One row further: the view moves by one row.
  rzScrollToCell(in_, RZ_MOVE_NEXT_ROW, 0);
  EXPECT_EQ(last + 1, row());
  EXPECT_EQ(20, in_->vscroll[0]);
  EXPECT_EQ(-1, differs_from_full_repaint());
  // A row far away comes to the top.
  EXPECT_EQ(31, SendMessageA(window_, 1315, 0, 31));
  EXPECT_EQ(top(30) < in_->vscroll_max ? top(30) : in_->vscroll_max, in_->vscroll[0]);
  EXPECT_EQ(-1, differs_from_full_repaint());
  // And back above the view.
  EXPECT_EQ(2, SendMessageA(window_, 1315, 0, 2));
  EXPECT_EQ(top(1) / 20 * 20, in_->vscroll[0]);
  EXPECT_EQ(-1, differs_from_full_repaint());
  // Pages.
  const int32_t first = in_->row_store->firstVisible;
  rzScrollToCell(in_, RZ_MOVE_NEXT_PAGE, 0);
  EXPECT_GT(in_->row_store->firstVisible, first);
  EXPECT_EQ(in_->row_store->firstVisible, row());
  EXPECT_EQ(-1, differs_from_full_repaint());
}

TEST_F(CellMove, InPixelModeTabStaysInTheRow) {
  make(source(3, 500, "column(band=detail id=1 name=low x=\"4\" y=\"460\" width=\"80\" height=\"16\" tabsequence=30" +
                          std::string(scrolltest::kFont) + ")\r\n"),
       300, 224, WS_VSCROLL);
  ASSERT_TRUE(in_->state1 & RZ_SF1_PIXEL_MODE);
  tab_order({"a", "n", "low"});
  EXPECT_EQ(0, rzKeyNavigate(in_, VK_TAB, 0, 0, 0, 0));
  EXPECT_EQ(0, rzKeyNavigate(in_, VK_TAB, 0, 0, 0, 0));
  EXPECT_EQ(2, column());
  // The low cell was brought into view inside the row.
  EXPECT_GT(in_->vscroll[1], 0);
  EXPECT_EQ(-1, differs_from_full_repaint());
  notices().clear();
  EXPECT_EQ(1, rzKeyNavigate(in_, VK_TAB, 0, 0, 0, 0));
  EXPECT_EQ(0, row());
  EXPECT_EQ(2, column());
  EXPECT_TRUE(told(0x900));
}

TEST_F(CellMove, KeysMapToTheirMoves) {
  make(source(10, 20), 300, 224, WS_VSCROLL);
  tab_order({"a", "n"});
  struct Case {
    UINT key;
    int shift, ctrl, alt;
    int32_t row, column;
  } cases[] = {
      {VK_END, 0, 0, 0, 0, 1},     {VK_HOME, 0, 0, 0, 0, 0},   {VK_DOWN, 0, 0, 0, 1, 0},
      {VK_RIGHT, 0, 0, 0, 2, 0},   {VK_LEFT, 0, 0, 0, 1, 0},   {VK_RETURN, 0, 0, 0, 2, 0},
      {VK_RETURN, 1, 0, 0, 1, 0},  {VK_END, 0, 1, 0, 9, 1},    {VK_HOME, 0, 1, 0, 0, 0},
      {VK_DOWN, 0, 0, 1, 0, 0},    {VK_NEXT, 0, 1, 0, 0, 0},   {VK_F1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rzKeyNavigate(in_, c.key, 0, c.shift, c.ctrl, c.alt);
    EXPECT_EQ(c.row, row()) << c.key << " " << c.shift << c.ctrl << c.alt;
    EXPECT_EQ(c.column, column()) << c.key << " " << c.shift << c.ctrl << c.alt;
  }
}

}  // namespace
