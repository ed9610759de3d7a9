// Class lookup by name and the global searches over a library list of two
// library files whose groups the test writes first.
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lmi.h"
#include "ob_session.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

namespace {

// What one written group declares: its own class (and, for some, a second
// class first so that the two libraries' class ids differ) or a global
// function.
struct GroupPlan {
  // Library entry the group is stored under. It is also the second half of the key under which
  // write() records the class id.
  const char* entry;
  // Also set for a function group: f_calc.fun declares a class f_calc next to the function f_calc.
  const char* cls;
  // When set, u_helper is declared before cls, so u_shared of the second library gets another id
  // than u_shared of the first. A lookup that picks the wrong library then shows in the class id
  // too.
  bool extra_class;
  // Null for a group that declares no global function.
  const char* function;
};

// Works with two sessions: writer_ builds the groups and stores them in the libraries, then
// reader_ runs the searches under test over the stored entries. The ids given out while writing
// are kept in written_, and the tests compare the search results with them.
class Search : public ::testing::Test {
 protected:
  // The order matters: libraries first, then the groups, then the application, and the reader's
  // session last, when all entries are stored.
  void SetUp() override {
    lib1_ = scratch_.file("one.kvl");
    lib2_ = scratch_.file("two.kvl");
    for (const std::string& lib : {lib1_, lib2_}) ASSERT_EQ(LMI_CreateLibrary(writer_.pool(), lib.c_str(), "test"), 0);
    ASSERT_TRUE(writer_.opened());
    // Both libraries get a u_shared.udo, the case in which list order has to decide.
    write(lib1_, {"u_shared.udo", "u_shared", false, nullptr});
    // Bears the name of a built-in type, so that the lookup of "string" has a class it must pass
    // over in favour of the system type.
    write(lib1_, {"string.udo", "string", false, nullptr});
    write(lib1_, {"f_calc.fun", "f_calc", false, "f_calc"});
    write(lib2_, {"u_shared.udo", "u_shared", true, nullptr});
    write(lib2_, {"u_only2.udo", "u_only2", false, nullptr});
    // Has to follow the write of u_shared into lib1_, because two of the global variables take
    // their type from the id recorded there.
    write_application();

    reader_ = std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary);
    ctx_ = reader_->ctx();
    // The built-in types and the system classes are looked up in this group, so it is opened
    // before any search.
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    // lib1_ stands first, and the tests rely on it: a name found in both libraries is expected
    // from lib1_.
    const char* names[] = {lib1_.c_str(), lib2_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, names, 2), 1);
  }

  // Builds the group in the writer's memory, stores it as an entry and records the id of its
  // class. An ASSERT here leaves this helper only; SetUp itself runs on, with the failure
  // recorded.
  void write(const std::string& lib, const GroupPlan& plan) {
    obThis* w = writer_.ctx();
    OB_GROUP* g = ob_new_group(w, lib.c_str(), plan.entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    int status = 0;
    if (plan.extra_class)
      ob_type_declare_class(w, g, "u_helper", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    // Descends from a system class, unlike u_helper above, which is declared without an ancestor.
    uint16_t id = ob_type_declare_class(w, g, plan.cls, OB_KIND_APPL, OB_DESC_CLASS,
                                        kvtest::system_class(w, "nonvisualobject"), OB_NO_CLASS, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(ob_add_glbsym_class(w, g, plan.cls, OB_GLB_DECL, 0, g->group_id, id, OB_SYS_USEROBJECT), OB_NO_INDEX);
    if (plan.function) {
      // The 7 is an arbitrary number that the function searches must give back for f_calc; id is
      // what they must deliver in word6.
      ASSERT_NE(ob_add_glbsym_func(w, g, plan.function, OB_GLB_DECL, id, 7), OB_NO_INDEX);
    }
    ASSERT_EQ(ob_group_write_entries(w, lib.c_str(), g->group_id, 0, nullptr), 0) << plan.entry;
    // The library path is part of the key, because u_shared.udo exists in both libraries with
    // different ids.
    written_[lib + "/" + plan.entry] = id;
  }

  // The application of lib1: class app : application, the enumeration
  // e_color and three global variables, two of them of the class u_shared.
  // An enumeration is no group's main class (it has no ancestor): it is
  // found through the application's global symbols.
  void write_application() {
    obThis* w = writer_.ctx();
    OB_GROUP* g = ob_new_group(w, lib1_.c_str(), "app.apl", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    int status = 0;
    // Declared first in its group, ahead of e_color, and recorded under the entry name at the end
    // of the method.
    uint16_t id = ob_type_declare_class(w, g, "app", OB_KIND_APPL, OB_DESC_CLASS,
                                        kvtest::system_class(w, "application"), OB_NO_CLASS, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(ob_add_glbsym_class(w, g, "app", OB_GLB_DECL, 0, g->group_id, id, OB_SYS_APPLICATION), OB_NO_INDEX);
    uint16_t color = ob_type_declare_class(w, g, "e_color", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0,
                                           &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(ob_add_glbsym_class(w, g, "e_color", OB_GLB_DECL, 0, g->group_id, color, OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    // Recorded under the name of the enumeration instead of an entry name, since it shares the
    // entry app.apl with the class app.
    written_[lib1_ + "/e_color"] = color;
    uint16_t shared = written(lib1_, "u_shared.udo");
    // The numbers 3, 4 and 5 tell the variables apart; a search for gv_count must answer 4. That
    // variable is a long placed between the two of class u_shared, so a listing by class has to
    // skip one in the middle.
    ASSERT_NE(ob_add_glbsym_var(w, g, "gv_first", OB_GLB_DECL, shared, 3), OB_NO_INDEX);
    ASSERT_NE(ob_add_glbsym_var(w, g, "gv_count", OB_GLB_DECL, OT_LONG, 4), OB_NO_INDEX);
    ASSERT_NE(ob_add_glbsym_var(w, g, "gv_second", OB_GLB_DECL, shared, 5), OB_NO_INDEX);
    ASSERT_EQ(ob_group_write_entries(w, lib1_.c_str(), g->group_id, 0, nullptr), 0);
    written_[lib1_ + "/app.apl"] = id;
  }

  // A key that was never recorded answers 0, as operator[] inserts a zero for it, so a mistyped
  // entry name shows up as a wrong id and not as an error of its own.
  uint16_t written(const std::string& lib, const std::string& entry) { return written_[lib + "/" + entry]; }

  // Turns a missing library into an empty string, so that a comparison fails with a readable
  // message; a std::string may not be built from null.
  std::string library_of(uint16_t group_id) {
    const char* lib = ob_get_group_lib(ctx_, group_id);
    return lib ? lib : "";
  }

  // Declared ahead of the sessions and therefore destroyed after them.
  obtest::Scratch scratch_;
  // The writer keeps a library list of its own: the reader reads what it
  // stored, not the groups it holds in memory.
  obtest::RuntimeGroupSession writer_{kvtest::kRuntimeLibrary};
  // Empty until SetUp has written the libraries.
  std::unique_ptr<obtest::Session> reader_;
  // Borrowed from reader_ and valid as long as that session lives.
  obThis* ctx_ = nullptr;
  std::string lib1_, lib2_;
  std::map<std::string, uint16_t> written_;
};

TEST_F(Search, ClassByNameFirstLibraryWinsAndBuiltInTypesComeFirst) {
  // The application's library is searched through its global symbols.
  ob_set_default_appl(ctx_, lib1_.c_str(), "app");
  // One lookup with its expected outcome. Mixed-case names stand for the rule that case does not
  // count: "U_Shared" must find the same class as "u_shared".
  struct Case {
    const char* name;
    std::string library;  // empty: the system type group
    uint16_t cls;
    // Expected answer in the third argument of the lookup: 1 for e_color, which is found through
    // the application's symbols, and 0 for the others.
    int flag;
  } cases[] = {
      {"u_shared", lib1_, written(lib1_, "u_shared.udo"), 0},
      {"U_Shared", lib1_, written(lib1_, "u_shared.udo"), 0},
      {"u_only2", lib2_, written(lib2_, "u_only2.udo"), 0},
      {"e_color", lib1_, written(lib1_, "e_color"), 1},
      {"string", "", OT_STRING, 0},
      {"Integer", "", OT_INTEGER, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a lookup that leaves the flag alone fails the check.
    int flag = -1;
    OB_CLASS_HNDL h = ob_get_class_from_name(ctx_, c.name, &flag);
    ASSERT_NE(h, OB_NO_HANDLE) << c.name;
    EXPECT_EQ(OB_HNDL_CLASS(h), c.cls) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
    if (c.library.empty()) {
      // The class "string" written to lib1_ would fail here, because its group is not the system
      // type group.
      EXPECT_EQ(OB_HNDL_GROUP(h), ctx_->system_group_id) << c.name;
    } else {
      EXPECT_EQ(library_of(OB_HNDL_GROUP(h)), c.library) << c.name;
    }
  }
  int flag = -1;
  EXPECT_EQ(ob_get_class_from_name(ctx_, "u_nowhere", &flag), OB_NO_HANDLE);
  // A failed lookup leaves the flag untouched.
  EXPECT_EQ(flag, -1);
}

TEST_F(Search, FunctionsAndEntries) {
  uint16_t group_id = 0, word6 = 0;
  // Answers the number given in write(), while the outputs name the group and the class id
  // declared along with the function.
  EXPECT_EQ(ob_global_func_decl_search(ctx_, "f_calc", &group_id, &word6), 7);
  EXPECT_EQ(library_of(group_id), lib1_);
  EXPECT_EQ(word6, written(lib1_, "f_calc.fun"));
  EXPECT_EQ(ob_global_func_decl_search(ctx_, "f_nowhere", &group_id, &word6), OB_NO_INDEX);
  // Both outputs still hold the values of f_calc from the search before, so this proves that a
  // failed search resets them.
  EXPECT_EQ(group_id, OB_NO_GROUP);
  EXPECT_EQ(word6, OB_NO_CLASS);

  EXPECT_EQ(std::string(ob_find_group_library(ctx_, "u_only2.udo")), lib2_);
  // Covers two rules at once: entry names are compared without regard to case, and of the two
  // libraries that hold the entry the first one wins.
  EXPECT_EQ(std::string(ob_find_group_library(ctx_, "U_SHARED.UDO")), lib1_);
  EXPECT_EQ(ob_find_group_library(ctx_, "u_nowhere.udo"), nullptr);
}

TEST_F(Search, FunctionSearchInALibraryOutsideTheList) {
  const char* names[] = {lib2_.c_str()};
  // Replaces the list of SetUp, which leaves f_calc in a library that the list no longer names.
  ASSERT_EQ(ob_set_liblist(ctx_, names, 1), 1);
  uint16_t group_id = 0, word6 = 0;
  int loaded = 0;
  EXPECT_EQ(ob_global_func_decl_search(ctx_, "f_calc", &group_id, &word6), OB_NO_INDEX);
  // Takes the library by path and so reaches f_calc without the list. loaded starts at 0, so the 1
  // expected below is written by this call.
  EXPECT_EQ(ob_global_func_srch_in_lib(ctx_, "f_calc", lib1_.c_str(), &group_id, &word6, &loaded), 7);
  EXPECT_EQ(loaded, 1);
  // The library reached by path has a record that can be found from the session's list, told apart
  // from the listed libraries by its kind.
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx_, lib1_.c_str(), ctx_->liblist);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, OB_LIB_OUTSIDE);
  // Libraries reached outside the list take no part in the list's searches.
  EXPECT_EQ(ob_global_func_decl_search(ctx_, "f_calc", &group_id, &word6), OB_NO_INDEX);
}

TEST_F(Search, ExternalReferencesResolveOverTheList) {
  // Exists in the reader's memory only. It belongs to lib2_, yet its reference to u_shared must
  // resolve to lib1_: the order of the list counts, not the library of the referring group.
  OB_GROUP* g = ob_new_group(ctx_, lib2_.c_str(), "u_user.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(g, nullptr);
  uint32_t cls = ob_add_glbsym_class(ctx_, g, "u_shared", OB_GLB_REF, 0, OB_NO_GROUP, OB_NO_CLASS, 0);
  uint16_t fun = ob_add_glbsym_func(ctx_, g, "f_calc", OB_GLB_REF, 0, 0);
  ASSERT_NE(cls, OB_NO_INDEX);
  ASSERT_NE(fun, OB_NO_INDEX);
  // Taken once both symbols are in the table, so no symbol is added while a pointer into the
  // entries is held.
  OB_GLBSYM_ENTRY* c = &g->glbsym->entries[cls];
  ASSERT_EQ(ob_link_resolve_external(ctx_, g, c), 1);
  EXPECT_EQ(library_of(c->group), lib1_);
  EXPECT_EQ(c->word8, written(lib1_, "u_shared.udo"));
  OB_GLBSYM_ENTRY* f = &g->glbsym->entries[fun];
  ASSERT_EQ(ob_link_resolve_external(ctx_, g, f), 1);
  EXPECT_EQ(library_of(f->group), lib1_);
  // For a function word8 takes the function's number and word6 the class id, whereas for the class
  // above word8 takes the class id.
  EXPECT_EQ(f->word8, 7);
  EXPECT_EQ(f->word6, written(lib1_, "f_calc.fun"));
  EXPECT_EQ(OB_GLB_STATE(f->flags), OB_GLB_RESOLVED);
  EXPECT_EQ(ob_get_link_error_list(ctx_), nullptr);
}

TEST_F(Search, MainClassesOfAllEntriesOfAKind) {
  uint32_t count = 0;
  // The class symbols of f_calc and e_color were added with OB_SYS_USEROBJECT as well, yet just
  // the four .udo entries are expected.
  OB_CLASS_HNDL* handles = ob_get_obj_classhndls_of_class(ctx_, OB_SYS_USEROBJECT, &count);
  ASSERT_NE(handles, nullptr);
  std::vector<std::pair<std::string, uint16_t>> got, want = {
      {lib1_, written(lib1_, "string.udo")},
      {lib1_, written(lib1_, "u_shared.udo")},
      {lib2_, written(lib2_, "u_only2.udo")},
      {lib2_, written(lib2_, "u_shared.udo")},
  };
  for (uint32_t i = 0; i < count; ++i) got.push_back({library_of(OB_HNDL_GROUP(handles[i])), OB_HNDL_CLASS(handles[i])});
  // Both sides are sorted, so the order in which the handles come is not part of the check.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(ob_find_class_by_qualified_name(ctx_, lib1_.c_str(), "u_nowhere.udo"), OB_HNDL(OB_NO_GROUP, OB_NO_CLASS));
}

TEST_F(Search, TheApplicationAndItsGlobalVariables) {
  uint16_t class_id = 0;
  EXPECT_EQ(ob_get_appl_info(ctx_, &class_id), nullptr) << "no application yet";
  // Starts at 99 so that the 0 expected below must come from the call.
  uint32_t count = 99;
  EXPECT_EQ(ob_get_global_vars_of_class(ctx_, written(lib1_, "u_shared.udo"), &count), nullptr);
  EXPECT_EQ(count, 0u);

  ob_set_default_appl(ctx_, lib1_.c_str(), "app");
  // The default application is only named by the call before; its group is loaded here, ahead of
  // the searches for its variables.
  ASSERT_EQ(ob_load_appl_group(ctx_), 1);
  OB_GROUP* appl = ob_get_appl_info(ctx_, &class_id);
  ASSERT_NE(appl, nullptr);
  EXPECT_EQ(library_of(appl->group_id), lib1_);
  EXPECT_EQ(class_id, written(lib1_, "app.apl"));

  uint16_t group_id = 0;
  EXPECT_EQ(ob_global_decl_search(ctx_, "gv_count", &group_id), 4);
  EXPECT_EQ(group_id, appl->group_id);
  EXPECT_EQ(ob_global_decl_search(ctx_, "gv_nowhere", &group_id), OB_NO_INDEX);
  EXPECT_EQ(group_id, OB_NO_GROUP);

  OB_GLOBAL_VAR_REC* vars = ob_get_global_vars_of_class(ctx_, written(lib1_, "u_shared.udo"), &count);
  // gv_first and gv_second; gv_count is left out because its type is a long.
  ASSERT_EQ(count, 2u);
  ASSERT_NE(vars, nullptr);
  // The record holds the name as an integer address, hence the cast by way of uintptr_t.
  EXPECT_STREQ((const char*)(uintptr_t)vars[0].name, "gv_first");
  EXPECT_STREQ((const char*)(uintptr_t)vars[1].name, "gv_second");
  // The array belongs to the caller and goes back to the pool of the session that made it.
  kvstg_fee(reader_->pool(), vars);
}

TEST_F(Search, SystemClassesAreThoseOfTheSystemLibrarysGlobalGroups) {
  // The fallback serves a context that has no system library set.
  const char* system_library = ctx_->system_library ? ctx_->system_library : "kvvm70j.dll";
  // Built in memory and not written to any library, so the searches can find systhing only through
  // the loaded group.
  OB_GROUP* g = ob_new_group(ctx_, system_library, "sysglobals.grp", OB_LOCK_PERMANENT, OB_LOAD_COMPLETE);
  ASSERT_NE(g, nullptr);
  int status = 0;
  uint16_t id = ob_type_declare_class(ctx_, g, "systhing", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0,
                                      &status);
  ASSERT_NE(ob_add_glbsym_class(ctx_, g, "systhing", OB_GLB_DECL, 0, g->group_id, id, 0), OB_NO_INDEX);
  EXPECT_EQ(ob_is_a_system_class(ctx_, "systhing"), 1);
  EXPECT_EQ(ob_is_a_system_class(ctx_, "u_shared"), 0);
  // Found by name even though no library of the list holds it.
  int flag = -1;
  // Compares group and class in one handle, so a class of the same id in another group would not
  // pass.
  EXPECT_EQ(ob_get_class_from_name(ctx_, "systhing", &flag), OB_HNDL(g->group_id, id));
  EXPECT_EQ(flag, 0);
}

}  // namespace
