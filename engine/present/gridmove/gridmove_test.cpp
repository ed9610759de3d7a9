// Grid columns resized and moved with the injected mouse: the border's
// cursor, the widths written into the definition, the host's 0x935 and
// 0x936, a header dropped on another boundary or on its own, a column
// collapsed and opened again, and the switches that turn both off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "present/api/rzgrid.h"
#include "present/input/input_fixture.h"

namespace {

constexpr uint16_t kChanged = 0x935, kResized = 0x936;

// Columns a (its width an expression), b and n, 60 pixels wide with 2
// between, from x 2, and a narrow computed field m; a 20-pixel header over
// them.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=1)\n"
    "header(height=20)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "detail(height=20)\n"
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=char(10) name=n dbname=\"n\"))\n"
    "text(name=a_t band=header x=\"2\" y=\"2\" height=\"16\" width=\"60\" text=\"A\")\n"
    "text(name=b_t band=header x=\"64\" y=\"2\" height=\"16\" width=\"60\" text=\"B\")\n"
    "text(name=n_t band=header x=\"126\" y=\"2\" height=\"16\" width=\"60\" text=\"N\")\n"
    "column(name=a band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\tif(1 = 1, 60, 70)\")\n"
    "column(name=b band=detail id=2 x=\"64\" y=\"2\" height=\"16\" width=\"60\")\n"
    "column(name=n band=detail id=3 x=\"126\" y=\"2\" height=\"16\" width=\"60\")\n"
    "compute(name=m band=detail expression=\"1\" x=\"188\" y=\"2\" height=\"16\" width=\"6\")\n"
    "data(\"a1\", \"b1\", \"n1\", \"a2\", \"b2\", \"n2\")\n";

constexpr int32_t kHeaderY = 10;

// The same under two header bands: a text over a and b in the upper band,
// the columns' own texts in the lower.
std::string two_headers() {
  std::string s = kSource;
  auto replace_all = [&s](const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  };
  replace_all("band=header ", "band=header[2] ");
  replace_all("header(height=20)\n",
              "header(height=10)\nheader[2](height=20)\n"
              "text(name=ab_t band=header x=\"2\" y=\"0\" height=\"10\" width=\"122\" text=\"AB\")\n");
  return s;
}

class GridMove : public inputtest::Control {
 protected:
  void SetUp() override { make(kSource, 0, 400, 300); }
  RZ_GRID_COLUMNS* table() { return static_cast<RZ_GRID_COLUMNS*>(in_->grid_columns); }
  // The written attribute of the named object's entry.
  std::string written(const std::string& name, const std::string& key) {
    const std::string text = rztest::Written(in_);
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string entry = text.substr(start, end - start);
      start = end + 1;
      if (entry.rfind("column(", 0) != 0 && entry.rfind("text(", 0) != 0) continue;
      const size_t at = entry.find("(name=" + name);
      const size_t after = at + name.size() + 6;
      if (at == std::string::npos || (entry[after] != ' ' && entry[after] != ')')) continue;
      const size_t value = entry.find(" " + key + "=\"");
      if (value == std::string::npos) return "<no " + key + ">";
      const size_t from = value + key.size() + 3;
      return entry.substr(from, entry.find('"', from) - from);
    }
    return "<no " + name + ">";
  }
  int32_t number(const std::string& name, const std::string& key) { return std::stoi(written(name, key)); }
  std::string order() {
    std::string out;
    for (int i = 0; i < table()->visible_count; ++i) out += table()->entries[i].object->name;
    return out;
  }
  std::vector<uint16_t> grid_notices() {
    std::vector<uint16_t> out;
    for (uint16_t code : rec_.codes())
      if (code == kChanged || code == kResized) out.push_back(code);
    return out;
  }
  void drag(int32_t from_x, int32_t to_x) {
    move_to(from_x, kHeaderY);
    press(true);
    move_to((from_x + to_x) / 2, kHeaderY);
    move_to(to_x, kHeaderY);
    press(false);
  }
  // The client right edge of a column as the definition has it.
  int32_t right_of(const std::string& name) { return number(name, "x") + number(name, "width"); }
};

TEST_F(GridMove, TheBorderAndHeaderUnderThePointer) {
  const int32_t frame = GetSystemMetrics(SM_CXFRAME);
  ASSERT_LT(6, 2 * frame) << "m is too narrow for a header zone";
  struct Case {
    int32_t x, y;
    bool border;
    int16_t hit;
    int16_t move;
  } cases[] = {
      {30, kHeaderY, false, 0, 1},         // a's header
      {61, kHeaderY, false, 0, 1},         // its last pixel is the header's
      {62, kHeaderY, true, 0, 0},          // a's border from its right edge
      {62 + frame - 1, kHeaderY, true, 0, 0},
      {62 + frame, kHeaderY, false, 1, 1},  // then b's header
      {190, kHeaderY, true, 3, 0},         // m has a border, no header
      {189, kHeaderY, true, 2, 0},         // n's border reaches into m
      {300, kHeaderY, false, -1, 0},       // right of every column
      {30, 30, false, -1, 0},              // below the header area
  };
  for (const Case& c : cases) {
    const HCURSOR cursor = rzGridHitBorder(in_, c.x, c.y);
    EXPECT_EQ(c.border, cursor != nullptr) << c.x << "," << c.y;
    if (cursor) {
      EXPECT_EQ(in_->column_resize_cursor, cursor);
    }
    EXPECT_EQ(c.hit, table()->hit_column) << c.x << "," << c.y;
    if (c.hit >= 0) {
      EXPECT_EQ(c.move, table()->move_mode) << c.x << "," << c.y;
    }
  }
  in_->state2 &= ~RZ_SF2_GRID_COLUMNMOVE;
  EXPECT_EQ(nullptr, rzGridHitBorder(in_, 30, kHeaderY));
  EXPECT_EQ(-1, table()->hit_column) << "no header to move";
  EXPECT_NE(nullptr, rzGridHitBorder(in_, 62, kHeaderY)) << "the border still resizes";
}

TEST_F(GridMove, ABorderDragWritesTheNewWidthAndMovesTheColumnsAfterIt) {
  const int32_t edge = right_of("a"), b_x = number("b", "x"), n_x = number("n", "x");
  move_to(edge + 1, kHeaderY);
  ASSERT_NE(nullptr, in_->column_resize_cursor);
  EXPECT_EQ(in_->column_resize_cursor, GetCursor()) << "the border's cursor";
  move_to(edge - 3, kHeaderY);
  EXPECT_NE(in_->column_resize_cursor, GetCursor()) << "just left of the edge is the header";
  rec_.notices.clear();
  const int32_t grown = 31;
  drag(edge + 1, edge + 1 + grown);
  // The release is 1 right of the edge it was pressed on.
  const int32_t delta = grown + 1;
  EXPECT_EQ(std::to_string(60 + delta), written("a", "width")) << "the expression became its constant";
  EXPECT_EQ(b_x + delta, number("b", "x"));
  EXPECT_EQ(n_x + delta, number("n", "x"));
  EXPECT_EQ(b_x + delta, number("b_t", "x")) << "the header text moves with its column";
  EXPECT_EQ(60, number("b", "width"));
  EXPECT_EQ((std::vector<uint16_t>{kChanged, kResized}), grid_notices());
  char* modified = rzDescribe(control_, "rowscriber.syntax.modified");
  EXPECT_STREQ("yes", modified);
  rzStgFree(control_, modified);
}

TEST_F(GridMove, ACollapsedColumnOpensAgainFromTheBorderBeforeIt) {
  const int32_t a_right = right_of("a"), b_x = number("b", "x");
  // b's border dragged left past b's own left edge: b collapses.
  drag(right_of("b") + 1, b_x - 14);
  EXPECT_EQ(0, number("b", "width"));
  EXPECT_EQ(b_x, number("b", "x"));
  EXPECT_EQ(b_x, number("n", "x")) << "n takes b's place";
  // Right of a's edge the collapsed b is taken, not a.
  rec_.notices.clear();
  const int32_t press_x = a_right + 1, release_x = a_right + 41;
  drag(press_x, release_x);
  EXPECT_EQ(60, number("a", "width"));
  EXPECT_EQ(release_x - b_x, number("b", "width"));
  EXPECT_EQ(number("b", "x") + number("b", "width"), number("n", "x"));
  EXPECT_EQ((std::vector<uint16_t>{kChanged, kResized}), grid_notices());
}

TEST_F(GridMove, AHeaderDroppedOnAnotherBoundaryMovesItsColumn) {
  ASSERT_EQ("abnm", order());
  // On a's own boundaries, left and right of its middle: nothing.
  struct Case {
    int32_t release_x;
    const char* order;
    bool notified;
  } cases[] = {
      {10, "abnm", false},   // boundary 0, before a
      {40, "abnm", false},   // boundary 1, after a
      {100, "banm", true},   // right of b's middle: boundary 2
  };
  for (const Case& c : cases) {
    rec_.notices.clear();
    drag(30, c.release_x);
    EXPECT_EQ(c.order, order()) << c.release_x;
    EXPECT_EQ(c.notified, grid_notices() == std::vector<uint16_t>{kChanged}) << c.release_x;
  }
  // Positions written again in the new order, gap 2.
  EXPECT_EQ(2, number("b", "x"));
  EXPECT_EQ(64, number("a", "x"));
  EXPECT_EQ(64, number("a_t", "x"));
  EXPECT_EQ(126, number("n", "x"));
  // n dropped before everything.
  drag(126 + 30, 1);
  EXPECT_EQ("nbam", order());
}

TEST_F(GridMove, TheMoveMarkerFollowsThePointerAndLeavesNoTrace) {
  // a is shown selected already, as the press will select it.
  char* error = rzModify(control_, "rowscriber.selected='1/2/a'");
  ASSERT_EQ(nullptr, error);
  UpdateWindow(control_);
  // The window's pixels around boundary 1 (a's right edge) and 2.
  auto strip = [&]() {
    std::vector<COLORREF> out;
    HDC dc = GetDC(control_);
    for (int y = 0; y < in_->client_height; y += 3)
      for (int x = 50; x < 140; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(control_, dc);
    return out;
  };
  const std::vector<COLORREF> before = strip();
  move_to(30, kHeaderY);
  press(true);
  move_to(100, kHeaderY);
  EXPECT_NE(before, strip()) << "the marker is drawn";
  move_to(40, kHeaderY);
  move_to(100, kHeaderY);
  move_to(40, kHeaderY);
  press(false);
  // Released on a's own boundary: nothing moved, nothing repainted, and
  // the marker drawn again over itself is gone.
  EXPECT_EQ("abnm", order());
  EXPECT_EQ(before, strip());
}

class GridMoveTwoHeaders : public GridMove {
 protected:
  void SetUp() override { make(two_headers(), 0, 400, 300); }
};

TEST_F(GridMoveTwoHeaders, TheHeaderTextsOverTheColumnFollowItsWidth) {
  ASSERT_NE(nullptr, in_->header_bands->next);
  // The lower band starts at 11: its y for a's border.
  move_to(63, 20);
  press(true);
  move_to(73, 20);
  press(false);
  // The release 1 right of the edge pressed, 10 further: 11 wider.
  EXPECT_EQ(71, number("a", "width"));
  EXPECT_EQ(71, number("a_t", "width")) << "a's own text, once";
  EXPECT_EQ(133, number("ab_t", "width")) << "the text spanning a and b";
  EXPECT_EQ(2, number("ab_t", "x"));
  EXPECT_EQ(60, number("b_t", "width"));
  EXPECT_EQ(64 + 11, number("b_t", "x"));
}

TEST_F(GridMove, SwitchesTurnTheDragsOff) {
  // Without column moves the header neither moves nor selects; borders
  // still resize.
  char* error = rzModify(control_, "rowscriber.grid.columnmove=no");
  EXPECT_EQ(nullptr, error);
  rzStgFree(control_, error);
  drag(30, 100);
  EXPECT_EQ("abnm", order());
  EXPECT_TRUE(grid_notices().empty());
  drag(right_of("a") + 1, right_of("a") + 10);
  EXPECT_EQ(70, number("a", "width"));
  // Without grid lines on screen nothing is hit and nothing starts.
  for (const char* lines : {"1", "3"}) {
    error = rzModify(control_, (std::string("rowscriber.grid.lines=") + lines).c_str());
    EXPECT_EQ(nullptr, error);
    rzStgFree(control_, error);
    char* described = rzDescribe(control_, "rowscriber.grid.lines");
    EXPECT_STREQ(lines, described);
    rzStgFree(control_, described);
    rec_.notices.clear();
    drag(right_of("a") + 1, right_of("a") + 21);
    EXPECT_EQ(70, number("a", "width")) << lines;
    EXPECT_TRUE(grid_notices().empty()) << lines;
  }
  // A mode outside 0 to 3 is refused and the mode kept.
  error = rzModify(control_, "rowscriber.grid.lines=4");
  EXPECT_NE(nullptr, error);
  rzStgFree(control_, error);
  EXPECT_EQ(3, in_->grid_lines);
}

}  // namespace
