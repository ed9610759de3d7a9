// The text export: the columns a report's objects fall in, the lines of
// each band with the caller's quotes, separators and line ends, and the
// file read back by Python's csv module as the display texts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "exporter.h"
#include "kvrzentries.h"
#include "rows_fixture.h"

namespace {

const char kColumns[] =
    "column=(type=char(20) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\")";
// A header text centred over each detail column; the number column shows
// its values with a format.
const char kObjects[] =
    "text(band=header text=\"Name\" x=\"20\" y=\"2\" height=\"16\" width=\"40\" name=ta)\r\n"
    "text(band=header text=\"Amount\" x=\"130\" y=\"2\" height=\"16\" width=\"60\" name=tn)\r\n"
    "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"80\")\r\n"
    "column(band=detail id=2 name=n x=\"120\" y=\"2\" height=\"18\" width=\"80\" format=\"#,##0.00\")\r\n"
    "compute(band=summary expression=\"sum(n for all)\" x=\"120\" y=\"2\" height=\"18\" width=\"80\" name=total "
    "format=\"#,##0.00\")\r\n";

// The source with header and summary bands as high as the detail band.
std::string Bands(std::string source) {
  return source.replace(source.find("detail(height=20)"), 17,
                        "header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)");
}

std::string Temp(const char* name) {
  return "/tmp/rztext_" + std::to_string(getpid()) + "_" + name;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TextExport, ColumnsFollowTheDetailAndHeadersLandOverThem) {
  rowstest::Control c(Bands(rowstest::Source(kColumns, "\"x\", 1", kObjects)));
  ASSERT_NE(c.window, nullptr);
  RZ_TEXT_EXPORTER x(",", "\"", "\r\n", nullptr);
  x.Begin(c.in());
  ASSERT_TRUE(x.ComputeLayout());
  ASSERT_EQ(x.grid.column_count, 2);
  auto column_of = [&](const char* name) {
    for (int32_t i = 0; i < x.grid.element_count; ++i)
      if (x.grid.elements[i].object == rztest::Named(c.in(), name)) return x.grid.elements[i].column_start;
    return -2;
  };
  EXPECT_EQ(column_of("a"), 0);
  EXPECT_EQ(column_of("ta"), 0);
  EXPECT_EQ(column_of("n"), 1);
  EXPECT_EQ(column_of("tn"), 1);
  EXPECT_EQ(column_of("total"), 1);
}

TEST(TextExport, BandsBecomeLinesOfQuotedCellsWithSeparators) {
  rowstest::Control c(Bands(
      rowstest::Source(kColumns, "\"a\", 1234.5, \"say ~\"hi~\"\", 2, \"two~r~nlines\", null", kObjects)));
  ASSERT_NE(c.window, nullptr);
  const std::string path = Temp("bands.csv");
  ASSERT_EQ(rzSaveAsAscii(c.window, path.c_str(), ",", "\"", "\r\n"), 1);
  // The separator follows every cell; an empty detail cell is left out, a
  // quote inside a value doubled, a line break one blank.
  EXPECT_EQ(Read(path),
            "\"Name\",\"Amount\",\r\n"
            "\"a\",\"1,234.50\",\r\n"
            "\"say \"\"hi\"\"\",\"2.00\",\r\n"
            "\"two lines\",\"\",\r\n"
            "\"\",\"1,236.50\",\r\n");
  // Python's csv reads the display texts back.
  EXPECT_EQ(kvtest::CommandOutput("/usr/bin/python3 -c \"import csv,sys; print([r[:-1] for r in csv.reader(open("
                                  "sys.argv[1], newline='', encoding='cp932'))])\" " + path),
            "[['Name', 'Amount'], ['a', '1,234.50'], ['say \"hi\"', '2.00'], ['two lines', ''], "
            "['', '1,236.50']]\n");
  // No quote writes the values as they are, no separator back to back.
  ASSERT_EQ(rzSaveAsAscii(c.window, path.c_str(), nullptr, nullptr, "\n"), 1);
  EXPECT_EQ(Read(path), "NameAmount\na1,234.50\nsay \"hi\"2.00\ntwo lines\n1,236.50\n");
  unlink(path.c_str());
}

TEST(TextExport, AnswersForBadWindowsAndFiles) {
  rowstest::Control c(rowstest::Source(kColumns, "\"a\", 1", kObjects));
  ASSERT_NE(c.window, nullptr);
  EXPECT_EQ(rzSaveAsAscii(nullptr, "/tmp/x", ",", "\"", "\r\n"), -5);
  EXPECT_EQ(rzSaveAsAscii(c.window, "/nonexistent-dir/x.txt", ",", "\"", "\r\n"), -1);
  EXPECT_EQ(rzSaveAsAscii(c.window, nullptr, ",", "\"", "\r\n"), -1);
  // A file that cannot take the text: the device refuses every byte.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(rzSaveAsAscii(c.window, "/dev/full", ",", "\"", "\r\n"), -1);
  }
  EXPECT_EQ(c.in()->output_flags & RZ_OUT_SAVING_TEXT, 0);
}

}  // namespace

namespace {

TEST(TextExport, ALabelsCellsAreTheLayoutGridsCells) {
  const std::string source =
      "release 7;\r\nrowscriber(units=1 processing=2 label.width=100 label.height=50 label.rows=1 "
      "label.rows.spacing=5 label.columns=1 label.columns.spacing=10)\r\n"
      "detail(height=20)\r\n"
      "table(column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\"))\r\n"
      "data(10, 1, 20, 2)\r\n"
      "column(name=ca band=detail id=1 x=\"2\" y=\"3\" height=\"10\" width=\"30\")\r\n"
      "compute(name=twice band=detail x=\"40\" y=\"3\" height=\"10\" width=\"20\" expression=\"a + 1\")\r\n";
  rowstest::Control c(source);
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  const std::string path = Temp("label.txt");
  ASSERT_EQ(rzSaveAsAscii(c.window, path.c_str(), ",", "", "\n"), 1);
  // Each row: the grid's row for the space above the objects (a line
  // without cells), then the objects' row in the grid's columns.
  EXPECT_EQ(Read(path), "\n10,11,\n\n20,21,\n");
  unlink(path.c_str());
}

}  // namespace
