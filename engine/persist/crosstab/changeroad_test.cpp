// A crosstab control redefined through Modify: a new column, row or value
// list makes it a dynamic crosstab whose design a hidden model keeps, the
// output columns its new lists keep keep their names, the kept source rows
// are read again without a new statement, and what does not parse leaves
// the crosstab as it was.
#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;


class ChangeRoadTest : public CrosstabTest {
 protected:
  // A static crosstab over s retrieved through the trace driver.
  void retrieved() {
    make_database(kSourceRows);
    make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
    attach_traced();
    ASSERT_GT(retrieve(), 0);
  }
  // Modify's error text ("" for none).
  std::string modify(const std::string& text) {
    char* error = rzModify(control_, text.c_str());
    const std::string out = error ? error : "";
    if (error) rzStgFree(control_, error);
    return out;
  }
  std::string describe(const std::string& text) {
    char* answer = rzDescribe(control_, text.c_str());
    const std::string out = answer ? answer : "(null)";
    if (answer) rzStgFree(control_, answer);
    return out;
  }
  std::vector<std::string> model_columns() {
    std::vector<std::string> names;
    const RZ_ROW_STORE* s = in_->crosstab_definition->row_store;
    for (int16_t c = 1; c < s->cellCount; ++c) names.push_back(s->column[c].name ? s->column[c].name : "");
    return names;
  }
};

TEST_F(ChangeRoadTest, NewValuesMakeADynamicDesignWithTheSurvivingNamesAndNoNewSelect) {
  retrieved();
  const size_t sent = db_.traced(21).size();
  ASSERT_GT(sent, 0u);
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "!") << "no design of its own yet";
  EXPECT_EQ(modify("rowscriber.crosstab.values='count(amount for crosstab), sum(amount for crosstab)'"), "");
  EXPECT_EQ(db_.traced(21).size(), sent) << "the kept source rows were read again";
  ASSERT_NE(in_->crosstab_definition, nullptr);
  EXPECT_TRUE(in_->state2 & RZ_SF2_CROSSTAB_DYNAMIC);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in_));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->dynamic);
  // The row columns and both value columns survive: the count, second
  // before, now comes first and keeps its name; one placeholder group and
  // the subtotal of the outer column expression follow.
  const std::vector<std::string> names = model_columns();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"r1", "r2", "v2", "v1"}));
  // The design answers Describe, the displayed crosstab answers in static
  // mode.
  EXPECT_EQ(describe("rowscriber.crosstab.values"), "count(amount for crosstab), sum(amount for crosstab)");
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "no");
  EXPECT_EQ(describe("rowscriber.column.count"), std::to_string(names.size()));
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=yes rowscriber.crosstab.rows='nosuch'"), "")
      << "static mode ends the command text";
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "yes");
  EXPECT_EQ(describe("rowscriber.crosstab.rows"), "region, city");
  EXPECT_NE(describe("rowscriber.column.count"), std::to_string(names.size()));
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=no"), "");
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "no");
  // Another change works on the model made by the first: the renamed row
  // loses its name, the others keep theirs.
  EXPECT_EQ(modify("rowscriber.crosstab.rows='upper(region), city'"), "");
  const std::vector<std::string> again = model_columns();
  ASSERT_GE(again.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 4),
            (std::vector<std::string>{"row_column", "r2", "v2", "v1"}));
  EXPECT_EQ(db_.traced(21).size(), sent);
}

TEST_F(ChangeRoadTest, ListsThatDoNotParseLeaveTheCrosstabAsItWas) {
  retrieved();
  const std::string values = describe("rowscriber.crosstab.values");
  const struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"unknown column", "rowscriber.crosstab.values='sum(nosuch for crosstab)'"},
      {"empty list", "rowscriber.crosstab.columns=''"},
      {"no text", "rowscriber.crosstab.rows=region"},
      {"syntax error", "rowscriber.crosstab.rows='region,, city'"},
      {"switching off", "rowscriber.crosstab.dynamic=no"},
      {"not a boolean", "rowscriber.crosstab.ignorenew='perhaps'"},
      {"static mode without a design", "rowscriber.crosstab.staticmode=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(modify(c.text), "");
    EXPECT_EQ(in_->crosstab_definition, nullptr);
    EXPECT_EQ(describe("rowscriber.crosstab.values"), values);
    EXPECT_FALSE(in_->state2 & RZ_SF2_CROSSTAB_DYNAMIC);
  }
  // The switch to dynamic is taken once.
  EXPECT_EQ(modify("rowscriber.crosstab.dynamic=yes"), "");
  ASSERT_NE(in_->crosstab_definition, nullptr);
  EXPECT_NE(modify("rowscriber.crosstab.dynamic=yes"), "") << "already dynamic";
}

}  // namespace
