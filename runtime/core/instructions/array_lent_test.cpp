// A field's array that a plain dot lends to an instruction stays the
// field's: a shape conversion asked to free its source, an any value
// converted to an array or an object, and a posted call that outlives the
// statement each leave the field's array where it is, and free what they
// made of it. The array's values and the pool's bytes in use show both.
#include <string>
#include <vector>

#include "member_fixture.h"
#include "core/api/obcall.h"
#include "core/api/obreqqueue.h"
#include "core/instructions/otarray.h"

namespace {

std::string field(const std::string& name) {
  return "    push_this\n    push_const_ref member u_lender." + name + "\n    dot 0\n";
}
std::string routine(const std::string& head, const std::string& body) {
  return "  function " + head + "\n" + body + "    push_const_long 1\n    return 1, 0\n  end\n";
}
// The node on top freed with what it owns, then popped.
const char* const kDrop = "    free_node_n 1\n    pop\n";

// u_lender's arrays: il_values (long[3]) and ia_values (an any field holding
// a long array); of_take (made native) is the posted call's receiver. u_trio
// has as many long fields as the arrays have elements.
std::string classes() {
  return "class u_item : nonvisualobject\nendclass\n"
         "class u_trio : nonvisualobject\n  field long il_a, il_b, il_c\nendclass\n"
         "class u_lender : nonvisualobject\n"
         "  field long il_values[3]\n  field any ia_values\n" +
         routine("long of_take(long al_values[])", "") +
         // to double[5], the source freed on request
         routine("long of_transform()",
                 field("il_values") + "    transform_bounded_to_bounded 4, 0, 5, 0, 1\n" + kDrop) +
         routine("long of_any_to_unbounded()", field("ia_values") + "    transform_any_to_unbounded 4\n" + kDrop) +
         routine("long of_any_to_bounded()",
                 field("ia_values") + "    transform_any_to_bounded 4, 0, 3, 0\n" + kDrop) +
         "  function any of_any_to_object()\n" + field("ia_values") +
         "    cnv_any_to_object 1, 0\n    return 1, 0\n  end\n" +
         // of_take posted with the field's array
         routine("long of_post()", field("il_values") +
                                       "    push_func_class u_lender.of_take\n    class_call u_lender.of_take, 1, 1\n"
                                       "    pop\n") +
         "endclass\n";
}

// The elements of the array argument of_take was given, call by call.
std::vector<std::vector<int32_t>> g_taken;
int32_t OBAPI take_values(obThis* ctx, uint32_t) {
  const OT_DATA_NODE* arg = ot_get_next_evaled_arg_no_convert(ctx);
  std::vector<int32_t> values;
  auto* array = arg && (arg->flags & OT_FLAG_ARRAY) ? reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(arg->value))
                                                    : nullptr;
  for (uint32_t i = 0; array && i < ot_array_num_items(ctx, array); ++i)
    values.push_back(static_cast<int32_t>(ot_array_index(ctx, array, i)->value));
  g_taken.push_back(values);
  return 1;
}

class LentArray : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    ASSERT_EQ(ob_create_request_queue(ctx_), 0);
    build(classes());
    make_native("u_lender.of_take", take_values);
    g_taken.clear();
    trio_ = asm_.classes.at("u_trio");
    // The conversion to an object names u_trio by its class id.
    set_operand("u_lender.of_any_to_object", SM_CNV_ANY_TO_OBJECT, 2, trio_);
    lender_ = ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, asm_.classes.at("u_lender")));
    ASSERT_NE(lender_, nullptr);
    holder_ = word(lender_);
    ob_insert_instance_ref(ctx_, lender_, &holder_);
    first_ = ob_get_first_user_field(ctx_, lender_);
    fill(field_array(kValues), {10, 20, 30});
    OB_ARRAY_DIM dim{1, 3};
    OB_NARRAY* any = ot_array_create_bounded(ctx_, 3, OB_HNDL(OB_NO_GROUP, OT_LONG), 0, 1, &dim);
    ASSERT_NE(any, nullptr);
    fill(any, {4, 5, 6});
    // An array variable's flag word: its elements' without their storage
    // style, with the array bit and the heap style.
    const OT_DATA_NODE item{word(any), static_cast<uint16_t>((any->item_flags & ~0x1000u) | 0x2C00u), OT_LONG};
    ASSERT_GE(ob_set_field(ctx_, lender_, first_ + kAny, &item), 0);
    ob_free_array_value(ctx_, any);
  }
  void TearDown() override {
    if (holder_) ob_clear_instance_ref(ctx_, &holder_);
    ob_release_request_queue(ctx_);
    MemberTest::TearDown();
  }

  enum : uint32_t { kValues = 0, kAny = 1 };

  // W<word> of the routine's first instruction of that opcode.
  void set_operand(const std::string& name, uint16_t op, uint32_t word_index, uint16_t value) {
    const obtest::AsmRoutine* r = asm_.find(name);
    ASSERT_NE(r, nullptr) << name;
    uint16_t* code = r->code->code;
    for (uint32_t at = 0; at < r->code->code_length / 2; at += 1 + rt_semfun_args_index(code[at]))
      if (code[at] == op) {
        code[at + word_index] = value;
        return;
      }
    FAIL() << name << " has no such instruction";
  }
  OB_NARRAY* field_array(uint32_t k) {
    OT_DATA_NODE item{};
    ob_get_field(ctx_, lender_, first_ + k, &item);
    EXPECT_NE(item.flags & OT_FLAG_ARRAY, 0) << k;
    return reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
  }
  void fill(OB_NARRAY* array, std::vector<int32_t> values) {
    ASSERT_NE(array, nullptr);
    for (uint32_t i = 0; i < values.size(); ++i) {
      OT_DATA_NODE* e = ot_array_index(ctx_, array, i);
      e->value = static_cast<uint32_t>(values[i]);
      e->flags = static_cast<uint16_t>(e->flags & ~OT_FLAG_NULL);
    }
  }
  std::vector<int32_t> longs(OB_NARRAY* array) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; array && i < ot_array_num_items(ctx_, array); ++i)
      out.push_back(static_cast<int32_t>(ot_array_index(ctx_, array, i)->value));
    return out;
  }
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(ctx_->pool, &stat);
    return stat.bytes_in_use;
  }
  // Runs the next queued request; 1 when none was queued.
  int32_t run_next() {
    OB_REQUEST* next = nullptr;
    ctx_->request_queue->NextRequest(OB_QUEUE_ALL, &next);
    if (!next) return 1;
    const int32_t status = next->Execute(ctx_);
    next->Release();
    return status;
  }

  uint16_t trio_ = 0;
  OB_OBJECT* lender_ = nullptr;
  uint32_t holder_ = 0;
  uint32_t first_ = 0;
};

// The conversions of a lent array free only the new array they made: the
// field keeps its descriptor and values, and every later run gives back
// what it took (the first run of each leaves the routine's frames).
TEST_F(LentArray, ConversionsLeaveTheFieldsArray) {
  const struct {
    const char* routine;
    uint32_t field;
    std::vector<int32_t> values;
  } cases[] = {
      {"u_lender.of_transform", kValues, {10, 20, 30}},
      {"u_lender.of_any_to_unbounded", kAny, {4, 5, 6}},
      {"u_lender.of_any_to_bounded", kAny, {4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    OB_NARRAY* before = field_array(c.field);
    DWORD start = 0;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      if (round == 1) start = bytes_in_use();
      ASSERT_EQ(run(c.routine, lender_), RT_EXEC_RAN) << +ctx_->rt_error_id;
      ASSERT_EQ(field_array(c.field), before);
      EXPECT_EQ(longs(before), c.values);
    }
    EXPECT_EQ(bytes_in_use(), start) << "the field's array is kept and the new one freed";
  }
}

// An any field's array converted to an object: the object holds its
// values, and the field keeps its array.
TEST_F(LentArray, AnAnyFieldsArrayConvertedToAnObjectStaysTheFields) {
  OB_NARRAY* before = field_array(kAny);
  DWORD start = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) start = bytes_in_use();
    ASSERT_EQ(run("u_lender.of_any_to_object", lender_), RT_EXEC_RAN) << +ctx_->rt_error_id;
    const OT_DATA_NODE made = returned().item;
    ASSERT_EQ(+made.type, trio_);
    auto* trio = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(made.value));
    ASSERT_NE(trio, nullptr);
    const uint32_t first = ob_get_first_user_field(ctx_, trio);
    for (uint32_t k = 0; k < 3; ++k) {
      OT_DATA_NODE value{};
      ob_get_field(ctx_, trio, first + k, &value);
      EXPECT_EQ(static_cast<int32_t>(value.value), static_cast<int32_t>(4 + k)) << k;
    }
    rtReturnValFree(ctx_);
    ob_destroy_obinst(ctx_, trio);
    ASSERT_EQ(field_array(kAny), before);
    EXPECT_EQ(longs(before), (std::vector<int32_t>{4, 5, 6}));
  }
  EXPECT_EQ(bytes_in_use(), start);
}

// A posted call given the field's array by value runs after the
// statement, when the field may hold another array: it gets the values of
// the post's time, the field keeps what it holds, and the queued copy goes
// with the call.
TEST_F(LentArray, APostedCallTakesACopyOfALentArray) {
  const struct {
    const char* what;
    bool replaced;  // the field given another array of its size before the call runs
  } cases[] = {{"a first post", false}, {"the field unchanged", false}, {"the field replaced before the call", true},
               {"the field unchanged again", false}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(field_array(kValues), {10, 20, 30});
    const DWORD start = bytes_in_use();
    ASSERT_EQ(run("u_lender.of_post", lender_), RT_EXEC_RAN) << +ctx_->rt_error_id;
    if (c.replaced) {
      OB_ARRAY_DIM dim{1, 3};
      OB_NARRAY* other = ot_array_create_bounded(ctx_, 3, OB_HNDL(OB_NO_GROUP, OT_LONG), 0, 1, &dim);
      fill(other, {7, 8, 9});
      OT_DATA_NODE item{};
      ob_get_field(ctx_, lender_, first_ + kValues, &item);
      item.value = word(other);
      ASSERT_GE(ob_set_field(ctx_, lender_, first_ + kValues, &item), 0);
      ob_free_array_value(ctx_, other);
    }
    OB_NARRAY* held = field_array(kValues);
    const std::vector<int32_t> values = longs(held);
    g_taken.clear();
    ASSERT_EQ(run_next(), 0);
    ASSERT_EQ(g_taken.size(), 1u);
    EXPECT_EQ(g_taken[0], (std::vector<int32_t>{10, 20, 30})) << "the values of the post's time";
    ASSERT_EQ(field_array(kValues), held);
    EXPECT_EQ(longs(held), values);
    // The first post leaves the routines' frames.
    if (!first) {
      EXPECT_EQ(bytes_in_use(), start) << "the field keeps its array and the queued copy is gone";
    }
    first = false;
    EXPECT_EQ(run_next(), 1);
  }
}

}  // namespace
