// String of values with and without format texts: each type's default
// format, null sections, texts at addresses (readable memory only) and
// the null results.
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

// string_of gives "<null>" for a null result, which keeps it apart from an empty text. A double
// holds whole numbers up to 2^53 exactly, so address loses nothing for the range the handler
// takes, 1 to 4294967295. The texts read by address must therefore lie in that range.
class StringConversion : public HandlerTest {
 protected:
  std::string string_of(std::vector<OT_DATA_NODE> args) { return text(fnString, std::move(args)); }
  OT_DATA_NODE s(const char* t) { return stringv(t); }
  OT_DATA_NODE address(const void* p) { return doublev((double)(uintptr_t)p); }
};

TEST_F(StringConversion, EachTypeWithItsDefaultOrAGivenFormat) {
  // Years count from 1900 and months from 0, so 100, 11, 31 is 2000-12-31. The clock has no date
  // at all, yet a date format shows it as 1900-01-01.
  SH_TIME day{0, 100, 11, 31, 255, 0, 0, 0};
  SH_TIME clock{0, 0, 0, 0, 7, 5, 3, 0};
  // An empty format counts as none for the choice of the default. A blob ignores its format's
  // text, so "(@@@)" adds no parentheses, and a null blob stays null even with a format. A type
  // without a text form gives "", not null.
  struct Case {
    const char* what;
    std::vector<OT_DATA_NODE> args;
    const char* want;
  } cases[] = {
      {"integer", {i(-5)}, "-5"},
      {"double", {doublev(2.5)}, "2.5"},
      {"double formatted", {doublev(1234.5), s("#,##0.00")}, "1,234.50"},
      {"empty format", {doublev(2.5), s("")}, "2.5"},
      {"unsigned long", {OT_DATA_NODE{4000000000u, 0x1D00, OT_ULONG}}, "4000000000"},
      {"decimal", {decv(-12)}, "-12"},
      {"decimal formatted", {decv(-12), s("0.00")}, "-12.00"},
      {"text", {s("abc")}, "abc"},
      {"character", {charv('x')}, "x"},
      {"text formatted", {s("abc"), s("(@@@)")}, "(abc)"},
      {"true", {OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}}, "true"},
      {"false formatted", {OT_DATA_NODE{0, 0x0500, OT_BOOLEAN}, s("<@@@@@>")}, "<false>"},
      {"blob to its zero", {blob(std::string("ab\0c", 4)), s("(@@@)")}, "ab"},
      {"blob", {blob("abc")}, "abc"},
      {"date", {heap(OT_DATE, &day, sizeof day)}, "12/31/00"},
      {"date formatted", {heap(OT_DATE, &day, sizeof day), s("yyyy-mm-dd")}, "2000-12-31"},
      {"time", {heap(OT_TIME, &clock, sizeof clock)}, "07:05:03"},
      {"time on its day", {heap(OT_TIME, &clock, sizeof clock), s("yyyy-mm-dd hh:mm")}, "1900-01-01 07:05"},
      {"other type", {OT_DATA_NODE{1, 0x0500, OT_ANY}}, ""},
      {"bad format", {doublev(1), s("0;0;0;0;0;0")}, ""},
      // Null values with a format: its section for null values.
      {"null long", {nullv(OT_LONG), s("0;-0;0;'nothing'")}, "nothing"},
      {"null decimal", {nullv(OT_DECIMAL), s("0;-0;0;'nothing'")}, "nothing"},
      {"null text", {nullv(OT_STRING), s("@;'nothing'")}, "nothing"},
      {"null date", {nullv(OT_DATE), s("yyyy;'nothing'")}, "nothing"},
      // The results that are null.
      {"null value", {nullv(OT_LONG)}, "<null>"},
      {"null format", {i(1), nullv(OT_STRING)}, "<null>"},
      {"null blob", {nullv(OT_BLOB), s("@")}, "<null>"},
  };
  // The copied vector still points to the same argument data, which the handler frees, so a case
  // can run only once.
  for (Case& c : cases) EXPECT_EQ(c.want, string_of(c.args)) << c.what;
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(StringConversion, AddressesGiveTheReadableTextOnly) {
  static const char kText[] = "returned by an external function";
  // The format buffer takes 512 bytes with its zero, and the text at an address is held to the
  // same 511 characters.
  const std::string long_text(600, 'q');
  const long page = sysconf(_SC_PAGESIZE);
  // A text running up to an unreadable page, and a page that is gone.
  char* pages = (char*)mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, pages);
  // The first page is filled without a zero, so nothing but the unreadable page can end the text.
  memset(pages, 'z', page);
  ASSERT_EQ(0, mprotect(pages + page, page, PROT_NONE));
  char* gone = (char*)mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, gone);
  // The address is that of a real text until the page goes, so the empty result has to come from a
  // check of the memory, not of the number.
  strcpy(gone, "stale");
  munmap(gone, page);
  // The numbers refused before memory is looked at are 0 and negatives (below 1), one with a
  // fraction, and one above 4294967295, which must not be cut to its low 32 bits. A null value
  // counts as 0 here and gives "", since the format is present.
  struct Case {
    const char* what;
    OT_DATA_NODE value;
    const char* format;
    std::string want;
  } cases[] = {
      {"text", address(kText), "address", kText},
      {"any letter case", address(kText), "AdDrEsS", kText},
      {"as a long", longv((int32_t)(uintptr_t)kText), "address", kText},
      {"longest", address(long_text.c_str()), "address", long_text.substr(0, 511)},
      {"up to the unreadable page", address(pages + page - 10), "address", std::string(10, 'z')},
      {"unmapped", address(gone), "address", ""},
      {"zero", doublev(0), "address", ""},
      {"no integer", doublev((double)(uintptr_t)kText + 0.5), "address", ""},
      {"negative", doublev(-(double)(uintptr_t)kText), "address", ""},
      {"beyond 32 bits", doublev(4294967296.0 + (double)(uintptr_t)kText), "address", ""},
      {"null", nullv(OT_LONG), "address", ""},
  };
  for (Case& c : cases) EXPECT_EQ(c.want, string_of({c.value, s(c.format)})) << c.what;
  // A value other than 0 closes the address format. The same address gave its text in the cases
  // above, so the flag alone makes the difference.
  ctx_->protected_session = (int32_t)0xFFFFFFBF;
  EXPECT_EQ("", string_of({address(kText), s("address")}));
  ctx_->protected_session = 0;
  // The pages must stay mapped until here, as the cases read up to their border.
  munmap(pages, 2 * page);
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
