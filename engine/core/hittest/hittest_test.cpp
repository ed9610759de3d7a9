// The band, row and object under a client point, over compiled controls
// laid out in pixels.
#include <gtest/gtest.h>

#include "core/api/rzhittest.h"
#include "core/api/rzwindow.h"
#include "hittest_fixture.h"

namespace {

using hittest::Control;
using hittest::Grouped;
using hittest::kBands;

// Four rows of 25 under the detail top of 52 start at 52, 77, 102 and 127 and end at 152, where
// the summary begins. The x of 200 meets no object in any band tested, so a wrong answer can only
// come from the choice of band or row.
TEST(HitTest, FindsTheBandAndRowUnderThePoint) {
  Control c(kBands, 4);
  RZ_INSTANCE* in = c.in;
  RZ_BAND* second = in->header_bands->next;
  struct Case {
    const char* what;
    int32_t x, y;
    RZ_BAND* band;
    int32_t row;
    // Of these bands only the summary, whose place depends on the rows above it, answers its
    // client top; the header, detail and footer bands answer 0, as does a miss.
    int16_t band_top;
  } cases[] = {
      {"the first header band", 200, 10, in->header_bands, 0, 0},
      {"the first header band's last pixel", 200, 20, in->header_bands, 0, 0},
      {"the second header band", 200, 40, second, 0, 0},
      {"the first row", 200, 60, in->detail_band, 0, 0},
      {"a row's top belongs to it", 200, 77, in->detail_band, 1, 0},
      {"the last row", 200, 140, in->detail_band, 3, 0},
      {"the summary below the last row", 200, 155, in->summary_band, 3, 152},
      {"below the last row and the summary", 200, 170, nullptr, -1, 0},
      {"the footer", 200, 290, in->footer_band, 3, 0},
      {"right of the client area", 401, 60, nullptr, -1, 0},
  };
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(k.x, k.y);
    EXPECT_EQ(k.band, h.band) << k.what;
    EXPECT_EQ(k.row, h.row) << k.what;
    EXPECT_EQ(k.band_top, h.band_top) << k.what;
    EXPECT_EQ(nullptr, h.object) << k.what;
    EXPECT_EQ(0, h.result) << k.what;
    // A hit also writes the instance: the answered row is left in eval_row, and a miss leaves -1
    // there, not the row of the hit before.
    EXPECT_EQ(k.row, in->eval_row) << k.what;
  }
}

TEST(HitTest, FindsObjectsOfEachBand) {
  Control c(kBands, 4);
  RZ_OBJECT* cell = c.named("cell");
  RZ_OBJECT* total = c.named("total");
  RZ_OBJECT* page = c.named("page");
  RZ_OBJECT* title = c.named("title");
  // Boxes include their first pixel and exclude their end. The cell covers x 10 to 109 and starts
  // 5 below its row's top: 52 + 5 = 57 to 66 in row 0, and 127 + 5 = 132 at the start of its box
  // in row 3. A point that misses the object still answers the row, as 9,105 does with row 2.
  struct Case {
    int32_t x, y;
    RZ_OBJECT* object;
    int32_t row;
  } cases[] = {
      {10, 57, cell, 0},    {109, 66, cell, 0},    {110, 60, nullptr, 0}, {50, 67, nullptr, 0},
      {50, 132, cell, 3},   {50, 154, total, 3},   {50, 160, nullptr, 3}, {9, 105, nullptr, 2},
      {50, 5, title, 0},    {50, 12, nullptr, 0},  {50, 290, page, 3},    {50, 286, nullptr, 3},
  };
  // Header points answer row 0 and footer points row 3, the first and the last row shown, since
  // neither band belongs to a row of its own.
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(k.x, k.y);
    EXPECT_EQ(k.object, h.object) << k.x << "," << k.y;
    EXPECT_EQ(k.row, h.row) << k.x << "," << k.y;
    EXPECT_EQ(k.object ? 1 : 0, h.result) << k.x << "," << k.y;
  }
}

TEST(HitTest, RowsOfTheirOwnHeights) {
  Control c(kBands, 3);
  // This flag turns on per-row heights for the instance, and the bit in layout[5] marks the one
  // row that uses its fixedHeight. Rows 0 and 1 lack the bit and keep 25, so row 2 starts at 52 +
  // 50 = 102.
  c.in->state2 |= RZ_SF2_ROW_HEIGHTS;
  c.level(2)->fixedHeight = 40;
  c.level(2)->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  // The new height reaches the stored row tops and heights only through a layout; without it row 2
  // would still end at 127 and y 130 would miss it.
  c.lay_out();
  // The last row reaches from 102 to 142, the summary below it to 152.
  EXPECT_EQ(c.in->detail_band, c.hit(200, 130).band);
  EXPECT_EQ(2, c.hit(200, 130).row);
  EXPECT_EQ(c.in->summary_band, c.hit(200, 145).band);
  EXPECT_EQ(142, c.hit(200, 145).band_top);
}

TEST(HitTest, ScrolledRowsMoveUnderTheFixedBands) {
  Control c(kBands, 6);
  // A row's client top is the detail top plus its document top less the scroll: 52 + 25 - 30 = 47
  // for row 1 and 52 + 50 - 30 = 72 for row 2.
  c.in->vscroll[0] = 30;
  c.lay_out();
  // Row 1 (document 25 to 50) now starts 5 pixels above the detail top at
  // 52, row 2 at 72.
  EXPECT_EQ(1, c.in->row_store->firstVisible);
  // This y is one pixel above the detail top, yet it answers the scrolled row that reaches up to
  // 47, not the header band.
  EXPECT_EQ(c.in->detail_band, c.hit(200, 51).band);
  EXPECT_EQ(1, c.hit(200, 51).row);
  EXPECT_EQ(1, c.hit(200, 71).row);
  EXPECT_EQ(2, c.hit(200, 72).row);
  // Above row 1's top of 47 the header band answers again, in its unscrolled place.
  EXPECT_EQ(c.in->header_bands->next, c.hit(200, 45).band);
}

// A horizontal line, a diagonal one and a vertical one in a header band.
const char kLines[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=100)\n"
    "detail(height=20)\n"
    "line(name=flat band=header x1=\"10\" y1=\"50\" x2=\"200\" y2=\"50\")\n"
    "line(name=slope band=header x1=\"300\" y1=\"0\" x2=\"380\" y2=\"80\")\n"
    "line(name=upright band=header x1=\"250\" y1=\"10\" x2=\"250\" y2=\"90\")\n";

// At x 340 the diagonal passes y 40, so the y values 42, 48 and 49 lie 2, 8 and 9 pixels from it.
// The point at y 60 is inside the line's 80 by 80 box but 20 away, which shows that the box alone
// does not make a hit.
TEST(HitTest, LinesAreHitNearTheirCourse) {
  Control c(kLines);
  RZ_OBJECT* flat = c.named("flat");
  RZ_OBJECT* slope = c.named("slope");
  RZ_OBJECT* upright = c.named("upright");
  struct Case {
    const char* what;
    int32_t x, y;
    RZ_OBJECT* object;
  } cases[] = {
      {"three below a horizontal line", 100, 53, flat},
      {"three above it", 100, 47, flat},
      {"eight below it: outside its widened box", 100, 58, nullptr},
      {"left of its start", 5, 50, nullptr},
      {"its last pixel", 199, 50, flat},
      {"its end point is excluded", 200, 50, nullptr},
      {"on the diagonal", 340, 42, slope},
      {"eight across from the diagonal", 340, 48, slope},
      {"nine across from the diagonal", 340, 49, nullptr},
      {"inside the diagonal's box, far from it", 340, 60, nullptr},
      {"beside a vertical line", 254, 50, upright},
      {"beyond its widened box", 255, 50, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(k.object, c.hit(k.x, k.y).object) << k.what;
}

// A size-to-display graph placed far to the right, over a text; a text
// that is not visible; a resizeable text; a group box around a text.
const char kKinds[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=100)\n"
    "detail(height=100)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=under band=detail x=\"0\" y=\"0\" height=\"20\" width=\"40\" text=\"u\")\n"
    "graph(name=chart band=detail x=\"380\" y=\"90\" height=\"5\" width=\"5\" graphtype=\"1\" sizetodisplay=1)\n"
    "text(name=hidden visible=\"0\" band=header x=\"0\" y=\"0\" height=\"20\" width=\"40\" text=\"h\")\n"
    "text(name=grip resizeable=1 band=header x=\"100\" y=\"10\" height=\"20\" width=\"100\" text=\"g\")\n"
    "text(name=inner band=header x=\"220\" y=\"20\" height=\"20\" width=\"40\" text=\"i\")\n"
    "groupbox(name=box band=header x=\"210\" y=\"10\" height=\"80\" width=\"150\" text=\"b\")\n";

// Later objects of a band are tested first, so the chart covers the text declared before it. The
// group box is the exception: it is declared after the text inside it, yet the text wins at 230,30
// and the box answers only where nothing else does.
TEST(HitTest, EachKindHasItsOwnArea) {
  // The client area holds the header, its line and both rows (101 to 301).
  Control c(kKinds, 2, 400, 301);
  // The sizing frame's width varies with the system's settings, so the points around the
  // resizeable text are computed from it. The text spans x 100 to 199 and y 10 to 29; the frame
  // adds fx pixels on the left and fy below.
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  struct Case {
    const char* what;
    int32_t x, y;
    const char* object;
  } cases[] = {
      {"a size-to-display graph anywhere in its band", 300, 150, "chart"},
      {"the graph over a text drawn before it", 10, 110, "chart"},
      {"the graph in another row", 5, 290, "chart"},
      {"a text that is not visible", 10, 10, nullptr},
      {"a resizeable text inside", 150, 20, "grip"},
      {"within the sizing frame left of it", 100 - fx, 20, "grip"},
      {"beyond the frame", 100 - fx - 1, 20, nullptr},
      {"within the frame below it", 150, 30 + fy - 1, "grip"},
      {"a text inside a group box", 230, 30, "inner"},
      {"the group box elsewhere", 300, 60, "box"},
  };
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(k.x, k.y);
    EXPECT_EQ(k.object ? c.named(k.object) : nullptr, h.object) << k.what;
  }
}

// Objects of the foreground and background layers over the rows.
const char kLayers[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=0)\n"
    "detail(height=50)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=front band=foreground x=\"0\" y=\"0\" height=\"30\" width=\"30\" text=\"f\")\n"
    "text(name=cell band=detail x=\"0\" y=\"0\" height=\"20\" width=\"100\" text=\"c\")\n"
    "rectangle(name=back band=background x=\"0\" y=\"0\" height=\"200\" width=\"200\")\n";

// The empty header band still takes one pixel for its line, so the rows start at 1, 51 and 101. At
// 10,10 the foreground text and the cell overlap and the foreground wins; at 150,10 no cell is in
// the way and the background rectangle answers.
TEST(HitTest, ForegroundBeforeTheBandAndBackgroundAfterIt) {
  Control c(kLayers, 3);
  struct Case {
    int32_t x, y;
    const char* object;
    RZ_BAND* band;
    int32_t row;
  } cases[] = {
      {10, 10, "front", c.in->foreground_band, 0},
      {50, 10, "cell", c.in->detail_band, 0},
      {50, 60, "cell", c.in->detail_band, 1},
      {150, 10, "back", c.in->background_band, 0},
      {150, 130, "back", c.in->background_band, 2},
      {250, 10, nullptr, c.in->detail_band, 0},
  };
  // An object of a layer changes the band answered but not the row, which stays the one under the
  // point: y 130 is in row 2 even though the rectangle belongs to no row. Where no layer object is
  // hit, as at 250,10, the band is the detail again.
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(k.x, k.y);
    EXPECT_EQ(k.object ? c.named(k.object) : nullptr, h.object) << k.x << "," << k.y;
    EXPECT_EQ(k.band, h.band) << k.x << "," << k.y;
    EXPECT_EQ(k.row, h.row) << k.x << "," << k.y;
    EXPECT_EQ(0, h.band_top) << k.x << "," << k.y;
  }
}

// Three rows across: column clones of row offsets 0, 1 and 2 side by side.
const char kNup[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0 rows_per_detail=3)\n"
    "header(height=0)\n"
    "detail(height=20)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "column(name=first band=detail id=1 row_in_detail=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\")\n"
    "column(name=second band=detail id=1 row_in_detail=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\")\n"
    "column(name=third band=detail id=1 row_in_detail=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\")\n";

// Ten rows at three across make four lines, starting at 1, 21, 41 and 61. A cell's row is the
// first row of its line plus its offset: y 25 is in the line of row 3, so the third column answers
// 3 + 2 = 5. On the last line the second column would need row 10, which does not exist, so no
// object is hit.
TEST(HitTest, NUpColumnsAnswerTheRowOfTheirCell) {
  Control c(kNup, 10);
  struct Case {
    const char* what;
    int32_t x, y;
    const char* object;
    int32_t row;
  } cases[] = {
      {"the line of rows 3 to 5, offset 2", 130, 25, "third", 5},
      {"the same line, offset 0", 10, 25, "first", 3},
      {"the same line, offset 1", 70, 25, "second", 4},
      {"the first line", 10, 5, "first", 0},
      {"the last line holds only row 9", 10, 65, "first", 9},
      {"no cell beside row 9", 70, 65, nullptr, 9},
      {"between the cells: the line's last row", 55, 25, nullptr, 5},
  };
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(k.x, k.y);
    // The three clones share one column id, so the object pointer is what tells which cell was
    // hit.
    EXPECT_EQ(k.object ? c.named(k.object) : nullptr, h.object) << k.what;
    EXPECT_EQ(k.row, h.row) << k.what;
  }
}

// The stack starts at 11, below the header and its line: outer header 11, inner header 23, row 0
// at 29, row 1 at 49, inner trailer 69, inner header 73, row 2 at 79, row 3 at 99, inner trailer
// 119, outer trailer 123, summary 131. Only the inner group breaks between rows 1 and 2, so no
// outer band appears there.
TEST(HitTest, GroupBandsStackBetweenTheRows) {
  Grouped c;
  RZ_GROUP* outer = c.group(0);
  RZ_GROUP* inner = c.group(1);
  struct Case {
    const char* what;
    int32_t y;
    RZ_BAND* band;
    int32_t row;
    int16_t band_top;
  } cases[] = {
      {"the outer header above the first row", 15, outer->header, 0, 11},
      {"the inner header above the first row", 25, inner->header, 0, 23},
      {"row 0", 30, c.in->detail_band, 0, 0},
      {"the inner trailer below row 1", 70, inner->trailer, 1, 69},
      {"the inner header above row 2", 75, inner->header, 2, 73},
      {"row 2", 80, c.in->detail_band, 2, 0},
      {"the inner trailer of the last row comes first", 120, inner->trailer, 3, 119},
      {"then the outer trailer", 125, outer->trailer, 3, 123},
      {"the summary", 135, c.in->summary_band, 3, 131},
      {"below the summary", 145, nullptr, -1, 0},
  };
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(200, k.y);
    EXPECT_EQ(k.band, h.band) << k.what;
    // A trailer answers the row above it and a header the row below it, so the two bands between
    // rows 1 and 2 answer different rows.
    EXPECT_EQ(k.row, h.row) << k.what;
    EXPECT_EQ(k.band_top, h.band_top) << k.what;
  }
  // An object of a trailer sits at its band's top in the stack.
  const Control::Hit h = c.hit(10, 125);
  EXPECT_EQ(c.named("outer_total"), h.object);
  EXPECT_EQ(1, h.result);
  // The trailer starts at 123 and the object two pixels lower, so 124 is inside the band but above
  // the object, and 129 is below the object but still before the summary at 131.
  EXPECT_EQ(nullptr, c.hit(10, 124).object);
  EXPECT_EQ(nullptr, c.hit(10, 129).object);
}

// The cell fills the last 10 pixels of the 40 pixel row but only up to x 50, so the row's bottom
// edge can be tested both over an object and beside one.
const char kResizeRows[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0 row.resize=1)\n"
    "header(height=0)\n"
    "detail(height=40)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=cell band=detail x=\"0\" y=\"30\" height=\"10\" width=\"50\" text=\"c\")\n";

TEST(HitTest, TheBottomEdgeOfAResizeableRow) {
  Control c(kResizeRows, 3);
  // Row 0 lies below the header's line, from 1 to 41.
  const int fy = GetSystemMetrics(SM_CYFRAME);
  // The result -1 stands for the resize edge, the last fy pixels of the row: 41 - fy is its first
  // pixel, and one pixel higher is plain row again with result 0.
  EXPECT_EQ(-1, c.hit(100, 41 - fy).result);
  EXPECT_EQ(0, c.hit(100, 41 - fy).row);
  EXPECT_EQ(0, c.hit(100, 41 - fy - 1).result);
  // An object on the edge is hit instead.
  EXPECT_EQ(1, c.hit(10, 41 - fy).result);
  // The edge exists only while row_resize is set; the same point then answers 0.
  c.in->row_resize = 0;
  EXPECT_EQ(0, c.hit(100, 41 - fy).result);
}

// The header area starts at 30 - 10 = 20, which moves every band above the footer down by 20: the
// second header to 41, row 0 to 72 and row 1 to 97. The footer is placed from the page's height
// instead, its line at 435, where no band is hit.
TEST(HitTest, PrintPreviewPlacesTheBandsOnThePage) {
  Control c(kBands, 2, 400, 600);
  RZ_INSTANCE* in = c.in;
  in->state1 |= RZ_SF1_PRINT_PREVIEW;
  in->preview_margin_top = 30;
  in->preview_offset_y = 10;
  in->page_height = 500;
  in->print.margin_bottom = 40;
  // The header area starts at 20; the footer's line lies at 500 - 40 - 10
  // - 15; rows move down with the page.
  struct Case {
    int32_t y;
    RZ_BAND* band;
    int32_t row;
  } cases[] = {
      {40, in->header_bands, 0},    {60, in->header_bands->next, 0}, {80, in->detail_band, 0},
      {100, in->detail_band, 1},    {435, nullptr, -1},              {440, in->footer_band, 1},
  };
  for (const Case& k : cases) {
    const Control::Hit h = c.hit(200, k.y);
    EXPECT_EQ(k.band, h.band) << k.y;
    EXPECT_EQ(k.row, h.row) << k.y;
  }
  // The cell moves with its row and now starts at 72 + 5 = 77.
  EXPECT_EQ(c.named("cell"), c.hit(50, 80).object);
}

// A nested report drawn after a text, with no child for any row; a text
// that grows with its content.
const char kReport[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=100)\n"
    "detail(height=100)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=grows band=header height.autosize=yes x=\"0\" y=\"10\" height=\"5\" width=\"100\" text=\"a\")\n"
    "text(name=under band=detail x=\"0\" y=\"0\" height=\"20\" width=\"50\" text=\"u\")\n"
    "report(name=nested band=detail x=\"100\" y=\"0\" height=\"50\" width=\"100\" dataobject=\"d_child\")\n";

// The detail starts at 101, so 10,110 is within the text but left of the report, which starts at x
// 100. The report ends the search even for a point outside its own box.
TEST(HitTest, NestedReportsAndGrowingObjects) {
  Control c(kReport, 1);
  // The report is tested first: without its child the search of the band
  // ends, and the text under it is not reached.
  EXPECT_EQ(nullptr, c.hit(10, 110).object);
  // Ending the object search does not lose the band, which is still answered.
  EXPECT_EQ(c.in->detail_band, c.hit(10, 110).band);
  // A growing text is as high as its one line, not its design height and
  // not the rest of the band.
  EXPECT_EQ(c.named("grows"), c.hit(10, 18).object);
  // The text starts at 10 with a design height of 5, so the hit at 18 is beyond its design box,
  // and the miss at 60 is far below its one line of text.
  EXPECT_EQ(nullptr, c.hit(10, 60).object);
}

// Each pane has its own horizontal scroll. The cell ends before document x 110, so with a scroll
// of 100 only its last ten pixels show in the right pane, just after the split bar.
TEST(HitTest, SplitViewTestsTheRightPaneWithItsScroll) {
  Control c(kBands, 2);
  c.in->split_position = 200;
  c.in->hscroll[1] = 100;
  // The right pane's document x 110 lies at 110 - 100 + 200 + 5/4 frame.
  const int32_t x = 110 - 100 + 200 + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  // Two pixels left of the computed x is document x 108, still in the cell; the x itself is 110,
  // the first pixel past it.
  EXPECT_EQ(c.named("cell"), c.hit(x - 2, 60).object);
  EXPECT_EQ(nullptr, c.hit(x, 60).object);
  // Left of the split the second scroll value has no effect, so client x 50 is document x 50.
  EXPECT_EQ(c.named("cell"), c.hit(50, 60).object);
}

}  // namespace
