// Nested reports on the orders and their lines of a SQLite database that
// Python made: each order's child retrieved with its id and bound to its
// row, measured by the parent's layout and painted into the report object
// on screen (a reference picture, and every line's ink where Python's rows
// put it), in print preview and in newspaper columns; the recursion guard,
// the rich-text refusal and the binding rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "box_watch.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "dib_canvas.h"
#include "kvrzmsgs.h"
#include "nested_fixture.h"
#include "paint_fixture.h"
#include "png_golden.h"
#include "present/api/rzlayout.h"
#include "present/api/rzmetafile.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpreview.h"
#include "rows/api/rzgroups.h"

namespace {

using namespace nestedtest;
using retrievetest::row_text;

constexpr int kReportX = 140, kReportY = 2, kLine = 14;

// The canvas compared with the module's reference picture (written anew
// with KV_GDI_GOLDEN_WRITE set).
::testing::AssertionResult matches(const DibCanvas& c, const std::string& name) {
  const std::string golden = std::string(KV_SOURCE_DIR) + "/testdata/" + name + ".png";
  if (getenv("KV_GDI_GOLDEN_WRITE")) {
    std::vector<uint32_t> px(c.bits, c.bits + c.w * c.h);
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return save_png(golden, px.data(), c.w, c.h, c.w) ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "cannot write " << golden;
  }
  return compare_png(c, golden, "/tmp/" + name);
}

// Print preview of 300-dpi pages at 32 % (or the zoom), page width and
// height in printer pixels.
void preview(RZ_INSTANCE* in, int32_t page_width, int32_t page_height, int16_t zoom = 32) {
  in->device_dpi_x = in->device_dpi_y = 300;
  in->page_height = in->printable_page_height = page_height;
  in->page_width = page_width;
  in->preview_zoom = zoom;
  in->state1 |= RZ_SF1_PRINT_PREVIEW;
  rzNestedPreviewMode(in, 1);
  rzLayout(in, nullptr);
  in->row_store->firstVisible = in->pages[0].first_row;
  in->row_store->lastVisible = in->pages[0].last_row;
}

// The control painted on the canvas as print preview paints its sheet,
// newspaper column by column.
void preview_paint(RZ_INSTANCE* in, DibCanvas& canvas) {
  struct Target {
    RZ_INSTANCE* in;
    DibCanvas* canvas;
  } target{in, &canvas};
  rzPreviewColumnsPaint(
      in,
      [](void* p) {
        auto* t = static_cast<Target*>(p);
        RZ_PAINT_CONTEXT c = painttest::context_on(t->canvas->dc);
        RECT all = {0, 0, t->canvas->w, t->canvas->h};
        c.paint_rect = &all;
        rzPaintControl(t->in, &c);
      },
      &target);
}

class Nested : public NestedTest {
 protected:
  // The whole control painted on the canvas.
  void paint(DibCanvas& canvas) {
    RZ_PAINT_CONTEXT c = painttest::context_on(canvas.dc);
    RECT all = {0, 0, canvas.w, canvas.h};
    c.paint_rect = &all;
    rzPaintControl(in_, &c);
  }
  // Python's lines of the order, as the child's rows print.
  std::string python_lines(int order) {
    return db_.python(retrievetest::python_printer(
        "SELECT line_no, item, qty FROM lines WHERE order_id = ? ORDER BY line_no", "(" + std::to_string(order) + ",)"));
  }
  // The child's rows for the parent row, as text.
  std::string child_rows(int32_t row) {
    RZ_INSTANCE* child = rzNestedSwitchTo(in_, 0, row, in_->detail_band, &report()->h);
    if (!child) return "no child";
    std::string out = retrievetest::rows_text(child);
    rzNestedLeave(child, row);
    return out;
  }
  // Every line's item inked in its order's row.
  void expect_every_item(const DibCanvas& c) {
    const int32_t detail_top = in_->detail_band->top;
    for (int32_t r = 0; r < kOrders; ++r) {
      const int32_t top = detail_top + level(r)->top + kReportY + 1;
      for (int k = 0; k < lines_of(r + 1); ++k)
        EXPECT_GT(ink(c, RECT{kReportX + 24, top + k * kLine, kReportX + 104, top + (k + 1) * kLine}), 20)
            << "order " << r + 1 << " line " << k + 1;
    }
  }
  // The index of the parent's page record holding the row, -1 for none.
  int32_t page_record_of(int32_t row) const {
    for (int32_t i = 0; i <= in_->page_last; ++i)
      if (in_->pages[i].first_row <= row && row <= in_->pages[i].last_row) return i;
    return -1;
  }
  // Black pixels in the rectangle.
  static int ink(const DibCanvas& c, RECT r) {
    r.right = std::min<LONG>(r.right, c.w);
    r.bottom = std::min<LONG>(r.bottom, c.h);
    return c.count(r, RGB(0, 0, 0));
  }
};

TEST_F(Nested, EveryOrderShowsItsOwnLinesOnScreen) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  ASSERT_EQ(retrieved_, kOrders);
  ASSERT_NE(report(), nullptr);
  ASSERT_TRUE(in_->state2 & RZ_SF2_HAS_NESTED);
  RZ_INSTANCE* child = nullptr;
  for (int32_t r = 0; r < kOrders; ++r) {
    const int order = r + 1;
    RZ_NESTED_CHILD_RECORD* rec = record(r);
    ASSERT_NE(rec, nullptr) << "row " << r;
    ASSERT_NE(rec->head.child, nullptr) << "row " << r;
    if (!child) child = rec->head.child;
    EXPECT_EQ(rec->head.child, child) << "one child control serves every row";
    EXPECT_EQ(rec->primary_count, lines_of(order)) << "row " << r;
    EXPECT_EQ(child_rows(r), python_lines(order)) << "row " << r;
    // The row is as high as the report object's top, its child's rows
    // and the band's margin below its objects.
    const int32_t child_height = 1 + kLine * lines_of(order);
    EXPECT_EQ(rec->height, child_height) << "row " << r;
    EXPECT_EQ(level(r)->height, std::max(20, kReportY + child_height + 4)) << "row " << r;
  }
  ASSERT_TRUE(child->state2 & RZ_SF2_NESTED);
  EXPECT_EQ(child->nested_child->enter_count, 0) << "left after every use";
  EXPECT_EQ(child->row_store->primaryCount, 0) << "no row's buffer stays in the child";
  EXPECT_FALSE(IsWindowVisible(child->window));

  DibCanvas canvas(320, 1300);
  paint(canvas);
  EXPECT_TRUE(matches(canvas, "orders_screen"));
  const int32_t detail_top = in_->detail_band->top;
  for (int32_t r = 0; r < kOrders; ++r) {
    const int32_t top = detail_top + level(r)->top + kReportY + 1;
    for (int k = 0; k < lines_of(r + 1); ++k) {
      const RECT line_no = {kReportX, top + k * kLine, kReportX + 20, top + (k + 1) * kLine};
      const RECT item = {kReportX + 24, top + k * kLine, kReportX + 104, top + (k + 1) * kLine};
      EXPECT_GT(ink(canvas, line_no), 5) << "order " << r + 1 << " line " << k + 1;
      EXPECT_GT(ink(canvas, item), 20) << "order " << r + 1 << " line " << k + 1;
    }
    // Nothing below the last line within the row.
    const RECT below = {kReportX, top + lines_of(r + 1) * kLine, kReportX + 150,
                        detail_top + level(r)->top + level(r)->height};
    EXPECT_EQ(ink(canvas, below), 0) << "order " << r + 1;
  }
}

TEST_F(Nested, PreviewLaysTheChildrenOutAtPrinterResolution) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  ASSERT_EQ(retrieved_, kOrders);
  preview(in_, 1000, 1100);
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->state1 & RZ_SF1_PRINT_PREVIEW) << "the child follows its parent into preview";
  EXPECT_EQ(child->device_dpi_y, 300);
  EXPECT_EQ(child->page_height, 1100);
  ASSERT_GE(in_->page_last, 1) << "the orders fill more than one page";
  const double scale = 96.0 / 300 * 0.32;
  for (int32_t r = 0; r < kOrders; ++r) {
    RZ_NESTED_CHILD_RECORD* rec = record(r);
    ASSERT_NE(rec, nullptr);
    // At printer resolution the lines are 300/96 times as high.
    const int32_t line = kLine * 300 / 96;
    EXPECT_EQ(rec->height, 1 + line * lines_of(r + 1)) << "row " << r;
    EXPECT_EQ(rec->page_last, 0) << "a child fits on its parent's page";
    EXPECT_NEAR(level(r)->height, static_cast<int>((kReportY * 300 / 96 + rec->height + 4 * 300 / 96) * scale), 2)
        << "row " << r;
  }
  EXPECT_EQ(rzNestedAvailHeight(child, 1), kLine * 300 / 96) << "the child's own detail height, in printer pixels";
  // The first page painted as preview shows it.
  DibCanvas canvas(320, 400);
  paint(canvas);
  EXPECT_TRUE(matches(canvas, "orders_preview"));
  const RECT lines = {static_cast<LONG>(kReportX * scale * 300 / 96), 0, 320, 400};
  EXPECT_GT(ink(canvas, lines), 50) << "the children's lines are painted";
  rzNestedPreviewMode(in_, 0);
  in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  EXPECT_FALSE(child->state1 & RZ_SF1_PRINT_PREVIEW);
}

TEST_F(Nested, APreviewedChildTallerThanAPageGoesOnOverThePagesAfterIt) {
  // Order 2 gets 120 lines of 43 printer pixels: more than four pages of
  // 1100.
  ASSERT_EQ(db_.python(tall_order(2)), "");
  ASSERT_NO_FATAL_FAILURE(open(orders_source(), 640));
  ASSERT_EQ(retrieved_, kOrders);
  constexpr int32_t kPage = 1100, kPrinterLine = kLine * 300 / 96;
  preview(in_, 1000, kPage, 100);
  RZ_NESTED_CHILD_RECORD* rec = record(1);
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->primary_count, 120);
  EXPECT_TRUE(rec->head.state & RZ_NESTED_ROW_IN_PAGES) << "laid out in the parent's pages";
  ASSERT_GE(rec->page_last, 4);
  // The parent's page record holding order 2 spans the child's pages.
  const int32_t own = page_record_of(1);
  ASSERT_GE(own, 0);
  const RZ_PAGE_RECORD& parent_page = in_->pages[own];
  ASSERT_GE(parent_page.page_count, rec->page_last + 1);
  // The child's pages are the parent's: one after another from the page
  // its row starts on, a page apart, every line on one of them once, and
  // a full page holds as many lines as fit.
  const auto* pages = static_cast<const RZ_PAGE_RECORD*>(rec->pages);
  EXPECT_EQ(pages[0].absolute_base, parent_page.absolute_base);
  EXPECT_EQ(pages[0].first_row, 0);
  EXPECT_EQ(pages[rec->page_last].last_row, 119);
  EXPECT_GT(pages[1].top, 0);
  EXPECT_LE(pages[1].top, kPage);
  for (int32_t j = 1; j <= rec->page_last; ++j) {
    EXPECT_EQ(pages[j].absolute_base, pages[0].absolute_base + j) << "page " << j;
    EXPECT_EQ(pages[j].first_row, pages[j - 1].last_row + 1) << "page " << j;
    EXPECT_EQ(pages[j].top, pages[1].top + (j - 1) * kPage) << "page " << j;
    if (j < rec->page_last) {
      EXPECT_EQ(pages[j].last_row - pages[j].first_row + 1, kPage / kPrinterLine) << "page " << j;
    }
  }
  // Every later page of the record shows its own lines from the detail
  // area's top, and the order's own row no more; the second is the
  // reference picture.
  const int32_t detail_top = in_->detail_band->top;
  for (int32_t sub = 1; sub <= rec->page_last; ++sub) {
    SCOPED_TRACE("page " + std::to_string(sub + 1) + " of the record");
    in_->preview_record = own;
    in_->preview_sub_page = sub;
    in_->vscroll[0] = static_cast<int32_t>(parent_page.top * 96.0 / 300);
    in_->row_store->firstVisible = parent_page.first_row;
    in_->row_store->lastVisible = parent_page.last_row;
    DibCanvas canvas(320, 400);
    preview_paint(in_, canvas);
    if (sub == 1) {
      EXPECT_TRUE(matches(canvas, "orders_preview_continued"));
    }
    EXPECT_GT(ink(canvas, RECT{kReportX + 24, detail_top, kReportX + 104, detail_top + kLine + 2}), 20)
        << "its first line at the top";
    // The last page goes on with the next orders below the lines.
    if (sub == rec->page_last) continue;
    EXPECT_EQ(ink(canvas, RECT{2, detail_top, kReportX - 2, 400}), 0) << "no order is repeated";
    const int32_t lines = pages[sub].last_row - pages[sub].first_row + 1;
    const int32_t bottom = detail_top + (lines * kPrinterLine) * 96 / 300;
    EXPECT_GT(ink(canvas, RECT{kReportX + 24, bottom - kLine, kReportX + 104, bottom}), 20) << "its last line";
    EXPECT_EQ(ink(canvas, RECT{kReportX, bottom + 2, 320, detail_top + kPage * 96 / 300}), 0) << "below its last line";
  }
  // In two newspaper columns of 300 pixels the sheet shows the record's
  // second and third pages side by side, each with its own lines from the
  // top.
  in_->print.columns = 2;
  in_->print.columns_width = 300;
  in_->preview_sub_page = 1;
  DibCanvas sheet(640, 400);
  preview_paint(in_, sheet);
  for (int c = 0; c < 2; ++c) {
    const LONG x = 300 * c;
    EXPECT_EQ(ink(sheet, RECT{x + 2, detail_top, x + kReportX - 2, 400}), 0) << "column " << c;
    EXPECT_GT(ink(sheet, RECT{x + kReportX + 24, detail_top, x + kReportX + 104, detail_top + kLine + 2}), 20)
        << "column " << c;
  }
  EXPECT_EQ(in_->preview_sub_page, 1) << "the sheet shown is kept";
  in_->print.columns = 0;
  in_->preview_sub_page = 0;
  rzNestedPreviewMode(in_, 0);
  in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
}

TEST_F(Nested, APointOnALaterPreviewPageOfATallOrderFindsWhatThePageShows) {
  // Order 2's 120 lines run over the pages after its own. A point on one
  // of its later pages lies in order 2's row and its report object; on
  // the last of them, below its lines, in the next order's row.
  ASSERT_EQ(db_.python(tall_order(2)), "");
  ASSERT_NO_FATAL_FAILURE(open(orders_source(), 640));
  ASSERT_EQ(retrieved_, kOrders);
  preview(in_, 1000, 1100, 100);
  RZ_NESTED_CHILD_RECORD* rec = record(1);
  ASSERT_NE(rec, nullptr);
  ASSERT_GE(rec->page_last, 2);
  const int32_t own = page_record_of(1);
  ASSERT_GE(own, 0);
  const RZ_PAGE_RECORD& page = in_->pages[own];
  ASSERT_GE(page.last_row, 2) << "the next order follows order 2's lines";
  in_->preview_record = own;
  in_->vscroll[0] = static_cast<int32_t>(page.top * 96.0 / 300);
  in_->row_store->firstVisible = page.first_row;
  in_->row_store->lastVisible = page.last_row;
  const int32_t detail_top = in_->detail_band->top;
  const auto* pages = static_cast<const RZ_PAGE_RECORD*>(rec->pages);
  for (int32_t sub = 1; sub <= rec->page_last; ++sub) {
    SCOPED_TRACE("page " + std::to_string(sub + 1) + " of the record");
    in_->preview_sub_page = sub;
    const int32_t position = in_->vscroll[0];
    RZ_OBJECT* object = nullptr;
    int32_t row = -1;
    rzHitTest(in_, kReportX + 30, detail_top + 5, &object, &row, nullptr, nullptr);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(object, &report()->h);
    EXPECT_EQ(rzRowAtY(in_, detail_top + 5), 1);
    EXPECT_EQ(in_->vscroll[0], position) << "the position is kept";
    if (sub < rec->page_last) continue;
    // Below the last lines the next order stands.
    const int32_t lines = pages[sub].last_row - pages[sub].first_row + 1;
    const int32_t below = detail_top + lines * (kLine * 300 / 96) * 96 / 300 + 30;
    rzHitTest(in_, 10, below, &object, &row, nullptr, nullptr);
    EXPECT_EQ(row, 2);
  }
  in_->preview_sub_page = 0;
  rzNestedPreviewMode(in_, 0);
  in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
}

TEST_F(Nested, ABorderAddsItsAllowanceOnEveryPageOfTheChild) {
  // Previewed, the report object's 29 pixels hold two of the child's
  // lines a page: order 5's six lines take three pages.
  int32_t heights[2] = {};
  const char* borders[] = {"0", "1"};
  for (int b = 0; b < 2; ++b) {
    ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", std::string("width=\"150\" height=\"29\" border=\"") +
                                                               borders[b] + "\"", "detail(height=36)")));
    ASSERT_NE(record(4), nullptr);
    // The allowance accumulates with every layout of the child.
    const int32_t extra = record(4)->extra_height;
    preview(in_, 1000, 4000);
    RZ_NESTED_CHILD_RECORD* rec = record(4);
    ASSERT_EQ(rec->page_last, 2) << "border " << borders[b];
    heights[b] = rec->height;
    EXPECT_EQ(rec->extra_height, extra + (b ? 48 : 0));
    DestroyWindow(control_);
    control_ = nullptr;
  }
  EXPECT_EQ(heights[1] - heights[0], 3 * 16) << "style 1 allows 16 pixels on each of three pages";
}

TEST_F(Nested, AChildBeyondThePreviewedPagesWidthIsNotPainted) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  preview(in_, 100, 1100);
  DibCanvas canvas(320, 400);
  paint(canvas);
  const double scale = 96.0 / 300 * 0.32;
  const LONG x = static_cast<LONG>(kReportX * scale * 300 / 96);
  EXPECT_EQ(ink(canvas, RECT{x, 0, 320, 400}), 0) << "no child's line on the page";
  EXPECT_GT(ink(canvas, RECT{0, 0, x, 400}), 10) << "the orders are painted";
}

TEST_F(Nested, TheZoomReachesEveryChild) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  char* error = rzModify(control_, "rowscriber.zoom=200");
  EXPECT_EQ(error, nullptr) << error;
  RZ_INSTANCE* child = record(0)->head.child;
  EXPECT_EQ(child->zoom, 200);
  for (int32_t r = 0; r < kOrders; ++r)
    EXPECT_EQ(record(r)->height, 1 + 2 * kLine * lines_of(r + 1)) << "row " << r << " measured again at 200 %";
}

TEST_F(Nested, AFooterReportShowsTheLastRowsChild) {
  // The footer holds a second report of the lines: laid out for the last
  // row at the layout's last step, painted at the control's bottom.
  std::string source = orders_source();
  const std::string footer = "footer(height=0)";
  source.replace(source.find(footer), footer.size(), "footer(height=60)");
  source += "report(band=footer name=last x=\"140\" y=\"2\" width=\"150\" height=\"56\" dataobject=\"d_lines\" "
            "nest_arguments=((\"id\")))\r\n";
  ASSERT_NO_FATAL_FAILURE(open(source, 320, 400));
  ASSERT_EQ(retrieved_, kOrders);
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  ASSERT_EQ(rzRowBandSlotGet(in_, in_->footer_band, kOrders - 1, &slot, 0), 1);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->count, 1u) << "the footer's report is the first of its band kind";
  EXPECT_EQ(slot->records[0]->band_kind, RZ_NBK_FOOTER);
  EXPECT_EQ(slot->records[0]->primary_count, lines_of(kOrders));
  EXPECT_EQ(rzRowBandSlotGet(in_, in_->footer_band, 3, &slot, 0) ? slot : nullptr, nullptr)
      << "no footer child for a row that does not end the rows";
  // Shown rows end at the last: the footer paints the last order's lines.
  in_->row_store->firstVisible = kOrders - 3;
  in_->row_store->lastVisible = kOrders - 1;
  DibCanvas canvas(320, 400);
  paint(canvas);
  const int32_t top = in_->footer_band->top + kReportY + 1;
  for (int k = 0; k < lines_of(kOrders); ++k)
    EXPECT_GT(ink(canvas, RECT{kReportX + 24, top + k * kLine, kReportX + 104, top + (k + 1) * kLine}), 20)
        << "line " << k + 1;
}

TEST_F(Nested, TwoDetailReportsTakeTwoEntriesOfTheRowsSlot) {
  // The second report shows the next order's lines.
  const std::string second = "report(band=detail name=next x=\"300\" y=\"2\" width=\"150\" height=\"14\" "
                             "height.autosize=yes dataobject=\"d_lines\" nest_arguments=((\"id + 1\")))\r\n";
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", "width=\"150\" height=\"14\" height.autosize=yes",
                                             "detail(height=20 height.autosize=yes)", "id", second)));
  for (int32_t r = 0; r < kOrders; ++r) {
    RZ_NESTED_SLOT_ARRAY* slot = nullptr;
    ASSERT_EQ(rzRowBandSlotGet(in_, in_->detail_band, r, &slot, 0), 1);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->count, 2u) << "row " << r;
    EXPECT_EQ(slot->records[0]->primary_count, lines_of(r + 1)) << "row " << r;
    EXPECT_EQ(slot->records[1]->primary_count, r + 1 < kOrders ? lines_of(r + 2) : 0) << "row " << r;
    EXPECT_NE(slot->records[0]->head.child, slot->records[1]->head.child) << "a child control per report";
    // The row holds the taller of the two.
    const int32_t taller = std::max(slot->records[0]->height, slot->records[1]->height);
    EXPECT_EQ(level(r)->height, std::max(20, kReportY + taller + 4)) << "row " << r;
  }
}

TEST_F(Nested, GroupReportsAreLaidOutWhereTheirGroupsStartAndEnd) {
  // Groups of five orders; the group header and trailer each show the
  // lines of the order where the group starts or ends.
  const std::string source =
      "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=16)\r\nsummary(height=0)\r\n"
      "footer(height=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=long name=id dbname=\"id\") column=(type=long name=grp dbname=\"grp\") "
      "retrieve=\"SELECT id, grp FROM orders ORDER BY id\")\r\n"
      "group(level=1 header.height=80 trailer.height=80 by=(\"grp\"))\r\n"
      "column(band=detail id=1 x=\"2\" y=\"2\" width=\"24\" height=\"14\" format=\"0\"" + std::string(kFont) + ")\r\n"
      "report(band=header.1 name=opening x=\"140\" y=\"2\" width=\"150\" height=\"76\" dataobject=\"d_lines\" "
      "nest_arguments=((\"id\")))\r\n"
      "report(band=trailer.1 name=closing x=\"140\" y=\"2\" width=\"150\" height=\"76\" dataobject=\"d_lines\" "
      "nest_arguments=((\"id\")))\r\n";
  ASSERT_NO_FATAL_FAILURE(open(source));
  ASSERT_EQ(retrieved_, kOrders);
  rzGroupsRecalc(in_);
  rzLayout(in_, nullptr);
  RZ_BAND* header = in_->groups->header;
  RZ_BAND* trailer = in_->groups->trailer;
  for (int32_t r = 0; r < kOrders; ++r) {
    RZ_NESTED_SLOT_ARRAY* opening = nullptr;
    RZ_NESTED_SLOT_ARRAY* closing = nullptr;
    rzRowBandSlotGet(in_, header, r, &opening, 0);
    rzRowBandSlotGet(in_, trailer, r, &closing, 0);
    const bool starts = r % 5 == 0, ends = r % 5 == 4;
    EXPECT_EQ(opening != nullptr, starts) << "row " << r;
    EXPECT_EQ(closing != nullptr, ends) << "row " << r;
    if (starts && opening) {
      EXPECT_EQ(opening->records[0]->primary_count, lines_of(r + 1)) << "row " << r;
    }
    if (ends && closing) {
      EXPECT_EQ(closing->records[0]->primary_count, lines_of(r + 1)) << "row " << r;
    }
  }
}

TEST_F(Nested, AGroupHeadersGrowingReportShowsWhatFitsItsBand) {
  // The group header is 40 pixels high, its report grows from y 2: only
  // the detail band grows with its objects, so the child's page is the
  // rest of the band. Previewed at 300 dpi (125 printer pixels, the
  // report at 6, lines of 43) two lines fit a page: order 11's six lines
  // take three pages, of which the band shows the first. On screen the
  // child does not paginate.
  const std::string source =
      "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=16)\r\nsummary(height=0)\r\n"
      "footer(height=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=long name=id dbname=\"id\") column=(type=long name=grp dbname=\"grp\") "
      "retrieve=\"SELECT id, grp FROM orders ORDER BY id\")\r\n"
      "group(level=1 header.height=40 trailer.height=0 by=(\"grp\"))\r\n"
      "column(band=detail id=1 x=\"2\" y=\"2\" width=\"24\" height=\"14\" format=\"0\"" + std::string(kFont) + ")\r\n"
      "report(band=header.1 name=opening x=\"140\" y=\"2\" width=\"150\" height=\"14\" height.autosize=yes "
      "dataobject=\"d_lines\" nest_arguments=((\"id\")))\r\n";
  const struct {
    bool preview;
    int32_t page_last, first_last_row;
  } cases[] = {{false, 0, 5}, {true, 2, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.preview ? "preview" : "screen");
    ASSERT_NO_FATAL_FAILURE(open(source));
    ASSERT_EQ(retrieved_, kOrders);
    rzGroupsRecalc(in_);
    if (k.preview) preview(in_, 1000, 4000);
    else rzLayout(in_, nullptr);
    RZ_NESTED_SLOT_ARRAY* slot = nullptr;
    ASSERT_EQ(rzRowBandSlotGet(in_, in_->groups->header, 10, &slot, 0), 1);
    ASSERT_NE(slot, nullptr);
    const RZ_NESTED_CHILD_RECORD* rec = slot->records[0];
    ASSERT_EQ(rec->primary_count, lines_of(11));
    EXPECT_EQ(rec->page_last, k.page_last);
    const auto* pages = static_cast<const RZ_PAGE_RECORD*>(rec->pages);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages[0].first_row, 0);
    EXPECT_EQ(pages[0].last_row, k.first_last_row);
    if (k.preview) {
      rzNestedPreviewMode(in_, 0);
      in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
    }
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, ACompositesReportsAreItsOneRowsParts) {
  // A composite of two reports: order 5's lines above order 3's.
  const std::string source =
      "release 7;\r\nrowscriber(units=1 processing=5)\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "detail(height=300)\r\ntable(column=(type=char(10) name=a dbname=\"a\") unbound=\"yes\")\r\n"
      "report(band=detail name=first x=\"10\" y=\"10\" width=\"150\" height=\"100\" dataobject=\"d_lines\" "
      "nest_arguments=((\"5\")))\r\n"
      "report(band=detail name=second x=\"10\" y=\"120\" width=\"150\" height=\"100\" dataobject=\"d_lines\" "
      "nest_arguments=((\"3\")))\r\n";
  ASSERT_NO_FATAL_FAILURE(open(source, 320, 400));
  ASSERT_EQ(retrieved_, 1) << "a composite has one row";
  // It starts on its sheet, in print preview with the page set up.
  EXPECT_TRUE(in_->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_NE(in_->nested_child, nullptr);
  EXPECT_GT(in_->page_width, 0);
  EXPECT_GT(in_->printable_page_height, 0);
  ASSERT_NE(record(0), nullptr);
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->state1 & RZ_SF1_PRINT_PREVIEW) << "its reports follow it";
  // On screen.
  char* error = rzModify(control_, "rowscriber.print.preview=no");
  EXPECT_EQ(error, nullptr);
  if (error) rzStgFree(control_, error);
  EXPECT_FALSE(child->state1 & RZ_SF1_PRINT_PREVIEW);
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  ASSERT_EQ(rzRowBandSlotGet(in_, in_->detail_band, 0, &slot, 0), 1);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->count, 2u);
  EXPECT_EQ(slot->records[0]->primary_count, lines_of(5));
  EXPECT_EQ(slot->records[1]->primary_count, lines_of(3));
  DibCanvas canvas(320, 400);
  paint(canvas);
  const int32_t top = in_->detail_band->top + level(0)->top;
  for (int k = 0; k < lines_of(5); ++k)
    EXPECT_GT(ink(canvas, RECT{10 + 24, top + 11 + k * kLine, 10 + 104, top + 11 + (k + 1) * kLine}), 20) << k;
  for (int k = 0; k < lines_of(3); ++k)
    EXPECT_GT(ink(canvas, RECT{10 + 24, top + 121 + k * kLine, 10 + 104, top + 121 + (k + 1) * kLine}), 20) << k;
}

TEST_F(Nested, ACompositesReportSlidesUpToTheBottomOfTheReportAboveIt) {
  // The upper report autosizes; the lower one slides up under it: to the
  // upper one's top when its child holds no lines, else to its bottom.
  const struct {
    const char* order;
    int lines;
  } cases[] = {{"105", 0}, {"5", lines_of(5)}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.order);
    const std::string source =
        "release 7;\r\nrowscriber(units=1 processing=5)\r\nheader(height=0)\r\nsummary(height=0)\r\n"
        "footer(height=0)\r\ndetail(height=300)\r\n"
        "table(column=(type=char(10) name=a dbname=\"a\") unbound=\"yes\")\r\n"
        "report(band=detail name=upper x=\"10\" y=\"10\" width=\"150\" height=\"100\" dataobject=\"d_lines\" "
        "height.autosize=yes nest_arguments=((\"" + std::string(k.order) + "\")))\r\n"
        "report(band=detail name=lower x=\"10\" y=\"120\" width=\"150\" height=\"100\" dataobject=\"d_lines\" "
        "slideup=allabove nest_arguments=((\"3\")))\r\n"
        "report(band=detail name=fixed x=\"200\" y=\"120\" width=\"100\" height=\"100\" dataobject=\"d_lines\" "
        "nest_arguments=((\"3\")))\r\n";
    ASSERT_NO_FATAL_FAILURE(open(source, 320, 400));
    char* error = rzModify(control_, "rowscriber.print.preview=no");
    EXPECT_EQ(error, nullptr);
    if (error) rzStgFree(control_, error);
    RZ_OBJECT* upper = in_->detail_band->first_object;
    RZ_OBJECT* lower = upper->next;
    ASSERT_EQ(lower->kind, RZ_OBJ_REPORT);
    ASSERT_EQ(record(0)->primary_count, k.lines);
    const int32_t upper_height = rzObjectRowHeight(in_, upper, nullptr, 0, 1);
    if (k.lines) {
      EXPECT_GT(upper_height, 0);
    }
    EXPECT_EQ(rzNestedSlideTop(in_, lower, nullptr, 0), 10 + upper_height);
    EXPECT_EQ(rzNestedSlideTop(in_, lower->next, nullptr, 0), 0) << "a report that does not slide";
    // Within a pass of the band the top is kept; after it, computed again.
    ASSERT_EQ(rzBandHasSliding(in_, in_->detail_band, 1), 1);
    const int32_t top = rzNestedSlideTop(in_, lower, nullptr, 0);
    auto* cache = static_cast<RZ_LAYOUT_CACHE*>(lower->layout_cache);
    ASSERT_TRUE(cache->state & RZ_LC_TOP_VALID);
    cache->composite_top = 999;
    EXPECT_EQ(rzNestedSlideTop(in_, lower, nullptr, 0), 999);
    rzBandHasSliding(in_, in_->detail_band, 0);
    EXPECT_EQ(rzNestedSlideTop(in_, lower, nullptr, 0), top);
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, APreviewedCompositesFollowingReportStartsOnThePageAfterTheOneAbove) {
  // Order 2's 120 lines fill more than a previewed page; order 3's lines
  // slide up under them and start on the page after their last one.
  ASSERT_EQ(db_.python(tall_order(2)), "");
  ASSERT_NO_FATAL_FAILURE(open(composite_source(), 320, 400));
  ASSERT_TRUE(in_->state1 & RZ_SF1_PRINT_PREVIEW);
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  ASSERT_EQ(rzRowBandSlotGet(in_, in_->detail_band, 0, &slot, 0), 1);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->count, 2u);
  const RZ_NESTED_CHILD_RECORD* upper = slot->records[0];
  const RZ_NESTED_CHILD_RECORD* lower = slot->records[1];
  ASSERT_EQ(upper->primary_count, 120);
  ASSERT_EQ(lower->primary_count, lines_of(3));
  ASSERT_TRUE(upper->head.state & RZ_NESTED_ROW_IN_PAGES);
  ASSERT_TRUE(lower->head.state & RZ_NESTED_ROW_IN_PAGES);
  ASSERT_GE(upper->page_last, 1) << "order 2 runs over more than a page";
  const auto* up = static_cast<const RZ_PAGE_RECORD*>(upper->pages);
  const auto* low = static_cast<const RZ_PAGE_RECORD*>(lower->pages);
  const RZ_PAGE_RECORD& last = up[upper->page_last];
  EXPECT_EQ(lower->page_last, 0) << "four lines fit a page";
  EXPECT_EQ(low[0].absolute_base, last.absolute_base + (last.page_count > 0 ? last.page_count : 1));
  EXPECT_GT(low[0].top, 0) << "its rows start below its report object's slid-up top";
  // The composite's one row reaches the end of order 3's lines.
  const int32_t pages = in_->pages[in_->page_last].absolute_base + in_->pages[in_->page_last].page_count;
  EXPECT_EQ(pages, low[0].absolute_base + 1);
}

TEST_F(Nested, PrintModeReachesEveryChildAndLeavesAgain) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  in_->device_dpi_x = in_->device_dpi_y = 600;
  in_->page_height = 6000;
  in_->state1 |= RZ_SF1_PRINTER_DC;
  rzNestedPrintMode(in_, 1);
  EXPECT_TRUE(in_->nested_child->flags & RZ_NCX_PRINTING);
  EXPECT_TRUE(child->nested_child->flags & RZ_NCX_PRINTING);
  EXPECT_TRUE(child->state1 & RZ_SF1_PRINTER_DC) << "the child draws for the printer";
  EXPECT_EQ(child->device_dpi_y, 600);
  EXPECT_EQ(child->page_height, 6000);
  for (int32_t r = 0; r < kOrders; ++r) EXPECT_TRUE(record(r)->head.state & RZ_NESTED_ROW_LAYOUT) << "row " << r;
  in_->state1 &= ~RZ_SF1_PRINTER_DC;
  in_->device_dpi_x = in_->device_dpi_y = 96;
  rzNestedPrintMode(in_, 0);
  EXPECT_FALSE(in_->nested_child->flags & RZ_NCX_PRINTING);
  EXPECT_FALSE(child->nested_child->flags & RZ_NCX_PRINTING);
  EXPECT_FALSE(child->state1 & RZ_SF1_PRINTER_DC);
  EXPECT_EQ(child->device_dpi_y, 96);
}

TEST_F(Nested, TheEnhancedPictureShowsEveryOrdersLinesAsTheScreenDoes) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  ASSERT_EQ(retrieved_, kOrders);
  std::vector<int32_t> heights;
  for (int32_t r = 0; r < kOrders; ++r) heights.push_back(level(r)->height);
  HENHMETAFILE emf = rzMetafileRender(control_, 1, 0, 0);
  ASSERT_TRUE(emf);
  ENHMETAHEADER header{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));
  const int32_t width = header.rclBounds.right + 1, height = header.rclBounds.bottom + 1;
  ASSERT_GT(height, level(kOrders - 1)->top + in_->detail_band->top) << "the picture holds every order";
  DibCanvas played(width, height), screen(width, height);
  // Played where its ink lies.
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, width, height};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, emf, &bounds));
  DeleteEnhMetaFile(emf);
  paint(screen);
  int differing = 0;
  for (int i = 0; i < width * height; ++i) differing += (played.bits[i] & 0xFFFFFF) != (screen.bits[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0) << "the picture is the screen's paint of all rows";
  expect_every_item(played);
  // The control and its child are on the screen again, laid out as before.
  RZ_INSTANCE* child = record(0)->head.child;
  EXPECT_FALSE(in_->state1 & RZ_SF1_PRINTER_DC);
  EXPECT_FALSE(child->state1 & RZ_SF1_PRINTER_DC);
  EXPECT_FALSE(child->nested_child->flags & RZ_NCX_PRINTING);
  EXPECT_EQ(child->nested_child->enter_count, 0);
  for (int32_t r = 0; r < kOrders; ++r) EXPECT_EQ(level(r)->height, heights[r]) << "row " << r;
}

TEST_F(Nested, ThePictureOfANarrowControlShowsTheChildrenBeyondItsWindow) {
  // The window ends within the report object; the picture does not.
  ASSERT_NO_FATAL_FAILURE(open(orders_source(), 180));
  ASSERT_EQ(retrieved_, kOrders);
  HENHMETAFILE emf = rzMetafileRender(control_, 1, 0, 0);
  ASSERT_TRUE(emf);
  ENHMETAHEADER header{};
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));
  const int32_t width = header.rclBounds.right + 1, height = header.rclBounds.bottom + 1;
  ASSERT_GE(width, kReportX + 104);
  DibCanvas played(width, height);
  RECT bounds = {header.rclBounds.left, header.rclBounds.top, width, height};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, emf, &bounds));
  DeleteEnhMetaFile(emf);
  expect_every_item(played);
}

TEST_F(Nested, AChildFillsItsNewspaperColumnsSideBySide) {
  // Two lines fit in the report object's 29 pixels (one for the header
  // list): order 5's six lines take three columns of 50 pixels.
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_columns", "width=\"150\" height=\"29\" border=\"1\"", "detail(height=36)")));
  ASSERT_EQ(retrieved_, kOrders);
  const int32_t row = 4;
  RZ_NESTED_CHILD_RECORD* rec = record(row);
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->primary_count, 6);
  ASSERT_EQ(rec->page_last, 2);
  auto* pages = static_cast<RZ_PAGE_RECORD*>(rec->pages);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].first_row, 2 * i) << "column " << i;
    EXPECT_EQ(pages[i].last_row, 2 * i + 1) << "column " << i;
    EXPECT_EQ(pages[i].top, pages[0].top) << "every column starts at the page's top";
  }
  EXPECT_EQ(rec->height, 1 + 2 * kLine) << "newspaper columns keep the height of one column";
  EXPECT_EQ(rec->extra_height, 3 * 16) << "the border's allowance still counts every page";
  // Order 1 has two lines: one column.
  EXPECT_EQ(record(0)->page_last, 0);

  DibCanvas canvas(320, 800);
  paint(canvas);
  EXPECT_TRUE(matches(canvas, "orders_columns"));
  const int32_t top = in_->detail_band->top + level(row)->top + kReportY + 1;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 2; ++k) {
      const RECT number = {kReportX + 50 * i, top + k * kLine, kReportX + 50 * i + 20, top + (k + 1) * kLine};
      EXPECT_GT(ink(canvas, number), 3) << "column " << i << " line " << k;
    }
  const RECT fourth = {kReportX + 150 + 4, top, kReportX + 200, top + 2 * kLine};
  EXPECT_EQ(ink(canvas, fourth), 0) << "no fourth column";
}

TEST_F(Nested, AChildWiderThanItsObjectWidensTheParent) {
  // The lines need 138 pixels; the report object is 50 wide at x 140.
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", "width=\"50\" height=\"14\" height.autosize=yes")));
  const int32_t own = rzComputeContentWidth(in_);
  in_->widest_right_edge = own;
  ASSERT_LT(own, kReportX + 138);
  EXPECT_EQ(rzNestedWidthGrow(in_), 1);
  EXPECT_EQ(in_->widest_right_edge, std::max(own, kReportX + 138));
  EXPECT_EQ(rzNestedWidthGrow(in_), 0) << "grown once";
}

TEST_F(Nested, AGridChildWidensTheParentAsFarAsItsColumnsLand) {
  // The lines as a grid (columns 20, 80 and 30 wide at 2, 24 and 106) on
  // the control's 320-pixel page: from x 250 the second column goes on to
  // the next page; from x 310 not even the first fits and the whole child
  // starts there. The parent reaches the last column where it lands.
  const struct {
    int32_t x;
    int32_t reach;  // the parent's content width grown by the child
  } cases[] = {{250, 250 + 320 + (106 - 24 + 2 - 250) + 30}, {310, 320 + 106 + 30}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.x);
    ASSERT_NO_FATAL_FAILURE(open(orders_source("d_grid", "x=\"" + std::to_string(k.x) +
                                                             "\" width=\"50\" height=\"14\" height.autosize=yes "
                                                             "border=\"2\"")));
    ASSERT_EQ(in_->client_width, 320);
    ASSERT_NE(record(0), nullptr);
    RZ_INSTANCE* child = record(0)->head.child;
    ASSERT_NE(child, nullptr);
    in_->widest_right_edge = rzComputeContentWidth(in_);
    ASSERT_LT(in_->widest_right_edge, k.reach);
    EXPECT_EQ(rzNestedWidthGrow(in_), 1);
    EXPECT_EQ(in_->widest_right_edge, k.reach);
    int32_t last = 0;
    for (RZ_OBJECT* o = child->detail_band->first_object; o; o = o->next)
      last = std::max(last, rzObjectLeft(child, o) + rzObjectWidth(child, o));
    EXPECT_EQ(record(0)->x + last, k.reach) << "the child's last column as placed";
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, AnObjectSlidingLeftStopsAtAnEmptyChildsPlace) {
  // Orders above 100 have no lines: every child is empty.
  const std::string sliding = "column(band=detail id=2 name=slid x=\"300\" y=\"2\" width=\"100\" height=\"14\" "
                              "format=\"[general]\" slideleft=yes" + std::string(kFont) + ")\r\n";
  for (const char* argument : {"id + 100", "id"}) {
    SCOPED_TRACE(argument);
    ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", "width=\"150\" height=\"14\" height.autosize=yes",
                                               "detail(height=20 height.autosize=yes)", argument, sliding)));
    RZ_OBJECT* slid = in_->detail_band->last_object;
    ASSERT_EQ(slid->kind, RZ_OBJ_COLUMN);
    const bool empty = std::string(argument) != "id";
    EXPECT_EQ(record(3)->primary_count, empty ? 0 : lines_of(4));
    const int32_t left = rzObjectRowLeft(in_, slid, nullptr, 3);
    if (empty) {
      EXPECT_EQ(left, kReportX) << "the empty child's x";
    } else {
      EXPECT_NE(left, kReportX);
    }
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, AGridChildsColumnsGoOnOverTheParentsPages) {
  // The lines as a grid: columns 20, 80 and 30 wide, 2 apart. The page is
  // the control's client width; the child starts at the report's x.
  const struct {
    int32_t x;
    bool moves;      // the first column does not fit: the child starts the next page
    int breaks_at;   // the first column on the next page, 3 for none
    bool printing;   // margins of 10 on each side, added at each page break
  } cases[] = {{10, false, 3, false}, {250, false, 1, false}, {310, true, 3, false}, {250, false, 1, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.x);
    ASSERT_NO_FATAL_FAILURE(open(orders_source("d_grid", "x=\"" + std::to_string(k.x) +
                                                             "\" width=\"150\" height=\"14\" height.autosize=yes "
                                                             "border=\"2\"")));
    RZ_OBJECT* report = in_->detail_band->last_object;
    ASSERT_EQ(report->kind, RZ_OBJ_REPORT);
    ASSERT_NE(record(3), nullptr);
    ASSERT_GT(record(3)->extra_height, 0) << "the border's allowance";
    RZ_INSTANCE* child = record(3)->head.child;
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->presentation_style, RZ_STYLE_GRID);
    if (k.printing) {
      in_->print.margin_left = in_->print.margin_right = 10;
      in_->state1 |= RZ_SF1_PRINTER_DC;
    }
    const int32_t page = in_->client_width - rzUnitsToPixelsX(in_, in_->print.margin_left);
    const int32_t margins = k.printing ? 20 : 0;
    ASSERT_GT(page, 320 - 20);
    in_->eval_row = 3;
    const int32_t placed = rzGridObjectPlace(in_, report, 0);
    in_->state1 &= ~RZ_SF1_PRINTER_DC;
    EXPECT_EQ(placed, k.moves ? page : k.x);
    EXPECT_EQ(record(3)->x, placed);
    const int32_t rem = placed % page;
    // Each column where it lands on the parent's pages, against the child.
    const int32_t design[] = {2, 24, 106};
    int i = 0;
    for (RZ_OBJECT* o = child->detail_band->first_object; o; o = o->next, ++i) {
      ASSERT_LT(i, 3);
      const int32_t on_page =
          i < k.breaks_at ? design[i] : page + margins + design[i] - design[k.breaks_at] + 2 - rem;
      EXPECT_EQ(rzObjectLeft(child, o), on_page) << "column " << i;
      if (i >= k.breaks_at) {
        EXPECT_EQ((placed + rzObjectLeft(child, o)) % (page + margins), 2 + design[i] - design[k.breaks_at]);
      }
    }
    EXPECT_EQ(i, 3);
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, ARecursionIsReportedOnceAndStopsEveryFurtherChild) {
  const struct {
    const char* name;
    int levels;  // the levels made before the recursion is found
  } cases[] = {{"d_self", 1}, {"d_ping", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rztest::BoxWatch boxes;
    ASSERT_NO_FATAL_FAILURE(open(orders_source(c.name)));
    ASSERT_EQ(retrieved_, kOrders);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, retrievetest::cp932(std::string("ネスティッド レポート ") +
                                              (c.levels == 1 ? "d_self" : "d_ping") + " の反復が見つかりました。"));
    EXPECT_EQ(boxes.caption, retrievetest::cp932("ロウスクライバ エラー"));
    EXPECT_TRUE(in_->nested_child->flags & RZ_NCX_NO_CREATE);
    // Count the levels under the first order, each entered for its first
    // row while the next is looked at.
    std::vector<RZ_INSTANCE*> chain;
    RZ_INSTANCE* at = in_;
    while (chain.size() < 5) {
      RZ_INSTANCE* child = rzNestedSwitchTo(at, 0, 0, at->detail_band, nullptr);
      if (!child) break;
      chain.push_back(child);
      at = child;
    }
    EXPECT_EQ(static_cast<int>(chain.size()), c.levels);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) rzNestedLeave(*it, 0);
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, ARichTextDefinitionIsRefusedOnceAndTheLayoutGoesOn) {
  rztest::BoxWatch boxes;
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_rich")));
  ASSERT_EQ(retrieved_, kOrders);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, retrievetest::cp932("RTF レポート d_rich は、ネスティッド レポートとして使用することはできません。"));
  for (int32_t r = 0; r < kOrders; ++r) {
    EXPECT_EQ(record(r) ? record(r)->head.child : nullptr, nullptr) << "row " << r;
    EXPECT_EQ(level(r)->height, 20) << "row " << r;
  }
  EXPECT_EQ(rzNestedCreate(in_, &report()->h, 3, 1, nullptr), 0);
  EXPECT_EQ(boxes.count, 1) << "no second box";
}

TEST_F(Nested, TheReportsCriteriaSelectEveryChildsRows) {
  // The criteria text holds a criteria row, its columns' criteria apart by
  // tabs: lines after the first; lines of a quantity below the order's
  // third line's.
  const struct {
    const char* criteria;
    const char* condition;
  } cases[] = {{"> 1", "line_no > 1"}, {"~t~t< 33", "qty < 33"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.criteria);
    rztest::BoxWatch boxes;
    ASSERT_NO_FATAL_FAILURE(open(orders_source(
        "d_lines", std::string("width=\"150\" height=\"14\" height.autosize=yes criteria=\"") + c.criteria + "\"")));
    ASSERT_EQ(retrieved_, kOrders);
    EXPECT_EQ(boxes.count, 0);
    // Python's lines of every order, each order's after a "#" line.
    const std::string all = db_.python(
        std::string("for o in range(1, ") + std::to_string(kOrders + 1) + "):\n    print('#')\n"
        "    for r in c.execute('SELECT line_no, item, qty FROM lines WHERE order_id = ? AND " + c.condition +
        " ORDER BY line_no', (o,)): print('|'.join(map(str, r)))\n");
    int lines = 0;
    size_t at = 0;
    for (int32_t r = 0; r < kOrders; ++r) {
      ASSERT_EQ(all.compare(at, 2, "#\n"), 0) << all;
      const size_t next = all.find("#\n", at + 2);
      const std::string want = all.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      at = next;
      EXPECT_EQ(child_rows(r), want) << "order " << r + 1;
      lines += static_cast<int>(std::count(want.begin(), want.end(), '\n'));
    }
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 70) << "fewer lines than all orders have";
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

TEST_F(Nested, CriteriaTheChildsSelectCannotTakeAreReportedOnce) {
  // Without criteria the union's child retrieves its lines.
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_union")));
  EXPECT_EQ(child_rows(2), python_lines(3));
  DestroyWindow(control_);
  control_ = nullptr;

  rztest::BoxWatch boxes;
  ASSERT_NO_FATAL_FAILURE(
      open(orders_source("d_union", "width=\"150\" height=\"14\" height.autosize=yes criteria=\"> 1\"")));
  ASSERT_EQ(retrieved_, kOrders);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, retrievetest::cp932("UNION、ネストの Select 文、ネストのレポートを持つ Select 文には検索条件は適用できません。"));
  EXPECT_EQ(boxes.caption, retrievetest::cp932("ロウスクライバ エラー"));
  // The first order's child is bound without rows; no other order gets
  // one, and none asks again.
  ASSERT_NE(record(0), nullptr);
  EXPECT_TRUE(record(0)->head.state & RZ_NESTED_ROW_NO_CRITERIA);
  EXPECT_EQ(child_rows(0), "");
  for (int32_t r = 1; r < kOrders; ++r) {
    EXPECT_EQ(record(r) ? record(r)->head.child : nullptr, nullptr) << "row " << r;
    EXPECT_EQ(level(r)->height, 20) << "row " << r;
  }
  EXPECT_EQ(rzNestedCreate(in_, &report()->h, 3, 1, nullptr), 0);
  EXPECT_EQ(boxes.count, 1) << "no second box";
}

TEST_F(Nested, RowsOfTheDefinitionItselfAreCopiedForEveryOtherParentRow) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_inline")));
  ASSERT_EQ(retrieved_, kOrders);
  EXPECT_EQ(report()->template_row, 0);
  const void* template_rows = record(0)->primary_rows;
  for (int32_t r = 0; r < kOrders; ++r) {
    RZ_NESTED_CHILD_RECORD* rec = record(r);
    ASSERT_NE(rec, nullptr) << "row " << r;
    EXPECT_TRUE(rec->head.state & RZ_NESTED_ROW_OWN_DATA) << "row " << r;
    EXPECT_EQ(child_rows(r), "1|own one|5\n2|own two|6\n") << "row " << r;
    if (r > 0) {
      EXPECT_NE(rec->primary_rows, template_rows) << "row " << r << " has a copy of its own";
    }
  }
}

TEST_F(Nested, AChildEnteredForOneRowRefusesAnother) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_OBJECT* o = &report()->h;
  RZ_INSTANCE* child = rzNestedSwitchTo(in_, 0, 2, in_->detail_band, o);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->row_store->primaryCount, lines_of(3));
  EXPECT_EQ(rzNestedSwitchTo(in_, 0, 3, in_->detail_band, o), nullptr) << "entered for row 2";
  EXPECT_EQ(rzNestedSwitchTo(in_, 0, 2, in_->detail_band, o), child) << "the same row enters again";
  EXPECT_EQ(child->nested_child->enter_count, 2);
  rzNestedLeave(child, 2);
  EXPECT_EQ(child->row_store->primaryCount, lines_of(3)) << "still entered once";
  rzNestedLeave(child, 2);
  EXPECT_EQ(child->row_store->primaryCount, 0);
  EXPECT_EQ(child->row_store->primaryRows, nullptr);
  // An engine call on the child's own window works on parent row 0.
  EXPECT_EQ(rzNestedEnter(child), 0);
  EXPECT_EQ(child->row_store->primaryCount, lines_of(1));
  rzNestedLeave(child, 0);
}

TEST_F(Nested, MessagesToTheChildsWindowWorkOnParentRowZeroAndStoreItBack) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  const int32_t first_height = level(0)->height, second_top = level(1)->top;
  // Row count (framed by leaving only), then a row inserted (stored back
  // into row 0, the top laid out again).
  EXPECT_EQ(SendMessageA(child->window, RZ_PM_ROWCOUNT, 0, 0), lines_of(1));
  EXPECT_EQ(SendMessageA(child->window, RZ_PM_INSERTROW, 0, 0), lines_of(1) + 1);
  EXPECT_EQ(child->nested_child->enter_count, 0);
  EXPECT_EQ(child->row_store->primaryCount, 0);
  EXPECT_EQ(record(0)->primary_count, lines_of(1) + 1) << "row 0's record took the new row";
  EXPECT_EQ(record(1)->primary_count, lines_of(2)) << "other rows keep theirs";
  EXPECT_EQ(level(0)->height, first_height + kLine) << "the top was laid out again";
  EXPECT_EQ(level(1)->top, second_top + kLine);
  EXPECT_EQ(SendMessageA(child->window, RZ_PM_ROWCOUNT, 0, 0), lines_of(1) + 1);
  // Reset: row 0's child is empty, its pages measured again, the row back
  // at the band's height.
  SendMessageA(child->window, RZ_PM_RESET, 0, 0);
  EXPECT_EQ(record(0)->primary_count, 0);
  EXPECT_EQ(record(0)->height, 1) << "the header list's pixel alone";
  EXPECT_EQ(level(0)->height, 20);
  EXPECT_EQ(record(1)->primary_count, lines_of(2));
}

TEST_F(Nested, NoChildWithoutAUsableParentRow) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_OBJECT* o = &report()->h;
  const struct {
    const char* why;
    int32_t row;
    bool fetching;
  } cases[] = {{"a negative row", -1, false}, {"rows still being fetched", 0, true}};
  rztest::BoxWatch boxes;
  for (const auto& c : cases) {
    if (c.fetching) in_->row_store->flags |= RZ_STORE_FETCHING;
    EXPECT_EQ(rzNestedCreate(in_, o, c.row, 1, nullptr), 0) << c.why;
    in_->row_store->flags &= static_cast<uint16_t>(~RZ_STORE_FETCHING);
  }
  EXPECT_EQ(boxes.count, 0);
  // The rows reset: none is left to nest into, and the records went.
  rzResetAll(in_, 0);
  EXPECT_EQ(rzNestedCreate(in_, o, 0, 1, nullptr), 0) << "a parent without rows";
}

TEST_F(Nested, WithoutATransactionTheTopAsksItsHostAndTheChildStaysEmpty) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  rztest::BoxWatch boxes;
  // The rows' children are made again while the top has no transaction.
  in_->row_store->transaction = nullptr;
  host_.heard.clear();
  rzNestedRowsRelease(in_);
  rzLayout(in_, nullptr);
  EXPECT_EQ(host_.count(0x925), kOrders) << "asked once for every child";
  for (int32_t r = 0; r < kOrders; ++r) {
    ASSERT_NE(record(r), nullptr);
    EXPECT_EQ(record(r)->primary_count, 0) << "row " << r;
  }
  EXPECT_EQ(boxes.count, 0);
  in_->row_store->transaction = t_;
}

// The names of a second-level child's stored data: the child of the third
// detail report of a first-level child, which is the first detail report
// of the top control and bound to its row 7.
TEST(NestedNames, TheIndexPathAndTheParentRowPathRunOutward) {
  KVSTG_POOL* pool = kvstg_begin(0);
  RZ_INSTANCE top{}, first{}, second{};
  top.pool = first.pool = second.pool = pool;
  RZ_NESTED_CHILD first_ctx{}, second_ctx{};
  RZ_REPORT_OBJ first_report{}, second_report{};
  first_report.report_number = 1;
  second_report.report_number = 3;
  first.style = second.style = 0x80800040u;
  first.nested_child = &first_ctx;
  second.nested_child = &second_ctx;
  first_ctx.parent = &top;
  first_ctx.report = &first_report.h;
  first_ctx.parent_row = 7;
  second_ctx.parent = &first;
  second_ctx.report = &second_report.h;
  second_ctx.parent_row = 11;
  char* index_path = rzNestedPathName(&second, nullptr, &top);
  char* row_path = rzNestedPathNameL(&first, nullptr, &top);
  EXPECT_STREQ(index_path, "3_1");
  EXPECT_STREQ(row_path, "8");
  EXPECT_EQ(rzNestedDepth(&second, 0), 2);
  char name[] = "datanest_12_1_3_1_8";
  rzNameStripUnderscores(name);
  EXPECT_STREQ(name, "datanest121318");
  char* plain = kvstg_strdup(pool, "x", nullptr);
  EXPECT_EQ(rzNestedPathName(&top, plain, &top), plain) << "a control that is no child keeps the name";
  kvstg_end(pool);
}

TEST_F(Nested, ReportIndexesArePerBandKindAndNamePathsRunOutward) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_INSTANCE* child = record(6)->head.child;
  ASSERT_NE(child, nullptr);
  ASSERT_NE(rzNestedSwitchTo(in_, 0, 6, in_->detail_band, &report()->h), nullptr);
  char* index_path = rzNestedPathName(child, nullptr, in_);
  char* row_path = rzNestedPathNameL(child, nullptr, in_);
  EXPECT_STREQ(index_path, "1");
  EXPECT_STREQ(row_path, "7") << "the 1-based parent row";
  char name[] = "datanest_12_1_3_1";
  rzNameStripUnderscores(name);
  EXPECT_STREQ(name, "datanest12131");
  EXPECT_EQ(rzNestedDepth(child, 0), 1);
  EXPECT_EQ(rzNestedDepth(in_, 0), 0);
  rzNestedLeave(child, 6);
  kvstg_fee(in_->pool, index_path);
  kvstg_fee(in_->pool, row_path);
}

}  // namespace
