// The mask compiler, the formatter and the value functions of fields.
#include <string.h>

#include "kvefield_fixture.h"
#include <algorithm>

#include "shformat.h"

namespace {

using EditMaskCompile = FieldTest;
using EditMaskFormat = FieldTest;
using EditMaskValues = FieldTest;

// Each case first makes a field without a mask and then sets one. Answer 1 keeps the mask, or what
// its keyword builds; answer 0 puts the type's default in its place, so a date field given "DD/MM"
// ends with "MM/DD/YY". The width of a currency keyword counts the decimals too: 10 gives eight
// "#" before the point and two places behind it, 3 leaves one "#" before it.
TEST_F(EditMaskCompile, MasksAreTakenOrReplacedByTheirTypesDefault) {
  struct Case {
    int type;
    const char* mask;
    int answer;
    const char* compiled;
    int year_digits;  // -1: not looked at
    DWORD decimals;
    // Flags that must be on and flags that must be off after the mask is set. A flag named in
    // neither column is not looked at, so a 0 in both checks nothing.
    DWORD set, clear;  // state flags
  } cases[] = {
      {KVE_NUMBER, "[currency(10)]", 1, "$##,###,###.00", -1, 2, kveCurrency, 0},
      {KVE_NUMBER, "[currency(3)]", 1, "$#.00", -1, 2, kveCurrency, 0},
      // Keywords that do not build are checked as number masks of literals.
      {KVE_NUMBER, "[currency(17)]", 1, "[currency(17)]", -1, 0, kveMaskLiterals, kveCurrency},
      {KVE_NUMBER, "[currency", 1, "[currency", -1, 0, 0, kveCurrency},
      {KVE_NUMBER, "", 0, "#,#.00", -1, 2, 0, kveCurrency},
      {KVE_NUMBER, "#,##0.00%", 1, "#,##0.00%", -1, 2, kvePercent, kveMaskLiterals},
      {KVE_NUMBER, "##~-##", 1, "##~-##", -1, 0, kveMaskLiterals, kvePercent},
      {KVE_NUMBER, "~##", 0, "#,#.00", -1, 2, 0, 0},
      {KVE_NUMBER, "#'#", 0, "#,#.00", -1, 2, 0, 0},
      {KVE_NUMBER, "%##", 0, "#,#.00", -1, 2, 0, 0},
      {KVE_NUMBER, "##.#,#", 0, "#,#.00", -1, 2, 0, 0},
      {KVE_DECIMAL, "###.000", 1, "###.000", -1, 3, 0, 0},
      {KVE_DATE, "DD/MM/YYYY", 1, "DD/MM/YYYY", 4, 0, 0, 0},
      {KVE_DATE, "DD/YY", 1, "DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "JJJ/YY", 1, "JJJ/YY", 2, 0, 0, 0},
      {KVE_DATE, "GGNN/MM/DD", 1, "GGNN/MM/DD", 4, 0, 0, 0},
      {KVE_DATE, "DD/MM", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "MM/DD/YYY", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "DD/DD/YY", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "JJJ/MM/YY", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "JJJ/GG", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_DATE, "~Y~Y", 0, "MM/DD/YY", 2, 0, 0, 0},
      {KVE_TIME, "MM:SS", 0, "HH:MM:SS:FFF", -1, 0, 0, kveAmPm},
      {KVE_TIME, "HH:MM AM/PM", 1, "HH:MM AM/PM", -1, 0, kveAmPm, 0},
      {KVE_TIME, "HH:MM am/pm AM/PM", 0, "HH:MM:SS:FFF", -1, 0, 0, kveAmPm},
      {KVE_TIME, "HH:MM:SS:FFFFFFF", 0, "HH:MM:SS:FFF", -1, 0, 0, 0},
      {KVE_TIME, "HH:MM:FF", 0, "HH:MM:SS:FFF", -1, 0, 0, 0},
      {KVE_DATETIME, "MM/DD/YYYY HH:MM", 1, "MM/DD/YYYY HH:MM", 4, 0, 0, 0},
      {KVE_DATETIME, "HH:MM", 0, "MM/DD/YY HH:MM:SS:FFF", 2, 0, 0, 0},
      {KVE_DATETIME, "DD/YY HH:MM", 0, "MM/DD/YY HH:MM:SS:FFF", 2, 0, 0, 0},
      {KVE_STRING, "", 0, "", -1, 0, 0, kveMaskLiterals},
      {KVE_STRING, "!!!-###", 1, "!!!-###", -1, 0, kveMaskLiterals, 0},
      {KVE_STRING, "XXaa", 1, "XXaa", -1, 0, 0, kveMaskLiterals},
      // The locale keywords under the default settings.
      {KVE_DATE, "[DATE]", 1, "mm/dd/yy", 2, 0, 0, 0},
      {KVE_TIME, "[time]", 1, "hh:mm", -1, 0, 0, kveAmPm},
      {KVE_DATETIME, "[date] [time]", 1, "mm/dd/yy hh:mm", 2, 0, 0, 0},
      {KVE_DATETIME, "[date][time]", 1, "mm/dd/yy hh:mm", 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(c.type, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(c.answer, KVE_FmtSetMask(w, c.mask, c.type));
    KVE_FIELD* f = kveFieldFromWindow(w);
    ASSERT_TRUE(f);
    EXPECT_STREQ(c.compiled, f->mask);
    // The field counts as having a mask even when the given one was refused, since the default
    // then stands in for it.
    EXPECT_EQ(1u, f->mask_set);
    EXPECT_EQ(c.type, KVE_FmtGetDataType(w));
    if (c.year_digits >= 0) {
      EXPECT_EQ(c.year_digits, f->year_digits);
    }
    EXPECT_EQ(c.decimals, f->decimal_places);
    // Comparing with c.set rather than with zero demands every flag of the column, not just one of
    // them.
    EXPECT_EQ(c.set, f->state & c.set);
    EXPECT_EQ(0u, f->state & c.clear);
    DestroyWindow(w);
  }
}

// The width still counts digits and decimals together while the locale changes what surrounds
// them: a width of 7 in groups of two gives "#,##,##.00 $", and with iCurrDigits 0 a width of 6 is
// six "#" and no point. The long currency texts sit on the limit of 31 bytes: 31 single bytes fit
// exactly, while behind 30 single bytes a double-byte character would make 32 and is dropped
// whole.
TEST_F(EditMaskCompile, TheLocaleShapesCurrencyMasksAndKeywords) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    const char* mask;
    const char* compiled;
    DWORD decimals;
  } cases[] = {
      {{{"iCurrency", "1"}, {"sCurrency", "DM"}}, "[currency(7)]", "##,###.00DM", 2},
      {{{"iCurrency", "2"}, {"iCurrDigits", "0"}}, "[currency(6)]", "$ ###,###", 0},
      {{{"iCurrency", "3"}, {"sMonGrouping", "2"}}, "[currency(7)]", "#,##,##.00 $", 2},
      // A grouping outside 1 to 5 counts as 3.
      {{{"sMonGrouping", "0"}}, "[currency(8)]", "$###,###.00", 2},
      {{{"sMonGrouping", "9"}}, "[currency(5)]", "$###.00", 2},
      // A currency text of more than 31 bytes is cut at a character boundary.
      {{{"sCurrency", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\x82\xA0"}}, "[currency(2)]",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234.00", 2},
      {{{"sCurrency", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\x82\xA0"}}, "[currency(2)]",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.00", 2},
      {{{"sShortDate", "d.M.yyyy"}}, "[date]", "dd.mm.yyyy", 0},
      {{{"sShortDate", "dd 'de' MMM"}}, "[date]", "dd de mmm", 0},
      {{{"sTimeFormat", "h:mm:ss"}, {"iTime", "0"}}, "[time]", "hh:mm:ss AM/PM", 0},
      // A format the builder cannot translate leaves the keyword a mask.
      {{{"sShortDate", "yyy-MM-dd"}}, "[date]", "MM/DD/YY", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    for (auto& [key, value] : c.settings) intl(key, value);
    // The letter behind the bracket chooses the type: "c" of currency a number, "d" of date a
    // date, anything else a time.
    int type = c.mask[1] == 'c' ? KVE_NUMBER : c.mask[1] == 'd' ? KVE_DATE : KVE_TIME;
    // The field is made after the settings are in place, because the keyword is turned into a mask
    // from the locale read at that moment.
    HWND w = field(type, c.mask);
    KVE_FIELD* f = kveFieldFromWindow(w);
    ASSERT_TRUE(f);
    EXPECT_STREQ(c.compiled, f->mask);
    EXPECT_EQ(c.decimals, f->decimal_places);
    DestroyWindow(w);
    // A null value deletes the key from the profile, and the load after the loop makes the
    // process-wide copy forget it as well. Without both, the "DM" of the first case would still
    // stand in the second, which expects "$".
    for (auto& [key, value] : c.settings) WriteProfileStringA("intl", key, nullptr);
    kveLoadLocale();
  }
}

// Setting a mask on such a window answers 1, the same as for an accepted mask, so that answer does
// not prove that a field exists. The getters answer null or 0, and the window's own text stays
// "x".
TEST_F(EditMaskCompile, AWindowWithoutAFieldChangesNothing) {
  HWND plain = CreateWindowExA(0, "edit", "x", WS_CHILD, 0, 0, 50, 20, parent_, nullptr, nullptr, nullptr);
  EXPECT_EQ(1, KVE_FmtSetMask(plain, "###", KVE_STRING));
  EXPECT_EQ(nullptr, KVE_FmtFormatData(plain, "1"));
  EXPECT_EQ(nullptr, KVE_FmtUnformatData(plain, "1"));
  EXPECT_EQ(nullptr, KVE_FmtGetData(plain));
  EXPECT_EQ(0, KVE_FmtGetDataType(plain));
  EXPECT_EQ(0, KVE_FmtSetData(plain, "1"));
  EXPECT_EQ("x", text(plain));
}

// The foundation formatter's rendering of a number through a format text.
std::string peer(const char* format_text, double value) {
  // Expected texts come from the same formatter the field is measured against, so the cases do not
  // have to spell out its rounding and blank digits. A format that does not compile is reported
  // here but does not stop the calling test.
  SH_FORMAT format[SH_FORMAT_SIZE];
  EXPECT_EQ(0, shformatCmplNumericMask(format, format_text, SH_FORMAT_SIZE));
  char out[256];
  // The limit is one less than the size of the buffer, which leaves a byte over for the
  // terminator.
  shformatDouble(out, 255, format, value, SHFMT_VALUE);
  return out;
}

// The currency is no part of the format: "[currency(10)]" is compared with "$" followed by the
// rendering of "##,###,###.00". An escape of the mask is written "~" there and a backslash in the
// format, so "###~-##" corresponds to "###\-##", and that case alone expects the literals flag.
TEST_F(EditMaskFormat, NumbersAreTheFoundationsRenderingWithTheCurrencyAround) {
  struct Case {
    const char* mask;
    const char* format;  // the display format the mask stands for
    double value;
    const char* before;
    const char* after;
    DWORD flags;
  } cases[] = {
      {"[currency(10)]", "##,###,###.00", 1234.5, "$", "", KVE_FMT_DONE},
      {"#,##0.00", "#,##0.00", 1234.5, "", "", KVE_FMT_DONE},
      {"#,##0.00", "#,##0.00", -7, "", "", KVE_FMT_DONE},
      {"###~-##", "###\\-##", 12345, "", "", KVE_FMT_DONE | KVE_FMT_LITERALS},
      {"0.0%", "0.0%", 0.25, "", "", KVE_FMT_DONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(KVE_NUMBER, c.mask);
    // Starting from 0 makes sure that the flags compared below were set by the call.
    DWORD flags = 0;
    EXPECT_EQ(c.before + peer(c.format, c.value) + c.after, formatted(w, &c.value, &flags));
    EXPECT_EQ(c.flags, flags);
    DestroyWindow(w);
  }
}

// The position is where typing starts in the shown text. For 1234.5 under the currency mask the
// "$" takes index 0 and the first digit stands at 1; without a currency the digit itself is at 0.
TEST_F(EditMaskFormat, TheFirstInputPositionOfNumbers) {
  struct Case {
    const char* mask;
    double value;
    DWORD first;
  } cases[] = {
      {"[currency(10)]", 1234.5, 1},
      {"#,##0.00", 12, 0},
      {"#.00", 0.5, 0},  // ".50": one before the first digit behind the separator
      {"(###)", 0, 1},   // no digit shown: the mask characters before the first "#"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(KVE_NUMBER, c.mask);
    // No case expects 99, so a call that leaves the position unset fails the comparison.
    DWORD first = 99;
    std::string shown = formatted(w, &c.value, nullptr, &first);
    EXPECT_EQ(c.first, first) << shown;
    DestroyWindow(w);
  }
}

// The literals come from the mask, not the value: "ab1234" gives "AB1-234". Without literals
// unused places at the end are dropped, "1" under "###" staying "1", while "(###)" pads "12" to
// "(12 )". Misfits depend on the placeholder: "##" turns "a1" into " 1" and goes on, but "AAA"
// stops at the "-" of "b-c" and leaves the rest blank. An "X" takes a double-byte character whole.
TEST_F(EditMaskFormat, StringsFillTheirPlaceholders) {
  struct Case {
    const char* mask;
    const char* value;
    const char* shown;
    DWORD first;
  } cases[] = {
      {"!!!-###", "ab1234", "AB1-234", 0},
      {"!!!-###", "", "   -   ", 0},
      {"###", "", "", 0},
      {"###", "1", "1", 0},
      {"(###)", "12", "(12 )", 1},
      {"^^^", "ABC", "abc", 0},
      {"##", "a1", " 1", 0},
      {"AAA", "b-c", "b  ", 0},
      {"AAA", "-b", "", 0},
      {"X ~#X", "\x82\xA0z", "\x82\xA0 #z", 0},
      {"", "as is", "as is", 0},
      {"# #", "", "   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(KVE_STRING, c.mask);
    DWORD first = 99;
    // A string is handed over as its own pointer, where the number and date cases pass the address
    // of the value.
    EXPECT_EQ(c.shown, formatted(w, c.value, nullptr, &first));
    EXPECT_EQ(c.first, first);
    DestroyWindow(w);
  }
}

TEST_F(EditMaskFormat, DatesAndTimesByTheirParts) {
  // Date and time are marked missing separately, so this one value serves the date masks and the
  // time masks alike. Its missing parts show as zeros, the month name as blanks and the day of the
  // year as 001.
  SH_TIME empty = {};
  empty.year = SH_NO_DATE;
  empty.hour = SH_NO_TIME;
  // Only the date comes from the helper; the time is filled in below, so that the last case has
  // both halves.
  SH_TIME stamp = date(2004, 1, 5);
  stamp.hour = 13;
  stamp.minute = 5;
  stamp.second = 9;
  // Fractions are cut, not rounded: 456789 shows as 456 under "FFF" and as 4 under "F", where
  // rounding would give 457 and 5.
  stamp.microsecond = 456789;
  struct Case {
    int type;
    const char* mask;
    SH_TIME value;
    const char* shown;
    DWORD flags;
    DWORD first;
  } cases[] = {
      {KVE_DATE, "MMM DD YYYY", date(2004, 1, 5), "JAN 05 2004", 0xC001, 0},
      {KVE_DATE, "MMM DD YYYY", empty, "    00 0000", 0xC001, 0},
      {KVE_DATE, "MM/DD/YY", date(1999, 12, 31), "12/31/99", 0xC001, 0},
      {KVE_DATE, "JJJ/YYYY", date(2004, 3, 1), "061/2004", 0xC001, 0},
      {KVE_DATE, "JJJ/YYYY", empty, "001/0000", 0xC001, 0},
      {KVE_DATE, "(DD/MM/YYYY)", date(2004, 3, 1), "(01/03/2004)", 0xC001, 1},
      {KVE_DATE, "GGNN/MM/DD", date(1990, 3, 1), "\x95\xBD\x90\xAC" "02/03/01", 0xC001, 0},
      {KVE_DATE, "GGNN/MM/DD", date(1926, 12, 25), "\x8F\xBA\x98\x61" "01/12/25", 0xC001, 0},
      {KVE_DATE, "GGNN/MM/DD", date(1800, 1, 1), "??01/01/01", 0xC001, 0},
      {KVE_DATE, "GGNN/MM/DD", empty, "??01/00/00", 0xC001, 0},
      {KVE_TIME, "HH:MM AM/PM", time_of(0, 30), "12:30 AM", 0xC001, 0},
      {KVE_TIME, "HH:MM AM/PM", time_of(13, 5), "01:05 PM", 0xC001, 0},
      {KVE_TIME, "HH:MM AM/PM", time_of(12, 0), "12:00 PM", 0xC001, 0},
      {KVE_TIME, "HH:MM:SS:FFF", time_of(1, 2, 3, 456789), "01:02:03:456", 0xC001, 0},
      {KVE_TIME, "HH:MM:SS:F", time_of(1, 2, 3, 456789), "01:02:03:4", 0xC001, 0},
      {KVE_TIME, "HH:MM", empty, "00:00", 0xC001, 0},
      {KVE_DATETIME, "MM/DD/YYYY HH:MM:SS:FFFFFF", stamp, "01/05/2004 13:05:09:456789", 0xC001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(c.type, c.mask);
    // Both start at values that no case expects, so an output the formatter does not write is
    // noticed.
    DWORD flags = 0, first = 99;
    EXPECT_EQ(c.shown, formatted(w, &c.value, &flags, &first));
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(c.first, first);
    DestroyWindow(w);
  }
}

TEST_F(EditMaskFormat, AnEraHintKeepsTheDateToItsEra) {
  HWND w = field(KVE_DATE, "GGNN/MM/DD");
  // 1989-01-07 is the last day of one era; the hint of the next era leaves
  // it without an era, the hint of its own era keeps it.
  SH_TIME t = date(1989, 1, 7);
  // Without a hint the date alone decides. The era counts its first year, 1926, as 1, which makes
  // 1989 the year 1989 - 1926 + 1 = 64.
  EXPECT_EQ("\x8F\xBA\x98\x61" "64/01/07", formatted(w, &t));
  // A hint is the first year of an era less 1900, so this one is 89 and the one further down is
  // 26.
  t.spare = (uint8_t)(1989 - 1900);
  EXPECT_EQ("??01/01/07", formatted(w, &t));
  t.spare = (uint8_t)(1926 - 1900);
  EXPECT_EQ("\x8F\xBA\x98\x61" "64/01/07", formatted(w, &t));
  // A hint that names no era is dropped.
  t.spare = 5;
  EXPECT_EQ("\x8F\xBA\x98\x61" "64/01/07", formatted(w, &t));
}

// The compiled format is kept in the field and built only when a number is first formatted. It
// depends on the mask and on the locale, so a change of either has to make it be built again.
TEST_F(EditMaskFormat, TheNumberFormatIsCompiledOncePerMask) {
  HWND w = field(KVE_NUMBER, "#,##0.00");
  KVE_FIELD* f = kveFieldFromWindow(w);
  double v = 1;
  formatted(w, &v);
  const SH_FORMAT* first = f->number_format;
  ASSERT_TRUE(first);
  // The contents are copied because the pointer alone would not show that the same block had been
  // filled anew.
  std::vector<SH_FORMAT> copy(first, first + SH_FORMAT_SIZE);
  formatted(w, &v);
  EXPECT_EQ(first, f->number_format);
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), f->number_format));
  // SendMessageA returns only after the window has handled the message, so the pointer can be
  // checked right away.
  SendMessageA(w, WM_WININICHANGE, 0, (LPARAM) "intl");
  EXPECT_EQ(nullptr, f->number_format) << "a settings change drops it";
  KVE_FmtSetMask(w, "0.0", KVE_NUMBER);
  EXPECT_EQ("1.0", formatted(w, &v)) << "a new mask compiles its own";
}

// Months count from 0 and days from 1. Day 60 is 29 February in a leap year (31 + 29) and 1 March
// otherwise (60 - 59). A day past the end of the year is not refused but stays in December: 400 -
// 334 = 66. Day 0 gives month 0 and day 0.
TEST_F(EditMaskFormat, DaysOfTheYearGiveMonthAndDay) {
  struct Case {
    int day_of_year;
    bool leap;
    int month0, day;
  } cases[] = {{0, false, 0, 0}, {1, false, 0, 1}, {60, true, 1, 29}, {60, false, 2, 1},
               {366, true, 11, 31}, {365, false, 11, 31}, {400, false, 11, 66}};
  for (const Case& c : cases) {
    // No case expects -1, so a result that is not written shows up as a failure.
    int month = -1, day = -1;
    kveDayOfYearToDate(c.day_of_year, c.leap, &month, &day);
    EXPECT_EQ(c.month0, month) << c.day_of_year;
    EXPECT_EQ(c.day, day) << c.day_of_year;
  }
}

TEST_F(EditMaskFormat, AStringWithoutAMaskIsCopiedWhole) {
  HWND w = field(KVE_STRING, "");
  // The text is 3005 bytes long and has a double-byte character near its end, so that a fixed
  // buffer or a cut on the way would show.
  std::string long_text(3000, 'x');
  long_text += "\x82\xA0" "end";
  EXPECT_EQ(long_text, formatted(w, long_text.c_str()));
}

// The text lies directly behind the record, so releasing the record releases both. The caller must
// not free the text by itself or use it after that.
TEST_F(EditMaskFormat, TheRecordAndItsTextAreOneBlock) {
  HWND w = field(KVE_STRING, "###");
  KVE_FORMATTED* r = KVE_FmtFormatData(w, "12");
  ASSERT_TRUE(r);
  EXPECT_EQ((char*)(r + 1), r->text);
  // The 3 bytes are "12" and its terminator.
  EXPECT_GE(kvstg_sz(pool_, r), sizeof(KVE_FORMATTED) + 3);
  kvstg_fee(pool_, r);
}

// Setting a mask formats an empty value at once, so a field shows its literals before it has been
// given data.
TEST_F(EditMaskValues, SettingAMaskShowsTheEmptyValue) {
  struct Case {
    int type;
    const char* mask;
    const char* shown;
  } cases[] = {
      {KVE_STRING, "!!!-###", "   -   "},
      {KVE_DATE, "MM/DD/YY", "00/00/00"},
      {KVE_TIME, "HH:MM", "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    HWND w = field(c.type, c.mask);
    EXPECT_EQ(c.shown, text(w));
    DestroyWindow(w);
  }
  // The empty value of a number is zero. It is checked against the foundation's rendering and also
  // against the field's own formatting of 0.
  double zero = 0;
  HWND w = field(KVE_NUMBER, "#,#.00");
  EXPECT_EQ(peer("#,#.00", 0), text(w));
  EXPECT_EQ(formatted(w, &zero), text(w));
}

// A number field hands its data out as text, in a block from the pool that the caller has to
// release after each read.
TEST_F(EditMaskValues, NumbersReadBackAsText) {
  HWND w = field(KVE_NUMBER, "#,#.00");
  std::string shown = text(w);
  char* got = (char*)KVE_FmtGetData(w);
  ASSERT_TRUE(got);
  EXPECT_EQ(shown, got);
  kvstg_fee(pool_, got);
  // An empty text reads as zero, but a text of nothing except the currency, as below, reads as no
  // data at all.
  SetWindowTextA(w, "");
  got = (char*)KVE_FmtGetData(w);
  EXPECT_STREQ("0", got);
  kvstg_fee(pool_, got);
  double v = 1234567.5;
  KVE_FmtSetData(w, &v);
  EXPECT_EQ("1,234,567.50", text(w));
  // Reading drops the thousands separators and keeps the decimals the mask shows, hence
  // "1234567.50" and not "1234567.5".
  got = (char*)KVE_FmtGetData(w);
  EXPECT_STREQ("1234567.50", got);
  kvstg_fee(pool_, got);

  HWND money = field(KVE_NUMBER, "[currency(10)]");
  SetWindowTextA(money, "$");
  EXPECT_EQ(nullptr, KVE_FmtGetData(money));
  // The string may carry the currency and separators. It is read into a number and shown again by
  // the mask, which adds the second decimal.
  KVE_FmtSetDataString(money, "$1,234.5");
  EXPECT_EQ("$1,234.50", text(money));
  got = (char*)KVE_FmtGetData(money);
  EXPECT_STREQ("1234.50", got);
  kvstg_fee(pool_, got);

  HWND percent = field(KVE_NUMBER, "0.0%");
  // A text set under a percent mask is taken as percent: "25" becomes the value 0.25, and 0.25 is
  // also what is read back.
  KVE_FmtSetDataString(percent, "25");
  EXPECT_EQ(peer("0.0%", 0.25), text(percent));
  got = (char*)KVE_FmtGetData(percent);
  EXPECT_STREQ("0.25", got);
  kvstg_fee(pool_, got);
}

// Two-digit years up to 49 belong to 2000 and those from 50 to 1900. Day 061 is 1 March in 2004
// but 2 March in 2003, also where the year stands in front of the day. All zeros mean no value,
// yet a time beside a zero date is kept and gets 1 January 1900.
TEST_F(EditMaskValues, DatesReadBackByTheMask) {
  struct Case {
    int type;
    const char* mask;
    const char* shown;
    bool null;
    int year, month, day;  // full year, 1-12
    int hour, minute;      // -1: no time
  } cases[] = {
      {KVE_DATE, "MM/DD/YY", "00/00/00", true, 0, 0, 0, 0, 0},
      {KVE_DATE, "MM/DD/YY", "01/00/00", false, 2000, 1, 1, -1, 0},
      {KVE_DATE, "MM/DD/YY", "03/04/49", false, 2049, 3, 4, -1, 0},
      {KVE_DATE, "MM/DD/YY", "03/04/50", false, 1950, 3, 4, -1, 0},
      {KVE_DATE, "JJJ/YYYY", "061/2004", false, 2004, 3, 1, -1, 0},
      {KVE_DATE, "YYYY/JJJ", "2003/061", false, 2003, 3, 2, -1, 0},
      {KVE_DATE, "MMM DD YYYY", "feb 03 1999", false, 1999, 2, 3, -1, 0},
      {KVE_DATE, "GGNN/MM/DD", "\x95\xBD\x90\xAC" "02/03/01", false, 1990, 3, 1, -1, 0},
      {KVE_DATETIME, "MM/DD/YY HH:MM", "00/00/00 10:20", false, 1900, 1, 1, 10, 20},
      {KVE_DATETIME, "MM/DD/YY HH:MM", "00/00/00 00:00", true, 0, 0, 0, 0, 0},
      {KVE_TIME, "HH:MM AM/PM", "01:05 PM", false, 0, 0, 0, 13, 5},
      {KVE_TIME, "HH:MM AM/PM", "12:30 AM", false, 0, 0, 0, 0, 30},
      {KVE_TIME, "HH:MM AM/PM", "00:00 AM", true, 0, 0, 0, 0, 0},
      // A text shorter than the mask does not read; with an AM/PM part it
      // reads up to its end, and a part past the end fails.
      {KVE_DATE, "MM/DD/YY", "01/0", true, 0, 0, 0, 0, 0},
      {KVE_TIME, "HH:MM AM/PM", "01:", false, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    HWND w = field(c.type, c.mask);
    SetWindowTextA(w, c.shown);
    auto* t = (SH_TIME*)KVE_FmtGetData(w);
    if (c.null) {
      EXPECT_EQ(nullptr, t);
    } else {
      ASSERT_TRUE(t);
      // A year of 0 in the table marks a case with a time only, whose date must come back as
      // missing.
      if (c.year) {
        // The record counts years from 1900 and months from 0, while the table has them as people
        // write them.
        EXPECT_EQ(c.year - 1900, t->year);
        EXPECT_EQ(c.month - 1, t->month);
        EXPECT_EQ(c.day, t->day);
      } else {
        EXPECT_EQ(SH_NO_DATE, t->year);
      }
      EXPECT_EQ(c.hour < 0 ? SH_NO_TIME : c.hour, t->hour);
      if (c.hour >= 0) {
        EXPECT_EQ(c.minute, t->minute);
      }
      kvstg_fee(pool_, t);
    }
    DestroyWindow(w);
  }
}

// The mask has no day part, so "01/00" is January 2000 with day 0 until the completion makes it
// day 1.
TEST_F(EditMaskValues, DayZeroIsCompletedOnlyWhenTheSettingAsks) {
  HWND w = field(KVE_DATE, "MM/YY");
  SetWindowTextA(w, "01/00");
  auto* t = (SH_TIME*)KVE_FmtGetData(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(1, t->day);
  kvstg_fee(pool_, t);
  OS_UtilPutProfStr("Edit Mask Behaviors", "AutoCompleteDates", "no");
  // The settings are kept in memory, so a changed entry takes effect only when it is loaded again.
  kveLoadBehaviors();
  t = (SH_TIME*)KVE_FmtGetData(w);
  // The setting is put back before the next assertion. ASSERT_TRUE leaves the test when it fails,
  // and a "no" left behind would reach the later tests through the process-wide settings.
  OS_UtilPutProfStr("Edit Mask Behaviors", "AutoCompleteDates", nullptr);
  kveLoadBehaviors();
  ASSERT_TRUE(t);
  EXPECT_EQ(100, t->year);
  EXPECT_EQ(0, t->day);
  kvstg_fee(pool_, t);
}

// A text that fits the mask is read by it, so "05.01.2004" under "DD.MM.YYYY" is 5 January. A text
// that neither way can read leaves the field showing the empty date.
TEST_F(EditMaskValues, TextsSetByTheMaskOrByTheFreeParse) {
  struct Case {
    const char* mask;
    const char* given;
    const char* shown;
  } cases[] = {
      {"MM/DD/YY", "03/04/05", "03/04/05"},
      // Ten characters against a mask of eight: the free parse reads it.
      {"MM/DD/YY", "2004-01-05", "01/05/04"},
      {"MM/DD/YY", "not a date", "00/00/00"},
      {"DD.MM.YYYY", "05.01.2004", "05.01.2004"},
      {"GGNN/MM/DD", "\x95\xBD\x90\xAC" "02/03/01", "\x95\xBD\x90\xAC" "02/03/01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    HWND w = field(KVE_DATE, c.mask);
    KVE_FmtSetDataString(w, c.given);
    EXPECT_EQ(c.shown, text(w));
    DestroyWindow(w);
  }
}

// The result depends on the type: strings and numbers give text without the mask's literals,
// currency and separators, dates give a time record. The caller releases either one.
TEST_F(EditMaskValues, RawInputOfDisplayTexts) {
  HWND s = field(KVE_STRING, "!!!-###");
  char* raw = (char*)KVE_FmtUnformatData(s, "AB1-234");
  EXPECT_STREQ("AB1234", raw);
  kvstg_fee(pool_, raw);
  EXPECT_EQ(nullptr, KVE_FmtUnformatData(s, ""));
  HWND n = field(KVE_NUMBER, "$#,##0.00");
  raw = (char*)KVE_FmtUnformatData(n, "$1,234.50");
  EXPECT_STREQ("1234.50", raw);
  kvstg_fee(pool_, raw);
  HWND d = field(KVE_DATE, "MM/DD/YY");
  auto* t = (SH_TIME*)KVE_FmtUnformatData(d, "2004-01-05");
  ASSERT_TRUE(t);
  EXPECT_EQ(104, t->year);
  kvstg_fee(pool_, t);
  // A text that is no date still gives a record, marked as having no date. KVE_FmtGetData answers
  // null for unreadable text instead, so callers have to test differently.
  t = (SH_TIME*)KVE_FmtUnformatData(d, "never");
  ASSERT_TRUE(t);
  EXPECT_EQ(SH_NO_DATE, t->year);
  kvstg_fee(pool_, t);
}

// In the table text "/" begins an entry and a tab parts the display text from the data. A doubled
// "//" stands for one slash, which makes "N//A" the data "N/A". "None" has no tab and therefore
// null data.
TEST_F(EditMaskValues, CodeTablesShowDisplayTextsForData) {
  HWND w = field(KVE_STRING, "");
  KVE_SetSpin(w, 1, nullptr, "/Yes\tY/No\tN//A/None", KVE_SPIN_CODE_TABLE);
  KVE_FIELD* f = kveFieldFromWindow(w);
  ASSERT_TRUE(f && f->code_table);
  ASSERT_EQ(3, f->code_table->count);
  EXPECT_STREQ("Yes", f->code_table->pairs[0].display);
  EXPECT_STREQ("Y", f->code_table->pairs[0].data);
  EXPECT_STREQ("No", f->code_table->pairs[1].display);
  EXPECT_STREQ("N/A", f->code_table->pairs[1].data);
  EXPECT_STREQ("None", f->code_table->pairs[2].display);
  EXPECT_EQ(nullptr, f->code_table->pairs[2].data);
  // The entry without data is counted among the pairs but does not get into the list, hence 2
  // against 3.
  EXPECT_EQ(2u, shlist_get_count(f->code_table->list));

  // Setting data looks up the entry and shows its display text. The state flag records that the
  // window shows a code's text, and reading translates it back to the data.
  KVE_FmtSetData(w, "N/A");
  EXPECT_EQ("No", text(w));
  EXPECT_TRUE(f->state & kveCodeShown);
  char* got = (char*)KVE_FmtGetData(w);
  EXPECT_STREQ("N/A", got);
  kvstg_fee(pool_, got);
  got = (char*)KVE_FmtUnformatData(w, "No");
  EXPECT_STREQ("N/A", got);
  kvstg_fee(pool_, got);
  // An entry without data is not usable.
  KVE_FmtSetData(w, "None");
  // "None" is the data of no entry, so it is shown as given and the flag goes off.
  EXPECT_EQ("None", text(w));
  EXPECT_FALSE(f->state & kveCodeShown);

  HWND n = field(KVE_STRING, "");
  // The data "null!" stands for a null value: setting null finds this entry and shows its text.
  KVE_SetSpin(n, 1, nullptr, "/Nothing\tnull!/One\t1", KVE_SPIN_CODE_TABLE);
  KVE_FmtSetData(n, nullptr);
  EXPECT_EQ("Nothing", text(n));

  // A field that uses a code table it has not got shows nothing.
  HWND none = field(KVE_STRING, "", KVE_CREATE_CODE_TABLE);
  KVE_FmtSetData(none, "Y");
  EXPECT_EQ("", text(none));
}

// The steps build on each other. A second "A" moves on past Banana to Avocado, a third starts
// again at Apple, and a letter that begins no entry leaves the choice alone. The display text is
// what counts: Avocado has the data "v".
TEST_F(EditMaskValues, ListOnlyKeysChooseEntriesByTheirFirstLetter) {
  HWND w = field(KVE_STRING, "");
  KVE_SetSpin(w, 1, nullptr, "/Apple\ta/Banana\tb/Avocado\tv", KVE_SPIN_CODE_TABLE | KVE_SPIN_LIST_ONLY);
  KVE_FIELD* f = kveFieldFromWindow(w);
  struct Step {
    int key;
    const char* shown;
  } steps[] = {{'A', "Apple"}, {'A', "Avocado"}, {'A', "Apple"}, {'B', "Banana"}, {'Z', "Banana"}};
  for (const Step& s : steps) {
    kveSelectCodeByKey(f, s.key);
    EXPECT_EQ(s.shown, text(w)) << (char)s.key;
  }
}

}  // namespace
