// Declarations and lookups in lookup symbol tables: duplicates, deletion
// that keeps indexes, renaming, copies, and the 16-bit size limit.
#include <string>
#include <vector>

#include "looksym_fixture.h"

namespace {

using LookupDeclare = LooksymTest;

TEST_F(LookupDeclare, NewEntryIsInUseWithNoClassAndNoExtra) {
  EXPECT_EQ(declare("alpha"), 0);
  int status = -1;
  EXPECT_EQ(declare("beta", &status), 1);
  EXPECT_EQ(status, OB_SYM_OK);
  EXPECT_EQ(v(table_.lookup->count), 2u);
  EXPECT_EQ(name_of(1), "beta");
  // ob_lookup_add_entry writes this mark for an entry without an extra word. The zero fill of new
  // array space alone would leave 0 here.
  EXPECT_EQ(entry(1).extra, 0xFFFFu);
  EXPECT_EQ(entry(1).value.flags, OT_FLAG_INUSE);
  EXPECT_EQ(entry(1).value.type, OB_NO_CLASS);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "alpha"), 0);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "beta"), 1);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "gamma"), OB_NO_INDEX);
}

TEST_F(LookupDeclare, SecondDeclarationFollowsTheDuplicateWord) {
  // With the word at 0 the second declaration answers the existing index 0. With 1 it is refused
  // with OB_SYM_DECLARED. The entry count stays 1 either way.
  const struct {
    int dup_decl;
    uint16_t index;
    int status;
  } cases[] = {{0, 0, OB_SYM_OK}, {1, OB_NO_INDEX, OB_SYM_DECLARED}};
  for (const auto& c : cases) {
    // Each case starts from an empty table, so that "name" gets index 0 again.
    ob_looksym_reset(ctx_, &table_);
    ASSERT_EQ(declare("name"), 0);
    ctx_->dup_decl = c.dup_decl;
    int status = -1;
    EXPECT_EQ(declare("name", &status), c.index) << "dup_decl " << c.dup_decl;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(v(table_.lookup->count), 1u);
    // The word lives in the session, which outlasts the table reset, so it is put back by hand.
    ctx_->dup_decl = 0;
  }
}

TEST_F(LookupDeclare, DuplicateDeclarationMakesASecondEntryFoundNext) {
  int status = -1;
  EXPECT_EQ(ob_looksym_dup_declare(ctx_, &table_, "f", &status), 0);
  EXPECT_EQ(ob_looksym_dup_declare(ctx_, &table_, "f", &status), 1);
  EXPECT_EQ(status, OB_SYM_OK);
  EXPECT_EQ(entry(0).name, entry(1).name) << "the name is pooled once";
  ASSERT_NE(v(ctx_->run_mode), OB_MODE_EXECUTABLE);
  // The first search must come from ob_looksym_reference, which sets the position. The next
  // searches then walk the duplicates: 0, then 1, then none.
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "f"), 0);
  EXPECT_EQ(ob_looksym_next_reference(ctx_, &table_, "f"), 1);
  EXPECT_EQ(ob_looksym_next_reference(ctx_, &table_, "f"), OB_NO_INDEX);

  // Removing the routine name of index 1 leaves index 0 found.
  ob_remove_routine_name(ctx_, &table_, 1);
  EXPECT_FALSE(in_use(1));
  EXPECT_TRUE(in_use(0));
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "f"), 0);
  EXPECT_EQ(ob_looksym_next_reference(ctx_, &table_, "f"), OB_NO_INDEX);
}

// In run modes 0, 2 and 4 a lookup leaves the search position alone, so a
// search for the next duplicate continues the earlier search.
TEST_F(LookupDeclare, LookupKeepsTheSearchPositionInSomeRunModes) {
  const struct {
    int mode;
    uint16_t next;
  } cases[] = {{OB_MODE_DEVELOPMENT, 1}, {OB_MODE_EXECUTABLE, 1}, {OB_MODE_AFTER_RUN, 1}, {OB_MODE_IDLE, OB_NO_INDEX}};
  int status = -1;
  ob_looksym_dup_declare(ctx_, &table_, "f", &status);
  ob_looksym_dup_declare(ctx_, &table_, "f", &status);
  declare("g");
  int saved = ctx_->run_mode;
  for (const auto& c : cases) {
    // The search for "f" is made in idle mode so that it does set the position. The mode under
    // test applies only from the lookup of "g" on.
    ctx_->run_mode = OB_MODE_IDLE;
    ASSERT_EQ(ob_looksym_reference(ctx_, &table_, "f"), 0);
    ctx_->run_mode = c.mode;
    EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "g"), 2);
    // In idle mode the lookup of "g" has moved the position to index 2, so no further "f" follows.
    // In the other modes it still stands on the first "f", and the next one is index 1.
    EXPECT_EQ(ob_looksym_next_reference(ctx_, &table_, "f"), c.next) << "mode " << c.mode;
  }
  ctx_->run_mode = saved;
}

TEST_F(LookupDeclare, DeletedEntriesKeepTheirIndex) {
  for (const char* n : {"a", "b", "c"}) declare(n);
  // The symbol table forgets "b", while the entry array keeps its name and only loses the in-use
  // bit.
  ob_looksym_delete(ctx_, &table_, 1);
  EXPECT_FALSE(in_use(1));
  EXPECT_EQ(name_of(1), "b");
  EXPECT_EQ(v(table_.lookup->count), 3u);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "b"), OB_NO_INDEX);
  // Deleting does not lower the count, so with three entries made the next index is 3, not the
  // freed 1.
  EXPECT_EQ(declare("d"), 3);
  EXPECT_EQ(declare("b"), 4) << "a new declaration gets a new index while the table lives";
  EXPECT_FALSE(in_use(1));

  // Deleting the current symbol of the last search.
  ASSERT_EQ(ob_looksym_reference(ctx_, &table_, "c"), 2);
  // The search just above is required, because the symbol removed is the one at the search
  // position. The index passed only clears the entry's bit.
  ob_looksym_delete_current(ctx_, &table_, 2);
  EXPECT_FALSE(in_use(2));
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "c"), OB_NO_INDEX);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "a"), 0);
}

TEST_F(LookupDeclare, RenameMovesTheNameAndTheEntry) {
  declare("old");
  declare("other");
  // Both sides must change: the symbol table for lookups by name, and the entry's name word for
  // reads by index. The index stays 0.
  EXPECT_EQ(ob_looksym_rename(ctx_, &table_, "old", "new"), OB_SYM_OK);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "old"), OB_NO_INDEX);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "new"), 0);
  EXPECT_EQ(name_of(0), "new");
  // A failed rename yields no node, so no entry is touched, and the new name must not have been
  // declared on the way.
  EXPECT_EQ(ob_looksym_rename(ctx_, &table_, "absent", "x"), OB_SYM_NOTFOUND);
  EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "x"), OB_NO_INDEX);

  // A lookup table without a symbol table refuses renames and declarations at once. Deleting it
  // frees its entries and header but not the name pool, which the fixture's table still uses.
  OB_LOOKUP* bare = ob_init_lookup(ctx_, 4, table_.names, nullptr, sub_);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(ob_lookup_rename(ctx_, bare, "new", "y"), OB_SYM_NOTFOUND);
  int status = -1;
  EXPECT_EQ(ob_lookup_declare(ctx_, bare, "y", &status), OB_NO_INDEX);
  EXPECT_EQ(status, OB_SYM_NOTFOUND);
  ob_del_lookup(ctx_, bare);
}

TEST_F(LookupDeclare, CopyHoldsItsOwnEntriesAndSharesNames) {
  for (const char* n : {"a", "b", "c"}) declare(n);
  OB_LOOKUP* copy = ob_lookup_copy(ctx_, table_.lookup, sub_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(v(copy->count), 3u);
  // The source has room for 16 entries, but the copy is cut to the 3 in use, which gives 3 * 20 =
  // 60 bytes.
  EXPECT_EQ(v(copy->capacity), 3u);
  EXPECT_EQ(copy->byte_size, 60u);
  // Symbol table and names are shared by pointer, so deleting the copy must leave them alone.
  EXPECT_EQ(v(copy->symtab), v(table_.lookup->symtab));
  EXPECT_EQ(v(copy->names), v(table_.lookup->names));
  EXPECT_NE(v(copy->entries), v(table_.lookup->entries));
  EXPECT_EQ(memcmp(v(copy->entries), v(table_.lookup->entries), 60), 0);
  // A write to the copy that does not show in the source proves that the arrays are separate.
  copy->entries[0].attributes = 0x55;
  EXPECT_NE(entry(0).attributes, 0x55);
  ob_del_lookup(ctx_, copy);
}

// The entry array's size word is 16 bits: with growth steps of g entries
// the table holds as many whole steps as fit into 65,535 bytes (3,270
// entries for g = 10). A declaration past that fails with status 2 and
// leaves the table and its symbols as they were.
TEST_F(LookupDeclare, TableRefusesToGrowPastSixtyFiveThousandBytes) {
  // With g = 10 a step takes 200 bytes: 327 steps make 65,400, and one more would make 65,600.
  // With g = 16 a step takes 320 bytes: 204 steps make 65,280, and one more again 65,600.
  const struct {
    uint16_t grow;
    uint32_t most;
  } cases[] = {{10, 3270}, {16, 3264}};
  for (const auto& c : cases) {
    SCOPED_TRACE("grow " + std::to_string(c.grow));
    // ob_looksym_init overwrites the pointers, so the table from SetUp or the case before is freed
    // first.
    ob_looksym_free(ctx_, &table_);
    ASSERT_EQ(ob_looksym_init(ctx_, &table_, 17, c.grow, 120, sub_), 0);
    for (uint32_t i = 0; i < c.most; ++i) ASSERT_EQ(declare(("n" + std::to_string(i)).c_str()), i);
    uint16_t bytes = table_.lookup->byte_size;
    EXPECT_EQ(bytes, c.most * 20);
    int status = -1;
    EXPECT_EQ(declare("one.more", &status), OB_NO_INDEX);
    EXPECT_EQ(status, OB_SYM_NOMEM);
    // The duplicate form reports failure as index 0, which is also a valid index, so only the
    // status tells the two apart.
    EXPECT_EQ(ob_looksym_dup_declare(ctx_, &table_, "n0", &status), 0);
    EXPECT_EQ(status, OB_SYM_NOMEM);
    EXPECT_EQ(v(table_.lookup->count), c.most);
    EXPECT_EQ(table_.lookup->byte_size, bytes);
    // The symbol made for the refused entry was taken back and the count restored. Otherwise the
    // symbol table would run ahead of the entries.
    EXPECT_EQ(table_.symtab->count, c.most);
    EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "one.more"), OB_NO_INDEX);
    EXPECT_EQ(ob_looksym_reference(ctx_, &table_, "n0"), 0);
    EXPECT_EQ(ob_looksym_next_reference(ctx_, &table_, "n0"), OB_NO_INDEX);
    // The existing symbol has index 17, which lies inside the array, so no growth is needed and
    // the full table still answers.
    EXPECT_EQ(declare("n17"), 17) << "names already declared are still answered";
  }
}

}  // namespace
