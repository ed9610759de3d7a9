// The layout grid's geometry: overlap removal by the two direction tables,
// containment, the columns from the edges, a band's rows and its cells; and
// the objects of a report collected in grid units.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "html/api/rzhtmlgrid.h"
#include "rows_fixture.h"

namespace {

// An active element with the given edges and everything else zero, so it has no report object.
RZ_GRID_ELEMENT Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RZ_GRID_ELEMENT e{};
  e.left = left, e.top = top, e.right = right, e.bottom = bottom, e.active = 1;
  return e;
}

// Includes the active flag, so one comparison catches both a wrong move and a wrong deactivation.
struct Rect {
  int32_t left, top, right, bottom, active;
  bool operator==(const Rect&) const = default;
};
Rect Of(const RZ_GRID_ELEMENT& e) { return {e.left, e.top, e.right, e.bottom, e.active}; }

// GoogleTest picks this up for failure messages, which then show coordinates instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")" << (r.active ? "" : " inactive");
}

// One band of the boxes, overlaps removed.
std::vector<Rect> Resolved(std::vector<RZ_GRID_ELEMENT> boxes, int* changed = nullptr) {
  // The boxes came in by value, so the resolver edits this copy and the caller's case data stays
  // as written. The pointers hold because the vector no longer grows.
  std::vector<RZ_GRID_ELEMENT*> band;
  for (auto& b : boxes) band.push_back(&b);
  const RZ_GRID_BAND_ELEMENTS elements{band.data(), static_cast<int32_t>(band.size())};
  const int result = rzGridResolveBand(&elements);
  if (changed) *changed = result;
  std::vector<Rect> out;
  for (const auto& b : boxes) out.push_back(Of(b));
  return out;
}

// Each case gives the boxes in band order and the edges expected afterwards. A moved box keeps its
// size: in the second case the later box goes from 10-30 to 20-40, just far enough to touch the
// first box's right edge, and in the third it goes down by 5, from 35-60 to 40-65.
TEST(LayoutGrid, OverlapsMoveByTheDirectionTables) {
  struct Case {
    const char* what;
    std::vector<RZ_GRID_ELEMENT> boxes;
    std::vector<Rect> expected;
  };
  const std::vector<Case> cases = {
      {"touching edges stay", {Box(0, 0, 10, 10), Box(10, 0, 20, 10), Box(0, 10, 10, 20)},
       {{0, 0, 10, 10, 1}, {10, 0, 20, 10, 1}, {0, 10, 10, 20, 1}}},
      {"corner in the top quarter: right", {Box(0, 0, 20, 20), Box(10, 2, 30, 40)},
       {{0, 0, 20, 20, 1}, {20, 2, 40, 40, 1}}},
      {"corner low and left (yi 3 > xi 0): down", {Box(0, 0, 40, 40), Box(2, 35, 50, 60)},
       {{0, 0, 40, 40, 1}, {2, 40, 50, 65, 1}}},
      {"corner at yi 2, xi 2: right", {Box(0, 0, 40, 40), Box(20, 20, 60, 60)},
       {{0, 0, 40, 40, 1}, {40, 20, 80, 60, 1}}},
      {"one unit below the top counts as quarter 0", {Box(0, 0, 40, 40), Box(1, 1, 60, 60)},
       {{0, 0, 40, 40, 1}, {40, 1, 99, 60, 1}}},
      {"from above, covering the whole height: right", {Box(0, 10, 40, 20), Box(5, 0, 60, 30)},
       {{0, 10, 40, 20, 1}, {40, 0, 95, 30, 1}}},
      {"from above into the first quarter, left part: pushes the other down",
       {Box(0, 10, 40, 50), Box(5, 0, 60, 15)}, {{0, 15, 40, 55, 1}, {5, 0, 60, 15, 1}}},
      {"from above into the third quarter: right", {Box(0, 10, 40, 50), Box(5, 0, 60, 35)},
       {{0, 10, 40, 50, 1}, {40, 0, 95, 35, 1}}},
      {"inside another: the later one is deactivated", {Box(0, 0, 40, 40), Box(5, 5, 10, 10)},
       {{0, 0, 40, 40, 1}, {5, 5, 10, 10, 0}}},
      {"same left edge, earlier narrower: the earlier is deactivated", {Box(0, 0, 10, 10), Box(0, 0, 20, 10)},
       {{0, 0, 10, 10, 0}, {0, 0, 20, 10, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolved(c.boxes), c.expected) << c.what;
  // Starts at a value that neither check below expects, so a result that was never stored would
  // fail.
  int changed = -2;
  Resolved({Box(0, 0, 10, 10), Box(10, 0, 20, 10)}, &changed);
  // Boxes that merely touch at 10 need no move, so the resolver reports 0; the overlapping pair
  // after it reports 1.
  EXPECT_EQ(changed, 0);
  Resolved({Box(0, 0, 20, 20), Box(10, 2, 30, 40)}, &changed);
  EXPECT_EQ(changed, 1);
}

TEST(LayoutGrid, ManyOverlapsEndWithNoneLeft) {
  // A pile of boxes each overlapping the last: the sweep starts over until
  // no two active boxes of the band overlap.
  std::vector<RZ_GRID_ELEMENT> boxes;
  // Boxes are 12 wide and start 3 apart, so each shares some width with the next three and only
  // touches the fourth. The tops jump within 0 to 10 at height 9: the first box covers 0 to 9 and
  // the second 7 to 16, which makes them collide.
  for (int i = 0; i < 30; ++i) boxes.push_back(Box(i * 3, (i * 7) % 11, i * 3 + 12, (i * 7) % 11 + 9));
  const std::vector<Rect> out = Resolved(boxes);
  for (size_t a = 0; a < out.size(); ++a)
    for (size_t b = a + 1; b < out.size(); ++b) {
      // A deactivated box keeps its coordinates and may still lie over another, so it is left out
      // of the comparison.
      if (!out[a].active || !out[b].active) continue;
      // Strict comparisons: boxes that share just an edge do not overlap.
      const bool x = out[a].left < out[b].right && out[b].left < out[a].right;
      const bool y = out[a].top < out[b].bottom && out[b].top < out[a].bottom;
      EXPECT_FALSE(x && y) << a << " and " << b;
    }
}

// Keeps the boxes, the per-band pointers and the computed grid together, because tests read back
// the column and row indices that the layout stores in the boxes.
struct Layout {
  std::vector<RZ_GRID_ELEMENT> boxes;
  std::vector<std::vector<RZ_GRID_ELEMENT*>> bands;
  CrzLayoutGrid grid;
  // Boxes by band: the elements all in one array, each band's in order.
  Layout(std::vector<std::vector<RZ_GRID_ELEMENT>> by_band, uint32_t resolve) {
    // The array must be complete before the next loop takes addresses in it, since a later
    // insertion could move the boxes.
    for (auto& band : by_band) boxes.insert(boxes.end(), band.begin(), band.end());
    size_t at = 0;
    for (auto& band : by_band) {
      bands.emplace_back();
      for (size_t i = 0; i < band.size(); ++i) bands.back().push_back(&boxes[at++]);
    }
    std::vector<RZ_GRID_BAND_ELEMENTS> lists;
    for (auto& b : bands) lists.push_back({b.data(), static_cast<int32_t>(b.size())});
    // The two -1 values set no column range, 8 and 8 are the cells per inch, and the last argument
    // turns overlap removal on or off.
    rzLayoutGridInit(&grid, -1, -1, 8, 8, resolve);
    EXPECT_TRUE(rzLayoutGridComputeLayout(&grid, boxes.data(), static_cast<int32_t>(boxes.size()), lists.data(),
                                          static_cast<int32_t>(lists.size())));
  }
  ~Layout() { rzLayoutGridFree(&grid); }
  // Returns a view on the pointers held here, so it must not outlive the Layout, and its elements
  // are not to be freed.
  RZ_GRID_BAND_ELEMENTS band(size_t i) { return {bands[i].data(), static_cast<int32_t>(bands[i].size())}; }
};

TEST(LayoutGrid, ColumnsComeFromAllEdgesAndJoinOneUnitApart) {
  // Edges 0, 10, 11 (joins 10), 12 (boundary + 2: a new column), 30.
  Layout l({{Box(0, 0, 10, 5), Box(11, 0, 30, 5)}, {Box(12, 0, 30, 5)}}, 1);
  ASSERT_EQ(l.grid.column_count, 3);
  // Start, end and width of each column. In this set-up a unit is 11 wide in the output: 10 units
  // give 110, 2 give 22 and 18 give 198, together the table width of 330.
  const int32_t expected[][3] = {{0, 10, 110}, {10, 12, 22}, {12, 30, 198}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(l.grid.columns[c].start, expected[c][0]) << c;
    EXPECT_EQ(l.grid.columns[c].end, expected[c][1]) << c;
    EXPECT_EQ(l.grid.columns[c].width, expected[c][2]) << c;
  }
  EXPECT_EQ(l.grid.table_width, 30 * 11);
  EXPECT_EQ(l.boxes[0].column_start, 0);
  EXPECT_EQ(l.boxes[0].column_end, 1);
  // The left edge at 11 joined the boundary at 10, so this box starts in column 1; its right edge
  // at 30 closes column 2, hence the end index 3.
  EXPECT_EQ(l.boxes[1].column_start, 1);
  EXPECT_EQ(l.boxes[1].column_end, 3);
  EXPECT_EQ(l.boxes[2].column_start, 2);
  EXPECT_EQ(l.boxes[2].column_end, 3);
}

TEST(LayoutGrid, BandsDoNotInteractAndResolvingCanBeOff) {
  // The same two boxes move apart when they share a band, as the table of cases shows; in separate
  // bands the second one stays at 10.
  Layout separate({{Box(0, 0, 20, 20)}, {Box(10, 2, 30, 40)}}, 1);
  EXPECT_EQ(Of(separate.boxes[1]), (Rect{10, 2, 30, 40, 1}));
  Layout off({{Box(0, 0, 20, 20), Box(10, 2, 30, 40)}}, 0);
  EXPECT_EQ(Of(off.boxes[1]), (Rect{10, 2, 30, 40, 1}));
  // Overlapping, they fight over cells: the later one keeps them all and
  // the earlier one loses every cell.
  const RZ_GRID_BAND_ELEMENTS band = off.band(0);
  CrzBandGrid cells;
  ASSERT_TRUE(rzBandGridPrepare(&cells, &off.grid, &band, 40));
  ASSERT_EQ(cells.row_count, 3);   // edges 0, 2, 20, 40
  ASSERT_EQ(cells.column_count, 3);  // edges 0, 10, 20, 30
  // The earlier box first holds rows 0-1 and columns 0-1. The later one claims cell (1,1), which
  // is marked covered from above; the search goes up to (0,1), left to the origin (0,0), and
  // clears those four cells. Column 0 is then free in all three rows and gets the empty-row mark.
  const uintptr_t later = reinterpret_cast<uintptr_t>(&off.boxes[1]);
  const uintptr_t expected[3][3] = {{RZ_GRID_EMPTY_ROW, 0, 0},
                                    {RZ_GRID_EMPTY_ROW, later, RZ_GRID_COVERED_LEFT},
                                    {RZ_GRID_EMPTY_ROW, RZ_GRID_COVERED_ABOVE, RZ_GRID_COVERED_ABOVE}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rzBandGridCell(&cells, r, c), expected[r][c]) << r << "," << c;
  rzBandGridFree(&cells);
}

TEST(LayoutGrid, BandRowsStartAtTheBandTopAndCellsSpanTheElement) {
  // Rows: 0-2 empty, 2-6 both, 6-10 the tall one only.
  Layout l({{Box(0, 2, 10, 6), Box(10, 2, 30, 10)}}, 1);
  const RZ_GRID_BAND_ELEMENTS band = l.band(0);
  CrzBandGrid cells;
  ASSERT_TRUE(rzBandGridPrepare(&cells, &l.grid, &band, 12));
  ASSERT_EQ(cells.row_count, 3);
  const uintptr_t a = reinterpret_cast<uintptr_t>(&l.boxes[0]), b = reinterpret_cast<uintptr_t>(&l.boxes[1]);
  // Row 0 is the strip from 0 to 2 above both boxes. In the last row the short box has ended, so
  // column 0 is marked empty although the tall box still covers column 1.
  const uintptr_t expected[3][2] = {{RZ_GRID_EMPTY_ROW, 0}, {a, b}, {RZ_GRID_EMPTY_ROW, RZ_GRID_COVERED_ABOVE}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(rzBandGridCell(&cells, r, c), expected[r][c]) << r << "," << c;
  // The tall box spans 2 to 10 and so takes rows 1 and 2; the end index is exclusive.
  EXPECT_EQ(l.boxes[1].row_start, 1);
  EXPECT_EQ(l.boxes[1].row_end, 3);
  rzBandGridFree(&cells);
  // A band one unit high, or without elements, has no rows.
  ASSERT_TRUE(rzBandGridPrepare(&cells, &l.grid, &band, 1));
  // Success with no rows: the height test returns before the elements are looked at.
  EXPECT_EQ(cells.row_count, 0);
  rzBandGridFree(&cells);
  // A null list is fine here because the count of 0 is checked first.
  const RZ_GRID_BAND_ELEMENTS none{nullptr, 0};
  ASSERT_TRUE(rzBandGridPrepare(&cells, &l.grid, &none, 20));
  EXPECT_EQ(cells.row_count, 0);
  rzBandGridFree(&cells);
}

TEST(LayoutGrid, AnElementWithinOneColumnIndexHasNoCell) {
  // The right edge one unit past the boundary joins it: the thin element
  // spans no column.
  Layout l({{Box(0, 0, 10, 4), Box(10, 0, 11, 4)}}, 1);
  EXPECT_EQ(l.grid.column_count, 1);
  // Both edges map to index 1, so the loop that fills cells never runs for this box. It cannot
  // contest the cell of its neighbour, which is why the first box still holds cell (0,0).
  EXPECT_EQ(l.boxes[1].column_start, l.boxes[1].column_end);
  const RZ_GRID_BAND_ELEMENTS band = l.band(0);
  CrzBandGrid cells;
  ASSERT_TRUE(rzBandGridPrepare(&cells, &l.grid, &band, 4));
  EXPECT_EQ(rzBandGridCell(&cells, 0, 0), reinterpret_cast<uintptr_t>(&l.boxes[0]));
  rzBandGridFree(&cells);
}

}  // namespace


namespace {

// A report in thousandths of an inch: 8 cells per inch make 125 a cell.
const char kReport[] =
    "release 7;\r\nrowscriber(units=2 processing=0)\r\nheader(height=1000)\r\ndetail(height=500)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=long name=b dbname=\"b\"))\r\n"
    "text(band=header x=\"0\" y=\"250\" width=\"1000\" height=\"250\" text=\"T\" name=t)\r\n"
    "line(band=header x1=\"0\" y1=\"0\" x2=\"500\" y2=\"0\" pen.style=\"0\" pen.width=\"2\" name=l)\r\n"
    "column(band=detail id=1 x=\"500\" y=\"0\" width=\"1500\" height=\"250\" name=a)\r\n"
    "column(band=detail id=2 x=\"250\" y=\"125\" width=\"0\" height=\"0\" name=b)\r\n";

// A collected object in grid units with its name, so that a failure shows which object is
// misplaced.
struct Cell {
  int32_t left, top, right, bottom;
  std::string name;
  bool operator==(const Cell&) const = default;
};
void PrintTo(const Cell& c, std::ostream* os) {
  *os << c.name << " (" << c.left << "," << c.top << ")-(" << c.right << "," << c.bottom << ")";
}

// Runs just the collection, without a layout, and returns plain values: names are copied into
// strings, so the result doesn't depend on the grid, which is freed before returning.
std::vector<Cell> Collected(RZ_INSTANCE* in, int32_t first, int32_t last) {
  CrzLayoutGrid grid;
  rzLayoutGridInit(&grid, first, last, 8, 8, 0);
  EXPECT_TRUE(rzLayoutGridCollectObjects(&grid, in));
  std::vector<Cell> out;
  for (int32_t i = 0; i < grid.element_count; ++i) {
    const RZ_GRID_ELEMENT& e = grid.elements[i];
    out.push_back({e.left, e.top, e.right, e.bottom, e.object->name});
  }
  rzLayoutGridFree(&grid);
  return out;
}

TEST(LayoutGrid, CollectsThePlacedObjectsInCellsPerBand) {
  rowstest::Control c(kReport);
  ASSERT_NE(c.window, nullptr);
  RZ_INSTANCE* in = c.in();
  // Remembered because collecting temporarily overwrites the instance's resolutions; the check
  // further down proves that they are put back.
  const int16_t dpi = in->screen_dpi_x;
  // Positions are relative to the band; the line is not placed; a zero size
  // takes one unit.
  EXPECT_EQ(Collected(in, -1, -1),
            (std::vector<Cell>{{0, 2, 8, 4, "t"}, {4, 0, 16, 2, "a"}, {2, 1, 3, 2, "b"}}));
  EXPECT_EQ(in->screen_dpi_x, dpi);
  // The column range takes column objects by their column number.
  EXPECT_EQ(Collected(in, 2, 5), (std::vector<Cell>{{0, 2, 8, 4, "t"}, {2, 1, 3, 2, "b"}}));
  // A last column below 1, or a last column without a first one, takes no column objects, so the
  // text alone is left.
  EXPECT_EQ(Collected(in, 0, 0), (std::vector<Cell>{{0, 2, 8, 4, "t"}}));
  EXPECT_EQ(Collected(in, -1, 3), (std::vector<Cell>{{0, 2, 8, 4, "t"}}));
}

TEST(LayoutGrid, AnInstancesBandsShareTheColumns) {
  rowstest::Control c(kReport);
  ASSERT_NE(c.window, nullptr);
  CrzLayoutGrid grid;
  rzLayoutGridInit(&grid, -1, -1, 8, 8, 1);
  ASSERT_TRUE(rzLayoutGridCollectObjects(&grid, c.in()));
  // Needs the collected elements, so it has to follow rzLayoutGridCollectObjects.
  ASSERT_TRUE(rzLayoutGridComputeInstance(&grid, c.in()));
  // The edges of both bands: 0, 2, 3, 4, 8, 16; 3 joins 2, so the columns
  // start at 0, 2, 4 and 8.
  ASSERT_EQ(grid.column_count, 4);
  const int32_t starts[] = {0, 2, 4, 8};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid.columns[i].start, starts[i]) << i;
  EXPECT_EQ(grid.table_width, 16 * 11);
  RZ_GRID_BAND_ELEMENTS detail;
  ASSERT_TRUE(rzLayoutGridBandElements(&grid, c.in()->detail_band, &detail));
  // Column "b" runs from 2 to 3 and so spans no column, yet it remains in the band's list; it
  // drops out later, when cells are filled.
  EXPECT_EQ(detail.count, 2);
  // The list belongs to the caller, while the elements it points to belong to the grid and go with
  // it.
  free(detail.elements);
  rzLayoutGridFree(&grid);
}

}  // namespace

namespace {

// The generator's object writers stand in as the object's name in its
// cell, with the style's alignment right for columns.
void NameStyle(void*, RZ_OBJECT* object, RZ_HTML_ITEM* style, int32_t, uint32_t) {
  // Shows up as ALIGN=right on the detail cell and ALIGN=left on the header cell in the expected
  // text.
  style->alignment = object->kind == RZ_OBJ_COLUMN ? 1 : 0;
}
// The first argument is the pointer stored last in RZ_GRID_OBJECT_WRITER, here the HTML writer of
// the test.
void NameObject(void* writer, RZ_OBJECT* object, RZ_HTML_ITEM*, int32_t row) {
  rzHtmlWriteEscaped(static_cast<RZ_HTML_WRITER*>(writer), object->name, 0);
}

TEST(LayoutGrid, WritesTheTableAndEachBandsRows) {
  // The added data row gives the detail band a row 0 to write.
  rowstest::Control c(std::string(kReport) + "data(\"x\", 1)\r\n");
  ASSERT_NE(c.window, nullptr);
  RZ_INSTANCE* in = c.in();
  CrzLayoutGrid grid;
  rzLayoutGridInit(&grid, -1, -1, 8, 8, 1);
  ASSERT_TRUE(rzLayoutGridCollectObjects(&grid, in));
  ASSERT_TRUE(rzLayoutGridComputeInstance(&grid, in));
  RZ_HTML_WRITER w;
  rzHtmlWriterInit(&w, 0, 0, 0);
  const RZ_GRID_TABLE_OPTIONS options{1, -1, 0, 0, 1};
  // Writes the opening tag and a row that fixes the column widths: the columns 0-2, 2-4, 4-8 and
  // 8-16 at 11 a unit give 22, 22, 44 and 88.
  rzLayoutGridWriteTableStart(&grid, &w, in, &options);
  const RZ_GRID_OBJECT_WRITER objects{NameStyle, NameObject, &w};
  // Each band gets its own cell matrix but shares the grid's columns, so the rows of both line up
  // in one table.
  for (RZ_BAND* band : {in->header_bands, in->detail_band}) {
    RZ_GRID_BAND_ELEMENTS elements;
    ASSERT_TRUE(rzLayoutGridBandElements(&grid, band, &elements));
    CrzBandGrid cells;
    // The height is in report units, 1000 and 500 here, and matters only for the test against 1.
    ASSERT_TRUE(rzBandGridPrepare(&cells, &grid, &elements, band->height));
    rzBandGridWriteRows(&cells, &w, in, band, 0, band == in->header_bands, &options, &objects);
    rzBandGridFree(&cells);
    free(elements.elements);
  }
  // The closing tag is left to the caller, since any number of bands may be written after the
  // table start.
  rzHtmlTagTABLEEnd(&w);
  // The text covers 0 to 8 and so the first three columns, hence COLSPAN=3; "a" covers 4 to 16,
  // the last two. The edge of "b" at 1 splits the detail into two rows, which gives "a" its
  // ROWSPAN=2. Cells covered by a span leave an empty line instead of a tag.
  EXPECT_EQ(std::string(w.page.text),
            "<TABLE CELLSPACING=0 CELLPADDING=0 BORDER WIDTH=176>\r\n\r\n"
            "<TR><TD NOWRAP WIDTH=22><TD NOWRAP WIDTH=22><TD NOWRAP WIDTH=44><TD NOWRAP WIDTH=88></TR>\r\n"
            // The header: an empty first row above the text, which spans two
            // columns.
            "<TR>\r\n    <TD></TD>\r\n    <TD></TD>\r\n    <TD></TD>\r\n    <TD></TD>\r\n</TR>\r\n"
            "<TR>\r\n    <TH ALIGN=left COLSPAN=3>t</TH>\r\n\r\n\r\n    <TD></TD>\r\n</TR>\r\n"
            // The detail: "a" spans two rows from the top; "b", one unit
            // wide, spans no column and is not written.
            "<TR>\r\n    <TD></TD>\r\n    <TD></TD>\r\n    <TD NOWRAP ALIGN=right COLSPAN=2 ROWSPAN=2>a</TD>\r\n\r\n</TR>\r\n"
            "<TR>\r\n    <TD></TD>\r\n    <TD></TD>\r\n\r\n\r\n</TR>\r\n"
            "</TABLE>\r\n");
  // Comes after the comparison, which still reads the writer's page text.
  rzHtmlWriterDestroy(&w);
  rzLayoutGridFree(&grid);
}

}  // namespace
