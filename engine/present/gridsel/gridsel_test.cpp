// The cell selection: the texts Modify takes and Describe gives back,
// refusals that keep the selection, the selected cells' data, and the
// rubber band and header clicks of the mouse.
#include <gtest/gtest.h>

#include <string>

#include "canvas_fixture.h"
#include "kvrzentries.h"
#include "present/api/rzgrid.h"
#include "present/api/rzpaint.h"
#include "present/input/input_fixture.h"

namespace {

// A grid of columns a, b, n and a computed field twice, left to right,
// under a 20-pixel header; rows of 20 pixels from 21 down. Eight rows.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=1)\n"
    "header(height=20)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "detail(height=20 color=\"16777215\")\n"
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=long name=n dbname=\"n\"))\n"
    "text(name=a_t band=header x=\"2\" y=\"2\" height=\"16\" width=\"60\" text=\"A\")\n"
    "text(name=b_t band=header x=\"64\" y=\"2\" height=\"16\" width=\"60\" text=\"B\")\n"
    "text(name=n_t band=header x=\"126\" y=\"2\" height=\"16\" width=\"60\" text=\"N\")\n"
    "column(name=a tabsequence=10 band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\n"
    "column(name=b tabsequence=20 band=detail id=2 x=\"64\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\n"
    "column(name=n tabsequence=30 band=detail id=3 x=\"126\" y=\"2\" height=\"16\" width=\"60\")\n"
    "compute(name=twice band=detail expression=\"n * 2\" x=\"188\" y=\"2\" height=\"16\" width=\"60\")\n"
    "data(\"a1\", \"b1\", 1, \"a2\", \"b2\", 2, \"a3\", \"b3\", 3, \"a4\", \"b4\", 4, "
    "\"a5\", \"b5\", 5, \"a6\", \"b6\", 6, \"a7\", \"b7\", 7, \"a8\", \"b8\", 8)\n";

class Selection : public inputtest::Control {
 protected:
  void SetUp() override {
    make(kSource, 0, 400, 300);
    ASSERT_EQ(8, in_->row_store->primaryCount);
  }
  // Modify's answer: empty when taken, the error text when refused.
  std::string modify(const std::string& command) {
    char* error = rzModify(control_, command.c_str());
    std::string out = error ? error : "";
    rzStgFree(control_, error);
    return out;
  }
  std::string describe(const char* path) {
    char* answer = rzDescribe(control_, path);
    std::string out = answer ? answer : "<null>";
    rzStgFree(control_, answer);
    return out;
  }
  bool set(const std::string& text) { return modify("rowscriber.selected='" + text + "'").empty(); }
  std::string selected() { return describe("rowscriber.selected"); }
  // The client point inside a cell: column i (0 a, 1 b, 2 n, 3 twice) of
  // a 0-based row.
  static POINT cell(int column, int row) { return POINT{2 + 62 * column + 30, 21 + 20 * row + 10}; }
  void drag(POINT from, POINT to) {
    move_to(from.x, from.y);
    press(true);
    move_to((from.x + to.x) / 2, (from.y + to.y) / 2);
    move_to(to.x, to.y);
    press(false);
  }
};

TEST_F(Selection, TextsAreTakenAndDescribedBack) {
  struct Case {
    const char* text;
    const char* described;
  } cases[] = {
      {"2/5/a/b;7/7/n", "2/5/a/b;7/7/n"},
      {"2/5/b/a", "2/5/a/b"},                  // a record's names in x order
      {"2/3/b;3/2/a;7/7/n", "2/3/a/b;7/7/n"},  // blocks of equal rows merged
      {"5/2/a", "5/2/a"},                      // upward, as selected
      {"2/3/a/a/twice", "2/3/a/twice"},        // each object once
      {"2/3/A", "2/3/a"},                      // names as the name hash keeps them
      {" 2 /3/a", "2/3/a"},                    // blanks in the first row number
      {"2/3/a;", "2/3/a"},
      {"2/3/a/", "2/3/a"},
      {"2/3/a;4", "2/3/a"},  // an unfinished first row number is ignored
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(set("1/1/a")) << "the selection before";
    EXPECT_TRUE(set(c.text)) << c.text;
    EXPECT_EQ(c.described, selected()) << c.text;
    EXPECT_EQ(c.described, std::string(selected())) << "read twice: " << c.text;
  }
}

TEST_F(Selection, RefusedTextsKeepTheSelection) {
  const char* refused[] = {
      "0/2/a",      "2/9/a",  // rows outside 1 ... 8
      "2/3/zz",               // no object has the name
      "2/3/1a",     "2/3/#1", "2/3/no name", "2/3/a b",
      "2/3",        "2/3/",   // a record ends after its second row
      "/3/a",       "2//a",   "2/3/a;x", "2/3/a;;", "2/3/a//b",
      "2/3/a;2/3",  "1234567890123/3/a",
  };
  ASSERT_TRUE(set("1/2/a;4/4/n"));
  for (const char* text : refused) {
    EXPECT_FALSE(set(text)) << text;
    EXPECT_EQ("1/2/a;4/4/n", selected()) << text;
  }
}

TEST_F(Selection, TheDataOfTheSelectedCells) {
  ASSERT_TRUE(set("2/3/a/n/twice"));
  EXPECT_EQ("a2\t2\t4\r\na3\t3\t6", describe("rowscriber.selected.data"));
  // Blocks one after another, rows in order however they were selected.
  ASSERT_TRUE(set("5/4/b;1/1/a/b"));
  EXPECT_EQ("b4\r\nb5\r\na1\tb1", describe("rowscriber.selected.data"));
  ASSERT_TRUE(set(""));
  EXPECT_EQ("", describe("rowscriber.selected.data"));
}

TEST_F(Selection, TheRubberBandSelectsWholeCells) {
  ASSERT_EQ("yes", describe("rowscriber.selected.mouse"));
  // A press on a column's cell edits it; the band starts on the computed
  // field, and hides the edit while cells are selected.
  click(cell(1, 3).x, cell(1, 3).y);
  UpdateWindow(control_);
  ASSERT_NE(in_->edit_window, nullptr);
  EXPECT_TRUE(IsWindowVisible(in_->edit_window));
  // From row 1 to just inside b's cell in row 2: b, n and twice in both
  // rows.
  const POINT end = {64 + 2, 21 + 20 * 2 + 5};
  drag(cell(3, 1), end);
  EXPECT_EQ("2/3/b/n/twice", selected());
  // Ctrl adds a block.
  kvplat_input_key(VK_CONTROL, TRUE);
  drag(cell(3, 5), cell(3, 6));
  kvplat_input_key(VK_CONTROL, FALSE);
  EXPECT_EQ("2/3/b/n/twice;6/7/twice", selected());
  // Shift extends the last block to the point.
  kvplat_input_key(VK_SHIFT, TRUE);
  click(cell(3, 7).x, cell(3, 7).y);
  kvplat_input_key(VK_SHIFT, FALSE);
  EXPECT_EQ("2/3/b/n/twice;6/8/twice", selected());
  // A plain press starts again.
  click(cell(3, 0).x, cell(3, 0).y);
  EXPECT_EQ("1/1/twice", selected());
  UpdateWindow(control_);
  EXPECT_FALSE(IsWindowVisible(in_->edit_window));
  // A click on a column's cell clears the selection and edits the cell.
  click(cell(1, 3).x, cell(1, 3).y);
  EXPECT_EQ("", selected());
  UpdateWindow(control_);
  ASSERT_NE(in_->edit_window, nullptr);
  EXPECT_TRUE(IsWindowVisible(in_->edit_window));
  // So does a press on the field without the mouse's selection.
  ASSERT_TRUE(set("1/1/a"));
  EXPECT_EQ("", modify("rowscriber.selected.mouse=no"));
  EXPECT_EQ("no", describe("rowscriber.selected.mouse"));
  drag(cell(3, 1), cell(3, 2));
  EXPECT_EQ("", selected());
}

TEST_F(Selection, AHeaderClickSelectsItsColumn) {
  const POINT header_b = {64 + 30, 10};
  click(header_b.x, header_b.y);
  EXPECT_EQ("1/8/b", selected());
  // Ctrl adds a column, Shift the range from the first block's column.
  kvplat_input_key(VK_CONTROL, TRUE);
  click(2 + 126 + 30, 10);
  kvplat_input_key(VK_CONTROL, FALSE);
  EXPECT_EQ("1/8/b/n", selected());
  click(2 + 30, 10);
  EXPECT_EQ("1/8/a", selected());
  kvplat_input_key(VK_SHIFT, TRUE);
  click(188 + 30, 10);
  kvplat_input_key(VK_SHIFT, FALSE);
  EXPECT_EQ("1/8/a/b/n/twice", selected());
  // Without columns that move, a header press selects nothing.
  EXPECT_EQ("", modify("rowscriber.grid.columnmove=no"));
  EXPECT_EQ("no", describe("rowscriber.grid.columnmove"));
  click(header_b.x, header_b.y);
  EXPECT_EQ("", selected());
}

TEST_F(Selection, SelectedCellsArePaintedWhiteOnBlack) {
  ASSERT_TRUE(set("2/2/b/twice"));
  canvastest::Canvas canvas(400, 300);
  RZ_PAINT_CONTEXT c{};
  c.dc = c.screen_dc = canvas.dc();
  const RECT all = {0, 0, 400, 300};
  c.paint_rect = &all;
  rzPaintControl(in_, &c);
  // The start of each cell's text in row 1: b's and the computed field's
  // on black, a's on the detail's white.
  auto black_share = [&](int left) {
    int black = 0, all_pixels = 0;
    for (int y = 44; y < 54; ++y)
      for (int x = left; x < left + 12; ++x, ++all_pixels) black += canvas.at(x, y) == 0;
    return static_cast<double>(black) / all_pixels;
  };
  // The text on black is white.
  auto white_pixels = [&](int left) {
    int white = 0;
    for (int y = 44; y < 54; ++y)
      for (int x = left; x < left + 12; ++x) white += canvas.at(x, y) == 0xFFFFFF;
    return white;
  };
  EXPECT_GT(black_share(64), 0.5) << "b";
  EXPECT_GT(white_pixels(64), 0) << "b";
  EXPECT_GT(black_share(188), 0.5) << "the computed field";
  EXPECT_GT(white_pixels(188), 0) << "the computed field";
  EXPECT_LT(black_share(2), 0.5) << "a";
}

// A free-form report: columns a and b side by side, a hidden column h
// under them, and room to their right where a press hits nothing.
class FreeFormSelection : public Selection {
 protected:
  void SetUp() override {
    std::string source = kSource;
    source.replace(source.find("processing=1"), 12, "processing=0");
    source.replace(source.find("compute("), std::string::npos,
                   "column(name=h band=detail id=3 x=\"2\" y=\"2\" height=\"16\" width=\"120\" visible=\"0\")\n");
    make(source, 3, 400, 300);
    ASSERT_EQ(nullptr, in_->grid_columns);
  }
};

TEST_F(FreeFormSelection, TheRubberBandTakesTheObjectsItMeets) {
  EXPECT_EQ("", modify("rowscriber.selected.mouse=yes"));
  // From the empty space right of row 0 to inside b's cell of row 1.
  drag(POINT{300, 21 + 10}, POINT{64 + 5, 21 + 20 + 10});
  EXPECT_EQ("1/2/b/n", selected());
  drag(POINT{300, 21 + 20 + 10}, POINT{2 + 5, 21 + 20 + 10});
  EXPECT_EQ("2/2/a/b/n", selected()) << "the hidden column is not taken";
}

}  // namespace
