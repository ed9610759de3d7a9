// The item methods on a control retrieved over SQLite: the typed getters
// read what the control's rows hold, in every buffer and as original
// values; their results after a column type they do not take, a bad row or
// a NULL item; setting items from values of any type; item and row status,
// the walk of modified rows and row identifiers.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "api/api/rzscript.h"
#include "control_methods_fixture.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "rows/retrieve/retrieve_fixture.h"
#include "rows_fixture.h"
#include "shdec.h"
#include "shdt.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using namespace retrievetest;

constexpr uint16_t kString = 6, kDouble = 4, kDecimal = 5;

// With an update table, so that deleted rows are kept in the delete buffer.
std::string table_source() { return source(std::string(kColumns) + " retrieve=\"" + kPythonQuery + "\" update=\"t\""); }

class ItemMethods : public rztest::ControlMethodsTest<retrievetest::PythonRowsTest<8>, 8> {
 protected:
  void SetUp() override {
    ControlMethodsTest::SetUp();
    open(table_source());
  }
  OT_DATA_NODE column(const char* name, bool null = false) { return text(name, null); }
  // The item of the column by its getter, as the retrieval tests' row text
  // writes it; "None" for a NULL result.
  std::string item(int32_t row, int c, std::vector<OT_DATA_NODE> tail = {}) {
    static int32_t(KVAPI* const getters[])(obThis*, uint32_t) = {nullptr,          RZ_GetItemNumber,  RZ_GetItemString,
                                                                 RZ_GetItemNumber, RZ_GetItemDecimal, RZ_GetItemDate,
                                                                 RZ_GetItemTime,   RZ_GetItemDateTime};
    std::vector<OT_DATA_NODE> args = {ScriptCall::longv(row), ScriptCall::intv(static_cast<int16_t>(c))};
    args.insert(args.end(), tail.begin(), tail.end());
    const ScriptResult r = run(getters[c], args);
    EXPECT_EQ(r.error, 0) << "column " << c << " row " << row;
    if (is_null(r)) return "None";
    const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(r.item.value));
    char buf[96];
    switch (c) {
      case 1: snprintf(buf, sizeof buf, "%d", static_cast<int>(*static_cast<const double*>(data))); break;
      case 2: return utf8(r.text.c_str());
      case 3: snprintf(buf, sizeof buf, "%.17g", *static_cast<const double*>(data)); break;
      case 4: return decimal_text(*static_cast<const SH_DEC*>(data));
      default: {
        const SH_TIME& t = *static_cast<const SH_TIME*>(data);
        if (c == 5)
          snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year + 1900, t.month + 1, t.day);
        else if (c == 6)
          snprintf(buf, sizeof buf, "%02d:%02d:%02d.%06d", t.hour, t.minute, t.second, t.microsecond);
        else
          snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%06d", t.year + 1900, t.month + 1, t.day, t.hour,
                   t.minute, t.second, t.microsecond);
      }
    }
    return buf;
  }
  std::string row_by_methods(int32_t row, std::vector<OT_DATA_NODE> tail = {}) {
    std::string line;
    for (int c = 1; c <= 7; ++c) line += (c > 1 ? "|" : "") + item(row, c, tail);
    return line;
  }
  double number(const ScriptResult& r) {
    return *reinterpret_cast<const double*>(static_cast<uintptr_t>(r.item.value));
  }
};

TEST_F(ItemMethods, TheTypedGettersReadWhatTheRowsHoldNullItemsIncluded) {
  for (int32_t r = 1; r <= 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(row_by_methods(r), row_text(in_, r - 1));
  }
  // The rows hold NULL items (rows 3, 4, 5, 6 have one each): they come
  // back as NULL results of their kinds.
  EXPECT_NE(rows_text(in_).find("None"), std::string::npos);
  // Result kinds: a double, a decimal, a text; by name as by number.
  ScriptResult r = run(RZ_GetItemNumber, {ScriptCall::longv(1), column("n")});
  EXPECT_EQ(uint16_t(r.item.type), kDouble);
  r = run(RZ_GetItemDecimal, {ScriptCall::longv(1), column("d")});
  EXPECT_EQ(uint16_t(r.item.type), kDecimal);
  r = run(RZ_GetItemString, {ScriptCall::longv(1), column("t")});
  EXPECT_EQ(uint16_t(r.item.type), kString);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  r = run(RZ_GetItemDate, {ScriptCall::longv(1), column("dt")});
  EXPECT_EQ(uint16_t(r.item.type), OT_DATE);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  // A number column of another type reads converted: the long id, the
  // decimal as a double.
  r = run(RZ_GetItemNumber, {ScriptCall::longv(2), column("d")});
  EXPECT_EQ(r.error, 0);
  const double converted = number(r);
  EXPECT_NEAR(converted, std::stod(item(2, 4)), 1e-9);
}

TEST_F(ItemMethods, MismatchesBadRowsUnknownNamesAndNullArguments) {
  struct Case {
    const char* what;
    int32_t(KVAPI* method)(obThis*, uint32_t);
    int32_t row;
    const char* column;
    int error;
    bool null;
    std::string value;  // the text, the number, "zero" for a zero-filled record or decimal
  };
  const Case cases[] = {
      {"text of a number", RZ_GetItemString, 1, "n", 20512, false, ""},
      {"number of a text", RZ_GetItemNumber, 1, "t", 20512, false, "-1"},
      {"decimal of a text", RZ_GetItemDecimal, 1, "t", 20512, true, ""},
      {"date of a datetime", RZ_GetItemDate, 1, "ts", 20512, true, ""},
      {"datetime of a date", RZ_GetItemDateTime, 1, "dt", 20512, true, ""},
      {"time of a datetime", RZ_GetItemTime, 1, "ts", 20512, true, ""},
      {"number at row 0", RZ_GetItemNumber, 0, "n", 20506, false, "-1"},
      {"number beyond the rows", RZ_GetItemNumber, 9, "n", 20506, false, "-1"},
      {"decimal at row 0", RZ_GetItemDecimal, 0, "d", 20506, false, "zero"},
      {"date at row 0", RZ_GetItemDate, 0, "dt", 20506, false, "zero"},
      {"text beyond the rows", RZ_GetItemString, 9, "t", 20506, false, ""},
      {"an unknown column", RZ_GetItemString, 1, "nosuch", 20506, true, ""},
      {"a NULL number item", RZ_GetItemNumber, 6, "n", 0, true, ""},
      {"a NULL text item", RZ_GetItemString, 4, "t", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptResult r = run(c.method, {ScriptCall::longv(c.row), column(c.column)});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, c.error);
    const char* message = c.error == 20512
                              ? "ロウスクライバ カラムのデータ型が GetItem 関数のデータ型と一致していません"
                          : c.error == 20506 ? "不適切なロウスクライバの行/カラムが指定されました"
                                             : "";
    EXPECT_EQ(r.error_text, message);
    EXPECT_EQ(is_null(r), c.null);
    if (c.null) continue;
    const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(r.item.value));
    if (c.method == RZ_GetItemString) {
      EXPECT_EQ(r.text, c.value);
    } else if (c.method == RZ_GetItemNumber) {
      EXPECT_EQ(number(r), std::stod(c.value));
    } else {
      ASSERT_NE(data, nullptr);
      const size_t size = c.method == RZ_GetItemDecimal ? sizeof(SH_DEC) : sizeof(SH_TIME);
      const std::string zero(size, '\0');
      if (c.method == RZ_GetItemDecimal)
        EXPECT_EQ(decimal_text(*static_cast<const SH_DEC*>(data)).find_first_not_of("0."), std::string::npos);
      else
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), zero);
    }
  }
  // A buffer outside 0 to 2 is a failed read.
  ScriptResult r = run(RZ_GetItemNumber, {ScriptCall::longv(1), column("n"), ScriptCall::intv(5)});
  EXPECT_EQ(r.error, 20506);
  EXPECT_EQ(number(r), -1.0);
  // A NULL row, buffer or original: NULL, and the engine is not asked.
  for (size_t which = 0; which < 3; ++which) {
    std::vector<OT_DATA_NODE> args = {ScriptCall::longv(1), column("n"), ScriptCall::intv(0), ScriptCall::intv(0)};
    args[which == 0 ? 0 : which + 1].flags |= OT_FLAG_NULL;
    r = run(RZ_GetItemNumber, args);
    EXPECT_EQ(r.error, 0) << which;
    EXPECT_TRUE(is_null(r)) << which;
  }
  // A data store without a window: NULL, and the name is not looked up.
  OB_OBJECT* store = call_->datastore();
  for (auto method : {RZ_GetItemString, RZ_GetItemNumber, RZ_GetItemDecimal, RZ_GetItemDate}) {
    r = run(method, {ScriptCall::longv(1), column("nosuch")}, store);
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(is_null(r));
  }
}

// Each getter's block (text, record, decimal) becomes the result or goes
// back to the session's pool: repeated reads, NULL items and failed reads
// among them, leave the pool as it was.
TEST_F(ItemMethods, RepeatedReadsKeepTheSessionsPoolAsItWas) {
  auto reads = [&] {
    for (int32_t row : {1, 3, 4, 5, 6, 0}) {
      for (int c = 2; c <= 7; ++c) {
        static int32_t(KVAPI* const getters[])(obThis*, uint32_t) = {
            nullptr,           nullptr,        RZ_GetItemString, RZ_GetItemNumber,
            RZ_GetItemDecimal, RZ_GetItemDate, RZ_GetItemTime,   RZ_GetItemDateTime};
        const ScriptResult r = run(getters[c], {ScriptCall::longv(row), ScriptCall::intv(static_cast<int16_t>(c))});
        // The caller owns a text or a date-time record it was handed.
        const uint16_t type = r.item.type;
        if ((type == kString || type == OT_DATE || type == OT_TIME || type == OT_DATETIME) && r.item.value)
          ob_free_memory(session_->ctx(), reinterpret_cast<void*>(static_cast<uintptr_t>(r.item.value)));
      }
    }
  };
  reads();
  const uint32_t before = call_->pool_bytes();
  for (int i = 0; i < 20; ++i) reads();
  EXPECT_EQ(call_->pool_bytes(), before);
}

TEST_F(ItemMethods, TheOtherBuffersAndOriginalValuesAreRead) {
  const std::string second = row_text(in_, 1), first_before = row_text(in_, 0);
  ASSERT_EQ(integer(RZ_DeleteRow, {ScriptCall::longv(2)}), 1);
  // delete! 1: row 1 of the delete buffer is the deleted row.
  EXPECT_EQ(row_by_methods(1, {ScriptCall::intv(1)}), second);
  EXPECT_EQ(run(RZ_GetItemNumber, {ScriptCall::longv(2), column("n"), ScriptCall::intv(1)}).error, 20506);

  OT_DATA_NODE changed[] = {call_->stringv("changed"), call_->doublev(42.5)};
  ASSERT_EQ(integer(RZ_SetItem, {ScriptCall::longv(1), column("t"), changed[0]}), 1);
  ASSERT_EQ(integer(RZ_SetItem, {ScriptCall::longv(1), column("n"), changed[1]}), 1);
  EXPECT_EQ(item(1, 2), "changed");
  EXPECT_EQ(item(1, 3), "42.5");
  EXPECT_EQ(item(1, 2, {ScriptCall::intv(0), ScriptCall::intv(0)}), "changed");
  // original true: the value before the first change.
  EXPECT_EQ(row_by_methods(1, {ScriptCall::intv(0), ScriptCall::intv(1)}), first_before);
}

TEST_F(ItemMethods, SetItemChoosesTheSetterByTheColumnsType) {
  SH_TIME moment{};
  shdtBuildTime(&moment, 2024, 2, 29, 13, 14, 15, 500000);
  const struct {
    const char* what;
    const char* column;
    OT_DATA_NODE value;
    int16_t result;
    std::string item;  // the item's text afterwards, as the getters write it
    int c;
  } cases[] = {
      {"a string for a number", "n", call_->stringv("12"), -1, item(1, 3), 3},
      {"a double for a text", "t", call_->doublev(1.5), -1, item(1, 2), 2},
      {"an integer into the number", "n", ScriptCall::intv(-7), 1, "-7", 3},
      {"a long into the decimal", "d", ScriptCall::longv(1234), 1, "1234.00", 4},
      {"a double into the decimal", "d", call_->doublev(-2.25), 1, "-2.25", 4},
      {"a double into the long", "id", call_->doublev(41.0), 1, "41", 1},
      {"a string into the text", "t", call_->stringv(cp932("新しい").c_str()), 1, "新しい", 2},
      {"a datetime into the date", "dt", call_->timev(OT_DATETIME, &moment), 1, "2024-02-29", 5},
      {"a date value into the datetime", "ts", call_->timev(OT_DATE, &moment), 1, "2024-02-29 13:14:15.500000", 7},
      {"a datetime into the time", "tm", call_->timev(OT_DATETIME, &moment), 1, "13:14:15.500000", 6},
      {"a text for the date", "dt", call_->stringv("2024-02-29"), -1, "2024-02-29", 5},
      {"a NULL double", "n", call_->doublev(0, true), 1, "None", 3},
      {"a NULL string", "t", call_->stringv("", true), 1, "None", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptResult r = run(RZ_SetItem, {ScriptCall::longv(1), column(c.column), c.value});
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), c.result);
    EXPECT_FALSE(is_null(r));
    EXPECT_EQ(item(1, c.c), c.item);
  }
  // An array value, a row beyond the rows, a NULL column (the value is
  // then not read) and no window: -1, NULL only for the NULL column.
  ScriptResult r = run(RZ_SetItem, {ScriptCall::longv(1), column("n"), call_->arrayv(OT_DOUBLE, {call_->doublev(1)})});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_FALSE(is_null(r));
  EXPECT_EQ(integer(RZ_SetItem, {ScriptCall::longv(99), column("n"), call_->doublev(1)}), -1);
  r = run(RZ_SetItem, {ScriptCall::longv(1), column("n", true)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_TRUE(is_null(r));
  r = run(RZ_SetItem, {ScriptCall::longv(1), column("n"), call_->doublev(1)}, call_->datastore());
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(item(1, 3), "None") << "the NULL set last stays";
}

TEST_F(ItemMethods, ItemStatusModifiedRowsAndRowIdentifiers) {
  // Unchanged rows: notmodified! for the row and its items.
  ScriptResult r = run(RZ_GetItemStatus, {ScriptCall::longv(2), ScriptCall::intv(0), ScriptCall::intv(0)});
  EXPECT_EQ(uint16_t(r.item.type), 0x4010);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0502);
  EXPECT_EQ(uint16_t(r.item.value), 0);
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(0), ScriptCall::intv(0)}), 0);

  ASSERT_EQ(integer(RZ_SetItem, {ScriptCall::longv(3), column("n"), call_->doublev(3)}), 1);
  ASSERT_EQ(integer(RZ_SetItem, {ScriptCall::longv(6), column("t"), text("x")}), 1);
  EXPECT_EQ(uint16_t(run(RZ_GetItemStatus, {ScriptCall::longv(3), column("n"), ScriptCall::intv(0)}).item.value), 1);
  EXPECT_EQ(uint16_t(run(RZ_GetItemStatus, {ScriptCall::longv(3), column("t"), ScriptCall::intv(0)}).item.value), 0);
  EXPECT_EQ(
      uint16_t(run(RZ_GetItemStatus, {ScriptCall::longv(3), ScriptCall::intv(0), ScriptCall::intv(0)}).item.value), 1);
  // The walk: row 0 starts before the first row; after the last, 0.
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(0), ScriptCall::intv(0)}), 3);
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(3), ScriptCall::intv(0)}), 6);
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(6), ScriptCall::intv(0)}), 0);
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(0), ScriptCall::intv(7)}), -1) << "a bad buffer";
  r = run(RZ_GetNextModified, {ScriptCall::longv(0, true), ScriptCall::intv(0)});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  EXPECT_TRUE(is_null(r));

  // Setting the row's status back: nothing modified is left in it.
  r = run(RZ_SetItemStatus, {ScriptCall::longv(3), ScriptCall::intv(0), ScriptCall::intv(0), ScriptCall::intv(0)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(whole(RZ_GetNextModified, {ScriptCall::longv(0), ScriptCall::intv(0)}), 6);
  EXPECT_EQ(
      integer(RZ_SetItemStatus, {ScriptCall::longv(99), ScriptCall::intv(0), ScriptCall::intv(0), ScriptCall::intv(0)}),
      -1);
  r = run(RZ_SetItemStatus, {ScriptCall::longv(3), column("nosuch"), ScriptCall::intv(0), ScriptCall::intv(0)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_TRUE(is_null(r));
  EXPECT_EQ(r.error, 20506);

  // A row beyond the buffer, a NULL argument, no window: NULL status.
  r = run(RZ_GetItemStatus, {ScriptCall::longv(99), ScriptCall::intv(0), ScriptCall::intv(0)});
  EXPECT_TRUE(is_null(r));
  r = run(RZ_GetItemStatus, {ScriptCall::longv(1), ScriptCall::intv(0), ScriptCall::intv(0, true)});
  EXPECT_TRUE(is_null(r));
  EXPECT_EQ(uint16_t(r.item.value), 0);
  EXPECT_TRUE(is_null(
      run(RZ_GetItemStatus, {ScriptCall::longv(1), ScriptCall::intv(0), ScriptCall::intv(0)}, call_->datastore())));

  // Row identifiers: each row's back to its row; one that no row of the
  // buffer carries any more gives 0.
  const int32_t id2 = whole(RZ_GetRowId, {ScriptCall::longv(2)});
  const int32_t id5 = whole(RZ_GetRowId, {ScriptCall::longv(5), ScriptCall::intv(0)});
  EXPECT_GT(id2, 0);
  EXPECT_NE(id2, id5);
  EXPECT_EQ(whole(RZ_GetRowFromId, {ScriptCall::longv(id5)}), 5);
  ASSERT_EQ(integer(RZ_DeleteRow, {ScriptCall::longv(2)}), 1);
  EXPECT_EQ(whole(RZ_GetRowFromId, {ScriptCall::longv(id5)}), 4);
  EXPECT_EQ(whole(RZ_GetRowFromId, {ScriptCall::longv(id2)}), 0);
  EXPECT_EQ(whole(RZ_GetRowFromId, {ScriptCall::longv(id2), ScriptCall::intv(1)}), 1) << "now in the delete buffer";
  EXPECT_EQ(whole(RZ_GetRowId, {ScriptCall::longv(0)}), -1);
  EXPECT_EQ(whole(RZ_GetRowId, {ScriptCall::longv(1), ScriptCall::intv(5)}), -5);
  EXPECT_EQ(whole(RZ_GetRowFromId, {ScriptCall::longv(0)}), -1);
  r = run(RZ_GetRowId, {ScriptCall::longv(1)}, call_->datastore());
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 0);
  EXPECT_FALSE(is_null(r));
}

// The control's column type entry answers a timestamp column as a text
// column and refuses a blob column: a string sets the timestamp, nothing
// sets the blob.
TEST(ItemMethodsWithoutSetters, ATimestampTakesTextsAndABlobNoValue) {
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  rowstest::Control control(
      rowstest::Source("column=(type=char(10) name=a dbname=\"a\") column=(type=timestamp name=s dbname=\"s\") "
                       "column=(type=blob name=b dbname=\"b\")",
                       ""));
  ASSERT_NE(control.window, nullptr);
  OB_OBJECT* child = call.child(control.window);
  ASSERT_EQ(static_cast<int32_t>(call.call(RZ_InsertRow, child, {ScriptCall::longv(0)}).item.value), 1);
  auto set = [&](const char* column, OT_DATA_NODE value) {
    const ScriptResult r = call.call(RZ_SetItem, child, {ScriptCall::longv(1), call.stringv(column), value});
    EXPECT_EQ(r.error, 0) << column;
    return static_cast<int16_t>(r.item.value);
  };
  EXPECT_EQ(set("s", call.stringv("2001-01-01 00:00:00")), 1);
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 2), rowstest::Texts{"2001-01-01 00:00:00"});
  EXPECT_EQ(set("s", ScriptCall::longv(1)), -1);
  EXPECT_EQ(set("b", call.stringv("x")), -1);
  EXPECT_EQ(set("b", ScriptCall::longv(1)), -1);
}

}  // namespace
