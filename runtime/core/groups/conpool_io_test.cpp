// Stored constant pools: byte-for-byte round trips with every mapping
// kind, the conversion of mapped items when the data are foreign, the
// intermediate and old forms, and short or damaged entries.
#include <string.h>

#include <string>
#include <vector>

#include "conpool_test_items.h"
#include "kvplat_responder.h"
#include "core/api/obconpool.h"
#include "pool_session.h"
#include "winuser.h"

namespace {

class ConpoolIo : public PoolSession {
 protected:
  OB_CONPOOL* pool_with(const std::vector<KindItem>& items, std::vector<uint32_t>* offsets = nullptr) {
    OB_CONPOOL* pool = ob_init_conpool(ctx_, 64, sub_);
    EXPECT_NE(pool, nullptr);
    EXPECT_EQ(ob_add_const_data(ctx_, pool, "ab", OB_CONST_TEXT, 0, 3), 8u);
    for (const KindItem& item : items) {
      uint32_t off = ob_add_const_data(ctx_, pool, item.bytes.data(), item.kind, item.count,
                                       static_cast<uint32_t>(item.bytes.size()));
      EXPECT_NE(off, OB_CONST_FAIL);
      if (offsets) offsets->push_back(off);
    }
    return pool;
  }

  std::vector<uint8_t> write(const std::string& entry, OB_CONPOOL* pool) {
    EXPECT_EQ(write_entry(lib_, entry, [&] { return ob_const_write(ctx_, pool); }), 0);
    return entry_bytes(lib_, entry);
  }

  // Reads a pool of the form from the entry; the whole entry must be taken.
  OB_CONPOOL* read(const std::string& entry, int form, int convert = 1) {
    open_read(lib_, entry);
    OB_CONPOOL* pool = form == 0   ? ob_const_read(ctx_, 48, sub_, convert)
                       : form == 1 ? ob_const_read_chg(ctx_, 48, sub_)
                                   : ob_old_const_read(ctx_, 48, sub_);
    if (pool) {
      EXPECT_EQ(read_position(), v(ctx_->entry_length));
    }
    close_read();
    return pool;
  }

  static std::vector<uint8_t> data_of(const OB_CONPOOL* pool) {
    return std::vector<uint8_t>(pool->data, pool->data + pool->data_used);
  }
  static std::vector<uint8_t> map_of(const OB_CONPOOL* pool) {
    const uint8_t* m = reinterpret_cast<const uint8_t*>(pool->map);
    return std::vector<uint8_t>(m, m + pool->map_used);
  }
};

TEST_F(ConpoolIo, EveryKindRoundTripsByteForByte) {
  OB_CONPOOL* pool = pool_with(every_kind_items());
  std::vector<uint8_t> first = write("a.grp", pool);
  ASSERT_EQ(first.size(), 8 + pool->data_used + pool->map_used);
  uint32_t head[2];
  memcpy(head, first.data(), sizeof head);
  EXPECT_EQ(head[0], pool->data_used);
  EXPECT_EQ(head[1], pool->map_used);
  EXPECT_EQ(check_section("conpool", first), 0);

  OB_CONPOOL* back = read("a.grp", 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(data_of(back), data_of(pool));
  EXPECT_EQ(map_of(back), map_of(pool));
  EXPECT_EQ(back->texts, nullptr);
  EXPECT_EQ(back->data_capacity, back->data_used);
  EXPECT_EQ(back->map_capacity, back->map_used);
  EXPECT_EQ(back->growth, 48u);
  EXPECT_EQ(write("b.grp", back), first);
  ob_del_conpool(ctx_, back);
  ob_del_conpool(ctx_, pool);
}

// With foreign data each kind's fields are turned in the stored bytes, the
// pool in memory is left as it was, and reading turns them back.
TEST_F(ConpoolIo, ForeignDataTurnsTheFieldsOfEachKind) {
  for (const KindItem& item : every_kind_items()) {
    SCOPED_TRACE("kind " + std::to_string(item.kind));
    std::vector<uint32_t> offsets;
    OB_CONPOOL* pool = pool_with({item}, &offsets);
    std::vector<uint8_t> native = write("n.grp", pool);
    std::vector<uint8_t> foreign;
    {
      ForeignData guard;
      foreign = write("f.grp", pool);
    }
    EXPECT_EQ(std::vector<uint8_t>(pool->data + offsets[0], pool->data + offsets[0] + item.bytes.size()), item.bytes);
    ASSERT_EQ(foreign.size(), native.size());
    size_t at = 8 + offsets[0];
    std::vector<uint8_t> stored(foreign.begin() + at, foreign.begin() + at + item.bytes.size());
    EXPECT_EQ(stored, turned_bytes(item));
    EXPECT_EQ(std::vector<uint8_t>(foreign.begin(), foreign.begin() + at),
              std::vector<uint8_t>(native.begin(), native.begin() + at))
        << "head, blanks and text stay as they are";
    EXPECT_EQ(std::vector<uint8_t>(foreign.begin() + at + item.bytes.size(), foreign.end()),
              std::vector<uint8_t>(native.begin() + at + item.bytes.size(), native.end()))
        << "the mapping stays as it is";

    OB_CONPOOL* unconverted = read("f.grp", 0, 0);
    ASSERT_NE(unconverted, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(unconverted->data + offsets[0], unconverted->data + offsets[0] + item.bytes.size()),
              stored)
        << "without the convert flag nothing is turned";
    OB_CONPOOL* back;
    {
      ForeignData guard;
      back = read("f.grp", 0);
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(data_of(back), data_of(pool));
    ob_del_conpool(ctx_, unconverted);
    ob_del_conpool(ctx_, back);
    ob_del_conpool(ctx_, pool);
  }
}

TEST_F(ConpoolIo, ForeignRoundTripOfEveryKindIsByteForByte) {
  OB_CONPOOL* pool = pool_with(every_kind_items());
  ForeignData guard;
  std::vector<uint8_t> first = write("a.grp", pool);
  OB_CONPOOL* back = read("a.grp", 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(data_of(back), data_of(pool));
  EXPECT_EQ(write("b.grp", back), first);

  // The checker frames items by sizes read in native order, so the items
  // that carry their own sizes (array definitions and images) are left out.
  std::vector<KindItem> fixed;
  for (const KindItem& item : every_kind_items())
    if (item.kind != OB_CONST_ARRAYDEF && item.kind != OB_CONST_ARRAYIMG) fixed.push_back(item);
  OB_CONPOOL* framed = pool_with(fixed);
  EXPECT_EQ(check_section("conpool", write("c.grp", framed)), 0);
  ob_del_conpool(ctx_, framed);
  ob_del_conpool(ctx_, back);
  ob_del_conpool(ctx_, pool);
}

// Head {16, 8}, the blanks and a u32 at 8, one mapping entry stored as
// {u16 kind 2, u32 offset 8, u16 count 1}.
TEST_F(ConpoolIo, IntermediateFormIsReadIntoTheCurrentOrder) {
  const std::vector<uint8_t> stored = {16, 0, 0, 0, 8, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0,
                                       0x44, 0x33, 0x22, 0x11, 'x', 'y', 0, 0, 2, 0, 8, 0, 0, 0, 1, 0};
  EXPECT_EQ(check_section("conpool_chg", stored), 0);
  put_entry(lib_, "chg.grp", stored);
  OB_CONPOOL* pool = read("chg.grp", 1);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(data_of(pool), std::vector<uint8_t>(stored.begin() + 8, stored.begin() + 24));
  ASSERT_EQ(pool->map_used, 8u);
  EXPECT_EQ(pool->map[0].offset, 8u);
  EXPECT_EQ(pool->map[0].kind, 2);
  EXPECT_EQ(pool->map[0].count, 1);
  std::vector<uint8_t> current = write("cur.grp", pool);
  EXPECT_EQ(check_section("conpool", current), 0);
  ob_del_conpool(ctx_, pool);
}

TEST_F(ConpoolIo, OldFormHasDataAndNoMapping) {
  const std::vector<uint8_t> stored = {12, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 'o', 'l', 'd', 0};
  EXPECT_EQ(check_section("conpool_old", stored), 0);
  put_entry(lib_, "old.grp", stored);
  OB_CONPOOL* pool = read("old.grp", 2);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(data_of(pool), std::vector<uint8_t>(stored.begin() + 4, stored.end()));
  EXPECT_EQ(pool->map_used, 0u);
  EXPECT_EQ(pool->map, nullptr);
  EXPECT_EQ(pool->texts, nullptr);
  ob_del_conpool(ctx_, pool);
}

TEST_F(ConpoolIo, EmptyPoolRoundTripsWithoutDataArea) {
  const std::vector<uint8_t> stored(8, 0);
  put_entry(lib_, "empty.grp", stored);
  OB_CONPOOL* pool = read("empty.grp", 0);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->data, nullptr);
  EXPECT_EQ(pool->map, nullptr);
  EXPECT_EQ(pool->data_used + pool->map_used + pool->data_capacity + pool->map_capacity, 0u);
  std::vector<uint8_t> again = write("again.grp", pool);
  EXPECT_EQ(again, stored);
  EXPECT_EQ(check_section("conpool", again), 0);
  ob_del_conpool(ctx_, pool);
}

// A text added to a pool read from a library is appended again: the read
// pool has no text table.
TEST_F(ConpoolIo, PoolReadFromLibrarySharesNoTexts) {
  OB_CONPOOL* pool = pool_with({});
  write("t.grp", pool);
  OB_CONPOOL* back = read("t.grp", 0);
  ASSERT_NE(back, nullptr);
  uint32_t used = back->data_used;
  uint32_t again = ob_add_const_data(ctx_, back, "ab", OB_CONST_TEXT, 0, 3);
  EXPECT_EQ(again, used);
  EXPECT_STREQ(reinterpret_cast<char*>(back->data + again), "ab");
  EXPECT_EQ(ob_add_const_data(ctx_, back, "ab", OB_CONST_TEXT, 0, 3), used + 3);
  ob_del_conpool(ctx_, back);
  ob_del_conpool(ctx_, pool);
}

TEST_F(ConpoolIo, EntryShorterThanItsHeadIsNotRead) {
  const std::vector<std::vector<uint8_t>> cases = {
      {8, 0},                                              // head cut short
      {16, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' '},       // data cut short
      {8, 0, 0, 0, 8, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 1, 0},  // mapping cut short
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    put_entry(lib_, "short.grp", cases[i]);
    open_read(lib_, "short.grp");
    EXPECT_EQ(ob_const_read(ctx_, 48, sub_, 1), nullptr) << "case " << i;
    close_read();
  }
}

struct AssertSeen {
  int calls = 0;
  std::string text;
};

int CALLBACK answer_ignore(LPCSTR, LPCSTR text, UINT, void* arg) {
  AssertSeen* seen = static_cast<AssertSeen*>(arg);
  ++seen->calls;
  seen->text = text;
  return IDIGNORE;
}

// An unknown kind met while turning foreign data is an internal error; the
// entries behind it are still turned, and items whose bytes run past the
// data are left alone.
TEST_F(ConpoolIo, UnknownKindIsReportedAndTheRestTurned) {
  // Data: blanks, u16 0x0102 at 8, u32 at 12; mapping: kind 22 at 8, kind 1
  // at 8, kind 2 at 12 with a count reaching past the data.
  const std::vector<uint8_t> stored = {16, 0, 0, 0, 24, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0,
                                       2, 1, 0, 0, 4, 3, 2, 1,
                                       8, 0, 0, 0, 22, 0, 1, 0, 8, 0, 0, 0, 1, 0, 1, 0, 12, 0, 0, 0, 2, 0, 9, 0};
  put_entry(lib_, "bad.grp", stored);
  AssertSeen seen;
  kvplat_set_responder(answer_ignore, &seen);
  OB_CONPOOL* pool;
  {
    ForeignData guard;
    pool = read("bad.grp", 0);
  }
  kvplat_set_responder(nullptr, nullptr);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_NE(seen.text.find("Invalid conpool mapping type"), std::string::npos);
  EXPECT_EQ(pool->data[8], 1);
  EXPECT_EQ(pool->data[9], 2);
  EXPECT_EQ(std::vector<uint8_t>(pool->data + 12, pool->data + 16), std::vector<uint8_t>({4, 3, 2, 1}));
  ob_del_conpool(ctx_, pool);
}

// Pool operations trace under category 42, reading under category 21.
TEST_F(ConpoolIo, OperationsAreTracedUnderTheirCategories) {
  std::string log = dir_ + "/trace.log";
  ASSERT_EQ(sh_dbg_outfile(trace_, log.c_str()), 1);
  sh_dbg_set(trace_, 42);
  sh_dbg_set(trace_, 21);
  sh_dbg_on(trace_);
  OB_CONPOOL* pool = pool_with({});
  write("t.grp", pool);
  OB_CONPOOL* back = read("t.grp", 0);
  ob_del_conpool(ctx_, back);
  ob_del_conpool(ctx_, pool);
  sh_dbg_off(trace_);
  sh_dbg_outfile(trace_, "stderr");

  FILE* f = fopen(log.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  fclose(f);
  for (const char* line : {"Entering ob_init_conpool", "Leaving ob_init_conpool", "Entering ob_add_const_data",
                           "Leaving ob_add_const_data", "Entering ob_const_read", "Leaving ob_const_read",
                           "Entering ob_del_conpool", "Leaving ob_del_conpool"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace

// The mapping check of a pool read from an entry: every kind's item as the
// pool holds it is sound, and each way a mapping entry can leave the data
// area, or name no mapped kind or a misaligned offset, is not.
TEST_F(ConpoolIo, MappingCheckAcceptsEveryKindAndRefusesItemsOutsideTheData) {
  for (const KindItem& item : every_kind_items()) {
    SCOPED_TRACE("kind " + std::to_string(item.kind));
    OB_CONPOOL* pool = pool_with({item});
    EXPECT_EQ(ob_const_map_sound(pool), 1);
    ob_del_conpool(ctx_, pool);
  }
  // Data: blanks, an array definition of one dimension at 8 (12 bytes), an
  // array image head at 20 (32 bytes, no dimension, counting its items).
  std::vector<uint8_t> data(52, 0);
  memcpy(data.data(), "       ", 8);
  data[8] = 1;  // dimensions
  const struct {
    const char* what;
    OB_CONPOOL_MAP entry;
    uint32_t image_items;
    int sound;
  } cases[] = {
      {"u32 items filling the data", {8, OB_CONST_U32, 11}, 0, 1},
      {"u32 items one past the data", {8, OB_CONST_U32, 12}, 0, 0},
      {"offset at the end, no items", {52, OB_CONST_U16, 0}, 0, 1},
      {"offset past the end", {56, OB_CONST_U16, 0}, 0, 0},
      {"offset with the high bit set", {0x80000008u, OB_CONST_U32, 11}, 0, 1},
      {"count that overflows 32 bits", {8, OB_CONST_REC56, 0xFFFF}, 0, 0},
      {"untyped bytes", {8, OB_CONST_TEXT, 1}, 0, 0},
      {"kind past the last", {8, OB_CONST_KIND_COUNT, 1}, 0, 0},
      {"misaligned offset", {10, OB_CONST_U32, 1}, 0, 0},
      {"array definition inside", {8, OB_CONST_ARRAYDEF, 1}, 0, 1},
      {"array definition head past the data", {50, OB_CONST_ARRAYDEF, 1}, 0, 0},
      {"array image without items", {20, OB_CONST_ARRAYIMG, 1}, 0, 1},
      {"array image whose items run past", {20, OB_CONST_ARRAYIMG, 1}, 1, 0},
      {"uncounted array image past the data", {52, OB_CONST_ARRAYIMG, 0}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = data;
    memcpy(&bytes[20 + 8], &c.image_items, 4);
    OB_CONPOOL_MAP map = c.entry;
    OB_CONPOOL pool{};
    pool.data = bytes.data();
    pool.data_used = static_cast<uint32_t>(bytes.size());
    pool.map = &map;
    pool.map_used = sizeof map;
    EXPECT_EQ(ob_const_map_sound(&pool), c.sound);
    // One item at the entry's offset: sound where the entry's items are
    // and it lists at least one.
    if (c.entry.count && c.entry.count < 12 && c.image_items == 0) {
      EXPECT_EQ(ob_const_item_at(&pool, c.entry.offset, c.entry.kind), c.sound);
    }
  }
}
