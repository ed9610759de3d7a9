// PAGE, PAGECOUNT, PAGEACROSS and PAGECOUNTACROSS in each mode of a control:
// saving as text, HTML generation, the rich-text presentation, printing,
// print preview and the screen, over a store of four rows laid out 100
// pixels apart on pages 250 pixels high.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/api/rzunits.h"
#include "eval_fixture.h"
#include "rzcompile_fixture.h"
#include "rows/api/rzrow.h"
#include "windows.h"

namespace {

using evaltest::Store;

// The rich-text control's page count and current page, as its window
// answers them.
LRESULT CALLBACK rich_text_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The two messages read back the LONGs that rich_text_window stores: offset 0 holds the page
  // count, offset 4 the current page. Everything else, creation messages included, takes the
  // default handling.
  if (message == 3010) return static_cast<LRESULT>(GetWindowLongA(window, 0));
  if (message == 3055) return static_cast<LRESULT>(GetWindowLongA(window, 4));
  return DefWindowProcA(window, message, wparam, lparam);
}

// Gives a window that reports `count` pages and `current` as the page shown, with no check that
// one fits the other. The caller owns the window; Paged destroys it through its `rich` member.
HWND rich_text_window(LONG count, LONG current) {
  // A function-local static registers the class once per process. A second RegisterClassA under
  // the same name would fail, and more than one case makes such a window.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = rich_text_procedure;
    // Room for two LONGs of 4 bytes, at offsets 0 and 4. With fewer bytes the SetWindowLongA calls
    // below would fail and the window would answer 0.
    wc.cbWndExtra = 8;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "pagestest_richtext";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  HWND w = CreateWindowExA(0, "pagestest_richtext", "", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
  SetWindowLongA(w, 0, count);
  SetWindowLongA(w, 4, current);
  return w;
}

// Four rows at tops 0, 100, 200 and 300; a page table for printing that
// holds rows 0-1 on pages 1-2, row 2 on page 3 and row 3 on pages 4-5.
struct Paged {
  Store s{RZ_TYPE_NUMBER};
  RZ_HTMLGEN html{};
  // Records are in row order without overlap, as the binary search of rzPageListFind needs. The
  // third field is the number of pages a record covers and the sixth its first page, so row 3 with
  // 2 and 4 lies on pages 4-5.
  RZ_PAGE_RECORD table[3] = {{0, 1, 2, 0, 0, 1, 0, 0, 0}, {2, 2, 1, 0, 0, 3, 2, 0, 0}, {3, 3, 2, 0, 0, 4, 3, 0, 0}};
  RZ_GROUP outer{}, inner{};
  // Both breaks point at groups of the same object, and the constructor stores further addresses
  // of members in the instance. A Paged must therefore stay where it was built; a copy would still
  // point into the first one.
  RZ_GROUP_BREAK closes_outer{nullptr, 0, &outer, 0}, closes_inner{nullptr, 0, &inner, 0};
  RZ_BAND summary{};
  RZ_OBJECT summary_object{};
  HWND rich = nullptr;

  // The starting state is the plain screen mode: no output flags, no printer or preview flag, an
  // empty page table (page_last -1) and a summary band without objects. A case changes only what
  // it is about.
  Paged() {
    RZ_INSTANCE& in = s.instance;
    in.units = RZ_UNITS_PIXELS;
    in.page_height = 250;
    in.page_last = -1;
    // The positions decide the page when none is stored: top / 250 + 1 gives page 1 for rows 0 to
    // 2 (200 / 250 is 0) and page 2 for row 3 (300 / 250 is 1).
    for (int r = 0; r < 4; ++r) level(s.append())->top = 100 * r;
    in.summary_band = &summary;
    html.rows_per_page = -1;
    in.html_gen = &html;
    // The groups are linked to one another here but reach the instance only through sections(), so
    // cases that don't call it run without groups.
    outer.next = &inner;
    inner.previous = &outer;
  }
  ~Paged() {
    if (rich) DestroyWindow(rich);
  }
  RZ_ROW_LEVEL* level(int32_t row) { return s.trailer(row)->levels[0]; }
  // Stores the count in the first four layout bytes of the row, lowest byte first: 9 becomes 9, 0,
  // 0, 0 and 300 becomes 44, 1, 0, 0.
  void page_count_of(int32_t row, uint32_t pages) {
    for (int i = 0; i < 4; ++i) level(row)->layout[i] = static_cast<uint8_t>(pages >> (8 * i));
  }
  // `flag` chooses printing or preview. page_last is the index of the last record, not a number of
  // records, so 2 makes all three usable; a case that wants a shorter table must lower it after
  // this call.
  void printing(uint32_t flag) {
    s.instance.state1 |= flag;
    s.instance.pages = table;
    s.instance.page_last = 2;
  }
  // The first group resets the page count; row 1 closes it, row 2 closes
  // only the inner group.
  void sections(bool inner_resets) {
    // Without inner_resets the sections are rows 0-1 and rows 2-3, the second ending at the last
    // row because no break closes it. With inner_resets row 2 also closes one, which leaves rows
    // 0-1, row 2 and row 3.
    s.instance.groups = &outer;
    outer.reset_page_count = 1;
    inner.reset_page_count = inner_resets;
    level(1)->groupBreak = &closes_outer;
    level(2)->groupBreak = &closes_inner;
  }
  double eval(uint16_t opcode, int32_t row) {
    RZ_EVAL_CONTEXT context = s.at(row);
    return rzEvalNumber(s.op(opcode), &context);
  }
};

struct PageCase {
  std::string what;
  std::function<void(Paged&)> setup;
  int32_t row;
  double page, count;
};

TEST(PageFunctions, PageAndPageCountInEachMode) {
  const std::vector<PageCase> cases = {
      // Saving as text: one page whatever the layout says.
      {"saving text", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_SAVING_TEXT; p.level(3)->page = 4; }, 3, 1, 1},
      {"saving text before HTML",
       [](Paged& p) { p.s.instance.output_flags = RZ_OUT_SAVING_TEXT | RZ_OUT_HTML; p.html.rows_per_page = 1; }, 3, 1,
       1},
      // HTML: whole pages of rows per page, the row's page limited to them.
      {"html 2 per page, row 3", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; p.html.rows_per_page = 2; },
       3, 2, 2},
      {"html 2 per page, row 1", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; p.html.rows_per_page = 2; },
       1, 1, 2},
      {"html 3 per page: the partial page is not counted",
       [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; p.html.rows_per_page = 3; }, 3, 1, 1},
      {"html 1 per page, row outside",
       [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; p.html.rows_per_page = 1; }, 7, 1, 4},
      {"html all rows on one page", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; }, 3, 1, 1},
      {"html 0 per page", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_HTML; p.html.rows_per_page = 0; }, 3, 1,
       1},
      // The rich-text presentation asks its control.
      {"rich text without its window", [](Paged& p) { p.s.instance.presentation_style = RZ_STYLE_RICHTEXT; }, 3, 1, 1},
      {"rich text page 3 of 5",
       [](Paged& p) {
         p.s.instance.presentation_style = RZ_STYLE_RICHTEXT;
         // The window goes to the instance, which is asked for its pages, and to `rich`, so that
         // the destructor destroys it.
         p.s.instance.window = p.rich = rich_text_window(5, 3);
       },
       0, 3, 5},
      {"rich text page beyond the count",
       [](Paged& p) {
         p.s.instance.presentation_style = RZ_STYLE_RICHTEXT;
         // The control answers 9 as its current page but has 5 pages, so the expected page is
         // limited to 5.
         p.s.instance.window = p.rich = rich_text_window(5, 9);
       },
       0, 5, 5},
      // The screen: stored page numbers and counts, else positions.
      {"screen row 3 by position", [](Paged&) {}, 3, 2, 2},
      {"screen row 2 by position", [](Paged&) {}, 2, 1, 2},
      {"screen stored page and count",
       [](Paged& p) {
         // The page is stored on the row asked about, the count on the last row. Page 7 stands
         // because 9 pages are counted; the next case leaves out the count, and 7 falls back to
         // the 2 pages found by position.
         p.level(1)->page = 7;
         p.page_count_of(3, 9);
       },
       1, 7, 9},
      {"screen stored page beyond the count", [](Paged& p) { p.level(1)->page = 7; }, 1, 2, 2},
      {"screen summary with objects counts the whole document",
       [](Paged& p) {
         // With an object in the summary the document height counts: 800 pixels at 250 a page need
         // 4 pages, while row 3 itself stays on page 2.
         p.summary.first_object = &p.summary_object;
         p.s.instance.document_height = 800;
       },
       3, 2, 4},
      {"screen summary after the last row",
       [](Paged& p) {
         p.summary.first_object = &p.summary_object;
         p.s.instance.document_height = 800;
         // The flag moves the last row's page from 2 to 3 with the count still 4. The case after
         // this one sets it for row 2, where page 1 remains.
         p.s.instance.output_flags = RZ_OUT_SUMMARY;
       },
       3, 3, 4},
      {"screen summary flag on another row", [](Paged& p) { p.s.instance.output_flags = RZ_OUT_SUMMARY; }, 2, 1, 2},
      {"screen row before the first", [](Paged&) {}, -1, 1, 2},
      {"screen row after the last", [](Paged&) {}, 4, 1, 2},
      {"screen unknown page height", [](Paged& p) { p.s.instance.page_height = 0; }, 3, 1, 1},
      // A first group that resets the page count: the count of the section
      // the row is in.
      {"section closed by row 1, stored count", [](Paged& p) { p.sections(false); p.page_count_of(1, 3); p.level(0)->page = 3; }, 0, 3,
       3},
      {"section closed by row 1, by position", [](Paged& p) { p.sections(false); p.level(0)->page = 2; }, 0, 1, 1},
      {"last section ends at the last row",
       [](Paged& p) {
         p.sections(false);
         // Row 2 lies in the section that ends at row 3, so the 6 stored there is expected and the
         // 3 stored on row 1 must not be picked up.
         p.page_count_of(1, 3);
         p.page_count_of(3, 6);
       },
       2, 1, 6},
      {"the last section by position, summary or not",
       [](Paged& p) {
         p.sections(false);
         p.summary.first_object = &p.summary_object;
         // This height would give 4 pages for the whole document, but the section ends at row 3,
         // whose position puts it on page 2.
         p.s.instance.document_height = 800;
       },
       2, 1, 2},
      {"inner group that resets closes a section",
       [](Paged& p) {
         p.sections(true);
         // Row 2 now closes its own section, so its 4 is the answer rather than the 6 on the last
         // row.
         p.page_count_of(2, 4);
         p.page_count_of(3, 6);
       },
       2, 1, 4},
      {"a first group that does not reset",
       [](Paged& p) {
         p.sections(true);
         // This must follow sections(), which turns the reset of the outer group on. With it off,
         // the inner group's reset and the 4 stored on row 2 have no effect, and the count is the
         // document's 2.
         p.outer.reset_page_count = 0;
         p.page_count_of(2, 4);
       },
       2, 1, 2},
      // Printing and preview: the page table and the page being drawn.
      {"printing, page 2 of the table", [](Paged& p) { p.printing(RZ_SF1_PRINTER_DC); p.s.instance.page_value = 2; }, 0,
       2, 3},
      {"preview, nothing drawn yet", [](Paged& p) { p.printing(RZ_SF1_PRINT_PREVIEW); }, 0, 1, 3},
      {"printing 2-up",
       [](Paged& p) {
         p.printing(RZ_SF1_PRINTER_DC);
         // Two pages share a sheet: page 3 falls on sheet 2, and the three records round up to 2
         // sheets.
         p.s.instance.rows_per_detail = 2;
         p.s.instance.page_value = 3;
       },
       0, 2, 2},
      {"printing 3-up over one page",
       [](Paged& p) {
         p.printing(RZ_SF1_PRINTER_DC);
         // Set after printing(), which makes it 2. One record shared out three to a sheet still
         // counts as one page, not 0.
         p.s.instance.page_last = 0;
         p.s.instance.rows_per_detail = 3;
       },
       0, 1, 1},
      {"printing a section the table holds",
       [](Paged& p) {
         p.printing(RZ_SF1_PRINTER_DC);
         // The section of row 0 ends at row 1, held by the first record. The expected 3 equals
         // that record's first page plus its pages, 1 + 2; for the last section in the next case
         // it is 4 + 2 = 6.
         p.sections(false);
         p.s.instance.page_value = 3;
       },
       0, 3, 3},
      {"printing the last section", [](Paged& p) { p.printing(RZ_SF1_PRINTER_DC); p.sections(false); }, 2, 1, 6},
      {"printing a section the table does not hold",
       [](Paged& p) {
         p.printing(RZ_SF1_PRINT_PREVIEW);
         p.sections(false);
         // Only the records for rows 0-1 and row 2 remain, so a search for row 3, where the
         // section ends, finds nothing. The expected count is then the one by position, 300 / 250
         // + 1 = 2.
         p.s.instance.page_last = 1;
       },
       2, 1, 2},
  };
  for (const PageCase& c : cases) {
    // A new Paged for each case keeps flags, stored pages and breaks from leaking into the next
    // one.
    Paged p;
    c.setup(p);
    EXPECT_EQ(p.eval(RZX_PAGE, c.row), c.page) << c.what;
    EXPECT_EQ(p.eval(RZX_PAGECOUNT, c.row), c.count) << c.what;
  }
}

struct AcrossCase {
  std::string what;
  std::function<void(RZ_INSTANCE&)> setup;
  double page, count;
};

// An object 1000 pixels wide; pages 400 wide once the margins are taken.
void preview(RZ_INSTANCE& in) {
  // The page is 450 - 30 - 20 = 400 wide, so 1000 pixels need 3 pages. The scroll position picks
  // the page: 799 / 400 + 1 is 2 and 800 / 400 + 1 is 3.
  in.state1 |= RZ_SF1_PRINT_PREVIEW;
  in.client_width = 450;
  in.print.margin_left = 30;
  in.print.margin_right = 20;
}
void printing(RZ_INSTANCE& in) {
  in.state1 |= RZ_SF1_PRINTER_DC;
  in.page_width = 430;
  in.print.margin_left = 30;
  // A right margin this wide would leave no room if it were subtracted too, so the expected 3
  // pages show that 430 - 30 = 400 is the width used.
  in.print.margin_right = 400;
}

TEST(PageFunctions, PagesAcross) {
  const std::vector<AcrossCase> cases = {
      {"screen", [](RZ_INSTANCE&) {}, 1, 1},
      {"preview at the left", preview, 1, 3},
      {"preview scrolled onto the second page", [](RZ_INSTANCE& in) { preview(in), in.hscroll[0] = 799; }, 2, 3},
      {"preview scrolled onto the third page", [](RZ_INSTANCE& in) { preview(in), in.hscroll[0] = 800; }, 3, 3},
      {"preview of exactly one page", [](RZ_INSTANCE& in) { preview(in), in.client_width = 1050, in.hscroll[0] = 900; },
       1, 1},
      {"preview with no room for a page",
       [](RZ_INSTANCE& in) { preview(in), in.client_width = 50, in.hscroll[0] = 900; }, 1, 1},
      {"preview n-up", [](RZ_INSTANCE& in) { preview(in), in.rows_per_detail = 2, in.hscroll[0] = 800; }, 1, 1},
      {"preview of labels",
       [](RZ_INSTANCE& in) { preview(in), in.presentation_style = RZ_STYLE_LABEL, in.hscroll[0] = 800; }, 1, 1},
      {"preview while saving as text", [](RZ_INSTANCE& in) { preview(in), in.output_flags = RZ_OUT_SAVING_TEXT; }, 1, 1},
      {"preview while generating HTML", [](RZ_INSTANCE& in) { preview(in), in.output_flags = RZ_OUT_HTML; }, 1, 1},
      // The printed page: the page width less the left margin alone.
      {"printing the first page across", printing, 1, 3},
      {"printing the third page across", [](RZ_INSTANCE& in) { printing(in), in.print_page_across = 2; }, 3, 3},
      {"printing on a page without room", [](RZ_INSTANCE& in) { printing(in), in.page_width = 30; }, 1, 1},
  };
  for (const AcrossCase& c : cases) {
    Store s{RZ_TYPE_NUMBER};
    s.instance.units = RZ_UNITS_PIXELS;
    // Set before the setup runs and shared by the cases; they vary the page width, scroll position
    // and mode against it.
    s.instance.widest_right_edge = 1000;
    c.setup(s.instance);
    RZ_EVAL_CONTEXT context = s.at(0);
    EXPECT_EQ(rzEvalNumber(s.op(RZX_PAGEACROSS), &context), c.page) << c.what;
    EXPECT_EQ(rzEvalNumber(s.op(RZX_PAGECOUNTACROSS), &context), c.count) << c.what;
  }
}

// A nested report answers with its outer control's pages across, and with
// its own while it is not marked nested.
TEST(PageFunctions, NestedReportReadsItsOuterControl) {
  Store outer{RZ_TYPE_NUMBER}, child{RZ_TYPE_NUMBER};
  outer.instance.units = child.instance.units = RZ_UNITS_PIXELS;
  outer.instance.widest_right_edge = 1000;
  preview(outer.instance);
  // Within the outer preview's 400-wide pages, 450 / 400 + 1 is page 2 of 3. The child is 100 wide
  // and not in preview, so its own answer is 1 of 1 and the two can't be confused.
  outer.instance.hscroll[0] = 450;
  child.instance.widest_right_edge = 100;
  RZ_NESTED_CHILD record{};
  record.outer = &outer.instance;
  child.instance.nested_child = &record;
  RZ_EVAL_CONTEXT context = child.at(0);
  EXPECT_EQ(rzEvalNumber(child.op(RZX_PAGEACROSS), &context), 1);
  EXPECT_EQ(rzEvalNumber(child.op(RZX_PAGECOUNTACROSS), &context), 1);
  // The link to the outer control was already in place for the checks above; it is this flag that
  // makes the child answer with the outer control's pages.
  child.instance.state2 |= RZ_SF2_NESTED;
  EXPECT_EQ(rzEvalNumber(child.op(RZX_PAGEACROSS), &context), 2);
  EXPECT_EQ(rzEvalNumber(child.op(RZX_PAGECOUNTACROSS), &context), 3);
  // Text output of the child itself still has one page across.
  child.instance.output_flags = RZ_OUT_HTML;
  EXPECT_EQ(rzEvalNumber(child.op(RZX_PAGECOUNTACROSS), &context), 1);
}

// A compiled group that resets the page count: a computed field shows
// page() * 100 + pagecount() for rows 0 and 2 of four rows 100 pixels
// apart, row 1 closing the group with three pages counted.
TEST(PageFunctions, CompiledGroupThatResetsThePageCount) {
  struct Variant {
    const char* reset;
    double row0, row2;
  };
  // 103 reads as page 1 of 3: row 0's section is closed by row 1, which stores 3. 102 is page 1 of
  // 2, from the last section or, without a reset, from the whole document by position.
  const Variant variants[] = {{"yes", 103, 102}, {"no", 102, 102}};
  for (const Variant& v : variants) {
    const std::string source = std::string(
                                   "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=100 )\r\n"
                                   "table(column=(type=number name=n dbname=\"n\" ) )\r\n"
                                   "group(level=1 header.height=0 trailer.height=0 by=(1 ) resetpagecount=") +
                               v.reset +
                               " )\r\n"
                               "compute(name=p band=detail x=\"0\" y=\"0\" height=\"10\" width=\"10\" "
                               "expression=\"page() * 100 + pagecount()\" )\r\n";
    rztest::Compiled c(source.c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    RZ_INSTANCE* in = c.instance;
    RZ_ROW_STORE* store = in->row_store;
    in->page_height = 250;
    for (int r = 0; r < 4; ++r) {
      RZ_ROW* row = rzBufferRowAppend(store, in->pool, nullptr, RZ_PRIMARY);
      ASSERT_NE(row, nullptr);
      // The tops are set by hand, so that row 3 at 300 falls on page 2 of 250-pixel pages.
      rzRowTrailer(row)->levels[0]->top = 100 * r;
    }
    RZ_ROW_LEVEL* closing = rzRowTrailer(store->primaryRows[1])->levels[0];
    // The break closes the compiled first group, whose resetpagecount is the one thing that
    // differs between the variants.
    RZ_GROUP_BREAK closes{nullptr, 0, in->groups, 0};
    closing->groupBreak = &closes;
    // The lowest byte of the stored count, in the same layout that page_count_of writes; the count
    // is 3 as long as the three bytes after it are 0.
    closing->layout[0] = 3;
    const RZ_STATEMENT* expression = evaltest::compute_expression(in, "p");
    ASSERT_NE(expression, nullptr);
    const RZ_EVAL_CONTEXT row0{in, 0, store}, row2{in, 2, store};
    EXPECT_EQ(rzEvalNumber(expression, &row0), v.row0) << v.reset;
    EXPECT_EQ(rzEvalNumber(expression, &row2), v.row2) << v.reset;
    // `closes` is a local declared after `c`, so it is gone before the compiled instance is
    // destroyed. Clearing the pointer keeps the row from referring to it then.
    closing->groupBreak = nullptr;
  }
}

}  // namespace
