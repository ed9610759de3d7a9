// Accepting typed text: conversion and range checks by type, null texts,
// unchanged values, the itemchange answers and rows that went away while
// the host ran, the validation rule's refusal with each host answer, the
// required cell, query-mode criteria, and the texts the edit shows.
#include "accept_fixture.h"

#include "present/api/rzrecovery.h"
#include "kvedit.h"
#include "rows/api/rzquery.h"
#include "shdt.h"

namespace {

using accepttest::column_object;
using accepttest::Control;
using rowstest::Cp932;

constexpr uint16_t kItemChange = RZ_NOTIFY_ITEMCHANGE;
constexpr uint16_t kValidation = RZ_NOTIFY_ITEMVALIDATIONERROR;

// Columns: l long, u ulong, c char(10), e char(10) with nilisnull, n
// number, r real; one row.
std::string typed_source() {
  return rowstest::Source(
      "column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\") "
      "column=(type=char(10) name=c dbname=\"c\") column=(type=char(10) name=e dbname=\"e\") "
      "column=(type=number name=n dbname=\"n\") column=(type=real name=r dbname=\"r\")",
      "5, 7, \"x\", \"y\", 1.5, 2.5",
      column_object(1, "l", 10) + column_object(2, "u", 20) + column_object(3, "c", 30) +
          column_object(4, "e", 40, "edit.nilisnull=yes") + column_object(5, "n", 50) + column_object(6, "r", 60));
}

class Typed : public Control {
 protected:
  void SetUp() override { make(typed_source()); }
  // Row 0 as the source made it.
  void restore() {
    RZ_ROW_STORE* s = in_->row_store;
    const int32_t l = 5;
    const uint32_t u = 7;
    const double n = 1.5;
    const float r = 2.5f;
    const void* values[] = {&l, &u, "x", "y", &n, &r};
    for (int16_t c = 1; c <= 6; ++c) ASSERT_EQ(rzItemSet(s, in_->pool, in_->sub, RZ_PRIMARY, 0, c, values[c - 1]), 1);
  }
  // The item of row 0 as text, "-" for null.
  std::string shown(int16_t column) {
    if (item(0, column) == "-") return "-";
    char out[64];
    switch (column) {
      case 1: snprintf(out, sizeof out, "%d", value<int32_t>(0, 1)); return out;
      case 2: snprintf(out, sizeof out, "%u", value<uint32_t>(0, 2)); return out;
      case 5: snprintf(out, sizeof out, "%g", value<double>(0, 5)); return out;
      case 6: snprintf(out, sizeof out, "%g", static_cast<double>(value<float>(0, 6))); return out;
      default: return item(0, column);
    }
  }
};

TEST_F(Typed, TextsAreCheckedByTypeAndStoredWhenTheyChangeTheItem) {
  host_.answers[kValidation] = 1;  // refusals keep the cell without a box
  struct Case {
    const char* column;
    int16_t number;
    const char* typed;
    int answer;
    int itemchanges;
    int refusals;
    const char* stored;
  } cases[] = {
      {"l", 1, "2147483647", 1, 1, 0, "2147483647"},
      {"l", 1, "2147483648", 0, 0, 1, "5"},
      {"l", 1, "-2147483648", 1, 1, 0, "-2147483648"},
      {"l", 1, "-2147483649", 0, 0, 1, "5"},
      {"l", 1, "abc", 0, 0, 1, "5"},
      {"l", 1, "5", 1, 0, 0, "5"},  // the same value: no itemchange
      {"u", 2, "4294967295", 1, 1, 0, "4294967295"},
      {"u", 2, "4294967296", 0, 0, 1, "7"},
      {"u", 2, "-2", 0, 0, 1, "7"},
      {"c", 3, "null!", 1, 1, 0, "-"},
      {"c", 3, "NuLL!", 1, 1, 0, "-"},
      {"c", 3, "", 1, 1, 0, ""},  // an empty text, not null
      {"c", 3, "x", 1, 0, 0, "x"},
      {"c", 3, "0123456789", 1, 1, 0, "0123456789"},
      {"c", 3, "0123456789a", 0, 0, 1, "x"},  // longer than the column
      {"e", 4, "", 1, 1, 0, "-"},             // nilisnull: empty is null
      {"n", 5, "1.50", 1, 0, 0, "1.5"},       // the same number
      {"n", 5, "1,000.25", 1, 1, 0, "1000.25"},
      {"r", 6, "3.5e38", 0, 0, 1, "2.5"},  // beyond a float
      {"r", 6, "2.5", 1, 0, 0, "2.5"},
  };
  for (const Case& k : cases) {
    restore();
    host_.notices.clear();
    at(k.column);
    type(k.typed);
    const std::string why = std::string(k.column) + " \"" + k.typed + "\"";
    EXPECT_EQ(rzAcceptText(in_, nullptr), k.answer) << why;
    EXPECT_EQ(host_.count(kItemChange), k.itemchanges) << why;
    EXPECT_EQ(host_.count(kValidation), k.refusals) << why;
    EXPECT_EQ(shown(k.number), k.stored) << why;
    EXPECT_EQ((in_->state1 & RZ_SF1_EDIT_CHANGED) != 0, k.answer == 0) << why << ": only a refused text stays changed";
  }
}

// The itemchange arguments, and what each answer does with the value.
TEST_F(Typed, ItemChangeAnswersStoreRefuseOrDropTheValue) {
  struct Case {
    int32_t itemchange;
    int32_t validation;
    int answer;
    const char* stored;
    int refusals;
  } cases[] = {
      {0, 0, 1, "abc", 0},  // stored
      {1, 1, 0, "x", 1},    // refused, the cell kept
      {1, 3, 1, "x", 1},    // refused, the cell left
      {2, 0, 1, "x", 0},    // handled by the host
  };
  for (const Case& k : cases) {
    restore();
    host_.notices.clear();
    host_.answers = {{kItemChange, k.itemchange}, {kValidation, k.validation}};
    at("c");
    type("abc");
    EXPECT_EQ(rzAcceptText(in_, nullptr), k.answer) << k.itemchange;
    EXPECT_EQ(item(0, 3), k.stored) << k.itemchange;
    EXPECT_EQ(host_.count(kValidation), k.refusals) << k.itemchange;
    const accepttest::Notice* change = host_.last(kItemChange);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->row, 1);
    EXPECT_EQ(change->text, "abc");
    if (k.refusals) {
      EXPECT_EQ(host_.last(kValidation)->text, "abc") << "the value's text";
    }
  }
  restore();
  host_.answers.clear();
  at("c");
  type("null!");
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
  EXPECT_FALSE(host_.last(kItemChange)->has_text) << "a null value has no text";
}

// A row deleted on screen or rows retrieved again while the host handles
// itemchange: the row number is stale and nothing is stored.
TEST_F(Typed, NothingIsStoredWhenTheRowsChangedDuringItemChange) {
  const std::function<void()> changes[] = {[this] { ++in_->deletion_count; }, [this] { ++in_->rows_generation; }};
  for (const auto& change : changes) {
    restore();
    host_.on_notice = [&](uint16_t code) {
      if (code == kItemChange) change();
    };
    at("c");
    type("abc");
    EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
    EXPECT_EQ(item(0, 3), "x");
    EXPECT_FALSE(in_->state1 & RZ_SF1_EDIT_CHANGED);
  }
}

// The text the changing notification carries is read into 512 bytes (511
// and the terminator): a double-byte character that would not fit whole
// is left out.
TEST_F(Typed, TheChangingTextEndsOnACharacter) {
  at("c");
  const struct {
    std::string typed;
    std::string carried;
  } cases[] = {
      {std::string(509, 'a') + Cp932("漢"), std::string(509, 'a') + Cp932("漢")},
      {std::string(509, 'a') + Cp932("漢字"), std::string(509, 'a') + Cp932("漢")},
      {std::string(510, 'a') + Cp932("漢"), std::string(510, 'a')},
  };
  for (const auto& k : cases) {
    host_.notices.clear();
    type(k.typed);
    const accepttest::Notice* changing = host_.last(0x90C);
    ASSERT_NE(changing, nullptr);
    EXPECT_EQ(changing->text, k.carried) << k.typed.size();
  }
}

// Text accepted while the host handles itemchange is stored without a
// second itemchange.
TEST_F(Typed, TextAcceptedDuringItemChangeRaisesNoSecondOne) {
  std::string inner;
  host_.on_notice = [&](uint16_t code) {
    if (code != kItemChange || !inner.empty()) return;
    at("l");
    in_->state1 |= RZ_SF1_EDIT_CHANGED;
    EXPECT_EQ(rzAcceptText(in_, pooled("42")), 1);
    inner = std::to_string(value<int32_t>(0, 1));
    at("c");
  };
  at("c");
  type("abc");
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
  EXPECT_EQ(host_.count(kItemChange), 1);
  EXPECT_EQ(inner, "42");
  EXPECT_EQ(item(0, 3), "abc");
  EXPECT_FALSE(in_->state2 & RZ_SF2_ITEMCHANGE_NOTIFYING);
}

// A text handed in counts only while the edit text changed; it is freed.
TEST_F(Typed, AGivenTextCountsOnlyWhenTheEditChanged) {
  at("c");
  in_->state1 &= ~RZ_SF1_EDIT_CHANGED;
  EXPECT_EQ(rzAcceptText(in_, pooled("given")), 1);
  EXPECT_EQ(item(0, 3), "x");
  in_->state1 |= RZ_SF1_EDIT_CHANGED;
  EXPECT_EQ(rzAcceptText(in_, pooled("given")), 1);
  EXPECT_EQ(item(0, 3), "given");
  EXPECT_EQ(host_.last(kItemChange)->text, "given");
}

// Rows that cannot take the text: no current column, a column outside the
// tab order, a row past the last, a row being deleted on screen.
TEST_F(Typed, NothingIsAcceptedWithoutACellThatTakesIt) {
  RZ_ROW_STORE* s = in_->row_store;
  const std::function<void()> setups[] = {
      [&] { s->currentColumn = -1; },
      [&] { s->currentRow = 1; },
      [&] { rzRowTrailer(s->primaryRows[0])->status |= RZ_ROW_DELETED; },
      [&] { in_->state1 |= RZ_SF1_QUERY_SWITCHING; },
  };
  for (const auto& setup : setups) {
    at("c");
    type("abc");
    setup();
    EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
    s->currentRow = 0;
    rzRowTrailer(s->primaryRows[0])->status &= ~RZ_ROW_DELETED;
    in_->state1 &= ~RZ_SF1_QUERY_SWITCHING;
    EXPECT_EQ(item(0, 3), "x");
    EXPECT_EQ(host_.count(kItemChange), 0);
  }
}

// Column v refuses "abc" by its validation rule, w requires a value.
std::string rule_source() {
  return rowstest::Source(
      "column=(type=char(100) name=v dbname=\"v\" validation=\"gettext() <> 'abc'\") "
      "column=(type=char(10) name=w dbname=\"w\")",
      "\"old\", null", column_object(1, "v", 10) + column_object(2, "w", 20, "edit.required=yes"));
}

class Rule : public Control {
 protected:
  void SetUp() override { make(rule_source()); }
};

// Each answer to itemvalidationerror: 0 shows message 62 through the
// responder and keeps the cell, 1 keeps it quietly, 2 stores the text as
// it stands, 3 leaves the cell with the item as it was.
TEST_F(Rule, ValidationErrorAnswersDecideTheCell) {
  struct Case {
    int32_t answer;
    int accepted;
    int boxes;
    const char* stored;
  } cases[] = {{0, 0, 1, "old"}, {1, 0, 0, "old"}, {2, 1, 0, "abc"}, {3, 1, 0, "old"}};
  for (const Case& k : cases) {
    ASSERT_EQ(rzItemSet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, 0, 1, "old"), 1);
    host_.notices.clear();
    host_.answers = {{kValidation, k.answer}};
    rztest::BoxWatch boxes;
    at("v");
    type("abc");
    EXPECT_EQ(rzAcceptText(in_, nullptr), k.accepted) << k.answer;
    EXPECT_EQ(boxes.count, k.boxes) << k.answer;
    EXPECT_EQ(item(0, 1), k.stored) << k.answer;
    const accepttest::Notice* refusal = host_.last(kValidation);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->row, 1);
    EXPECT_EQ(refusal->text, "abc");
    if (k.boxes) {
      EXPECT_EQ(boxes.text, Cp932("abc の値は入力条件則に反します。"));
      EXPECT_EQ(boxes.caption, Cp932("ロウスクライバ エラー"));
      EXPECT_EQ(boxes.style, static_cast<UINT>(MB_ICONEXCLAMATION | MB_TASKMODAL));
    }
  }
  host_.answers.clear();
  type("abd");
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1) << "the rule holds for another text";
  EXPECT_EQ(item(0, 1), "abd");
}

// Message 62 quotes at most 80 bytes of the text, never half a double-byte
// character.
TEST_F(Rule, TheQuotedTextEndsOnACharacter) {
  struct Case {
    std::string typed;
    std::string quoted;
  } cases[] = {
      {std::string(80, 'a'), std::string(80, 'a')},
      {std::string(81, 'a'), std::string(80, 'a')},
      {std::string(79, 'a') + Cp932("漢"), std::string(79, 'a')},
      {std::string(78, 'a') + Cp932("漢字"), std::string(78, 'a') + Cp932("漢")},
  };
  for (const Case& k : cases) {
    rztest::BoxWatch boxes;
    EXPECT_EQ(rzItemValidationError(in_, k.typed.c_str(), in_->row_store->column[1].displayObject, 0, 1, 0), 0);
    EXPECT_EQ(boxes.text, k.quoted + Cp932(" の値は入力条件則に反します。")) << k.typed.size();
  }
  rztest::BoxWatch boxes;
  rzItemValidationError(in_, nullptr, in_->row_store->column[1].displayObject, 0, 1, 0);
  EXPECT_EQ(boxes.text, Cp932("null! の値は入力条件則に反します。"));
}

// Leaving a required cell that was never typed into while its item is
// null: message 34, the cell kept; answers 2 and 3 let it go, as does an
// item that holds a value.
TEST_F(Rule, AnUntouchedRequiredEmptyCellIsRefused) {
  struct Case {
    int32_t answer;
    int accepted;
    int boxes;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}};
  for (const Case& k : cases) {
    host_.answers = {{kValidation, k.answer}};
    rztest::BoxWatch boxes;
    at("w");
    in_->state1 &= ~RZ_SF1_EDIT_CHANGED;
    EXPECT_EQ(rzAcceptText(in_, nullptr), k.accepted) << k.answer;
    EXPECT_EQ(boxes.count, k.boxes);
    if (k.boxes) {
      EXPECT_EQ(boxes.text, Cp932("この項目には値が必要です"));
    }
    EXPECT_FALSE(host_.last(kValidation)->has_text);
  }
  ASSERT_EQ(rzItemSet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, 0, 2, "set"), 1);
  host_.notices.clear();
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
  EXPECT_EQ(host_.count(kValidation), 0);
}

// Without the host's event the box shows; with messages suppressed nothing
// shows and the cell is kept all the same.
TEST_F(Rule, AnUnhandledRefusalShowsTheBoxUnlessMessagesAreOff) {
  in_->event_flags[0] &= ~RZ_EVENT_A_ITEMVALIDATIONERROR;
  for (bool quiet : {false, true}) {
    if (quiet) in_->state2 |= RZ_SF2_NO_USER_INTERFACE;
    rztest::BoxWatch boxes;
    host_.notices.clear();
    at("v");
    type("abc");
    EXPECT_EQ(rzAcceptText(in_, nullptr), 0);
    EXPECT_EQ(boxes.count, quiet ? 0 : 1);
    EXPECT_EQ(host_.count(kValidation), 0);
  }
}

// The host destroys the control while the box is open: the operation ends
// at the recovery point.
TEST_F(Rule, AControlDestroyedDuringTheBoxEndsTheOperation) {
  host_.answers = {{kValidation, 0}};
  HWND control = control_;
  struct Destroy {
    HWND window;
    static int CALLBACK answer(LPCSTR, LPCSTR, UINT, void* ctx) {
      DestroyWindow(static_cast<Destroy*>(ctx)->window);
      return IDOK;
    }
  } destroy{control};
  kvplat_set_responder(&Destroy::answer, &destroy);
  at("v");
  type("abc");
  RZ_INSTANCE* in = in_;
  const LRESULT answer = rzRecoveryRun(in, control, [&]() -> LRESULT { return rzAcceptText(in, nullptr); });
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(IsWindow(control));
  control_ = nullptr;
}

// An instance without a window (a data store's) accepts and refuses as a
// control does; nobody hears the notifications.
TEST(Windowless, AnInstanceWithoutAWindowAcceptsText) {
  rztest::Compiled c(typed_source().c_str());
  RZ_INSTANCE* in = c.instance;
  ASSERT_NE(in, nullptr) << c.error;
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  RZ_ROW_STORE* s = in->row_store;
  rzInlineRowsLoad(s, in->pool, in->sub);
  ASSERT_EQ(s->primaryCount, 1);
  RZ_OBJECT* tabbed[] = {rztest::Named(in, "c"), rztest::Named(in, "l")};
  s->tabOrder = tabbed;
  s->tabOrderCount = 2;
  s->currentRow = 0;
  const struct {
    int16_t tab;
    const char* given;
    int answer;
    int16_t column;
    const char* stored;
  } cases[] = {{0, "abc", 1, 3, "abc"}, {1, "2147483648", 0, 1, "5"}, {1, "12", 1, 1, "12"}};
  for (const auto& k : cases) {
    s->currentColumn = k.tab;
    in->state1 |= RZ_SF1_EDIT_CHANGED;
    EXPECT_EQ(rzAcceptText(in, kvstg_strdup(in->pool, k.given, in->sub)), k.answer) << k.given;
    char text[32] = {};
    if (k.column == 1)
      snprintf(text, sizeof text, "%d", [&] {
        int32_t v = 0;
        rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, 0, 1, &v, sizeof v);
        return v;
      }());
    else
      rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, 0, k.column, text, sizeof text);
    EXPECT_STREQ(text, k.stored) << k.given;
  }
  s->tabOrder = nullptr;
  s->tabOrderCount = 0;
}

// A control made inside a test of its own, one per case.
struct Standalone : Control {
  void TestBody() override {}
};

// Query mode: the criterion is kept as the cell's text; a lone connector
// word is quoted, any other text stays as typed.
TEST(QueryMode, ALoneConnectorWordIsQuoted) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"like", "'like'"}, {"OR", "'OR'"}, {"and", "'and'"}, {"in", "'in'"},
               {"'like'", "'like'"}, {"likely", "likely"}, {">5", ">5"}};
  for (const Case& k : cases) {
    Standalone c;
    c.make(rowstest::Source("column=(type=char(20) name=a dbname=\"a\")", "\"r\"", column_object(1, "a", 10),
                            "retrieve=\"SELECT a FROM t\""));
    ASSERT_EQ(rzQueryModeSet(c.in_, 1), 1);
    EXPECT_EQ(rzAcceptTextQueryMode(c.in_, c.pooled(k.typed), 1, 0), 1) << k.typed;
    EXPECT_EQ(c.item(0, 1), k.stored) << k.typed;
    c.TearDown();
  }
}

// A criterion that cannot be read: message 101 unless the host answers;
// 2 keeps the text, 3 clears it, 0 and 1 keep the cell.
TEST(QueryMode, AnUnreadableCriterionGoesThroughTheValidationError) {
  struct Case {
    int32_t answer;
    int accepted;
    int boxes;
    const char* stored;
  } cases[] = {{0, 0, 1, "-"}, {1, 0, 0, "-"}, {2, 1, 0, "abc"}, {3, 1, 0, "-"}};
  for (const Case& k : cases) {
    Standalone c;
    c.make(rowstest::Source("column=(type=number name=n dbname=\"n\")", "1", column_object(1, "n", 10),
                            "retrieve=\"SELECT n FROM t\""));
    ASSERT_EQ(rzQueryModeSet(c.in_, 1), 1);
    c.host_.answers = {{kValidation, k.answer}};
    rztest::BoxWatch boxes;
    EXPECT_EQ(rzAcceptTextQueryMode(c.in_, c.pooled("abc"), 1, 0), k.accepted) << k.answer;
    EXPECT_EQ(boxes.count, k.boxes) << k.answer;
    if (k.boxes) {
      EXPECT_EQ(boxes.text, Cp932("指定された検索条件が不適切です。"));
    }
    EXPECT_EQ(c.item(0, 1), k.stored) << k.answer;
    c.TearDown();
  }
}

// An edit that validates by its code table takes only the table's data
// values (a display text typed stands for its value), "null!" for null.
class CodeTableEdit : public Control {
 protected:
  void SetUp() override {
    make(rowstest::Source("column=(type=char(5) name=v dbname=\"v\" values=\"apple\tA/none\tnull!/\")", "\"A\"",
                          column_object(1, "v", 10, "edit.validatecode=yes")));
  }
};

TEST_F(CodeTableEdit, TakesOnlyTheTablesDataValues) {
  host_.answers[kValidation] = 1;
  const struct {
    const char* typed;
    int accepted;
    const char* stored;
  } cases[] = {
      {"x", 0, "A"},       // no value of the table
      {"null!", 1, "-"},   //
      {"apple", 1, "A"},   // a display text stands for its data value
      {"A", 1, "A"},       //
  };
  for (const auto& k : cases) {
    at("v");
    type(k.typed);
    EXPECT_EQ(rzAcceptText(in_, nullptr), k.accepted) << k.typed;
    EXPECT_EQ(item(0, 1), k.stored) << k.typed;
  }
}

// Columns for the texts the edit shows: f with an edit format, m with an
// edit mask that shows the time, d a datetime, k a code table whose "none"
// stands for null.
std::string shown_source() {
  return rowstest::Source(
      "column=(type=number name=f dbname=\"f\") column=(type=datetime name=m dbname=\"m\") "
      "column=(type=datetime name=d dbname=\"d\") column=(type=char(5) name=k dbname=\"k\" "
      "values=\"none\tnull!/yes\ty/\")",
      "1.5, null, null, null",
      column_object(1, "f", 10, "edit.format=\"0.00\"") +
          column_object(2, "m", 20, "editmask.mask=\"yyyy-mm-dd hh:mm:ss\"") + column_object(3, "d", 30) +
          column_object(4, "k", 40));
}

class Shown : public Control {
 public:
  void SetUp() override { make(shown_source()); }
  RZ_OBJECT* object(const char* name) { return rztest::Named(in_, name); }
};

SH_TIME moment(int hour, int minute, int second, long microsecond) {
  SH_TIME t;
  shdtBuildTime(&t, 2026, 12, 31, hour, minute, second, microsecond);
  return t;
}

// A datetime without a time shows as a date; the microseconds follow the
// default datetime format after the time separator, trailing zeros gone.
TEST_F(Shown, DateTimesShowTheirMicrosecondsWithoutTrailingZeros) {
  RZ_OBJECT* d = object("d");
  const SH_TIME midnight = moment(0, 0, 0, 0), plain = moment(10, 20, 30, 0), half = moment(10, 20, 30, 500000),
               small = moment(10, 20, 30, 120);
  const std::string as_date = text(rzValueToText(in_, &midnight, RZ_TYPE_DATE, d));
  EXPECT_EQ(text(rzValueToText(in_, &midnight, RZ_TYPE_DATETIME, d)), as_date);
  const std::string whole = text(rzValueToText(in_, &plain, RZ_TYPE_DATETIME, d));
  EXPECT_NE(whole, as_date);
  EXPECT_EQ(text(rzValueToText(in_, &half, RZ_TYPE_DATETIME, d)), whole + ":5");
  EXPECT_EQ(text(rzValueToText(in_, &small, RZ_TYPE_DATETIME, d)), whole + ":00012");
  const std::string time = text(rzValueToText(in_, &plain, RZ_TYPE_TIME, d));
  EXPECT_EQ(text(rzValueToText(in_, &half, RZ_TYPE_TIME, d)), time + ":5");
}

// The fixed forms a masked edit and a drop-down child read back.
TEST_F(Shown, MaskedEditsAndPlainTextsUseTheFixedForms) {
  const SH_TIME t = moment(9, 8, 7, 65);
  const struct {
    uint8_t type;
    const char* text;
  } cases[] = {{RZ_TYPE_DATETIME, "2026-12-31 09:08:07:000065"},
               {RZ_TYPE_DATE, "2026-12-31"},
               {RZ_TYPE_TIME, "09:08:07:000065"}};
  for (const auto& k : cases) {
    EXPECT_EQ(text(rzValueToText(in_, &t, k.type, object("m"))), k.text);
    EXPECT_EQ(text(rzValueToEditText(in_, &t, k.type)), k.text);
  }
  const double n = 1.5;
  EXPECT_EQ(text(rzValueToEditText(in_, &n, RZ_TYPE_NUMBER)), "1.5");
  EXPECT_EQ(text(rzValueToEditText(in_, nullptr, RZ_TYPE_NUMBER)), "");
  EXPECT_EQ(text(rzValueToText(in_, nullptr, RZ_TYPE_DATETIME, object("m"))), "");
}

// An item as the edit shows it: in the edit format, empty when null or
// outside the rows; the current cell's null shows the code table's text
// for "null!".
TEST_F(Shown, ItemsShowInTheEditFormat) {
  EXPECT_EQ(text(rzItemFormatForDisplay(in_, 0, object("f"))), "1.50");
  EXPECT_EQ(text(rzItemFormatForDisplay(in_, 1, object("f"))), "");
  EXPECT_EQ(text(rzItemFormatForDisplay(in_, 0, object("d"))), "");
  EXPECT_EQ(text(rzDropChildCellText(in_, 0, 1)), "1.5");
  at("k");
  EXPECT_EQ(text(rzCurrentCellText(in_)), "none");
  ASSERT_EQ(rzItemSet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, 0, 4, "y"), 1);
  EXPECT_EQ(text(rzCurrentCellText(in_)), "y");
  at("f");
  EXPECT_EQ(text(rzCurrentCellText(in_)), "1.50");
  in_->row_store->currentRow = 1;
  EXPECT_EQ(text(rzCurrentCellText(in_)), "<null>") << "no current cell past the rows";
}

// Message 1302 loads the cell's text into the edit again and forgets the
// typing.
TEST_F(Shown, RefreshingTheEditDropsTheTyping) {
  at("f");
  type("77");
  SendMessageA(control_, 1302, 0, 0);
  char shown[32] = {};
  GetWindowTextA(edit(), shown, sizeof shown);
  EXPECT_STREQ(shown, "1.50");
  EXPECT_FALSE(in_->state1 & RZ_SF1_EDIT_CHANGED);
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
  EXPECT_EQ(host_.count(kItemChange), 0);
}

// The masked edit the control made for a datetime column: its data is read
// back in the fixed form and accepted as the column's value; its own
// modification flag counts as typing.
TEST_F(Shown, AMaskedEditIsReadThroughItsData) {
  at("m");
  HWND masked = edit();
  char kind[16] = {};
  GetClassNameA(masked, kind, sizeof kind);
  ASSERT_STREQ(kind, "KVEDIT70") << "the column's edit is a masked edit";
  const SH_TIME t = moment(9, 8, 7, 0);
  KVE_FmtSetData(masked, &t);
  SendMessageA(masked, EM_SETMODIFY, TRUE, 0);
  in_->state1 &= ~RZ_SF1_EDIT_CHANGED;
  EXPECT_EQ(text(rzEditGetText(in_)), "2026-12-31 09:08:07:000000");
  EXPECT_TRUE(in_->state1 & RZ_SF1_EDIT_CHANGED) << "the masked edit's modification";
  EXPECT_FALSE(SendMessageA(masked, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(rzAcceptText(in_, nullptr), 1);
  const SH_TIME stored = value<SH_TIME>(0, 2);
  EXPECT_EQ(stored.year + 1900, 2026);
  EXPECT_EQ(stored.hour, 9);
  EXPECT_EQ(stored.second, 7);
}

}  // namespace
