// Display units to and from thousandths of an inch or a centimetre.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "shwinos.h"
#include "unitconvert.h"
#include "wingdi.h"
#include "winprofile.h"
#include "winuser.h"

namespace {

const ShUnitLocale kInches{false, '.'};
const ShUnitLocale kMetric{true, '.'};
const ShUnitLocale kComma{false, ','};

TEST(UnitConvert, ConversionsAtAResolution) {
  struct Case {
    const char* in;
    int unit, axis, lpx, lpy;
    ShUnitLocale locale;
    const char* out;
    int answer;
  };
  const Case cases[] = {
      // From display units: pixels rounded half away from zero, then truncated thousandths.
      {"384", 8, 1, 96, 96, kInches, "1.000", 1},
      {"1024", 8, 0, 96, 96, kInches, "3.000", 1},   // 288 pixels
      {"384", 8, 1, 96, 96, kMetric, "2.540", 0},
      {"2", 8, 1, 96, 96, kInches, "0.010", 1},      // (2*96+192)/384 = 1 pixel: 1000/96 = 10
      {"1", 8, 1, 96, 96, kInches, "0.000", 1},      // (96+192)/384 = 0 pixels
      {"-384", 8, 1, 96, 96, kInches, "-1.000", 1},
      {"100", 8, 0, 120, 120, kInches, "0.291", 1},  // (100*360+512)/1024 = 35 pixels
      {"384", 8, 1, 96, 96, kComma, "1,000", 1},
      {" 40x", 8, 1, 96, 96, kInches, "0.104", 1},   // a whole number, then anything: 10 pixels
      // To display units.
      {"1.000", 1, 1, 96, 96, kInches, "384", 8},
      {"1", 1, 1, 96, 96, kInches, "384", 8},
      {"3", 1, 0, 96, 96, kInches, "1024", 8},       // 288 pixels
      {"2.54", 0, 1, 96, 96, kInches, "384", 8},     // centimetres: (2540*96+1269)/2540 = 96
      {"0.013", 0, 1, 96, 96, kInches, "0", 8},      // (13*96+1269)/2540 = 0
      {"0.014", 0, 1, 96, 96, kInches, "4", 8},      // (14*96+1269)/2540 = 1 pixel = 4 units
      {"0.005", 1, 1, 96, 96, kInches, "0", 8},      // (5*96+499)/1000 = 0
      {"0.006", 1, 1, 96, 96, kInches, "4", 8},
      {"1.2345", 1, 1, 1000, 1000, kInches, "474", 8},  // 1235 thousandths: 1235 pixels
      {"1.2344", 1, 1, 1000, 1000, kInches, "474", 8},  // 1234: 1234*384/1000 = 473.9
      {"  1.5  ", 1, 1, 96, 96, kInches, "576", 8},
      {"1,5", 1, 1, 96, 96, kComma, "576", 8},
      {"1.5", 1, 1, 96, 96, kComma, "384", 8},       // "." is not the separator: 1 inch
      {"-1", 1, 1, 96, 96, kInches, "-384", 8},
      {"0", 1, 0, 96, 96, kInches, "0", 8},
      {"1234567890123456789012345678901", 1, 1, 96, 96, kInches, "0", 8},  // more than 30 characters
      {"1", 1, 0, 96, 72, kInches, "341", 8},        // 72 pixels: 72*1024/216 = 341.3
  };
  for (const Case& c : cases) {
    char out[16] = "untouched";
    EXPECT_EQ(sh_unit_convert(c.in, out, sizeof out, c.unit, c.axis, c.lpx, c.lpy, c.locale), c.answer)
        << c.in << " unit " << c.unit;
    EXPECT_STREQ(out, c.out) << c.in << " unit " << c.unit;
  }
}

TEST(UnitConvert, ReadingThousandthsRoundsByTheFirstDroppedDigit) {
  // Through a resolution of 1000 per inch and 384 per unit the value shows
  // as pixels: 1235 thousandths are 1235 pixels.
  struct Case {
    const char* in;
    long long thousandths;
  };
  const Case cases[] = {{"1.2345", 1235}, {"1.2344", 1234}, {"1.2", 1200}, {".5", 500}, {"7", 7000},
                        {"1.9995", 2000}, {"1.2349999", 1235}};
  for (const Case& c : cases) {
    char out[32], want[32];
    ASSERT_EQ(sh_unit_convert(c.in, out, sizeof out, 1, 1, 384, 384, kInches), 8);
    // pixels = (t*384 + 499)/1000; units = pixels (384 per inch on both sides).
    snprintf(want, sizeof want, "%lld", (c.thousandths * 384 + 499) / 1000);
    EXPECT_STREQ(out, want) << c.in;
  }
}

TEST(UnitConvert, BadArgumentsAndOutputsThatDoNotFit) {
  struct Case {
    const char* in;
    int size, unit;
    bool untouched;  // 999 before the output is emptied
  };
  const Case cases[] = {
      {"1", 4, 1, true}, {nullptr, 8, 1, true}, {"1", 8, -1, true},
      {"1", 8, 2, false}, {"1", 8, 9, false},
      {"100000", 5, 1, false},  // "38400000" needs 9 bytes
      {"4000", 5, 8, false},    // "10.416" needs 7 bytes
  };
  for (const Case& c : cases) {
    char out[16] = "untouched";
    EXPECT_EQ(sh_unit_convert(c.in, out, c.size, c.unit, 1, 96, 96, kInches), 999) << c.size << " " << c.unit;
    EXPECT_STREQ(out, c.untouched ? "untouched" : "") << c.size << " " << c.unit;
  }
  EXPECT_EQ(sh_unit_convert("1", nullptr, 8, 1, 1, 96, 96, kInches), 999);
  char out[16];
  EXPECT_EQ(sh_unit_convert("1", out, 16, 1, 1, 0, 96, kInches), 999);
  // Exactly fitting: four characters and the terminator.
  EXPECT_EQ(sh_unit_convert("10", out, 5, 1, 1, 96, 96, kInches), 8);
  EXPECT_STREQ(out, "3840");
  EXPECT_EQ(sh_unit_convert("1", out, 5, 1, 1, 96, 96, kInches), 8);
}

TEST(UnitConvert, ExportReadsTheMeasurementSystemAndSeparator) {
  char out[16];
  EXPECT_EQ(shKVUnitConvert("384", out, sizeof out, 8, 1, nullptr), 1);  // default iMeasure 1
  EXPECT_STREQ(out, "1.000");
  ASSERT_TRUE(WriteProfileStringA("intl", "iMeasure", "0"));
  ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
  EXPECT_EQ(shKVUnitConvert("384", out, sizeof out, 8, 1, nullptr), 0);
  EXPECT_STREQ(out, "2,540");
  EXPECT_EQ(shKVUnitConvert("2,54", out, sizeof out, 0, 1, nullptr), 8);
  EXPECT_STREQ(out, "384");
  WriteProfileStringA("intl", "iMeasure", nullptr);
  WriteProfileStringA("intl", "sDecimal", nullptr);
}

// The resolution is the window's screen's: a window of the desktop converts
// as the screen does; a handle that is no window has no device context.
TEST(UnitConvert, ExportReadsTheResolutionOfTheWindowsDeviceContext) {
  HWND w = CreateWindowExA(0, "static", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  HDC dc = GetDC(w);
  int lpx = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(w, dc);
  ASSERT_GT(lpx, 0);
  char out[16];
  EXPECT_EQ(shKVUnitConvert("1", out, sizeof out, 1, 1, w), 8);
  EXPECT_EQ(std::to_string(384 * lpx / 96 * 96 / lpx), out) << "one inch is 384 units at any resolution";
  DestroyWindow(w);
  strcpy(out, "keep");
  EXPECT_EQ(shKVUnitConvert("1", out, sizeof out, 1, 1, w), 999);
  EXPECT_STREQ(out, "");
}

}  // namespace
