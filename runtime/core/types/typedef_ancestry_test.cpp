// Ancestry across groups, system classes, runtime classes and their native
// function tables.

#include <string.h>

#include <vector>

#include "core/api/obroutlist.h"
#include "typedef_session.h"

namespace {

// Group a: base <- mid <- leaf, plus auto1 <- auto2 (both autoinstantiate)
// and a class under a system class. Group b: u_b whose ancestor is a's mid
// through an external reference. Group sys stands for the system type group.
class Ancestry : public TypedefSession {
 protected:
  void SetUp() override {
    TypedefSession::SetUp();
    saved_system_ = ctx_->system_group;
    sys_ = group("sys");
    ctx_->system_group = sys_;
    int status = 0;
    sys_root_ = ob_type_declare_class(ctx_, sys_, "korvobject", OB_KIND_SYSTEM, OB_DESC_CLASS, OB_NO_CLASS,
                                      OB_NO_CLASS, 0, &status);
    sys_win_ = ob_type_declare_class(ctx_, sys_, "window", OB_KIND_SYSTEM, OB_DESC_CLASS, sys_root_, OB_NO_CLASS, 0,
                                     &status);
    a_ = group("a");
    b_ = group("b");
    base_ = cls(a_, "base");
    mid_ = cls(a_, "mid", base_);
    leaf_ = cls(a_, "leaf", mid_);
    auto1_ = cls(a_, "auto1", OB_NO_CLASS, OB_NO_CLASS, 1);
    auto2_ = cls(a_, "auto2", auto1_);
    w_ = cls(a_, "w_main", sys_win_);
    mid_ref_ = ext_ref(b_, "mid", a_, mid_);
    u_b_ = cls(b_, "u_b", mid_ref_);
  }
  void TearDown() override {
    if (ctx_) ctx_->system_group = saved_system_;
    TypedefSession::TearDown();
  }

  OB_GROUP* saved_system_ = nullptr;
  OB_GROUP *sys_ = nullptr, *a_ = nullptr, *b_ = nullptr;
  uint16_t sys_root_ = 0, sys_win_ = 0, base_ = 0, mid_ = 0, leaf_ = 0, auto1_ = 0, auto2_ = 0, w_ = 0;
  uint16_t mid_ref_ = 0, u_b_ = 0;
};

TEST_F(Ancestry, AncestorTests) {
  struct Case {
    OB_GROUP* g;
    uint16_t cls;
    OB_GROUP* cg;
    uint16_t cand;
    int inclusive;
    int exclusive;
  } cases[] = {
      {a_, leaf_, a_, leaf_, 1, 0}, {a_, leaf_, a_, mid_, 1, 1},  {a_, leaf_, a_, base_, 1, 1},
      {a_, base_, a_, leaf_, 0, 0}, {b_, u_b_, a_, base_, 1, 1},  {b_, u_b_, b_, mid_ref_, 1, 1},
      {a_, mid_, b_, u_b_, 0, 0},   {a_, w_, sys_, sys_root_, 1, 1}, {a_, w_, a_, sys_win_, 1, 1},
      {a_, auto2_, a_, base_, 0, 0},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(ob_is_an_ancestor(ctx_, c.g, c.cls, c.cg, c.cand, &status), c.inclusive) << std::hex << c.cls << " " << c.cand;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ob_is_an_ancestor_excl(ctx_, c.g, c.cls, c.cg, c.cand, &status), c.exclusive) << std::hex << c.cls << " " << c.cand;
  }
  int status = -1;
  EXPECT_EQ(ob_is_an_ancestor(ctx_, a_, OB_APPL_CLASS_ID(300), a_, base_, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ob_is_class_descendant(ctx_, OB_HNDL(a_->group_id, mid_), OB_HNDL(b_->group_id, u_b_)), 1);
  EXPECT_EQ(ob_is_class_descendant(ctx_, OB_HNDL(b_->group_id, u_b_), OB_HNDL(a_->group_id, mid_)), 0);
}

TEST_F(Ancestry, TypeAncestorAndAssignability) {
  struct Case {
    uint16_t c1, c2;
    int expected;
  } cases[] = {
      {base_, leaf_, 1}, {leaf_, base_, 2}, {leaf_, leaf_, 1}, {auto1_, base_, 0},
      {auto1_, auto2_, -1}, {auto2_, auto1_, -2}, {auto1_, auto1_, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ob_find_type_ancestor(ctx_, a_, c.c1, a_, c.c2), c.expected) << std::hex << c.c1 << " " << c.c2;
  EXPECT_EQ(ob_find_type_ancestor(ctx_, a_, mid_, b_, u_b_), 1);
  EXPECT_EQ(ob_find_type_ancestor(ctx_, a_, mid_, b_, OB_APPL_CLASS_ID(99)), 0);

  // unrelated classes of two groups that have the same id
  OB_GROUP* c = group("c");
  uint16_t twin = 0;
  for (unsigned i = 0; i <= OB_CLASS_INDEX(leaf_); i++) twin = cls(c, ("t" + std::to_string(i)).c_str());
  ASSERT_EQ(twin, leaf_);
  EXPECT_EQ(ob_find_type_ancestor(ctx_, a_, leaf_, c, twin), 0);
  EXPECT_EQ(ob_is_class_assignable(ctx_, a_, leaf_, c, twin), 1);
  EXPECT_EQ(ob_is_class_assignable(ctx_, a_, base_, c, twin), 0);
}

TEST_F(Ancestry, CommonAncestorCountsOnlyProperAncestors) {
  struct Case {
    OB_GROUP* g1;
    uint16_t c1;
    OB_GROUP* g2;
    uint16_t c2;
    OB_GROUP* found_group;
    uint16_t found;
  } cases[] = {
      {a_, leaf_, a_, leaf_, a_, mid_}, {a_, mid_, a_, leaf_, a_, mid_},         {a_, leaf_, a_, mid_, a_, base_},
      {a_, base_, a_, base_, a_, OB_NO_CLASS}, {b_, u_b_, a_, leaf_, a_, mid_}, {a_, auto2_, a_, leaf_, a_, OB_NO_CLASS},
  };
  for (const Case& c : cases) {
    OB_GROUP* g2 = c.g2;
    EXPECT_EQ(ob_find_common_ancestor(ctx_, c.g1, c.c1, &g2, c.c2), c.found) << std::hex << c.c1 << " " << c.c2;
    if (c.found != OB_NO_CLASS) {
      EXPECT_EQ(g2, c.found_group);
    }
  }
}

TEST_F(Ancestry, SystemAncestorAndSecondaryClassSearch) {
  OB_GROUP* g = a_;
  EXPECT_EQ(ob_get_ancestor_system_class(ctx_, &g, w_), sys_win_);
  EXPECT_EQ(g, sys_);
  g = b_;
  EXPECT_EQ(ob_get_ancestor_system_class(ctx_, &g, u_b_), OB_NO_CLASS);

  uint16_t nested = cls(a_, "cb_ok", OB_NO_CLASS, mid_);
  g = b_;
  EXPECT_EQ(ob_find_sec_class_in_ancestry(ctx_, &g, u_b_, "cb_ok"), nested);
  EXPECT_EQ(g, a_);
  g = b_;
  EXPECT_EQ(ob_find_sec_class_in_ancestry(ctx_, &g, u_b_, "mid"), mid_) << "the reference in b does not count";
  EXPECT_EQ(g, a_);
  g = sys_;
  EXPECT_EQ(ob_find_sec_class_in_ancestry(ctx_, &g, sys_win_, "window"), OB_NO_CLASS);

  // both walks stay together up to the top of the chain
  g = b_;
  EXPECT_EQ(ob_match_sec_class_ancestry(ctx_, &g, u_b_, b_, u_b_), base_);
  EXPECT_EQ(g, a_);
  // the walks part where the second class's chain leaves the group
  g = a_;
  EXPECT_EQ(ob_match_sec_class_ancestry(ctx_, &g, leaf_, b_, u_b_), leaf_);
  EXPECT_EQ(g, a_);
  g = a_;
  EXPECT_EQ(ob_match_sec_class_ancestry(ctx_, &g, w_, a_, w_), OB_NO_CLASS);
}

// By class handle: the nearest system class among the ancestors, the
// class itself when it is one, none for a chain without one or a handle
// that names nothing.
TEST_F(Ancestry, SystemClassOfAClassHandle) {
  const struct {
    OB_CLASS_HNDL cls;
    uint32_t expected;
  } cases[] = {
      {OB_HNDL(a_->group_id, w_), sys_win_},
      {OB_HNDL(sys_->group_id, sys_win_), sys_win_},
      {OB_HNDL(a_->group_id, leaf_), OB_NO_CLASS},
      {OB_HNDL(b_->group_id, u_b_), OB_NO_CLASS},
      {OB_HNDL(a_->group_id, OB_NO_CLASS), OB_NO_CLASS},
      {OB_HNDL(0x7FF0, w_), OB_NO_CLASS},
  };
  for (const auto& c : cases) EXPECT_EQ(ob_get_system_class(ctx_, c.cls), c.expected) << std::hex << c.cls;
}

TEST_F(Ancestry, OutdatedAncestry) {
  a_->mod_time = 1000;
  b_->build_time = 2000;
  EXPECT_EQ(ob_is_ancestry_outdated(ctx_, b_, u_b_), 0);
  a_->mod_time = 3000;
  EXPECT_EQ(ob_is_ancestry_outdated(ctx_, b_, u_b_), 1);
  EXPECT_EQ(ob_is_ancestry_outdated(ctx_, a_, w_), 0) << "a system ancestor ends the walk";
  uint16_t dangling = cls(b_, "u_dangling", OB_APPL_CLASS_ID(200));
  EXPECT_EQ(ob_is_ancestry_outdated(ctx_, b_, dangling), 1);
}

TEST_F(Ancestry, RuntimeClassDepthAndNatives) {
  struct Case {
    OB_GROUP* g;
    uint16_t cls;
    uint16_t depth;
  } cases[] = {{sys_, sys_root_, 0}, {sys_, sys_win_, 1}, {a_, w_, 2},   {a_, cls(a_, "u_direct", sys_root_), 1},
               {a_, base_, 0},       {a_, leaf_, 2},       {b_, u_b_, 2}};
  for (const Case& c : cases) {
    OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx_, c.g, c.cls);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->depth, c.depth) << std::hex << c.cls;
    EXPECT_EQ(ob_get_runtime_class(ctx_, c.g, c.cls), rc) << "made once";
  }
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx_, b_, u_b_);
  EXPECT_STREQ(rc->name, "u_b");
  EXPECT_EQ(rc->ancestor, ob_get_runtime_class(ctx_, a_, mid_));
  EXPECT_EQ(rc->group, b_);
  EXPECT_EQ(ob_get_runtime_class(ctx_, a_, OB_APPL_CLASS_ID(77)), nullptr);
  int status = 0;
  uint16_t e = ob_type_declare_class(ctx_, a_, "state", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  EXPECT_EQ(ob_get_runtime_class(ctx_, a_, e), nullptr);

  // natives: the ancestor's words first, then the class's own bindings
  OB_CLASS_DEF* mid_def = def(a_, mid_);
  OB_CLASS_DEF* ub_def = def(b_, u_b_);
  mid_def->header->vtable_size = 2;
  ub_def->header->vtable_size = 4;
  OB_NATIVE_BINDING bindings[] = {{0, 0}, {0, 0x1000}, {1, 0x1001}, {3, 0x2003}, {1, 0x2001}, {9, 0x2009}};
  OB_NATIVE_CLASS_RANGE mid_rec = {0, 2, 1, 3, 0}, ub_rec = {0, 3, 3, 6, 0};
  ASSERT_EQ(ob_bind_runtime_class_natives(ctx_, a_, mid_def, &mid_rec, bindings), 1);
  ASSERT_EQ(ob_bind_runtime_class_natives(ctx_, b_, ub_def, &ub_rec, bindings), 1);
  ASSERT_NE(rc->natives, nullptr);
  uintptr_t expected[] = {0x1000, 0x2001, 0, 0x2003};
  for (int i = 0; i < 4; i++) EXPECT_EQ((uintptr_t)rc->natives[i], expected[i]) << i;

  // A record with count 0 keeps the ancestor's functions and nulls at its
  // own slots.
  OB_NATIVE_CLASS_RANGE empty = {0, 0, 6, 6, 0};
  ASSERT_EQ(ob_bind_runtime_class_natives(ctx_, b_, ub_def, &empty, bindings), 1);
  uintptr_t inherited[] = {0x1000, 0x1001, 0, 0};
  for (int i = 0; i < 4; i++) EXPECT_EQ((uintptr_t)rc->natives[i], inherited[i]) << i;
}

TEST_F(Ancestry, NativeRecordCountIsReadAsSixteenBits) {
  OB_CLASS_DEF* ub_def = def(b_, u_b_);
  ub_def->header->vtable_size = 4;
  // Count 0x10001 is one entry: a reader of all 32 bits would also take the
  // 65536 entries behind it, which bind slot 3.
  std::vector<OB_NATIVE_BINDING> bindings(0x10002, OB_NATIVE_BINDING{3, 0x3333});
  bindings[0] = {0, 0};
  bindings[1] = {2, 0x2222};
  OB_NATIVE_CLASS_RANGE rec = {0, 0x10001, 1, 0x10002, 0};
  ASSERT_EQ(ob_bind_runtime_class_natives(ctx_, b_, ub_def, &rec, bindings.data()), 1);
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx_, b_, u_b_);
  ASSERT_NE(rc->natives, nullptr);
  EXPECT_EQ((uintptr_t)rc->natives[2], 0x2222u);
  EXPECT_EQ((uintptr_t)rc->natives[3], 0u);
}

TEST_F(Ancestry, FetchRoutineById) {
  OB_CLASS_DEF* d = def(a_, leaf_);
  uint16_t r0 = ob_add_routine(ctx_, d->routlist, 0, 0, a_->subpool);
  uint16_t r1 = ob_add_routine(ctx_, d->routlist, 1, 1, a_->subpool);
  ASSERT_NE(r0, OB_NO_INDEX);
  ASSERT_NE(r1, OB_NO_INDEX);
  uint32_t external = 9;
  EXPECT_EQ(ob_fetch_routine(ctx_, d, r0, &external), &d->routlist->records[0]);
  EXPECT_EQ(external, 0u);
  EXPECT_EQ(ob_fetch_routine(ctx_, d, r1, &external), &d->routlist->records[1]);
  EXPECT_EQ(external, 1u);
  EXPECT_EQ(ob_fetch_routine(ctx_, d, 2, &external), nullptr);
  EXPECT_EQ(ob_fetch_routine(ctx_, d, 0x8002, &external), nullptr);
  EXPECT_EQ(external, 1u);
}

}  // namespace
