// Resolution of class handles, primary classes, qualified names, updates
// of references, type compatibility and the access between classes.
#include <string.h>

#include <functional>
#include <string>

#include "typedef_local.h"
#include "classref_fixture.h"
#include "core/api/obmgr.h"

namespace {

// Beside u_base and u_child: group u_grand with u_grand descending from
// u_child and a chain of two inherited secondary classes down to u_base's
// cb; group other with an unrelated class.
class Resolve : public BaseChildSession {
 protected:
  // The base fixture runs first because its groups and class ids are used here. child_ref_ must
  // exist before grand_ and grand_sec_, which both name it.
  void SetUp() override {
    BaseChildSession::SetUp();
    grand_g_ = built_group("u_grand");
    child_ref_ = ext_ref(grand_g_, "u_child", child_g_, child_);
    grand_ = cls(grand_g_, "u_grand", child_ref_);
    // Resolving this id takes two hops: child_ref_ leads to u_child's group, where child_sec_ is
    // again an inherited class and leads on to base_cb_ in u_base's group.
    grand_sec_ = inherited(grand_g_, "u_child", "u_base`cb", child_sec_, child_ref_);
    other_g_ = built_group("other");
    other_ = cls(other_g_, "other", nvo_);
  }

  OB_GROUP *grand_g_ = nullptr, *other_g_ = nullptr;
  uint16_t child_ref_ = 0, grand_ = 0, grand_sec_ = 0, other_ = 0;
};

TEST_F(Resolve, HandlesResolveToTheirDefiningGroup) {
  struct Case {
    const char* what;
    OB_GROUP* group;
    uint16_t id;
    int ok;
    OB_GROUP* want_group;
    uint16_t want_id;
  } cases[] = {
      {"own class", base_g_, base_, 1, base_g_, base_},
      {"system class from any group", other_g_, nvo_, 1, ctx_->system_group, nvo_},
      {"resolved external reference", child_g_, base_ref_, 1, base_g_, base_},
      {"inherited secondary class", child_g_, child_sec_, 1, base_g_, base_cb_},
      {"chain of inherited classes", grand_g_, grand_sec_, 1, base_g_, base_cb_},
      {"index beyond the table", base_g_, OB_APPL_CLASS_ID(300), 0, nullptr, OB_NO_CLASS},
      {"no class", base_g_, OB_NO_CLASS, 0, nullptr, OB_NO_CLASS},
  };
  for (const Case& c : cases) {
    // Group and id are passed by address and rewritten in place, so each row works on copies.
    // Success leaves the defining group and the id there; failure leaves null and OB_NO_CLASS.
    OB_GROUP* g = c.group;
    uint16_t id = c.id;
    EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), c.ok) << c.what;
    EXPECT_EQ(g, c.want_group) << c.what;
    EXPECT_EQ(id, c.want_id) << c.what;
  }
  EXPECT_EQ(ob_get_link_error_list(ctx_), nullptr) << "resolved references are followed without linking";
}

TEST_F(Resolve, SystemClassIdDoesNotTouchTheGivenGroupsTable) {
  // The zeroed group has no type table to look in, so the call can succeed only by taking the
  // class from the session's system group.
  OB_GROUP empty{};
  OB_GROUP* g = &empty;
  uint16_t id = nvo_;
  EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
  EXPECT_EQ(g, ctx_->system_group);
  EXPECT_EQ(id, nvo_);
}

TEST_F(Resolve, DeletedEntryFails) {
  uint16_t gone = cls(other_g_, "gone");
  // This index did name a class in the table, unlike index 300 above, which lies beyond it. Both
  // must fail in the same way and reset group and id.
  ob_type_delete(ctx_, other_g_, gone);
  OB_GROUP* g = other_g_;
  uint16_t id = gone;
  EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), 0);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(id, OB_NO_CLASS);
}

// A class resolved once and asked for again after a change is what the
// tables say then: the session keeps what it resolved last, and a kept
// answer must not outlive the change.
TEST_F(Resolve, AClassAskedForAgainIsWhatTheTablesSayNow) {
  OB_GROUP* sys = ctx_->system_group;
  // The inherited class's inner id names this class in other_g_.
  const uint16_t gone = cls(other_g_, "gone");
  // The second row depends on this equality. Once base_ref_ points to other_g_, the inherited
  // class looks up its unchanged inner id, base_cb_, in that group, and finds gone there because
  // the two ids have the same number.
  ASSERT_EQ(gone, base_cb_);
  struct Case {
    const char* what;
    OB_GROUP* group;
    uint16_t id;
    // The rows share one session, so undo puts back what change did. Deleting gone is not undone,
    // so that row has to stay after the one that expects to resolve to gone.
    std::function<void()> change, undo;
    int ok;
    OB_GROUP* want_group;
    uint16_t want_id;
  } cases[] = {
      {"external reference pointed elsewhere", child_g_, base_ref_,
       [&] { ob_update_class_ref(ctx_, child_g_, base_ref_, other_g_->group_id, other_); },
       [&] { ob_update_class_ref(ctx_, child_g_, base_ref_, base_g_->group_id, base_); }, 1, other_g_, other_},
      {"inherited class whose outer reference points elsewhere", child_g_, child_sec_,
       [&] { ob_update_class_ref(ctx_, child_g_, base_ref_, other_g_->group_id, other_); },
       [&] { ob_update_class_ref(ctx_, child_g_, base_ref_, base_g_->group_id, base_); }, 1, other_g_, gone},
      {"own class deleted", other_g_, gone, [&] { ob_type_delete(ctx_, other_g_, gone); }, [] {}, 0, nullptr,
       OB_NO_CLASS},
      {"system class while another group is the system type group", other_g_, nvo_,
       [&] { ctx_->system_group = base_g_; }, [&] { ctx_->system_group = sys; }, 1, base_g_, nvo_},
  };
  for (const Case& c : cases) {
    OB_GROUP* g = c.group;
    uint16_t id = c.id;
    // These two lookups give the session an answer it could keep; without them the lookup after
    // the change would not show whether a stale answer is returned.
    ASSERT_NE(def(g, id), nullptr) << c.what << ": resolves before the change";
    ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1) << c.what;
    c.change();
    // The lookup before the change rewrote both variables to the defining group and id, so they
    // are set back to the handle under test.
    g = c.group;
    id = c.id;
    EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), c.ok) << c.what;
    EXPECT_EQ(g, c.want_group) << c.what;
    EXPECT_EQ(id, c.want_id) << c.what;
    g = c.group;
    id = c.id;
    OB_CLASS_DEF* now = td_resolve(ctx_, &g, &id);
    // def is called while the change is still in force, so the expected definition is also taken
    // from the changed tables. A row that must fail expects a null definition.
    EXPECT_EQ(now, c.ok ? def(c.want_group, c.want_id) : nullptr) << c.what;
    // Between change and undo there are only EXPECT checks, which do not leave the function, so a
    // failed row still restores the state for the rows after it.
    c.undo();
  }
}

// Declaring classes until the descriptor table moves: a class resolved
// before is found in the moved table.
TEST_F(Resolve, AClassResolvedBeforeItsTableMovedIsFoundWhereItIsNow) {
  OB_GROUP* g = other_g_;
  uint16_t id = other_;
  OB_CLASS_DEF* before = td_resolve(ctx_, &g, &id);
  ASSERT_NE(before, nullptr);
  OB_TYPE_DESCRIPT* d = other_g_->type_table->descript;
  // The old address is kept just to notice the move; it is compared and not read through
  // afterwards.
  const OB_CLASS_DEF* defs = d->defs;
  // The loop stops at the first declaration that moves the table. The limit of 200 keeps it
  // finite, and the assertion after it fails if no move happened, since the test would then prove
  // nothing.
  for (int i = 0; i < 200 && d->defs == defs; ++i) cls(other_g_, ("filler_" + std::to_string(i)).c_str());
  ASSERT_NE(d->defs, defs) << "the table did not move";
  g = other_g_;
  id = other_;
  OB_CLASS_DEF* after = td_resolve(ctx_, &g, &id);
  // The expected address is worked out afresh from the class's entry and its descriptor number in
  // the moved array, so an answer that still points into the old array fails.
  EXPECT_EQ(after, &d->defs[td_entry_descriptor(other_g_->type_table, td_entry(other_g_, OB_CLASS_INDEX(other_)))]);
}

TEST_F(Resolve, PrimaryClassIsTheOutermostClassNamedLikeItsGroup) {
  // The last argument is the outer class: deep lies in child_cb_, which lies in u_child, so the
  // walk outwards takes two steps before it reaches child_.
  uint16_t deep = cls(child_g_, "deep", OB_NO_CLASS, child_cb_);
  struct Case {
    OB_GROUP* group;
    uint16_t id;
    OB_GROUP* want_group;
    uint16_t want;
  } cases[] = {
      {child_g_, deep, child_g_, child_},   {child_g_, child_cb_, child_g_, child_},
      {child_g_, child_, child_g_, child_}, {child_g_, child_sec_, base_g_, base_},
      {other_g_, nvo_, ctx_->system_group, nvo_},
  };
  for (const Case& c : cases) {
    OB_GROUP* g = c.group;
    // The group is an output as well: child_sec_ starts in u_child's group but resolves to a class
    // nested in u_base, so both the group and the id change.
    EXPECT_EQ(ob_get_primary_class(ctx_, &g, c.id), c.want) << std::hex << c.id;
    EXPECT_EQ(g, c.want_group);
  }
  // An outermost class not named like its group: the class that is.
  uint16_t stray = cls(other_g_, "stray", nvo_);
  OB_GROUP* g = other_g_;
  // stray has no outer class, so the walk ends at once. Its name differs from the group name
  // other, and the class is then looked up by that name, which gives other_.
  EXPECT_EQ(ob_get_primary_class(ctx_, &g, stray), other_);
}

TEST_F(Resolve, QualifiedNameJoinsWithABackquote) {
  char* name = ob_build_qual_sec_class_name(ctx_, "u_a", "u_b");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "u_a`u_b");
  // The joined name is allocated from the session's pool, and the caller has to give it back
  // there.
  kvstg_fee(pool_, name);
}

TEST_F(Resolve, UpdatesRepointOnlyExternalReferences) {
  ob_update_class_ref(ctx_, child_g_, base_ref_, other_g_->group_id, other_);
  OB_GROUP* g = child_g_;
  uint16_t id = base_ref_;
  ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
  EXPECT_EQ(g, other_g_);
  EXPECT_EQ(id, other_);

  // The low 16 bits of the type entry's value are the index of the reference's record among the
  // group's global symbols.
  uint32_t sym = td_entry(child_g_, OB_CLASS_INDEX(base_ref_))->value.value & 0xFFFF;
  // Bound by reference, so the checks below read the flags as the calls have just left them.
  const OB_GLBSYM_ENTRY& ref = child_g_->glbsym->entries[sym];
  ob_update_glob_class_instflag(ctx_, child_g_, base_ref_, 1);
  EXPECT_EQ(ref.flags & OB_GLB_INSTANCE_FLAG, OB_GLB_INSTANCE_FLAG);
  ob_update_glob_class_instflag(ctx_, child_g_, base_ref_, 0);
  EXPECT_EQ(ref.flags & OB_GLB_INSTANCE_FLAG, 0);

  // A class of the group's own is no reference: nothing changes.
  uint16_t before = child_g_->glbsym->entries[sym].word8;
  // child_ is defined in this group and has no reference record to repoint. sym still indexes the
  // reference changed above, so a stray write to that record would show.
  ob_update_class_ref(ctx_, child_g_, child_, base_g_->group_id, base_cb_);
  EXPECT_EQ(child_g_->glbsym->entries[sym].word8, before);
  g = child_g_;
  id = child_;
  ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
  EXPECT_EQ(g, child_g_);
  EXPECT_EQ(id, child_);
}

// The relation has a direction: the first type must be the second or descend from it, so u_grand
// fits u_base but not the reverse. A simple type and a class do not fit in either order.
TEST_F(Resolve, TypeCompatibility) {
  struct Case {
    OB_GROUP* g1;
    uint16_t t1;
    OB_GROUP* g2;
    uint16_t t2;
    int want;
  } cases[] = {
      {grand_g_, grand_, base_g_, base_, 1},     {grand_g_, grand_, grand_g_, grand_, 1},
      {base_g_, base_, grand_g_, grand_, 0},     {other_g_, other_, base_g_, base_, 0},
      {base_g_, OT_STRING, base_g_, OT_STRING, 1}, {base_g_, OT_STRING, base_g_, OT_LONG, 0},
      {base_g_, OT_STRING, base_g_, base_, 0},   {base_g_, base_, base_g_, OT_STRING, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ob_is_type_compatible(ctx_, c.g1, c.t1, c.g2, c.t2), c.want) << std::hex << c.t1 << " " << c.t2;
}

// Direction matters here too: child_cb_ calling into child_, its outer class, counts as the same
// class, while child_ calling into child_cb_ is unrelated. A nested class also shares its outer
// class's descent, so child_cb_ is a descendant towards u_base.
TEST_F(Resolve, AccessTypeOfTheCallingClass) {
  struct Case {
    const char* what;
    OB_GROUP* calling_group;
    uint16_t calling;
    OB_GROUP* routine_group;
    uint16_t routine;
    int want;
  } cases[] = {
      {"no calling class", nullptr, OB_NO_CLASS, base_g_, base_, OB_ACCESS_NONE},
      {"unresolvable calling class", base_g_, OB_APPL_CLASS_ID(300), base_g_, base_, OB_ACCESS_NONE},
      {"same class", base_g_, base_, base_g_, base_, OB_ACCESS_SAME},
      {"nested class of the routine's class", child_g_, child_cb_, child_g_, child_, OB_ACCESS_SAME},
      {"unrelated class of the same group", child_g_, child_, child_g_, child_cb_, OB_ACCESS_UNRELATED},
      {"descendant in another group", grand_g_, grand_, base_g_, base_, OB_ACCESS_DESCENDANT},
      {"through an external reference", child_g_, base_ref_, base_g_, base_, OB_ACCESS_SAME},
      {"nested class of a descendant", child_g_, child_cb_, base_g_, base_, OB_ACCESS_DESCENDANT},
      {"unrelated group", other_g_, other_, base_g_, base_, OB_ACCESS_UNRELATED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ob_get_proto_access_type(ctx_, c.calling_group, c.calling, c.routine_group, c.routine), c.want)
        << c.what;
}

// Every row of the access table: access type (with the group flag for the
// same class), then the answers for public, private, protected and system,
// without and with the privileged flag.
TEST(ClassAccess, AccessTable) {
  // The level is used directly as the index into both arrays, so their columns must keep the
  // numeric order of the level constants. In another group the same class gets the answers of a
  // descendant: private is refused, and system is granted only with the privileged flag.
  struct Row {
    int type;
    int different_groups;
    int plain[4];
    int privileged[4];
  } rows[] = {
      {OB_ACCESS_NONE, 0, {1, 1, 1, 1}, {1, 1, 1, 1}},      {OB_ACCESS_NONE, 1, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {OB_ACCESS_SAME, 0, {1, 1, 1, 1}, {1, 1, 1, 1}},      {OB_ACCESS_SAME, 1, {1, 0, 1, 0}, {1, 0, 1, 1}},
      {OB_ACCESS_DESCENDANT, 0, {1, 0, 1, 0}, {1, 0, 1, 1}}, {OB_ACCESS_DESCENDANT, 1, {1, 0, 1, 0}, {1, 0, 1, 1}},
      {OB_ACCESS_UNRELATED, 0, {1, 0, 0, 0}, {1, 0, 0, 0}},  {OB_ACCESS_UNRELATED, 1, {1, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    // The upper bound is included, which gives four levels; with eight rows and two flag settings
    // that makes 64 checks. No session is needed, and the context passed is null.
    for (int level = OB_LEVEL_PUBLIC; level <= OB_LEVEL_SYSTEM; ++level) {
      EXPECT_EQ(ob_is_class_member_accessable(nullptr, level, r.type, r.different_groups, 0), r.plain[level])
          << "type " << r.type << " groups " << r.different_groups << " level " << level;
      EXPECT_EQ(ob_is_class_member_accessable(nullptr, level, r.type, r.different_groups, 1), r.privileged[level])
          << "privileged type " << r.type << " groups " << r.different_groups << " level " << level;
    }
  }
}

}  // namespace
