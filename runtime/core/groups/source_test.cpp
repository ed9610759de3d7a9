// Group source entries: the blocks written in the source order, read back
// through the compiler's scanner (a stand-in) and handed to the classes and
// routines they belong to, continuation blocks joined, and the failures of
// a source without blocks or without entry.
#include <stdlib.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "core/types/typedef_session.h"
#include "core/api/obgroupio.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "obsource.h"
#include "runtime_group.h"
#include "scoped_env.h"

namespace {

// Builds a group with known source texts, writes it with ob_group_src_write, or puts an entry of
// its own making, and checks what the reading and listing functions make of it.
class Source : public TypedefSession {
 protected:
  using TypedefSession::TypedefSession;

  void SetUp() override {
    TypedefSession::SetUp();
    // Must be in place before a test reads source, as the scanner is found through this path.
    kvpath_.emplace("KVPATH", SOURCE_STANDIN_DIR);
  }
  void TearDown() override {
    // Destroying the ScopedEnv gives the earlier value back, in reverse order of SetUp: first the
    // path, then the base session.
    kvpath_.reset();
    TypedefSession::TearDown();
  }

  // The search path that finds the compiler's scanner, given back at the end.
  std::optional<ScopedEnv> kvpath_;

  // Copies the string with its NUL into the subpool of the group, so the text does not depend on
  // the std::string it came from.
  char* text(OB_GROUP* g, const std::string& s) {
    char* t = (char*)kvstg_alc(pool_, (DWORD)s.size() + 1, g->subpool);
    memcpy(t, s.c_str(), s.size() + 1);
    return t;
  }

  // A script routine with a prototype of the class, named in its
  // routine-name table; its routine id.
  uint16_t routine(OB_GROUP* g, uint16_t cls, const char* name) {
    // Starts at -1, so the 0 expected after each call must have been written by it.
    int status = -1;
    uint16_t symbol = ob_looksym_declare(ctx_, &def(g, cls)->routine_names, name, &status);
    EXPECT_EQ(status, 0);
    uint16_t proto = ob_type_proto_decl(ctx_, g, cls, name, 0, OT_LONG, symbol, nullptr, 0, 0, nullptr, nullptr,
                                        0, 0, 0, 1, 0, OB_NO_INDEX, 0, &status);
    EXPECT_EQ(status, 0);
    OB_CLASS_DEF* d = def(g, cls);
    uint16_t id = ob_add_routine(ctx_, d->routlist, 0, proto, g->subpool);
    // Ties the prototype to the routine record. for_each_named_routine goes from the name to the
    // prototype and from there to the record, so a routine without this link would be left out of
    // the source order.
    ob_update_proto_rout_id(ctx_, proto, id);
    return id;
  }

  // Two kind-0 classes: w_main with a declaration, blocks A, B, C and two
  // routines with source; cb_ok with a declaration only.
  OB_GROUP* sourced_group(std::vector<std::string>* order) {
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), "w_main.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    EXPECT_NE(g, nullptr);
    uint16_t w = cls(g, "w_main");
    // Declared after w_main, which puts its block last, because the source order follows the class
    // table.
    uint16_t cb = cls(g, "cb_ok", w, w);
    ob_type_init_process(ctx_, g, w, 0);
    uint16_t open_id = routine(g, w, "of_open");
    uint16_t close_id = routine(g, w, "of_close");
    ob_type_process_protos(ctx_, g, w);
    OB_CLASS_DEF* wd = def(g, w);
    OB_CLASS_DEF* cd = def(g, cb);
    // The routine records move while the list grows: taken once it is full.
    OB_ROUTINE* open = &wd->routlist->records[OB_ROUTINE_INDEX(open_id)];
    OB_ROUTINE* close = &wd->routlist->records[OB_ROUTINE_INDEX(close_id)];
    *order = {"@0 type w_main", "@7 block a", "@8 block b", "@9 block c", "@5 of_open", "@5 of_close", "@0 type cb_ok"};
    wd->source = text(g, (*order)[0]);
    // Lengths count the NUL: "@0 type w_main" has 14 characters and gets 15.
    wd->source_length = (uint32_t)(*order)[0].size() + 1;
    // Block a goes to index 1 and block b to index 0, since the source order visits the indexes 1,
    // 0, 2.
    wd->blocks[1].text = text(g, (*order)[1]);
    wd->blocks[1].length = (uint32_t)(*order)[1].size() + 1;
    wd->blocks[0].text = text(g, (*order)[2]);
    wd->blocks[0].length = (uint32_t)(*order)[2].size() + 1;
    wd->blocks[2].text = text(g, (*order)[3]);
    wd->blocks[2].length = (uint32_t)(*order)[3].size() + 1;
    open->source = text(g, (*order)[4]);
    open->source_length = (uint32_t)(*order)[4].size() + 1;
    close->source = text(g, (*order)[5]);
    close->source_length = (uint32_t)(*order)[5].size() + 1;
    cd->source = text(g, (*order)[6]);
    cd->source_length = (uint32_t)(*order)[6].size() + 1;
    // Reading depends on these bits: distribute() takes a block for a class only where its bit is
    // set. They must match the texts set above.
    wd->record->flags |= OB_TREC_DECLSRC | OB_TREC_BLOCK_A | OB_TREC_BLOCK_B | OB_TREC_BLOCK_C;
    cd->record->flags |= OB_TREC_DECLSRC;
    return g;
  }

  // Clears every source text the group's classes and routines hold.
  void forget_sources(OB_GROUP* g) {
    // The record flags stay set, so a later read still knows which blocks each class expects.
    for (uint16_t id : {ob_type_reference(ctx_, g, "w_main"), ob_type_reference(ctx_, g, "cb_ok")}) {
      OB_CLASS_DEF* d = def(g, id);
      d->source = nullptr;
      d->source_length = 0;
      for (OB_SOURCE_BLOCK& b : d->blocks) b = {nullptr, 0};
      for (uint32_t i = 0; d->routlist && i < d->routlist->used; ++i) d->routlist->records[i].source = nullptr;
    }
  }

  // Puts a line end after each block: "a" and "b" become "a\r\nb\r\n".
  static std::string joined(const std::vector<std::string>& blocks) {
    std::string s;
    for (const std::string& b : blocks) s += b + "\r\n";
    return s;
  }

  // Stores exactly the characters of the string, without a NUL.
  void put_text(const std::string& entry, const std::string& s) { put_entry(entry, std::vector<uint8_t>(s.begin(), s.end())); }
};

TEST_F(Source, BlocksAreWrittenInSourceOrderEachWithLineEnd) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  // The group's entry is w_main.win; w_main.srw is the name under which ob_group_src_read looks
  // for its source.
  ASSERT_EQ(write_entry("w_main.srw", [&] { return ob_group_src_write(ctx_, g); }), 0);
  std::vector<uint8_t> bytes = entry_bytes("w_main.srw");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), joined(order));
}

TEST_F(Source, WrittenSourceReadsBackIntoItsClassesAndRoutines) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  ASSERT_EQ(write_entry("w_main.srw", [&] { return ob_group_src_write(ctx_, g); }), 0);
  // Emptied first, so that the texts found below can only come from the entry.
  forget_sources(g);
  ASSERT_EQ(ob_group_src_read(ctx_, lib_.c_str(), g), 0);
  OB_CLASS_DEF* wd = def(g, ob_type_reference(ctx_, g, "w_main"));
  OB_CLASS_DEF* cd = def(g, ob_type_reference(ctx_, g, "cb_ok"));
  // Listed in source order to match order index by index. The unary plus makes a plain value of
  // each field, so that no reference binds to a member of a packed record.
  std::vector<std::pair<const char*, uint32_t>> got = {
      {+wd->source, +wd->source_length},
      {+wd->blocks[1].text, +wd->blocks[1].length},
      {+wd->blocks[0].text, +wd->blocks[0].length},
      {+wd->blocks[2].text, +wd->blocks[2].length},
      {+wd->routlist->records[0].source, +wd->routlist->records[0].source_length},
      {+wd->routlist->records[1].source, +wd->routlist->records[1].source_length},
      {+cd->source, +cd->source_length},
  };
  ASSERT_EQ(got.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    ASSERT_NE(got[i].first, nullptr);
    // A block read back keeps the line end that closed it.
    EXPECT_EQ(std::string(got[i].first), order[i] + "\r\n");
    // The 3 stands for carriage return, line feed and NUL: "@7 block a" has 10 characters and
    // comes back with length 13.
    EXPECT_EQ(got[i].second, order[i].size() + 3);
  }
  // Written again, the blocks keep their order.
  ASSERT_EQ(write_entry("again.srw", [&] { return ob_group_src_write(ctx_, g); }), 0);
  std::vector<uint8_t> again = entry_bytes("again.srw");
  std::string expected;
  // Each block already ends with the line end it was read with, and writing adds another, hence
  // two in a row.
  for (const std::string& b : order) expected += b + "\r\n\r\n";
  EXPECT_EQ(std::string(again.begin(), again.end()), expected);
}

TEST_F(Source, ContinuationBlocksJoinTheDeclaration) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  forget_sources(g);
  // Nine blocks for seven owners: the two marked @2 continue the declaration before them. The
  // other seven go to w_main, its blocks A, B and C, the two routines and cb_ok.
  put_text("w_main.srw", "@0 type w_main\r\n@2 from window\r\n@2 end type\r\n@7 a\r\n@8 b\r\n@9 c\r\n@5 r1\r\n@5 r2\r\n@0 cb\r\n");
  ASSERT_EQ(ob_group_src_read(ctx_, lib_.c_str(), g), 0);
  OB_CLASS_DEF* wd = def(g, ob_type_reference(ctx_, g, "w_main"));
  OB_CLASS_DEF* cd = def(g, ob_type_reference(ctx_, g, "cb_ok"));
  ASSERT_NE(+wd->source, nullptr);
  EXPECT_STREQ(wd->source, "@0 type w_main\r\n@2 from window\r\n@2 end type\r\n");
  EXPECT_EQ(+wd->source_length, strlen(wd->source) + 1);
  ASSERT_NE(+wd->blocks[1].text, nullptr);
  // Would show an @2 block if the join had left a continuation in the feed.
  EXPECT_STREQ(wd->blocks[1].text, "@7 a\r\n");
  ASSERT_NE(+cd->source, nullptr);
  // The last owner gets the last block, which shows that the feed stayed in step all the way.
  EXPECT_STREQ(cd->source, "@0 cb\r\n");
}

TEST_F(Source, SourceWithoutBlocksOrWithoutEntryFails) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  forget_sources(g);
  // No source has been written at this point, so the read fails on the missing entry.
  EXPECT_EQ(ob_group_src_read(ctx_, lib_.c_str(), g), OB_READ_SECTION) << "no source entry";
  // Now the entry exists but gives the scanner no block to start from.
  put_text("w_main.srw", "no block marker here\r\n");
  EXPECT_EQ(ob_group_src_read(ctx_, lib_.c_str(), g), OB_READ_NO_BLOCKS);
  EXPECT_EQ(+def(g, ob_type_reference(ctx_, g, "w_main"))->source, nullptr) << "the classes stay without source";
}

TEST_F(Source, ListedBlocksCarryTheirKindsAndEditPositions) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  // Set for w_main alone. cb_ok keeps 0, which counts as no position, so a single record is
  // expected.
  def(g, ob_type_reference(ctx_, g, "w_main"))->header->edit_pos = 42;
  ASSERT_EQ(write_entry("w_main.srw", [&] { return ob_group_src_write(ctx_, g); }), 0);
  uint32_t* kinds = nullptr;
  OB_SRC_EDITPOS* edits = nullptr;
  uint32_t count = 0, edit_count = 0;
  char** texts = ob_get_source_from_group(ctx_, g, &kinds, &edits, &count, &edit_count);
  ASSERT_NE(texts, nullptr);
  ASSERT_EQ(count, order.size());
  // The two routines come between block C and the declaration of cb_ok, because a class is
  // finished before the next one starts.
  const std::vector<uint32_t> expected_kinds = {OB_SRCKIND_DECL,    OB_SRCKIND_BLOCK_A, OB_SRCKIND_BLOCK_B,
                                                OB_SRCKIND_BLOCK_C, OB_SRCKIND_ROUTINE, OB_SRCKIND_ROUTINE,
                                                OB_SRCKIND_DECL};
  EXPECT_EQ(std::vector<uint32_t>(kinds, kinds + count), expected_kinds);
  // Equal without an added line end, unlike blocks read back from an entry.
  for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(std::string(texts[i]), order[i]);
  ASSERT_EQ(edit_count, 1u);
  OB_SRC_EDITPOS e;
  // Copied into a local record before its fields are used; the name in it is an address kept as a
  // number.
  memcpy(&e, edits, sizeof e);
  EXPECT_STREQ(reinterpret_cast<const char*>((uintptr_t)e.name), "w_main");
  EXPECT_EQ(e.edit_pos, 42);
}

TEST_F(Source, EditPositionsGoToTheNamedClassesOnly) {
  std::vector<std::string> order;
  OB_GROUP* g = sourced_group(&order);
  const char* names[] = {"cb_ok", "nosuch"};
  // The second name belongs to no class of the group, so its record must be passed over.
  OB_SRC_EDITPOS recs[2] = {{(uint32_t)(uintptr_t)names[0], 7}, {(uint32_t)(uintptr_t)names[1], 9}};
  obUpdateSrcLastEdit(ctx_, g, recs, 2);
  EXPECT_EQ(def(g, ob_type_reference(ctx_, g, "cb_ok"))->header->edit_pos, 7);
  // No record names w_main, so its position stays at 0.
  EXPECT_EQ(def(g, ob_type_reference(ctx_, g, "w_main"))->header->edit_pos, 0);
}

// Over the system type group the runtime library carries.
class SourceOverTheRuntimesGroup : public Source {
 protected:
  SourceOverTheRuntimesGroup() : Source(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    Source::SetUp();
    // ob_entryInheritsFromClass also answers 0 when the context has no system group, so without
    // this step the checks would hold whatever the names are.
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
  }
};

// An entry answers no for a name that names no class, and for an entry that
// does not exist.
TEST_F(SourceOverTheRuntimesGroup, EntryInheritsFromNoUnknownClass) {
  uint16_t window = kvtest::system_class(ctx_, "window");
  ASSERT_NE(window, OB_NO_CLASS);
  // The class id is stored low byte first: an id of 0x1234 would give 0x34, 0x12.
  put_entry("w_main.win", {0x92, 0, 3, 0, (uint8_t)window, (uint8_t)(window >> 8), 0, 0});
  // The entry can be read here, so the 0 comes from the class name that is not found.
  EXPECT_EQ(ob_entryInheritsFromClass(ctx_, lib_.c_str(), "nosuch", "w_main.win"), 0);
  // Here the class is known and the entry is missing, so the 0 comes from the failed read of the
  // header.
  EXPECT_EQ(ob_entryInheritsFromClass(ctx_, lib_.c_str(), "window", "none.win"), 0);
}

// The fixture sets the search path for its test alone: a path set before
// it, or none, is there again after it.
class SourceFixtureRun : public Source {
 public:
  // Pure virtual in the test base class, so it needs a body before the fixture can be created by
  // hand.
  void TestBody() override {}
  // Runs the protected SetUp and TearDown from inside the class. The check between them is an
  // EXPECT, so a failure does not skip TearDown.
  void run() {
    SetUp();
    EXPECT_STREQ(getenv("KVPATH"), SOURCE_STANDIN_DIR);
    TearDown();
  }
};

TEST(SourceFixture, GivesTheSearchPathBack) {
  // Null stands for a variable that is not set at all, which must not come back as an empty one.
  const char* earlier[] = {"/earlier/path", nullptr};
  for (const char* path : earlier) {
    SCOPED_TRACE(path ? path : "(none)");
    ScopedEnv around("KVPATH", path);
    // The temporary fixture is gone at the end of this statement, so the check below sees the
    // environment after its whole life.
    SourceFixtureRun().run();
    const char* after = getenv("KVPATH");
    if (path)
      EXPECT_STREQ(after, path);
    else
      EXPECT_EQ(after, nullptr);
  }
}

}  // namespace
