// Validation of class ancestry with its problem records, and the
// indirect-attribute records that descendants inherit.
#include <string>
#include <vector>

#include "core/types/classref_fixture.h"
#include "obvalidate.h"

namespace {

class Validate : public BaseChildSession {
 protected:
  struct Found {
    uint32_t kind;
    std::string group, other, name;
    bool operator==(const Found&) const = default;
  };

  std::vector<Found> validate(OB_GROUP* g, uint16_t id) {
    uint32_t count = 99;
    OB_VALIDATE_PROBLEM* p = ob_validate_class(ctx_, OB_HNDL(g->group_id, id), &count);
    std::vector<Found> out;
    for (uint32_t i = 0; p && i < count; ++i) out.push_back({p[i].kind, p[i].group, p[i].other, p[i].class_name});
    EXPECT_EQ(p == nullptr, count == 0);
    if (p) kvstg_fee(pool_, p);
    return out;
  }

  uint32_t validated(OB_GROUP* g) { return ctx_->group_table[g->group_id].validated; }

};

TEST_F(Validate, ConsistentAncestryMarksTheGroupOnce) {
  EXPECT_TRUE(validate(child_g_, child_).empty());
  EXPECT_EQ(validated(child_g_), 1u);
  EXPECT_EQ(validated(base_g_), 1u) << "the ancestor's group is checked first";
  // Validated groups are not checked again, even when they would now fail.
  ob_type_delete(ctx_, base_g_, base_cb_);
  EXPECT_TRUE(validate(child_g_, child_).empty());
}

TEST_F(Validate, NestedClassWhoseCounterpartIsGone) {
  ob_type_delete(ctx_, base_g_, base_cb_);
  std::vector<Found> want = {{OB_PROBLEM_MISSING, "u_child", "u_base", "cb"}};
  EXPECT_EQ(validate(child_g_, child_), want);
  EXPECT_EQ(validated(child_g_), 0u);
}

TEST_F(Validate, DirectAncestorThatDoesNotResolveIsNoProblem) {
  OB_GROUP* g = built_group("u_lone");
  uint16_t gone = cls(base_g_, "gone", nvo_);
  uint16_t ref = ext_ref(g, "gone", base_g_, gone);
  uint16_t lone = cls(g, "u_lone", ref);
  ob_type_delete(ctx_, base_g_, gone);
  EXPECT_TRUE(validate(g, lone).empty());
  EXPECT_EQ(validated(g), 1u);
}

TEST_F(Validate, AncestorMissingFurtherUp) {
  // u_grand -> u_child -> u_base, and u_base's class is gone.
  OB_GROUP* g = built_group("u_grand");
  uint16_t grand = cls(g, "u_grand", ext_ref(g, "u_child", child_g_, child_));
  ob_type_delete(ctx_, base_g_, base_);
  // The ancestor's group is checked first: its nested class has lost its
  // ancestor as well.
  std::vector<Found> want = {{OB_PROBLEM_MISSING, "u_child", "u_child", "cb"},
                             {OB_PROBLEM_MISSING, "u_grand", "u_child", "u_grand"}};
  EXPECT_EQ(validate(g, grand), want);
  EXPECT_EQ(validated(g), 0u);
  // The same check gives the handles of the classes whose ancestor is missing.
  uint32_t count = 0;
  OB_CLASS_HNDL* handles = ob_validate_class_handles(ctx_, OB_HNDL(g->group_id, grand), OB_PROBLEM_MISSING, &count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(handles[0], OB_HNDL(child_g_->group_id, child_cb_));
  EXPECT_EQ(handles[1], OB_HNDL(g->group_id, grand));
  kvstg_fee(pool_, handles);
  EXPECT_EQ(ob_validate_class_handles(ctx_, OB_HNDL(g->group_id, grand), OB_PROBLEM_CHANGED, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST_F(Validate, AncestorGroupChangedAndDeclaringTheName) {
  // A class cb of its own in u_child, descending from u_base, while
  // u_base's group (changed after u_child was built) declares a cb too.
  OB_GROUP* g = built_group("u_other");
  uint16_t cb = cls(g, "cb", ext_ref(g, "u_base", base_g_, base_));
  base_g_->mod_time = g->build_time + 60;
  std::vector<Found> want = {{OB_PROBLEM_CHANGED, "u_other", "u_base", "cb"}};
  EXPECT_EQ(validate(g, cb), want);

  // Changed, but declaring no class of that name: no problem.
  OB_GROUP* h = built_group("u_plain");
  uint16_t plain = cls(h, "u_plain", ext_ref(h, "u_base", base_g_, base_));
  base_g_->mod_time = h->build_time + 60;
  EXPECT_TRUE(validate(h, plain).empty());
}

TEST_F(Validate, IndirectAttributesAreInheritedFromTheNearestAncestor) {
  OB_INDATTR_FUNC* recs = (OB_INDATTR_FUNC*)kvstg_alc(pool_, 2 * sizeof(OB_INDATTR_FUNC), base_g_->subpool);
  ASSERT_NE(recs, nullptr);
  recs[0].word0 = 11;
  recs[1].word0 = 12;
  ASSERT_EQ(ob_type_decl_indattr_funcs(ctx_, base_g_, base_, recs, 2), def(base_g_, base_));
  EXPECT_EQ(def(base_g_, base_)->header->indattr_funcs, 2);

  struct Case {
    OB_GROUP* g;
    uint16_t id;
    OB_INDATTR_FUNC* want;
    OB_GROUP* want_g;
    uint16_t want_id;
    uint16_t want_count;
  } cases[] = {
      {base_g_, base_, recs, base_g_, base_, 2},
      {child_g_, child_, recs, base_g_, base_, 2},
      {child_g_, child_cb_, nullptr, child_g_, child_cb_, 0},
  };
  for (const Case& c : cases) {
    OB_GROUP* g = c.g;
    uint16_t id = c.id;
    uint16_t count = 99;
    EXPECT_EQ(ob_type_indattr_search(ctx_, &g, &id, &count), c.want) << std::hex << c.id;
    EXPECT_EQ(count, c.want_count);
    EXPECT_EQ(g, c.want_g);
    EXPECT_EQ(id, c.want_id);
  }
}

}  // namespace
