// Display formatting: the default texts of value items, the corrections of
// date-time records, null sections and masks that do not compile.
#include <string.h>

#include <functional>
#include <string>

#include "sysfunc/frame/sfhandlers.h"
#include "core/native/sysfunc_fixture.h"
#include "winprofile.h"

namespace {

class DisplayFormatting : public NativeCallTest {
 protected:
  struct Text {
    int32_t answer;
    std::string text;
  };
  Text data(OT_DATA_NODE v, int32_t length = 64) {
    std::string buffer((size_t)length + 8, '\x7f');
    const int32_t answer = FN_FormatData(ctx_, &v, &buffer[0], length);
    // Nothing is written behind the buffer.
    EXPECT_EQ(std::string(8, '\x7f'), buffer.substr((size_t)length));
    return Text{answer, buffer.c_str()};
  }
  std::string date_time(const char* mask, const SH_TIME* t, int32_t null = 0) {
    char out[64];
    memset(out, 'x', sizeof out);
    FN_FormatDateTimeMask(ctx_, out, sizeof out, mask, t, null);
    return out;
  }
};

TEST_F(DisplayFormatting, DefaultTextsOfEachType) {
  const char long_text[] = "abcdefghijklmnopqrstuvwxyz";
  // The session's short date is m/d/yy.
  SH_TIME when{0, 100, 11, 31, 23, 59, 58, 0};
  SH_TIME day{0, 100, 11, 31, 255, 0, 0, 0};
  SH_TIME clock{0, 0, 0, 0, 7, 5, 3, 0};
  struct Case {
    const char* what;
    OT_DATA_NODE v;
    int32_t length, answer;
    const char* want;
  } cases[] = {
      {"null integer", nullv(OT_INTEGER), 64, 1, "null"},
      {"null blob", nullv(OT_BLOB), 64, 1, "null"},
      {"integer", OT_DATA_NODE{0xFFFB, 0x0500, OT_INTEGER}, 64, 1, "-5"},
      {"long", longv(-70000), 64, 1, "-70000"},
      {"unsigned integer", OT_DATA_NODE{0xFFFF, 0x0500, OT_UINT}, 64, 1, "65535"},
      {"unsigned long", OT_DATA_NODE{0xFFFFFFFF, 0x1D00, OT_ULONG}, 64, 1, "4294967295"},
      {"character", charv('Q'), 64, 1, "Q"},
      {"true", OT_DATA_NODE{2, 0x0500, OT_BOOLEAN}, 64, 1, "true"},
      {"false", OT_DATA_NODE{0, 0x0500, OT_BOOLEAN}, 64, 1, "false"},
      {"double", doublev(2.5), 64, 1, "2.5"},
      {"decimal", decv(-12), 64, 1, "-12"},
      {"string cut", stringv(long_text), 6, 1, "abcde"},
      {"string", stringv(long_text), 64, 1, long_text},
      {"string without text", OT_DATA_NODE{0, 0x0D00, OT_STRING}, 64, 1, ""},
      {"blob", heap(OT_BLOB, "\3\0\0\0abc", 7), 64, 0, ""},
      {"any", OT_DATA_NODE{1, 0x0500, OT_ANY}, 64, 0, ""},
      {"datetime", heap(OT_DATETIME, &when, sizeof when), 64, 1, "12/31/00 23:59:58"},
      {"date", heap(OT_DATE, &day, sizeof day), 64, 1, "12/31/00"},
      {"time", heap(OT_TIME, &clock, sizeof clock), 64, 1, "07:05:03"},
      {"date cut", heap(OT_DATE, &day, sizeof day), 3, 1, "12"},
  };
  for (const Case& c : cases) {
    Text t = data(c.v, c.length);
    EXPECT_EQ(c.answer, t.answer) << c.what;
    EXPECT_EQ(std::string(c.want), t.text) << c.what;
  }
  const float r = 0.25f;
  uint32_t bits;
  memcpy(&bits, &r, sizeof bits);
  EXPECT_EQ("0.25", data(OT_DATA_NODE{bits, 0x0900, OT_REAL}).text);
}

TEST_F(DisplayFormatting, DateTimeRecordsAreCorrectedBeforeFormatting) {
  const char mask[] = "yyyy-mm-dd hh:mm:ss";
  SH_TIME time_only{0, 0, 0, 0, 10, 20, 30, 0};
  SH_TIME date_only{0, 99, 0, 2, 255, 0, 0, 0};
  SH_TIME bad_second{0, 99, 0, 2, 10, 20, 60, 0};
  SH_TIME bad_micro{1000000, 99, 0, 2, 10, 20, 30, 0};
  EXPECT_EQ("1900-01-01 10:20:30", date_time(mask, &time_only));
  EXPECT_EQ("1999-01-02 00:00:00", date_time(mask, &date_only));
  EXPECT_EQ("1999-01-02 00:00:00", date_time(mask, &bad_second));
  EXPECT_EQ("1999-01-02 00:00:00", date_time(mask, &bad_micro));
  // The caller's record is left as it was.
  EXPECT_EQ(0, time_only.day);
  EXPECT_EQ(255, date_only.hour);
  EXPECT_EQ("none", date_time("yyyy;'none'", &time_only, 1));
  EXPECT_EQ("none", date_time("yyyy;'none'", nullptr));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DisplayFormatting, MasksThatDoNotCompileGiveEmptyTexts) {
  char out[32];
  struct Case {
    const char* what;
    int32_t answer;
    std::function<int32_t()> format;
    const char* want;
  };
  SH_DEC d{};
  ConvLongToDecimal(&d, 1234);
  const Case cases[] = {
      {"double", 1, [&] { return FN_FormatDoubleMask(ctx_, out, sizeof out, "#,##0.00", 1234.5, 0); }, "1,234.50"},
      {"double null", 1, [&] { return FN_FormatDoubleMask(ctx_, out, sizeof out, "0;-0;0;'n'", 5, 1); }, "n"},
      {"double bad", 0, [&] { return FN_FormatDoubleMask(ctx_, out, sizeof out, "0;0;0;0;0;0", 5, 0); }, ""},
      {"decimal", 1, [&] { return FN_FormatDecimalMask(ctx_, out, sizeof out, "#,##0", &d, 0); }, "1,234"},
      {"decimal null", 1, [&] { return FN_FormatDecimalMask(ctx_, out, sizeof out, "0;-0;0;'n'", &d, 1); }, "n"},
      {"decimal bad", 0, [&] { return FN_FormatDecimalMask(ctx_, out, sizeof out, "[nokeyword]", &d, 0); }, ""},
      {"string", 1, [&] { return FN_FormatStringMask(ctx_, out, sizeof out, "(@@@)", "abc", 0); }, "(abc)"},
      {"string null", 1, [&] { return FN_FormatStringMask(ctx_, out, sizeof out, "@;'n'", nullptr, 1); }, "n"},
      {"date bad", 0, [&] { return FN_FormatDateTimeMask(ctx_, out, sizeof out, "[nokeyword]", nullptr, 0); }, ""},
      {"short buffer", 1, [&] { return FN_FormatDoubleMask(ctx_, out, 4, "0.000", 1, 0); }, "1.0"},
  };
  for (const Case& c : cases) {
    memset(out, 'x', sizeof out);
    EXPECT_EQ(c.answer, c.format()) << c.what;
    EXPECT_EQ(std::string(c.want), out) << c.what;
  }
  for (int32_t kind : {0, 4}) EXPECT_EQ(nullptr, FN_CompileMask(ctx_, "0", kind)) << kind;
  SH_FORMAT* fmt = FN_CompileMask(ctx_, "0.0", kMaskNumeric);
  ASSERT_NE(nullptr, fmt);
  kvstg_fee(pool_, fmt);
  EXPECT_EQ(nullptr, FN_CompileMask(ctx_, "[nokeyword]", kMaskDateTime));
  EXPECT_EQ(baseline_, bytes_in_use());
}

// A mask compiled once serves the calls after it until the settings it was
// compiled under change; more masks than the cache holds, masks too long to
// keep and locale keywords give what compiling each time gives.
TEST_F(DisplayFormatting, CompiledMasksFollowTheSettings) {
  char out[200];
  auto money = [&](const char* mask, double d) {
    FN_FormatDoubleMask(ctx_, out, sizeof out, mask, d, 0);
    return std::string(out);
  };
  ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", "$"));
  EXPECT_EQ("$5.00", money("[currency]", 5));
  EXPECT_EQ("$7.00", money("[currency]", 7));
  ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", "EUR"));
  EXPECT_EQ("EUR7.00", money("[currency]", 7));
  ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", nullptr));

  // Twenty masks in turn, twice over, each giving its own text.
  for (int round = 0; round < 2; ++round)
    for (int places = 0; places < 20; ++places) {
      std::string mask = "0." + std::string((size_t)places, '0') + ";-0";
      EXPECT_EQ(places ? "1." + std::string((size_t)places, '0') : "1.", money(mask.c_str(), 1)) << mask;
    }
  const std::string long_mask = "'" + std::string(80, 'x') + "'0";
  EXPECT_EQ(std::string(80, 'x') + "3", money(long_mask.c_str(), 3));
  EXPECT_EQ("3", money("0", 3));
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
