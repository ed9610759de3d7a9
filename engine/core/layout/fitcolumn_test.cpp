// rzFitColumn over compiled controls in thousandths of an inch: the width
// of the column's object fitted to the display texts of the rows scanned,
// 4 pixels at least, the extra text added, the new width a slot of its
// own, and every column number outside the table refused.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

#include "core/api/rzlayoutops.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "layout_fixture.h"
#include "state_dir.h"

namespace {

using layouttest::Control;

// The column's font as the test makes it itself: Arial of 12 points at
// the device's resolution.
int32_t ExtentOn(HDC dc, const char* text) {
  LOGFONTA lf = {};
  lf.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfWeight = 400;
  strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  SelectObject(dc, previous);
  DeleteObject(font);
  return size.cx;
}

// The same on the screen.
int32_t ExtentOf(const char* text) {
  HDC dc = GetDC(nullptr);
  int32_t width = ExtentOn(dc, text);
  ReleaseDC(nullptr, dc);
  return width;
}

// Pixels at 96 per inch as thousandths of an inch.
int32_t Units(int32_t pixels) { return 1000 * pixels / 96; }

// Column 1 is shown by a column object right of a header text whose width
// is written as the column's is (the compile shares the statement); column
// 2 has no object.
std::string Source(const std::string& data) {
  return layouttest::Head(2) +
         "header(height=200 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=250 )\r\n"
         "table(column=(type=char(700) name=label dbname=\"t.label\" ) column=(type=long name=n dbname=\"t.n\" ) )\r\n"
         "column(band=detail id=1 x=\"900\" y=\"20\" height=\"160\" width=\"800\" name=label format=\"[general]\" "
         "font.face=\"Arial\" font.height=\"-12\" font.weight=\"400\" )\r\n"
         "text(band=header x=\"0\" y=\"20\" height=\"160\" width=\"800\" text=\"Label\" name=label_t )\r\n" +
         data;
}

const char* const kTexts[] = {"ab", "WWWWWWWWWW", "abc"};

class FitColumn : public ::testing::Test {
 protected:
  void open(int rows, const char* const* texts = kTexts) {
    control_ = std::make_unique<Control>(
        Source(layouttest::Rows(rows, [texts](int k) { return std::string(texts[k - 1]); })));
    ASSERT_NE(nullptr, control_->instance()) << control_->error();
    ASSERT_EQ(rows, control_->store()->primaryCount);
    column_ = reinterpret_cast<RZ_COLUMN_OBJ*>(control_->store()->column[1].displayObject);
    ASSERT_NE(nullptr, column_);
    header_ = reinterpret_cast<RZ_TEXT_OBJ*>(control_->instance()->header_bands->first_object);
    ASSERT_EQ(column_->width, header_->width);
  }
  RZ_STMT_INT_T* width() const { return reinterpret_cast<RZ_STMT_INT_T*>(column_->width); }
  // The width slot holds the units as a constant with their pixels, and the
  // header's slot is still the one it shared.
  void expect_width(int32_t units, const char* what) {
    ASSERT_NE(nullptr, width()) << what;
    EXPECT_EQ(RZX_STMT_INT, width()->h.kind) << what;
    EXPECT_EQ(nullptr, width()->h.tree) << what;
    EXPECT_EQ(units, width()->constant) << what;
    EXPECT_EQ((units * 96 + 499) / 1000, width()->cached) << what;
    EXPECT_EQ(RZ_UNIT_HORIZONTAL, width()->unit_kind) << what;
    EXPECT_STREQ(std::to_string(units).c_str(), width()->h.source) << what;
    EXPECT_EQ(800, reinterpret_cast<RZ_STMT_INT_T*>(header_->width)->constant) << what;
    EXPECT_STREQ("800", header_->width->source) << what;
  }

  std::unique_ptr<Control> control_;
  RZ_COLUMN_OBJ* column_ = nullptr;
  RZ_TEXT_OBJ* header_ = nullptr;
};

// Without rows the width is that of 4 pixels, plus the extra text's; the
// widest right edge follows the new width.
TEST_F(FitColumn, EmptyControlGetsFourPixelsAndTheExtraText) {
  open(0);
  EXPECT_EQ(900 + 800, control_->instance()->widest_right_edge);
  EXPECT_EQ(0, rzFitColumn(control_->window(), 1, 10, 0, nullptr));
  expect_width(41, "no extra text");
  EXPECT_EQ(941, control_->instance()->widest_right_edge);
  EXPECT_EQ(0, rzFitColumn(control_->window(), 1, 10, 0, "abc"));
  expect_width(Units(4 + ExtentOf("abc")), "extra text");
}

// The widest display text of the first rows scanned decides.
TEST_F(FitColumn, MeasuresTheRowsScanned) {
  open(3);
  struct Case {
    int32_t rows;
    const char* widest; /* null: none */
    const char* extra;
  } cases[] = {
      {-1, nullptr, nullptr}, {0, nullptr, nullptr},       {1, "ab", nullptr},
      {2, kTexts[1], nullptr}, {3, kTexts[1], nullptr},    {100, kTexts[1], nullptr},
      {1, "ab", "xyz"},       {0, nullptr, "WWWWWWWWWWWW"},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.rows) + (c.extra ? std::string(" + ") + c.extra : "");
    EXPECT_EQ(0, rzFitColumn(control_->window(), 1, c.rows, 0, c.extra)) << what;
    int32_t pixels = c.widest ? ExtentOf(c.widest) : 0;
    if (pixels < 4) pixels = 4;
    if (c.extra) pixels += ExtentOf(c.extra);
    expect_width(Units(pixels), what.c_str());
  }
}

// Every number outside 1 ... the column count, and a column no object
// shows, is refused before anything is measured or changed.
TEST_F(FitColumn, RefusesColumnsOutsideTheTable) {
  open(3);
  RZ_STATEMENT* before = column_->width;
  for (int16_t column : {0, 2, 3, 1000, 1001, 32767, -1, -32768}) {
    EXPECT_EQ(-2, rzFitColumn(control_->window(), column, 3, 0, "x")) << column;
    EXPECT_EQ(before, column_->width) << column;
  }
  EXPECT_EQ(-5, rzFitColumn(nullptr, 1, 3, 0, nullptr));
  EXPECT_EQ(before, column_->width);
}

// The fitted width is what the control writes back.
TEST_F(FitColumn, WritesTheFittedWidth) {
  open(2);
  ASSERT_EQ(0, rzFitColumn(control_->window(), 1, 2, 0, nullptr));
  std::string text = rztest::Written(control_->instance());
  std::string written = "width=\"" + std::to_string(Units(ExtentOf(kTexts[1]))) + "\"";
  size_t column = text.find("column(name=label ");
  ASSERT_NE(std::string::npos, column) << text;
  std::string entry = text.substr(column, text.find("\r\n", column) - column);
  EXPECT_NE(std::string::npos, entry.find(written)) << entry;
  size_t header = text.find("text(name=label_t ");
  ASSERT_NE(std::string::npos, header) << text;
  EXPECT_NE(std::string::npos, text.substr(header, text.find("\r\n", header) - header).find("width=\"800\""))
      << text;
}

// With the printer switch the texts are measured on the default printer,
// in the font made for its resolution, and the pixels counted as the
// instance counts them; without a default printer, on the screen.
TEST_F(FitColumn, MeasuresOnThePrinter) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  // Opening a printer writes the machine's printers into the profile.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterA((LPSTR) "KV PDF", &h, nullptr));
  ClosePrinter(h);
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:"));
  open(3);
  HDC printer = CreateDCA("WINSPOOL", "KV PDF", nullptr, nullptr);
  ASSERT_NE(nullptr, printer);
  const int32_t printed = ExtentOn(printer, kTexts[1]);
  DeleteDC(printer);
  ASSERT_GT(printed, ExtentOf(kTexts[1]));
  EXPECT_EQ(0, rzFitColumn(control_->window(), 1, 3, 1, nullptr));
  expect_width(Units(printed), "on the printer");
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV Nowhere,kvnone,FILE:"));
  EXPECT_EQ(0, rzFitColumn(control_->window(), 1, 3, 1, nullptr));
  expect_width(Units(ExtentOf(kTexts[1])), "without a printer");
}

// Texts are measured as the item getter hands them out, in 512 bytes: the
// first 511 bytes, a double-byte character at the limit left out whole.
TEST_F(FitColumn, MeasuresLongTextsAsTheItemGetterCutsThem) {
  std::string kana;
  for (int i = 0; i < 300; ++i) kana += "\x82\xa0";
  const struct {
    std::string text;
    size_t kept;
  } cases[] = {{std::string(600, 'W'), 511}, {kana, 510}, {"a" + kana, 511}};
  for (const auto& c : cases) {
    const char* texts[] = {c.text.c_str()};
    open(1, texts);
    EXPECT_EQ(0, rzFitColumn(control_->window(), 1, 1, 0, nullptr));
    expect_width(Units(ExtentOf(c.text.substr(0, c.kept).c_str())), std::to_string(c.kept).c_str());
  }
}

}  // namespace
