// node.name[subscripts] from scripts: the subscripted evaluation and
// assignment on a control's root node, with the runtime errors of their
// failures (the control's script has no "error" event here).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/api/rzdotted.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "kvscriptdata.h"
#include "kvsysclass.h"
#include "kvstg.h"
#include "kvsysslots.h"
#include "dotdata_fixture.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

const char kColumns[] =
    "column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\") "
    "column=(type=long name=l dbname=\"l\") column=(type=char(10) name=b dbname=\"b\")";
const char kRows[] = "\"r1\", 1, 10, \"b1\", \"r2\", 2, 20, \"b2\", \"r3\", 3, 30, \"b3\"";

class SubscriptedTest : public rztest::DataSessionTest {
 protected:
  void SetUp() override {
    DataSessionTest::SetUp();
    Make(kColumns, kRows);
  }
  // A fresh root node of the control, as the window layer makes it.
  OB_OBJECT* Root() {
    OB_OBJECT* node = nullptr;
    ob_instantiate_system_object(C_, KV_SYSCLASS_RZOBJECT, &node);
    void* record = rzCreateObjectStorage(control_->window, nullptr, C_);
    if (node && record) ob_set_ptr_field(C_, node, KV_SYSFIELD_EXTOBJECT_HANDLE, record);
    return node;
  }
  // The node of the table column a, as a step through its name makes it.
  OB_OBJECT* ColumnNode() {
    OB_OBJECT* node = Root();
    auto* record = static_cast<RzObjectStorage*>(ob_get_ptr_field(C_, node, KV_SYSFIELD_EXTOBJECT_HANDLE));
    record->flags = RZ_NODE_COLUMN;
    record->columnId = 1;
    record->path = kvstg_strdup(rzSessionPool(C_), "a", nullptr);
    return node;
  }
  OT_DATA_NODE Subs(const std::vector<int32_t>& subs) {
    std::vector<OT_DATA_NODE> items;
    for (int32_t s : subs) items.push_back(ScriptCall::longv(s));
    return call_->arrayv(OT_LONG, items);
  }
  ScriptResult Get(const char* name, const std::vector<int32_t>& subs) {
    return call_->call(rzGetPropertyItem, Root(),
                       {call_->stringv(name), ScriptCall::longv(static_cast<int32_t>(subs.size())), Subs(subs),
                        ScriptCall::intv(1)});
  }
  ScriptResult Set(const char* name, const std::vector<int32_t>& subs, OT_DATA_NODE value) {
    return call_->call(rzSetPropertyItem, Root(),
                       {call_->stringv(name), ScriptCall::longv(static_cast<int32_t>(subs.size())), Subs(subs),
                        value});
  }

};

TEST_F(SubscriptedTest, ReadsItemsOfDataAndColumns) {
  ScriptResult r = Get("data", {2, 1});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.text, "r2");
  r = Get("Data", {3, 4});
  EXPECT_EQ(r.text, "b3");
  r = Get("b", {1});
  EXPECT_EQ(r.error, 0) << r.error_text;
  EXPECT_EQ(r.text, "b1");
}

TEST_F(SubscriptedTest, FailuresRaiseTheirRuntimeErrors) {
  struct Case {
    const char* name;
    std::vector<int32_t> subs;
    int error;
  } cases[] = {
      {"data", {0}, 20560},          // row 0
      {"data", {5}, 20560},          // past the 3 rows
      {"data", {1, 2, 3}, 20538},    // three subscripts
      {"a", {1, 2, 3}, 20538},       // a column takes at most two
      {"data", {1, 7}, 20559},       // no column 7
      {"nothing", {1}, 20536},       // names no column or object
      {"a b", {1}, 20536},           // no name token
      {"a.width", {1}, 20536},
  };
  for (const Case& c : cases) {
    const ScriptResult r = Get(c.name, c.subs);
    EXPECT_EQ(r.error, c.error) << c.name << " " << c.subs.size();
    EXPECT_EQ(r.code, 0) << c.name;
  }
}

TEST_F(SubscriptedTest, AssignsItemsAndRows) {
  ScriptResult r = Set("a", {2}, call_->stringv("new"));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "new", "r3"}));
  // A flat array into a new fourth row.
  r = Set("data", {4}, call_->arrayv(OT_ANY, {call_->stringv("r4"), call_->doublev(4)}));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "new", "r3", "r4"}));
  // A text into the number column, rows too few for their columns, a row
  // no buffer can hold: nothing written.
  EXPECT_EQ(Set("data", {1, 2}, call_->stringv("x")).error, 20537);
  const OT_DATA_NODE short_rows = call_->arrayv(
      OT_ANY, {call_->arrayv(OT_ANY, {call_->stringv("x"), call_->doublev(1), ScriptCall::longv(2)}),
               call_->arrayv(OT_ANY, {call_->stringv("y"), call_->doublev(3), ScriptCall::longv(4)})});
  EXPECT_EQ(Set("data", {1, 1, 2, 4}, short_rows).error, 20559);
  EXPECT_EQ(Set("data", {0, 1}, call_->stringv("x")).error, 20560);
  EXPECT_EQ(Set("data", {2000000000, 1}, call_->stringv("x")).error, 20560);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "new", "r3", "r4"}));
}

}  // namespace

namespace {

TEST_F(SubscriptedTest, AttributesWithSubscriptsGoThroughDescribeAndModify) {
  // A column node's attribute with a subscript: a path Describe cannot
  // answer, a command Modify refuses; both access errors.
  OB_OBJECT* column = ColumnNode();
  ScriptResult r = call_->call(rzGetPropertyItem, column,
                               {call_->stringv("nosuch"), ScriptCall::longv(1), Subs({1}), ScriptCall::intv(1)});
  EXPECT_EQ(r.error, 20539);
  r = call_->call(rzSetPropertyItem, ColumnNode(),
                  {call_->stringv("nosuch"), ScriptCall::longv(1), Subs({1}), ScriptCall::longv(5)});
  EXPECT_EQ(r.error, 20539);
  // A double has no Modify text; a name that is no name token writes
  // nothing, whatever it holds.
  r = call_->call(rzSetPropertyItem, ColumnNode(),
                  {call_->stringv("width"), ScriptCall::longv(1), Subs({1}), call_->doublev(1.5)});
  EXPECT_EQ(r.error, 20537);
  char* before = rzDescribe(control_->window, "rowscriber.table.select");
  const std::string select = before ? before : "";
  rzStgFree(control_->window, before);
  r = call_->call(rzSetPropertyItem, ColumnNode(),
                  {call_->stringv("x\" rowscriber.table.select='delete from t'"), ScriptCall::longv(1), Subs({1}),
                   ScriptCall::longv(1)});
  EXPECT_EQ(r.error, 20539);
  char* after = rzDescribe(control_->window, "rowscriber.table.select");
  EXPECT_EQ(select, after ? after : "");
  rzStgFree(control_->window, after);
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"r1", "r2", "r3"}));
}

}  // namespace

namespace {

// ctl.Object.Data.Primary read and assigned through the methods without
// subscripts.
TEST_F(SubscriptedTest, WholeBuffersThroughNames) {
  ScriptResult data = call_->call(rzGetProperty, Root(), {call_->stringv("data"), ScriptCall::intv(0)});
  ASSERT_EQ(data.error, 0);
  auto* node = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(data.item.value));
  ASSERT_NE(node, nullptr);
  ScriptResult rows = call_->call(rzGetProperty, node, {call_->stringv("primary"), ScriptCall::intv(1)});
  ASSERT_EQ(rows.error, 0);
  OB_ARRAY_INFO* info = ob_get_array_info(C_, &rows.item);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->dims[0].upper - info->dims[0].lower + 1, 3);
  ob_free_memory(C_, info);

  // Five structures assigned to the buffer leave five new rows.
  std::vector<OT_DATA_NODE> items;
  for (int i = 1; i <= 5; ++i) {
    OB_OBJECT* s = call_->instance(KV_SCRIPT_LIBRARY, "s_texts.str", "s_texts");
    ASSERT_NE(s, nullptr);
    const uint32_t first = ob_get_first_user_field(C_, s);
    const std::string n = std::to_string(i);
    *ob_get_field_data(C_, s, first) = call_->stringv(("a" + n).c_str());
    *ob_get_field_data(C_, s, first + 1) = call_->doublev(i);
    *ob_get_field_data(C_, s, first + 2) = ScriptCall::longv(i * 10);
    *ob_get_field_data(C_, s, first + 3) = call_->stringv(("b" + n).c_str());
    items.push_back(ScriptCall::objectv(s, 0xC000));
  }
  data = call_->call(rzGetProperty, Root(), {call_->stringv("Data"), ScriptCall::intv(0)});
  node = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(data.item.value));
  ScriptResult r = call_->call(rzSetProperty, node, {call_->stringv("Primary"), call_->arrayv(OT_ANY, items)});
  EXPECT_EQ(r.error, 0) << r.error_text;
  EXPECT_EQ(control_->Texts(), rowstest::Texts({"a1", "a2", "a3", "a4", "a5"}));
  EXPECT_EQ(control_->Texts(RZ_PRIMARY, 4), rowstest::Texts({"b1", "b2", "b3", "b4", "b5"}));
  for (uint16_t flags : control_->Flags()) EXPECT_TRUE(flags & RZ_ROW_NEW);
}

}  // namespace
