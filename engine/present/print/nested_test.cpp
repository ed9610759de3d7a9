// Printing nested reports: the orders of a SQLite database with each
// order's lines retrieved into a report object, printed into the PDF and
// read back by poppler's tools: every order's lines once, in order, on the
// sheet of their order.
#include <gtest/gtest.h>

#include <stdio.h>

#include <array>
#include <regex>
#include <utility>
#include <string>
#include <vector>

#include "nested_fixture.h"
#include "print_fixture.h"

namespace {

using namespace nestedtest;

// What a sheet shows: its orders' customers and their lines' items, in
// the order they stand (pdftotext's layout keeps the rows top to bottom).
struct Sheet {
  std::vector<int> customers;
  std::vector<std::string> items;
};

std::vector<Sheet> sheets_of(const std::string& pdf) {
  const std::string all = printtest::pdf_text(pdf, "-layout");
  std::vector<Sheet> sheets;
  size_t from = 0;
  for (size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1) {
    const std::string page = all.substr(from, at - from);
    Sheet s;
    static const std::regex word("customer ([0-9]+)|item ([0-9]+-[0-9]+)");
    for (std::sregex_iterator m(page.begin(), page.end(), word), end; m != end; ++m) {
      if ((*m)[1].matched) s.customers.push_back(std::stoi((*m)[1]));
      else s.items.push_back((*m)[2]);
    }
    sheets.push_back(s);
  }
  return sheets;
}

class NestedPrint : public NestedTest {
 protected:
  void SetUp() override {
    NestedTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    printtest::use_pdf_printer();
  }
  // Prints the control into name.pdf of the state directory.
  std::string print(const std::string& name) {
    const std::string path = dir_ + "/" + name + ".pdf";
    unlink(path.c_str());
    const std::string command = "rowscriber.print.filename='" + path + "' rowscriber.print.margin.top=40 "
                                "rowscriber.print.margin.bottom=40";
    char* error = rzModify(control_, command.c_str());
    EXPECT_EQ(error, nullptr) << (error ? error : "");
    if (error) rzStgFree(control_, error);
    EXPECT_EQ(rzPrint(in_, 0, nullptr), 0);
    return path;
  }
  // The ink box of the region of the first sheet at 300 dpi.
  std::array<int, 4> ink(const std::string& png, const std::string& region = "") {
    const std::string box = kvtest::CommandOutput("/usr/bin/python3 " + std::string(KV_SOURCE_DIR) + "/ink_box.py '" +
                                                  png + "' " + region);
    std::array<int, 4> b{-1, -1, -1, -1};
    EXPECT_EQ(sscanf(box.c_str(), "%d %d %d %d", &b[0], &b[1], &b[2], &b[3]), 4) << box;
    return b;
  }
  // The first order's id "1" is the sheet's first ink; its first line's
  // number "1" stands where the report object puts it beside the order:
  // 138 pixels to the right and 1 pixel lower (3.125 printer pixels a
  // pixel), the same glyph in the same font. Without the printer's scale
  // it would stand 138 printer pixels away.
  void expect_first_line_beside_its_order(const std::string& pdf) {
    const std::string png = dir_ + "/nested_ink";
    kvtest::CommandOutput("pdftoppm -r 300 -f 1 -l 1 -png -singlefile '" + pdf + "' '" + png + "'");
    const std::array<int, 4> all = ink(png + ".png");
    ASSERT_GE(all[0], 0);
    const int dx = 138 * 300 / 96, dy = 300 / 96;
    // The line numbers' column, from just before the first line's number
    // to before its item, in the first order's row.
    const std::array<int, 4> line = ink(png + ".png", std::to_string(all[0] + dx - 20) + " " + std::to_string(all[1]) +
                                                          " " + std::to_string(all[0] + dx + 20 * 300 / 96) + " " +
                                                          std::to_string(all[1] + 14 * 300 / 96));
    // Within a screen pixel: the object's place is rounded at the
    // printer's resolution.
    EXPECT_NEAR(line[0] - all[0], 138 * 300.0 / 96, 300.0 / 96);
    EXPECT_NEAR(line[1] - all[1], dy, 300.0 / 96);
  }
  void print_and_read() {
    ASSERT_EQ(retrieved_, kOrders);
    std::vector<int32_t> screen_heights;
    for (int32_t r = 0; r < kOrders; ++r) screen_heights.push_back(level(r)->height);
    const std::string pdf = print("orders");
    const int pages = printtest::pdf_pages(pdf);
    ASSERT_GE(pages, 2) << "the orders fill more than one sheet";
    const std::vector<Sheet> sheets = sheets_of(pdf);
    ASSERT_EQ(static_cast<int>(sheets.size()), pages);

    std::vector<int> customers;
    std::vector<std::string> items, want_items;
    for (int order = 1; order <= kOrders; ++order)
      for (int k = 1; k <= lines_of(order); ++k) want_items.push_back(std::to_string(order) + "-" + std::to_string(k));
    for (int p = 0; p < pages; ++p) {
      const Sheet& s = sheets[p];
      EXPECT_FALSE(s.customers.empty()) << "sheet " << p + 1;
      // Every line on the sheet belongs to an order on the sheet, and every
      // order on it shows all its lines there.
      std::vector<std::string> want_here;
      for (int order : s.customers)
        for (int k = 1; k <= lines_of(order); ++k) want_here.push_back(std::to_string(order) + "-" + std::to_string(k));
      EXPECT_EQ(s.items, want_here) << "sheet " << p + 1;
      customers.insert(customers.end(), s.customers.begin(), s.customers.end());
      items.insert(items.end(), s.items.begin(), s.items.end());
    }
    std::vector<int> want_customers;
    for (int order = 1; order <= kOrders; ++order) want_customers.push_back(order);
    EXPECT_EQ(customers, want_customers);
    EXPECT_EQ(items, want_items);
    expect_first_line_beside_its_order(pdf);
    // The control and its child are back on the screen.
    RZ_INSTANCE* child = record(0)->head.child;
    EXPECT_FALSE(in_->state1 & RZ_SF1_PRINTER_DC);
    EXPECT_FALSE(child->state1 & RZ_SF1_PRINTER_DC);
    EXPECT_EQ(child->device_dpi_y, 96);
    EXPECT_EQ(child->nested_child->enter_count, 0);
    for (int32_t r = 0; r < kOrders; ++r) EXPECT_EQ(level(r)->height, screen_heights[r]) << "row " << r;
  }
  std::string dir_;
};

TEST_F(NestedPrint, EveryOrderPrintsItsOwnLinesOnceInOrderOnItsSheet) {
  // Rows as high as their lines need, and rows of at least 100 pixels:
  // either way the orders take more than one sheet.
  const char* details[] = {"detail(height=20 height.autosize=yes)", "detail(height=100 height.autosize=yes)"};
  for (const char* detail : details) {
    SCOPED_TRACE(detail);
    ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", "width=\"150\" height=\"14\" height.autosize=yes", detail)));
    print_and_read();
  }
}

// A word pdftotext found, its box in points from the sheet's top left.
struct Word {
  int sheet;
  double left, top, bottom;
  std::string text;
};

// Every word of the document with its sheet and box; the sheets' height
// in points.
std::vector<Word> words_of(const std::string& pdf, double* sheet_height) {
  const std::string html = printtest::pdf_text(pdf, "-bbox");
  std::vector<Word> words;
  static const std::regex page("<page width=\"[0-9.]+\" height=\"([0-9.]+)\">");
  static const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  int sheet = 0;
  size_t from = 0;
  for (size_t at; (at = html.find("<page ", from)) != std::string::npos; from = at + 1) {
    const size_t end = html.find("</page>", at);
    const std::string body = html.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::smatch m;
    if (std::regex_search(body, m, page)) *sheet_height = std::stod(m[1]);
    ++sheet;
    for (std::sregex_iterator w(body.begin(), body.end(), word), stop; w != stop; ++w)
      words.push_back({sheet, std::stod((*w)[1]), std::stod((*w)[2]), std::stod((*w)[3]), (*w)[4]});
  }
  return words;
}

TEST_F(NestedPrint, AChildTallerThanASheetGoesOnOverTheSheetsAfterIt) {
  // Order 2 gets 120 lines, more than a sheet holds; printed on sheets of
  // one column, and of two newspaper columns where the child goes on from
  // column to column.
  ASSERT_EQ(db_.python(tall_order(2)), "");
  const std::string want_items = db_.python(
      "for o, k in c.execute('SELECT order_id, line_no FROM lines ORDER BY order_id, line_no'): print('%d-%d' % (o, k))");
  const struct Case {
    const char* what;
    const char* dataobject;  // the report object's
    const char* setting;     // more print settings
    int columns;
  } cases[] = {
      {"one column", "d_lines", "", 1},
      {"two newspaper columns", "d_lines", "rowscriber.print.columns=2 rowscriber.print.columns.width=330", 2},
      {"the lines a child of a child", "d_middle", "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_NO_FATAL_FAILURE(open(orders_source(k.dataobject)));
    ASSERT_EQ(retrieved_, kOrders);
    if (*k.setting) {
      char* error = rzModify(control_, k.setting);
      EXPECT_EQ(error, nullptr) << (error ? error : "");
      if (error) rzStgFree(control_, error);
    }
    const std::string pdf = print(std::string("tall_") + k.dataobject + std::to_string(k.columns));
    const int pages = printtest::pdf_pages(pdf);
    ASSERT_GE(pages * k.columns, 3);

    double height = 0;
    const std::vector<Word> words = words_of(pdf, &height);
    ASSERT_GT(height, 0);
    std::string items;
    std::vector<int> customers;
    // The sheets and columns (a column's left edge in points) order 2's
    // lines stand in, in the order they were read.
    std::vector<std::pair<int, int>> places_of_order_2;
    for (size_t i = 0; i < words.size(); ++i) {
      const Word& w = words[i];
      // Every word lies between the margins (40 pixels: 30 points): a line
      // at a sheet's foot is not cut by it, it goes to the next page.
      EXPECT_GE(w.top, 30 - 0.5) << w.text << " on sheet " << w.sheet;
      EXPECT_LE(w.bottom, height - 30 + 0.5) << w.text << " on sheet " << w.sheet;
      if (w.text == "item" && i + 1 < words.size()) {
        items += words[i + 1].text + "\n";
        // A column is 330 pixels wide: 247.5 points.
        const std::pair<int, int> place{w.sheet, static_cast<int>(w.left / 247.5)};
        if (words[i + 1].text.rfind("2-", 0) == 0 &&
            (places_of_order_2.empty() || places_of_order_2.back() != place))
          places_of_order_2.push_back(place);
      }
      if (w.text == "customer" && i + 1 < words.size()) customers.push_back(std::stoi(words[i + 1].text));
    }
    // Every line once and in order, each order's customer once: a page
    // that goes on with order 2's lines shows neither the order again nor
    // the lines of the page before.
    EXPECT_EQ(items, want_items);
    std::vector<int> want_customers;
    for (int order = 1; order <= kOrders; ++order) want_customers.push_back(order);
    EXPECT_EQ(customers, want_customers);
    // Order 2's lines go on from page to page: on a sheet of newspaper
    // columns from a column to the next, from the last to the next
    // sheet's first.
    ASSERT_GE(places_of_order_2.size(), 2u);
    bool second_column = false;
    for (size_t i = 0; i < places_of_order_2.size(); ++i) {
      const auto& place = places_of_order_2[i];
      second_column = second_column || place.second == 1;
      EXPECT_LT(place.second, k.columns) << "place " << i;
      if (i == 0) continue;
      const auto& before = places_of_order_2[i - 1];
      EXPECT_EQ((place.first - 1) * k.columns + place.second, (before.first - 1) * k.columns + before.second + 1)
          << "place " << i;
    }
    EXPECT_EQ(second_column, k.columns > 1);
    // The next order follows the last of order 2's lines on its page.
    for (const Word& w : words) {
      if (w.text == "03") {
        EXPECT_EQ(w.sheet, places_of_order_2.back().first);
      }
    }
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

}  // namespace

namespace {

TEST_F(NestedPrint, ACompositesReportFollowingAnotherOfItsDefinitionStartsASheetOfItsOwn) {
  // A composite of order 2's 120 lines (more than a sheet holds) and,
  // sliding up under them, order 3's lines by the same definition: those
  // start at the top of the sheet after order 2's last line. The report
  // sliding up under order 3's (order 4's lines through a child of their
  // own) follows a report made before it too, and starts the next sheet.
  ASSERT_EQ(db_.python(tall_order(2)), "");
  const std::string source = composite_source(
      "report(band=detail name=last x=\"10\" y=\"70\" width=\"150\" height=\"14\" height.autosize=yes "
      "slideup=allabove dataobject=\"d_middle\" nest_arguments=((\"4\")))\r\n");
  ASSERT_NO_FATAL_FAILURE(open(source, 320, 400));
  ASSERT_EQ(retrieved_, 1);
  const std::string pdf = print("composite");
  double height = 0;
  const std::vector<Word> words = words_of(pdf, &height);
  ASSERT_GT(height, 0);
  std::string items;
  int last_of_2 = 0, first_of_3 = 0, first_of_4 = 0;
  double top_of_3 = 0, bottom_of_3 = 0, top_of_4 = 0, lowest_on_first_sheet_of_3 = 0;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].text != "item") continue;
    const Word& w = words[i];
    const std::string& id = words[i + 1].text;
    items += id + "\n";
    if (id == "2-120") last_of_2 = w.sheet;
    if (id == "3-1") {
      first_of_3 = w.sheet;
      top_of_3 = w.top;
    }
    if (id.rfind("3-", 0) == 0) bottom_of_3 = w.bottom;
    if (id == "4-1") {
      first_of_4 = w.sheet;
      top_of_4 = w.top;
    }
  }
  for (const Word& w : words)
    if (w.sheet == first_of_3 && w.text.rfind("2-", 0) == 0) lowest_on_first_sheet_of_3 = w.bottom;
  std::string want;
  for (int order : {2, 3, 4})
    for (int k = 1; k <= (order == 2 ? 120 : lines_of(order)); ++k)
      want += std::to_string(order) + "-" + std::to_string(k) + "\n";
  EXPECT_EQ(items, want) << "every line once, in order";
  ASSERT_GT(last_of_2, 1) << "order 2's lines run over more than a sheet";
  EXPECT_EQ(first_of_3, last_of_2 + 1) << "order 3 starts the sheet after order 2's last line";
  EXPECT_EQ(lowest_on_first_sheet_of_3, 0) << "no line of order 2 on that sheet";
  // At the sheet's top: the top margin (40 pixels, 30 points) and the
  // line's own top within its 14-pixel row.
  EXPECT_LT(top_of_3, 30 + 14 * 0.75);
  EXPECT_EQ(first_of_4, first_of_3 + 1);
  EXPECT_LT(top_of_4, 30 + 14 * 0.75);
  EXPECT_LT(bottom_of_3, height / 2) << "order 3's four lines alone on their sheet";
  EXPECT_EQ(printtest::pdf_pages(pdf), first_of_4) << "the composite's sheets end with order 4's";
}

}  // namespace
