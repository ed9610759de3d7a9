// Stored lookup tables and lookup symbol tables: byte-for-byte round trips,
// the empty table, and the symbol table rebuilt on the first lookup after a
// read (run mode 3 leaving deleted entries out).
#include <string.h>

#include <string>
#include <vector>

#include "looksym_fixture.h"

namespace {

class LookupIo : public LooksymTest {
 protected:
  std::vector<uint8_t> write_looksym(const std::string& entry, OB_LOOKSYM* table) {
    EXPECT_EQ(write_entry(lib_, entry, [&] { return ob_looksym_write(ctx_, table); }), 0);
    return entry_bytes(lib_, entry);
  }
  std::vector<uint8_t> write_lookup(const std::string& entry, OB_LOOKUP* table) {
    EXPECT_EQ(write_entry(lib_, entry, [&] { return ob_lookup_write(ctx_, table); }), 0);
    return entry_bytes(lib_, entry);
  }
  int read_looksym(const std::string& entry, OB_LOOKSYM* into) {
    open_read(lib_, entry);
    int rc = ob_looksym_read(ctx_, into, sub_);
    // A successful read must have used up the entry to its last byte. A failed one may stop
    // anywhere, so its position is not checked.
    if (rc == 0) {
      EXPECT_EQ(read_position(), v(ctx_->entry_length));
    }
    close_read();
    return rc;
  }
};

TEST_F(LookupIo, LookupTableRoundTripsByteForByte) {
  for (const char* n : {"a", "bb", "ccc"}) declare(n);
  entry(1).attributes = 0x1234;
  // The four bytes of the value differ from one another, so a wrong byte order would show.
  entry(2).value = OT_DATA_NODE{0x01020304u, 0x0900, OT_LONG};
  std::vector<uint8_t> first = write_lookup("l.grp", table_.lookup);
  // A two-byte length word comes first, then 3 entries of 20 bytes.
  ASSERT_EQ(first.size(), 2u + 60);
  EXPECT_EQ(first[0] | first[1] << 8, 60);
  EXPECT_EQ(memcmp(first.data() + 2, v(table_.lookup->entries), 60), 0);
  EXPECT_EQ(check_section("lookup", first), 0);

  open_read(lib_, "l.grp");
  OB_LOOKUP* back = ob_lookup_read(ctx_, 7, sub_);
  close_read();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(v(back->count), 3u);
  // The capacity comes from the stored length, not from the writer's room for 16. The growth comes
  // from the argument instead: 7 entries * 20 = 140 bytes a step.
  EXPECT_EQ(v(back->capacity), 3u);
  EXPECT_EQ(v(back->grow_count), 7u);
  EXPECT_EQ(v(back->grow_size), 140u);
  EXPECT_EQ(v(back->symtab), nullptr);
  EXPECT_EQ(v(back->names), nullptr);
  // Writing needs neither names nor symbols, so the table just read can be stored again as it is.
  EXPECT_EQ(write_lookup("l2.grp", back), first);
  ob_del_lookup(ctx_, back);
}

TEST_F(LookupIo, EmptyLookupTableHasNoEntryArray) {
  std::vector<uint8_t> bytes = write_lookup("e.grp", table_.lookup);
  // An empty table is just its length word of 0, as ob_lookup_write skips the entries when the
  // length is 0.
  EXPECT_EQ(bytes, std::vector<uint8_t>({0, 0}));
  EXPECT_EQ(check_section("lookup", bytes), 0);
  open_read(lib_, "e.grp");
  OB_LOOKUP* back = ob_lookup_read(ctx_, 4, sub_);
  close_read();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(v(back->entries), nullptr);
  EXPECT_EQ(v(back->count), 0u);
  ob_del_lookup(ctx_, back);
}

TEST_F(LookupIo, LooksymRoundTripsByteForByte) {
  for (const char* n : {"first", "second", "third"}) declare(n);
  // The deleted entry is stored like the others, with its in-use bit clear, so later indexes stay
  // the same after a read.
  ob_looksym_delete(ctx_, &table_, 1);
  std::vector<uint8_t> first = write_looksym("s.grp", &table_);
  // The head holds growth 16, pool size 50 and buckets 11, each as a 16-bit word with the low byte
  // first. The order differs from the arguments of ob_looksym_init.
  const uint8_t head[6] = {16, 0, 50, 0, 11, 0};
  ASSERT_GE(first.size(), 6u);
  EXPECT_EQ(memcmp(first.data(), head, 6), 0);
  EXPECT_EQ(check_section("looksym", first), 0);

  OB_LOOKSYM back{};
  ASSERT_EQ(read_looksym("s.grp", &back), 0);
  EXPECT_EQ(back.grow_count, 16);
  EXPECT_EQ(back.pool_size, 50);
  EXPECT_EQ(back.buckets, 11);
  // Reading builds no symbol table. It appears with the first lookup, and the write below must
  // work without it.
  EXPECT_EQ(v(back.symtab), nullptr);
  EXPECT_EQ(back.names->growth, 50u);
  EXPECT_EQ(v(back.lookup->grow_count), 16u);
  EXPECT_EQ(write_looksym("s2.grp", &back), first);
  ob_looksym_free(ctx_, &back);
}

TEST_F(LookupIo, ShortLooksymIsNotRead) {
  for (const char* n : {"first", "second"}) declare(n);
  std::vector<uint8_t> bytes = write_looksym("s.grp", &table_);
  // A cut at 4 falls inside the 6-byte head, one at 10 leaves four bytes after it, and the last
  // drops the final byte of the entries.
  for (size_t cut : {size_t{4}, size_t{10}, bytes.size() - 1}) {
    put_entry(lib_, "cut.grp", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    OB_LOOKSYM back{};
    open_read(lib_, "cut.grp");
    EXPECT_EQ(ob_looksym_read(ctx_, &back, sub_), 1) << "cut at " << cut;
    close_read();
    // Both pointers are null after a failed read, so the test has nothing to free.
    EXPECT_EQ(v(back.lookup), nullptr);
    EXPECT_EQ(v(back.names), nullptr);
  }
}

// After a read the first lookup builds the symbol table: in run mode 3 the
// deleted entry is left out, in other modes it is found again and a new
// declaration of its name takes the old entry back into use.
TEST_F(LookupIo, SymbolTableIsRebuiltOnFirstLookup) {
  for (const char* n : {"keep", "gone", "last"}) declare(n);
  ob_looksym_delete(ctx_, &table_, 1);
  write_looksym("s.grp", &table_);
  const struct {
    int mode;
    uint16_t gone;
  } cases[] = {{OB_MODE_GROUPKIND1, OB_NO_INDEX}, {OB_MODE_IDLE, 1}, {OB_MODE_DEVELOPMENT, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // Each case reads the table afresh, because the symbol table is built once and keeps the
    // choice made in the run mode of that moment.
    OB_LOOKSYM back{};
    ASSERT_EQ(read_looksym("s.grp", &back), 0);
    int saved = ctx_->run_mode;
    // The mode must be set before the first lookup, since ob_build_symtab reads it there.
    ctx_->run_mode = c.mode;
    EXPECT_EQ(ob_looksym_reference(ctx_, &back, "last"), 2);
    ASSERT_NE(v(back.symtab), nullptr);
    EXPECT_EQ(v(back.lookup->symtab), v(back.symtab));
    // The count covers the entry left out as well, so a new symbol cannot be given an index that
    // is already taken.
    EXPECT_EQ(back.symtab->count, 3u);
    EXPECT_EQ(ob_looksym_reference(ctx_, &back, "gone"), c.gone);
    int status = -1;
    uint16_t again = ob_looksym_declare(ctx_, &back, "gone", &status);
    // Where "gone" was left out it is a new name, gets index 3 and makes the array grow from 3
    // entries. Where it was inserted, its symbol still has index 1, and ob_lookup_add_entry sets
    // the in-use bit of that entry again.
    EXPECT_EQ(again, c.gone == OB_NO_INDEX ? 3 : 1);
    EXPECT_TRUE(back.lookup->entries[again].value.flags & OT_FLAG_INUSE);
    ctx_->run_mode = saved;
    // The table read has a pool, entries and symbols of its own, apart from the fixture's table,
    // so it is freed here.
    ob_looksym_free(ctx_, &back);
  }
}

}  // namespace
