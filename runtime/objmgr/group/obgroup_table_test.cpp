// The session's group table: new groups, ids, lookups and freeing.
#include <string.h>

#include "ob_session.h"
#include "obconpool.h"
#include "obgroup.h"
#include "oblookup.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Checks the group table through the exported functions and by reading the session's table
// directly. Each test opens a session of its own, so ids start at 0 and the expected numbers can
// be written out. Between them the tests follow a group from its bare structure through
// registration, lookup and time stamps to the freeing of its entry and the reuse of its id.
OB_GROUP_ENTRY* table(obThis* ctx) { return static_cast<OB_GROUP_ENTRY*>(ctx->group_table); }

const char* name_of(const OB_GROUP* g) { return reinterpret_cast<const char*>(OB_CONST_ADDR(g->conpool, g->name)); }

// The test makes no init call of its own, so these values are what the session's setup leaves
// behind.
TEST(ObGroupTable, InitInstallsTheKeyFunctionAndAnEmptyTable) {
  Scratch scratch;
  Session s;
  EXPECT_EQ(s.ctx()->symbol_keyfunc, reinterpret_cast<void*>(ob_looksym_keyfunc));
  EXPECT_EQ(s.ctx()->group_table, nullptr);
  EXPECT_EQ(s.ctx()->group_table_size, 0u);
}

// The numbers are written out instead of the constants' names, so changing a growth step or bucket
// count shows up here.
TEST(ObGroupTable, NewStructureIsEmptyAndNamed) {
  Scratch scratch;
  Session s;
  OB_GROUP* g = ob_create_group_structure(s.ctx(), "w_main");
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(name_of(g), "w_main");
  EXPECT_EQ(g->format_stamp, OB_GROUP_STAMP);
  EXPECT_EQ(g->group_id, OB_NO_GROUP);
  EXPECT_EQ(OB_GROUP_KIND(g->flags), 0);
  EXPECT_EQ(g->changed, 0u);
  ASSERT_NE(g->subpool, nullptr);
  // The structure is created with the plain name; the prefix is part of the subpool's name only.
  EXPECT_STREQ(g->subpool->name, "@SP@w_main");
  EXPECT_EQ(g->conpool->growth, 200u);
  EXPECT_EQ(g->shared_vars.buckets, 8);
  EXPECT_EQ(g->shared_vars.grow_count, 16);
  EXPECT_EQ(g->shared_vars.pool_size, 50);
  EXPECT_NE(g->type_table, nullptr);
  EXPECT_NE(g->glbsym, nullptr);
  // This group was never registered, so no table entry would free it.
  ob_del_group_structure(s.ctx(), g);
  EXPECT_EQ(ob_create_group_structure(s.ctx(), nullptr), nullptr);
}

// Ids 0 to 9 fill the first table of 10 entries, and the eleventh group, with id 10, makes it grow
// to 20. Id 3 is then freed and must be handed out again.
TEST(ObGroupTable, NewGroupsTakeTheFirstFreeIdAndTheTableGrowsByTen) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  std::vector<OB_GROUP*> groups;
  for (int i = 0; i < 11; ++i) {
    std::string entry = "u_obj" + std::to_string(i) + ".udo";
    OB_GROUP* g = ob_new_group(ctx, "kvvm70j.dll", entry.c_str(), OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->group_id, i);
    EXPECT_EQ(ctx->group_table_size, i < 10 ? 10u : 20u);
    groups.push_back(g);
  }
  // The group pointer from before the growth is still good, because only the table may move and
  // groups lie in their own subpools.
  OB_GROUP* g3 = groups[3];
  EXPECT_STREQ(name_of(g3), "u_obj3");
  EXPECT_STREQ(g3->entry_name, "u_obj3.udo");
  EXPECT_EQ(g3->changed, 1u);
  EXPECT_NE(g3->mod_time, 0u);
  OB_GROUP_ENTRY* e = &table(ctx)[3];
  EXPECT_STREQ(e->entry_name, "u_obj3.udo");
  EXPECT_EQ(e->mod_time, g3->mod_time);
  EXPECT_EQ(e->lock_state, static_cast<uint32_t>(OB_LOCK_UNLOCKED));
  // Copied from the new flag, which a fresh slot sets to 1.
  EXPECT_EQ(e->source_word, 1u);
  EXPECT_EQ(e->instances.step, 20u);
  // The item is a pointer, so this expects a 32-bit build.
  EXPECT_EQ(e->instances.itemsize, 4u);
  ASSERT_NE(e->slot, nullptr);
  EXPECT_EQ(e->slot->group, g3);
  EXPECT_EQ(ob_group_data_srch(ctx, 3), g3);

  ob_free_group_entry(ctx, table(ctx), 3);
  EXPECT_EQ(table(ctx)[3].entry_name, nullptr);
  EXPECT_EQ(table(ctx)[3].slot, nullptr);
  EXPECT_EQ(ob_group_data_srch(ctx, 3), nullptr);
  // Ids 11 to 19 are free as well, but the search runs from 0 and meets 3 first.
  OB_GROUP* again = ob_new_group(ctx, "kvvm70j.dll", "u_again.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->group_id, 3);
  EXPECT_EQ(ob_group_data_srch(ctx, 3), again);
}

// A group that is registered but only partly loaded must be as invisible to the lookup as an id
// with no group.
TEST(ObGroupTable, LookupOfAnIdWithoutALoadedGroupAnswersNone) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* partial = ob_new_group(ctx, "kvvm70j.dll", "w_part.win", OB_LOCK_UNLOCKED, OB_LOAD_GLBSYM);
  ASSERT_NE(partial, nullptr);
  // The partial group has id 0; 1 and 9 are empty entries, 10 is the first id past the table, and
  // the last is the value for no group.
  const uint16_t ids[] = {partial->group_id, 1, 9, 10, 500, OB_NO_GROUP};
  for (uint16_t id : ids) {
    SCOPED_TRACE(id);
    // Cleared on every pass, because the lookup only ever sets it and an old value would hide a
    // miss that reports nothing.
    ctx->group_status = 0;
    EXPECT_EQ(ob_group_data_srch(ctx, id), nullptr);
    EXPECT_EQ(ctx->group_status, OB_GROUP_STATUS_NOT_FOUND);
  }
}

// The two spellings differ in case alone and must share one record.
TEST(ObGroupTable, GroupsOfAnUnlistedLibraryGetARecordOfTheirOwn) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  OB_GROUP* a = ob_new_group(ctx, "c:\\apps\\other.kvl", "w_a.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  OB_GROUP* b = ob_new_group(ctx, "C:\\APPS\\OTHER.KVL", "w_b.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_TRUE(a && b);
  SH_LIST* list = static_cast<SH_LIST*>(ctx->liblist);
  // The system library's record and the one added for the first group.
  EXPECT_EQ(shlist_get_count(list), 2u);
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx, "c:\\apps\\other.kvl", list);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, OB_LIB_OUTSIDE);
  EXPECT_EQ(table(ctx)[a->group_id].library, rec);
  EXPECT_EQ(table(ctx)[b->group_id].library, rec);
  ASSERT_EQ(shlist_get_count(rec->groups), 2u);
  // Items are ids plus one, so groups 0 and 1 are listed as 1 and 2.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(shlist_get_first(rec->groups)), a->group_id + 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(shlist_get_next(rec->groups)), b->group_id + 1u);

  ob_free_group_entry(ctx, table(ctx), a->group_id);
  ASSERT_EQ(shlist_get_count(rec->groups), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(shlist_get_first(rec->groups)), b->group_id + 1u);
  // Index 0 is the freed group's entry, written as a number because the group can no longer be
  // read.
  EXPECT_EQ(table(ctx)[0].lock_state, static_cast<uint32_t>(OB_LOCK_UNLOCKED));
}

// Both times are set back to 1 first, so the new stamp is visible without waiting for the clock to
// advance.
TEST(ObGroupTable, TouchUpdatesGroupAndEntry) {
  Scratch scratch;
  Session s;
  OB_GROUP* g = ob_new_group(s.ctx(), "kvvm70j.dll", "w_a.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(g, nullptr);
  g->mod_time = 1;
  table(s.ctx())[g->group_id].mod_time = 1;
  ob_touch_group(s.ctx(), g);
  EXPECT_GT(g->mod_time, 1u);
  EXPECT_EQ(table(s.ctx())[g->group_id].mod_time, g->mod_time);
}

}  // namespace
