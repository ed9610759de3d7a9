// Display texts: a statement's value in the default formats, with the
// fraction of a second after times, and a computed value in its format.
#include <string>

#include "attrs_fixture.h"
#include "core/api/rzshapes.h"
#include "shformat.h"

namespace {

class DisplayTextTest : public AttrsTest {
 protected:
  std::string to_text(RZ_STATEMENT* s) {
    char* text = rzEvalToText(in_, s);
    EXPECT_NE(nullptr, text);
    std::string result = text ? text : "(null)";
    kvstg_fee(in_->pool, text);
    return result;
  }
  std::string formatted(const SH_TIME& t, int which) {
    char out[128] = {};
    shformatDateTime(out, 90, reinterpret_cast<const SH_FORMAT*>(in_->default_formats[which]), &t, SHFMT_VALUE);
    return out;
  }
  RZ_STMT_FORMAT_T* format(const char* mask, uint8_t value_type) {
    auto* f = statement<RZ_STMT_FORMAT_T>(RZX_STMT_FORMAT);
    f->dynamic = 1;
    f->constant = mask ? dup(mask) : nullptr;
    f->value_type = value_type;
    return f;
  }
  // A computed field of the format and the expression.
  RZ_OBJECT* compute(RZ_STMT_FORMAT_T* f, RZ_STATEMENT* expression) {
    auto* c = static_cast<RZ_COMPUTE_OBJ*>(kvstg_alc(in_->pool, sizeof(RZ_COMPUTE_OBJ), nullptr));
    memset(c, 0, sizeof *c);
    c->h.kind = RZ_OBJ_COMPUTE;
    c->format = f ? &f->h : nullptr;
    c->expression = expression;
    return &c->h;
  }
  std::string display(RZ_STMT_FORMAT_T* f, RZ_STATEMENT* expression, int32_t* length) {
    char* text = rzComputeDisplayText(in_, compute(f, expression), length);
    EXPECT_NE(nullptr, text);
    std::string result = text ? text : "(null)";
    kvstg_fee(in_->pool, text);
    return result;
  }
};

TEST_F(DisplayTextTest, ValuesInTheDefaultFormats) {
  in_->eval_row = 1;
  auto* yes = statement<RZ_STMT_BOOL_T>(RZX_STMT_BOOL);
  EXPECT_EQ("false", to_text(&yes->h));
  auto* number = statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, COL_NUMBER);
  number->constant = RZ_NULL_NUMBER;
  EXPECT_EQ("40", to_text(&number->h));
  auto* text = statement<RZ_STMT_STR_T>(RZX_STMT_STR, COL_TEXT);
  EXPECT_EQ("value", to_text(&text->h));
  auto* date = statement<RZ_STMT_TIME_T>(RZX_STMT_DATE, COL_DATE);
  EXPECT_EQ(formatted(date_, 2), to_text(&date->h));
  EXPECT_FALSE(formatted(date_, 2).empty());
  // A datetime without time takes the date format.
  auto* day = statement<RZ_STMT_TIME_T>(RZX_STMT_DATETIME, COL_DATE);
  EXPECT_EQ(formatted(date_, 2), to_text(&day->h));
  // Other kinds, and the null values of every kind, give empty texts.
  auto* cursor = statement<RZ_STMT_POINTER_T>(RZX_STMT_POINTER);
  cursor->constant = dup("ARROW!");
  EXPECT_EQ("", to_text(&cursor->h));
  in_->eval_row = 0;
  EXPECT_EQ("", to_text(&number->h));
  EXPECT_EQ("", to_text(&text->h));
  EXPECT_EQ("", to_text(&date->h));
  EXPECT_EQ("", to_text(nullptr));
}

TEST_F(DisplayTextTest, TimesWithAFractionOfASecondEndInIt) {
  in_->eval_row = 1;
  SH_TIME exact = datetime_;
  exact.microsecond = 0;
  auto* stamp = statement<RZ_STMT_TIME_T>(RZX_STMT_DATETIME, COL_DATETIME);
  // 0.123 s: the time separator and 123, the trailing zeros gone.
  EXPECT_EQ(formatted(exact, 1) + ":123", to_text(&stamp->h));
  SH_TIME fine = datetime_;
  fine.microsecond = 5;
  set_item(1, COL_DATETIME, &fine);
  EXPECT_EQ(formatted(exact, 1) + ":000005", to_text(&stamp->h));
  set_item(1, COL_DATETIME, &exact);
  EXPECT_EQ(formatted(exact, 1), to_text(&stamp->h));
  // A time of day in the time format, the same fraction after it.
  auto* time = statement<RZ_STMT_TIME_T>(RZX_STMT_TIME, COL_TIME);
  SH_TIME whole = time_;
  whole.microsecond = 0;
  EXPECT_EQ(formatted(whole, 3) + ":123", to_text(&time->h));
  EXPECT_FALSE(formatted(whole, 3).empty());
  in_->eval_row = 0;
  EXPECT_EQ("", to_text(&time->h));
}

TEST_F(DisplayTextTest, EvaluationRowBeyondTheRowsIsTheLastRow) {
  auto* text = statement<RZ_STMT_STR_T>(RZX_STMT_STR, COL_TEXT);
  in_->eval_row = 7;
  EXPECT_EQ("value", to_text(&text->h));
  int32_t length = -1;
  EXPECT_EQ("value", display(nullptr, &text->h, &length));
  EXPECT_EQ(5, length);
}

TEST_F(DisplayTextTest, ComputedValuesInTheirFormat) {
  in_->eval_row = 1;
  auto* number = statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, COL_NUMBER);
  number->constant = RZ_NULL_NUMBER;
  int32_t length = 0;
  EXPECT_EQ("40.00", display(format("0.00", 2), &number->h, &length));
  EXPECT_EQ(5, length);
  auto* yes = statement<RZ_STMT_BOOL_T>(RZX_STMT_BOOL);
  EXPECT_EQ("false", display(format("[general]", 1), &yes->h, &length));
  auto* date = statement<RZ_STMT_TIME_T>(RZX_STMT_DATE, COL_DATE);
  EXPECT_EQ("2003/05/01", display(format("yyyy/mm/dd", 3), &date->h, &length));
  // A null number goes to the format's null section.
  in_->eval_row = 0;
  EXPECT_EQ("none", display(format("0;-0;0;none", 2), &number->h, &length));
  EXPECT_EQ(4, length);
  // A format statement that is not dynamic answers from its compiled form.
  auto* fixed = format("0.0", 2);
  in_->eval_row = 1;
  display(fixed, &number->h, &length);
  fixed->dynamic = 0;
  kvstg_fee(in_->pool, fixed->constant);
  fixed->constant = dup("0.000");
  EXPECT_EQ("40.0", display(fixed, &number->h, &length));
  // Only a computed field has a display text of this kind.
  RZ_OBJECT* other = compute(nullptr, &number->h);
  other->kind = RZ_OBJ_TEXT;
  length = 9;
  EXPECT_EQ(nullptr, rzComputeDisplayText(in_, other, &length));
  EXPECT_EQ(0, length);
}

TEST_F(DisplayTextTest, LongComputedTextsGetRoomBeyondTheUsualBuffer) {
  in_->eval_row = 1;
  auto* text = statement<RZ_STMT_STR_T>(RZX_STMT_STR, COL_TEXT);
  const struct {
    size_t chars;
    DWORD room;
    int32_t length;
  } cases[] = {{2000, 2099, 2000}, {925, 1024, 925}, {924, 1024, 924}, {3000, 3099, 3000}};
  for (const auto& c : cases) {
    std::string value(c.chars, 'x');
    value[c.chars - 1] = 'y';
    set_text(1, value.c_str());
    int32_t length = 0;
    char* out = rzComputeDisplayText(in_, compute(nullptr, &text->h), &length);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(c.length, length) << c.chars;
    EXPECT_EQ(value, out);
    EXPECT_LE(c.room, kvstg_sz(in_->pool, out)) << c.chars;
    kvstg_fee(in_->pool, out);
  }
}

}  // namespace
