// The pixels of self-drawn cells: the system's check bitmap on screen,
// the square with the symbol face's check mark when scaled, radio
// buttons, and the drop-down button with its arrow.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>

#include "kvc3d.h"
#include "oscheckbox.h"
#include "present/api/rzmetafile.h"
#include "paint_fixture.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlookup.h"

namespace {

using painttest::head;
using painttest::inked;
using painttest::Painted;
using painttest::pixel_of;

// The look's check bitmaps come from the runtime library's resources.
const bool kLookStarted = [] {
  // A namespace-scope initialiser runs before the tests do, so the look is ready at the first
  // paint. GetModuleHandleA finds a module already in the process and does not load one.
  KVC_Initialize(GetModuleHandleA("kvvm70j.dll"));
  return true;
}();

// Three rows hold Y, N and B; the tests use B as the value that no box or button has. The cell
// starts at x 10 and is 120 wide, with black text on white, and the pixel checks below rely on
// these numbers.
std::string source(const std::string& style, const std::string& values = "") {
  return head() + "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=30)\r\n" +
         "table(column=(type=char(5) name=c dbname=\"c\"" + values + "))\r\n" +
         "data(\"Y\", \"N\", \"B\")\r\n" +
         "column(name=c id=1 band=detail x=\"10\" y=\"2\" width=\"120\" height=\"24\" border=\"0\" color=\"0\" background.mode=\"1\" background.color=\"16777215\" " + style + ")\r\n";
}

// Pixels of the colour within the area.
int count_of(const Painted& p, RECT area, uint32_t color) {
  // The right and bottom of the area are exclusive, as in any RECT. Each comparison adds 0 or 1.
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += p.at(x, y) == color;
  return n;
}

// The smallest rectangle holding every pixel that is not white.
RECT drawn(const Painted& p, RECT area) {
  // The result is inclusive, so a width is right - left + 1. It starts inside out: for the area
  // {10, 2, 130, 26} with nothing drawn, left stays 130 and right 9, which a caller can tell by
  // left > right.
  RECT box = {area.right, area.bottom, area.left - 1, area.top - 1};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (p.at(x, y) != 0xFFFFFF) {
        box.left = std::min<LONG>(box.left, x);
        box.right = std::max<LONG>(box.right, x);
        box.top = std::min<LONG>(box.top, y);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  return box;
}

// The area of row r's cell.
RECT cell_of(const Painted& p, int r) {
  RECT cell = {};
  rzItemRect(p.in(), &cell, r, p.detail_object(), 0);
  return cell;
}

TEST(CheckboxPaint, OnScreenTheCheckBitmapShowsTheState) {
  // The 3D box's highlight, white by default, made visible on the canvas.
  canvastest::SysColours colours({{COLOR_BTNHIGHLIGHT, RGB(200, 200, 255)}});
  Painted p(source("checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.3d=yes"), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  const uint32_t mark = pixel_of(GetSysColor(COLOR_WINDOWTEXT));
  // The counts are compared with each other and not with fixed numbers, because the frame of the
  // box may contain the mark's colour too.
  const int checked = count_of(p, cell_of(p, 0), mark), unchecked = count_of(p, cell_of(p, 1), mark);
  EXPECT_GT(checked, unchecked) << "the checked box has its check";
  // Measured on the unchecked row. The changed highlight colour matters here: a white edge would
  // count as background and the box would come out smaller than 13.
  const RECT box = drawn(p, cell_of(p, 1));
  EXPECT_EQ(box.left, cell_of(p, 1).left) << "the box at the cell's left";
  EXPECT_EQ(box.right - box.left + 1, 13) << "the size of the system's check bitmap";
  EXPECT_EQ(box.bottom - box.top + 1, 13);
  EXPECT_EQ(count_of(p, cell_of(p, 2), mark), unchecked) << "a value none of the box's shows unchecked";
}

TEST(CheckboxPaint, ScaledTheSquareHoldsTheSymbolMark) {
  Painted p(source("checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=yes"), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  // This flag makes draw_mark use the symbol font; without it the mark is two crossed lines. It
  // must be set before paint() to have an effect.
  p.in()->state2 |= RZ_SF2_WINDOWS4;
  p.paint();
  const uint32_t black = 0x000000;
  const RECT outline = inked(p.canvas(), cell_of(p, 1), black);
  ASSERT_LE(outline.left, outline.right) << "the unchecked square is drawn";
  // With an empty text and no centring, place_check puts the box at the cell's left, which is the
  // column's x of 10.
  EXPECT_EQ(outline.left, 10);
  const int size = outline.right - outline.left + 1;
  EXPECT_EQ(outline.bottom - outline.top + 1, size) << "a square";
  // The outline is inclusive and this area is exclusive at its right and bottom, so the one-pixel
  // frame drops out on all four sides. An outline from 10 to 22 leaves columns 11 to 21.
  const RECT inner1 = {outline.left + 1, outline.top + 1, outline.right, outline.bottom};
  EXPECT_EQ(count_of(p, inner1, black), 0) << "nothing inside the unchecked square";
  const RECT checked = inked(p.canvas(), cell_of(p, 0), black);
  const RECT inner0 = {checked.left + 1, checked.top + 1, checked.right, checked.bottom};
  // A single one-pixel diagonal would leave only size - 2 pixels inside the frame, so more than
  // size asks for a fuller mark.
  EXPECT_GT(count_of(p, inner0, black), size) << "the mark inside the checked square";
}

TEST(CheckboxPaint, RenderingAMetafileDrawsTheSquareInsteadOfTheBitmap) {
  Painted p(source("checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.3d=yes"), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  // The 3D style alone would choose the bitmap in as_bitmap; the metafile flag overrides it. It is
  // cleared straight after painting so that the later calls on the instance run in the normal
  // state.
  p.in()->state3 |= RZ_SF3_METAFILE;
  p.paint();
  p.in()->state3 &= ~RZ_SF3_METAFILE;
  const RECT outline = inked(p.canvas(), cell_of(p, 1), 0x000000);
  ASSERT_LE(outline.left, outline.right) << "the unchecked square is drawn in the text colour";
  EXPECT_EQ(outline.bottom - outline.top, outline.right - outline.left) << "a square";
  const RECT inner = {outline.left + 1, outline.top + 1, outline.right, outline.bottom};
  EXPECT_EQ(count_of(p, inner, 0x000000), 0) << "nothing inside the unchecked square";
  // No 3D edges around it: all that is drawn is the square.
  const RECT box = drawn(p, cell_of(p, 1));
  EXPECT_EQ(box.left, outline.left);
  EXPECT_EQ(box.top, outline.top);
  EXPECT_EQ(box.right, outline.right);
  EXPECT_EQ(box.bottom, outline.bottom);
}

TEST(CheckboxPaint, RadioButtonsMarkTheSelectedValue) {
  Painted p(source("radiobuttons.columns=2", " values=\"yes\tY/no\tN/\""), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  const uint32_t mark = pixel_of(GetSysColor(COLOR_WINDOWTEXT));
  const RECT row0 = cell_of(p, 0), row1 = cell_of(p, 1);
  // Two buttons in two columns make one row, and 120 / 2 gives each button 60 pixels, hence the
  // split at left + 60.
  const RECT first = {row0.left, row0.top, row0.left + 60, row0.bottom}, second = {row0.left + 60, row0.top, row0.right, row0.bottom};
  const RECT first1 = {row1.left, row1.top, row1.left + 60, row1.bottom}, second1 = {row1.left + 60, row1.top, row1.right, row1.bottom};
  // Row 0 holds Y (the first button), row 1 N (the second): the texts are
  // alike, so the selected button has more of the mark's colour.
  EXPECT_GT(count_of(p, first, mark), count_of(p, first1, mark));
  // The same half of the cell is compared between two rows, so the button's own text cancels out
  // and the difference comes from the mark.
  EXPECT_GT(count_of(p, second1, mark), count_of(p, second, mark));
}

// In a grid, radio buttons inside the cell selection draw their texts
// white on black, those outside it as before.
TEST(CheckboxPaint, SelectedRadioCellsOfAGridAreWhiteOnBlack) {
  std::string text = source("radiobuttons.columns=2", " values=\"yes\tY/no\tN/\"");
  // Both strings are 12 characters long. If the head lacked processing=0, find would return npos
  // and replace would throw std::out_of_range, failing the test instead of painting without a
  // grid.
  text.replace(text.find("processing=0"), 12, "processing=1");
  Painted p(text, 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  // The selection counts rows from 1 while cell_of counts from 0, so its row 2 is row1 below.
  ASSERT_EQ(rzGridSelectionSet(p.in(), "2/2/c"), 1);
  p.paint();
  const uint32_t white = 0xFFFFFF;
  const RECT row0 = cell_of(p, 0), row1 = cell_of(p, 1);
  const int area = (row1.right - row1.left) * (row1.bottom - row1.top);
  // In a selected cell black is the background and covers most of the area; elsewhere it is only
  // texts and buttons, well below half.
  EXPECT_GT(count_of(p, row1, 0), area / 2) << "the selected cell";
  EXPECT_GT(count_of(p, row1, white), 0) << "its texts";
  EXPECT_LT(count_of(p, row0, 0), area / 2) << "a cell outside the selection";
}

TEST(DropdownPaint, TheButtonFaceAndItsArrow) {
  // A green that nothing else in the cell uses lets the face be found by its colour alone.
  canvastest::SysColours colours({{COLOR_BTNFACE, RGB(0, 200, 0)}});
  Painted p(source("ddlb.limit=0", " values=\"yes\tY/no\tN/\""), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  // The 24 is the cell height set in source(); the metrics have to be asked for the same height
  // that was painted.
  const RZ_DROPDOWN_BUTTON b = [&] {
    RZ_DROPDOWN_BUTTON m{};
    rzDropdownButtonMetrics(p.in(), 24, &m);
    return m;
  }();
  const RECT face = inked(p.canvas(), cell_of(p, 0), pixel_of(RGB(0, 200, 0)));
  ASSERT_LE(face.left, face.right) << "the face is drawn";
  // face.right is the last green column, so + 1 makes it exclusive and + b.edge steps over the
  // button's border.
  EXPECT_EQ(face.right + 1 + b.edge, cell_of(p, 0).right - 1) << "the button ends a pixel left of the cell's right edge";
  EXPECT_EQ(face.right - face.left + 1, b.inner_width);
  EXPECT_EQ(face.bottom - face.top + 1, b.inner_height);
  const RECT arrow = inked(p.canvas(), face, 0x000000);
  ASSERT_LE(arrow.left, arrow.right) << "the arrow is drawn";
  // An arrow of odd width cannot sit exactly in the middle of an even face, so one pixel of
  // difference is allowed.
  EXPECT_LE(std::abs((arrow.left - face.left) - (face.right - arrow.right)), 1) << "centred across";
  // Clearing the low bit and taking 1 off makes the width odd, so the arrow can end in a single
  // pixel. An inner size of 13 by 18 gives min(8, 35) = 8, then 7.
  EXPECT_EQ(arrow.right - arrow.left + 1, (std::min(b.inner_width * 2 / 3, b.inner_height * 2 - 1) & ~1) - 1)
      << "its top line";
  // The extent is inclusive, so right - left + 2 is the width plus one. A top line of 7 gives 8 /
  // 2 = 4 lines, of 7, 5, 3 and 1 pixels.
  EXPECT_EQ(arrow.bottom - arrow.top + 1, (arrow.right - arrow.left + 2) / 2) << "lines shorter by one at each end";
}

}  // namespace

namespace {

TEST(CheckboxFocus, TheTextRectanglesOfTheBoxAndTheSelectedButton) {
  Painted p(source("checkbox.text=\"Check\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=no"), 200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  const RECT cell = cell_of(p, 0);
  // Unscaled on screen: the system check bitmap's size.
  int16_t box = 0;
  // The expected size is asked of the system library, so the checks below hold for whatever bitmap
  // size it reports. For 13 the text starts 13 * 3 / 2 = 19 pixels in.
  osLoadCheckBoxBitmapSize(&box, nullptr);
  ASSERT_GT(box, 0);
  RECT r{};
  ASSERT_EQ(rzCheckboxTextRect(p.in(), 0, p.detail_object(), &r), 1);
  EXPECT_EQ(r.left, cell.left + box * 3 / 2) << "one and a half boxes right of the cell's left";
  EXPECT_EQ(r.top, cell.top);
  EXPECT_GT(r.bottom, r.top);
  EXPECT_LT(r.bottom, cell.bottom) << "one line high";
  EXPECT_GT(r.right, r.left);
  EXPECT_LT(r.right, cell.right) << "no wider than the text";

  Painted none(source("checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\""), 200, 100);
  EXPECT_EQ(rzCheckboxTextRect(none.in(), 0, none.detail_object(), &r), 0) << "a box without text has none";

  Painted radio(source("radiobuttons.columns=2 radiobuttons.scale=no", " values=\"yes\tY/no\tN/\""), 200, 100);
  RECT first{}, second{};
  ASSERT_EQ(rzRadioFocusRect(radio.in(), 0, radio.detail_object(), &first), 1);
  ASSERT_EQ(rzRadioFocusRect(radio.in(), 1, radio.detail_object(), &second), 1);
  EXPECT_EQ(second.left - first.left, 60)
      << "row 1 selects the second button, one column width on";
  RECT last{};
  // Row 2 holds B, which neither button has. The selection is clamped to index 1, so the text
  // starts one column of 60 plus one and a half boxes from the cell's left.
  ASSERT_EQ(rzRadioFocusRect(radio.in(), 2, radio.detail_object(), &last), 1);
  EXPECT_EQ(last.left, cell_of(radio, 2).left + 60 + box * 3 / 2) << "no button matches: the last one";
}

}  // namespace
