// The session's library list.
#include "ob_session.h"
#include "obgroup.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Checks which library records a new list keeps, creates or frees, and what happens to the groups
// that belong to them. The lists are set through ob_set_liblist and then read back in order from
// the session. Since each call replaces the session's list, the list pointer has to be fetched
// again after it.
SH_LIST* list_of(obThis* ctx) { return static_cast<SH_LIST*>(ctx->liblist); }

// Copies kind and name out in list order, so the result stays usable after a later call has freed
// the records.
std::vector<std::pair<int, std::string>> records(obThis* ctx) {
  std::vector<std::pair<int, std::string>> out;
  SH_LIST* list = list_of(ctx);
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    auto* rec = static_cast<OB_LIBRARY_REC*>(p);
    out.emplace_back(rec->kind, rec->name);
  }
  return out;
}

TEST(ObLibList, SystemLibraryFirstThenTheNamesInOrder) {
  Scratch scratch;
  Session s;
  const char* names[] = {"c:\\app\\main.kvl", "c:\\app\\more.kvl"};
  std::string log = scratch.file("liblist.log");
  // The trace is switched on to show that the function reports both its entry and its exit.
  s.trace_to(log, {OB_TRACE_LOADER});
  EXPECT_EQ(ob_set_liblist(s.ctx(), names, 2), 1);
  std::string text = kvtest::read_file(log);
  EXPECT_NE(text.find("Entering ob_set_liblist"), std::string::npos) << text;
  EXPECT_NE(text.find("Leaving ob_set_liblist"), std::string::npos) << text;
  using R = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(records(s.ctx()), (R{{OB_LIB_SYSTEM, "kvvm70j.dll"}, {OB_LIB_LISTED, names[0]}, {OB_LIB_LISTED, names[1]}}));
  // Null names with a count of 0 are valid and leave the system library alone in the list.
  EXPECT_EQ(ob_set_liblist(s.ctx(), nullptr, 0), 1);
  EXPECT_EQ(records(s.ctx()), (R{{OB_LIB_SYSTEM, "kvvm70j.dll"}}));
  // The critical section must have been left again after both calls.
  EXPECT_EQ(+s.ctx()->lock_flags & OB_LOCK_HELD, 0u);
}

// Three groups from three libraries go through a second list that names only the first library
// again.
TEST(ObLibList, KeptLibrariesKeepTheirGroupsAndDroppedOnesFreeThem) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  const char* names[] = {"c:\\app\\main.kvl", "c:\\app\\more.kvl"};
  ob_set_liblist(ctx, names, 2);
  OB_GROUP* kept = ob_new_group(ctx, names[0], "w_kept.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  OB_GROUP* dropped = ob_new_group(ctx, names[1], "w_gone.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  OB_GROUP* system = ob_new_group(ctx, "kvvm70j.dll", "w_sys.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_TRUE(kept && dropped && system);
  // Ids are copied now, because the second call frees the dropped group and its structure can no
  // longer be read.
  uint16_t kept_id = kept->group_id, dropped_id = dropped->group_id, system_id = system->group_id;
  OB_LIBRARY_REC* main_rec = ob_liblist_find(ctx, names[0], list_of(ctx));

  // Spelled in another case, so the match must ignore case.
  const char* again[] = {"C:\\APP\\MAIN.KVL"};
  ob_set_liblist(ctx, again, 1);
  // The same address proves that the record was moved and not built anew, which is why its groups
  // are still there.
  EXPECT_EQ(ob_liblist_find(ctx, names[0], list_of(ctx)), main_rec);
  EXPECT_EQ(ob_liblist_find(ctx, names[1], list_of(ctx)), nullptr);
  EXPECT_EQ(ob_group_data_srch(ctx, kept_id), kept);
  // The system library was not named, yet its record is carried over in every call.
  EXPECT_EQ(ob_group_data_srch(ctx, system_id), system);
  EXPECT_EQ(ob_group_data_srch(ctx, dropped_id), nullptr);
  auto* table = static_cast<OB_GROUP_ENTRY*>(ctx->group_table);
  // A null entry name means the id is free for the next group.
  EXPECT_EQ(table[dropped_id].entry_name, nullptr);
  EXPECT_EQ(table[dropped_id].library, nullptr);
}

TEST(ObLibList, DroppingEntryCachesFreesEveryRecordsList) {
  Scratch scratch;
  Session s;
  const char* names[] = {"a.kvl", "b.kvl"};
  ob_set_liblist(s.ctx(), names, 2);
  SH_LIST* list = list_of(s.ctx());
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    auto* rec = static_cast<OB_LIBRARY_REC*>(p);
    // Setting the library list does not fill this cache, so the test gives each of the three
    // records one by hand.
    rec->entry_names = shlist_new(s.pool(), nullptr);
    shlist_insert(rec->entry_names, kvstg_strdup(s.pool(), "x.win", nullptr));
  }
  ob_liblist_drop_entry_caches(s.ctx());
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list))
    EXPECT_EQ(static_cast<OB_LIBRARY_REC*>(p)->entry_names, nullptr);
}

}  // namespace
