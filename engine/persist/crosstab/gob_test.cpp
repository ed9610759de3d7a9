// Modify of an object of a dynamic crosstab's design goes to the objects
// the regeneration cloned from it without computing the crosstab again:
// constant attributes are shared with the first group's clone, expressions
// are each clone's own.
#include <set>
#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzexpr.h"
#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"
#include "shlist.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

// Checks that a Modify of a design object reaches the objects generated from it, either in place
// or by generating them again. Each test calls dynamic() first, finds a design object with model()
// and takes its generated objects with clones() before and after modify(). Equal pointer lists
// mean that the objects were changed where they stand; nodes(), text() and source() then look into
// their statements and texts. Lists of generated objects taken before a regeneration are only
// counted afterwards, not followed.
class GeneratedObjectTest : public CrosstabTest {
 protected:
  // A dynamic crosstab over s: the static one retrieved, then new values.
  void dynamic() {
    make_database(kSourceRows);
    make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
    attach_traced();
    ASSERT_GT(retrieve(), 0);
    // The static crosstab has no use for model() yet: this change of the values is expected to
    // leave in_->crosstab_definition set, which model() searches. An ASSERT that fails here
    // returns from dynamic() alone, hence the callers' ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(modify("rowscriber.crosstab.values='count(amount for crosstab), sum(amount for crosstab)'"), "");
    ASSERT_NE(in_->crosstab_definition, nullptr);
  }
  std::string modify(const std::string& text) {
    // An empty result means success. An error text has to be given back with rzStgFree, so it is
    // copied into the string before that.
    char* error = rzModify(control_, text.c_str());
    const std::string out = error ? error : "";
    if (error) rzStgFree(control_, error);
    return out;
  }
  // The lookup runs in the kept definition, so it yields the design's object and not one generated
  // from it. The tests that change the crosstab's columns look it up again afterwards.
  RZ_OBJECT* model(const char* name) { return rzObjectByName(in_->crosstab_definition, name, 127); }
  static std::vector<RZ_OBJECT*> clones(RZ_OBJECT* model) {
    std::vector<RZ_OBJECT*> out;
    auto* cache = static_cast<RZ_LAYOUT_CACHE*>(model->layout_cache);
    // An object without a cache or clone list answers an empty vector, so the search for a grouped
    // compute can ask this of each compute it meets.
    if (!cache || !cache->clones) return out;
    for (void* o = shlist_get_first(cache->clones); o; o = shlist_get_next(cache->clones))
      out.push_back(static_cast<RZ_OBJECT*>(o));
    return out;
  }
};

// The nodes of the statement's tree the collector takes.
std::vector<void*> nodes(RZ_INSTANCE* in, const RZ_STATEMENT* s, void (*take)(RZ_EXPR_COLLECTOR*, const void*)) {
  std::vector<void*> out;
  if (!s || !s->tree) return out;
  RZ_EXPR_COLLECTOR c{in->pool, in->sub, shlist_new(in->pool, in->sub)};
  // The list holds pointers to nodes of the statement's own tree. Deleting the list leaves those
  // nodes alone, and the returned pointers stay usable while the statement lives.
  take(&c, s->tree);
  for (void* n = shlist_get_first(c.list); n; n = shlist_get_next(c.list)) out.push_back(n);
  shlist_delete(c.list);
  return out;
}

std::string text(const char* t) { return t ? t : "(null)"; }
std::string source(const RZ_STATEMENT* s) { return s && s->source ? s->source : "(null)"; }

RZ_STATEMENT* color(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->color; }
RZ_STATEMENT* back_color(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->background.color; }
RZ_STATEMENT* border(RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o)->border; }

TEST_F(GeneratedObjectTest, AnAttributeChangeReachesEveryCloneWithoutARecomputation) {
  ASSERT_NO_FATAL_FAILURE(dynamic());
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  const std::vector<RZ_OBJECT*> before = clones(v1);
  ASSERT_GE(before.size(), 3u) << "one clone of the value column per column group";
  // The count before the first change. It is compared again after the last case, because changes
  // made in place must not send anything to the database.
  const size_t sent = db_.traced(21).size();
  struct Case {
    const char* command;
    RZ_STATEMENT* (*slot)(RZ_OBJECT*);
    const char* source; // the clones' statement text
    bool expression;    // a per-row expression: each clone its own copy
  };
  // The order matters: color goes from a constant to an expression and at the end back to a
  // constant, so both a shared statement and each clone's own one get replaced. In '0~tif(...)'
  // the part after ~t is the expression, and that part is looked for in the clones.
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
    // A constant such as '255' keeps its source text but has no tree, while an if(...) must have
    // been parsed into one.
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
        // Several clones hold this one statement. The mark keeps the freeing of a later clone from
        // freeing the statement of the first.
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
  // The last case set the color to '12345', so the newly generated objects must carry that text;
  // the last group's clone is looked at.
  EXPECT_STREQ(color(regenerated.back())->source, color(again)->source);
}

// A change the generated objects cannot take as they are (a value column's
// width moves the groups after it) regenerates them from the design.
TEST_F(GeneratedObjectTest, AChangeOfPlaceRegenerates) {
  ASSERT_NO_FATAL_FAILURE(dynamic());
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  const std::vector<RZ_OBJECT*> before = clones(v1);
  ASSERT_GE(before.size(), 2u);
  ASSERT_EQ(modify("v1.width=140"), "");
  // The design object is looked up anew and the old list serves only for its size, since the
  // regeneration replaces the objects it points to.
  const std::vector<RZ_OBJECT*> now = clones(model("v1"));
  ASSERT_EQ(now.size(), before.size());
  for (RZ_OBJECT* o : now) EXPECT_EQ(rzSlotConstant(reinterpret_cast<RZ_COLUMN_OBJ*>(o)->width), 140);
}

// A generated column's expression that refers to the design's column by
// its number refers to its own group's column; a generated compute's
// reference to the design's compute by name takes the generated name.
TEST_F(GeneratedObjectTest, CopiedExpressionsReferToTheirOwnGroup) {
  ASSERT_NO_FATAL_FAILURE(dynamic());
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  // The design column's number goes into the expression texts as #number. In each copy it must
  // have become the number of that generated column.
  const uint16_t number = rzObjectColumn(v1);
  ASSERT_GE(number, 1);
  // The visibility regenerates the generated objects; a colour changes
  // them as they are and makes their visibility again from the design's.
  ASSERT_EQ(modify("v1.visible='1~tif(#" + std::to_string(number) + " > 1, 1, 0)'"), "");
  // Taken after the change of visibility, which replaced the generated objects. The color changes
  // in the loop must then keep exactly this list.
  const std::vector<RZ_OBJECT*> columns = clones(v1);
  ASSERT_GE(columns.size(), 3u);
  // Both passes make the same checks on the visibility. The first sees what the regeneration made;
  // the color change at its end runs rzModifyCrosstabGob on each clone, and the second pass sees
  // the visibility as it stands after that.
  for (const char* road : {"regenerated", "changed"}) {
    SCOPED_TRACE(road);
    std::set<uint16_t> own;
    for (RZ_OBJECT* o : columns) {
      SCOPED_TRACE(o->name);
      const std::vector<void*> refs = nodes(in_, o->visible, rzCollectColumnRefs);
      ASSERT_EQ(refs.size(), 1u) << source(o->visible);
      EXPECT_EQ(static_cast<RZ_COLUMN_REF*>(refs[0])->column, rzObjectColumn(o));
      own.insert(rzObjectColumn(o));
    }
    EXPECT_EQ(own.size(), columns.size()) << "each group's column its own";
    // Which row shows each group's column follows its own values.
    RZ_ROW_STORE* store = in_->row_store;
    for (int32_t r = 0; r < store->primaryCount; ++r)
      for (RZ_OBJECT* o : columns) {
        const RZ_EVAL_CONTEXT context{in_, r, store};
        const double value = rzEvalNumber(o->visible, &context);
        const std::string shown = cell(r, static_cast<int16_t>(rzObjectColumn(o)));
        // A cell shown as "3" expects 1 and one shown as "1" expects 0. "None" expects 0 too, and
        // testing for it first keeps std::stod from throwing on a text that is no number.
        EXPECT_EQ(value, shown != "None" && std::stod(shown) > 1 ? 1 : 0) << o->name << " row " << r << " " << shown;
      }
    ASSERT_EQ(modify("v1.color='0~tif(#" + std::to_string(number) + " > 2, 255, 0)'"), "");
    ASSERT_EQ(clones(v1), columns) << "the generated objects changed, not regenerated";
  }
  for (RZ_OBJECT* o : columns) {
    const std::vector<void*> refs = nodes(in_, color(o), rzCollectColumnRefs);
    ASSERT_EQ(refs.size(), 1u) << source(color(o));
    EXPECT_EQ(static_cast<RZ_COLUMN_REF*>(refs[0])->column, rzObjectColumn(o)) << o->name;
  }

  // A compute cloned per group: the grouped compute of the design with the
  // most clones.
  RZ_OBJECT* compute = nullptr;
  // The compute with the most clones is taken, the earlier one on a tie. Two clones at least are
  // needed to tell a generated name from one that all share.
  for (RZ_BAND* b : {in_->crosstab_definition->detail_band, in_->crosstab_definition->summary_band})
    for (RZ_OBJECT* o = b->first_object; o; o = o->next)
      if (o->kind == RZ_OBJ_COMPUTE && o->name && clones(o).size() >= 2 &&
          (!compute || clones(o).size() > clones(compute).size()))
        compute = o;
  ASSERT_NE(compute, nullptr) << "the design has a compute per column group";
  const std::string name = compute->name;
  const std::vector<RZ_OBJECT*> computes = clones(compute);
  // The color expression names the very compute it belongs to, so after the change each copy must
  // name its own generated object.
  ASSERT_EQ(modify(name + ".color='0~tif(" + name + " > 0, 255, 0)'"), "");
  ASSERT_EQ(clones(compute), computes) << "the generated objects changed, not regenerated";
  std::set<std::string> names;
  for (RZ_OBJECT* o : computes) {
    SCOPED_TRACE(o->name);
    const std::vector<void*> refs = nodes(in_, color(o), rzCollectCrosstabRefs);
    ASSERT_EQ(refs.size(), 1u) << source(color(o));
    // The name pointer lies 4 bytes into the collected node, the same slot that rzGobRetargetNames
    // replaces.
    EXPECT_EQ(text(*reinterpret_cast<char**>(static_cast<char*>(refs[0]) + 4)), text(o->name));
    names.insert(text(o->name));
  }
  EXPECT_EQ(names.size(), computes.size());
}

// Each generated column has an edit-style record and edit-style name of its
// own, copied from its design column when regenerated and when a Modify
// changes the design column's style; a regeneration afterwards frees them.
TEST_F(GeneratedObjectTest, GeneratedColumnsOwnTheirEditStyle) {
  ASSERT_NO_FATAL_FAILURE(dynamic());
  auto column = [](RZ_OBJECT* o) { return reinterpret_cast<RZ_COLUMN_OBJ*>(o); };
  // Settings and texts must be equal to the design column's while the pointers differ. With a
  // shared pointer, freeing or restyling one column would pull the record from under another.
  auto expect_own = [&](RZ_OBJECT* design, const char* what) {
    SCOPED_TRACE(what);
    const RZ_COLUMN_OBJ* m = column(design);
    std::set<const void*> records;
    for (RZ_OBJECT* o : clones(design)) {
      const RZ_COLUMN_OBJ* c = column(o);
      EXPECT_EQ(c->edit_style, m->edit_style);
      EXPECT_EQ(c->limit, m->limit);
      EXPECT_EQ(text(c->edit_name), text(m->edit_name));
      if (m->edit_name) {
        EXPECT_NE(c->edit_name, m->edit_name);
      }
      if (!m->style_record) {
        EXPECT_EQ(c->style_record, nullptr);
        continue;
      }
      ASSERT_NE(c->style_record, nullptr);
      EXPECT_NE(c->style_record, m->style_record) << "a record of the generated column's own";
      // insert() answers false for a pointer already in the set, so this fails when two generated
      // columns share one record.
      EXPECT_TRUE(records.insert(c->style_record).second);
      switch (m->edit_style & RZ_STYLE_CODE_MASK) {
        case RZ_STYLE_EDIT: {
          const auto* a = static_cast<const RZ_EDITFIELD*>(m->style_record);
          const auto* b = static_cast<const RZ_EDITFIELD*>(c->style_record);
          EXPECT_EQ(source(b->format), source(a->format));
          // The format may be missing. Two null pointers are equal, so the check for different
          // pointers applies only when the design has one.
          if (a->format) {
            EXPECT_NE(b->format, a->format);
          }
          EXPECT_EQ(b->focus_rectangle, a->focus_rectangle);
          break;
        }
        case RZ_STYLE_EDITMASK: {
          const auto* a = static_cast<const RZ_EDITMASK*>(m->style_record);
          const auto* b = static_cast<const RZ_EDITMASK*>(c->style_record);
          EXPECT_EQ(source(b->mask), source(a->mask));
          EXPECT_NE(b->mask, a->mask);
          EXPECT_EQ(text(b->spin_range), text(a->spin_range));
          EXPECT_NE(b->spin_range, a->spin_range);
          EXPECT_EQ(b->spin_increment, a->spin_increment);
          break;
        }
        case RZ_STYLE_CHECKBOX: {
          const auto* a = static_cast<const RZ_CHECKBOX*>(m->style_record);
          const auto* b = static_cast<const RZ_CHECKBOX*>(c->style_record);
          EXPECT_EQ(text(b->text), text(a->text));
          EXPECT_EQ(text(b->on), text(a->on));
          EXPECT_EQ(text(b->off), text(a->off));
          EXPECT_NE(b->on, a->on);
          break;
        }
        case RZ_STYLE_DDRZ: {
          const auto* a = static_cast<const RZ_DDRZ*>(m->style_record);
          const auto* b = static_cast<const RZ_DDRZ*>(c->style_record);
          EXPECT_EQ(text(b->name), text(a->name));
          EXPECT_EQ(text(b->display_column), text(a->display_column));
          EXPECT_EQ(text(b->data_column), text(a->data_column));
          EXPECT_NE(b->name, a->name);
          EXPECT_EQ(b->percent_width, a->percent_width);
          break;
        }
        // A style that has a record but no case above fails here instead of passing without its
        // fields being compared.
        default: ADD_FAILURE() << "a style with a record: " << m->edit_style;
      }
    }
  };
  RZ_OBJECT* v1 = model("v1");
  ASSERT_NE(v1, nullptr);
  ASSERT_GE(clones(v1).size(), 3u);
  expect_own(v1, "as regenerated");
  const size_t sent = db_.traced(21).size();
  // The commands take the column through edit, edit mask, check box, drop-down and edit again.
  // Each change of style has to free a record of one type and make one of another in every
  // generated column.
  const char* const commands[] = {
      "v1.edit.format='#,##0.0' v1.edit.focusrectangle=no v1.edit.name='money'",
      "v1.editmask.mask='###' v1.editmask.spinrange='1~~10' v1.editmask.spinincr=2",
      "v1.checkbox.on='1' v1.checkbox.off='0' v1.checkbox.text='Done' v1.checkbox.other='?'",
      "v1.dddw.name=d_child v1.dddw.displaycolumn=shown v1.dddw.datacolumn='id' v1.dddw.percentwidth=150",
      "v1.edit.limit=12 v1.edit.format='0'",
  };
  for (const char* command : commands) {
    const std::vector<RZ_OBJECT*> before = clones(v1);
    ASSERT_EQ(modify(command), "") << command;
    EXPECT_EQ(clones(v1), before) << "the same generated objects: " << command;
    expect_own(v1, command);
  }
  EXPECT_EQ(db_.traced(21).size(), sent) << "no new statement";
  // A regeneration frees the generated columns with their records and
  // copies the design's again.
  ASSERT_EQ(modify("rowscriber.crosstab.columns='q'"), "");
  RZ_OBJECT* again = model("v1");
  ASSERT_NE(again, nullptr);
  ASSERT_FALSE(clones(again).empty());
  expect_own(again, "regenerated after the changes");
}

}  // namespace
