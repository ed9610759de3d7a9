// Entry names by kind, listings of library entries over the session's
// library list, and the per-library declaration hashes.
#include <set>
#include <string.h>

#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "ob_section_test.h"

namespace {

// Checks how library entries are named and listed. The listing tests build their own libraries,
// whose entries hold three filler bytes because only the names matter, and then call the functions
// on a path or through the library list set on the session. set_libraries fixes the order that the
// object-name and hash tests depend on. names_of turns a returned list into a set, so checks made
// through it cover which names are present, not their order or repeats.
class EntryListTest : public SessionTest {
 protected:
  std::string library_with(const std::string& name, const std::vector<std::string>& entries) {
    std::string path = make_library(name);
    for (const std::string& e : entries) put_entry(path, e, {1, 2, 3});
    return path;
  }
  void set_libraries(const std::vector<std::string>& paths) {
    // The array borrows pointers from the strings in paths, which outlive the call below.
    std::vector<const char*> names;
    for (const std::string& p : paths) names.push_back(p.c_str());
    ASSERT_EQ(ob_set_liblist(ctx_, names.data(), (int)names.size()), 1);
  }
  static std::set<std::string> names_of(SH_LIST* list) {
    std::set<std::string> out;
    if (!list) return out;
    // The walk stops by comparing with the list's last node, so it does not rely on that node's
    // next pointer being null. A null list was already answered with an empty set.
    for (SH_LIST_NODE* n = list->first; n; n = n == list->last ? nullptr : n->next) out.insert((char*)n->item);
    return out;
  }
};

TEST_F(EntryListTest, QualifiedNamesCarryTheSuffixOfTheKind) {
  // The last four ids have no suffix of their own and fall back to .grp, 0 among them.
  const struct {
    uint16_t id;
    const char* expected;
  } cases[] = {{16479, "w.fun"}, {16480, "w.str"}, {16487, "w.udo"}, {16488, "w.apl"}, {16494, "w.rzo"},
               {16496, "w.win"}, {16532, "w.men"}, {16571, "w.xxy"}, {16478, "w.grp"}, {16572, "w.grp"},
               {16481, "w.grp"}, {0, "w.grp"}};
  for (const auto& c : cases) {
    char* name = ob_get_qualified_name(ctx_, "w", c.id);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, c.expected) << c.id;
    kvstg_fee(pool_, name);
  }
}

TEST_F(EntryListTest, SourceEntriesAreNamedAfterTheKindLetter) {
  // The letter after the dot is carried over, so .win gives .srw. The exception is .rzo, which
  // gives .srd and not .srr.
  const char* cases[][2] = {{"w_main.win", "w_main.srw"}, {"d_emp.rzo", "d_emp.srd"}, {"app.apl", "app.sra"},
                            {"s_rec.str", "s_rec.srs"},   {"p.xxy", "p.srx"},          {"u.udo", "u.sru"}};
  for (const auto& c : cases) {
    char* name = ob_source_entry_name(ctx_, c[0]);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, c[1]);
    kvstg_fee(pool_, name);
  }
}

TEST_F(EntryListTest, CompiledGroupListingsKeepOnlyGroupEntries) {
  std::string lib = library_with("all.kvl", {"a.apl", "r.rzo", "f.fun", "m.men", "u.udo", "w.win", "x.xxy",
                                             "s.str", "w.srw", "g.grp", "w.prp", "w.bin", "a.pra", "s.srs"});
  // These six are expected whatever the two switches say. The .srw, .srs, .grp, .prp, .bin and
  // .pra entries must stay out under all four combinations, while a.apl and r.rzo each depend on
  // their own switch.
  const std::set<std::string> always = {"f.fun", "m.men", "u.udo", "w.win", "x.xxy", "s.str"};
  const struct {
    int apps, rzo;
    std::set<std::string> extra;
  } cases[] = {{0, 0, {}}, {1, 0, {"a.apl"}}, {0, 1, {"r.rzo"}}, {1, 1, {"a.apl", "r.rzo"}}};
  for (const auto& c : cases) {
    SH_LIST* list = ob_list_lib_groups(ctx_, lib.c_str(), c.apps, c.rzo);
    ASSERT_NE(list, nullptr);
    std::set<std::string> expected = always;
    expected.insert(c.extra.begin(), c.extra.end());
    EXPECT_EQ(names_of(list), expected) << c.apps << c.rzo;
    ob_free_name_list(ctx_, list);
  }
  // A library that does not exist answers null, not an empty list.
  EXPECT_EQ(ob_list_lib_groups(ctx_, (dir_ + "/missing.kvl").c_str(), 1, 1), nullptr);
}

TEST_F(EntryListTest, ListingAnEntryPatternFillsTheGivenList) {
  std::string lib = library_with("p.kvl", {"w_a.win", "w_b.win", "f.fun"});
  SH_LIST* list = shlist_new(pool_, nullptr);
  EXPECT_EQ(ob_list_lib_entries(ctx_, lib.c_str(), list, ob_get_group_in_list, ".+\\.win$"), 1);
  EXPECT_EQ(names_of(list), (std::set<std::string>{"w_a.win", "w_b.win"}));
  // The failed call must leave the two names collected before it in the list, which is why the
  // count is checked afterwards.
  EXPECT_EQ(ob_list_lib_entries(ctx_, (dir_ + "/none.kvl").c_str(), list, ob_get_group_in_list, ".*"), 0);
  // The unary plus hands the check a copy of the value, so no reference is bound to the field
  // itself.
  EXPECT_EQ(+list->count, 2u);
  ob_free_name_list(ctx_, list);
}

TEST_F(EntryListTest, ObjectNamesOfAKindComeInLibraryOrderWithoutSuffix) {
  std::string one = library_with("one.kvl", {"w_first.win", "w_first.srw", "f_x.fun"});
  std::string two = library_with("two.kvl", {"m_menu.men", "w_second.win"});
  set_libraries({one, two});

  // w_first.srw shares its base name with w_first.win but must not add a third name. w_second
  // comes last because two.kvl is second in the library list.
  uint32_t count = 99;
  char** names = ob_get_objnames_of_class(ctx_, OB_SYS_WINDOW, &count);
  ASSERT_EQ(count, 2u);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names[0], "w_first");
  EXPECT_STREQ(names[1], "w_second");
  EXPECT_EQ(ob_has_object_of_class(ctx_, OB_SYS_WINDOW), 1);

  names = ob_get_objnames_of_class_in_lib(ctx_, OB_SYS_WINDOW, &count, two.c_str());
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(names[0], "w_second");

  // The count is set to 99 again so that the 0 expected below can only come from the call and not
  // from a leftover.
  count = 99;
  EXPECT_EQ(ob_get_objnames_of_class(ctx_, OB_SYS_APPLICATION, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ob_has_object_of_class(ctx_, OB_SYS_APPLICATION), 0);
  EXPECT_EQ(ob_has_object_of_class(ctx_, OB_SYS_MENU), 1);
}

TEST_F(EntryListTest, DeclarationHashesAnswerTheFirstLibraryThatListsAName) {
  std::string one = library_with("one.kvl", {"w_dup.win", "d_rows.rzo", "w_dup.srw"});
  std::string two = library_with("two.kvl", {"w_dup.win", "f_calc.fun", "a_app.apl"});
  set_libraries({one, two});
  SH_LIST* hashes = ob_build_global_decl_hashes(ctx_, nullptr);
  ASSERT_NE(hashes, nullptr);
  // w_dup is in both libraries and must be answered from one.kvl. d_rows exists, but only as a
  // .rzo entry, and is expected to be as absent as a name that no library holds. The suffixes are
  // compared without their dot.
  const struct {
    const char* name;
    const char* library;  // null: not found
    const char* suffix;
  } cases[] = {{"w_dup", one.c_str(), "win"}, {"f_calc", two.c_str(), "fun"}, {"a_app", two.c_str(), "apl"},
               {"d_rows", nullptr, nullptr}, {"nothing", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_GLOBDECL* rec = ob_search_global_decl_hashes(ctx_, hashes, c.name);
    if (!c.library) {
      EXPECT_EQ(rec, nullptr);
      continue;
    }
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->name, c.name);
    EXPECT_STREQ(rec->suffix, c.suffix);
    EXPECT_STREQ(rec->library, c.library);
  }
  ob_free_global_decl_hashes(ctx_, hashes);
}

}  // namespace
