// A report of 10,000 rows retrieved from SQLite, grouped with a new page
// for each department, a header "page() of pagecount()", a footer and a
// summary, printed to PDF: the page count pdfinfo reads is the page
// table's and the one Python computes from the data; pdftotext finds the
// headers, every id once, in order, and each group's trailer after its
// last row.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kvrzmsgs.h"
#include "print_fixture.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using namespace retrievetest;

constexpr int kRows = 10000, kDepts = 7;

const char kFont[] = " font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\"";

std::string report() {
  const std::string f = kFont;
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=24)\r\nsummary(height=24)\r\n"
         "footer(height=24)\r\ndetail(height=20)\r\n"
         "table(column=(type=long name=id dbname=\"id\") column=(type=long name=dept dbname=\"dept\") "
         "retrieve=\"SELECT id, dept FROM emp ORDER BY dept, id\")\r\n"
         "group(level=1 header.height=20 trailer.height=20 by=(\"dept\") newpage=yes)\r\n"
         "compute(band=header name=pg x=\"10\" y=\"4\" width=\"200\" height=\"16\" "
         "expression=\"'P' + string(page()) + ' of ' + string(pagecount())\"" + f +
         ")\r\ntext(band=footer text=\"FOOTER\" x=\"10\" y=\"4\" width=\"100\" height=\"16\"" + f +
         ")\r\ntext(band=summary text=\"SUMMARY\" x=\"10\" y=\"4\" width=\"100\" height=\"16\"" + f +
         ")\r\ncompute(band=header.1 name=d x=\"10\" y=\"2\" width=\"100\" height=\"16\" "
         "expression=\"'D' + string(dept)\"" + f +
         ")\r\ncompute(band=trailer.1 name=n x=\"10\" y=\"2\" width=\"100\" height=\"16\" "
         "expression=\"'T' + string(count(id for group 1))\"" + f +
         ")\r\ncompute(band=detail name=i x=\"10\" y=\"2\" width=\"100\" height=\"16\" "
         "expression=\"'#' + string(id)\"" + f + ")\r\n";
}

class Acceptance : public RetrievalTest {};

TEST_F(Acceptance, TenThousandGroupedRowsPrintOnThePagesTheTableCounts) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  printtest::use_pdf_printer();
  make_database("c.execute('create table emp (id integer, dept integer)')\n"
                "c.executemany('insert into emp values (?, ?)', [(i, i * " + std::to_string(kDepts) + " // " +
                std::to_string(kRows) + ") for i in range(" + std::to_string(kRows) + ")])\nc.commit()\n");
  ASSERT_NO_FATAL_FAILURE(make_control(report()));
  attach();
  ASSERT_EQ(retrieve(), kRows);
  const std::string pdf = dir + "/report.pdf";
  const std::string settings = "rowscriber.nouserprompt=yes rowscriber.print.filename='" + pdf + "'";
  ASSERT_EQ(rzModify(control_, settings.c_str()), nullptr);
  uint32_t page_table = 0;
  ASSERT_EQ(rzSendMessage(control_, RZ_PM_PRINT, 0, 0), 0);
  if (in_->pages && in_->page_last >= 0)
    page_table = static_cast<uint32_t>(in_->pages[in_->page_last].absolute_base + in_->pages[in_->page_last].page_count);

  // Rows a page holds: the sheet's printable height at 300 dpi less the
  // page header, footer and a group header (each band 300/96 times its
  // screen pixels), in rows of 62 printer pixels; the last page of the
  // last group also holds its trailer and the summary.
  const int band = 24 * 300 / 96, group = 20 * 300 / 96, row = 20 * 300 / 96;
  const int area = 3408 - 2 * band;
  const std::string python = db_.python(
      "import math\n"
      "area, group, row, band = " + std::to_string(area) + ", " + std::to_string(group) + ", " + std::to_string(row) +
      ", " + std::to_string(band) + "\n"
      "pages = 0\n"
      "counts = [n for (n,) in c.execute('select count(*) from emp group by dept order by dept')]\n"
      "for g, n in enumerate(counts):\n"
      "    used, p = group, 1\n"
      "    for i in range(n):\n"
      "        after = 0 if i < n - 1 else group + (band if g == len(counts) - 1 else 0)\n"
      "        if used + row + after > area: p, used = p + 1, group\n"
      "        used += row\n"
      "    pages += p\n"
      "print(pages)\n");
  const int pages = printtest::pdf_pages(pdf);
  EXPECT_GT(pages, kDepts);
  EXPECT_EQ(static_cast<int>(page_table), pages) << "the page table";
  EXPECT_EQ(atoi(python.c_str()), pages) << "Python's count: " << python;

  const std::vector<std::string> texts = printtest::pdf_page_texts(pdf);
  ASSERT_EQ(static_cast<int>(texts.size()), pages);
  std::vector<int> ids;
  for (int p = 0; p < pages; ++p) {
    const std::string& t = texts[p];
    EXPECT_NE(t.find("P" + std::to_string(p + 1) + " of " + std::to_string(pages)), std::string::npos) << "page " << p + 1;
    EXPECT_NE(t.find("FOOTER"), std::string::npos) << "page " << p + 1;
    for (size_t at = 0; (at = t.find('#', at)) != std::string::npos; ++at) ids.push_back(atoi(t.c_str() + at + 1));
  }
  ASSERT_EQ(static_cast<int>(ids.size()), kRows);
  for (int i = 0; i < kRows; ++i)
    if (ids[i] != i) {
      ADD_FAILURE() << "id " << ids[i] << " at " << i;
      break;
    }
  EXPECT_NE(texts.back().find("SUMMARY"), std::string::npos);

  // Each department's trailer once, with its count, right after the
  // department's last id and on that id's page.
  std::vector<std::string> got, want;
  for (int p = 0; p < pages; ++p) {
    const std::string& t = texts[p];
    for (size_t at = 0; at < t.size();) {
      const size_t end = t.find('\n', at);
      const std::string line = t.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!line.empty() && (line[0] == '#' || line[0] == 'T')) got.push_back(line + "@" + std::to_string(p + 1));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  // The wanted sequence, with the pages taken from the ids as printed.
  size_t k = 0;
  int count = 0;
  for (int i = 0; i < kRows && k < got.size(); ++i, ++k) {
    want.push_back(got[k]);
    ++count;
    const bool last_of_dept = i == kRows - 1 || (i + 1) * kDepts / kRows != i * kDepts / kRows;
    if (last_of_dept) {
      const std::string& id = got[k];
      want.push_back("T" + std::to_string(count) + id.substr(id.find('@')));
      ++k;
      count = 0;
    }
  }
  EXPECT_EQ(got, want);
}

}  // namespace
