// The line functions over a block's line table.
#include "loop_fixture.h"

namespace {

class Lines : public looptest::LoopTest {
 protected:
  // Lines 10 (pc 0), 12 (pc 8), 15 (pc 20); code of 30 bytes.
  void SetUp() override {
    LoopTest::SetUp();
    block_.line_count = 3;
    block_.lines = lines_;
    block_.code_length = 30;
    ctx_->code_block = &block_;
  }
  void TearDown() override {
    ctx_->code_block = nullptr;
    LoopTest::TearDown();
  }
  OB_PCODE_LINE lines_[3] = {{10, 0}, {12, 8}, {15, 20}};
  OB_PCODE_BLK block_{};
};

TEST_F(Lines, CurrentLineIsTheEntryAtOrBelowThePc) {
  const struct {
    uint32_t pc;
    int32_t line;
    uint32_t index;
  } cases[] = {{0, 10, 0}, {6, 10, 0}, {8, 12, 1}, {19, 12, 1}, {20, 15, 2}, {28, 15, 2}};
  for (const auto& c : cases) {
    ctx_->pc = c.pc;
    EXPECT_EQ(rt_get_current_line(ctx_), c.line) << c.pc;
    EXPECT_EQ(+ctx_->line_index, c.index) << c.pc;
    EXPECT_EQ(rt_get_next_line(ctx_), c.index < 2 ? lines_[c.index + 1].line : -1) << c.pc;
  }
  // A pc before the first entry has no line.
  lines_[0].pc = 4;
  ctx_->pc = 2;
  EXPECT_EQ(rt_get_current_line(ctx_), 0);
}

TEST_F(Lines, NoBlockOrNoEntriesMeansLineZero) {
  block_.line_count = 0;
  EXPECT_EQ(rt_get_current_line(ctx_), 0);
  EXPECT_EQ(rt_get_next_line(ctx_), -1);
  EXPECT_EQ(rt_set_pcode_to_line(ctx_, 10), 0);
  ctx_->code_block = nullptr;
  EXPECT_EQ(rt_get_current_line(ctx_), 0);
  EXPECT_EQ(rt_set_pcode_to_line(ctx_, 10), 0);
}

TEST_F(Lines, SetPcodeToLineNeedsAnEntryOfExactlyThatLine) {
  const struct {
    int32_t line;
    int32_t answer;
    uint32_t pc;  // 99: unchanged
  } cases[] = {{12, 1, 8}, {15, 1, 20}, {10, 1, 0}, {11, 0, 99}, {0, 0, 99}, {16, 0, 99}, {-3, 0, 99}};
  for (const auto& c : cases) {
    ctx_->pc = 99;
    ctx_->line_index = 7;
    ctx_->next_instr = RT_NO_OVERRIDE;
    EXPECT_EQ(rt_set_pcode_to_line(ctx_, c.line), c.answer) << c.line;
    EXPECT_EQ(+ctx_->pc, c.pc) << c.line;
    const uint32_t override_pc = static_cast<uint32_t>(+ctx_->next_instr);
    EXPECT_EQ(override_pc, c.answer ? c.pc : RT_NO_OVERRIDE) << c.line;
    if (c.answer) {
      EXPECT_EQ(lines_[ctx_->line_index].line, c.line);
    } else {
      EXPECT_EQ(+ctx_->line_index, 7u);
    }
  }
}

TEST_F(Lines, CachesKeepWhatIsSetAndABlockStartResetsThem) {
  rt_set_last_debug_line(ctx_, 12);
  rt_set_last_trace_line(ctx_, 15);
  EXPECT_EQ(rt_get_last_debug_line(ctx_), 12u);
  EXPECT_EQ(rt_get_last_trace_line(ctx_), 15u);
  ctx_->line_index = 2;
  looptest::Code code;
  empty_stack();
  run(code, 0);
  EXPECT_EQ(rt_get_last_debug_line(ctx_), RT_NO_LINE);
  EXPECT_EQ(rt_get_last_trace_line(ctx_), RT_NO_LINE);
  EXPECT_EQ(+ctx_->line_index, 0u);
}

}  // namespace
