// Group loaders shared between sessions: loading on demand, one read per
// loader, loader reuse by library list, empty groups for missing entries,
// release of groups and of loaders, concurrent loads.
//
// Library reads are counted from the entry I/O layer's own trace: every
// open of an entry for reading writes an "Entering ob_open_entry_for_read"
// line (category 21) to the trace file of the session that reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostfile.h"
#include "ob_session.h"
#include "ob_section_test.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obenum.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/oblookup.h"
#include "core/api/oblocks.h"
#include "core/api/obroutine.h"
#include "core/api/obloader.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

namespace {

using obtest::Session;

const char* const kEntries[] = {"w_alpha.win", "w_beta.win", "u_gamma.udo"};

// A session with the helpers of these tests; end() ends it early, giving
// back its groups and its loader.
class Live {
 public:
  explicit Live(const char* system_library = nullptr) : session_(std::make_unique<Session>(system_library)) {}
  obThis* ctx() const { return session_->ctx(); }
  void end() { session_.reset(); }
  GroupLoader* loader() const { return ob_loader_of(ctx()); }
  void set_list(std::initializer_list<std::string> names) {
    std::vector<const char*> p;
    for (const std::string& n : names) p.push_back(n.c_str());
    ASSERT_EQ(ob_set_liblist(ctx(), p.data(), static_cast<int>(p.size())), 1);
  }
  void trace_reads(const std::string& file) { session_->trace_to(file, {OB_TRACE_ENTRYIO}); }

 private:
  std::unique_ptr<Session> session_;
};

int entry_reads(const std::string& file) {
  std::string text = kvtest::read_file(file);
  int n = 0;
  for (size_t at = text.find("Entering ob_open_entry_for_read"); at != std::string::npos;
       at = text.find("Entering ob_open_entry_for_read", at + 1))
    ++n;
  return n;
}

std::string name_of(const OB_GROUP* group) {
  return reinterpret_cast<const char*>(OB_CONST_ADDR(group->conpool, group->name));
}

OB_GROUP_ENTRY* entry_of(obThis* ctx, uint16_t id) {
  return id < ctx->group_table_size ? &ctx->group_table[id] : nullptr;
}

// Libraries of class groups whose main classes descend from the system
// classes of the runtime library's system type group; every session of a
// test runs on the runtime library as its system library.
class LoaderTest : public SessionTest {
 protected:
  void SetUp() override {
    // The loaders and the system type group that earlier tests' sessions
    // left to the process are not this test's.
    ob_destroy_loader_registry();
    SessionTest::SetUp();
    other_ = make_library("other.kvl");
    Live writer(system_.c_str());
    obThis* ctx = writer.ctx();
    ASSERT_NE(kvtest::open_runtime_group(ctx), nullptr);
    window_ = kvtest::system_class(ctx, "window");
    nonvisual_ = kvtest::system_class(ctx, "nonvisualobject");
    ASSERT_NE(window_, OB_NO_CLASS);
    ASSERT_NE(nonvisual_, OB_NO_CLASS);
    for (const std::string& lib : {lib_, other_})
      for (const char* entry : kEntries) write_class_group(ctx, lib, entry);
  }
  void TearDown() override {
    SessionTest::TearDown();
    ob_destroy_loader_registry();
  }

  static void store(obThis* ctx, const std::string& lib, const std::string& entry, OB_GROUP* group) {
    ASSERT_EQ(ob_open_lib_for_write(ctx, lib.c_str()), 0);
    ASSERT_EQ(ob_open_entry_for_write(ctx, entry.c_str(), nullptr), 0);
    EXPECT_EQ(ob_group_write(ctx, group), 0);
    ob_close_entry(ctx);
    ob_close_lib(ctx);
  }

  // The system class from which the main class of the entry's group
  // descends: window for a window entry, else nonvisualobject.
  uint16_t system_class_of(const std::string& entry) const {
    return entry.substr(entry.rfind('.')) == ".win" ? window_ : nonvisual_;
  }

  // Writes a group named after the entry, with its main class descending
  // from window (a window entry) or nonvisualobject and one shared variable.
  static void write_class_group(obThis* ctx, const std::string& lib, const std::string& entry) {
    std::string name = entry.substr(0, entry.rfind('.'));
    OB_GROUP* group = ob_new_group(ctx, lib.c_str(), entry.c_str(), OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(group, nullptr);
    const bool window = entry.substr(entry.rfind('.')) == ".win";
    OB_CLASS_HNDL ancestor =
        OB_HNDL(ctx->system_group_id, kvtest::system_class(ctx, window ? "window" : "nonvisualobject"));
    ASSERT_NE(OB_HNDL_CLASS(ob_class_declare(ctx, group->group_id, name.c_str(), ancestor, OB_NO_CLASS)), OB_NO_CLASS);
    // The session's copy of the shared variables is what is written.
    int status = 0;
    ob_var_declare(ctx, ob_group_entry(ctx, group->group_id)->shared_vars, ("s_" + name).c_str(), 0, 0, 1, &status);
    ASSERT_EQ(status, 0);
    store(ctx, lib, entry, group);
  }

  // Writes count class groups into the test's library, entries stem0.udo,
  // stem1.udo, ...; their names, fewer when writing one failed.
  std::vector<std::string> write_class_groups(const std::string& stem, int count) {
    std::vector<std::string> entries;
    Live writer(system_.c_str());
    if (!kvtest::open_runtime_group(writer.ctx())) return entries;
    for (int k = 0; k < count; ++k) {
      const std::string entry = stem + std::to_string(k) + ".udo";
      write_class_group(writer.ctx(), lib_, entry);
      if (::testing::Test::HasFatalFailure()) break;
      entries.push_back(entry);
    }
    return entries;
  }

  // A session on the test's system library with the library list, sharing
  // the process's system type group.
  std::unique_ptr<Live> session(std::initializer_list<std::string> names) {
    auto live = std::make_unique<Live>(system_.c_str());
    live->set_list(names);
    EXPECT_EQ(GroupLoaderRegistry::get()->open_system_type_group(live->ctx()), OB_LOADER_OK);
    return live;
  }

  OB_GROUP* load(obThis* ctx, const std::string& lib, const char* entry, int add = 0) {
    return ob_load_group_by_name(ctx, lib.c_str(), entry, OB_LOCK_UNLOCKED, add);
  }

  const std::string system_ = kvtest::kRuntimeLibrary;
  std::string other_;
  uint16_t window_ = 0, nonvisual_ = 0;
};

// The groups as stored: the prefix names the system class of the group's
// kind (0 for the system type group), every class keeps the slots it fills
// itself, and its events with routines count as scripted; the independent
// reader accepts them.
TEST_F(LoaderTest, StoredGroupsNameTheirKindAndKeepTheirOwnSlots) {
  auto prefix_word = [](const std::vector<uint8_t>& bytes) {
    return bytes.size() < 6 ? 0xFFFF : bytes[4] | bytes[5] << 8;
  };
  const std::vector<uint8_t> types = entry_bytes(system_, OB_SYSTEM_TYPE_ENTRY);
  EXPECT_EQ(prefix_word(types), 0);
  EXPECT_EQ(check_section("group", types), 0);
  ASSERT_NE(window_, nonvisual_);
  for (const std::string& lib : {lib_, other_}) {
    for (const char* entry : kEntries) {
      const std::vector<uint8_t> bytes = entry_bytes(lib, entry);
      EXPECT_EQ(prefix_word(bytes), system_class_of(entry)) << entry;
      EXPECT_EQ(check_section("group", bytes), 0) << entry;
    }
  }
}

TEST_F(LoaderTest, GroupsLoadOnceAndAreSharedUnderTheSameIds) {
  auto a = session({lib_, other_});
  std::string log_a = dir_ + "/a.log", log_b = dir_ + "/b.log";
  a->trace_reads(log_a);
  std::vector<OB_GROUP*> groups;
  std::vector<uint16_t> ids;
  for (const char* entry : kEntries) {
    OB_GROUP* g = load(a->ctx(), lib_, entry);
    ASSERT_NE(g, nullptr) << entry << " status " << a->ctx()->group_status;
    EXPECT_EQ(name_of(g), std::string(entry).substr(0, std::string(entry).rfind('.')));
    EXPECT_EQ(ob_group_data_srch(a->ctx(), g->group_id), g);
    groups.push_back(g);
    ids.push_back(g->group_id);
  }
  EXPECT_EQ(entry_reads(log_a), 3);
  ids.push_back(a->ctx()->system_group_id);
  EXPECT_EQ(std::set<uint16_t>(ids.begin(), ids.end()).size(), 4u) << "distinct ids";

  // The same names in other case: one loader, no second read.
  std::string upper_lib = lib_, upper_other = other_;
  for (std::string* text : {&upper_lib, &upper_other})
    for (char& ch : *text) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  auto b = session({upper_lib, upper_other});
  b->trace_reads(log_b);
  EXPECT_EQ(b->loader(), a->loader());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(load(b->ctx(), lib_, kEntries[i]), groups[i]) << kEntries[i];
    EXPECT_EQ(+groups[i]->group_id, ids[i]);
    OB_GROUP_ENTRY* entry = entry_of(b->ctx(), ids[i]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ob_get_groupref_group(entry->slot), groups[i]);
    EXPECT_EQ(ob_get_group_load_state(entry->slot), OB_LOAD_COMPLETE);
    EXPECT_EQ(+entry->slot->refcount, 2);
  }
  EXPECT_EQ(entry_reads(log_a) + entry_reads(log_b), 3);

  // The same entry of the other library is another group.
  OB_GROUP* other = load(b->ctx(), other_, kEntries[0]);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, groups[0]);
  EXPECT_EQ(entry_reads(log_a) + entry_reads(log_b), 4);
}

TEST_F(LoaderTest, EachSessionGetsItsOwnCopyOfTheSharedVariables) {
  auto a = session({lib_});
  auto b = session({lib_});
  OB_GROUP* g = load(a->ctx(), lib_, kEntries[0]);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(load(b->ctx(), lib_, kEntries[0]), g);
  OB_LOOKSYM* va = entry_of(a->ctx(), g->group_id)->shared_vars;
  OB_LOOKSYM* vb = entry_of(b->ctx(), g->group_id)->shared_vars;
  ASSERT_TRUE(va && vb);
  OB_LOOKUP* la = va->lookup;
  OB_LOOKUP* lb = vb->lookup;
  OB_LOOKUP* lg = g->shared_vars.lookup;
  ASSERT_TRUE(la && lb && lg);
  EXPECT_NE(la, lb);
  EXPECT_NE(la, lg);
  EXPECT_NE(+la->entries, +lb->entries);
  // Names are the group's; the values are the session's.
  EXPECT_EQ(+va->names, +g->shared_vars.names);
  ASSERT_EQ(+la->count, 1u);
  ASSERT_EQ(+lb->count, 1u);
  EXPECT_EQ(+la->entries[0].name, +lg->entries[0].name);
  EXPECT_EQ(+va->grow_count, +g->shared_vars.grow_count);
  EXPECT_EQ(+va->buckets, +g->shared_vars.buckets);
}

TEST_F(LoaderTest, LoadersAreSharedOnlyBetweenEqualLists) {
  auto first = session({lib_, other_});
  struct Case {
    std::vector<std::string> names;
    bool shared;
  } cases[] = {
      {{lib_, other_}, true},
      {{other_, lib_}, false},
      {{lib_}, false},
      {{lib_, other_, lib_}, false},
  };
  for (const Case& c : cases) {
    Live s(system_.c_str());
    std::vector<const char*> p;
    for (const std::string& n : c.names) p.push_back(n.c_str());
    ob_set_liblist(s.ctx(), p.data(), static_cast<int>(p.size()));
    EXPECT_EQ(s.loader() == first->loader(), c.shared) << c.names.size() << " names";
    EXPECT_EQ(s.loader()->refcount, c.shared ? 2 : 1);
  }
  EXPECT_EQ(first->loader()->refcount, 1);
}

TEST_F(LoaderTest, AMissingEntryGivesAnEmptyGroupOnlyWithTheAddFlag) {
  auto s = session({lib_});
  struct Case {
    int add;
    bool group;
    int status;
  } cases[] = {{0, false, OB_GROUP_STATUS_NOT_FOUND}, {1, true, 0}};
  for (const Case& c : cases) {
    uint16_t next = s->loader()->slot_count;
    OB_GROUP* g = load(s->ctx(), lib_, "w_missing.win", c.add);
    EXPECT_EQ(g != nullptr, c.group) << "add " << c.add;
    EXPECT_EQ(+s->ctx()->group_status, c.status) << "add " << c.add;
    if (!g) {
      // The id taken for the failed read is given back.
      EXPECT_EQ(+s->loader()->slot_count, next);
      continue;
    }
    EXPECT_EQ(name_of(g), "w_missing");
    EXPECT_EQ(+g->changed, 1u);
    EXPECT_EQ(+g->group_id, next);
    OB_GROUP_ENTRY* entry = entry_of(s->ctx(), g->group_id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(+entry->source_word, 1u) << "created in memory";
    EXPECT_EQ(ob_get_groupref_group(entry->slot), g);
  }
}

TEST_F(LoaderTest, TheLastReleaseFreesAGroupWhileTheSystemTypeGroupStays) {
  auto a = session({lib_});
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  OB_GROUP* types = registry->system_group;
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(+a->ctx()->system_group, types);
  // A second loader for the same system library gets the same group.
  Live b(system_.c_str());
  b.set_list({other_});
  EXPECT_NE(b.loader(), a->loader());
  EXPECT_EQ(+b.ctx()->system_group, types);

  auto c = session({lib_});
  OB_GROUP* g = load(a->ctx(), lib_, kEntries[1]);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(load(c->ctx(), lib_, kEntries[1]), g);
  uint16_t id = g->group_id;
  OB_GROUP_SLOT* slot = entry_of(a->ctx(), id)->slot;

  ob_free_group_entry(a->ctx(), a->ctx()->group_table, id);
  EXPECT_EQ(ob_get_groupref_group(slot), g) << "still held by the other session";
  ob_free_group_entry(c->ctx(), c->ctx()->group_table, id);
  EXPECT_EQ(ob_get_groupref_group(slot), nullptr);
  EXPECT_EQ(ob_get_group_load_state(slot), OB_LOAD_NONE);

  // Every session gives everything back; the system type group stays as
  // long as a loader does.
  session_.reset();
  a->end();
  c->end();
  EXPECT_EQ(registry->system_group, types);
  EXPECT_EQ(name_of(types), "_typedef");
  b.end();
  EXPECT_EQ(registry->system_group, nullptr);
}

// A session derived from another loads through its parent's loader, so
// that it finds the group its parent loaded, and leaves the registry as it
// found it:
// once both have ended no loader is left, and the system type group went
// with the last.
TEST_F(LoaderTest, ADerivedSessionLoadsThroughItsParentsLoaderAndLeavesNoneBehind) {
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  auto parent = session({lib_});
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(parent->ctx(), &child), 0);
  ASSERT_NE(child, nullptr);
  OB_GROUP* g = load(parent->ctx(), lib_, kEntries[1]);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(load(child, lib_, kEntries[1]), g);
  EXPECT_EQ(ob_loader_of(child), parent->loader());
  ob_mgr_terminate(child);
  session_.reset();
  parent->end();
  EXPECT_EQ(registry->loaders.count, 0u);
  EXPECT_EQ(registry->system_group, nullptr);
}

// Groups that a derived session loads and its parent has not go into the
// table they share, owned by the parent: the table grows for both (more
// groups than the parent's table holds), the groups' entries and their
// shared variables outlive the derived session, and the parent, which finds
// the groups there, ends without touching memory of the derived session's.
TEST_F(LoaderTest, GroupsADerivedSessionLoadsStayWithItsParent) {
  const std::vector<std::string> entries = write_class_groups("u_more", 12);
  ASSERT_EQ(entries.size(), 12u);
  auto parent = session({lib_});
  obThis* root = parent->ctx();
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(root, &child), 0);
  ASSERT_NE(child, nullptr);
  const uint32_t size = root->group_table_size;
  std::vector<OB_GROUP*> loaded;
  for (const std::string& entry : entries) {
    OB_GROUP* g = load(child, lib_, entry.c_str());
    ASSERT_NE(g, nullptr) << entry;
    loaded.push_back(g);
  }
  ASSERT_GE(loaded.back()->group_id, size) << "the table grew";
  ob_mgr_terminate(child);
  for (size_t k = 0; k < entries.size(); ++k) {
    OB_GROUP* g = loaded[k];
    SCOPED_TRACE(entries[k]);
    ASSERT_LT(g->group_id, root->group_table_size) << "the parent's table covers the group";
    EXPECT_EQ(ob_group_find(root, g->group_id), g);
    const std::string variable = "s_" + entries[k].substr(0, entries[k].find('.'));
    EXPECT_EQ(ob_shared_var_reference(root, g, variable.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(entry_of(root, g->group_id)->entry_name, entries[k]);
  }
  EXPECT_EQ(load(root, lib_, entries[0].c_str()), loaded[0]);
  session_.reset();
  parent->end();
}

// Every session of a family (a root, two sessions derived from it and one
// derived from one of those) reads the one group table: when any of them
// loads groups beyond its end, the others, made before, find them at the
// same ids. Each of them has its own value of a group's shared variable.
TEST_F(LoaderTest, EverySessionDerivedFromARootSeesTheGroupsAnyOfThemLoads) {
  const std::vector<std::string> entries = write_class_groups("u_grow", 36);
  ASSERT_EQ(entries.size(), 36u);
  auto parent = session({lib_});
  obThis* root = parent->ctx();
  obThis* first = nullptr;
  obThis* second = nullptr;
  obThis* inner = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(root, &first), 0);
  ASSERT_EQ(ob_mgr_init_shared(root, &second), 0);
  ASSERT_EQ(ob_mgr_init_shared(first, &inner), 0);
  const std::vector<obThis*> family = {root, first, second, inner};
  const struct {
    const char* who;
    obThis* loader;
  } cases[] = {{"a derived session", second}, {"the root", root}, {"a session derived twice", inner}};
  size_t next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const uint32_t size = root->group_table_size;
    std::vector<OB_GROUP*> loaded;
    for (int k = 0; k < 12; ++k, ++next) {
      OB_GROUP* g = load(c.loader, lib_, entries[next].c_str());
      ASSERT_NE(g, nullptr) << entries[next];
      loaded.push_back(g);
    }
    ASSERT_GE(loaded.back()->group_id, size) << "the table grew";
    for (size_t s = 0; s < family.size(); ++s) {
      obThis* ctx = family[s];
      SCOPED_TRACE(s);
      EXPECT_EQ(ctx->group_table, root->group_table);
      EXPECT_EQ(ctx->group_table_size, root->group_table_size);
      for (OB_GROUP* g : loaded) EXPECT_EQ(ob_group_find(ctx, g->group_id), g);
    }
    // Each session writes its own number into the group's shared variable
    // and reads it back.
    OB_GROUP* g = loaded.front();
    for (size_t s = 0; s < family.size(); ++s) {
      OT_DATA_NODE* v = ob_shared_lv(family[s], g, 0);
      ASSERT_NE(v, nullptr) << s;
      *v = OT_DATA_NODE{static_cast<uint32_t>(100 + s), 0, OT_LONG};
    }
    for (size_t s = 0; s < family.size(); ++s) EXPECT_EQ(ob_shared_lv(family[s], g, 0)->value, 100 + s) << s;
  }
  // The sessions end in any order, a parent before the session derived
  // from it too; the others keep what they had and the table they share.
  ob_mgr_terminate(first);
  const obThis* inner_parent = inner->parent;
  EXPECT_EQ(inner_parent, root);
  ob_mgr_terminate(second);
  OB_GROUP* g = ob_group_find(inner, ob_find_group_id_in_lib(root, lib_.c_str(), entries[0].c_str()));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(ob_shared_lv(inner, g, 0)->value, 103u);
  EXPECT_EQ(ob_shared_lv(root, g, 0)->value, 100u);
  ob_mgr_terminate(inner);
  EXPECT_EQ(ob_shared_lv(root, g, 0)->value, 100u);
  session_.reset();
  parent->end();
}

TEST_F(LoaderTest, ConcurrentLoadsOfOneEntryReadItOnce) {
  auto a = session({lib_});
  auto b = session({lib_});
  std::string log_a = dir_ + "/a.log", log_b = dir_ + "/b.log";
  a->trace_reads(log_a);
  b->trace_reads(log_b);
  ASSERT_EQ(a->loader(), b->loader());
  constexpr int kThreads = 8;
  std::vector<OB_GROUP*> got(kThreads, nullptr);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      obThis* ctx = (t % 2 ? b : a)->ctx();
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      // A session serves one caller at a time: its own lock.
      ob_enter_critical_section(ctx);
      got[t] = load(ctx, lib_, kEntries[2]);
      ob_leave_critical_section(ctx);
    });
  for (std::thread& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(got[t], got[0]) << "thread " << t;
  EXPECT_EQ(entry_reads(log_a) + entry_reads(log_b), 1);
  uint16_t id = got[0]->group_id;
  EXPECT_EQ(+entry_of(a->ctx(), id)->slot, +entry_of(b->ctx(), id)->slot);
  EXPECT_EQ(+entry_of(a->ctx(), id)->slot->refcount, 2) << "one hold per session";
}

TEST_F(LoaderTest, ARefusedEntryKeepsItsGroupIdReserved) {
  std::vector<uint8_t> bytes = entry_bytes(lib_, kEntries[0]);
  ASSERT_GE(bytes.size(), 8u);
  bytes[6] |= OB_PREFIX_REFUSED;  // prefix flags
  put_entry(lib_, "w_refused.win", bytes);
  auto s = session({lib_});
  EXPECT_EQ(load(s->ctx(), lib_, "w_refused.win"), nullptr);
  EXPECT_EQ(+s->ctx()->group_status, OB_GROUP_STATUS_REFUSED);
  uint16_t reserved = static_cast<uint16_t>(s->loader()->slot_count - 1);
  OB_GROUP* g = load(s->ctx(), lib_, kEntries[0]);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(+g->group_id, reserved + 1);
  // Asked for again, the entry keeps the id and is still refused.
  EXPECT_EQ(load(s->ctx(), lib_, "w_refused.win"), nullptr);
  EXPECT_EQ(+s->loader()->slot_count, reserved + 2);
  EXPECT_STREQ(entry_of(s->ctx(), reserved)->entry_name, "w_refused.win");
}

// Damaged compiled entries, stored as they came and loaded by name: each
// load fails with the section status and answers no group, and a second
// load of the same entry leaves both pools holding exactly what the first
// left (nothing of a refused read stays behind).
TEST_F(LoaderTest, DamagedEntriesFailToLoadAndLeaveNothingBehind) {
  const char* const damaged[] = {
      "symtab_name_past_pool.bin",   // a symbol table's name offset past its name pool
      "lookup_name_past_pool.bin",   // a lookup name past its pool, the class looked up by it
      "image_value_not_offset.bin",  // an instance-image value held by pointer
      "group_name_past_pool.bin",    // the header's group name offset past the constant pool
  };
  for (const char* file : damaged) {
    std::string entry = std::string(file).substr(0, std::string(file).rfind('.')) + ".udo";
    std::string bytes = kvtest::read_file(std::string(KV_SOURCE_DIR "/testdata/") + file);
    ASSERT_FALSE(bytes.empty()) << file;
    put_entry(lib_, entry, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // A sound entry with a global variable, its symbol's name offset then
  // set past the pool (prefix 8 bytes, header 16, symbol count 2, then the
  // symbols' name words).
  {
    Live writer(system_.c_str());
    OB_GROUP* g = ob_new_group(writer.ctx(), lib_.c_str(), "u_glob.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(ob_add_glbsym_var(writer.ctx(), g, "g_count", 0, 0, 0), OB_NO_INDEX);
    store(writer.ctx(), lib_, "u_glob.udo", g);
  }
  std::vector<uint8_t> bytes = entry_bytes(lib_, "u_glob.udo");
  ASSERT_GE(bytes.size(), 30u);
  ASSERT_EQ(bytes[24] | bytes[25] << 8, 1) << "one global symbol";
  const uint8_t past[] = {0xF0, 0xFF, 0xFF, 0x7F};
  memcpy(&bytes[26], past, sizeof past);
  put_entry(lib_, "global_name_past_pool.udo", bytes);
  // The same entry with one mapping entry added to its constant pool (head
  // behind the symbol, at 38: data length, mapping length): 4-byte items
  // at offset 0, far more of them than the data holds.
  bytes = entry_bytes(lib_, "u_glob.udo");
  uint32_t data_length, map_length;
  memcpy(&data_length, &bytes[38], 4);
  memcpy(&map_length, &bytes[42], 4);
  ASSERT_GE(bytes.size(), 46 + data_length + map_length);
  const uint8_t mapping[] = {0, 0, 0, 0, OB_CONST_U32, 0, 0x00, 0x70};
  bytes.insert(bytes.begin() + 46 + data_length + map_length, mapping, mapping + sizeof mapping);
  map_length += sizeof mapping;
  memcpy(&bytes[42], &map_length, 4);
  put_entry(lib_, "mapping_past_data.udo", bytes);
  // A sound group whose class has a function prototype and which has an
  // enumeration of two items and a shared variable, stored again with the
  // prototype's name offset past its pool, with the first item's, and with
  // the variable's extra word (an array definition's offset) past its pool.
  {
    auto writer = session({lib_});
    obThis* ctx = writer->ctx();
    OB_GROUP* g = ob_new_group(ctx, lib_.c_str(), "u_types.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    uint16_t cls = OB_HNDL_CLASS(ob_class_declare(ctx, g->group_id, "u_types", OB_HNDL(ctx->system_group_id, nonvisual_), OB_NO_CLASS));
    ASSERT_NE(cls, OB_NO_CLASS);
    int status = -1;
    ob_type_proto_add(ctx, g, cls, "of_one", 0, OT_LONG, OB_NO_INDEX, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 1, 0,
                      OB_NO_INDEX, 0, &status);
    ASSERT_EQ(status, 0);
    status = -1;
    uint16_t en = ob_type_declare(ctx, g, "u_colour", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    ASSERT_NE(en, OB_NO_CLASS);
    ob_enum_pending_reset(ctx);
    ASSERT_EQ(ob_enum_entry_decl(ctx, g, en, "red", 0, 0), 1);
    ASSERT_EQ(ob_enum_entry_decl(ctx, g, en, "blue", 0, 0), 1);
    ASSERT_EQ(ob_enum_decl_process(ctx, g, en), 1);
    OB_LOOKSYM* shared = ob_group_entry(ctx, g->group_id)->shared_vars;
    status = -1;
    ob_var_declare(ctx, shared, "s_types", 0, 0, 1, &status);
    ASSERT_EQ(status, 0);
    store(ctx, lib_, "u_types.udo", g);
    EXPECT_EQ(check_section("group", entry_bytes(lib_, "u_types.udo")), 0);
    OB_GROUP* owner = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &owner, cls);
    ASSERT_TRUE(def && def->header && def->header->protos == 1 && def->proto_records);
    OB_GROUP* enum_owner = g;
    OB_CLASS_DEF* enum_def = ob_get_class_entry(ctx, &enum_owner, en);
    ASSERT_TRUE(enum_def && enum_def->enum_items);
    const uint32_t name = def->proto_records[0].name;
    def->proto_records[0].name = 0x7FFFFFF0;
    store(ctx, lib_, "proto_name_past_pool.udo", g);
    def->proto_records[0].name = name;
    const uint32_t item = enum_def->enum_items[0].name;
    enum_def->enum_items[0].name = 0x7FFFFFF0;
    store(ctx, lib_, "enum_name_past_pool.udo", g);
    enum_def->enum_items[0].name = item;
    ASSERT_TRUE(shared->lookup && shared->lookup->count == 1);
    shared->lookup->entries[0].extra = 0x7FFFFFF0;
    store(ctx, lib_, "lookup_extra_past_pool.udo", g);
    shared->lookup->entries[0].extra = OB_LOOKUP_NO_EXTRA;
  }
  std::vector<std::string> entries = {"global_name_past_pool.udo", "mapping_past_data.udo",
                                      "proto_name_past_pool.udo", "enum_name_past_pool.udo",
                                      "lookup_extra_past_pool.udo"};
  for (const char* file : damaged) entries.push_back(std::string(file).substr(0, std::string(file).rfind('.')) + ".udo");
  auto s = session({lib_});
  KVSTG_POOL* groups = GroupLoaderRegistry::get()->pool;
  for (const std::string& entry : entries) {
    const std::string& file = entry;
    EXPECT_EQ(load(s->ctx(), lib_, entry.c_str()), nullptr) << file;
    EXPECT_EQ(+s->ctx()->group_status, OB_READ_SECTION) << file;
    KVSTG_STAT session_before = {}, groups_before = {};
    kvstg_stat(s->ctx()->pool, &session_before);
    kvstg_stat(groups, &groups_before);
    EXPECT_EQ(load(s->ctx(), lib_, entry.c_str()), nullptr) << file;
    EXPECT_EQ(+s->ctx()->group_status, OB_READ_SECTION) << file;
    KVSTG_STAT session_after = {}, groups_after = {};
    kvstg_stat(s->ctx()->pool, &session_after);
    kvstg_stat(groups, &groups_after);
    EXPECT_EQ(session_after.blocks_in_use, session_before.blocks_in_use) << file;
    EXPECT_EQ(groups_after.blocks_in_use, groups_before.blocks_in_use) << file;
  }
  // The library's sound entries still load.
  EXPECT_NE(load(s->ctx(), lib_, kEntries[2]), nullptr);
  EXPECT_NE(load(s->ctx(), lib_, "u_types.udo"), nullptr);
}

TEST_F(LoaderTest, LibrariesAreFoundIgnoringCaseAndAddedOnRequest) {
  Live s(system_.c_str());
  s.set_list({lib_});
  GroupLoader* loader = s.loader();
  std::string upper = lib_;
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  struct Case {
    std::string name;
    int add;
    int32_t result;
    uint16_t libraries_after;
  } cases[] = {
      {system_, 0, OB_LOADER_OK, 2}, {upper, 0, OB_LOADER_OK, 2},
      {other_, 0, OB_LOADER_FAIL, 2},          {other_, 1, OB_LOADER_LIBRARY_ADDED, 3},
      {other_, 1, OB_LOADER_OK, 3},
  };
  for (const Case& c : cases) {
    OB_LOADER_LIBRARY* library = nullptr;
    EXPECT_EQ(loader->find_library(s.ctx(), c.name.c_str(), c.add, &library), c.result) << c.name;
    EXPECT_EQ(library != nullptr, c.result != OB_LOADER_FAIL) << c.name;
    EXPECT_EQ(+loader->library_count, c.libraries_after) << c.name;
  }
}

TEST_F(LoaderTest, LoadByIdReadsAnEntryOfTheStoredTable) {
  Live s(system_.c_str());
  s.set_list({lib_});
  const char* names[] = {OB_SYSTEM_TYPE_ENTRY, kEntries[0], kEntries[1]};
  ASSERT_EQ(s.loader()->build_session_table(s.ctx(), names, 3), OB_LOADER_OK);
  for (uint16_t id = 0; id < 3; ++id) EXPECT_STREQ(entry_of(s.ctx(), id)->entry_name, names[id]);
  EXPECT_EQ(+entry_of(s.ctx(), 0)->library->kind, OB_LIB_SYSTEM);
  EXPECT_EQ(+entry_of(s.ctx(), 1)->library, nullptr);
  // The system type group takes the id the table gave its entry.
  ASSERT_EQ(GroupLoaderRegistry::get()->open_system_type_group(s.ctx()), OB_LOADER_OK);
  EXPECT_EQ(+s.ctx()->system_group_id, 0);
  // The library holding the entry is found when the group is first asked
  // for.
  OB_GROUP* g = nullptr;
  EXPECT_EQ(s.loader()->load_by_id(s.ctx(), 2, &g, 1), OB_LOADER_OK) << "status " << s.ctx()->group_status;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(name_of(g), "w_beta");
  EXPECT_EQ(+g->group_id, 2);
  EXPECT_EQ(ob_group_data_srch(s.ctx(), 2), g);
  EXPECT_STREQ(entry_of(s.ctx(), 2)->library->name, lib_.c_str());
}

// A session that ends drops its loader's count to 0 and then waits for the
// registry's lock to remove it (held here meanwhile, as another session's
// start may hold it): a session made with the same list in that moment
// gets a loader of its own, never the one on its way out, which its own
// end would otherwise delete under the waiting release.
TEST_F(LoaderTest, ALoaderWhoseLastReferenceIsGoingIsNotHandedOutAgain) {
  auto first = session({lib_});
  GroupLoader* going = first->loader();
  going->AddRef();
  first->end();
  ASSERT_EQ(going->refcount, 1);
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  EnterCriticalSection(&registry->lock);
  std::thread releaser([going] { going->Release(); });
  while (going->refcount != 0) std::this_thread::yield();
  auto next = session({lib_});
  EXPECT_NE(next->loader(), going);
  EXPECT_EQ(next->loader()->refcount, 1);
  next->end();
  LeaveCriticalSection(&registry->lock);
  releaser.join();
  auto last = session({lib_});
  EXPECT_EQ(last->loader()->refcount, 1);
}

TEST_F(LoaderTest, AListChangeLeavesASharedLoaderToItsOtherSessions) {
  auto a = session({lib_});
  auto b = session({lib_});
  OB_GROUP* g = load(a->ctx(), lib_, kEntries[0]);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(load(b->ctx(), lib_, kEntries[0]), g);
  uint16_t id = g->group_id;
  GroupLoader* shared = b->loader();
  OB_GROUP* types = GroupLoaderRegistry::get()->system_group;

  // The kept library makes a loader of its own for the changed session.
  a->set_list({lib_});
  EXPECT_NE(a->loader(), shared);
  EXPECT_EQ(shared->refcount, 1) << "the changed session gave up the old loader";
  EXPECT_EQ(+entry_of(b->ctx(), id)->slot->refcount, 1);
  EXPECT_EQ(ob_group_data_srch(b->ctx(), id), g);
  // Its groups come back under the same ids: the permanent one shared, the
  // others read again through the new loader.
  EXPECT_EQ(ob_group_data_srch(a->ctx(), a->ctx()->system_group_id), types);
  OB_GROUP* again = ob_group_data_srch(a->ctx(), id);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, g);
  EXPECT_EQ(name_of(again), "w_alpha");
  EXPECT_EQ(+again->group_id, id);
}

// A session made while another holds the shared system type group gets it
// bound through the loader of its first list; when its list changes, that
// loader may end with it, so whatever the entry holds afterwards is a slot
// of the session's loader, and sharing the group and giving it back again
// goes through that loader too, as often as such sessions follow each other.
TEST_F(LoaderTest, AListChangeLeavesNoSlotOfTheOldLoaderToTheSystemTypeGroup) {
  // The caller's list is not the model's first one: the model gets a loader
  // of its own, which takes the shared group over.
  Live caller(system_.c_str());
  caller.set_list({other_});
  OB_GROUP* types = kvtest::open_runtime_group(caller.ctx());
  ASSERT_NE(types, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Live model;
    obThis* ctx = model.ctx();
    ASSERT_EQ(+ctx->system_group, types);
    const uint16_t id = ctx->system_group_id;
    // The entry's slot is the loader's own slot of the id, or none.
    auto bound_here = [&] {
      OB_GROUP_SLOT* slot = entry_of(ctx, id)->slot;
      GroupLoader* loader = model.loader();
      return !slot || (id < loader->slots.count && static_cast<OB_GROUP_SLOT**>(loader->slots.data)[id] == slot);
    };
    ASSERT_NE(entry_of(ctx, id)->slot, nullptr);
    GroupLoader* first = model.loader();
    model.set_list({lib_});
    ASSERT_NE(model.loader(), first);
    EXPECT_TRUE(bound_here());
    ASSERT_EQ(ob_share_typedef_group(ctx, caller.ctx()), 1);
    EXPECT_TRUE(bound_here());
    EXPECT_EQ(ob_group_find(ctx, id), types);
    ob_unshare_typedef_group(ctx);
    EXPECT_EQ(entry_of(ctx, id)->slot, nullptr);
  }
  EXPECT_EQ(ob_group_find(caller.ctx(), caller.ctx()->system_group_id), types);
}

TEST_F(LoaderTest, UnloadingOtherGroupsKeepsOnlyTheKeptOnes) {
  struct Case {
    int keep_system;
    uint16_t keep_id;  // a loaded group's index, or OB_NO_GROUP
    int keep_locked;
    std::set<int> kept;  // -1: the system type group, else the loaded group's index
  } cases[] = {
      {1, OB_NO_GROUP, 0, {-1}},
      {0, OB_NO_GROUP, 0, {}},
      {1, 1, 0, {-1, 1}},
      {0, OB_NO_GROUP, 1, {2}},
  };
  for (const Case& c : cases) {
    auto s = session({lib_});
    obThis* ctx = s->ctx();
    std::vector<uint16_t> ids;
    for (const char* entry : kEntries) {
      OB_GROUP* g = load(ctx, lib_, entry);
      ASSERT_NE(g, nullptr);
      ids.push_back(g->group_id);
    }
    ASSERT_EQ(ob_lock_group(ctx, ids[2], 0), 1);
    uint16_t keep_id = c.keep_id == OB_NO_GROUP ? OB_NO_GROUP : ids[c.keep_id];
    s->loader()->unload_other_groups(ctx, c.keep_system, keep_id, c.keep_locked);
    int highest = -1;
    for (int k = -1; k < 3; ++k) {
      uint16_t id = k < 0 ? ctx->system_group_id : ids[k];
      bool kept = c.kept.count(k) != 0;
      OB_GROUP_SLOT* slot = ob_loader_of(ctx)->slots.count > id
                                ? static_cast<OB_GROUP_SLOT**>(ob_loader_of(ctx)->slots.data)[id]
                                : nullptr;
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(entry_of(ctx, id)->entry_name != nullptr, kept) << "group " << k;
      EXPECT_EQ(+slot->group_id, kept ? id : -1) << "group " << k;
      EXPECT_EQ(slot->group != nullptr, kept) << "group " << k;
      if (kept && id > highest) highest = id;
    }
    EXPECT_EQ(+s->loader()->slot_count, highest + 1);
  }
}

TEST_F(LoaderTest, ASlotIsFoundByEntryNameInAnyLibrary) {
  auto a = session({lib_, other_});
  auto b = session({lib_, other_});
  OB_GROUP* g = load(a->ctx(), other_, kEntries[1]);
  ASSERT_NE(g, nullptr);
  struct Case {
    const char* entry;
    bool found;
  } cases[] = {{"W_BETA.WIN", true}, {kEntries[0], false}, {"w_none.win", false}};
  for (const Case& c : cases) {
    OB_GROUP_SLOT* slot = nullptr;
    EXPECT_EQ(b->loader()->find_slot_by_name(b->ctx(), c.entry, &slot), c.found ? OB_LOADER_OK : OB_LOADER_FAIL)
        << c.entry;
    EXPECT_EQ(slot != nullptr, c.found) << c.entry;
    if (!slot) continue;
    EXPECT_EQ(+slot->group, g);
    // Bound to the session, without a hold of the search left over.
    EXPECT_EQ(+entry_of(b->ctx(), g->group_id)->slot, slot);
    EXPECT_EQ(+slot->refcount, 2);
  }
}

}  // namespace

// The system type group is shared as the runtime opens it: the list changes
// of its session keep it under its id, and new groups get ids of their own.
TEST_F(LoaderTest, TheSystemTypeGroupKeepsItsIdAcrossListChanges) {
  const std::vector<std::vector<std::string>> changes[] = {
      {{lib_}},
      {{lib_}, {lib_}},
      {{lib_}, {other_}},
      {{}, {other_, lib_}},
  };
  for (const auto& lists : changes) {
    SCOPED_TRACE(lists.size());
    Live live(system_.c_str());
    obThis* ctx = live.ctx();
    OB_GROUP* types = kvtest::open_runtime_group(ctx);
    ASSERT_NE(types, nullptr);
    const uint16_t id = ctx->system_group_id;
    for (const auto& list : lists) {
      std::vector<const char*> names;
      for (const std::string& n : list) names.push_back(n.c_str());
      ASSERT_EQ(ob_set_liblist(ctx, names.data(), static_cast<int>(names.size())), 1);
      EXPECT_EQ(+ctx->system_group, types);
      EXPECT_EQ(+ctx->system_group_id, id);
      EXPECT_EQ(ob_group_data_srch(ctx, id), types);
    }
    OB_GROUP* fresh = ob_new_group(ctx, lib_.c_str(), "w_fresh.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(+fresh->group_id, id);
    EXPECT_EQ(ob_group_data_srch(ctx, id), types);
  }
}

namespace {

// What the sessions sharing the system type group read of a class of it:
// its virtual table, event map and instance image, and its runtime class's
// image.
struct ClassTables {
  const void* vtable;
  const void* event_map;
  const void* image;
  const void* runtime_image;
  bool operator==(const ClassTables&) const = default;
};

ClassTables tables_of(obThis* ctx, uint16_t class_id) {
  OB_GROUP* g = ctx->system_group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, class_id);
  if (!def) return {};
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx, ctx->system_group, class_id);
  return {def->vtable, def->event_map, def->image, rc ? rc->image : nullptr};
}

// A session opening the shared group while others use it leaves the tables
// they read in place: its classes' tables are made once, by the session
// that loads the group, and again only once the group was freed and read
// anew.
TEST_F(LoaderTest, TheSystemTypeGroupsTablesAreBuiltOnceWhileSessionsShareIt) {
  auto first = session({lib_});
  OB_GROUP* types = first->ctx()->system_group;
  ASSERT_NE(types, nullptr);
  std::vector<std::pair<uint16_t, ClassTables>> before;
  for (uint16_t id : {window_, nonvisual_}) {
    before.emplace_back(id, tables_of(first->ctx(), id));
    EXPECT_NE(before.back().second.vtable, nullptr) << id;
    EXPECT_NE(before.back().second.image, nullptr) << id;
  }
  for (int round = 0; round < 3; ++round) {
    auto later = session({round % 2 ? other_ : lib_});
    ASSERT_EQ(+later->ctx()->system_group, types);
    for (const auto& [id, tables] : before) EXPECT_EQ(tables_of(later->ctx(), id), tables) << id << " round " << round;
  }
  for (const auto& [id, tables] : before) EXPECT_EQ(tables_of(first->ctx(), id), tables) << id;
  OB_OBJECT* object = ob_create_obinst(first->ctx(), OB_HNDL(types->group_id, nonvisual_));
  ASSERT_NE(object, nullptr);
  ob_destroy_obinst(first->ctx(), object);

  // Once every loader has gone the group goes too; the next session reads
  // it again and builds its tables.
  session_.reset();
  first->end();
  ASSERT_EQ(GroupLoaderRegistry::get()->system_group, nullptr);
  auto fresh = session({lib_});
  for (uint16_t id : {window_, nonvisual_}) {
    const ClassTables tables = tables_of(fresh->ctx(), id);
    EXPECT_NE(tables.vtable, nullptr) << id;
    EXPECT_NE(tables.image, nullptr) << id;
    EXPECT_EQ(tables.runtime_image, tables.image) << id;
  }
  object = ob_create_obinst(fresh->ctx(), OB_HNDL(fresh->ctx()->system_group_id, nonvisual_));
  ASSERT_NE(object, nullptr);
  ob_destroy_obinst(fresh->ctx(), object);
}

// The system type group is taken as it is stored: the session that opens
// it makes no image and stores nothing in it, so every class's field
// counts and image and the group's pools are those of the entry read on
// its own.
TEST_F(LoaderTest, TheSystemTypeGroupIsTakenAsItIsStored) {
  auto live = session({lib_});
  OB_GROUP* types = live->ctx()->system_group;
  ASSERT_NE(types, nullptr);
  int status = -1;
  OB_GROUP* stored = ob_open_and_read_group(live->ctx(), system_.c_str(), OB_SYSTEM_TYPE_ENTRY, OB_NO_GROUP, &status);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(+types->conpool->data_used, +stored->conpool->data_used);
  EXPECT_EQ(+types->type_table->proto_names->data_used, +stored->type_table->proto_names->data_used);
  const OB_TYPE_DESCRIPT* loaded = types->type_table->descript;
  const OB_TYPE_DESCRIPT* read = stored->type_table->descript;
  ASSERT_EQ(+loaded->used, +read->used);
  uint32_t images = 0;
  for (uint32_t i = 0; i < read->used; ++i) {
    const OB_CLASS_DEF& a = loaded->defs[i];
    const OB_CLASS_DEF& b = read->defs[i];
    if (!(b.record->flags & OB_TREC_INUSE) || OB_TREC_KIND(b.record->flags) != OB_DESC_CLASS) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(+a.header->fields, +b.header->fields);
    EXPECT_EQ(+a.header->base_fields, +b.header->base_fields);
    if (!b.header->fields) continue;
    ++images;
    ASSERT_NE(+a.image, nullptr);
    EXPECT_EQ(memcmp(a.image, b.image, b.header->fields * sizeof(OT_DATA_NODE)), 0);
  }
  EXPECT_GT(images, 100u);
  ob_del_group_structure(live->ctx(), stored);
}

}  // namespace
