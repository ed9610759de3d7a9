// The session's library list.
#include "ob_session.h"
#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "core/api/obsearch.h"
#include "core/sessions/session_world.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/oblocks.h"

namespace {

using obtest::Scratch;
using obtest::Session;

SH_LIST* list_of(obThis* ctx) { return ctx->liblist; }

// A group made in memory for the entry of the library.
OB_GROUP* new_group(obThis* ctx, const char* library, const char* entry) {
  // A library that is not in the list gets a record of kind OB_LIB_OUTSIDE this way, which the
  // tests of outside libraries rely on.
  return ob_new_group(ctx, library, entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
}

// Copies kind and name in search order, so the result stays usable after a list change has freed
// the records. The walk moves the list's current record.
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
  s.trace_to(log, {OB_TRACE_LOADER});
  EXPECT_EQ(ob_set_liblist(s.ctx(), names, 2), 1);
  std::string text = kvtest::read_file(log);
  EXPECT_NE(text.find("Entering ob_set_liblist"), std::string::npos) << text;
  EXPECT_NE(text.find("Leaving ob_set_liblist"), std::string::npos) << text;
  using R = std::vector<std::pair<int, std::string>>;
  // The system library was not among the names passed; ob_set_liblist puts its record in front by
  // itself.
  EXPECT_EQ(records(s.ctx()), (R{{OB_LIB_SYSTEM, "kvvm70j.dll"}, {OB_LIB_LISTED, names[0]}, {OB_LIB_LISTED, names[1]}}));
  // A null array with count zero is a valid empty list: both libraries have no groups and are
  // freed, and the system record is moved across.
  EXPECT_EQ(ob_set_liblist(s.ctx(), nullptr, 0), 1);
  EXPECT_EQ(records(s.ctx()), (R{{OB_LIB_SYSTEM, "kvvm70j.dll"}}));
  // Each call enters the critical section, so a held flag here would mean a return without leaving
  // it.
  EXPECT_EQ(+s.ctx()->lock_flags & OB_LOCK_HELD, 0u);
}

TEST(ObLibList, KeptLibrariesKeepTheirGroupsAndDroppedOnesFreeThem) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  const char* names[] = {"c:\\app\\main.kvl", "c:\\app\\more.kvl"};
  ob_set_liblist(ctx, names, 2);
  OB_GROUP* kept = new_group(ctx, names[0], "w_kept.win");
  OB_GROUP* dropped = new_group(ctx, names[1], "w_gone.win");
  OB_GROUP* system = new_group(ctx, "kvvm70j.dll", "w_sys.win");
  ASSERT_TRUE(kept && dropped && system);
  // The ids are read before the change because the dropped group is freed by it and its pointer
  // may not be followed afterwards.
  uint16_t kept_id = kept->group_id, dropped_id = dropped->group_id, system_id = system->group_id;
  OB_LIBRARY_REC* main_rec = ob_liblist_find(ctx, names[0], list_of(ctx));

  // Names are compared without regard to case, so this finds the old record. That record itself is
  // moved to the new list, which is why its address is compared below.
  const char* again[] = {"C:\\APP\\MAIN.KVL"};
  ob_set_liblist(ctx, again, 1);
  EXPECT_EQ(ob_liblist_find(ctx, names[0], list_of(ctx)), main_rec);
  EXPECT_EQ(ob_liblist_find(ctx, names[1], list_of(ctx)), nullptr);
  // An unlocked group keeps its address only when this session is the sole holder of the old
  // loader; carry_groups then registers the same group in the new loader under its old id.
  EXPECT_EQ(ob_group_data_srch(ctx, kept_id), kept);
  EXPECT_EQ(ob_group_data_srch(ctx, system_id), system);
  EXPECT_EQ(ob_group_data_srch(ctx, dropped_id), nullptr);
  auto* table = ctx->group_table;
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
    // Fills the cache by hand. List and string both come from the session's pool, because dropping
    // the cache frees the strings along with the list.
    rec->entry_names = shlist_new(s.pool(), nullptr);
    shlist_insert(rec->entry_names, kvstg_strdup(s.pool(), "x.win", nullptr));
  }
  ob_liblist_drop_entry_caches(s.ctx());
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list))
    EXPECT_EQ(static_cast<OB_LIBRARY_REC*>(p)->entry_names, nullptr);
}

std::vector<std::string> listed(obThis* ctx) {
  // Starts at -1 so that the check for zero shows the call wrote the count even when it answers
  // null.
  int count = -1;
  char** block = ob_get_liblist(ctx, &count);
  std::vector<std::string> out(block, block + (block ? count : 0));
  if (!block) {
    EXPECT_EQ(count, 0);
  }
  // One free is enough: the pointer array and the texts it points to lie in a single block.
  kvstg_fee(ctx->pool, block);
  return out;
}

TEST(ObLibList, GetListAnswersOnlyTheListedLibrariesInOrder) {
  using V = std::vector<std::string>;
  struct Case {
    V names;
    V outside;  // libraries reached outside the list
    V expected;
  } cases[] = {
      {{}, {}, {}},
      {{}, {"c:\\other.kvl"}, {}},
      {{"b.kvl", "a.kvl"}, {}, {"b.kvl", "a.kvl"}},
      {{"main.kvl", "kvvm70j.dll"}, {"x.kvl"}, {"main.kvl"}},
  };
  for (const Case& c : cases) {
    // A new session for each case keeps the records of one case out of the next.
    Session s;
    std::vector<const char*> names;
    for (const std::string& n : c.names) names.push_back(n.c_str());
    ob_set_liblist(s.ctx(), names.data(), static_cast<int>(names.size()));
    // Added after the list is set, since setting it would drop an outside library that has neither
    // a locked group nor instances.
    for (const std::string& n : c.outside) ob_liblist_add(s.ctx(), list_of(s.ctx()), n.c_str(), OB_LIB_OUTSIDE);
    EXPECT_EQ(listed(s.ctx()), c.expected) << c.names.size() << " names";
  }
}

TEST(ObLibList, DefaultApplicationNamesItsEntry) {
  Session s;
  obThis* ctx = s.ctx();
  // The suffix is appended whatever the name holds: x.y becomes x.y.apl, and an empty name gives
  // just .apl.
  struct Case {
    const char* library;
    const char* application;
    const char* entry;
  } cases[] = {{"c:\\app\\main.kvl", "demo", "demo.apl"}, {"other.kvl", "x.y", "x.y.apl"}, {"k.kvl", "", ".apl"}};
  for (const Case& c : cases) {
    ob_set_default_appl(ctx, c.library, c.application);
    EXPECT_STREQ(ctx->appl_library, c.library);
    EXPECT_STREQ(ctx->appl_entry, c.entry);
  }
  // The stored names are copies.
  std::string library = "mine.kvl", application = "app";
  ob_set_default_appl(ctx, library.c_str(), application.c_str());
  library[0] = application[0] = 'X';
  EXPECT_STREQ(ctx->appl_library, "mine.kvl");
  EXPECT_STREQ(ctx->appl_entry, "app.apl");
}

TEST(ObLibList, ValidationRefusesToDropALibraryWhoseGroupHasInstances) {
  Session s;
  obThis* ctx = s.ctx();
  const char* names[] = {"c:\\app\\main.kvl", "c:\\app\\more.kvl"};
  ob_set_liblist(ctx, names, 2);
  OB_GROUP* in_main = new_group(ctx, names[0], "w_main.win");
  OB_GROUP* in_system = new_group(ctx, "kvvm70j.dll", "w_sys.win");
  ASSERT_TRUE(in_main && in_system);
  auto* table = ctx->group_table;
  // The counts are set by hand, with no real instances behind them. The one in the system library
  // shows that it is exempt: no case names that library, yet the first two still answer 1.
  table[in_main->group_id].instance_count = 1;
  table[in_system->group_id].instance_count = 1;

  const char* keep_main[] = {"C:\\APP\\MAIN.KVL"};
  const char* drop_main[] = {names[1]};
  // keep_main drops only more.kvl, which has no group, so it answers 1. drop_main leaves main.kvl
  // unmarked with a count of 1, so it is refused, as is the empty list.
  struct Case {
    const char* const* names;
    int count;
    int expected;
  } cases[] = {{names, 2, 1}, {keep_main, 1, 1}, {drop_main, 1, OB_LIBLIST_IN_USE}, {nullptr, 0, OB_LIBLIST_IN_USE}};
  for (const Case& c : cases) EXPECT_EQ(ob_validate_liblist(ctx, c.names, c.count), c.expected) << c.count;
  // Validation changes nothing; without instances the list may go.
  EXPECT_EQ(listed(ctx), (std::vector<std::string>{names[0], names[1]}));
  table[in_main->group_id].instance_count = 0;
  EXPECT_EQ(ob_validate_liblist(ctx, nullptr, 0), 1);
}

TEST(ObLibList, SettingTheSameListAgainKeepsTheGroupIds) {
  Session s;
  obThis* ctx = s.ctx();
  const char* names[] = {"c:\\app\\main.kvl", "c:\\app\\more.kvl"};
  ob_set_liblist(ctx, names, 2);
  OB_GROUP* a = new_group(ctx, names[0], "w_a.win");
  OB_GROUP* b = new_group(ctx, names[1], "w_b.win");
  ASSERT_TRUE(a && b);
  uint16_t ida = a->group_id, idb = b->group_id;
  // The second round starts from the loader that the first one left in place, so groups already
  // carried over once must survive being carried again.
  for (int round = 0; round < 2; ++round) {
    ob_set_liblist(ctx, names, 2);
    EXPECT_EQ(ob_group_data_srch(ctx, ida), a);
    EXPECT_EQ(ob_group_data_srch(ctx, idb), b);
    // The unary plus passes a copy of the field, as the macro would otherwise bind a reference to
    // a field of a packed record.
    EXPECT_EQ(+a->group_id, ida);
    EXPECT_EQ(+b->group_id, idb);
  }
  EXPECT_NE(+ctx->group_loader, nullptr);
}

TEST(ObLibList, AnOutsideLibrarySurvivesAChangeOnlyWhileItsGroupIsLocked) {
  Session s;
  obThis* ctx = s.ctx();
  const char* names[] = {"main.kvl"};
  ob_set_liblist(ctx, names, 1);
  OB_GROUP* locked = new_group(ctx, "c:\\outside\\held.kvl", "w_held.win");
  OB_GROUP* loose = new_group(ctx, "c:\\outside\\loose.kvl", "w_loose.win");
  ASSERT_TRUE(locked && loose);
  uint16_t held_id = locked->group_id;
  // The lock has to be in place before the list is set: it alone separates the two outside
  // libraries, and loose is freed with its record by the change.
  ASSERT_EQ(ob_lock_group(ctx, held_id, 0), 1);
  ob_set_liblist(ctx, names, 1);
  OB_LIBRARY_REC* held = ob_liblist_find(ctx, "c:\\outside\\held.kvl", list_of(ctx));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(+held->kind, OB_LIB_OUTSIDE);
  EXPECT_EQ(ob_liblist_find(ctx, "c:\\outside\\loose.kvl", list_of(ctx)), nullptr);
  EXPECT_EQ(ob_group_data_srch(ctx, held_id), locked);
  EXPECT_EQ(listed(ctx), std::vector<std::string>{"main.kvl"});
}

// A library that leaves the list while an instance of one of its classes
// lives stays loaded, outside the list, until a later change finds it
// unused: the instance's events still run, its class is no longer found by
// name, and the list shows only what was set.
TEST(ObLibList, ALibraryDroppedWhileItsInstanceLivesStaysUntilTheInstanceGoes) {
  WorldDir dir;
  obtest::ProbeRecorder recorder;
  SessionWorld world(dir.path(), "held");
  ASSERT_NE(world.app, nullptr);
  obThis* ctx = world.ctx;
  OB_LIBRARY_REC* listed_rec = ctx->group_table[world.app->group_id].library;
  ASSERT_NE(listed_rec, nullptr);
  // A copy of the name, because the record that owns it is freed by the last change while the name
  // is still needed for the search after it.
  const std::string library = listed_rec->name;
  OB_OBJECT* calc = world.create(world.calc);
  ASSERT_NE(calc, nullptr);
  // The reference is registered by the address of this variable, so the same variable must be
  // passed when it is cleared.
  uint32_t holder = (uint32_t)(uintptr_t)calc;
  ob_insert_instance_ref(ctx, calc, &holder);
  std::vector<uint32_t> pinged;
  recorder.hook = [&](obThis*) {
    const ProbeRun run = recorder.runs.back();
    if (world.is_run_of(run, world.ping)) pinged.push_back(run.args[0].value);
  };
  // Answers the invocation's code, 0 on success; that the event really ran is seen from n turning
  // up in pinged.
  auto ping = [&](uint32_t n) {
    OT_DATA_NODE arg{n, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}, result{};
    return ob_invoke_runtime_class(ob_inst_runtime_class(calc), ctx, calc, world.ping, 1, &arg, &result);
  };

  EXPECT_EQ(ob_validate_liblist(ctx, nullptr, 0), OB_LIBLIST_IN_USE);
  // ob_set_liblist does not ask the validation: it succeeds where that refuses, and keeps the
  // library in use as an outside one.
  ASSERT_EQ(ob_set_liblist(ctx, nullptr, 0), 1);
  EXPECT_EQ(listed(ctx), std::vector<std::string>{});
  OB_LIBRARY_REC* rec = ob_liblist_find(ctx, library.c_str(), list_of(ctx));
  ASSERT_NE(rec, nullptr) << "the library went with its instance alive";
  EXPECT_EQ(+rec->kind, OB_LIB_OUTSIDE);
  int enumeration = 0;
  EXPECT_EQ(ob_get_class_from_name(ctx, "n_calc", &enumeration), OB_NO_HANDLE);
  EXPECT_EQ(ping(7), 0);
  EXPECT_EQ(pinged, std::vector<uint32_t>{7});
  // Still in use at the next change; gone at the one after its instance.
  ASSERT_EQ(ob_set_liblist(ctx, nullptr, 0), 1);
  // The record was already outside and is kept again because of its instance.
  EXPECT_EQ(ping(8), 0);
  EXPECT_EQ(pinged, (std::vector<uint32_t>{7, 8}));
  // The last reference's end destroys the instance.
  ob_clear_instance_ref(ctx, &holder);
  // Validation looks at instances only, not at locks, so it answers 1 although the next change
  // still keeps the library.
  EXPECT_EQ(ob_validate_liblist(ctx, nullptr, 0), 1);
  // Outside the list it follows the rule of such libraries: kept while a
  // group of it is locked (the world's group was made locked for writing).
  ASSERT_EQ(ob_set_liblist(ctx, nullptr, 0), 1);
  EXPECT_NE(ob_liblist_find(ctx, library.c_str(), list_of(ctx)), nullptr);
  // With the lock gone as well as the instance, neither reason to keep the record holds and the
  // next change frees it.
  ASSERT_EQ(ob_unlock_group(ctx, world.app->group_id), 1);
  ASSERT_EQ(ob_set_liblist(ctx, nullptr, 0), 1);
  EXPECT_EQ(ob_liblist_find(ctx, library.c_str(), list_of(ctx)), nullptr);
  // The hook refers to pinged and world, which are destroyed before the recorder, so it is taken
  // off while both still exist.
  recorder.hook = nullptr;
}

}  // namespace
