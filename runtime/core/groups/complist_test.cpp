// The ordered compile list and the hierarchy list over a small library of
// groups that the test writes with chosen format stamps and times.
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lmi.h"
#include "ob_session.h"
#include "obcomplist.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

namespace {

// Builds real libraries on disk with one session and lists them with another, so the builders see
// only what was stored. A test describes groups as GroupPlan values, write() turns each into a
// stored entry, and compile_list() or reader() opens a fresh session on the library. Staleness is
// set by hand: all groups share one build time, and a test moves a modification time or format
// stamp away from the default.
constexpr uint32_t kBuilt = 1000000;

// One group of the library: its class, the classes it refers to (the first
// one its ancestor when ancestor is set), its times and format stamp.
struct GroupPlan {
  // Entry name with its extension; the part before the first dot becomes the class name.
  std::string entry;
  std::vector<std::string> refs;
  bool ancestor = false;
  uint32_t modified = kBuilt;
  uint32_t stamp = OB_GROUP_STAMP;
};

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = scratch_.file("app.kvl");
    ASSERT_EQ(LMI_CreateLibrary(writer_.pool(), lib_.c_str(), "test"), 0);
    ASSERT_NE(kvtest::open_runtime_group(writer_.ctx()), nullptr);
  }

  // The application refers to w_main, which descends from w_base.
  void write_application(uint32_t base_modified = kBuilt) {
    write({"app.apl", {"w_main"}});
    // The third value makes w_base the ancestor of w_main; app.apl leaves it out, so its reference
    // to w_main is a plain one.
    write({"w_main.win", {"w_base"}, true});
    write({"w_base.win", {}, false, base_modified});
  }

  // The ASSERT macros leave only this helper when they fail; the calling test runs on with the
  // group unwritten.
  void write(const GroupPlan& s) {
    obThis* w = writer_.ctx();
    OB_GROUP* g = ob_new_group(w, lib_.c_str(), s.entry.c_str(), OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    std::string name = s.entry.substr(0, s.entry.find('.'));
    int status = 0;
    // Each class is declared with the same kinds, whatever its extension, so in these two calls
    // only the name tells app.apl from w_main.win.
    uint16_t id = ob_type_declare_class(w, g, name.c_str(), OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0,
                                        &status);
    ASSERT_NE(ob_add_glbsym_class(w, g, name.c_str(), OB_GLB_DECL, 0, g->group_id, id, OB_SYS_WINDOW), OB_NO_INDEX);
    for (size_t i = 0; i < s.refs.size(); ++i) {
      bool ancestor = s.ancestor && i == 0;
      uint32_t sym = ob_add_glbsym_class(w, g, s.refs[i].c_str(), OB_GLB_REF, ancestor ? 1 : 0, OB_NO_GROUP,
                                         OB_NO_CLASS, 0);
      ASSERT_NE(sym, OB_NO_INDEX);
      // The ancestor's reference: level 0 with the level flag.
      if (ancestor) ob_lower_glbsym_level(w, g->glbsym, (uint16_t)sym, 0, 1);
    }
    // The times and stamp have to be in place before the write below, which stores the group.
    g->mod_time = s.modified;
    g->build_time = kBuilt;
    g->format_stamp = s.stamp;
    ASSERT_EQ(ob_group_write_entries(w, lib_.c_str(), g->group_id, 0, nullptr), 0) << s.entry;
    // Kept under the full entry name, so that the hierarchy test can compare the class id in a
    // handle with the one assigned here.
    ids_[s.entry] = id;
  }

  // Stores a one-byte entry that is no group, enough for tests that only look for its name in the
  // list.
  void put_raw_entry(const std::string& entry) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(writer_.pool(), lib_.c_str(), 3, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(LMI_OpenEntry(lib, entry.c_str(), 3, nullptr), 0);
    EXPECT_EQ(LMI_WriteEntry(lib, "x", 1), 1);
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
  }

  // A reading session over the library.
  obThis* reader() {
    // Replaces the session of an earlier call, so a context obtained before must not be used after
    // this.
    reader_ = std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary);
    obThis* ctx = reader_->ctx();
    if (!traced_.empty()) reader_->trace_to(traced_, {52});
    EXPECT_NE(kvtest::open_runtime_group(ctx), nullptr);
    const char* names[] = {lib_.c_str()};
    EXPECT_EQ(ob_set_liblist(ctx, names, 1), 1);
    return ctx;
  }

  using Out = std::vector<std::pair<std::string, std::string>>;

  // Copies the records into string pairs before freeing them, so the result outlives both the
  // record array and the session. No records give an empty Out.
  Out compile_list(int mode, uint32_t* status) {
    obThis* ctx = reader();
    int before = ctx->run_mode;
    OB_CMPLIST_REC* recs = nullptr;
    uint32_t n = ob_build_ordered_compile_list(ctx, mode, &recs, status);
    EXPECT_EQ(ctx->run_mode, before) << "the run mode is restored";
    Out out;
    for (uint32_t i = 0; i < n; ++i) out.push_back({recs[i].library, recs[i].entry});
    ob_free_ordered_compile_list(ctx, recs, n);
    return out;
  }

  // Members are destroyed in reverse order: the reading session goes first, then the writer, and
  // this scratch area after both.
  obtest::Scratch scratch_;
  obtest::Session writer_{kvtest::kRuntimeLibrary};
  std::unique_ptr<obtest::Session> reader_;
  std::string lib_;
  std::string traced_;  // trace file of the list builders, when set
  std::map<std::string, uint16_t> ids_;
};

// Equal modification and build times count as unchanged. The status starts at 99 so that a 0
// proves the builder stored it.
TEST_F(Lists, UnchangedApplicationCompilesNothing) {
  write_application();
  put_raw_entry("d_rows.srd");
  uint32_t status = 99;
  EXPECT_EQ(compile_list(0, &status), Out{});
  EXPECT_EQ(status, 0u);
  // With a non-zero mode the data-presentation sources come first.
  EXPECT_EQ(compile_list(2, &status), (Out{{lib_, "d_rows.srd"}}));
  EXPECT_EQ(status, 0u);
}

// w_base is modified at 1000100, after the build time 1000000 of the groups that depend on it. It
// is not listed itself, but w_main is, through its ancestor, and then app, through w_main.
TEST_F(Lists, ChangedAncestorListsItsDescendantsInOrder) {
  write_application(kBuilt + 100);
  uint32_t status = 99;
  std::string trace = scratch_.file("list.trc");
  traced_ = trace;
  // Results carry source extensions, not the stored ones: w_main.win is listed as w_main.srw and
  // app.apl as app.sra.
  EXPECT_EQ(compile_list(0, &status), (Out{{lib_, "w_main.srw"}, {lib_, "app.sra"}}));
  EXPECT_EQ(status, 0u);
  // The session that writes the trace ends before the file is read.
  reader_.reset();
  std::ifstream in(trace);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The loop needs one element type for the whole braced list, hence the explicit std::string
  // around the last, plain literal.
  for (const std::string& line : {"Don't Compile: w_base.win in " + lib_ + " type OB_CMP_DONTCOMPILE",
                                  "Compile: w_main.win in " + lib_ + " type OB_CMP_INHERITED",
                                  "Compile: app.apl in " + lib_ + " type OB_CMP_INHERITED",
                                  std::string("No Inconsistencies.")})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Lists, OldVersionsAndUnresolvedReferences) {
  // Each case adds one group to the unchanged application: one with another format stamp, one with
  // a reference that nothing defines, and one referring to the system class window, which resolves
  // and so lists nothing.
  struct Case {
    GroupPlan extra;
    Out want;
    uint32_t status;
  } cases[] = {
      {{"u_old.udo", {}, false, kBuilt, 0x00030091u}, {{"", "u_old.sru"}}, OB_CMPLIST_OLD_VERSION},
      {{"u_bad.udo", {"u_missing"}}, {{"", "u_bad.sru"}}, OB_CMPLIST_PARTLY_BUILT},
      {{"u_sys.udo", {"window"}}, {}, 0},
  };
  for (Case& c : cases) {
    TearDown();
    reader_.reset();
    // A library per case keeps the extra group of one case out of the next; the first is named
    // appu_old.udo.kvl.
    lib_ = scratch_.file("app" + c.extra.entry + ".kvl");
    ASSERT_EQ(LMI_CreateLibrary(writer_.pool(), lib_.c_str(), "test"), 0);
    write_application();
    write(c.extra);
    // The table leaves the library name blank because lib_ changes with each case; it is filled in
    // here.
    for (auto& rec : c.want) rec.first = lib_;
    uint32_t status = 99;
    EXPECT_EQ(compile_list(0, &status), c.want) << c.extra.entry;
    EXPECT_EQ(status, c.status) << c.extra.entry;
  }
}

// Mode 1 lists groups that are neither changed nor old, and reports the old-version status even
// though the stamps are current.
TEST_F(Lists, ForcedModeListsEveryGroup) {
  write_application();
  put_raw_entry("d_rows.srd");
  uint32_t status = 99;
  Out got = compile_list(1, &status);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), (std::pair<std::string, std::string>{lib_, "d_rows.srd"}));
  // Only the leading place of the data-presentation source is fixed; sorting makes the rest of the
  // check independent of order.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Out{{lib_, "app.sra"}, {lib_, "d_rows.srd"}, {lib_, "w_base.srw"}, {lib_, "w_main.srw"}}));
  EXPECT_EQ(status, OB_CMPLIST_OLD_VERSION);
}

TEST_F(Lists, HierarchyPutsAncestorsFirst) {
  write_application();
  // The ancestor window is a system class outside the list, so w_other must come back with no
  // ancestor index.
  write({"w_other.win", {"window"}, true});
  obThis* ctx = reader();
  OB_HIERLIST_REC* recs = nullptr;
  uint32_t n = ob_build_hierarchy_list(ctx, &recs, OB_SYS_WINDOW);
  ASSERT_EQ(n, 3u);
  std::map<std::string, uint32_t> index;
  for (uint32_t i = 0; i < n; ++i) index[recs[i].name] = i;
  // Three distinct names in three records rule out duplicates.
  ASSERT_EQ(index.size(), 3u);
  struct Want {
    const char* name;
    const char* ancestor;  // null: none
  } wants[] = {{"w_base", nullptr}, {"w_main", "w_base"}, {"w_other", nullptr}};
  for (const Want& w : wants) {
    ASSERT_TRUE(index.count(w.name)) << w.name;
    const OB_HIERLIST_REC& r = recs[index[w.name]];
    // A handle holds two parts: the class id that the writer assigned, and an index into the
    // reader's group table, checked next.
    EXPECT_EQ(OB_HNDL_CLASS(r.handle), ids_[std::string(w.name) + ".win"]) << w.name;
    const OB_GROUP_ENTRY& e = ctx->group_table[OB_HNDL_GROUP(r.handle)];
    EXPECT_STREQ(e.entry_name, (std::string(w.name) + ".win").c_str());
    if (!w.ancestor) {
      EXPECT_EQ(r.ancestor, OB_NO_INDEX) << w.name;
    } else {
      EXPECT_EQ(r.ancestor, index[w.ancestor]) << w.name;
      // The ancestor field is a position in the same array and must point backwards, so one
      // forward pass meets w_base before w_main.
      EXPECT_LT(r.ancestor, index[w.name]) << w.name;
    }
  }
  ob_free_hierarchy_list(ctx, recs, n);
  // Another kind letter: the applications alone, the library's and the
  // default application the runtime library carries.
  n = ob_build_hierarchy_list(ctx, &recs, OB_SYS_APPLICATION);
  std::set<std::string> apps;
  for (uint32_t i = 0; i < n; ++i) apps.insert(recs[i].name);
  EXPECT_EQ(apps, (std::set<std::string>{"app", "__kv_default_application"}));
  // The set drops repeated names, so an equal count shows that no application was listed twice.
  EXPECT_EQ(n, apps.size());
  ob_free_hierarchy_list(ctx, recs, n);
}

}  // namespace
