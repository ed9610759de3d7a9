// The column methods on a control retrieved over SQLite: a column's
// format, validation rule and value list read and replaced, their results
// for a bad column, index or argument; the current cell's text; the moves
// of the current row or column that keep the other coordinate.
#include <gtest/gtest.h>

#include <string>

#include "api/api/rzscript.h"
#include "control_methods_fixture.h"
#include "kvrzentries.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using namespace retrievetest;

constexpr uint16_t kString = 6;

// t has a value list, n a rule and a column object with a format, id no
// column object; t and n are in the tab order.
std::string columns_source() {
  return source(
             "column=(type=long name=id dbname=\"id\") "
             "column=(type=char(40) name=t dbname=\"t\" values=\"apple\tA/banana\tB/\") "
             "column=(type=number name=n dbname=\"n\" validation=\"n > -1000\") retrieve=\"SELECT id, t, n FROM "
             "t ORDER BY id\"") +
         "column(band=detail id=2 name=t x=\"1\" y=\"1\" height=\"16\" width=\"60\" tabsequence=10)\r\n"
         "column(band=detail id=3 name=n x=\"70\" y=\"1\" height=\"16\" width=\"60\" format=\"0.00\" "
         "tabsequence=20)\r\n";
}

class ColumnMethods : public rztest::ControlMethodsTest<retrievetest::PythonRowsTest<4>, 4> {
 protected:
  void SetUp() override {
    ControlMethodsTest::SetUp();
    open(columns_source());
  }
  // A string result's text, or "NULL".
  std::string answer(int32_t(KVAPI* method)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args,
                     OB_OBJECT* object = nullptr) {
    const ScriptResult r = run(method, std::move(args), object);
    EXPECT_EQ(uint16_t(r.item.type), kString);
    return is_null(r) ? "NULL" : r.text;
  }
  std::pair<int32_t, uint16_t> current() const {
    int32_t row = 0;
    uint16_t column = 0;
    rzGetCurrentRowCol(control_, &row, &column);
    return {row, column};
  }
};

TEST_F(ColumnMethods, FormatsRulesAndValueListsAreReadAndReplaced) {
  EXPECT_EQ(answer(RZ_GetFormat, {text("n")}), "0.00");
  EXPECT_EQ(answer(RZ_GetFormat, {ScriptCall::intv(3)}), "0.00");
  EXPECT_EQ(answer(RZ_GetFormat, {text("id")}), "") << "no column object shows it";
  EXPECT_EQ(answer(RZ_GetFormat, {ScriptCall::intv(9)}), "") << "outside the table";
  EXPECT_EQ(integer(RZ_SetFormat, {text("n"), text("#,##0.000")}), 1);
  EXPECT_EQ(answer(RZ_GetFormat, {text("n")}), "#,##0.000");
  EXPECT_EQ(integer(RZ_SetFormat, {text("id"), text("0")}), -1);

  EXPECT_EQ(answer(RZ_GetValidate, {text("n")}), "n > -1000");
  EXPECT_EQ(answer(RZ_GetValidate, {text("t")}), "") << "no rule";
  EXPECT_EQ(integer(RZ_SetValidate, {text("n"), text("n >")}), -1) << "does not compile";
  EXPECT_EQ(answer(RZ_GetValidate, {text("n")}), "n > -1000");
  EXPECT_EQ(integer(RZ_SetValidate, {text("t"), text("len(t) < 50")}), 1);
  EXPECT_EQ(answer(RZ_GetValidate, {text("t")}), "len(t) < 50");

  // Entries count from 1; an entry is its display value, a tab and its
  // data value.
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(2)}), "banana\tB");
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(0)}), "");
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(3)}), "") << "beyond the list";
  EXPECT_EQ(integer(RZ_SetValue, {text("t"), ScriptCall::intv(3), text("cherry\tC")}), 1);
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(3)}), "cherry\tC");
  // An entry of 255 bytes still comes back; one of 256 is too long for the
  // value-list copy.
  const std::string display(250, 'd');
  EXPECT_EQ(integer(RZ_SetValue, {text("t"), ScriptCall::intv(4), text((display + "\tABCD").c_str())}), 1);
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(4)}), display + "\tABCD");
  EXPECT_EQ(integer(RZ_SetValue, {text("t"), ScriptCall::intv(4), text((display + "\tABCDE").c_str())}), 1);
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(4)}), "");
  EXPECT_EQ(integer(RZ_ClearValues, {text("t")}), 1);
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(1)}), "");
  EXPECT_EQ(integer(RZ_ClearValues, {text("t")}), -1) << "no list left";
}

TEST_F(ColumnMethods, NullArgumentsUnknownNamesAndNoWindow) {
  OB_OBJECT* store = call_->datastore();
  for (auto method : {RZ_GetFormat, RZ_GetValidate}) {
    EXPECT_EQ(answer(method, {text("n", true)}), "NULL");
    EXPECT_EQ(answer(method, {text("n")}, store), "NULL");
    ScriptResult r = run(method, {text("nosuch")});
    EXPECT_EQ(r.error, 20506);
    EXPECT_TRUE(is_null(r));
  }
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(1, true)}), "NULL");
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(1)}, store), "NULL");

  struct Setter {
    const char* what;
    int32_t(KVAPI* method)(obThis*, uint32_t);
    std::vector<OT_DATA_NODE> args;
    bool null;
  };
  const Setter setters[] = {
      {"format, NULL text", RZ_SetFormat, {text("n"), text("0", true)}, true},
      {"format, NULL column", RZ_SetFormat, {text("n", true)}, true},
      {"rule, NULL text", RZ_SetValidate, {text("n"), text("n > 0", true)}, true},
      {"value, NULL index", RZ_SetValue, {text("t"), ScriptCall::intv(1, true), text("x")}, true},
      {"value, NULL text", RZ_SetValue, {text("t"), ScriptCall::intv(1), text("x", true)}, true},
      {"clear, NULL column", RZ_ClearValues, {text("t", true)}, true},
      {"text, NULL", RZ_SetText, {text("x", true)}, true},
      {"column, NULL", RZ_SetColumn, {text("n", true)}, true},
      {"row, NULL", RZ_SetRow, {ScriptCall::longv(1, true)}, true},
  };
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.what);
    const ScriptResult r = run(s.method, s.args);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
    EXPECT_EQ(is_null(r), s.null);
    EXPECT_EQ(r.error, 0);
  }
  EXPECT_EQ(answer(RZ_GetValue, {text("t"), ScriptCall::intv(1)}), "apple\tA") << "nothing was changed";
  EXPECT_EQ(answer(RZ_GetFormat, {text("n")}), "0.00");
  // No window: a column argument counts as NULL; the others give -1 and "".
  for (auto method : {RZ_SetFormat, RZ_SetValidate}) {
    const ScriptResult r = run(method, {text("n"), text("0")}, store);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
    EXPECT_TRUE(is_null(r));
  }
  ScriptResult r = run(RZ_SetRow, {ScriptCall::longv(1)}, store);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_FALSE(is_null(r));
  r = run(RZ_SetText, {text("x")}, store);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(answer(RZ_GetText, {}, store), "");
}

TEST_F(ColumnMethods, TheCurrentCellMovesOneCoordinateAndItsTextIsReadAndPut) {
  ASSERT_EQ(rzSetCurrentRowCol(control_, 2, 2), 0);
  EXPECT_EQ(integer(RZ_SetRow, {ScriptCall::longv(4)}), 1);
  EXPECT_EQ(current(), std::make_pair(int32_t{4}, uint16_t{2})) << "the column stays";
  EXPECT_EQ(integer(RZ_SetColumn, {text("n")}), 1);
  EXPECT_EQ(current(), std::make_pair(int32_t{4}, uint16_t{3})) << "the row stays";
  EXPECT_EQ(integer(RZ_SetRow, {ScriptCall::longv(99)}), -1);
  EXPECT_EQ(current(), std::make_pair(int32_t{4}, uint16_t{3}));

  // The text of the cell being edited, and a text put into it as typed.
  ASSERT_EQ(rzSetCurrentRowCol(control_, 1, 2), 0);
  std::string expected(static_cast<size_t>(rzGetCurrentTextLength(control_)), '\0');
  ASSERT_FALSE(expected.empty());
  rzGetCurrentText(control_, expected.data(), static_cast<int16_t>(expected.size() + 1));
  EXPECT_EQ(answer(RZ_GetText, {}), expected);
  EXPECT_EQ(integer(RZ_SetText, {text("typed")}), 1);
  EXPECT_EQ(answer(RZ_GetText, {}), "typed");
  EXPECT_EQ(rzGetCurrentTextLength(control_), 5);
}

}  // namespace
