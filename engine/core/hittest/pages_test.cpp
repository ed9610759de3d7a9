// The pages across and the page record of the position being drawn.
#include <gtest/gtest.h>
#include <string.h>

#include "core/api/rzhittest.h"
#include "hittest_fixture.h"

namespace {

using hittest::Control;

const char kPlain[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0 print.margin.left=50 print.margin.right=30)\n"
    "detail(height=100)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n";

TEST(PagesAcross, TheWidestRightEdgeOverThePrintableWidth) {
  struct Case {
    const char* what;
    int32_t widest, page_width;
    uint16_t style;
    int16_t columns;
    int32_t available;
    uint16_t pages;
  } cases[] = {
      {"1000 over 400", 1000, 480, 0, 0, 400, 3},
      {"a whole number of pages", 800, 480, 0, 1, 400, 2},
      {"one pixel more", 801, 480, 0, 1, 400, 3},
      {"narrower than a page", 100, 480, 0, 0, 400, 1},
      {"nothing to print", 0, 480, 0, 0, 400, 1},
      {"labels", 1000, 480, RZ_STYLE_LABEL, 0, 400, 1},
      {"newspaper columns", 1000, 480, 0, 2, 400, 1},
      {"no printable width", 1000, 80, 0, 0, 0, 1},
      {"margins wider than the page", 1000, 60, 0, 0, -20, 1},
  };
  Control c(kPlain);
  for (const Case& k : cases) {
    c.in->widest_right_edge = k.widest;
    c.in->page_width = k.page_width;
    c.in->presentation_style = k.style;
    c.in->print_columns = k.columns;
    int32_t full = -1, available = -1;
    uint16_t pages = 0;
    rzPagesAcross(c.in, &full, &available, &pages);
    EXPECT_EQ(k.widest, full) << k.what;
    EXPECT_EQ(k.available, available) << k.what;
    EXPECT_EQ(k.pages, pages) << k.what;
  }
  // Each answer may be left out.
  uint16_t pages = 0;
  c.in->widest_right_edge = 1000;
  c.in->page_width = 480;
  c.in->presentation_style = 0;
  c.in->print_columns = 0;
  rzPagesAcross(c.in, nullptr, nullptr, &pages);
  EXPECT_EQ(3, pages);
  rzPagesAcross(c.in, nullptr, nullptr, nullptr);
}

// A nested instance inside an outer control.
void nest(RZ_INSTANCE* child, RZ_INSTANCE* outer) {
  child->nested_child = static_cast<RZ_NESTED_CHILD*>(kvstg_alc(child->pool, sizeof(RZ_NESTED_CHILD), nullptr));
  memset(child->nested_child, 0, sizeof(RZ_NESTED_CHILD));
  child->nested_child->outer = outer;
  child->state2 |= RZ_SF2_NESTED;
}

TEST(PagesAcross, ANestedInstanceAsksItsOuterOne) {
  Control outer(kPlain), child(kPlain);
  outer.in->widest_right_edge = 1000;
  outer.in->page_width = 480;
  child.in->widest_right_edge = 100;
  child.in->page_width = 2000;
  nest(child.in, outer.in);
  uint16_t pages = 0;
  int32_t full = 0;
  rzPagesAcross(child.in, &full, nullptr, &pages);
  EXPECT_EQ(1000, full);
  EXPECT_EQ(3, pages);
}

// Thirteen rows of 100 pixels on three page records: pages 1, 2 to 3 and 4.
struct Paged : Control {
  Paged() : Control(kPlain, 13) {
    in->pages = static_cast<RZ_PAGE_RECORD*>(kvstg_alc(in->pool, 3 * sizeof(RZ_PAGE_RECORD), nullptr));
    in->pages[0] = RZ_PAGE_RECORD{0, 4, 1, 0, 0, 11, 0, 0, 0};
    in->pages[1] = RZ_PAGE_RECORD{5, 9, 2, 1000, 0, 12, 1, 0, 0};
    in->pages[2] = RZ_PAGE_RECORD{10, 12, 1, 3000, 0, 13, 3, 0, 0};
    in->page_last = 2;
  }
};

TEST(CurrentPageNumber, FindsTheRecordOfThePageBeingDrawn) {
  struct Case {
    const char* what;
    bool printing;
    int16_t columns, column;
    int32_t page;    // the print page
    int32_t scroll;  // the vertical scroll position, printing
    int record;      // -1 none
    int32_t value;   // the page's number kept in the instance: the record's base and the page's place in it
    int32_t down;    // printing: pages the shown page lies below the record's first
  } cases[] = {
      {"the first page", false, 0, 0, 0, 0, 0, 12, 0},
      {"the first page of a record of two", false, 0, 0, 1, 0, 1, 13, 0},
      {"the second page of that record", false, 0, 0, 2, 0, 1, 14, 0},
      {"the last record", false, 0, 0, 3, 0, 2, 14, 0},
      {"beyond the last page", false, 0, 0, 4, 0, -1, 0, 0},
      {"the print column counts", false, 0, 1, 0, 0, 1, 13, 0},
      {"newspaper columns: pages of two columns", false, 2, 0, 1, 0, 1, 14, 0},
      {"newspaper columns: the second column", false, 2, 1, 1, 0, 2, 14, 0},
      // Printing steps down a page's detail height (100 pixels here) a page;
      // the record's second page shows what lies a page below its first
      // row (a row running over both), not its first row again.
      {"printing: the scroll position within the third page", true, 1, 0, 0, 250, 1, 14, 1},
      {"printing: the start of a page", true, 1, 0, 0, 300, 2, 14, 0},
      {"printing: before the first page", true, 1, 0, 0, -200, -1, 0, 0},
  };
  for (const Case& k : cases) {
    Paged c;
    RZ_INSTANCE* in = c.in;
    if (k.printing) in->state1 |= RZ_SF1_PRINTER_DC, in->page_height = 100;
    in->print_columns = k.columns;
    in->print_column = k.column;
    in->print_page = k.page;
    in->vscroll[0] = k.scroll;
    RZ_PAGE_RECORD* rec = rzCurrentPageNumber(in);
    EXPECT_EQ(k.record < 0 ? nullptr : &in->pages[k.record], rec) << k.what;
    if (!rec) continue;
    EXPECT_EQ(k.value, in->page_value) << k.what;
    EXPECT_EQ(rec->first_row, in->row_store->firstVisible) << k.what;
    EXPECT_EQ(rec->last_row, in->row_store->lastVisible) << k.what;
    EXPECT_EQ(rec->first_row * 100 + k.down * 100, in->vscroll[0]) << k.what;
  }
}

TEST(CurrentPageNumber, TablesPendingLayoutsAndGroups) {
  {
    Control c(kPlain, 3);
    EXPECT_EQ(nullptr, rzCurrentPageNumber(c.in));
  }
  {
    // While the layout waits the first record stands, untouched; printing
    // does not wait.
    Paged c;
    c.in->state1 |= RZ_SF1_LAYOUT_PENDING;
    c.in->print_page = 3;
    c.in->page_value = -7;
    EXPECT_EQ(&c.in->pages[0], rzCurrentPageNumber(c.in));
    EXPECT_EQ(-7, c.in->page_value);
    c.in->state1 |= RZ_SF1_PRINTER_DC;
    c.in->print_columns = 1;
    c.in->vscroll[0] = 350;
    EXPECT_EQ(&c.in->pages[2], rzCurrentPageNumber(c.in));
    EXPECT_EQ(14, c.in->page_value);
  }
  {
    // With groups the scroll position comes from the page's top in device
    // pixels, at screen resolution and preview zoom; printing, from the
    // row's top less the group headers.
    Paged c;
    c.in->groups = static_cast<RZ_GROUP*>(kvstg_alc(c.in->pool, sizeof(RZ_GROUP), nullptr));
    c.in->group_header_height = 30;
    c.in->device_dpi_y = 192;
    c.in->preview_zoom = 50;
    c.in->print_page = 1;
    ASSERT_EQ(&c.in->pages[1], rzCurrentPageNumber(c.in));
    EXPECT_EQ(1000 * 96 / 192 / 2, c.in->vscroll[0]);
    c.in->device_dpi_y = 96;
    c.in->state1 |= RZ_SF1_PRINTER_DC;
    c.in->print_columns = 1;
    c.in->vscroll[0] = 150;
    ASSERT_EQ(&c.in->pages[1], rzCurrentPageNumber(c.in));
    EXPECT_EQ(500 - 30, c.in->vscroll[0]);
  }
}

TEST(CurrentPageNumber, ANestedInstanceFollowsItsOuterPrintState) {
  Control outer(kPlain);
  // The child's first row is on page 3 of the outer control's newspaper
  // columns: pages before 2 show its first record, page 2 its page 3.
  struct Case {
    const char* what;
    bool printing;
    int32_t page;    // the outer print page
    int32_t scroll;  // the child's scroll position, printing
    int record;      // -1 none
    bool first_as_it_stands;
    int32_t value;  // the page's number kept, when not as it stands
  } cases[] = {
      {"before the child's first page", false, 1, 0, 0, true, 0},
      {"the page before its first page", false, 2, 0, 1, false, 14},
      {"later pages by columns", false, 3, 0, -1, false, 0},
      {"the first print page", false, 0, 0, 0, false, 12},
      {"printing before its first page", true, 0, 60, 0, true, 0},
      {"printing the page before its first page", true, 0, 100, 1, false, 14},
      {"printing later", true, 0, 175, 2, false, 14},
  };
  for (const Case& k : cases) {
    Paged c;
    nest(c.in, outer.in);
    outer.in->print_columns = 2;
    outer.in->print_page = k.page;
    c.level(0)->page = 3;
    if (k.printing) c.in->state1 |= RZ_SF1_PRINTER_DC;
    c.in->vscroll[0] = k.scroll;
    c.in->page_value = -7;
    RZ_PAGE_RECORD* rec = rzCurrentPageNumber(c.in);
    EXPECT_EQ(k.record < 0 ? nullptr : &c.in->pages[k.record], rec) << k.what;
    if (!rec) continue;
    EXPECT_EQ(k.first_as_it_stands ? -7 : k.value, c.in->page_value) << k.what;
    // A nested instance's scroll position is its outer control's to set.
    EXPECT_EQ(k.scroll, c.in->vscroll[0]) << k.what;
  }
}

}  // namespace
