// The session's group table: new groups, lookups by id and by name, the
// lists handed out, and the operations on groups and their library entries.
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "core/api/obconpool.h"
#include "core/api/oblookup.h"

namespace {

const char* name_of(const OB_GROUP* g) { return reinterpret_cast<const char*>(OB_CONST_ADDR(g->conpool, g->name)); }

std::set<uint16_t> ids_of(SH_LIST* list) {
  std::set<uint16_t> ids;
  for (void* p = list ? shlist_get_first(list) : nullptr; p; p = shlist_get_next(list))
    ids.insert(*static_cast<uint16_t*>(p));
  return ids;
}

TEST_F(GroupTest, NewStructureIsEmptyAndNamed) {
  OB_GROUP* g = ob_create_group_structure(ctx_, "w_main");
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(name_of(g), "w_main");
  EXPECT_EQ(g->format_stamp, OB_GROUP_STAMP);
  EXPECT_EQ(g->group_id, OB_NO_GROUP);
  EXPECT_EQ(OB_GROUP_KIND(g->flags), 0);
  EXPECT_EQ(g->changed, 0u);
  ASSERT_NE(g->subpool, nullptr);
  EXPECT_STREQ(g->subpool->name, "@SP@w_main");
  EXPECT_EQ(g->conpool->growth, 200u);
  EXPECT_EQ(g->shared_vars.buckets, 8);
  EXPECT_EQ(g->shared_vars.grow_count, 16);
  EXPECT_EQ(g->shared_vars.pool_size, 50);
  EXPECT_NE(g->type_table, nullptr);
  EXPECT_NE(g->glbsym, nullptr);
  ob_del_group_structure(ctx_, g);
  EXPECT_EQ(ob_create_group_structure(ctx_, nullptr), nullptr);
}

// Every step that makes a group, takes it out of memory or frees it
// raises the generation by which callers know their kept routes are stale.
TEST_F(GroupTest, MakingAndFreeingGroupsRaisesTheGeneration) {
  uint32_t seen = ob_group_generation();
  const auto raised = [&] {
    const uint32_t now = ob_group_generation();
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  OB_GROUP* loose = ob_create_group_structure(ctx_, "w_loose");
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(raised()) << "made";
  ob_del_group_structure(ctx_, loose);
  EXPECT_TRUE(raised()) << "freed";
  OB_GROUP* g = empty_group("u_gen.udo");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(raised()) << "registered";
  const uint16_t id = g->group_id;
  ob_remove_group_from_memory(ctx_, g);
  EXPECT_TRUE(raised()) << "out of memory";
  ob_free_group_entry(ctx_, ctx_->group_table, id);
  EXPECT_TRUE(raised()) << "entry freed";
  EXPECT_FALSE(raised()) << "nothing done";
}

TEST_F(GroupTest, NewGroupIsRegisteredChangedAndFoundById) {
  OB_GROUP* g = empty_group("u_a.udo");
  ASSERT_NE(g, nullptr);
  uint16_t id = g->group_id;
  OB_GROUP_ENTRY* e = entry(id);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->entry_name, "u_a.udo");
  EXPECT_STREQ(g->entry_name, "u_a.udo");
  ASSERT_NE(e->slot, nullptr);
  EXPECT_EQ(e->slot->group, g);
  EXPECT_EQ(e->lock_state, static_cast<uint32_t>(OB_LOCK_UNLOCKED));
  EXPECT_EQ(e->source_word, 1u);
  EXPECT_EQ(g->changed, 1u);
  EXPECT_NE(g->mod_time, 0u);
  EXPECT_EQ(e->mod_time, g->mod_time);
  EXPECT_EQ(ob_group_find(ctx_, id), g);
  EXPECT_EQ(ob_group_data_srch(ctx_, id), g);
  EXPECT_STREQ(ob_get_group_name(ctx_, id), "u_a");
  EXPECT_STREQ(ob_get_group_lib(ctx_, id), lib_.c_str());
}

TEST_F(GroupTest, InlineLookupOfNoGroupOrBeyondTheTableLeavesTheTableAlone) {
  uint32_t size = ctx_->group_table_size;
  for (uint32_t id : {static_cast<uint32_t>(OB_NO_GROUP), size, size + 7}) {
    SCOPED_TRACE(id);
    ctx_->group_status = 5;
    EXPECT_EQ(ob_group_find(ctx_, static_cast<uint16_t>(id)), nullptr);
    if (id == OB_NO_GROUP) {
      EXPECT_EQ(0, +ctx_->group_status);
    }
    EXPECT_EQ(size, +ctx_->group_table_size);
  }
}

TEST_F(GroupTest, GroupIdInLibraryIsFoundIgnoringCase) {
  OB_GROUP* g = empty_group("w_Main.win");
  ASSERT_NE(g, nullptr);
  std::string upper_lib = lib_;
  for (char& c : upper_lib) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string library;
    const char* entry;
    uint16_t id;
  } cases[] = {
      {lib_, "w_Main.win", g->group_id},   {lib_, "W_MAIN.WIN", g->group_id}, {upper_lib, "w_main.win", g->group_id},
      {lib_, "w_main.udo", OB_NO_GROUP},   {lib_ + "x", "w_main.win", OB_NO_GROUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + " " + c.entry);
    EXPECT_EQ(c.id, ob_find_group_id_in_lib(ctx_, c.library.c_str(), c.entry));
    EXPECT_EQ(c.id, ob_is_group_in_memory(ctx_, c.library.c_str(), c.entry));
    OB_GROUP* found = ob_get_group_by_lib(ctx_, c.library.c_str(), c.entry);
    EXPECT_EQ(c.id == OB_NO_GROUP ? nullptr : g, found);
  }
}

TEST_F(GroupTest, FreeGroupIdIsTheKnownIdElseTheFirstFreeEntry) {
  OB_GROUP* a = empty_group("u_a.udo");
  OB_GROUP* b = empty_group("u_b.udo");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->group_id, ob_find_free_group_id(ctx_, "u_b.udo", lib_.c_str()));
  uint16_t freed = a->group_id;
  ob_free_group_entry(ctx_, ctx_->group_table, freed);
  EXPECT_EQ(nullptr, entry(freed)->entry_name);
  EXPECT_EQ(nullptr, entry(freed)->slot);
  EXPECT_EQ(static_cast<uint32_t>(OB_LOCK_UNLOCKED), entry(freed)->lock_state);
  EXPECT_EQ(OB_NO_GROUP, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_a.udo"));
  // The first entry without a name, at the latest the one just freed.
  uint16_t first_free = ob_find_free_group_id(ctx_, "u_new.udo", lib_.c_str());
  EXPECT_LE(first_free, freed);
  EXPECT_EQ(nullptr, entry(first_free)->entry_name);
  for (uint16_t i = 0; i < first_free; ++i) EXPECT_NE(nullptr, entry(i)->entry_name) << i;
}

TEST_F(GroupTest, InstanceListWalksSkipFreedSlots) {
  OB_GROUP* g = empty_group("u_inst.udo");
  ASSERT_NE(g, nullptr);
  uint16_t id = g->group_id;
  OB_GROUP_ENTRY* e = entry(id);
  EXPECT_EQ(nullptr, ob_get_group_instlist_as_shlist(ctx_, id));
  CountedInstance first, second;
  void** items = put_instances(id, {&first, nullptr, nullptr, &second}, 2);
  // Slots 1 and 2 are free: 1 chains to 2, 2 ends the chain.
  items[1] = &items[2];
  e->free_head = &items[1];
  SH_LIST* list = ob_get_group_instlist_as_shlist(ctx_, id);
  ASSERT_NE(nullptr, list);
  std::vector<void*> seen;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) seen.push_back(p);
  EXPECT_EQ((std::vector<void*>{&first, &second}), seen);
  ob_delete_instlist_shlist(ctx_, list);

  ob_release_instlist(ctx_, e);
  for (CountedInstance* inst : {&first, &second}) {
    EXPECT_EQ(1, inst->destroyed);
    EXPECT_EQ(1u, inst->last_word);
    EXPECT_EQ(0, inst->last_force);
  }
  EXPECT_EQ(0u, e->instance_count);
  EXPECT_EQ(nullptr, e->free_head);
  EXPECT_EQ(nullptr, e->instances.data);
}

TEST_F(GroupTest, GroupsListHoldsTheGroupsWithASlot) {
  OB_GROUP* a = empty_group("u_a.udo");
  OB_GROUP* b = empty_group("u_b.udo");
  ASSERT_TRUE(a && b);
  uint16_t ida = a->group_id, idb = b->group_id;
  SH_LIST* before = ob_get_groups_shlist(ctx_);
  EXPECT_EQ((std::set<uint16_t>{ctx_->system_group_id, ida, idb}), ids_of(before));
  ob_delete_groups_shlist(ctx_, before);
  ob_restore_group(ctx_, ida);
  SH_LIST* after = ob_get_groups_shlist(ctx_);
  EXPECT_EQ((std::set<uint16_t>{ctx_->system_group_id, idb}), ids_of(after));
  ob_delete_groups_shlist(ctx_, after);
}

TEST_F(GroupTest, SavedGroupIsReadAgainAfterRestore) {
  uint16_t id = group_with_class("u_saved.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  EXPECT_TRUE(has_entry(lib_, "u_saved.grp"));
  ob_restore_group(ctx_, id);
  OB_GROUP_ENTRY* e = entry(id);
  EXPECT_EQ(nullptr, e->slot);
  EXPECT_STREQ("u_saved.grp", e->entry_name);
  EXPECT_STREQ(lib_.c_str(), ob_get_group_lib(ctx_, id));
  OB_GROUP* again = ob_group_find(ctx_, id);
  ASSERT_NE(nullptr, again);
  EXPECT_STREQ("u_saved", name_of(again));
  EXPECT_EQ(0u, again->changed);
  EXPECT_NE(OB_NO_CLASS, ob_type_reference(ctx_, again, "u_saved"));
}

// Splitting a stored source into blocks needs the script compiler's
// scanner, which this system does not ship: the source of a group read from
// a library then stays unloaded and the reader's status is left.
TEST_F(GroupTest, SourceIsThereForAGroupMadeInMemoryOnly) {
  uint16_t id = group_with_class("u_src.grp");
  OB_GROUP* g = ob_group_find(ctx_, id);
  char text[] = "global type u_src from nonvisualobject\r\nend type\r\n";
  ob_set_class_source(ctx_, g, ob_type_reference(ctx_, g, "u_src"), text, sizeof text - 1);
  EXPECT_EQ(1, ob_load_group_source(ctx_, id));
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  EXPECT_TRUE(has_entry(lib_, "u_src.srg"));
  ob_restore_group(ctx_, id);
  ASSERT_NE(nullptr, ob_group_find(ctx_, id));
  ASSERT_EQ(0u, entry(id)->source_word);
  EXPECT_EQ(0, ob_load_group_source(ctx_, id));
  EXPECT_NE(0, +ctx_->group_status);
  EXPECT_EQ(0u, entry(id)->source_word);
}

TEST_F(GroupTest, GlobalSymbolsAreReadAloneUntilTheGroupIsLookedUp) {
  uint16_t saved = group_with_class("u_head.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, saved, lib_.c_str(), 1));
  OB_GROUP* in_memory = ob_group_find(ctx_, saved);
  EXPECT_EQ(in_memory, ob_open_group_glbsym(ctx_, lib_.c_str(), "u_head.grp"));
  ob_free_group_entry(ctx_, ctx_->group_table, saved);

  OB_GROUP* head = ob_open_group_glbsym(ctx_, lib_.c_str(), "u_head.grp");
  ASSERT_NE(nullptr, head);
  uint16_t id = head->group_id;
  ASSERT_NE(nullptr, entry(id)->slot);
  EXPECT_EQ(OB_LOAD_GLBSYM, entry(id)->slot->load_state);
  EXPECT_EQ(static_cast<uint32_t>(OB_LOCK_UNLOCKED), entry(id)->lock_state);
  OB_GROUP* full = ob_group_find(ctx_, id);
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(OB_LOAD_COMPLETE, entry(id)->slot->load_state);
  EXPECT_NE(OB_NO_CLASS, ob_type_reference(ctx_, full, "u_head"));
  EXPECT_EQ(nullptr, ob_open_group_glbsym(ctx_, lib_.c_str(), "u_nowhere.grp"));
}

TEST_F(GroupTest, SaveToAnotherLibraryRegistersTheGroupThere) {
  std::string other = make_library("other.kvl");
  uint16_t id = group_with_class("u_moved.grp");
  OB_GROUP* g = ob_group_find(ctx_, id);
  ASSERT_EQ(1, ob_group_save(ctx_, id, other.c_str(), 0));
  EXPECT_TRUE(has_entry(other, "u_moved.grp"));
  EXPECT_FALSE(has_entry(lib_, "u_moved.grp"));
  uint16_t there = ob_find_group_id_in_lib(ctx_, other.c_str(), "u_moved.grp");
  ASSERT_NE(OB_NO_GROUP, there);
  EXPECT_EQ(g, ob_group_find(ctx_, there));
  EXPECT_EQ(there, g->group_id);
}

TEST_F(GroupTest, EntrySetsAreCopiedMovedAndDeleted) {
  std::string second = make_library("second.kvl");
  std::string third = make_library("third.kvl");
  uint16_t id = group_with_class("u_set.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  EXPECT_EQ(1, ob_copy_group_with_name(ctx_, "u_set.grp", lib_.c_str(), second.c_str()));
  EXPECT_TRUE(has_entry(lib_, "u_set.grp"));
  EXPECT_TRUE(has_entry(second, "u_set.grp"));
  EXPECT_EQ(1, ob_move_group_with_name(ctx_, "u_set.grp", second.c_str(), third.c_str()));
  EXPECT_FALSE(has_entry(second, "u_set.grp"));
  EXPECT_TRUE(has_entry(third, "u_set.grp"));
  ob_delete_group_with_name(ctx_, lib_.c_str(), "u_set", OB_NO_CLASS);
  EXPECT_FALSE(has_entry(lib_, "u_set.grp"));
  EXPECT_EQ(OB_NO_GROUP, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_set.grp"));
  EXPECT_EQ(nullptr, entry(id)->entry_name);
}

TEST_F(GroupTest, DeleteGroupRemovesItsLibraryEntry) {
  uint16_t id = group_with_class("u_gone.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  ob_delete_group(ctx_, id);
  EXPECT_FALSE(has_entry(lib_, "u_gone.grp"));
  ob_restore_group(ctx_, id);
  EXPECT_EQ(nullptr, ob_group_find(ctx_, id));
}

TEST_F(GroupTest, DeclareMakesAMissingGroupReferenceOnlyFindsOne) {
  int id = ob_group_declare(ctx_, lib_.c_str(), "u_decl", OB_NO_CLASS);
  ASSERT_GE(id, 0);
  EXPECT_STREQ("u_decl.grp", entry(static_cast<uint16_t>(id))->entry_name);
  EXPECT_EQ(id, ob_group_declare(ctx_, lib_.c_str(), "u_decl", OB_NO_CLASS));
  EXPECT_EQ(id, ob_group_reference(ctx_, lib_.c_str(), "u_decl", OB_NO_CLASS));
  EXPECT_EQ(id, ob_group_reference(ctx_, nullptr, "u_decl", OB_NO_CLASS));
  EXPECT_EQ(OB_NO_GROUP, ob_group_reference(ctx_, lib_.c_str(), "u_absent", OB_NO_CLASS));
  EXPECT_EQ(OB_NO_GROUP, ob_group_reference(ctx_, nullptr, "u_absent", OB_NO_CLASS));
}

TEST_F(GroupTest, RenameCarriesTheEntryNames) {
  uint16_t id = group_with_class("u_old.grp");
  ASSERT_EQ(1, ob_rename_group(ctx_, id, "u_new"));
  OB_GROUP* g = ob_group_find(ctx_, id);
  EXPECT_STREQ("u_new", ob_get_group_name(ctx_, id));
  EXPECT_STREQ("u_new.grp", entry(id)->entry_name);
  EXPECT_STREQ("u_new.grp", entry(id)->slot->entry_name);
  EXPECT_STREQ("u_new.grp", g->entry_name);
  EXPECT_EQ(id, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_new.grp"));
  EXPECT_EQ(OB_NO_GROUP, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_old.grp"));
}

TEST_F(GroupTest, RenameOntoAnotherGroupFreesItUnlessItsClassIsAnAncestor) {
  struct Case {
    const char* what;
    bool other_is_ancestor;
  } cases[] = {{"unrelated", false}, {"ancestor", true}};
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string base = "u_base" + std::to_string(++serial);
    uint16_t other = group_with_class(base + ".grp");
    std::string mine = "u_mine" + std::to_string(serial) + ".grp";
    uint16_t id = c.other_is_ancestor ? derived_group(mine, other) : group_with_class(mine);
    ASSERT_EQ(1, ob_rename_group(ctx_, id, base.c_str()));
    EXPECT_EQ(c.other_is_ancestor, entry(other)->entry_name != nullptr);
  }
}

TEST_F(GroupTest, MoveGroupChangesItsLibraryRecord) {
  std::string other = make_library("listed.kvl");
  ASSERT_NE(nullptr, ob_liblist_add(ctx_, ctx_->liblist, other.c_str(), OB_LIB_LISTED));
  OB_GROUP* g = empty_group("u_mv.udo");
  ASSERT_NE(nullptr, g);
  uint16_t id = g->group_id;
  EXPECT_EQ(1, ob_move_group(ctx_, id, lib_.c_str()));
  EXPECT_STREQ(lib_.c_str(), ob_get_group_lib(ctx_, id));
  EXPECT_EQ(id, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_mv.udo"));
  EXPECT_EQ(1, ob_move_group(ctx_, id, other.c_str()));
  EXPECT_STREQ(other.c_str(), ob_get_group_lib(ctx_, id));
  EXPECT_EQ(id, ob_find_group_id_in_lib(ctx_, other.c_str(), "u_mv.udo"));
  EXPECT_EQ(OB_NO_GROUP, ob_find_group_id_in_lib(ctx_, lib_.c_str(), "u_mv.udo"));
  EXPECT_EQ(g, ob_group_find(ctx_, id));
}

TEST_F(GroupTest, OpenMakesTheGroupCurrentAndCloseGoesBack) {
  OB_GROUP* g = empty_group("u_open.udo");
  ASSERT_NE(nullptr, g);
  OB_GROUP* before = ctx_->current_group;
  ASSERT_NE(g, before);
  ASSERT_EQ(1, ob_open_group_id(ctx_, g->group_id));
  EXPECT_EQ(g, +ctx_->current_group);
  ob_close_group(ctx_);
  EXPECT_EQ(before, +ctx_->current_group);
  EXPECT_EQ(0, ob_open_group_id(ctx_, OB_NO_GROUP));
}

TEST_F(GroupTest, PoppedGroupIsReadAgainWhenItWasTakenOutOfMemory) {
  uint16_t id = group_with_class("u_pop.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  OB_GROUP* other = empty_group("u_top.udo");
  ASSERT_NE(nullptr, other);
  ASSERT_EQ(1, ob_open_group_id(ctx_, id));
  ASSERT_EQ(1, ob_open_group_id(ctx_, other->group_id));
  ob_restore_group(ctx_, id);
  ASSERT_EQ(nullptr, entry(id)->slot);
  ob_close_group(ctx_);
  ASSERT_NE(nullptr, +ctx_->current_group);
  EXPECT_EQ(id, +ctx_->current_group->group_id);
  EXPECT_STREQ("u_pop", ob_get_group_name(ctx_, id));
  EXPECT_NE(nullptr, entry(id)->slot);
  ob_close_group(ctx_);
}

TEST_F(GroupTest, RegistrationIndexesCountUp) {
  int first = ob_group_get_next_index(ctx_);
  EXPECT_EQ(first + 1, ob_group_get_next_index(ctx_));
  EXPECT_EQ(first + 2, ob_group_get_next_index(ctx_));
}

TEST_F(GroupTest, ApplicationGroupIsLoadedByItsNames) {
  uint16_t id = group_with_class("u_app.grp");
  ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
  ob_restore_group(ctx_, id);
  EXPECT_EQ(0, ob_load_appl_group(ctx_));
  ctx_->appl_library = kvstg_strdup(pool_, lib_.c_str(), nullptr);
  ctx_->appl_entry = kvstg_strdup(pool_, "u_app.grp", nullptr);
  EXPECT_EQ(1, ob_load_appl_group(ctx_));
  EXPECT_NE(nullptr, entry(id)->slot);
}

}  // namespace
