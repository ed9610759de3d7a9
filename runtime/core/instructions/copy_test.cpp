// Copy, pop and free instructions: copies give a node data of its own in
// the lvalue sub-pool, and the pops and frees release exactly what they
// say (pool accounting back where it started).
#include <vector>

#include "asm_run_fixture.h"
#include "core/api/obconpool.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

using asmtest::pointer_of;
using asmtest::word_of;

const char* const kLocals =
    "    local string ls_s, ls_null\n"
    "    local double ld_d, ld_null\n"
    "    local decimal ldc\n"
    "    local date ldt\n"
    "    local blob lb\n"
    "    local long ll_n\n";

class Copy : public asmtest::AsmRun {
 protected:
  // Routines p<n> (the pushes alone) and c<n> (the pushes and the copy),
  // with the same locals.
  void assemble_cases(const std::vector<std::pair<std::string, std::string>>& cases) {
    std::string text = "class u_copy : nonvisualobject\n";
    auto routine = [&](const std::string& name, const std::string& body) {
      text += "  function long " + name + "()\n" + kLocals + body + "  end\n";
    };
    for (size_t i = 0; i < cases.size(); ++i) {
      routine("p" + std::to_string(i), cases[i].first + "\n");
      routine("c" + std::to_string(i), cases[i].first + "\n" + cases[i].second + "\n");
    }
    assemble(text + "endclass\n");
  }
  void set_variables(const std::string& r) {
    const OT_DATA_NODE values[] = {text_item("text"), null_of(OT_STRING), double_item(2.5), null_of(OT_DOUBLE),
                                   dec_item("-3.125"), time_item(OT_DATE, 9), blob_item(""),
                                   OT_DATA_NODE{5, 0x1D00, OT_LONG}};
    for (uint16_t i = 0; i < sizeof values / sizeof values[0]; ++i) local(r, i) = values[i];
    local(r, 6).flags = 0x0C00;  // the blob's flag word, which its copy keeps
  }
  void free_variables(const std::string& r) {
    for (uint16_t i = 0; i < 8; ++i) ot_free_val_ptr(ctx_, &local(r, i));
  }
};

TEST_F(Copy, CopiesGiveTheNodeDataOfItsOwn) {
  const struct {
    const char* push;
    const char* copy;
    uint32_t depth;    // of the copied node
    uint16_t type;     // of the copy; 0: the node stays as pushed
    uint16_t flags;    // of the copy
  } cases[] = {
      {"push_const_double 2.5", "copy_const_double 1", 1, OT_DOUBLE, 0x0D00},
      {"push_const_dec 12.50", "copy_const_dec 1", 1, OT_DECIMAL, 0x0D00},
      {"push_const_date date 2024-01-31", "copy_const_date 1", 1, OT_DATE, 0x0D00},
      {"push_const_time time 13:45:07.250000", "copy_const_time 1", 1, OT_TIME, 0x0D00},
      {"push_const_time datetime 2024-01-31 13:45:07", "copy_const_datetime 1", 1, OT_DATETIME, 0x0D00},
      {"push_const_string \"abc\"", "copy_const_string 1", 1, OT_STRING, 0x0D00},
      {"push_local_var ls_s", "copy_lvalue_string 1", 1, OT_STRING, 0x0D00},
      {"push_local_var ls_null", "copy_lvalue_string 1", 1, 0, 0},
      {"push_local_var_double ld_d", "copy_lvalue_double 1", 1, OT_DOUBLE, 0x0D00},
      {"push_local_var_double ld_null", "copy_lvalue_double 1", 1, 0, 0},
      {"push_local_var_double ld_d", "copy_expr_double 1", 1, OT_DOUBLE, 0x0D00},
      {"push_local_var_dec ldc", "copy_lvalue_dec 1", 1, OT_DECIMAL, 0x0D00},
      {"push_local_var_dec ldc", "copy_expr_dec 1", 1, OT_DECIMAL, 0x0D00},
      {"push_local_var ldt", "copy_lvalue_date 1", 1, OT_DATE, 0x0D00},
      {"push_local_var lb", "copy_lvalue_binary 1", 1, OT_BLOB, 0x0C00},  // empty blob, flags kept
      {"push_local_var ls_s\n    push_const_int 1", "copy_lvalue_string 2", 2, OT_STRING, 0x0D00},
      {"push_local_var ls_s", "copy_lvalue_any 1", 1, OT_STRING, 0x0D00},
      {"push_local_var ls_null", "copy_lvalue_any 1", 1, 0, 0},
  };
  std::vector<std::pair<std::string, std::string>> codes;
  for (const auto& c : cases) codes.emplace_back(c.push, c.copy);
  assemble_cases(codes);
  empty_stack();
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.copy + std::string(" of ") + c.push);
    const std::string p = "u_copy.p" + std::to_string(i), k = "u_copy.c" + std::to_string(i);
    set_variables(p);
    set_variables(k);
    const DWORD before = bytes_in_use();
    ASSERT_EQ(run(p), RT_LOOP_DONE);
    ASSERT_EQ(run(k), RT_LOOP_DONE);
    ASSERT_EQ(rt_stack_depth(ctx_), 2 * c.depth);
    OT_STACK_NODE* shared = rt_stack_node(ctx_, c.depth * 2);
    OT_STACK_NODE* copied = rt_stack_node(ctx_, c.depth);
    const bool inroom = shared->item.value == word_of(shared->room);
    const void* source = inroom ? shared->room : ot_get_valptr(ctx_, &shared->item);
    if (!c.type) {
      EXPECT_EQ(+copied->item.flags, +shared->item.flags);
      EXPECT_EQ(+copied->item.value, inroom ? word_of(copied->room) : +shared->item.value);
      EXPECT_EQ(bytes_in_use(), before);
    } else {
      EXPECT_EQ(+copied->item.flags, c.flags);
      EXPECT_EQ(+copied->item.type, c.type);
      ASSERT_NE(+copied->item.value, 0u);
      EXPECT_NE(+copied->item.value, word_of(source));
      EXPECT_NE(+copied->item.value, word_of(copied->room));
      const uint32_t size = c.type == OT_BLOB ? 5 : ot_data_size(c.type, source);
      EXPECT_EQ(memcmp(pointer_of(copied->item.value), source, size), 0);
      EXPECT_GT(bytes_in_use(), before);
    }
    // The copied node leaves with its data; the shared one is only popped.
    ctx_->expr_top = copied + 1;
    // A lone FREE of a node left by an earlier block is no routine the
    // assembler accepts: it is run as a block of its own.
    looptest::Code free_top;
    free_top.op(SM_FREE);
    ASSERT_EQ(LoopTest::run(free_top, 0), RT_LOOP_DONE);
    EXPECT_EQ(bytes_in_use(), before);
    clear_stack();
    free_variables(p);
    free_variables(k);
  }
}

// Two nodes with heap data of different sizes under each pair form: what
// each frees, and the call-result node pushed in their place.
TEST_F(Copy, PairPopsFreeWhatTheirNameSaysAndPushTheResult) {
  empty_stack();
  const struct {
    uint16_t op;
    bool frees_top, frees_lower;
  } cases[] = {
      {SM_POP_POP, false, false},
      {SM_POP_FREE, false, true},
      {SM_FREE_POP, true, false},
      {SM_FREE_FREE, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rt_pcode_name_index(c.op));
    const DWORD start = bytes_in_use();
    OT_DATA_NODE lower = text_item("the lower node's text");
    const DWORD lower_bytes = bytes_in_use() - start;
    OT_DATA_NODE top = text_item("top");
    const DWORD top_bytes = bytes_in_use() - start - lower_bytes;
    push(lower);
    push(top);
    result_ = OT_STACK_NODE{};
    result_.item = {0, 0x0D00, OT_DECIMAL};
    ConvAsciiToDecimal(reinterpret_cast<SH_DEC*>(result_.room), "4.5");
    result_.item.value = word_of(result_.room);
    result_.group = 3;
    EXPECT_EQ(exec({c.op}), 1);
    const DWORD freed = (c.frees_top ? top_bytes : 0) + (c.frees_lower ? lower_bytes : 0);
    EXPECT_EQ(bytes_in_use(), start + lower_bytes + top_bytes - freed);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(+node->item.value, word_of(node->room));
    EXPECT_EQ(+node->item.type, OT_DECIMAL);
    EXPECT_EQ(+node->group, 3u);
    EXPECT_EQ(memcmp(node->room, result_.room, 16), 0);
    if (!c.frees_top) ot_free_val_ptr(ctx_, &top);
    if (!c.frees_lower) ot_free_val_ptr(ctx_, &lower);
    EXPECT_EQ(bytes_in_use(), start);
  }
}

TEST_F(Copy, SinglePopsAndCountedPops) {
  empty_stack();
  const DWORD start = bytes_in_use();
  // FREE of a node whose data is its own room frees nothing.
  push_double(1.5);
  EXPECT_EQ(exec({SM_FREE}), 1);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  // FREE releases heap data, POP leaves it.
  OT_DATA_NODE text = text_item("popped");
  push(text);
  EXPECT_EQ(exec({SM_POP}), 1);
  EXPECT_GT(bytes_in_use(), start);
  push(text);
  EXPECT_EQ(exec({SM_FREE}), 1);
  EXPECT_EQ(bytes_in_use(), start);
  // POP_N_TIMES pops its count (0: none) and pushes the call-result node.
  for (uint16_t n : {0, 1, 3}) {
    clear_stack();
    for (int i = 0; i < 4; ++i) push(looptest::long_item(i));
    result_ = OT_STACK_NODE{};
    result_.item = looptest::long_item(99);
    EXPECT_EQ(exec({SM_POP_N_TIMES, n}), 1);
    EXPECT_EQ(rt_stack_depth(ctx_), 4u - n + 1) << n;
    EXPECT_EQ(+rt_stack_node(ctx_, 1)->item.value, 99u) << n;
    if (n < 4) {
      EXPECT_EQ(+rt_stack_node(ctx_, 2)->item.value, 3u - n) << n;
    }
  }
  clear_stack();
  // FREE_NODE_N frees the data of the node at its depth and pops nothing.
  text = text_item("deep");
  push(text);
  push(looptest::long_item(1));
  EXPECT_EQ(exec({SM_FREE_NODE_N, 2}), 1);
  EXPECT_EQ(rt_stack_depth(ctx_), 2u);
  EXPECT_EQ(bytes_in_use(), start);
  clear_stack();
}

// An object reference counted on behalf of its node: FREE never lets go of
// it, FREE_NODE_N releases it.
TEST_F(Copy, ObjectReferenceIsReleasedOnlyByFreeNodeN) {
  assemble_cases({});
  empty_stack();
  const uint16_t class_id = asm_.classes.at("u_copy");
  OB_OBJECT* inst = nullptr;
  ASSERT_EQ(OB_OBJECT_LOCAL::create(ctx_, asm_.group, class_id, nullptr, &inst), 0);
  uint32_t keep = word_of(inst);  // the test's own reference keeps the instance alive
  ob_insert_instance_ref(ctx_, inst, &keep);
  const int32_t unheld = ob_object_reference_count(ctx_, inst);
  OT_STACK_NODE* node = push(OT_DATA_NODE{word_of(inst), 0x0D00, class_id});
  ob_insert_instance_ref(ctx_, inst, reinterpret_cast<uint32_t*>(&node->item));
  ASSERT_EQ(ob_object_reference_count(ctx_, inst), unheld + 1);
  EXPECT_EQ(exec({SM_FREE}), 1);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), unheld + 1);
  // The same node again, still the holder of the reference.
  EXPECT_EQ(push(OT_DATA_NODE{word_of(inst), 0x0D00, class_id}), node);
  EXPECT_EQ(exec({SM_FREE_NODE_N, 1}), 1);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), unheld);
  EXPECT_EQ(+node->item.value, 0u);
  EXPECT_EQ(rt_stack_depth(ctx_), 1u);
  clear_stack();
  ob_clear_instance_ref(ctx_, &keep);
}

// A reference packet pushed for a by-reference call is freed by
// FREE_REF_PAK_N and the node popped after it.
TEST_F(Copy, ReferencePacketIsFreedInPlace) {
  assemble_cases({{"push_local_var_rp ll_n\n    free_ref_pak_n 1", "pop"}});
  empty_stack();
  set_variables("u_copy.c0");
  const DWORD before = bytes_in_use();
  ASSERT_EQ(run("u_copy.c0"), RT_LOOP_DONE);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  EXPECT_EQ(bytes_in_use(), before);
  free_variables("u_copy.c0");
}

// The argument array of a dynamic method call: with a disposal list each
// item is handled by its code, without one only the array is freed.
TEST_F(Copy, MethodArgumentArrayWithAndWithoutDisposalList) {
  assemble_cases({});
  empty_stack();
  const uint8_t codes[] = {3, 1};  // free the first item's data, leave the second
  ctx_->current_routine = nullptr;
  const uint32_t list = ob_set_const(ctx_, asm_.group, codes, OB_CONST_TEXT, 1, sizeof codes);
  ASSERT_NE(list, OB_CONST_FAIL);
  const struct {
    uint32_t offset;
    bool first_freed;
  } cases[] = {{0xFFFF, false}, {list, true}};
  for (const auto& c : cases) {
    const DWORD start = bytes_in_use();
    OB_ARRAY_DIM bounds{1, 2};
    OB_NARRAY* array = ot_array_create_bounded(ctx_, 2, OB_HNDL(OB_NO_GROUP, OT_STRING), 0x0C00, 1, &bounds);
    ASSERT_NE(array, nullptr);
    OT_DATA_NODE first = text_item("first item"), second = text_item("second");
    *ot_array_index(ctx_, array, 0) = first;
    *ot_array_index(ctx_, array, 1) = second;
    push(OT_DATA_NODE{word_of(array), 0x2D00, OT_ANY});
    push(looptest::long_item(0));
    EXPECT_EQ(exec({SM_FREE_INV_METH_ARGS, 2, static_cast<uint16_t>(c.offset), static_cast<uint16_t>(c.offset >> 16)}),
              1);
    EXPECT_EQ(+rt_stack_node(ctx_, 2)->item.value, 0u);
    EXPECT_EQ(rt_stack_depth(ctx_), 2u);
    // The items' data outlives the array unless the list frees it.
    if (!c.first_freed) ot_free_val_ptr(ctx_, &first);
    ot_free_val_ptr(ctx_, &second);
    EXPECT_EQ(bytes_in_use(), start) << c.offset;
    clear_stack();
  }
  // No array: the null-object error.
  for (int absorbed : {0, 1}) {
    rt_vm_state(ctx_)->errors_absorbed = absorbed;
    ctx_->rt_error_id = 0;
    push(OT_DATA_NODE{0, 0x2D00, OT_ANY});
    EXPECT_EQ(exec({SM_FREE_INV_METH_ARGS, 1, 0xFFFF, 0}), absorbed);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
    ctx_->stop = 0;
    clear_stack();
  }
}

// A structure copy is a new instance with the same fields when the
// instance is referenced; a zero reference stays.
TEST_F(Copy, StructureInstanceCopy) {
  assemble_cases({{"push_this", "copy_structure_instance 1"}});
  empty_stack();
  OB_OBJECT* inst = nullptr;
  ASSERT_EQ(OB_OBJECT_LOCAL::create(ctx_, asm_.group, asm_.classes.at("u_copy"), nullptr, &inst), 0);
  uint32_t holder = word_of(inst);
  ob_insert_instance_ref(ctx_, inst, &holder);
  for (OB_OBJECT* current : {inst, static_cast<OB_OBJECT*>(nullptr)}) {
    ctx_->curr_rtinst = current;
    ASSERT_EQ(run("u_copy.c0"), RT_LOOP_DONE);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* node = rt_stack_pop(ctx_);
    if (!current) {
      EXPECT_EQ(+node->item.value, 0u);
      continue;
    }
    OB_OBJECT* copy = pointer_of<OB_OBJECT>(node->item.value);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, inst);
    EXPECT_EQ(+node->item.type, asm_.classes.at("u_copy"));
    ob_destroy_obinst(ctx_, copy);
  }
  ctx_->curr_rtinst = nullptr;
  ob_clear_instance_ref(ctx_, &holder);
}

}  // namespace
