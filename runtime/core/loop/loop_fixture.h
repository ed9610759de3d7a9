// Test support for the loop and its handlers: code blocks written word by
// word, a routine instance with local variables, and a session whose
// return slot and trace the test can read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "hand_block.h"
#include "ob_session.h"
#include "core/api/oblookup.h"
#include "core/api/obroutlist.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "core/api/smopcode.h"

namespace looptest {

// A code block assembled in the test: instructions appended in order, line
// entries before the instructions of their line.
class Code {
 public:
  // Appends an instruction; its byte offset.
  uint16_t op(uint16_t opcode, std::initializer_list<uint16_t> operands = {}) {
    return op(opcode, std::vector<uint16_t>(operands));
  }
  uint16_t op(uint16_t opcode, const std::vector<uint16_t>& operands) {
    EXPECT_EQ(operands.size(), rt_semfun_args_index(opcode)) << rt_pcode_name_index(opcode);
    const uint16_t at = here();
    words_.push_back(opcode);
    words_.insert(words_.end(), operands.begin(), operands.end());
    return at;
  }
  // A 32-bit operand as two words, low half first.
  uint16_t op32(uint16_t opcode, uint32_t value) {
    return op(opcode, {static_cast<uint16_t>(value), static_cast<uint16_t>(value >> 16)});
  }
  // Sets the target operand (W1) of the jump at that offset.
  void patch(uint16_t at, uint16_t target) { words_[at / 2 + 1] = target; }
  void line(uint16_t number) { lines_.push_back({number, here()}); }
  uint16_t here() const { return static_cast<uint16_t>(words_.size() * 2); }

  OB_PCODE_BLK* block(uint16_t max_stack) {
    return block_.make(words_, max_stack, lines_.empty() ? nullptr : lines_.data(),
                       static_cast<uint16_t>(lines_.size()));
  }

 private:
  std::vector<uint16_t> words_;
  std::vector<OB_PCODE_LINE> lines_;
  obtest::HandBlock block_;
};

inline OT_DATA_NODE long_item(int32_t value) {
  return OT_DATA_NODE{static_cast<uint32_t>(value), RT_FLAGS_WORD32, OT_LONG};
}

// The running routine instance of the session, with these locals.
class Locals {
 public:
  Locals(obThis* ctx, std::initializer_list<OT_DATA_NODE> values)
      : ctx_(ctx), saved_(ctx->current_routine) {
    for (const OT_DATA_NODE& v : values) {
      OB_LOOKUP_ENTRY slot{};
      slot.value = v;
      slots_.push_back(slot);
    }
    routine_.value_slots = slots_.data();
    routine_.value_count = static_cast<uint32_t>(slots_.size());
    ctx->current_routine = &routine_;
  }
  ~Locals() { ctx_->current_routine = saved_; }
  OT_DATA_NODE& operator[](size_t i) { return slots_[i].value; }

 private:
  obThis* ctx_;
  OB_ROUTINE* saved_;
  std::vector<OB_LOOKUP_ENTRY> slots_;
  OB_ROUTINE routine_{};
};

// A session with a return slot of the test's own; its trace is the current
// one of the thread.
class LoopTest : public ::testing::Test {
 protected:
  // system_library: the session's system library (null: the default name).
  explicit LoopTest(const char* system_library = nullptr) : session_(system_library) {}
  void SetUp() override {
    obtest::bind_thread_slots();  // the loop keeps its guards in the thread's slots
    ctx_ = session_.ctx();
    ASSERT_NE(ctx_, nullptr);
    ctx_->return_slot = &slot_;
    previous_trace_ = sh_dbg_set_this(session_.trace());
  }
  void TearDown() override {
    sh_dbg_set_this(previous_trace_);
    ctx_->return_slot = nullptr;
  }

  int32_t run(Code& code, uint16_t max_stack) { return rt_run_pcode_block(ctx_, nullptr, code.block(max_stack)); }

  // Room for 20 nodes, none in use, as a block's start leaves it.
  void empty_stack() {
    Code none;
    ASSERT_EQ(run(none, 20), RT_LOOP_DONE);
    ctx_->expr_top = ctx_->expr_base;
  }
  OT_STACK_NODE* push(OT_DATA_NODE item) {
    OT_STACK_NODE* node = rt_stack_push(ctx_);
    *node = OT_STACK_NODE{};
    node->item = item;
    return node;
  }
  // A node holding a double in its room.
  OT_STACK_NODE* push_double(double value, uint16_t null = 0) {
    OT_STACK_NODE* node = push(OT_DATA_NODE{0, static_cast<uint16_t>(RT_FLAGS_INROOM | null), OT_DOUBLE});
    rt_node_set_double(node, value);
    return node;
  }
  // Calls the opcode's handler on one instruction, the pc past it.
  int32_t exec(std::initializer_list<uint16_t> instruction) {
    std::vector<uint16_t> words(instruction);
    ctx_->pc = static_cast<uint32_t>(words.size() * 2);
    return rt_pcode_handler(words[0])(ctx_, words.data(), ctx_, &result_, 0);
  }
  static uint32_t address_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  // What the trace wrote to the file.
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  obtest::Session session_;
  obThis* ctx_ = nullptr;
  OT_STACK_NODE slot_{};
  OT_STACK_NODE result_{};
  SH_DBG_CONTEXT* previous_trace_ = nullptr;
};

// Handlers called one at a time on a prepared stack; the error state they
// leave is cleared afterwards.
class HandlerTest : public LoopTest {
 protected:
  using LoopTest::LoopTest;
  void SetUp() override {
    LoopTest::SetUp();
    empty_stack();
  }
  void TearDown() override {
    ctx_->stop = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
    LoopTest::TearDown();
  }
};

}  // namespace looptest
