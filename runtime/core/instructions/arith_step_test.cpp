// Increment and decrement: the target reached in each access mode, the
// NULL rules per type, the private copy of a compiled constant, and the
// any-typed step through the operators on any-typed values.
#include "arith_fixture.h"
#include "core/api/obfield.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"

namespace {

using namespace arithtest;

// Sessions over the runtime library, whose system type group a test may open.
class Step : public ArithTest {
 protected:
  Step() : ArithTest(kvtest::kRuntimeLibrary) {}
  // A variable's item owning its double or decimal block.
  OT_DATA_NODE double_var(double value, uint16_t null = 0) {
    double* block = ob_alloc_double(ctx_);
    *block = value;
    return OT_DATA_NODE{address_of(block), static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | null), OT_DOUBLE};
  }
  OT_DATA_NODE decimal_var(const char* digits, uint16_t null = 0) {
    auto* block = static_cast<SH_DEC*>(ob_alloc_dec(ctx_));
    ConvAsciiToDecimal(block, digits);
    // No declared places (flag bits 1-5 all set): writers do not round it.
    return OT_DATA_NODE{address_of(block), static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | 0x003E | null), OT_DECIMAL};
  }
  // A variable holding the operand's value: doubles and decimals in blocks
  // of their own, other types in the value word.
  OT_DATA_NODE variable(const Operand& o) {
    const uint16_t null = o.null ? OT_FLAG_NULL : 0;
    if (o.type == OT_DOUBLE) return double_var(std::strtod(o.value, nullptr), null);
    if (o.type == OT_DECIMAL) return decimal_var(o.value, null);
    const OT_DATA_NODE item = push_operand(o)->item;
    rt_stack_pop(ctx_);
    return item;
  }
  // The readable form of a variable's item (doubles and decimals by pointer).
  std::string show_item(const OT_DATA_NODE& item) {
    OT_STACK_NODE node{};
    node.item = item;
    return show(&node);
  }
  uint32_t blocks() {
    KVSTG_STAT stat{};
    kvstg_stat(session_.pool(), &stat);
    return stat.blocks_in_use;
  }
  // Runs the step on the variable through the access mode; 1 or 0.
  int32_t step(uint16_t op, OT_DATA_NODE* var, uint16_t mode) {
    uint32_t address = address_of(var);
    if (mode != RT_ACCESS_ITEM) address = address_of(ot_build_simple_refpak(ctx_, var, OB_NO_GROUP));
    push(OT_DATA_NODE{address, var->flags, var->type});
    return exec({op, mode, 0});
  }
};

TEST_F(Step, EachTypeStepsItsTargetInEveryMode) {
  const struct {
    uint16_t op;
    Operand start;
    const char* result;
  } cases[] = {
      {SM_INCR_INT, I("32767"), "integer -32768"},
      {SM_DECR_INT, I("-32768"), "integer 32767"},
      {SM_INCR_UINT, U("65535"), "unsignedinteger 0"},
      {SM_DECR_UINT, U("0"), "unsignedinteger 65535"},
      {SM_INCR_LONG, L("2147483647"), "long -2147483648"},
      {SM_DECR_LONG, L("0"), "long -1"},
      {SM_INCR_ULONG, UL("4294967295"), "unsignedlong 0"},
      {SM_DECR_ULONG, UL("1"), "unsignedlong 0"},
      {SM_INCR_FLOAT, F("1.5"), "real 2.5"},
      {SM_DECR_FLOAT, F("16777216"), "real 16777215"},
      {SM_INCR_DOUBLE, D("1.25"), "double 2.25"},
      {SM_DECR_DOUBLE, D("0.5"), "double -0.5"},
      {SM_INCR_DEC, X("1.50"), "decimal 2.50"},
      {SM_DECR_DEC, X("0.25"), "decimal -0.75"},
      // A NULL integer, long or real is stepped and stays NULL.
      {SM_INCR_INT, Null(I("4")), "NULL integer 5"},
      {SM_DECR_LONG, Null(L("4")), "NULL long 3"},
      {SM_INCR_FLOAT, Null(F("1")), "NULL real 2"},
      // A NULL double or decimal is left as it is.
      {SM_INCR_DOUBLE, Null(D("1")), "NULL double 1"},
      {SM_DECR_DEC, Null(X("7")), "NULL decimal 7"},
  };
  for (uint16_t mode : {RT_ACCESS_ITEM, RT_ACCESS_REFPAK, RT_ACCESS_REFPAK_RELEASE}) {
    for (const auto& c : cases) {
      OT_DATA_NODE var = variable(c.start);
      EXPECT_EQ(step(c.op, &var, mode), 1);
      EXPECT_EQ(rt_stack_depth(ctx_), 0u);
      EXPECT_EQ(show_item(var), c.result) << rt_pcode_name_index(c.op) << " mode " << mode;
    }
  }
}

TEST_F(Step, ReleasingModeFreesThePacket) {
  OT_DATA_NODE var{1, RT_FLAGS_WORD32, OT_LONG};
  const uint32_t before = blocks();
  EXPECT_EQ(step(SM_INCR_LONG, &var, RT_ACCESS_REFPAK), 1);
  EXPECT_EQ(blocks(), before + 1);  // the packet stays with its builder
  const uint32_t kept = blocks();
  EXPECT_EQ(step(SM_INCR_LONG, &var, RT_ACCESS_REFPAK_RELEASE), 1);
  EXPECT_EQ(blocks(), kept);
  EXPECT_EQ(+var.value, 3u);
}

TEST_F(Step, AnyTargetsUseTheOperators) {
  const struct {
    uint16_t op;
    Operand start;
    const char* result;
  } cases[] = {
      {SM_INCR_ANY, L("41"), "long 42"},
      {SM_DECR_ANY, I("-32768"), "integer 32767"},
      {SM_INCR_ANY, Null(L("41")), "NULL long 41"},
      {SM_INCR_ANY, D("1.5"), "double 2.5"},
      {SM_DECR_ANY, X("1"), "decimal 0"},
  };
  for (uint16_t mode : {RT_ACCESS_ITEM, RT_ACCESS_REFPAK_RELEASE}) {
    for (const auto& c : cases) {
      OT_DATA_NODE var = variable(c.start);
      EXPECT_EQ(step(c.op, &var, mode), 1);
      EXPECT_EQ(show_item(var), c.result) << rt_pcode_name_index(c.op) << " mode " << mode;
    }
  }
  // A string cannot be stepped: 20541, not absorbed, stops the loop.
  OT_DATA_NODE text{address_of(ob_dup_string(ctx_, "a")), OT_FLAGS_ANY_HEAP, OT_STRING};
  EXPECT_EQ(step(SM_INCR_ANY, &text, RT_ACCESS_ITEM), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_UNSUITABLE);
  EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text), cp932("式の中の Any データ型が不適切です : string"));
}

// A variable whose value is still the compiled constant gets a copy of its
// own; the constant stays as it was.
TEST_F(Step, ConstantTargetsGetTheirOwnCopy) {
  ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
  obtest::Scratch scratch;
  std::string error;
  const obtest::Assembly assembly =
      pasm_assemble(ctx_, "group \"" + scratch.file("step.kvl") + "\" \"step.udo\"\nclass u_step\nendclass\n", &error);
  ASSERT_TRUE(assembly.ok) << error;
  ctx_->current_group = assembly.group;
  for (uint16_t op : {SM_INCR_DOUBLE, SM_DECR_DEC}) {
    OT_DATA_NODE var = op == SM_INCR_DOUBLE ? double_var(1.5) : decimal_var("2.5");
    int status = 0;
    ot_move_value_to_const_pool(ctx_, &var, &status);
    ASSERT_EQ(status, 1);
    ASSERT_EQ(OT_STYLE(var.flags), OT_STYLE_CONST);
    // The constant as the group's pool holds it.
    const uint32_t offset = var.value;
    auto pooled = [&] {
      return show_item(
          OT_DATA_NODE{address_of(OB_CONST_ADDR(assembly.group->conpool, offset)), OT_FLAGS_ANY_HEAP, var.type});
    };
    const std::string constant = pooled();

    OT_STACK_NODE* node = push(OT_DATA_NODE{address_of(&var), var.flags, var.type});
    node->group = assembly.group_id;
    EXPECT_EQ(exec({op, RT_ACCESS_ITEM, 0}), 1);
    EXPECT_EQ(OT_STYLE(var.flags), OT_STYLE_HEAP);
    EXPECT_EQ(show_item(var), op == SM_INCR_DOUBLE ? "double 2.5" : "decimal 1.5");
    EXPECT_EQ(pooled(), constant);
  }
  ctx_->current_group = nullptr;
}

}  // namespace
