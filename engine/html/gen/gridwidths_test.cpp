// The table-cell page's first row fixes every column of the layout grid at
// its width in output pixels: the bytes carry plain pixel widths (a width
// with "%" would be a share of the table), and headless Chromium lays the
// columns out at exactly those widths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "html/api/rzhtmlgrid.h"
#include "html_page.h"
#include "rows_fixture.h"

namespace {

// Three columns and a header text over two of them: the object edges make
// grid columns of unequal widths. The texts are single letters, so no
// content asks a column for more room than the grid gives it, and cells
// have no spacing, padding or border around the widths.
const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=24)\r\ndetail(height=24)\r\n"
    "table(column=(type=char(4) name=a dbname=\"a\") column=(type=char(4) name=b dbname=\"b\") "
    "column=(type=char(4) name=c dbname=\"c\"))\r\n"
    "data(\"x\", \"y\", \"z\", \"u\", \"v\", \"w\")\r\n"
    "text(band=header name=h x=\"2\" y=\"2\" height=\"18\" width=\"54\" text=\"h\")\r\n"
    "column(band=detail id=1 name=a x=\"2\" y=\"2\" height=\"18\" width=\"15\")\r\n"
    "column(band=detail id=2 name=b x=\"24\" y=\"2\" height=\"18\" width=\"36\")\r\n"
    "column(band=detail id=3 name=c x=\"66\" y=\"2\" height=\"18\" width=\"120\")\r\n"
    "htmltable(border=\"0\" cellpadding=\"0\" cellspacing=\"0\")\r\n";

// The column widths the layout grid gives the control, in output pixels.
std::vector<int32_t> GridWidths(RZ_INSTANCE* in) {
  CrzLayoutGrid grid;
  rzLayoutGridInit(&grid, -1, -1, 8, 8, 1);
  std::vector<int32_t> widths;
  if (rzLayoutGridCollectObjects(&grid, in) && rzLayoutGridComputeInstance(&grid, in))
    for (uint16_t c = 0; c < grid.column_count; ++c) widths.push_back(grid.columns[c].width);
  rzLayoutGridFree(&grid);
  return widths;
}

// The numbers on the line.
std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> out;
  for (double d; in >> d;) out.push_back(d);
  return out;
}

TEST(HtmlGridPage, TheFirstRowFixesEachColumnAtItsPixelWidth) {
  rowstest::Control c(kSource);
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  const std::vector<int32_t> widths = GridWidths(c.in());
  ASSERT_GE(widths.size(), 4u);
  int32_t total = 0;
  std::string first_row = "<TR>";
  for (int32_t w : widths) first_row += "<TD WIDTH=" + std::to_string(w) + ">", total += w;
  first_row += "</TR>\r\n";

  const std::string body = pagetest::TableBody(c.in());
  // The table as wide as its columns, then the row of pixel widths.
  EXPECT_NE(body.find("<TABLE CELLSPACING=0 CELLPADDING=0 BORDER=0 WIDTH=" + std::to_string(total) + ">\r\n\r\n" + first_row), std::string::npos)
      << body;
  EXPECT_FALSE(std::regex_search(body, std::regex("WIDTH=[0-9]+%"))) << body;

  char dir[] = "/tmp/rzgridXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::ofstream(std::string(dir) + "/page.html", std::ios::binary)
      << "<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"><link rel=\"icon\" href=\"data:,\">"
         "<title>t</title></head><body>\r\n" << body << "</body></html>\r\n";
  const std::string out =
      kvtest::CommandOutput(std::string("/usr/bin/python3 " KV_SOURCE_DIR "/grid_widths.py ") + dir + " 2>&1");
  if (out.rfind("SKIP", 0) == 0) {
    system((std::string("rm -rf ") + dir).c_str());
    GTEST_SKIP() << out;
  }
  // No script error; the table and its columns as wide as the grid says.
  const size_t line = out.find('\n');
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_EQ(out.substr(0, line), "[]") << out;
  const std::vector<double> measured = Numbers(out.substr(line + 1));
  ASSERT_EQ(measured.size(), widths.size() + 1) << out;
  EXPECT_DOUBLE_EQ(measured[0], total) << out;
  for (size_t i = 0; i < widths.size(); ++i) EXPECT_DOUBLE_EQ(measured[i + 1], widths[i]) << "column " << i << "\n" << out;
  if (!HasFailure()) system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
