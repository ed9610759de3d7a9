// The ancestry check when a reference is followed at run time, with its
// runtime errors, and the linking of external references on first use.
#include <string>

#include "typedef_local.h"
#include "classref_fixture.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "core/api/obmgr.h"
#include "core/api/rterror.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtvmstate.h"

namespace {

// The literals here are UTF-8 while the runtime texts are in code page 932, so expected messages
// are converted before they are compared. A conversion result of zero or less gives an empty
// string.
std::string cp932(const std::string& utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8.c_str(), (int)utf8.size(), out, sizeof out);
  return std::string(out, n > 0 ? (size_t)n : 0);
}

class AncestryCheck : public BaseChildSession {
 protected:
  std::string error_text() const { return rt_vm_state(ctx_)->rt_error_text ? rt_vm_state(ctx_)->rt_error_text : ""; }
};

TEST_F(AncestryCheck, ConsistentAncestryRaisesNothing) {
  EXPECT_EQ(ob_check_ancestry(ctx_, child_g_, child_), 1);
  // The unary plus makes a temporary of the field, so the macro, which takes its arguments by
  // reference, does not bind to the field itself.
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  // Checked once: a later break goes unnoticed until the group is reloaded.
  ob_type_delete(ctx_, base_g_, base_cb_);
  EXPECT_EQ(ob_check_ancestry(ctx_, child_g_, child_), 1);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

TEST_F(AncestryCheck, ProblemsBecomeRuntimeErrors) {
  enum Break { kNestedLost, kNamedLikeAncestorGroup, kChangedAncestorGroup };
  struct Case {
    Break what;
    int status;
    int id;
    const char* text;
  } cases[] = {
      {kNestedLost, 8, 25003, "先祖オブジェクト cb (u_base の中の）が見つかりません。"},
      {kNamedLikeAncestorGroup, 8, 25002, "先祖オブジェクト u_base が見つかりません。"},
      {kChangedAncestorGroup, 9, 25004, "先祖オブジェクト cb (u_other の中の）と u_base が矛盾しています。"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh session, since the breaks delete a class or alter a time that
    // the next case needs intact.
    SetUp();
    OB_GROUP* g = child_g_;
    uint16_t id = child_;
    if (c.what == kNestedLost) {
      // The lost class cb and the u_base it belongs to have different names, so ob_check_ancestry
      // picks the message that names both, 25003.
      ob_type_delete(ctx_, base_g_, base_cb_);
    } else if (c.what == kNamedLikeAncestorGroup) {
      // A nested class named like the group of its outer class's ancestor,
      // whose counterpart there does not exist.
      g = built_group("u_two");
      id = cls(g, "u_two");
      // Here the missing class and the place it is missing from are both called u_base. The two
      // names compare equal, so the shorter message, 25002, is raised with the name given once.
      uint16_t nested = cls(g, "u_base", OB_NO_CLASS, id);
      uint16_t ref = ext_ref(g, "u_base", base_g_, base_);
      def(g, id)->header->ancestor = ref;
      def(g, nested)->header->ancestor = inherited(g, "u_base", "u_base", OB_APPL_CLASS_ID(200), ref);
    } else {
      g = built_group("u_other");
      id = cls(g, "cb", ext_ref(g, "u_base", base_g_, base_));
      // A modification time later than the build time of the group that refers to it, here by 60,
      // makes the ancestor group count as changed. The problem is then a conflict, not a missing
      // class: status 9 and error 25004.
      base_g_->mod_time = g->build_time + 60;
    }
    EXPECT_EQ(ob_check_ancestry(ctx_, g, id), 0) << c.id;
    EXPECT_EQ(+ctx_->group_status, c.status) << c.id;
    EXPECT_EQ(+ctx_->rt_error_id, c.id);
    EXPECT_EQ(error_text(), cp932(c.text));
    TearDown();
  }
  // The framework calls TearDown once more after the body, so a session has to exist again.
  SetUp();
}

// Adds a user group with two unlinked references, one to a global class that exists and one to a
// name nothing declares. The existing class has a break further up its ancestry, so following its
// reference succeeds or fails depending on whether the ancestry is checked.
class Linking : public AncestryCheck {
 protected:
  void SetUp() override {
    AncestryCheck::SetUp();
    // A global group of the system library declaring u_glob, a descendant
    // of u_mid, whose own ancestor is gone.
    const char* system_library = ctx_->system_library ? ctx_->system_library : "kvvm70j.dll";
    glob_g_ = ob_new_group(ctx_, system_library, "u_glob.grp", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(glob_g_, nullptr);
    // Equal times keep the group from counting as changed since its build.
    glob_g_->build_time = glob_g_->mod_time;
    mid_g_ = built_group("u_mid");
    uint16_t gone = cls(base_g_, "gone", nvo_);
    mid_ = cls(mid_g_, "u_mid", ext_ref(mid_g_, "gone", base_g_, gone));
    // Deleted only after u_mid has its reference, because making the reference takes the id of the
    // class.
    ob_type_delete(ctx_, base_g_, gone);
    glob_ = cls(glob_g_, "u_glob", ext_ref(glob_g_, "u_mid", mid_g_, mid_));
    // This global declaration is what a search by name can find. No such symbol is made for
    // u_nowhere.
    ASSERT_NE(ob_add_glbsym_class(ctx_, glob_g_, "u_glob", OB_GLB_DECL, 0, glob_g_->group_id, glob_, 0), OB_NO_INDEX);
    glob_cg_ = cls(glob_g_, "cg", nvo_, glob_);
    user_g_ = built_group("u_user");
    unresolved_ = ext_ref(user_g_, "u_glob", glob_g_, glob_, false);
    // Given the same target as the reference above but another name. It must still fail to
    // resolve, which shows that linking goes by the name.
    missing_ = ext_ref(user_g_, "u_nowhere", glob_g_, glob_, false);
  }

  // Copies the messages out in list order. The count ends the walk, not a null next pointer, and a
  // missing list gives an empty result.
  std::vector<std::string> link_errors() {
    std::vector<std::string> out;
    SH_LIST* list = ob_get_link_error_list(ctx_);
    SH_LIST_NODE* n = list ? list->first : nullptr;
    for (DWORD i = 0; list && i < list->count; ++i, n = n->next) out.push_back((const char*)n->item);
    return out;
  }

  OB_GROUP *glob_g_ = nullptr, *mid_g_ = nullptr, *user_g_ = nullptr;
  uint16_t mid_ = 0, glob_ = 0, glob_cg_ = 0, unresolved_ = 0, missing_ = 0;
};

TEST_F(Linking, FirstUseLinksTheReference) {
  struct Case {
    int runtime;
    int check;
    int ok;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  // The ancestry is checked only when the runtime flag and group validation are both set: 0/1 and
  // 1/0 follow the reference despite the break, 1/1 fails on it.
  for (const Case& c : cases) {
    SetUp();
    ctx_->runtime_flag = c.runtime;
    ctx_->group_validation = c.check;
    OB_GROUP* g = user_g_;
    uint16_t id = unresolved_;
    EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), c.ok) << c.runtime << c.check;
    // A failed call overwrites both arguments, with a null group and OB_NO_CLASS, so a caller that
    // still needs the reference must keep its own copy.
    EXPECT_EQ(g, c.ok ? glob_g_ : nullptr);
    EXPECT_EQ(id, c.ok ? glob_ : OB_NO_CLASS);
    // The name itself was found, so even the failing case reports a runtime error and adds no link
    // error.
    EXPECT_TRUE(link_errors().empty());
    if (!c.ok) {
      EXPECT_EQ(+ctx_->group_status, 8);
      EXPECT_EQ(+ctx_->rt_error_id, 25003);
      EXPECT_EQ(error_text(), cp932("先祖オブジェクト u_glob (u_mid の中の）が見つかりません。"));
    }
    // Linked: the reference is followed from now on without a check.
    ctx_->rt_error_id = 0;
    // The first call changed both variables, so they are set back to the reference before it is
    // followed again.
    g = user_g_;
    id = unresolved_;
    EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
    TearDown();
  }
  SetUp();
}

TEST_F(Linking, UnresolvedNamesAreLinkErrors) {
  OB_GROUP* g = user_g_;
  uint16_t id = missing_;
  EXPECT_EQ(ob_class_indirect(ctx_, &g, &id), 0);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(+ctx_->link_error_flag, 1);

  // Functions and variables of no library.
  uint16_t func = ob_add_glbsym_func(ctx_, user_g_, "f_nowhere", OB_GLB_REF, 0, 0);
  uint16_t var = ob_add_glbsym_var(ctx_, user_g_, "gv_nowhere", OB_GLB_REF, OT_LONG, 0);
  ASSERT_NE(func, OB_NO_INDEX);
  ASSERT_NE(var, OB_NO_INDEX);
  // A name that is not found must leave the record plainly unlinked: no group, no class or index,
  // and state 0.
  for (uint16_t sym : {func, var}) {
    OB_GLBSYM_ENTRY* rec = &user_g_->glbsym->entries[sym];
    EXPECT_EQ(ob_link_resolve_external(ctx_, user_g_, rec), 0);
    EXPECT_EQ(rec->group, OB_NO_GROUP);
    EXPECT_EQ(rec->word8, OB_NO_INDEX);
    EXPECT_EQ(rec->word6, OB_NO_CLASS);
    EXPECT_EQ(OB_GLB_STATE(rec->flags), 0);
  }
  std::vector<std::string> got = link_errors();
  // Stops the test on a wrong count, since the loop below indexes three entries. They are expected
  // in the order of the failed uses: class, function, variable.
  ASSERT_EQ(got.size(), 3u);
  const char* names[] = {"u_nowhere", "f_nowhere", "gv_nowhere"};
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(got[i].find(names[i]), std::string::npos) << got[i];
  std::vector<std::string> want = {cp932("外部クラス u_nowhere が参照できません"),
                                   cp932("外部関数 f_nowhere が参照できません"),
                                   cp932("外部変数 gv_nowhere が参照できません")};
  EXPECT_EQ(got, want);
}

TEST_F(Linking, FoundNamesAreLinked) {
  // The low 16 bits of the class entry's value are the index of its external symbol record.
  uint32_t sym = td_entry(user_g_, OB_CLASS_INDEX(unresolved_))->value.value & 0xFFFF;
  OB_GLBSYM_ENTRY* rec = &user_g_->glbsym->entries[sym];
  // With the target wiped, the link can only be restored from the name in the record.
  rec->group = OB_NO_GROUP;
  rec->word8 = OB_NO_INDEX;
  EXPECT_EQ(ob_link_resolve_external(ctx_, user_g_, rec), 1);
  EXPECT_EQ(rec->group, glob_g_->group_id);
  EXPECT_EQ(rec->word8, glob_);
  EXPECT_EQ(OB_GLB_STATE(rec->flags), OB_GLB_RESOLVED);
  EXPECT_EQ(ob_get_link_error_list(ctx_), nullptr);
  EXPECT_EQ(+ctx_->link_error_flag, 0);
}

TEST_F(Linking, LocalClassesAndExternalReferences) {
  struct Case {
    const char* name;
    int status;
    OB_GROUP* group;  // where the answer resolves to; null: no class
    uint16_t cls;
  } cases[] = {
      {"u_user_own", OB_DECL_OK, user_g_, OB_NO_CLASS},
      {"u_glob", OB_DECL_OK, glob_g_, glob_},
      {"u_nowhere_at_all", OB_DECL_NOT_FOUND, nullptr, OB_NO_CLASS},
  };
  uint16_t own = cls(user_g_, "u_user_own");
  // The id is known only after the class is declared, so it is filled into the finished table
  // here.
  cases[0].cls = own;
  for (const Case& c : cases) {
    int status = -1;
    uint16_t id = ob_get_local_class(ctx_, user_g_, c.name, 0, &status);
    EXPECT_EQ(status, c.status) << c.name;
    if (!c.group) {
      EXPECT_EQ(id, OB_NO_CLASS) << c.name;
      continue;
    }
    OB_GROUP* g = user_g_;
    ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1) << c.name;
    EXPECT_EQ(g, c.group) << c.name;
    EXPECT_EQ(id, c.cls) << c.name;
  }
  int status = -1;
  // No group has the id 999, so the call ends with OB_DECL_NO_GROUP before it adds a symbol or a
  // class entry.
  EXPECT_EQ(ob_add_external_class_ref(ctx_, "u_x", user_g_, 999, glob_, 0, &status), OB_NO_CLASS);
  EXPECT_EQ(status, OB_DECL_NO_GROUP);
}

TEST_F(Linking, InheritedSecondaryClasses) {
  int status = -1;
  uint16_t sec = ob_decl_indirect_sec_class(ctx_, user_g_, "u_glob", "cg", &status);
  ASSERT_NE(sec, OB_NO_CLASS);
  EXPECT_EQ(status, OB_DECL_OK);
  // The reference is entered under the qualified name, outer and inner name joined by the
  // separator, while the copy made below is declared under the plain name "cg".
  EXPECT_STREQ(td_entry_name(user_g_->type_table, td_entry(user_g_, OB_CLASS_INDEX(sec))), "u_glob`cg");
  OB_GROUP* g = user_g_;
  uint16_t id = sec;
  ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
  EXPECT_EQ(g, glob_g_);
  EXPECT_EQ(id, glob_cg_);

  // The inherited copy: a class of the group descending from that
  // secondary class, nested in the given outer class.
  uint16_t outer = cls(user_g_, "u_user", nvo_);
  uint16_t copy = ob_decl_inherited_sec_class(ctx_, user_g_, "u_glob", "cg", outer, &status);
  ASSERT_NE(copy, OB_NO_CLASS);
  OB_CLASS_DEF* d = def(user_g_, copy);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->header->outer, outer);
  g = user_g_;
  id = d->header->ancestor;
  ASSERT_EQ(ob_class_indirect(ctx_, &g, &id), 1);
  EXPECT_EQ(g, glob_g_);
  EXPECT_EQ(id, glob_cg_);
  EXPECT_EQ(d->record->flags & OB_TREC_DECLSRC, 0);

  // Unknown outer or inner classes declare nothing.
  EXPECT_EQ(ob_decl_indirect_sec_class(ctx_, user_g_, "u_glob", "nothing", &status), OB_NO_CLASS);
  EXPECT_EQ(ob_decl_indirect_sec_class(ctx_, user_g_, "u_nowhere_at_all", "cg", &status), OB_NO_CLASS);
  // The status stays OB_DECL_OK although no class came back, so callers have to test the returned
  // id.
  EXPECT_EQ(status, OB_DECL_OK);
}

}  // namespace
