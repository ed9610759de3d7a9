// Routine lists: growth, routine ids, deletion and reuse, copies for a
// running call, and the stored form through a library entry.
#include <string.h>

#include "ob_section_test.h"
#include "core/api/obconpool.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"

namespace {

class RoutlistTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    sub_ = kvstg_new_pool(pool_);
  }
  void TearDown() override {
    kvstg_free_pool(pool_, sub_);
    SessionTest::TearDown();
  }
  // Gives the routine's code block the words and one line entry per word.
  void fill_code(OB_ROUTINE* r, const std::vector<uint16_t>& words) {
    OB_PCODE_BLK* blk = r->code;
    blk->code = (uint16_t*)kvstg_alc(pool_, (DWORD)(words.size() * 2), sub_);
    memcpy(blk->code, words.data(), words.size() * 2);
    blk->code_length = (uint32_t)words.size() * 2;
    blk->lines = (OB_PCODE_LINE*)kvstg_alc(pool_, (DWORD)(words.size() * 4), sub_);
    for (size_t i = 0; i < words.size(); i++) blk->lines[i] = {(uint16_t)(10 + i), (uint16_t)(2 * i)};
    blk->work_lines = (uint32_t)words.size();
    blk->max_stack = 2;
  }
  std::vector<uint8_t> write_list(const char* entry, OB_ROUTLIST* list) {
    EXPECT_EQ(write_entry(lib_, entry, [&] { return ob_routlist_write(ctx_, list); }), 0);
    return entry_bytes(lib_, entry);
  }
  OB_ROUTLIST* read_list(const char* entry, size_t expected_position) {
    open_read(lib_, entry);
    OB_ROUTLIST* list = ob_routlist_read(ctx_, 4, sub_);
    EXPECT_EQ(read_position(), expected_position);
    close_read();
    return list;
  }
  KVSTG_SUBPOOL* sub_ = nullptr;
};

TEST_F(RoutlistTest, AFullListGrowsByExactlyOneRoutineWhateverTheGrowth) {
  for (uint32_t growth : {1u, 5u, 50u}) {
    SCOPED_TRACE(growth);
    OB_ROUTLIST* list = ob_init_routlist(ctx_, growth, sub_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(+list->record_growth_bytes, growth * sizeof(OB_ROUTINE));
    EXPECT_EQ(+list->header_growth_bytes, growth * 4);
    for (uint16_t i = 0; i < 3; i++) {
      EXPECT_EQ(ob_add_routine(ctx_, list, 0, (uint16_t)(i + 7), sub_), i);
      EXPECT_EQ(+list->capacity, i + 1);
      EXPECT_EQ(+list->used, i + 1u);
    }
    for (uint16_t i = 0; i < 3; i++) {
      EXPECT_EQ(+list->records[i].header, &list->headers[i]);  // set again after every move
      EXPECT_EQ(list->headers[i].in_use, 1);
      EXPECT_EQ(list->headers[i].proto, i + 7);
      EXPECT_NE(+list->records[i].code, nullptr);
      EXPECT_NE(+list->records[i].consts, nullptr);
    }
    EXPECT_EQ(ob_reserve_routines(ctx_, list, 4, sub_), 3u);
    EXPECT_EQ(+list->capacity, 7);
    for (uint16_t i = 3; i < 7; i++) {
      EXPECT_EQ(list->headers[i].in_use, 0);
      EXPECT_EQ(+list->records[i].code, nullptr);
      EXPECT_EQ(+list->records[i].source, nullptr);
    }
    ob_del_routlist(ctx_, list);
  }
}

TEST_F(RoutlistTest, RoutineIdsCarryTheFlagInBitFifteen) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 2, sub_);
  const struct {
    uint16_t flag, id;
  } cases[] = {{0, 0x0000}, {1, 0x8001}, {0, 0x0002}, {1, 0x8003}};
  for (const auto& c : cases) {
    uint16_t id = ob_add_routine(ctx_, list, c.flag, 0, sub_);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(OB_ROUTINE_HAS_FLAG(id), c.flag != 0);
    EXPECT_EQ(&list->records[OB_ROUTINE_INDEX(id)], &list->records[c.id & 0x7FFF]);
  }
  ob_del_routlist(ctx_, list);
}

TEST_F(RoutlistTest, NoListGrowsPastTheLargestRoutineId) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 1, sub_);
  EXPECT_EQ(ob_reserve_routines(ctx_, list, OB_ROUTLIST_MAX + 1, sub_), 0xFFFFFFFFu);
  EXPECT_EQ(+list->used, 0u);
  EXPECT_EQ(ob_reserve_routines(ctx_, list, OB_ROUTLIST_MAX - 1, sub_), 0u);
  EXPECT_EQ(ob_add_routine(ctx_, list, 1, 0, sub_), 0xFFFEu);  // index 0x7FFE with the flag
  EXPECT_EQ(ob_add_routine(ctx_, list, 0, 0, sub_), OB_NO_INDEX);
  EXPECT_EQ(+list->used, OB_ROUTLIST_MAX);
  ob_del_routlist(ctx_, list);
}

TEST_F(RoutlistTest, ADeletedRoutineKeepsItsIndexAndStoresOnlyItsHeader) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 4, sub_);
  for (uint16_t i = 0; i < 3; i++) ASSERT_EQ(ob_add_routine(ctx_, list, 0, (uint16_t)(5 - i), sub_), i);
  fill_code(&list->records[0], {0x11, 0x12});
  fill_code(&list->records[1], {0x21});
  fill_code(&list->records[2], {0x31, 0x32, 0x33});
  int status = -1;
  ob_looksym_declare(ctx_, &list->records[2].locals, "li_count", &status);
  EXPECT_EQ(status, OB_SYM_OK);
  ob_add_const_data(ctx_, list->records[0].consts, "hello", OB_CONST_TEXT, 1, 6);
  list->records[1].source = kvstg_strdup(pool_, "return 1", sub_);
  list->records[1].source_length = 8;

  ob_del_routine(ctx_, &list->records[1]);
  EXPECT_EQ(list->headers[1].in_use, 0);
  EXPECT_EQ(+list->records[1].code, nullptr);
  EXPECT_EQ(+list->records[1].source, nullptr);
  EXPECT_EQ(+list->records[1].source_length, 0u);
  EXPECT_EQ(+list->used, 3u);

  std::vector<uint8_t> stored = write_list("r.bin", list);
  EXPECT_EQ(check_section("routlist", stored), 0);
  ASSERT_GE(stored.size(), 14u);
  const uint8_t headers[] = {3, 0, 1, 0, 5, 0, 0, 0, 4, 0, 1, 0, 3, 0};
  EXPECT_EQ(memcmp(stored.data(), headers, sizeof headers), 0);

  OB_ROUTLIST* back = read_list("r.bin", stored.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(+back->used, 3u);
  EXPECT_EQ(+back->capacity, 3);
  EXPECT_EQ(+back->growth, 4u);
  EXPECT_EQ(back->headers[1].in_use, 0);
  EXPECT_EQ(+back->records[1].code, nullptr);
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    OB_PCODE_BLK* a = list->records[i].code;
    OB_PCODE_BLK* b = back->records[i].code;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(+b->code_length, +a->code_length);
    EXPECT_EQ(memcmp(b->code, +a->code, +a->code_length), 0);
    EXPECT_EQ(+b->size1, OB_PCODE_SIZE1);
    EXPECT_EQ(+b->size2, OB_PCODE_SIZE2);
    EXPECT_EQ(+back->records[i].header, &back->headers[i]);
  }
  EXPECT_NE(ob_looksym_reference(ctx_, &back->records[2].locals, "li_count"), OB_NO_INDEX);
  EXPECT_EQ(write_list("r2.bin", back), stored);
  ob_del_routlist(ctx_, back);
  ob_del_routlist(ctx_, list);
}

TEST_F(RoutlistTest, AnEmptyStoredListHasNoArraysAndTakesNewRoutines) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 3, sub_);
  std::vector<uint8_t> stored = write_list("e.bin", list);
  EXPECT_EQ(stored, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(check_section("routlist", stored), 0);
  OB_ROUTLIST* back = read_list("e.bin", 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(+back->records, nullptr);
  EXPECT_EQ(+back->headers, nullptr);
  EXPECT_EQ(+back->used, 0u);
  EXPECT_EQ(ob_add_routine(ctx_, back, 1, 9, sub_), 0x8000);
  EXPECT_EQ(+back->capacity, 1);
  EXPECT_EQ(back->headers[0].proto, 9);
  ob_del_routlist(ctx_, back);
  ob_del_routlist(ctx_, list);
}

TEST_F(RoutlistTest, TruncatedListsReadAsNull) {
  expect_truncated_reads_fail("routlist",
                              {
                                  {1},                                // count cut short
                                  {2, 0, 1, 0, 0, 0},                 // headers cut short
                                  {1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0},  // routine cut inside its code block
                              },
                              [&] { return (void*)ob_routlist_read(ctx_, 4, sub_); });
}

TEST_F(RoutlistTest, ReuseRenewsARoutineAndKeepsItsCodeUnlessAsked) {
  // Whether the routine was in use, the code-block flag, and what its code
  // block holds afterwards: the old code (2 bytes), a new empty block, none.
  enum Code { kOld, kNew, kNone };
  const struct {
    bool in_use;
    int code_flag;
    Code code;
  } cases[] = {{true, 0, kOld}, {true, 1, kNew}, {false, 1, kNew}, {false, 0, kNone}};
  for (const auto& c : cases) {
    OB_ROUTLIST* list = ob_init_routlist(ctx_, 1, sub_);
    uint16_t id = ob_add_routine(ctx_, list, 1, 1, sub_);
    fill_code(&list->records[0], {0x77});
    if (!c.in_use) ob_del_routine(ctx_, &list->records[0]);
    EXPECT_EQ(ob_reuse_routine(ctx_, list, id, 6, sub_, c.code_flag), 1);
    EXPECT_EQ(list->headers[0].in_use, 1);
    EXPECT_EQ(list->headers[0].proto, 6);
    EXPECT_NE(+list->records[0].consts, nullptr);
    EXPECT_NE(+list->records[0].locals.lookup, nullptr);
    OB_PCODE_BLK* code = list->records[0].code;
    ASSERT_EQ(code != nullptr, c.code != kNone);
    if (code) {
      EXPECT_EQ(+code->code_length, c.code == kOld ? 2u : 0u);
    }
    EXPECT_EQ(ob_reuse_routine(ctx_, list, 5, 0, sub_, 1), 0);  // no such routine
    ob_del_routlist(ctx_, list);
  }
}

TEST_F(RoutlistTest, ResettingTheCodeEmptiesEveryBlock) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 2, sub_);
  for (int i = 0; i < 3; i++) ob_add_routine(ctx_, list, 0, 0, sub_);
  fill_code(&list->records[0], {1, 2});
  fill_code(&list->records[2], {3});
  EXPECT_EQ(ob_reset_routlist_pcode(ctx_, list), 1);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(+list->records[i].code->code, nullptr);
    EXPECT_EQ(+list->records[i].code->code_length, 0u);
    EXPECT_EQ(+list->records[i].code->size1, OB_PCODE_SIZE1);
  }
  ob_del_routlist(ctx_, list);
}

TEST_F(RoutlistTest, ACallCopyHasLocalsOfItsOwn) {
  OB_ROUTLIST* list = ob_init_routlist(ctx_, 2, sub_);
  ob_add_routine(ctx_, list, 0, 0, sub_);
  OB_ROUTINE* r = &list->records[0];
  int status = -1;
  ob_looksym_declare(ctx_, &r->locals, "li_x", &status);
  ASSERT_NE(+r->locals.lookup, nullptr);
  OB_ROUTINE* copy = ob_routine_inst_copy(ctx_, nullptr, r, sub_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(+copy->code, +r->code);
  EXPECT_EQ(+copy->consts, +r->consts);
  EXPECT_EQ(+copy->header, +r->header);
  EXPECT_EQ(+copy->locals.names, +r->locals.names);
  // The copy shares the record's local table (names, attributes) and holds
  // values of its own.
  EXPECT_EQ(+copy->locals.lookup, +r->locals.lookup);
  EXPECT_EQ(+r->value_slots, nullptr);
  ASSERT_NE(+copy->value_slots, nullptr);
  ASSERT_EQ(+copy->value_count, 1u);
  EXPECT_EQ(ob_local_value(ob_routine_locals(copy), 0), &copy->value_slots[0].value);
  copy->value_slots[0].value.value = 42;
  EXPECT_NE(r->locals.lookup->entries[0].value.value, 42u);
  EXPECT_EQ(ob_routine_inst_release(ctx_, copy), 1);
  EXPECT_EQ(+copy->value_count, 0u);
  ob_del_routlist(ctx_, list);
}

}  // namespace
