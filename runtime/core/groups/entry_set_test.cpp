// Entry sets of a group between two library files: copy, move and delete
// with the source entry, the companion and the property entry, and the
// entry set written for a group with its source.
#include <set>
#include <string>
#include <vector>

#include "core/types/typedef_session.h"
#include "core/api/obgroupio.h"

namespace {

int KVAPI collect(LMI_ENTRY_INFO* info, void* arg) {
  static_cast<std::set<std::string>*>(arg)->insert(info->name);
  return 1;
}

class EntrySet : public TypedefSession {
 public:
  std::string library(const std::string& name) { return make_library(name); }

  void put(const std::string& library, const std::vector<std::string>& entries) {
    for (const std::string& e : entries) SessionTest::put_entry(library, e, std::vector<uint8_t>(e.begin(), e.end()));
  }

  // The entry names of the library.
  std::set<std::string> names(const std::string& library) {
    std::set<std::string> out;
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, library.c_str(), 1, 0);
    EXPECT_NE(lib, nullptr);
    if (!lib) return out;
    EXPECT_EQ(LMI_ListEntries(lib, ".*", collect, &out), 0);
    LMI_CloseLibrary(lib);
    return out;
  }

};

struct SetCase {
  const char* name;
  const char* entry;
  std::vector<std::string> present;  // entries of the source library
  int answer;
  std::set<std::string> arrived;     // entries of the target library afterwards
};

const SetCase kCases[] = {
    {"window without companion", "w.win", {"w.win", "w.srw", "w.prp"}, 1, {"w.win", "w.srw", "w.prp"}},
    {"window with companion", "w.win", {"w.win", "w.srw", "w.bin", "w.prp"}, 1, {"w.win", "w.srw", "w.bin", "w.prp"}},
    {"application without companion", "a.apl", {"a.apl", "a.sra", "a.prp"}, 1, {"a.apl", "a.sra", "a.prp"}},
    {"application with companion", "a.apl", {"a.apl", "a.sra", "a.pra"}, 1, {"a.apl", "a.sra", "a.pra"}},
    {"rowscriber object", "d.rzo", {"d.rzo", "d.srd", "d.prp"}, 1, {"d.rzo", "d.srd", "d.prp"}},
    {"no source entry", "u.udo", {"u.udo", "u.bin", "u.prp"}, 0, {"u.udo"}},
    {"no compiled entry", "f.fun", {"f.srf", "f.prp"}, 0, {}},
};

// Runs op over every case between two fresh libraries; check(case, target
// names, source names).
template <typename Op, typename Check>
void run_cases(EntrySet* t, const char* prefix, Op op, Check check) {
  int serial = 0;
  for (const SetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string from = t->library(prefix + std::to_string(++serial) + "a.kvl");
    std::string to = t->library(prefix + std::to_string(serial) + "b.kvl");
    t->put(from, c.present);
    EXPECT_EQ(op(c.entry, from.c_str(), to.c_str()), c.answer);
    check(c, t->names(to), t->names(from));
  }
}

TEST_F(EntrySet, CopyTakesTheSetAlong) {
  run_cases(
      this, "c", [&](const char* e, const char* f, const char* t) { return ob_copy_entry_set(ctx_, e, f, t); },
      [](const SetCase& c, const std::set<std::string>& to, const std::set<std::string>& from) {
        EXPECT_EQ(to, c.arrived);
        EXPECT_EQ(from, std::set<std::string>(c.present.begin(), c.present.end())) << "a copy leaves the source";
      });
}

TEST_F(EntrySet, MoveTakesTheSetAndAlwaysThePropertyEntry) {
  run_cases(
      this, "m", [&](const char* e, const char* f, const char* t) { return ob_move_entry_set(ctx_, e, f, t); },
      [](const SetCase& c, const std::set<std::string>& to, const std::set<std::string>& from) {
        std::set<std::string> arrived = c.arrived;
        std::set<std::string> present(c.present.begin(), c.present.end());
        std::string prp = std::string(c.entry).substr(0, 1) + ".prp";
        if (!arrived.empty() && present.count(prp)) arrived.insert(prp);
        EXPECT_EQ(to, arrived);
        std::set<std::string> left;
        for (const std::string& e : present)
          if (!arrived.count(e)) left.insert(e);
        EXPECT_EQ(from, left);
      });
}

TEST_F(EntrySet, DeleteRemovesTheSet) {
  struct Case {
    const char* entry;
    std::vector<std::string> present;
    int answer;
    std::set<std::string> left;
  } cases[] = {
      {"w.win", {"w.win", "w.srw", "w.bin", "w.prp", "x.win"}, 1, {"x.win"}},
      {"a.apl", {"a.apl", "a.sra", "a.pra", "a.prp"}, 1, {}},
      {"u.udo", {"u.udo", "u.bin", "u.prp"}, 0, {"u.bin"}},
      {"f.fun", {"f.srf", "f.prp"}, 0, {"f.srf", "f.prp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string lib = make_library(std::string("d_") + c.entry + ".kvl");  // entries differ per case
    put(lib, c.present);
    EXPECT_EQ(ob_delete_entry_set(ctx_, lib.c_str(), c.entry), c.answer);
    EXPECT_EQ(names(lib), c.left);
  }
  EXPECT_EQ(ob_delete_entry_set(ctx_, (dir_ + "/missing.kvl").c_str(), "w.win"), 0);
}

// Writing the entries of a group: the compiled entry, with the flag the
// source entry. A group known to have no properties (all ones) leaves no
// stale property entry; one whose properties nobody read (null) keeps the
// stored entry, which would otherwise be lost unread.
TEST_F(EntrySet, GroupEntriesAreWrittenWithOrWithoutSource) {
  for (int with_source : {0, 1}) {
    for (bool known_none : {true, false}) {
      SCOPED_TRACE(::testing::Message() << with_source << (known_none ? " none" : " not read"));
      std::string lib = make_library("g" + std::to_string(with_source) + (known_none ? "n" : "u") + ".kvl");
      OB_GROUP* g = ob_new_group(ctx_, lib.c_str(), "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
      ASSERT_NE(g, nullptr);
      cls(g, "w_main");
      put(lib, {"w_main.prp"});
      g->property_writer = known_none ? reinterpret_cast<void*>(~uintptr_t{0}) : nullptr;
      ASSERT_EQ(ob_group_write_entries(ctx_, lib.c_str(), g->group_id, with_source, nullptr), 0);
      std::set<std::string> expected = {"w_main.win"};
      if (with_source) expected.insert("w_main.srw");
      if (!known_none) expected.insert("w_main.prp");
      EXPECT_EQ(names(lib), expected);
      EXPECT_EQ(check_section("group", SessionTest::entry_bytes(lib, "w_main.win")), 0);
      EXPECT_EQ(+g->changed, 0u);
    }
  }
}

}  // namespace
