// Modify of an object of a dynamic crosstab's design goes to the objects
// the regeneration cloned from it without computing the crosstab again:
// constant attributes are shared with the first group's clone, expressions
// are each clone's own.
#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "regen_local.h"
#include "shlist.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

class GeneratedObjectTest : public CrosstabTest {
 protected:
  // A dynamic crosstab over s: the static one retrieved, then new values.
  void dynamic() {
    make_database(kSourceRows);
    make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
    attach_traced();
    ASSERT_GT(retrieve(), 0);
    ASSERT_EQ(modify("rowscriber.crosstab.values='count(amount for crosstab), sum(amount for crosstab)'"), "");
    ASSERT_NE(in_->crosstab_definition, nullptr);
  }
  std::string modify(const std::string& text) {
    char* error = rzModify(control_, text.c_str());
    const std::string out = error ? error : "";
    if (error) rzStgFree(control_, error);
    return out;
  }
  RZ_OBJECT* model(const char* name) { return rzObjectByName(in_->crosstab_definition, name, 127); }
  static std::vector<RZ_OBJECT*> clones(RZ_OBJECT* model) {
    std::vector<RZ_OBJECT*> out;
    auto* cache = static_cast<RZ_LAYOUT_CACHE*>(model->layout_cache);
    if (!cache || !cache->clones) return out;
    for (void* o = shlist_get_first(cache->clones); o; o = shlist_get_next(cache->clones))
      out.push_back(static_cast<RZ_OBJECT*>(o));
    return out;
  }
};

RZ_STATEMENT* color(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->color; }
RZ_STATEMENT* back_color(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->background.color; }
RZ_STATEMENT* border(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->border; }

TEST_F(GeneratedObjectTest, AnAttributeChangeReachesEveryCloneWithoutARecomputation) {
  dynamic();
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  const std::vector<RZ_OBJECT*> before = clones(v1);
  ASSERT_GE(before.size(), 3u) << "one clone of the value column per column group";
  const size_t sent = db_.traced(21).size();
  struct Case {
    const char* command;
    RZ_STATEMENT* (*slot)(RZ_OBJECT*);
    const char* source; // the clones' statement text
    bool expression;    // a per-row expression: each clone its own copy
  };
  const Case cases[] = {
      {"v1.color='255'", color, "255", false},
      {"v1.color='0~tif(getrow() > 10, 255, 65280)'", color, "if(getrow() > 10, 255, 65280)", true},
      {"v1.background.color='16711680'", back_color, "16711680", false},
      {"v1.background.color='0~tif(getrow() > 1, 1, 2)'", back_color, "if(getrow() > 1, 1, 2)", true},
      {"v1.border='2'", border, "2", false},
      {"v1.color='12345'", color, "12345", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(modify(c.command), "");
    const std::vector<RZ_OBJECT*> now = clones(v1);
    EXPECT_EQ(now, before) << "the same generated objects: no regeneration";
    RZ_STATEMENT* first = c.slot(now[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->source, nullptr);
    EXPECT_NE(std::string(first->source).find(c.source), std::string::npos) << first->source;
    EXPECT_EQ(first->tree != nullptr, c.expression);
    for (size_t i = 1; i < now.size(); ++i) {
      RZ_STATEMENT* s = c.slot(now[i]);
      ASSERT_NE(s, nullptr);
      if (c.expression) {
        EXPECT_NE(s, first) << "clone " << i << " has its own expression";
        ASSERT_NE(s->tree, nullptr);
        EXPECT_STREQ(s->source, first->source);
      } else {
        EXPECT_EQ(s, first) << "clone " << i << " shares the first group's constant";
        ASSERT_NE(rzStatementSharedMark(s), nullptr);
        EXPECT_TRUE(*rzStatementSharedMark(s));
      }
    }
  }
  EXPECT_EQ(db_.traced(21).size(), sent) << "no new statement";
  // A regeneration afterwards frees what the clones own and share once and
  // clones the changed design.
  ASSERT_EQ(modify("rowscriber.crosstab.columns='q'"), "");
  RZ_OBJECT* again = model("v1");
  ASSERT_NE(again, nullptr);
  const std::vector<RZ_OBJECT*> regenerated = clones(again);
  ASSERT_FALSE(regenerated.empty());
  EXPECT_STREQ(color(regenerated.back())->source, color(again)->source);
}

// A change the generated objects cannot take as they are (a value column's
// width moves the groups after it) regenerates them from the design.
TEST_F(GeneratedObjectTest, AChangeOfPlaceRegenerates) {
  dynamic();
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  const std::vector<RZ_OBJECT*> before = clones(v1);
  ASSERT_GE(before.size(), 2u);
  ASSERT_EQ(modify("v1.width=140"), "");
  const std::vector<RZ_OBJECT*> now = clones(model("v1"));
  ASSERT_EQ(now.size(), before.size());
  for (RZ_OBJECT* o : now) EXPECT_EQ(rzSlotConstant(reinterpret_cast<RZ_COLUMN_OBJ*>(o)->width), 140);
}

}  // namespace
