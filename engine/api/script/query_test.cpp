// The methods that ask a control about itself or change its design, and
// the transaction's syntax from a select, through the exports on live
// controls: what they hand the engine, how its answer becomes the result,
// the variables they write, their defaults and NULL rules.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "api/api/rzscript.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "nested_fixture.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"
#include "script_call.h"
#include "script_functions.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

constexpr uint16_t kInteger = 1, kLong = 2, kString = 6;

rztest::ScriptFunctions& session() {
  static rztest::ScriptFunctions s(KV_SCRIPT_FUNCTIONS);
  return s;
}

int32_t value_of(const ScriptResult& r) {
  return r.item.type == kLong ? static_cast<int32_t>(r.item.value) : static_cast<int16_t>(r.item.value);
}

// A required column a and a plain column b: row 2 leaves a empty.
std::string required_source() {
  return rowstest::Source(
      "column=(type=char(5) name=a dbname=\"a\") column=(type=char(5) name=b dbname=\"b\")",
      "\"x\", \"y\", null, \"z\", \"w\", null",
      "column(band=detail id=1 name=obj_a x=\"0\" y=\"0\" height=\"10\" width=\"10\" edit.required=yes)\r\n"
      "column(band=detail id=2 name=obj_b x=\"20\" y=\"0\" height=\"10\" width=\"10\")\r\n"
      "text(band=detail name=label x=\"40\" y=\"0\" height=\"10\" width=\"10\" text=\"t\")\r\n");
}

TEST(QueryMethods, FindRequiredStartsWhereTheVariablesPointAndLeavesWhatItFound) {
  ASSERT_NE(session().ctx(), nullptr);
  ScriptCall call(session().ctx());
  rowstest::Control control(required_source());
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  OB_OBJECT* object = call.child(control.window);
  struct Case {
    int16_t buffer;
    int32_t row;
    int16_t column;
    int32_t result, found_row;
    int16_t found_column;
    const char* name;
  } cases[] = {
      {0, 1, 1, 1, 2, 1, "obj_a"},
      {0, 3, 1, 1, 0, 0, ""},  // none left empty from row 3 on
      {1, 1, 1, 1, 0, 0, ""},  // the delete buffer holds no row
      {2, 1, 1, 1, 0, 0, ""},  // nor does the filter buffer
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.buffer) + " from " + std::to_string(k.row));
    OT_DATA_NODE row = ScriptCall::longv(k.row), column = ScriptCall::intv(k.column), name = call.stringv("stale");
    ScriptResult r = call.call(RZ_FindRequired, object,
                               {ScriptCall::intv(k.buffer), call.refv(&row), call.refv(&column), call.refv(&name),
                                ScriptCall::intv(0)});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(uint16_t(r.item.type), kInteger);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
    EXPECT_EQ(value_of(r), k.result);
    EXPECT_EQ(static_cast<int32_t>(row.value), k.found_row);
    EXPECT_EQ(static_cast<int16_t>(column.value), k.found_column);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name.value)), k.name);
  }
  // A NULL argument, or no window: -1 and no variable changes.
  for (int which = 0; which < 5; ++which) {
    SCOPED_TRACE(which);
    OT_DATA_NODE row = ScriptCall::longv(1), column = ScriptCall::intv(1), name = call.stringv("stale");
    std::vector<OT_DATA_NODE> args = {ScriptCall::intv(0), call.refv(&row, which == 1), call.refv(&column, which == 2),
                                      call.refv(&name, which == 3), ScriptCall::intv(0)};
    if (which == 0) args[0].flags |= OT_FLAG_NULL;
    ScriptResult r = call.call(RZ_FindRequired, which == 4 ? call.child(nullptr) : object, args);
    EXPECT_EQ(value_of(r), -1);
    EXPECT_EQ(uint16_t(r.item.flags), which == 4 ? 0x0500 : 0x0501);
    EXPECT_EQ(uint32_t{row.value}, 1u);
    EXPECT_EQ(static_cast<int16_t>(column.value), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name.value)), "stale");
  }
}

// Describe: the control's answers as a string, copied whole however long;
// "" without a window, NULL with a NULL request.
TEST(QueryMethods, DescribeCopiesTheWholeAnswer) {
  ScriptCall call(session().ctx());
  rowstest::Control control(required_source());
  ASSERT_TRUE(control.window);
  OB_OBJECT* object = call.child(control.window);
  ScriptResult r = call.call(RZ_Describe, object, {call.stringv("obj_a.id label.text obj_b.nothing")});
  EXPECT_EQ(uint16_t(r.item.type), kString);
  EXPECT_EQ(r.text, "1\nt!");
  // An answer beyond 64000 bytes takes the copy for large texts.
  std::string request;
  for (int i = 0; i < 80; ++i) request += "obj_a.attributes ";
  r = call.call(RZ_Describe, object, {call.stringv(request.c_str())});
  EXPECT_GT(r.text.size(), 70000u);
  char* direct = rzDescribe(control.window, request.c_str());
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(r.text, direct);
  rzStgFree(control.window, direct);
  r = call.call(RZ_Describe, call.child(nullptr), {call.stringv("obj_a.id")});
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  r = call.call(RZ_Describe, object, {call.stringv("obj_a.id", true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D01);
}

TEST(QueryMethods, FindPositionModifyAndTheTexts) {
  ASSERT_NE(session().ctx(), nullptr);
  ScriptCall call(session().ctx());
  rowstest::Control control(required_source());
  ASSERT_NE(control.window, nullptr) << control.compiled.error;
  OB_OBJECT* object = call.child(control.window);
  OB_OBJECT* unbound = call.child(nullptr);

  // Find and the group change pass the engine's answer as it is.
  const struct {
    const char* expression;
    int32_t first, last, found;
  } finds[] = {{"b = 'z'", 1, 3, 2}, {"b = 'z'", 3, 1, 2}, {"b = 'q'", 1, 3, 0}, {"b = ", 1, 3, -5}};
  for (const auto& f : finds) {
    ScriptResult r = call.call(RZ_Find, object,
                               {call.stringv(f.expression), ScriptCall::longv(f.first), ScriptCall::longv(f.last)});
    EXPECT_EQ(uint16_t(r.item.type), kLong);
    EXPECT_EQ(value_of(r), f.found) << f.expression;
  }
  ScriptResult r = call.call(RZ_Find, object, {call.stringv("b = 'z'"), ScriptCall::longv(1, true), ScriptCall::longv(3)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);
  r = call.call(RZ_FindGroupChange, unbound, {ScriptCall::longv(1), ScriptCall::intv(1)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);

  // SetPosition: 1 when the engine answers 0, else -1.
  r = call.call(RZ_SetPosition, object, {call.stringv("label"), call.stringv("header"), ScriptCall::intv(1)});
  EXPECT_EQ(value_of(r), 1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
  r = call.call(RZ_SetPosition, object, {call.stringv("nothing"), call.stringv("header"), ScriptCall::intv(1)});
  EXPECT_EQ(value_of(r), -1);

  // Modify: "" when applied, the engine's message otherwise, "" without a
  // window, NULL with a NULL command.
  r = call.call(RZ_Modify, object, {call.stringv("rowscriber.syntax.modified=no")});
  EXPECT_EQ(uint16_t(r.item.type), kString);
  EXPECT_EQ(r.text, "");
  r = call.call(RZ_Modify, object, {call.stringv("* .zoom=180")});
  EXPECT_EQ(r.text, rowstest::Cp932("1 行 カラム 2: 不適切な構文です。"));
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  r = call.call(RZ_Modify, unbound, {call.stringv("* .zoom=180")});
  EXPECT_EQ(r.text, "");
  r = call.call(RZ_Modify, object, {call.stringv("* .zoom=180", true)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D01);

  // The pointer texts: the band or object under the pointer and its row.
  POINT p{5, 5};
  ClientToScreen(control.window, &p);
  kvplat_input_mouse_move(p.x, p.y);
  EXPECT_EQ(call.call(RZ_GetBandAtPointer, object, {}).text, "detail\t1");
  EXPECT_EQ(call.call(RZ_GetObjectAtPointer, object, {}).text, "obj_a\t1");
  // Those and the message text: "" without a window (not NULL); the
  // message text "" while no message is told.
  for (auto method : {RZ_GetBandAtPointer, RZ_GetObjectAtPointer, RZ_GetMessageText}) {
    r = call.call(method, unbound, {});
    EXPECT_EQ(uint16_t(r.item.type), kString);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
    EXPECT_EQ(r.text, "");
  }
  r = call.call(RZ_GetMessageText, object, {});
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  EXPECT_EQ(r.text, "");
  char message[] = "retrieving";
  control.in()->message_text = message;
  EXPECT_EQ(call.call(RZ_GetMessageText, object, {}).text, "retrieving");
  control.in()->message_text = nullptr;

  // The crosstab dialog of a control that is no crosstab, and the ok
  // mappings of the group recompute and the detail heights.
  EXPECT_EQ(value_of(call.call(RZ_CrosstabDialog, object, {})), -1);
  EXPECT_EQ(value_of(call.call(RZ_GroupCalc, object, {})), 1);
  EXPECT_EQ(value_of(call.call(RZ_GroupCalc, unbound, {})), -1);
  r = call.call(RZ_SetDetailHeight, object, {ScriptCall::longv(1), ScriptCall::longv(2), ScriptCall::longv(30)});
  EXPECT_EQ(value_of(r), 1);
  r = call.call(RZ_SetDetailHeight, object, {ScriptCall::longv(1), ScriptCall::longv(2), ScriptCall::longv(30, true)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0501);
  // OleActivate's column by name: an unknown one is a runtime error.
  r = call.call(RZ_OleActivate, object, {ScriptCall::longv(1), call.stringv("nothing"), ScriptCall::intv(0)});
  EXPECT_EQ(r.error, 20506);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0501);
  r = call.call(RZ_OleActivate, object, {ScriptCall::longv(1), call.stringv("a"), ScriptCall::intv(0)});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(value_of(r), -1) << "the column shows no OLE object";
}

class ChildAndSyntax : public nestedtest::NestedTest {};

TEST_F(ChildAndSyntax, GetChildBindsTheChildObjectToTheNestedReport) {
  ASSERT_NE(session().ctx(), nullptr);
  ScriptCall call(session().ctx());
  open(nestedtest::orders_source());
  ASSERT_EQ(retrieved_, nestedtest::kOrders);
  OB_OBJECT* control = call.child(control_);
  OB_OBJECT* nested = call.child(nullptr);
  OT_DATA_NODE variable = ScriptCall::objectv(nested);
  EXPECT_EQ(value_of(call.call(RZ_RowCount, nested, {})), 0) << "not bound yet";

  ScriptResult r = call.call(RZ_GetChild, control, {call.stringv("lines"), call.refv(&variable)});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(value_of(r), 1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
  // The nested report of the first order: its lines.
  EXPECT_EQ(value_of(call.call(RZ_RowCount, nested, {})), nestedtest::lines_of(1));

  // A name of no nested report, a variable without an object, a NULL name:
  // -1, and nothing is written.
  OB_OBJECT* other = call.child(nullptr);
  OT_DATA_NODE other_variable = ScriptCall::objectv(other);
  r = call.call(RZ_GetChild, control, {call.stringv("customer"), call.refv(&other_variable)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(value_of(call.call(RZ_RowCount, other, {})), 0);
  OT_DATA_NODE empty = ScriptCall::objectv(nullptr);
  r = call.call(RZ_GetChild, control, {call.stringv("lines"), call.refv(&empty)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
  EXPECT_EQ(uint32_t{empty.value}, 0u);
  r = call.call(RZ_GetChild, control, {call.stringv("lines", true), call.refv(&other_variable)});
  EXPECT_EQ(value_of(r), -1);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0501);
  EXPECT_EQ(value_of(call.call(RZ_RowCount, other, {})), 0);
}

TEST_F(ChildAndSyntax, SyntaxFromASelectOnAConnectedTransaction) {
  ASSERT_NE(session().ctx(), nullptr);
  ScriptCall call(session().ctx());
  DBI_TRANSACTION* t = connect();
  ASSERT_NE(t, nullptr);
  OB_OBJECT* connected = call.transaction(t);
  OB_OBJECT* unconnected = call.transaction(nullptr);
  ASSERT_TRUE(connected && unconnected);

  OT_DATA_NODE error = call.stringv("stale");
  ScriptResult r = call.call(RZ_SyntaxFromSQL, connected,
                             {call.stringv("SELECT id, customer, grp FROM orders WHERE grp = 1"),
                              call.stringv("style(type=grid)"), call.refv(&error)});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(uint16_t(r.item.type), kString);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(error.value)), "");
  // The text compiles into the described columns and retrieves the select.
  rztest::Compiled compiled(r.text.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error << "\n" << r.text;
  RZ_ROW_STORE* store = compiled.instance->row_store;
  ASSERT_EQ(store->cellCount, 4);
  EXPECT_STREQ(store->column[1].name, "id");
  EXPECT_STREQ(store->column[2].name, "customer");
  EXPECT_EQ(store->column[2].type, RZ_TYPE_CHAR);
  EXPECT_NE(r.text.find("SELECT id, customer, grp FROM orders WHERE grp = 1"), std::string::npos);
  HWND window = rzCreateWindow(nullptr, "made", WS_CHILD, 0, 0, 200, 100, parent_, nullptr, nullptr, compiled.instance);
  ASSERT_NE(window, nullptr);
  compiled.instance->row_store->transaction = t;
  EXPECT_EQ(rzRetrieve(window, nullptr, 0), 5) << "the orders 6 to 10";
  DestroyWindow(window);

  // A select naming one column twice: the names are kept apart, the second
  // by the first variant not yet taken.
  error = call.stringv("stale");
  r = call.call(RZ_SyntaxFromSQL, connected,
                {call.stringv("SELECT id, id, orders.customer FROM orders"), call.stringv(""), call.refv(&error)});
  rztest::Compiled twice(r.text.c_str());
  ASSERT_NE(twice.instance, nullptr) << twice.error << "\n" << r.text;
  ASSERT_EQ(twice.instance->row_store->cellCount, 4);
  EXPECT_STREQ(twice.instance->row_store->column[1].name, "id");
  EXPECT_STREQ(twice.instance->row_store->column[2].name, "id_1");
  EXPECT_STREQ(twice.instance->row_store->column[3].name, "customer");

  // An empty select, a select the database refuses, an unconnected
  // transaction: "" and the error text.
  const struct {
    OB_OBJECT* transaction;
    const char* select;
    std::string error;  // empty: any text
  } failures[] = {
      {connected, "", rowstest::Cp932("空行は不適切な SQL Select です。")},
      {connected, "  ", rowstest::Cp932("空行は不適切な SQL Select です。")},
      {connected, "SELECT nothing FROM nowhere", ""},
      {unconnected, "SELECT id FROM orders", rowstest::Cp932("トランザクションが接続されていません。")},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.select);
    error = call.stringv("stale");
    r = call.call(RZ_SyntaxFromSQL, f.transaction, {call.stringv(f.select), call.stringv(""), call.refv(&error)});
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
    const std::string text = reinterpret_cast<const char*>(static_cast<uintptr_t>(error.value));
    if (f.error.empty()) {
      EXPECT_NE(text, "");
      EXPECT_NE(text, "stale");
    } else {
      EXPECT_EQ(text, f.error);
    }
  }
  // A NULL argument: a NULL result, and the error variable stays.
  error = call.stringv("stale");
  r = call.call(RZ_SyntaxFromSQL, connected, {call.stringv("SELECT id FROM orders", true), call.stringv(""), call.refv(&error)});
  EXPECT_EQ(uint16_t(r.item.flags), 0x0D01);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(error.value)), "stale");
  call.detach(connected);
  DBI_Disconnect(t);
}

}  // namespace
