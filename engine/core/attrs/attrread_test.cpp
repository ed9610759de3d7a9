// The readers of number, text, date-time, boolean and format attributes:
// pixels by unit kind, the constant standing in for a null value, the
// cache and the dynamic flag.
#include <string>

#include "attrs_fixture.h"
#include "shformat.h"

namespace {

// Runs each attribute reader on statements built by the fixture and checks the returned value, the
// copy cached in the statement and the dynamic flag. The evaluation row selects the input: row 0
// is all null and brings out the constant, row 1 holds real values. A statement without a tree has
// only its constant and drops the flag once evaluated, while the number, text and date-time
// statements with a tree keep it. Where a reader allocates, the pool's bytes in use before and
// after show whether the earlier result was freed.
TEST_F(AttrsTest, IntegerConstantsBecomePixelsByUnitKindAndLoseTheDynamicFlag) {
  // Base units: 1/384 inch across and 3/1024 inch down at 96 dpi.
  const struct {
    uint16_t units, unit_kind;
    // Across, 100 base units are 100 / 384 * 96 = 25 pixels; down, 100 * 3 / 1024 * 96 = 28.125
    // gives 28. In the inch cases 1000 units make 96 pixels, so 10 units are 0.96 and round to 1.
    // Without a unit kind, or with pixel units, the number passes through, negative ones included.
    int32_t constant, pixels;
  } cases[] = {
      {RZ_UNITS_BASE, RZ_UNIT_HORIZONTAL, 100, 25}, {RZ_UNITS_BASE, RZ_UNIT_VERTICAL, 100, 28},
      {RZ_UNITS_BASE, RZ_UNIT_NONE, 100, 100},      {RZ_UNITS_INCH, RZ_UNIT_HORIZONTAL, 10, 1},
      {RZ_UNITS_INCH, RZ_UNIT_VERTICAL, 1000, 96},  {RZ_UNITS_PIXELS, RZ_UNIT_VERTICAL, -7, -7},
  };
  for (const auto& c : cases) {
    in_->units = c.units;
    auto* s = statement<RZ_STMT_INT_T>(RZX_STMT_INT);
    s->dynamic = 1;
    s->constant = c.constant;
    s->unit_kind = c.unit_kind;
    // Has to run before rzEvalAttrLong, which clears the flag that the next check expects to be
    // still set.
    EXPECT_EQ(c.pixels, rzAttrPixels(in_, &s->h)) << c.constant;
    EXPECT_EQ(1, s->dynamic) << "rzAttrPixels does not evaluate";
    EXPECT_EQ(c.pixels, rzEvalAttrLong(in_, &s->h)) << c.constant;
    EXPECT_EQ(c.pixels, s->cached);
    EXPECT_EQ(0, s->dynamic);
  }
  EXPECT_EQ(0, rzEvalAttrLong(in_, nullptr));
  EXPECT_EQ(0, rzAttrPixels(in_, nullptr));
}

TEST_F(AttrsTest, NumberReadersTakeTheConstantForANullValue) {
  in_->units = RZ_UNITS_BASE;
  auto* x = statement<RZ_STMT_INT_T>(RZX_STMT_INT, COL_NUMBER);
  x->dynamic = 1;
  x->constant = 100;
  x->unit_kind = RZ_UNIT_HORIZONTAL;
  auto* d = statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, COL_NUMBER);
  d->dynamic = 1;
  d->constant = 2.5;
  const struct {
    int32_t row;
    int32_t pixels;
    // Row 0 is null, so the constants answer: 100 units become 25 pixels, and 2.5 stays as it is.
    // Row 1 holds 40, which is 40 / 384 * 96 = 10 pixels for the integer reader and plain 40.0 for
    // the double reader, which knows no units.
    double number;
  } cases[] = {{0, 25, 2.5}, {1, 10, 40.0}};
  for (const auto& c : cases) {
    in_->eval_row = c.row;
    EXPECT_EQ(c.pixels, rzEvalAttrLong(in_, &x->h)) << c.row;
    EXPECT_EQ(c.pixels, x->cached);
    EXPECT_DOUBLE_EQ(c.number, rzEvalAttrDouble(in_, &d->h)) << c.row;
    EXPECT_DOUBLE_EQ(c.number, d->cached);
    EXPECT_EQ(1, x->dynamic) << "a statement with a tree stays dynamic";
    EXPECT_EQ(1, d->dynamic);
  }
  // A value beyond 32 bits stops at the bound.
  set_number(1, 1e12);
  // Without a unit kind the bound comes back as it is; a horizontal one would scale it down after
  // the truncation.
  x->unit_kind = RZ_UNIT_NONE;
  EXPECT_EQ(INT32_MAX, rzEvalAttrLong(in_, &x->h));
  EXPECT_DOUBLE_EQ(0.0, rzEvalAttrDouble(in_, nullptr));
}

TEST_F(AttrsTest, StringReaderKeepsOneTextAndFallsBackToTheConstant) {
  auto* s = statement<RZ_STMT_STR_T>(RZX_STMT_STR, COL_TEXT);
  s->dynamic = 1;
  s->constant = dup("fallback");
  in_->eval_row = 0;
  char* text = rzEvalAttrString(in_, &s->h);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("fallback", text);
  // The caller gets the statement's own cached text, not a copy, so the pointer is good only until
  // the next evaluation.
  EXPECT_EQ(text, s->cached);
  in_->eval_row = 1;
  EXPECT_STREQ("value", rzEvalAttrString(in_, &s->h));
  // Each evaluation frees the text the one before kept.
  DWORD before = in_use();
  for (int i = 0; i < 5; ++i) rzEvalAttrString(in_, &s->h);
  EXPECT_EQ(before, in_use());
  EXPECT_EQ(1, s->dynamic);

  auto* none = statement<RZ_STMT_STR_T>(RZX_STMT_STR, COL_TEXT);
  in_->eval_row = 0;
  // A null value with no constant behind it gives null, not an empty text.
  EXPECT_EQ(nullptr, rzEvalAttrString(in_, &none->h));
  auto* constant = statement<RZ_STMT_STR_T>(RZX_STMT_STR);
  constant->dynamic = 1;
  constant->constant = dup("fixed");
  EXPECT_STREQ("fixed", rzEvalAttrString(in_, &constant->h));
  EXPECT_EQ(0, constant->dynamic);
  EXPECT_EQ(nullptr, rzEvalAttrString(in_, nullptr));
}

TEST_F(AttrsTest, DateTimeReaderTakesTheConstantForANullValue) {
  // A time of day has no date: only a missing time makes it null.
  const struct {
    uint16_t kind, column;
    const SH_TIME* value;
  } cases[] = {{RZX_STMT_DATETIME, COL_DATETIME, &datetime_},
               {RZX_STMT_DATE, COL_DATE, &date_},
               {RZX_STMT_TIME, COL_TIME, &time_}};
  for (const auto& c : cases) {
    auto* s = statement<RZ_STMT_TIME_T>(c.kind, c.column);
    s->dynamic = 1;
    // The constant has both a date and a time, and differs from the row values in each, so it
    // cannot be mistaken for any of them.
    shdtBuildTime(&s->constant, 1999, 12, 31, 23, 59, 58, 0);
    in_->eval_row = 0;
    SH_TIME value = rzEvalAttrDateTime(in_, &s->h);
    // Comparing whole structures also covers the fields that mark a missing date or time.
    EXPECT_EQ(0, memcmp(&s->constant, &value, sizeof value)) << c.kind;
    in_->eval_row = 1;
    value = rzEvalAttrDateTime(in_, &s->h);
    // For the time kind this value has no year but does have an hour. Were the year tested for
    // every kind, the constant would wrongly replace it.
    EXPECT_EQ(0, memcmp(c.value, &value, sizeof value)) << c.kind;
    EXPECT_EQ(0, memcmp(c.value, &s->cached, sizeof value)) << c.kind;
    EXPECT_EQ(1, s->dynamic);
  }

  // Without a statement both markers are set, no date and no time, and the other fields are zero.
  SH_TIME value = rzEvalAttrDateTime(in_, nullptr);
  EXPECT_EQ(SH_NO_DATE, value.year);
  EXPECT_EQ(SH_NO_TIME, value.hour);
  EXPECT_EQ(0, value.microsecond);
  EXPECT_EQ(0, value.month);
}

TEST_F(AttrsTest, BooleanReaderStoresItsAnswerAndClearsTheDynamicWord) {
  // Without a tree the answer is 0 (not unknown), so the constant is not
  // taken.
  auto* s = statement<RZ_STMT_BOOL_T>(RZX_STMT_BOOL);
  s->dynamic = 1;
  // Starts as the opposite of the expected answer, so the 0 found later proves that the reader
  // wrote its cache.
  s->cached = 1;
  s->constant = 1;
  EXPECT_EQ(0, rzEvalAttrBool(in_, &s->h));
  EXPECT_EQ(0, s->cached);
  EXPECT_EQ(0, s->dynamic);
  EXPECT_EQ(0, rzEvalAttrBool(in_, nullptr));
}

// The foundation's compile of a mask, as a string for comparing.
std::string compiled(const char* mask, bool date_time) {
  // Calls the foundation's compilers directly, so the expected text does not depend on
  // rzFormatMaskCompile. Regional masks are compiled here under the same settings as in the
  // reader, so the tests hold for any locale.
  SH_FORMAT format[SH_FORMAT_SIZE] = {};
  if (date_time)
    shformatCmplDateTimeMask(format, mask, SH_FORMAT_SIZE);
  else
    shformatCmplNumericMask(format, mask, SH_FORMAT_SIZE);
  return reinterpret_cast<const char*>(format);
}

TEST_F(AttrsTest, FormatReaderCompilesForTheValueTypeAndStaysDynamicForRegionalMasks) {
  const struct {
    const char* text;
    // Types 3 to 5 take the date-time compiler, 2 and 10 the number compiler.
    uint8_t value_type;
    bool date_time;
    uint16_t dynamic;
  } cases[] = {
      {"[shortdate]", 3, true, 1}, {"[LongDate]", 4, true, 1}, {"[CURRENCY]", 2, false, 1},
      {"yyyy-mm-dd", 3, true, 0},  {"hh:mm", 5, true, 0},      {"#,##0.00", 10, false, 0},
  };
  for (const auto& c : cases) {
    auto* f = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT);
    f->dynamic = 1;
    f->constant = dup(c.text);
    f->value_type = c.value_type;
    char* resolved = rzEvalAttrFormat(in_, &f->h);
    ASSERT_NE(nullptr, resolved) << c.text;
    EXPECT_EQ(compiled(c.text, c.date_time), resolved) << c.text;
    EXPECT_EQ(resolved, f->resolved);
    // The reader first clears the flag, as there is no tree, and sets it again only for the three
    // regional names, which match in any case.
    EXPECT_EQ(c.dynamic, f->dynamic) << c.text;
  }
  // A second evaluation frees the format of the first.
  auto* f = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT);
  f->constant = dup("0.00");
  // A number type matters here: number masks are compiled at every evaluation, whereas a text mask
  // would be answered from its earlier result and free nothing.
  f->value_type = 2;
  rzEvalAttrFormat(in_, &f->h);
  DWORD before = in_use();
  rzEvalAttrFormat(in_, &f->h);
  EXPECT_EQ(before, in_use());
  // No text at all, and a mask that does not compile, give no format.
  auto* empty = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT);
  EXPECT_EQ(nullptr, rzEvalAttrFormat(in_, &empty->h));
  // The bracket is never closed, so the number compiler reports an error and no format is
  // allocated.
  EXPECT_EQ(nullptr, rzFormatMaskCompile(in_, "[red", 2));
  EXPECT_EQ(nullptr, rzEvalAttrFormat(in_, nullptr));
}

TEST_F(AttrsTest, FormatTextReaderGivesTheRowsTextUncompiled) {
  auto* f = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT, COL_TEXT);
  f->constant = dup("0.00");
  f->value_type = 2;
  const DWORD before = in_use();
  // Going back to row 0 shows that nothing of row 1's text stays in the statement.
  for (int32_t row : {0, 1, 0}) {
    in_->eval_row = row;
    char* text = rzEvalAttrFormatText(in_, &f->h);
    ASSERT_NE(nullptr, text) << row;
    // Row 0's text is null: the constant stands in.
    EXPECT_STREQ(row == 1 ? "value" : "0.00", text);
    // Unlike the compiled format, this text belongs to the caller and is not kept in the
    // statement.
    kvstg_fee(in_->pool, text);
  }
  EXPECT_EQ(before, in_use());
  EXPECT_EQ(nullptr, f->resolved) << "nothing compiled";
  auto* none = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT, COL_TEXT);
  in_->eval_row = 0;
  EXPECT_EQ(nullptr, rzEvalAttrFormatText(in_, &none->h));
  auto* text = statement<RZ_STMT_STR_T>(RZX_STMT_STR);
  text->constant = dup("0.00");
  // The constant is set, so the null can only come from the check of the kind.
  EXPECT_EQ(nullptr, rzEvalAttrFormatText(in_, &text->h)) << "another kind";
  EXPECT_EQ(nullptr, rzEvalAttrFormatText(in_, nullptr));
}

TEST_F(AttrsTest, MaskCompilerFollowsTheValueKind) {
  // "0" is a digit placeholder for numbers and a literal elsewhere.
  SH_FORMAT text[SH_FORMAT_SIZE] = {};
  shformatCmplStringMask(text, "@@-0", SH_FORMAT_SIZE);
  // Type 1 is neither a number nor a date type, so the mask goes to the string compiler.
  char* as_text = rzFormatMaskCompile(in_, "@@-0", 1);
  ASSERT_NE(nullptr, as_text);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), as_text);
  char* as_number = rzFormatMaskCompile(in_, "0", 2);
  ASSERT_NE(nullptr, as_number);
  EXPECT_EQ(compiled("0", false), as_number);
  char* as_time = rzFormatMaskCompile(in_, "hh", 5);
  ASSERT_NE(nullptr, as_time);
  EXPECT_EQ(compiled("hh", true), as_time);
  EXPECT_EQ(nullptr, rzFormatMaskCompile(in_, nullptr, 1));
}

}  // namespace
