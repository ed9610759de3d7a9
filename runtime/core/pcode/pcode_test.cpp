// P-code blocks: stored form, round trips through a library entry, limits
// of the stored header, reset and failure paths.
#include <string.h>

#include "ob_section_test.h"
#include "core/api/obpcode.h"
#include "core/api/smopcode.h"

namespace {

// Builds p-code blocks from word and line lists, writes them to library entries and checks both
// the stored bytes and the block read back. The blocks own pool memory that ob_del_pcode_blk
// frees, so a test that swaps a pointer for one the block must not free puts it right before
// deleting. Other cases cover the limits of the 16-bit header, entries that end early, and the
// record that tells padded code from other code.
struct BlockCase {
  const char* name;
  std::vector<uint16_t> code;
  std::vector<OB_PCODE_LINE> lines;
  uint16_t max_stack;
  size_t stored_lines;  // line entries that are stored
};

class PcodeTest : public SessionTest {
 protected:
  // Code is attached directly and not through ob_pcode_set_code, so the block has no padding
  // record. code_length counts bytes while work_lines counts entries: five words and three lines
  // give 10 and 3. The stored counterparts of both stay 0 until ob_pcode_write fills them in.
  OB_PCODE_BLK* make_block(const std::vector<uint16_t>& code, const std::vector<OB_PCODE_LINE>& lines,
                           uint16_t max_stack) {
    OB_PCODE_BLK* blk = ob_init_pcode_blk(ctx_, OB_PCODE_SIZE1, OB_PCODE_SIZE2, nullptr);
    EXPECT_NE(blk, nullptr);
    blk->max_stack = max_stack;
    if (!code.empty()) {
      // Must come from the session's pool, since reset and deletion free the code and lines there.
      blk->code = (uint16_t*)kvstg_alc(pool_, (DWORD)(code.size() * 2), nullptr);
      memcpy(blk->code, code.data(), code.size() * 2);
      blk->code_length = (uint32_t)code.size() * 2;
    }
    if (!lines.empty()) {
      blk->lines = (OB_PCODE_LINE*)kvstg_alc(pool_, (DWORD)(lines.size() * 4), nullptr);
      memcpy(blk->lines, lines.data(), lines.size() * 4);
      blk->work_lines = (uint32_t)lines.size();
    }
    return blk;
  }
};

TEST_F(PcodeTest, BlocksRoundTripThroughAnEntryByteForByte) {
  // The row with code and lines stores 6 + 10 + 12 = 28 bytes. The row with lines but no code
  // stores the bare 6-byte header, because the writer sets the line count to 0 when there is no
  // code.
  const BlockCase cases[] = {
      {"empty", {}, {}, 0, 0},
      {"code without lines", {0x0101, 0x0002, 0x0033}, {}, 3, 0},
      {"code and lines", {0x0010, 0x0001, 0x0020, 0x0002, 0x0030}, {{1, 0}, {2, 4}, {5, 8}}, 7, 3},
      {"lines without code", {}, {{4, 0}}, 1, 0},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    OB_PCODE_BLK* blk = make_block(c.code, c.lines, c.max_stack);
    ASSERT_EQ(write_entry(lib_, "a.bin", [&] { return ob_pcode_write(ctx_, blk); }), 0);
    // Writing leaves the block usable as it was.
    if (!c.code.empty()) {
      EXPECT_EQ(memcmp(blk->code, c.code.data(), c.code.size() * 2), 0);
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(memcmp(blk->lines, c.lines.data(), c.lines.size() * 4), 0);
    }

    std::vector<uint8_t> stored = entry_bytes(lib_, "a.bin");
    size_t code_bytes = c.code.size() * 2;
    ASSERT_EQ(stored.size(), 6 + code_bytes + 4 * c.stored_lines);
    // The header words are stored low byte first; the shift binds tighter than the or.
    EXPECT_EQ(stored[0] | stored[1] << 8, (int)code_bytes);
    EXPECT_EQ(stored[2] | stored[3] << 8, (int)c.stored_lines);
    EXPECT_EQ(stored[4] | stored[5] << 8, +c.max_stack);
    EXPECT_EQ(check_section("pcode", stored), 0);

    open_read(lib_, "a.bin");
    // The sizing parameters are not part of the stored form, so the block takes them from these
    // arguments.
    OB_PCODE_BLK* back = ob_pcode_read(ctx_, 11, 22, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(read_position(), stored.size());
    close_read();
    EXPECT_EQ(+back->size1, 11u);
    EXPECT_EQ(+back->size2, 22u);
    EXPECT_EQ(+back->code_length, code_bytes);
    EXPECT_EQ(+back->stored_length, code_bytes);
    EXPECT_EQ(+back->line_count, c.stored_lines);
    // The writer goes by work_lines, not line_count; were it not set on reading, the second write
    // below would lose the line table.
    EXPECT_EQ(+back->work_lines, c.stored_lines);
    EXPECT_EQ(+back->max_stack, +c.max_stack);
    EXPECT_EQ(back->code == nullptr, c.code.empty());
    EXPECT_EQ(back->lines == nullptr, c.stored_lines == 0);
    if (back->code) {
      EXPECT_EQ(memcmp(back->code, c.code.data(), code_bytes), 0);
      // The code read is padded for the execution loop.
      EXPECT_TRUE(ob_pcode_padded(back));
      // The end words lie beyond code_length, so they are neither compared above nor written out
      // again.
      for (uint32_t i = 0; i < OB_PCODE_END_WORDS; ++i) EXPECT_EQ(back->code[c.code.size() + i], OB_PCODE_END) << i;
    }
    if (back->lines) {
      EXPECT_EQ(memcmp(back->lines, c.lines.data(), 4 * c.stored_lines), 0);
    }

    ASSERT_EQ(write_entry(lib_, "b.bin", [&] { return ob_pcode_write(ctx_, back); }), 0);
    EXPECT_EQ(entry_bytes(lib_, "b.bin"), stored);
    ob_del_pcode_blk(ctx_, blk);
    ob_del_pcode_blk(ctx_, back);
  }
}

TEST_F(PcodeTest, ConsecutiveBlocksLeaveTheReadPositionBehindEach) {
  OB_PCODE_BLK* first = make_block({1, 2}, {{1, 0}}, 1);
  OB_PCODE_BLK* second = make_block({3, 4, 5, 6}, {{1, 0}, {2, 2}}, 2);
  // The plain or runs both writes whatever the first returns, so the entry holds both blocks and
  // either failure shows.
  ASSERT_EQ(write_entry(lib_, "two.bin",
                        [&] { return ob_pcode_write(ctx_, first) | ob_pcode_write(ctx_, second); }),
            0);
  open_read(lib_, "two.bin");
  OB_PCODE_BLK* a = ob_pcode_read(ctx_, 100, 32, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(read_position(), 6u + 4 + 4);
  OB_PCODE_BLK* b = ob_pcode_read(ctx_, 100, 32, nullptr);
  ASSERT_NE(b, nullptr);
  // The first block takes 14 bytes and the second 6 + 8 + 8 = 22, so the position is 36.
  EXPECT_EQ(read_position(), 6u + 4 + 4 + 6 + 8 + 8);
  EXPECT_EQ(b->code[3], 6);
  EXPECT_EQ(b->lines[1].pc, 2);
  EXPECT_EQ(ob_pcode_read(ctx_, 100, 32, nullptr), nullptr);  // nothing left
  close_read();
  for (OB_PCODE_BLK* blk : {first, second, a, b}) ob_del_pcode_blk(ctx_, blk);
}

// Lengths the 16-bit header cannot hold are refused before anything is
// written; so is a write with no entry open, and the block stays intact.
TEST_F(PcodeTest, WritesThatCannotBeStoredFailWithThree) {
  OB_PCODE_BLK* blk = make_block({9, 8, 7}, {{1, 0}}, 4);
  struct Limit {
    const char* name;
    uint32_t code_length;
    uint32_t lines;
    int expected;
  } limits[] = {
      {"largest code", OB_PCODE_MAX_CODE, 1, 0},
      {"code one byte too long", OB_PCODE_MAX_CODE + 1, 1, OB_PCODE_WRITE_FAILED},
      {"too many lines", 6, OB_PCODE_MAX_LINES + 1, OB_PCODE_WRITE_FAILED},
  };
  // One byte more than the largest storable length, so the code pointer is good for the longest
  // length tried. The row with too many lines has only one real entry behind it, as the refusal
  // comes before the table is touched.
  uint16_t* big = (uint16_t*)kvstg_alc(pool_, OB_PCODE_MAX_CODE + 1, nullptr);
  memset(big, 0, OB_PCODE_MAX_CODE + 1);
  uint16_t* small = blk->code;
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.name);
    blk->code = l.code_length > 6 ? big : small;
    blk->code_length = l.code_length;
    blk->work_lines = l.lines;
    EXPECT_EQ(write_entry(lib_, "limit.bin", [&] { return ob_pcode_write(ctx_, blk); }), l.expected);
    size_t stored = entry_bytes(lib_, "limit.bin").size();
    // A refused block leaves the entry empty, without even a header; a stored one has the header,
    // the code and one 4-byte line entry.
    EXPECT_EQ(stored, l.expected ? 0u : 6u + l.code_length + 4);
  }
  // The block must get its own code back before it is deleted: otherwise deletion would free big a
  // second time and leak small.
  blk->code = small;
  blk->code_length = 6;
  blk->work_lines = 1;
  // The header part fails first, and write_part converts it back before it returns.
  EXPECT_EQ(ob_pcode_write(ctx_, blk), OB_PCODE_WRITE_FAILED);  // no entry open
  EXPECT_EQ(blk->code[0], 9);
  EXPECT_EQ(blk->lines[0].line, 1);
  kvstg_fee(pool_, big);
  ob_del_pcode_blk(ctx_, blk);
}

TEST_F(PcodeTest, TruncatedBlocksReadAsNull) {
  // The second entry announces 4 code bytes and has 2; the third has its 2 code bytes but only
  // half of its one line entry.
  expect_truncated_reads_fail("pcode",
                              {
                                  {4, 0},                               // header cut short
                                  {4, 0, 0, 0, 1, 0, 0xAA, 0xBB},       // code cut short
                                  {2, 0, 1, 0, 1, 0, 0xAA, 0xBB, 1, 0},  // line table cut short
                              },
                              [&] { return (void*)ob_pcode_read(ctx_, 100, 32, nullptr); });
}

// A block's code is padded while it is the code that ob_pcode_set_code
// gave it: code put in by hand, a shorter code length kept, a longer one,
// or a reset, and the loop takes the code as not padded.
TEST_F(PcodeTest, CodeIsPaddedWhileItIsTheCodeSetLast) {
  OB_PCODE_BLK* blk = make_block({}, {}, 2);
  const uint16_t words[] = {SM_OPCODE_COUNT - 1, 7, 8};
  ASSERT_EQ(ob_pcode_set_code(ctx_, blk, words, sizeof words, nullptr), 1);
  EXPECT_TRUE(ob_pcode_padded(blk));
  EXPECT_EQ(+blk->code_length, sizeof words);
  EXPECT_EQ(memcmp(blk->code, words, sizeof words), 0);
  // Three words of code, so the padding starts at index 3.
  EXPECT_EQ(blk->code[3], OB_PCODE_END);
  EXPECT_EQ(blk->code[3 + OB_PCODE_END_WORDS - 1], OB_PCODE_END);
  // The padding record holds the 6 bytes set above: a length of 4 stays within it, while 8 would
  // run into the end words.
  blk->code_length = 4;
  EXPECT_TRUE(ob_pcode_padded(blk));
  blk->code_length = 8;
  EXPECT_FALSE(ob_pcode_padded(blk));
  blk->code_length = sizeof words;
  // Code set again replaces the former (the pool would tell a leak).
  const uint16_t longer[] = {1, 2, 3, 4, 5};
  // The new room is allocated before the old code is freed, so running out of memory would leave
  // the block as it was.
  ASSERT_EQ(ob_pcode_set_code(ctx_, blk, longer, sizeof longer, nullptr), 1);
  EXPECT_TRUE(ob_pcode_padded(blk));
  EXPECT_EQ(blk->code[5], OB_PCODE_END);
  uint16_t* padded = blk->code;
  uint16_t by_hand[] = {1, 2, 3};
  blk->code = by_hand;
  EXPECT_FALSE(ob_pcode_padded(blk));
  // Reset frees whatever code points to, so the array on the stack has to be out of the block by
  // then.
  blk->code = padded;
  EXPECT_EQ(ob_reset_pcode_blk(ctx_, blk), 1);
  // The freed code's address, given again, is not taken for padded code.
  blk->code = padded;
  blk->code_length = 2;
  EXPECT_FALSE(ob_pcode_padded(blk));
  // This address was already freed by the reset; deletion would free it again.
  blk->code = nullptr;
  blk->code_length = 0;
  ob_del_pcode_blk(ctx_, blk);
}

TEST_F(PcodeTest, ResetEmptiesTheBlockAndKeepsItsSizingParameters) {
  OB_PCODE_BLK* blk = make_block({1, 2, 3}, {{1, 0}}, 5);
  // Both generator buffers belong to the block, and reset has to free them together with code and
  // lines.
  blk->gen_buffer1 = kvstg_alc(pool_, 16, nullptr);
  blk->gen_buffer2 = kvstg_alc(pool_, 16, nullptr);
  blk->gen_word = 77;
  blk->gen_half = 5;
  EXPECT_EQ(ob_reset_pcode_blk(ctx_, blk), 1);
  OB_PCODE_BLK expected;
  // Cleared as a whole, since memcmp also compares any padding bytes between the members.
  memset(&expected, 0, sizeof expected);
  expected.size1 = OB_PCODE_SIZE1;
  expected.size2 = OB_PCODE_SIZE2;
  EXPECT_EQ(memcmp(blk, &expected, sizeof expected), 0);
  ob_del_pcode_blk(ctx_, blk);
}

}  // namespace
