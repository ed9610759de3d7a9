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
