// The row layout on the screen and at a printer's information context:
// page breaks, rows taller than a page, page-number bases, rows across,
// print preview's scale, and deferred and empty layouts.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace {

using layouttest::Control;
using layouttest::Page;
using layouttest::pages;

// The printer's A4 page: 3408 pixels high at 300 dots per inch, eleven rows
// of 300 pixels.
constexpr int32_t kPage = 3408;

void expect_a4(const Control& c) {
  ASSERT_EQ(300, c.in->device_dpi_y);
  ASSERT_EQ(kPage, c.in->page_height);
}

TEST(PagedLayout, RowsThatDoNotFitStartTheNextPage) {
  Control c(layouttest::inches(), 25);
  c.at_printer();
  expect_a4(c);
  EXPECT_EQ(2 * kPage + 3 * 300, c.lay_out());
  EXPECT_EQ(2 * kPage + 3 * 300, c.in->document_height);
  EXPECT_EQ(10 * 300, c.level(10)->top);
  EXPECT_EQ(kPage, c.level(11)->top);
  EXPECT_EQ(2 * kPage + 300, c.level(23)->top);
  EXPECT_EQ(300, c.level(23)->height);
  EXPECT_EQ((std::vector<Page>{{0, 10, 1, 0, 0, 0, 0, 0},
                               {11, 21, 1, kPage, 1, 1, 0, 1},
                               {22, 24, 1, 2 * kPage, 2, 2, 0, 1}}),
            pages(c.in));
  EXPECT_EQ(1u, c.level(10)->page);
  EXPECT_EQ(3u, c.level(24)->page);
  // The page height is the caller's to set for each layout.
  EXPECT_EQ(kPage, c.in->page_height);
}

// A group whose header (100 = 30 pixels) starts a new page.
const std::string kNewPage =
    layouttest::inches("group(level=1 header.height=100 trailer.height=0 by=(\"n\") newpage=yes)\n");

TEST(PagedLayout, NewPageAtTheFirstRowMakesNoEmptyPage) {
  Control c(kNewPage, 6);
  c.at_printer();
  RZ_GROUP* g = c.group(0);
  RZ_GROUP_BREAK* first = c.set_break(0, g, nullptr);
  c.set_break(2, nullptr, g);
  RZ_GROUP_BREAK* second = c.set_break(3, g, nullptr);
  c.set_break(5, nullptr, g);
  c.lay_out();
  // The second group starts a page although it would fit on the first.
  EXPECT_EQ((std::vector<int32_t>{30, 330, 630, kPage + 30, kPage + 330, kPage + 630}), c.tops());
  EXPECT_EQ((std::vector<Page>{{0, 2, 1, 0, 0, 0, 0, 0}, {3, 5, 1, kPage, 1, 1, 0, 1}}), pages(c.in));
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 2, 2, 2}), c.page_numbers());
  EXPECT_EQ(0, first->header_y);
  EXPECT_EQ(kPage, second->header_y);
  EXPECT_EQ(930, c.level(2)->groupBreak->trailer_y);
}

TEST(PagedLayout, ARowTallerThanAPageFillsWholePages) {
  struct Case {
    const char* what;
    int32_t units;  // row 1's own height
    std::vector<Page> pages;
    int32_t top_of_row_2;
  } cases[] = {
      // 8520 pixels: the row runs over three pages; six more rows fit after
      // it on its last page, the eighth starts the next.
      {"two and a half pages",
       28400,
       {{0, 0, 1, 0, 0, 0, 0, 0}, {1, 6, 3, kPage, 1, 1, 0, 1}, {7, 8, 1, 4 * kPage, 4, 4, 0, 1}},
       kPage + 8520},
      // 6816 pixels: exactly two pages, and no empty page after them.
      {"an exact multiple",
       22720,
       {{0, 0, 1, 0, 0, 0, 0, 0}, {1, 1, 2, kPage, 1, 1, 0, 1}, {2, 8, 1, 3 * kPage, 3, 3, 0, 1}},
       3 * kPage},
  };
  for (const Case& k : cases) {
    Control c(layouttest::inches(), 9);
    c.at_printer();
    c.own_height(1, k.units);
    c.lay_out();
    EXPECT_EQ(k.pages, pages(c.in)) << k.what;
    EXPECT_EQ(kPage, c.level(1)->top) << k.what;
    EXPECT_EQ(k.top_of_row_2, c.level(2)->top) << k.what;
  }
}

const std::string kResetting = layouttest::inches(
    "group(level=1 header.height=0 trailer.height=0 by=(\"n\") newpage=yes resetpagecount=yes)\n");

TEST(PagedLayout, ResetPageCountRestartsNumbersAndBases) {
  // Two groups of 13 rows, each on two pages.
  Control c(kResetting, 26);
  c.at_printer();
  RZ_GROUP* g = c.group(0);
  c.set_break(0, g, nullptr);
  c.set_break(12, nullptr, g);
  c.set_break(13, g, nullptr);
  c.set_break(25, nullptr, g);
  c.lay_out();
  EXPECT_EQ((std::vector<Page>{{0, 10, 1, 0, 0, 0, 1, 0},
                               {11, 12, 1, kPage, 1, 1, 0, 1},
                               {13, 23, 1, 2 * kPage, 0, 2, 1, 1},
                               {24, 25, 1, 3 * kPage, 1, 3, 0, 1}}),
            pages(c.in));
  std::vector<uint32_t> numbers(26, 1);
  numbers[11] = numbers[12] = numbers[24] = numbers[25] = 2;
  EXPECT_EQ(numbers, c.page_numbers());
}

TEST(PagedLayout, RowsAcrossAdvanceAfterEachLine) {
  Control c(
      "release 7;\n"
      "rowscriber(units=2 processing=0 rows_per_detail=3)\n"
      "detail(height=1000)\n"
      "table(column=(type=number name=n dbname=\"n\"))\n",
      7);
  c.at_printer();
  EXPECT_EQ(900, c.lay_out());
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 300, 300, 300, 600}), c.tops());
  EXPECT_EQ((std::vector<Page>{{0, 6, 1, 0, 0, 0, 0, 0}}), pages(c.in));
}

TEST(PagedLayout, PreviewStoresRowsAtScreenScaleAndBreaksAtPrinterScale) {
  Control c(layouttest::inches(), 25);
  c.at_printer();
  c.in->state1 = (c.in->state1 & ~RZ_SF1_PRINTER_DC) | RZ_SF1_PRINT_PREVIEW;
  // Preview pages by the printable height of the printer's page.
  c.in->printable_page_height = c.in->page_height;
  c.in->screen_dpi_y = 96;
  c.in->preview_zoom = 50;
  c.lay_out();
  // 96 / 300 x 50 / 100 = 0.16 of the printer's pixels.
  EXPECT_EQ(48, c.level(1)->top);
  EXPECT_EQ(48, c.level(1)->height);
  EXPECT_EQ(480, c.level(10)->top);
  EXPECT_EQ(545, c.level(11)->top);
  EXPECT_EQ((std::vector<Page>{{0, 10, 1, 0, 0, 0, 0, 0},
                               {11, 21, 1, kPage, 1, 1, 0, 1},
                               {22, 24, 1, 2 * kPage, 2, 2, 0, 1}}),
            pages(c.in));
  EXPECT_TRUE(c.in->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_FALSE(c.in->state1 & RZ_SF1_PRINTER_DC);
}

TEST(PagedLayout, ManyPagesKeepEveryRecord) {
  // 11 rows a page: 2000 pages.
  Control c(layouttest::inches(), 22000);
  c.at_printer();
  c.lay_out();
  ASSERT_EQ(1999, c.in->page_last);
  for (int32_t i : {0, 1, 999, 1998, 1999}) {
    const RZ_PAGE_RECORD& p = c.in->pages[i];
    EXPECT_EQ((Page{11 * i, 11 * i + 10, 1, i * kPage, i, i, 0, static_cast<uint16_t>(i > 0)}),
              (Page{p.first_row, p.last_row, p.page_count, p.top, p.page_base, p.absolute_base, p.reset,
                    p.page_break}))
        << i;
  }
}

TEST(PagedLayout, APageThatCannotHoldARowIsMarked) {
  struct Case {
    int32_t page_height;
    bool too_small;
  } cases[] = {{kPage, false}, {299, false}, {298, true}};
  // A row of 300 against the page and the header list, whose one band of 0
  // counts a pixel.
  for (const Case& k : cases) {
    Control c(layouttest::inches(), 2);
    c.at_printer();
    c.in->page_height = k.page_height;
    c.lay_out();
    EXPECT_EQ(k.too_small, (c.in->state2 & RZ_SF2_PAGE_TOO_SMALL) != 0) << k.page_height;
  }
}

TEST(Layout, OnTheScreenNoPageTableIsBuilt) {
  Control c(kNewPage, 4);
  RZ_GROUP* g = c.group(0);
  c.set_break(0, g, nullptr);
  c.set_break(1, nullptr, g);
  c.set_break(2, g, nullptr);
  c.set_break(3, nullptr, g);
  c.lay_out();
  // Screen pixels: headers of 10 (100 thousandths of an inch at 96 dpi, rounded), rows
  // of 96.
  EXPECT_EQ((std::vector<int32_t>{10, 106, 212, 308}), c.tops());
  EXPECT_EQ(nullptr, c.in->pages);
  EXPECT_EQ(404, c.in->document_height);
}

TEST(Layout, EmptyDeferredAndAgain) {
  Control c(layouttest::inches());
  c.at_printer();
  auto* kept = static_cast<RZ_PAGE_RECORD*>(kvstg_alc(c.in->pool, sizeof(RZ_PAGE_RECORD), nullptr));
  c.in->pages = kept;
  c.in->page_last = 0;
  c.in->document_height = 5;
  EXPECT_EQ(0, c.lay_out());
  EXPECT_EQ(0, c.in->document_height);
  EXPECT_EQ(kept, c.in->pages);
  EXPECT_EQ(0, c.in->page_last);

  Control s(layouttest::inches(), 3);
  s.in->state1 |= RZ_SF1_REDRAW_OFF;
  s.level(2)->top = 999;
  EXPECT_EQ(0, s.lay_out());
  EXPECT_TRUE(s.in->state1 & RZ_SF1_LAYOUT_PENDING);
  EXPECT_EQ(999, s.level(2)->top);
  s.in->state1 &= ~RZ_SF1_REDRAW_OFF;
  EXPECT_EQ(288, s.lay_out());
  EXPECT_FALSE(s.in->state1 & RZ_SF1_LAYOUT_PENDING);
  EXPECT_EQ(192, s.level(2)->top);
}

}  // namespace
