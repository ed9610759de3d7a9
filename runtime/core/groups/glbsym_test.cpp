// Global symbol tables: adding and updating entries, searches, stored forms
// (current and old) through a library entry.
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "ob_section_test.h"

namespace {

// Exercises global symbol tables in memory and through library entries. The fixture gives each
// test a group with just a sub-pool, a constant pool and an empty table that grows by 4. Adding an
// entry puts its name in the constant pool and an offset to it in the table, so name_of needs
// both. Stored forms are written to an entry of lib_, compared as bytes and read back into a
// second table.
class GlbsymTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    sub_ = kvstg_new_pool(pool_);
    // The rest of the group stays zero, as the tests use only the three members set below.
    memset(&group_, 0, sizeof group_);
    group_.subpool = sub_;
    group_.conpool = ob_init_conpool(ctx_, 200, sub_);
    group_.glbsym = ob_init_glbsym(ctx_, 4, sub_);
    ASSERT_NE(group_.conpool, nullptr);
    ASSERT_NE(group_.glbsym, nullptr);
  }
  void TearDown() override {
    // sub_ was made after the base set-up, so it is released before the base tear-down. Tests may
    // therefore leave tables and copies in it.
    kvstg_free_pool(pool_, sub_);
    SessionTest::TearDown();
  }
  OB_GLBSYM* table() { return group_.glbsym; }
  const char* name_of(const OB_GLBSYM_ENTRY& e) { return (const char*)OB_CONST_ADDR(group_.conpool, e.name); }

  KVSTG_SUBPOOL* sub_ = nullptr;
  OB_GROUP group_;
};

TEST_F(GlbsymTest, AddingAgainKeepsOneEntryWithTheSecondWords) {
  struct Case {
    const char* name;
    // The class case passes w8 before w6, because its function takes the class id, kept in word 8,
    // ahead of the system class, kept in word 6.
    std::function<uint32_t(uint16_t, uint16_t)> add;  // (word 6, word 8) -> index
    uint16_t kind;
  } cases[] = {
      {"gv_count", [&](uint16_t w6, uint16_t w8) { return ob_add_glbsym_var(ctx_, &group_, "gv_count", 1, w6, w8); },
       OB_GLB_VAR},
      {"f_total", [&](uint16_t w6, uint16_t w8) { return ob_add_glbsym_func(ctx_, &group_, "f_total", 1, w6, w8); },
       OB_GLB_FUNC},
      {"w_main",
       [&](uint16_t w6, uint16_t w8) { return ob_add_glbsym_class(ctx_, &group_, "w_main", 1, 3, 7, w8, w6); },
       OB_GLB_CLASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t before = table()->count;
    uint32_t first = c.add(11, 12);
    uint32_t second = c.add(21, 22);
    EXPECT_EQ(first, before);
    // The variable and function calls return 16 bits and the class call 32, so the comparison uses
    // the low 16 bits.
    EXPECT_EQ(second & 0xFFFF, first);
    EXPECT_EQ(+table()->count, before + 1);
    // The reference is taken after both adds, since an add that grows the array can move the
    // entries.
    const OB_GLBSYM_ENTRY& e = table()->entries[first];
    EXPECT_EQ(e.word6, 21);
    EXPECT_EQ(e.word8, 22);
    EXPECT_EQ(OB_GLB_KIND(e.flags), c.kind);
    EXPECT_EQ(OB_GLB_SCOPE(e.flags), OB_GLB_DECL);
    EXPECT_STREQ(name_of(e), c.name);
    // Comparing addresses shows that the search answers the entry in the table and not a copy.
    EXPECT_EQ(ob_glbsym_decl_search(ctx_, &group_, c.name, c.kind), &e);
  }
  EXPECT_EQ(table()->entries[2].group, 7);  // a class keeps its declaring group
}

TEST_F(GlbsymTest, AClassLevelIsOnlyEverLowered) {
  // The first step creates the entry at level 2. After that 5 changes nothing, 1 lowers it, 3
  // changes nothing and 0 lowers it again, each time on the same entry at index 0.
  const struct {
    uint16_t given, kept;
  } steps[] = {{2, 2}, {5, 2}, {1, 1}, {3, 1}, {0, 0}};
  for (const auto& s : steps) {
    uint32_t i = ob_add_glbsym_class(ctx_, &group_, "u_base", 1, s.given, 1, 2, 3);
    ASSERT_EQ(i, 0u);
    EXPECT_EQ(OB_GLB_LEVEL(table()->entries[0].flags), s.kept) << "after level " << s.given;
  }
  EXPECT_EQ(+table()->count, 1u);
}

TEST_F(GlbsymTest, LoweringALevelSetsTheFlagWithIt) {
  // Going from 4 to 2 takes the flag as given. From 2 to 4 and from 3 to 3 nothing is lowered, so
  // the flag stays clear although 1 was passed.
  const struct {
    uint16_t start, lower, flag, level;
    bool flagged;
  } cases[] = {{4, 2, 1, 2, true}, {4, 2, 0, 2, false}, {2, 4, 1, 2, false}, {3, 3, 1, 3, false}};
  for (const auto& c : cases) {
    OB_GLBSYM* t = ob_init_glbsym(ctx_, 2, sub_);
    // The copy shares the constant pool and sub-pool with group_ but has a table of its own, so
    // the class lands at index 0 in every round.
    OB_GROUP g = group_;
    g.glbsym = t;
    ASSERT_EQ(ob_add_glbsym_class(ctx_, &g, "c", 1, c.start, 1, 1, 1), 0u);
    ob_lower_glbsym_level(ctx_, t, 0, c.lower, c.flag);
    EXPECT_EQ(OB_GLB_LEVEL(t->entries[0].flags), c.level);
    EXPECT_EQ((t->entries[0].flags & OB_GLB_LEVEL_FLAG) != 0, c.flagged);
    EXPECT_EQ(OB_GLB_KIND(t->entries[0].flags), OB_GLB_CLASS);
    ob_del_glbsym(ctx_, t);
  }
}

TEST_F(GlbsymTest, DeclarationSearchIgnoresReferencesAndOtherKinds) {
  ob_add_glbsym_class(ctx_, &group_, "w_main", 0, 0, 0xFFFF, 0xC000, 0xC000);  // a reference
  EXPECT_EQ(ob_glbsym_decl_search(ctx_, &group_, "w_main", OB_GLB_CLASS), nullptr);
  // The name differs from the reference only in case, but the scope differs too, so a second entry
  // is appended at index 1 instead of the first being updated.
  uint32_t decl = ob_add_glbsym_class(ctx_, &group_, "W_Main", 1, 0, 3, 0x8001, 16496);
  EXPECT_EQ(decl, 1u);
  EXPECT_EQ(ob_glbsym_decl_search(ctx_, &group_, "w_main", OB_GLB_CLASS), &table()->entries[1]);
  ob_add_glbsym_var(ctx_, &group_, "gv", 1, 1, 0);
  EXPECT_EQ(ob_glbsym_decl_search(ctx_, &group_, "gv", OB_GLB_CLASS), nullptr);
  // The wildcard kind finds the variable that the class search above passed over, again ignoring
  // case.
  EXPECT_EQ(ob_glbsym_decl_search(ctx_, &group_, "GV", OB_GLB_ANY), &table()->entries[2]);
}

TEST_F(GlbsymTest, IterationVisitsDeclarationsAndReferencesInTableOrder) {
  ob_add_glbsym_var(ctx_, &group_, "d0", 1, 0, 0);
  ob_add_glbsym_func(ctx_, &group_, "r1", 0, 0, 0);
  ob_add_glbsym_class(ctx_, &group_, "d2", 1, 0, 0, 0, 0);
  ob_add_glbsym_var(ctx_, &group_, "r3", 0, 0, 0);
  ob_add_glbsym_func(ctx_, &group_, "d4", 1, 0, 0);
  auto walk = [&](std::function<OB_GLBSYM_ENTRY*(uint32_t*)> next) {
    std::vector<std::string> seen;
    // The position starts at 0 and is moved on by each call, so the loop needs no index of its
    // own.
    uint32_t pos = 0;
    while (OB_GLBSYM_ENTRY* e = next(&pos)) seen.push_back(name_of(*e));
    return seen;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(walk([&](uint32_t* p) { return ob_next_glbsym_decl(ctx_, table(), OB_GLB_ANY, p); }),
            (V{"d0", "d2", "d4"}));
  EXPECT_EQ(walk([&](uint32_t* p) { return ob_next_glbsym_decl(ctx_, table(), OB_GLB_FUNC, p); }), (V{"d4"}));
  EXPECT_EQ(walk([&](uint32_t* p) { return ob_next_glbsym_ref(ctx_, table(), p); }), (V{"r1", "r3"}));
}

TEST_F(GlbsymTest, TablesRoundTripThroughAnEntryByteForByte) {
  // More entries than one growth step, so the array grows on the way.
  for (int i = 0; i < 9; i++) {
    std::string name = "g" + std::to_string(i);
    // The mix covers the three kinds and both scopes: variables alternate between reference and
    // declaration, classes are declarations and functions are references.
    switch (i % 3) {
      case 0: ob_add_glbsym_var(ctx_, &group_, name.c_str(), i & 1, (uint16_t)i, (uint16_t)(i + 100)); break;
      case 1: ob_add_glbsym_class(ctx_, &group_, name.c_str(), 1, 2, (uint16_t)i, 0x8000 | i, 16496); break;
      default: ob_add_glbsym_func(ctx_, &group_, name.c_str(), 0, 0xABCD, (uint16_t)i); break;
    }
  }
  ASSERT_EQ(+table()->count, 9u);
  // This copy is taken before the write, which converts the array in place, and so serves as the
  // reference for the stored bytes and for the table read back.
  std::vector<OB_GLBSYM_ENTRY> entries(table()->entries, table()->entries + 9);
  ASSERT_EQ(write_entry(lib_, "g.bin", [&] { return ob_glbsym_write(ctx_, table()); }), 0);
  // Growing by 4 took the capacity through 4 and 8 to 12. Writing sets it down to the count, 9,
  // and the byte size to 108.
  EXPECT_EQ(+table()->capacity, 9);
  EXPECT_EQ(+table()->alloc_bytes, 9u * 12);
  std::vector<uint8_t> stored = entry_bytes(lib_, "g.bin");
  ASSERT_EQ(stored.size(), 2u + 9 * 12);
  // The count is stored with its low byte first.
  EXPECT_EQ(stored[0] | stored[1] << 8, 9);
  EXPECT_EQ(memcmp(stored.data() + 2, entries.data(), 9 * 12), 0);
  EXPECT_EQ(check_section("glbsym", stored), 0);

  open_read(lib_, "g.bin");
  OB_GLBSYM* back = ob_glbsym_read(ctx_, 6, sub_);
  EXPECT_EQ(read_position(), stored.size());
  close_read();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(+back->count, 9u);
  EXPECT_EQ(+back->capacity, 9);
  // The growth step is not part of the stored form: 6 is the argument given to the read, while the
  // first table used 4.
  EXPECT_EQ(+back->growth, 6u);
  EXPECT_EQ(+back->alloc_bytes, 9u * 12);
  EXPECT_EQ(memcmp(back->entries, entries.data(), 9 * 12), 0);
  ASSERT_EQ(write_entry(lib_, "g2.bin", [&] { return ob_glbsym_write(ctx_, back); }), 0);
  EXPECT_EQ(entry_bytes(lib_, "g2.bin"), stored);
  ob_del_glbsym(ctx_, back);
}

TEST_F(GlbsymTest, AnEmptyStoredTableHasNoArrayUntilSomethingIsAdded) {
  ASSERT_EQ(write_entry(lib_, "e.bin", [&] { return ob_glbsym_write(ctx_, table()); }), 0);
  std::vector<uint8_t> stored = entry_bytes(lib_, "e.bin");
  // An empty table is stored as its two count bytes alone.
  EXPECT_EQ(stored, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(check_section("glbsym", stored), 0);
  open_read(lib_, "e.bin");
  OB_GLBSYM* back = ob_glbsym_read(ctx_, 3, sub_);
  close_read();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(+back->entries, nullptr);
  EXPECT_EQ(+back->capacity, 0);
  EXPECT_EQ(+back->count, 0u);
  OB_GLBSYM* empty = table();
  // The table that was read replaces the group's own, so the add below has to create the array.
  // The original stays in empty for the last check.
  group_.glbsym = back;
  EXPECT_EQ(ob_add_glbsym_var(ctx_, &group_, "x", 1, 1, 1), 0);
  ASSERT_NE(+back->entries, nullptr);
  // The first add allocates one growth step, the 3 passed to the read.
  EXPECT_EQ(+back->capacity, 3);
  EXPECT_EQ(+back->count, 1u);
  EXPECT_EQ(ob_copy_glbsym_refs(ctx_, empty, sub_), nullptr);
}

TEST_F(GlbsymTest, TheOldFormIsWidenedWhenRead) {
  // Two 10-byte entries: {u16 name, u16 group, u16 word 6, u16 word 8, u16 flags}.
  const std::vector<uint8_t> fixture = {2, 0,                                   //
                                        0x10, 0x00, 0x03, 0x00, 0x00, 0x40, 0x01, 0x80, 0x09, 0x00,  //
                                        0x20, 0x01, 0xFF, 0xFF, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(check_section("glbsym_old", fixture), 0);
  put_entry(lib_, "old.bin", fixture);
  open_read(lib_, "old.bin");
  OB_GLBSYM* back = ob_old_glbsym_read(ctx_, 5, sub_);
  // Both entries were consumed: 2 + 2 * 10 = 22 bytes.
  EXPECT_EQ(read_position(), fixture.size());
  close_read();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(+back->count, 2u);
  EXPECT_EQ(+back->capacity, 2);
  // Low bytes come first, so 0x20, 0x01 is the name 0x120. Names widen to 32 bits and the other
  // four fields keep their 16-bit values.
  const OB_GLBSYM_ENTRY expected[] = {{0x10, 3, 0x4000, 0x8001, 9}, {0x120, 0xFFFF, 6, 2, 0}};
  EXPECT_EQ(memcmp(back->entries, expected, sizeof expected), 0);
  // Written again, it takes the current form.
  ASSERT_EQ(write_entry(lib_, "new.bin", [&] { return ob_glbsym_write(ctx_, back); }), 0);
  std::vector<uint8_t> stored = entry_bytes(lib_, "new.bin");
  EXPECT_EQ(stored.size(), 2u + 2 * 12);
  EXPECT_EQ(check_section("glbsym", stored), 0);
  ob_del_glbsym(ctx_, back);
}

TEST_F(GlbsymTest, TruncatedTablesReadAsNull) {
  // The first input ends inside the two-byte count. The second announces two entries, 24 bytes,
  // but carries only 12.
  expect_truncated_reads_fail("glbsym", {{1}, {2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                              [&] { return (void*)ob_glbsym_read(ctx_, 4, sub_); });
}

TEST_F(GlbsymTest, CopiesOfTheEntriesAreTheirOwn) {
  ob_add_glbsym_var(ctx_, &group_, "a", 0, 1, 2);
  ob_add_glbsym_func(ctx_, &group_, "b", 0, 3, 4);
  OB_GLBSYM_ENTRY* copy = ob_copy_glbsym_refs(ctx_, table(), sub_);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, +table()->entries);
  EXPECT_EQ(memcmp(copy, +table()->entries, 2 * 12), 0);
}

}  // namespace

namespace {

// Returns the whole file, or an empty string when it cannot be opened.
std::string read_file(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// Adds trace under category 20, listings under category 26.
TEST_F(GlbsymTest, AddsAndListingsTraceUnderTheirOwnCategories) {
  std::string out = dir_ + "/trace.txt";
  ASSERT_EQ(sh_dbg_outfile(trace_, out.c_str()), 1);
  ASSERT_EQ(sh_dbg_set(trace_, 20), 1);
  sh_dbg_on(trace_);
  uint32_t count = 0;
  ob_add_glbsym_var(ctx_, &group_, "v", 1, 0, 0);
  ob_add_glbsym_func(ctx_, &group_, "f", 1, 0, 0);
  ob_add_glbsym_class(ctx_, &group_, "c", 1, 0, 0, 0, 0);
  // Only category 20 has been set at this point, so this listing must leave no trace. The final
  // check looks for its name.
  ob_get_objnames_of_class(ctx_, OB_SYS_WINDOW, &count);
  // The same kind of call is made again with category 26 set, and now it must show up.
  ASSERT_EQ(sh_dbg_set(trace_, 26), 1);
  ob_has_object_of_class(ctx_, OB_SYS_WINDOW);
  sh_dbg_off(trace_);
  std::string text = read_file(out);
  for (const char* name : {"ob_add_glbsym_var", "ob_add_glbsym_func", "ob_add_glbsym_class",
                           "ob_has_object_of_class"}) {
    EXPECT_NE(text.find(std::string("Entering ") + name), std::string::npos) << name;
    EXPECT_NE(text.find(std::string("Leaving ") + name), std::string::npos) << name;
  }
  EXPECT_EQ(text.find("ob_get_objnames_of_class"), std::string::npos);
}

}  // namespace
