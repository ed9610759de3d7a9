// The lists generated from the instruction set's definition against the
// definition itself, read here independently of the generator, and the
// stack effects of the table against what the handlers do to the stack.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_responder.h"
#include "ob_session.h"
#include "opcode_asm.h"
#include "opcode_hot.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "core/api/smopcode.h"
#include "winuser.h"

namespace {

struct DefRow {
  int code;
  std::string name, words, effect, handler;
  std::map<std::string, std::string> flags;
};

std::vector<DefRow> read_definition() {
  std::ifstream in(KV_SOURCE_DIR "/opcodes.table");
  EXPECT_TRUE(in.good()) << KV_SOURCE_DIR "/opcodes.table";
  std::vector<DefRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    DefRow row;
    if (!(fields >> row.code >> row.name >> row.words >> row.effect >> row.handler)) continue;
    for (std::string flag; fields >> flag;) {
      const size_t eq = flag.find('=');
      row.flags[flag.substr(0, eq)] = flag.substr(eq + 1);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(OpcodeDefinition, EveryRowOfTheTableIsItsRowOfTheDefinition) {
  const std::vector<DefRow> rows = read_definition();
  ASSERT_EQ(rows.size(), static_cast<size_t>(SM_OPCODE_COUNT));
  // One function per handler name, and a different one for each other name.
  std::map<std::string, RT_PCODE_HANDLER> by_name;
  std::map<RT_PCODE_HANDLER, std::string> names_of;
  for (const DefRow& row : rows) {
    const uint16_t op = static_cast<uint16_t>(row.code);
    const SM_OPCODE_INFO* info = rt_pcode_info(op);
    ASSERT_NE(info, nullptr) << row.name;
    EXPECT_STREQ(info->name, row.name.c_str()) << row.code;
    EXPECT_EQ(std::to_string(info->operand_words), row.words) << row.name;
    EXPECT_EQ(row.effect == "varies" ? std::to_string(SM_EFFECT_VARIES) : row.effect,
              std::to_string(info->stack_effect))
        << row.name;
    const std::string handler = row.handler == "-" ? "sm_never_emitted" : row.handler;
    EXPECT_NE(info->handler, nullptr) << row.name;
    EXPECT_EQ(info->handler == sm_never_emitted, handler == "sm_never_emitted") << row.name;
    auto known = by_name.emplace(handler, info->handler);
    EXPECT_EQ(known.first->second, info->handler) << row.name << " does not share " << handler;
    auto named = names_of.emplace(info->handler, handler);
    EXPECT_EQ(named.first->second, handler) << row.name << " shares another row's function";
  }
}

TEST(OpcodeDefinition, InlineAndAssemblerFormsAreTheFlaggedRows) {
  std::map<int, std::string> hot, asm_forms;
  for (const DefRow& row : read_definition()) {
    if (row.flags.count("hot")) hot[row.code] = row.flags.at("hot");
    if (row.flags.count("asm")) asm_forms[row.code] = row.flags.at("asm");
  }
  std::map<int, std::string> generated_hot, generated_asm;
#define HOT_ROW(op, form, words)                                         \
  generated_hot[op] = #form;                                             \
  EXPECT_EQ(static_cast<uint32_t>(words), rt_semfun_args_index(op)) << #op;
  SM_HOT_OPCODES(HOT_ROW)
#undef HOT_ROW
#define ASM_ROW(op, form, words)                                                 \
  generated_asm[op] = form;                                                      \
  EXPECT_EQ(static_cast<uint32_t>(words), rt_semfun_args_index(op)) << #op;
  SM_ASM_FORMS(ASM_ROW)
#undef ASM_ROW
  EXPECT_EQ(generated_hot, hot);
  EXPECT_EQ(generated_asm, asm_forms);
  EXPECT_GE(hot.size(), 20u);
  EXPECT_EQ(hot.at(SM_ADD_LONG), "kAddLong");
  EXPECT_EQ(asm_forms.at(SM_EVENTCALL), "Ew-ww");
}

int CALLBACK ignore_box(LPCSTR, LPCSTR, UINT, void*) { return IDIGNORE; }

// Handlers called one at a time on a stack of prepared nodes: the depth
// changes by the instruction's effect, also where the effect depends on the
// operands and where a handler stops with an error.
class HandlerEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ctx_ = session_.ctx();
    ASSERT_NE(ctx_, nullptr);
    ctx_->return_slot = &slot_;
    kvplat_set_responder(ignore_box, nullptr);
    OB_PCODE_BLK room{};
    room.max_stack = 20;
    ASSERT_EQ(rt_run_pcode_block(ctx_, nullptr, &room), RT_LOOP_DONE);
  }
  void TearDown() override {
    kvplat_set_responder(nullptr, nullptr);
    ctx_->return_slot = nullptr;
  }

  enum Kind { kNone, kLong, kDouble, kBool };

  // The depth change of one instruction on `count` nodes of that kind.
  int32_t measure(const std::vector<uint16_t>& ins, Kind kind, int count) {
    ctx_->expr_top = ctx_->expr_base;
    for (int i = 0; i < count; ++i) {
      OT_STACK_NODE* node = rt_stack_push(ctx_);
      *node = OT_STACK_NODE{};
      if (kind == kLong) node->item = OT_DATA_NODE{static_cast<uint32_t>(7 + i), RT_FLAGS_WORD32, OT_LONG};
      if (kind == kBool) node->item = OT_DATA_NODE{1, RT_FLAGS_WORD16, OT_BOOLEAN};
      if (kind == kDouble) {
        node->item = OT_DATA_NODE{0, RT_FLAGS_INROOM, OT_DOUBLE};
        rt_node_set_double(node, 2.5 + i);
      }
    }
    const int32_t before = static_cast<int32_t>(rt_stack_depth(ctx_));
    ctx_->pc = static_cast<uint32_t>(ins.size() * 2);
    rt_pcode_handler(ins[0])(ctx_, ins.data(), ctx_, &result_, 0);
    const int32_t after = static_cast<int32_t>(rt_stack_depth(ctx_));
    ctx_->stop = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
    ctx_->returning = 0;
    return after - before;
  }

  obtest::Session session_;
  obThis* ctx_ = nullptr;
  OT_STACK_NODE slot_{};
  OT_STACK_NODE result_{};
};

TEST_F(HandlerEffect, HandlersChangeTheStackByTheInstructionsEffect) {
  const struct {
    std::vector<uint16_t> ins;
    Kind kind;
    int nodes;
  } cases[] = {
      {{SM_PUSH_CONST_INT, 5}, kNone, 0},     {{SM_PUSH_CONST_LONG, 5, 0}, kNone, 0},
      {{SM_PUSH_CONST_BOOL, 1}, kNone, 0},    {{SM_PUSH_RESULT}, kNone, 0},
      {{SM_ADD_LONG}, kLong, 2},              {{SM_SUB_LONG}, kLong, 2},
      {{SM_MULT_LONG}, kLong, 2},             {{SM_MOD_LONG}, kLong, 2},
      {{SM_MIN_LONG}, kLong, 2},              {{SM_MAX_LONG}, kLong, 2},
      {{SM_EQ_LONG}, kLong, 2},               {{SM_NE_LONG}, kLong, 2},
      {{SM_LT_LONG}, kLong, 2},               {{SM_GE_LONG}, kLong, 2},
      {{SM_NEGATE_LONG}, kLong, 1},           {{SM_ABS_LONG}, kLong, 1},
      {{SM_ADD_DOUBLE}, kDouble, 2},          {{SM_DIV_DOUBLE}, kDouble, 2},
      {{SM_NEGATE_DOUBLE}, kDouble, 1},       {{SM_ABS_DOUBLE}, kDouble, 1},
      {{SM_AND}, kBool, 2},                   {{SM_OR}, kBool, 2},
      {{SM_NOT}, kBool, 1},                   {{SM_JUMPTRUE, 0}, kBool, 1},
      {{SM_JUMPFALSE, 0}, kBool, 1},          {{SM_JUMP, 0}, kNone, 0},
      {{SM_BREAKPOINT}, kNone, 0},            {{SM_POP}, kLong, 2},
      {{SM_POP_POP}, kLong, 3},               {{SM_POP_FREE}, kLong, 3},
      {{SM_FREE_POP}, kLong, 3},              {{SM_FREE_FREE}, kLong, 3},
      // Rows whose effect follows the handler rather than the family:
      {{SM_FREE}, kLong, 2},                  {{SM_DIV_INT}, kLong, 2},
      {{SM_DIV_UINT}, kLong, 2},              {{SM_DIV_LONG}, kLong, 2},
      {{SM_DIV_ULONG}, kLong, 2},             {{SM_NOOP}, kLong, 1},
      // Effects that depend on the operands:
      {{SM_POP_N_TIMES, 3}, kLong, 4},        {{SM_POP_N_TIMES, 0}, kLong, 1},
      {{SM_RETURN, 1, 0}, kLong, 1},          {{SM_RETURN, 0, 0}, kLong, 1},
      {{SM_RETURN, 1, 1}, kLong, 1},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> ins = c.ins;
    ins.resize(6, 0);  // room for the operands the effect reads
    const int32_t effect = ob_get_pcode_stack_effect(ctx_, ins.data());
    EXPECT_EQ(measure(ins, c.kind, c.nodes), effect) << rt_pcode_name_index(c.ins[0]) << " " << ins[1];
  }
}

}  // namespace
