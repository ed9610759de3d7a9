// The label layout over compiled label presentations (units of screen
// pixels, so that positions read directly): the copies per cell, their
// cutting, row offsets and visibility, the outlines drawn
// into a memory bitmap, and the mappings between displayed cells and
// stored rows.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzgeometry.h"
#include "core/api/rznup.h"
#include "core/api/rzentries.h"
#include "core/api/rzshapes.h"
#include "dib_canvas.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "label_fixture.h"
#include "rzcompile_fixture.h"

namespace {

using namespace labeltest;

TEST_F(LabelLayout, ThreeAcrossTwoDownMakesSixCopiesInTheirCells) {
  const int32_t width = Built(3, 2);

  EXPECT_EQ(in_->rows_per_detail, 6);
  EXPECT_EQ(in_->detail_band->height, 2 * (50 + 5));
  EXPECT_NE(in_->state1 & RZ_SF1_PRINT_PREVIEW, 0u);
  for (RZ_BAND* b : {in_->header_bands, in_->footer_band, in_->summary_band}) EXPECT_EQ(b->height, 0);

  // The design objects keep their places at the head of the chain and are
  // never shown; every copy follows them, six per object in cell order.
  std::vector<RZ_OBJECT*> chain = Chain();
  ASSERT_EQ(chain.size(), 6u * 7u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(chain[i]->name, kDesign[i]);
    EXPECT_EQ(chain[i]->flags & RZ_OBJF_GENERATED, 0);
    EXPECT_EQ(Shown(chain[i], 0), 0);
  }
  for (size_t i = 6; i < chain.size(); ++i) {
    RZ_OBJECT* o = chain[i];
    const size_t k = (i - 6) % 6;
    EXPECT_STREQ(o->name, kDesign[(i - 6) / 6]);
    EXPECT_NE(o->flags & RZ_OBJF_GENERATED, 0);
    EXPECT_EQ(o->band, in_->detail_band);
    ASSERT_NE(o->layout_cache, nullptr);
    EXPECT_NE(o->layout_cache, chain[(i - 6) / 6]->layout_cache);
    EXPECT_EQ(static_cast<RZ_LAYOUT_CACHE*>(o->layout_cache)->label, k + 1);
  }
  EXPECT_EQ(in_->detail_band->last_object, chain.back());

  // Row and column of each cell: label 4 lies in row 1, column 1.
  const struct {
    int row, column;
  } cells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
  std::vector<RZ_OBJECT*> ca = Clones("ca");
  ASSERT_EQ(ca.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    EXPECT_EQ(Slot(ca[k], 0), 2 + 110 * cells[k].column);
    EXPECT_EQ(Slot(ca[k], 1), 3 + 55 * cells[k].row);
    EXPECT_EQ(Slot(ca[k], 2), 30);
    EXPECT_EQ(Slot(ca[k], 3), 10);
    EXPECT_EQ(Pixels(*Slots(ca[k]).position[0]), 2 + 110 * cells[k].column);
  }
  // The design slots are left as they were: the copies own theirs.
  RZ_OBJECT_SLOTS design = Slots(chain[0]);
  EXPECT_EQ(Units(*design.position[0]), 2);
  EXPECT_EQ(Units(*design.position[1]), 3);
  EXPECT_EQ(width, in_->widest_right_edge);
  EXPECT_EQ(width, 220 + 101);
}

TEST_F(LabelLayout, TopDownFillsColumnsFirst) {
  Built(3, 2, 0, "label.topdown=yes");
  std::vector<RZ_OBJECT*> ca = Clones("ca");
  ASSERT_EQ(ca.size(), 6u);
  const struct {
    int row, column;
  } cells[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    EXPECT_EQ(Slot(ca[k], 0), 2 + 110 * cells[k].column);
    EXPECT_EQ(Slot(ca[k], 1), 3 + 55 * cells[k].row);
  }
}

TEST_F(LabelLayout, CopiesAreCutToTheirCells) {
  Built(3, 2);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    const int32_t left = 110 * (k % 3), top = 55 * (k / 3);
    // Poking out to the right and below: cut at the cell's edges.
    RZ_OBJECT* wide = Clones("wide")[k];
    EXPECT_EQ(Slot(wide, 0), left + 90);
    EXPECT_EQ(Slot(wide, 2), 11);
    EXPECT_EQ(Slot(wide, 1), top + 45);
    EXPECT_EQ(Slot(wide, 3), 6);
    EXPECT_EQ(Pixels(*Slots(wide).position[2]), 11);
    EXPECT_EQ(Shown(wide, 0), 1);
    // Starting beyond the right edge: no width left, never shown.
    RZ_OBJECT* beyond = Clones("beyond")[k];
    EXPECT_LE(Pixels(*Slots(beyond).position[2]), 0);
    EXPECT_EQ(Shown(beyond, 0), 0);
    // Starting before the cell: moved to its start, its size kept.
    RZ_OBJECT* cb = Clones("cb")[k];
    EXPECT_EQ(Slot(cb, 0), left);
    EXPECT_EQ(Slot(cb, 1), top);
    EXPECT_EQ(Slot(cb, 2), 30);
    EXPECT_EQ(Slot(cb, 3), 10);
    // A line keeps both ends inside the cell.
    RZ_OBJECT* slant = Clones("slant")[k];
    EXPECT_EQ(Slot(slant, 0), left + 5);
    EXPECT_EQ(Slot(slant, 1), top + 51);
    EXPECT_EQ(Slot(slant, 2), left + 101);
    EXPECT_EQ(Slot(slant, 3), top + 2);
  }
}

TEST_F(LabelLayout, CopiesReadTheRowOfTheirCell) {
  Built(3, 2);
  // Detail lines start at rows 0 and 6: in the second line only cell 0 has
  // a row.
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    RZ_OBJECT* ca = Clones("ca")[k];
    EXPECT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(ca)->row_in_detail, k);
    EXPECT_EQ(ca->visible, nullptr);
    RZ_OBJECT* twice = Clones("twice")[k];
    RZ_EVAL_CONTEXT at0 = {in_, 0, in_->row_store};
    EXPECT_EQ(rzEvalNumber(reinterpret_cast<RZ_COMPUTE_OBJ*>(twice)->expression, &at0), 10.0 * k + 1);
    EXPECT_EQ(Shown(twice, 0), 1);
    EXPECT_EQ(Shown(twice, 6), k == 0 ? 1 : 0);
    EXPECT_EQ(Shown(Clones("wide")[k], 6), k == 0 ? 1 : 0);
  }
  // The design compute still reads its own row.
  RZ_EVAL_CONTEXT at2 = {in_, 2, in_->row_store};
  EXPECT_EQ(rzEvalNumber(reinterpret_cast<RZ_COMPUTE_OBJ*>(Chain()[1])->expression, &at2), 21.0);
}

TEST_F(LabelLayout, TableBlobCopiesKeepTheirCellIndex) {
  rztest::Compiled blob(
      "release 7;\r\nrowscriber(units=1 processing=2 label.width=100 label.height=50 label.rows=1 "
      "label.columns=2 )\r\n"
      "table(column=(type=blob name=pic dbname=\"pic\" ) )\r\n"
      "tableblob(name=tb band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" table=\"t\" keyclause=\"k\" "
      "template=\"t.doc\" clientname=\"'c'\" )\r\n");
  ASSERT_NE(blob.instance, nullptr) << blob.error;
  in_ = blob.instance;
  rzBuildLabelLayout(in_);
  std::vector<RZ_OBJECT*> tb = Clones("tb");
  ASSERT_EQ(tb.size(), 2u);
  for (uint16_t k = 0; k < 2; ++k) {
    EXPECT_EQ(reinterpret_cast<RZ_TABLEBLOB_OBJ*>(tb[k])->index, k);
    EXPECT_EQ(Slot(tb[k], 0), 1 + 100 * k);  // no gap between these labels
  }
  EXPECT_EQ(reinterpret_cast<RZ_TABLEBLOB_OBJ*>(Chain()[0])->index, 0);
  in_ = nullptr;
}





TEST_F(LabelLayout, NoLabelCellsLeaveOneRowPerLine) {
  Built(0, 2, 0);
  EXPECT_EQ(in_->rows_per_detail, 1);
  EXPECT_EQ(Chain().size(), 6u);
}

// ---- Outlines ----

class LabelOutlines : public LabelLayout {
 protected:
  // The black pixels' bounding box inside the area of cell (r, c) with a
  // margin of two pixels around it (empty when none is black).
  static RECT Drawn(const DibCanvas& canvas, int r, int c) {
    RECT area{110 * c - 2, 55 * r - 2, 110 * c + 104, 55 * r + 54};
    if (area.left < 0) area.left = 0;
    if (area.top < 0) area.top = 0;
    return canvas.changed(RGB(255, 255, 255), area);
  }
  RZ_DRAW_CONTEXT Context(HDC dc, HRGN region = nullptr) {
    RZ_DRAW_CONTEXT c{};
    c.dc = dc;
    c.band = in_->detail_band;
    c.update_region = region;
    return c;
  }
};

TEST_F(LabelOutlines, OneOutlinePerCellWithTheLastRowOnePixelShorter) {
  Compile(3, 2, "label.shape=rectangle");
  DibCanvas canvas(400, 130);
  RZ_DRAW_CONTEXT context = Context(canvas.dc);
  HGDIOBJ pen = SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
  rzDrawLabelOutlines(in_, 0, &context);
  EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(WHITE_PEN)) << "the previous pen is back";
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      RECT d = Drawn(canvas, r, c);
      EXPECT_EQ(d.left, 110 * c);
      EXPECT_EQ(d.right, 110 * c + 101);
      EXPECT_EQ(d.top, 55 * r);
      EXPECT_EQ(d.bottom, 55 * r + (r == 1 ? 50 : 51));
      // A hollow outline: the middle stays white.
      EXPECT_EQ(canvas.colour_at(110 * c + 50, 55 * r + 25), RGB(255, 255, 255));
      EXPECT_EQ(canvas.colour_at(110 * c, 55 * r + 25), RGB(0, 0, 0));
    }
}

TEST_F(LabelOutlines, ShapeDecidesTheOutline) {
  const struct {
    const char* shape;
    bool corner;  // the cell's top-left pixel is drawn
  } cases[] = {{"label.shape=rectangle", true},
               {"label.shape=ellipse", false},
               {"label.shape=roundrectangle label.ellipse_width=30 label.ellipse_height=30", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.shape);
    Compile(1, 1, k.shape);
    DibCanvas canvas(150, 80);
    RZ_DRAW_CONTEXT context = Context(canvas.dc);
    rzDrawLabelOutlines(in_, 0, &context);
    EXPECT_EQ(canvas.colour_at(0, 0) == RGB(0, 0, 0), k.corner);
    EXPECT_EQ(canvas.colour_at(50, 0), RGB(0, 0, 0));
    RECT d = Drawn(canvas, 0, 0);
    EXPECT_EQ(d.right, 101);
    EXPECT_EQ(d.bottom, 50);
  }
}

TEST_F(LabelOutlines, CellsOutsideTheUpdateRegionAreSkippedUnlessMeasuring) {
  Compile(3, 2, "label.shape=rectangle");
  for (bool measuring : {false, true}) {
    SCOPED_TRACE(measuring ? "measuring" : "drawing");
    DibCanvas canvas(400, 130);
    HRGN region = CreateRectRgn(0, 0, 60, 30);  // inside cell 0 only
    RZ_DRAW_CONTEXT context = Context(canvas.dc, region);
    in_->state2 = measuring ? (in_->state2 | RZ_SF2_SCREEN_TEXT_METRICS) : (in_->state2 & ~RZ_SF2_SCREEN_TEXT_METRICS);
    rzDrawLabelOutlines(in_, 0, &context);
    DeleteObject(region);
    EXPECT_EQ(Drawn(canvas, 0, 0).left, 0);
    RECT far = Drawn(canvas, 1, 1);
    EXPECT_EQ(far.left < far.right, measuring);
  }
}

TEST_F(LabelOutlines, CellsFollowTheScrollAndTheBandOffset) {
  Compile(2, 1, "label.shape=rectangle");
  in_->hscroll[0] = 7;
  DibCanvas canvas(300, 100);
  RZ_DRAW_CONTEXT context = Context(canvas.dc);
  context.band_offset = 20;
  rzDrawLabelOutlines(in_, 0, &context);
  RECT d = canvas.changed(RGB(255, 255, 255), RECT{100, 0, 300, 100});
  EXPECT_EQ(d.left, 110 - 7);
  EXPECT_EQ(d.top, 20);
}

// ---- Displayed cells and stored rows ----

class NupCells : public LabelLayout {
 protected:
  // Three across, one down; the column-object table holds the copies of
  // ca then those of cb, as the presentation's tab order would.
  void SetUp() override {
    Built(3, 1, 9);
    ASSERT_EQ(in_->rows_per_detail, 3);
    std::vector<RZ_OBJECT*> table = Clones("ca");
    for (RZ_OBJECT* o : Clones("cb")) table.push_back(o);
    RZ_ROW_STORE* s = in_->row_store;
    s->tabOrder = static_cast<RZ_OBJECT**>(kvstg_alc(in_->pool, sizeof(RZ_OBJECT*) * table.size(), in_->sub));
    for (size_t i = 0; i < table.size(); ++i) s->tabOrder[i] = table[i];
    s->tabOrderCount = static_cast<int16_t>(table.size());
  }
};

TEST_F(NupCells, StoredPositionOfADisplayedCell) {
  const struct {
    int32_t row;
    uint16_t display;
    int32_t stored_row;
    uint16_t stored_column;
  } cases[] = {{6, 0, 6, 1},           {6, 1, 7, 1},          {6, 2, 8, 1}, {3, 4, 4, 2},
               {3, 0xFFFF, 3, 0xFFFF}, {3, 6, 3, 6},  // beyond the table
               {3, 9999, 3, 9999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.display));
    int32_t row = -9;
    uint16_t column = 77;
    rzRowBufferPos(in_, c.row, c.display, &row, &column);
    EXPECT_EQ(row, c.stored_row);
    EXPECT_EQ(column, c.stored_column);
  }
  // One row per line: unchanged.
  in_->rows_per_detail = 1;
  int32_t row = 0;
  uint16_t column = 0;
  rzRowBufferPos(in_, 6, 4, &row, &column);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(column, 4);
}

TEST_F(NupCells, DisplayedCellOfAStoredPosition) {
  const struct {
    int32_t row;
    uint16_t column;
    int found;
    int32_t first_row;
    uint16_t display;
  } cases[] = {{7, 1, 1, 6, 1}, {8, 2, 1, 6, 5}, {0, 2, 1, 0, 3}, {5, 1, 1, 3, 2},
               {7, 3, 0, -9, 77},  // no copy shows column 3
               {7, 0xFFFF, 1, 7, 0xFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
    int32_t row = -9;
    uint16_t display = 77;
    EXPECT_EQ(rzRowOfNupCell(in_, c.row, c.column, &row, &display), c.found);
    EXPECT_EQ(row, c.first_row);
    EXPECT_EQ(display, c.display);
  }
  in_->rows_per_detail = 1;
  int32_t row = 0;
  uint16_t display = 0;
  EXPECT_EQ(rzRowOfNupCell(in_, 7, 2, &row, &display), 1);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(display, 2);
}

}  // namespace
