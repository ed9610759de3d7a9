// Variables written and read from outside the loop: conversions to the
// declared type, by-reference parameters, shared and instance variables,
// elements of array variables.
#include "equality_fixture.h"
#include "core/api/obarray.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/otvars.h"
#include "pasm.h"

namespace {

// A routine whose locals the tests write while it counts as running.
const char* const kRoutine = R"(
class u_vars : nonvisualobject
  function long of_vars(ref long al_ref)
    local long ll_a
    local string ls_b
    local double ld_c
    local long ll_bounded, ll_unbounded
    return 0, 0
  end
endclass
)";
// Indexes into the locals of of_vars in the order the routine text declares them: the ref
// parameter comes first as 0, then ll_a as 1, up to ll_unbounded as 5. A variable added or moved
// in that text shifts these numbers.
enum : uint16_t { kRef, kLong, kString, kDouble, kBounded, kUnbounded };

class VarAccess : public EqualityTest {
 protected:
  // No interpreter loop runs here. The routine is only assembled and then entered in the context
  // by hand, which is all the local variable calls look at: run_group names the group passed along
  // for conversion, current_routine supplies the locals.
  void SetUp() override {
    EqualityTest::SetUp();
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"vars.pbg\"\n" + kRoutine, &error);
    ASSERT_TRUE(asm_.ok) << error;
    ctx_->run_group = asm_.group_id;
    ctx_->current_routine = asm_.find("u_vars.of_vars")->routine;
  }
  void TearDown() override {
    ctx_->current_routine = nullptr;
    EqualityTest::TearDown();
  }
  // Reads the table entry directly, without ob_get_var. For kRef it therefore shows the packet the
  // parameter holds, where ot_get_local_var answers the caller's variable. It needs
  // current_routine to be set.
  OT_DATA_NODE& local(uint16_t index) { return ctx_->current_routine->locals.lookup->entries[index].value; }
  // A double is held by pointer: the item's value is the address of the data, so it is copied out
  // from there.
  static double double_at(const OT_DATA_NODE& item) {
    double d = 0;
    memcpy(&d, reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value)), sizeof d);
    return d;
  }
  static const char* text_at(const OT_DATA_NODE& item) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(item.value));
  }
  // The class part can stay empty because shared_var takes only the group out of the handle.
  OB_CLASS_HNDL app_handle() { return OB_HNDL(app_->group_id, OB_NO_CLASS); }
  OB_CLASS_HNDL vars_handle() { return OB_HNDL(asm_.group_id, OB_NO_CLASS); }

  obtest::Assembly asm_;
};

TEST_F(VarAccess, LocalsTakeTheValueConvertedToTheirType) {
  OT_DATA_NODE five = intv(5), word = text("word"), three = longv(3);
  EXPECT_EQ(ot_set_local_var(ctx_, kLong, &five), 1);
  EXPECT_EQ(ot_set_local_var(ctx_, kString, &word), 1);
  EXPECT_EQ(ot_set_local_var(ctx_, kDouble, &three), 1);
  // Comparing addresses shows that the getter answers the live item of the routine and not a copy
  // of it.
  EXPECT_EQ(ot_get_local_var(ctx_, vars_handle(), kLong), &local(kLong));
  EXPECT_EQ(+local(kLong).type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(local(kLong).value), 5);
  EXPECT_EQ(local(kLong).flags & OT_FLAG_NULL, 0);
  EXPECT_STREQ(text_at(local(kString)), "word");
  EXPECT_EQ(+local(kDouble).type, OT_DOUBLE);
  EXPECT_EQ(double_at(local(kDouble)), 3.0);
  OT_DATA_NODE six = longv(6);
  // The routine has six variables, so index 40 finds no target and assign answers 0.
  EXPECT_EQ(ot_set_local_var(ctx_, 40, &six), 0) << "no such local";
}

// Without a routine local_var answers null. assign turns that into 0, and element_of passes it on,
// so the array call ends the same way.
TEST_F(VarAccess, WithoutRunningRoutineNothingIsWritten) {
  ctx_->current_routine = nullptr;
  OT_DATA_NODE five = longv(5);
  EXPECT_EQ(ot_set_local_var(ctx_, 0, &five), 0);
  EXPECT_EQ(ot_set_local_array_item(ctx_, 0, 1, &five), 0);
  EXPECT_EQ(ot_get_local_var(ctx_, vars_handle(), 0), nullptr);
}

TEST_F(VarAccess, AByReferenceParameterChangesTheCallersVariable) {
  OT_DATA_NODE callers{1, 0x1C00, OT_LONG};
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &callers, OB_NO_GROUP);
  ASSERT_NE(packet, nullptr);
  // The parameter holds the packet its caller handed over.
  local(kRef).value = word(packet);
  // Only the reference bits are exchanged; the parameter keeps its other flags. They are what
  // marks the value as a packet to be followed.
  local(kRef).flags = static_cast<uint16_t>((local(kRef).flags & ~OT_FLAG_REFMASK) | OT_PASS_REFPAK);
  OT_DATA_NODE nine = longv(9);
  EXPECT_EQ(ot_set_local_var(ctx_, kRef, &nine), 1);
  EXPECT_EQ(static_cast<int32_t>(callers.value), 9);
  EXPECT_EQ(ot_get_local_var(ctx_, vars_handle(), kRef), &callers);
  EXPECT_EQ(+local(kRef).value, word(packet)) << "the parameter still holds the packet";
  // The packet is released next, so the parameter must stop pointing at it before the routine's
  // locals are used or torn down again.
  local(kRef).value = 0;
  ot_release_refpak(ctx_, packet);
}

TEST_F(VarAccess, SharedVariablesOfTheClassHandlesGroup) {
  ctx_->current_routine = nullptr;  // declarations then go to the group
  int status = -1;
  const uint16_t index = ob_local_var_declare(ctx_, app_, "total", OT_LONG, 0, OT_WITH_STYLE(OT_FLAG_NULL, 2), &status);
  ASSERT_NE(index, OB_NO_INDEX);
  OT_DATA_NODE seven = intv(7);
  EXPECT_EQ(ot_set_shared_var(ctx_, app_handle(), index, &seven), 1);
  const OT_DATA_NODE* total = ot_get_shared_var(ctx_, app_handle(), index);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(+total->type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(total->value), 7);
  // With OB_NO_GROUP the group lookup finds nothing, so there is no variable table and no target
  // to assign to.
  EXPECT_EQ(ot_set_shared_var(ctx_, OB_HNDL(OB_NO_GROUP, OB_NO_CLASS), index, &seven), 0) << "no group";
}

TEST_F(VarAccess, InstanceVariablesGoThroughSetField) {
  const OT_DATA_NODE point = structure_value(point_, 1, "a");
  OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(point.value));
  OT_DATA_NODE twelve = intv(12), name = text("b");
  EXPECT_EQ(ot_set_obinst_var(ctx_, inst, kNumber, &twelve), 1);
  EXPECT_EQ(ot_set_obinst_var(ctx_, inst, kName, &name), 1);
  EXPECT_EQ(ob_get_long_field(ctx_, inst, kNumber), 12);
  EXPECT_STREQ(static_cast<const char*>(ob_get_ptr_field(ctx_, inst, kName)), "b");
  OT_DATA_NODE one = longv(1);
  EXPECT_EQ(ot_set_obinst_var(ctx_, nullptr, kNumber, &one), 0);
  EXPECT_EQ(ot_set_obinst_array_item(ctx_, nullptr, kNumber, 1, &one), 0);
  // The instance and the field exist here; the refusal comes from element_of, which wants the
  // array flag on the field's item.
  EXPECT_EQ(ot_set_obinst_array_item(ctx_, inst, kNumber, 1, &one), 0) << "the field holds no array";
}

// The converted value goes into the field as its data: nothing of the value
// handed over is left behind, for a value held by pointer of any type.
TEST_F(VarAccess, InstanceVariablesKeepNoWorkCopyOfTheirValue) {
  OB_CLASS_HNDL held = declare("s_held", system("structure"));
  const struct {
    const char* name;
    uint16_t type;
  } fields[] = {{"d", OT_DOUBLE}, {"m", OT_DECIMAL}, {"b", OT_BLOB}, {"s", OT_STRING}, {"t", OT_DATE}};
  // A new value of the field's type (the setter consumes it).
  auto value_of = [&](uint16_t type) {
    switch (type) {
      case OT_DOUBLE: return real(2.5);
      case OT_DECIMAL: return decimal("12.25");
      case OT_BLOB: return blob("abc", 3);
      case OT_STRING: return text("some text");
      default: return when(OT_DATE, 2024, 5, 17, 0, 0);
    }
  };
  // The fields must all be added before the instance image is built. Their order gives the field
  // numbers 0 to 4 that the loop below uses as i.
  for (const auto& f : fields) ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(held), f.name, f.type), 0);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(held)), 0);
  // The first instance of the class leaves its runtime class behind.
  ob_destroy_rtinst(ctx_, ob_create_obinst(ctx_, held));
  auto bytes_in_use = [&] {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  };
  // Taken after the first instance has come and gone, so that the runtime class it leaves behind
  // is already counted and does not look like a leftover at the end.
  const DWORD start = bytes_in_use();
  OB_OBJECT* inst = ob_create_obinst(ctx_, held);
  ASSERT_NE(inst, nullptr);
  // The first round fills fresh fields, the second replaces values already there, so an old value
  // that was not released would also show in the byte count.
  for (int round = 0; round < 2; ++round) {
    for (uint32_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
      OT_DATA_NODE value = value_of(fields[i].type);
      EXPECT_EQ(ot_set_obinst_var(ctx_, inst, i, &value), 1) << fields[i].name;
      // The setter has consumed value, so the comparison needs a second one built the same way.
      OT_DATA_NODE now{}, expected = value_of(fields[i].type);
      ASSERT_EQ(inst->get_field(i, &now), 0);
      EXPECT_EQ(ot_values_equal(ctx_, &now, &expected), 1) << fields[i].name;
      // Nothing takes over the expected value, so its data is given back here; otherwise it would
      // raise the final byte count.
      kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(expected.value)));
    }
  }
  ob_destroy_rtinst(ctx_, inst);
  EXPECT_EQ(bytes_in_use(), start);
}

TEST_F(VarAccess, AnInstancesArrayFieldMarksItsGroupChanged) {
  // s_codes: a structure whose field 0 (a structure inherits none) is an
  // array of two longs.
  OB_CLASS_HNDL codes = declare("s_codes", system("structure"));
  std::vector<uint16_t> def(6, 0);  // header words, then one {lower, upper} pair
  def[1] = 0x0C00;
  const int32_t bounds[] = {1, 2};
  ob_set_arraydef(ctx_, def.data(), 1, 1, bounds);
  int inherited = 0, status = 0;
  ASSERT_NE(ob_type_field_decl(ctx_, app_, OB_HNDL_CLASS(codes), "codes", OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0,
                               OT_LONG, def.data(), &inherited, &status),
            OB_NO_INDEX);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(codes)), 0);
  OB_OBJECT* inst = ob_create_obinst(ctx_, codes);
  ASSERT_NE(inst, nullptr);
  // Cleared so that the 1 checked below can only come from the item write that follows.
  app_->changed = 0;
  OT_DATA_NODE four = intv(4);
  // Item 2 is element 1 for ot_array_index, because element_of subtracts one. That is why the
  // check below reads index 1.
  EXPECT_EQ(ot_set_obinst_array_item(ctx_, inst, 0, 2, &four), 1);
  OT_DATA_NODE field{};
  ASSERT_EQ(inst->get_field(0, &field), 0);
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(field.value));
  const OT_DATA_NODE* second = ot_array_index(ctx_, array, 1);
  EXPECT_EQ(static_cast<int32_t>(second->value), 4);
  EXPECT_EQ(+second->type, OT_LONG);
  // The mark lands on the group of the instance's class, and only after the assignment has
  // succeeded.
  EXPECT_EQ(+app_->changed, 1u);
  OT_DATA_NODE five = intv(5);
  // The bounds are 1 to 2, so item 3 becomes index 2, for which there is no element to assign to.
  EXPECT_EQ(ot_set_obinst_array_item(ctx_, inst, 0, 3, &five), 0) << "beyond the bounds";
  ob_destroy_rtinst(ctx_, inst);
}

TEST_F(VarAccess, ArrayItemsAreNumberedFromOne) {
  OB_ARRAY_DIM dim{1, 2};
  OB_NARRAY* bounded = ot_array_create_bounded(ctx_, 2, OB_HNDL(OB_NO_GROUP, OT_LONG), 0, 1, &dim);
  OB_NARRAY* unbounded = ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_LONG), 0);
  ASSERT_NE(bounded, nullptr);
  ASSERT_NE(unbounded, nullptr);
  // The locals now hold the arrays by address. They are handed back through ot_free_out_node at
  // the end of the test.
  local(kBounded) = OT_DATA_NODE{word(bounded), 0x2C00, OT_LONG};
  local(kUnbounded) = OT_DATA_NODE{word(unbounded), 0x2C00, OT_LONG};
  const struct {
    uint16_t local;
    uint32_t item;
    int answer;
  } cases[] = {
      {kBounded, 1, 1},   {kBounded, 2, 1}, {kBounded, 3, 0},  // beyond a bounded array
      {kBounded, 0, 0},                                       // item numbers start at 1
      {kUnbounded, 4, 1},                                     // an unbounded array grows
      {kLong, 1, 0},                                          // no array
  };
  for (const auto& c : cases) {
    // The value depends on the item number, so a write to the wrong element shows: item 2 gets
    // 102, item 4 gets 104.
    OT_DATA_NODE value = intv(100 + c.item);
    EXPECT_EQ(ot_set_local_array_item(ctx_, c.local, c.item, &value), c.answer) << c.local << " " << c.item;
    // Refused rows have no element to read back. For item 0 the unsigned subtraction below would
    // even wrap around to the largest index.
    if (!c.answer) continue;
    const OT_DATA_NODE* element = ot_array_index(ctx_, c.local == kUnbounded ? unbounded : bounded, c.item - 1);
    EXPECT_EQ(static_cast<int32_t>(element->value), static_cast<int32_t>(100 + c.item)) << c.local << " " << c.item;
    EXPECT_EQ(+element->type, OT_LONG) << "converted to the element type";
  }
  // Only item 4 was written, yet the array counts four items: it grows up to the highest item
  // written.
  EXPECT_EQ(ot_array_num_items(ctx_, unbounded), 4u);
  // Both arrays are freed through the locals that hold them, while the routine is still current,
  // since local() reaches them through it.
  ot_free_out_node(ctx_, &local(kBounded));
  ot_free_out_node(ctx_, &local(kUnbounded));
}

}  // namespace
