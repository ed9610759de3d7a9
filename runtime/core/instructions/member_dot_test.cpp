// Dots into objects run through the loop: each field shape, the NULL
// object and the unknown field, absorbed errors, and the stale-member check
// of a record used from another group.
#include "member_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

// The "0, 0" of each push_const_ref is a placeholder: a test patches in the offset of a member
// record before it runs the routine. A dot takes the record and the object beneath it and leaves
// one value, which "return 1, 0" hands back. The two null routines push a NULL in place of the
// object, so the current object they run on plays no part.
const char* const kItem = R"(
class u_item : nonvisualobject
  function long of_count()
    push_this
    push_const_ref 0, 0
    dot 0
    return 1, 0
  end
  function string of_label()
    push_this
    push_const_ref 0, 0
    dot 0
    return 1, 0
  end
  function any of_label_any()
    push_this
    push_const_ref 0, 0
    dot_any 0
    return 1, 0
  end
  function double of_ratio()
    push_this
    push_const_ref 0, 0
    dot_double 0
    return 1, 0
  end
  function decimal of_amount()
    push_this
    push_const_ref 0, 0
    dot_dec 0
    return 1, 0
  end
  function any of_null_dot()
    push_null 0
    push_const_ref 0, 0
    dot 0
    return 1, 0
  end
  function double of_null_dot_double()
    push_null 0
    push_const_ref 0, 0
    dot_double 0
    return 1, 0
  end
endclass
)";

// The object arrives as an argument because the routine belongs to another group than u_item; its
// record lies in that group's constant pool too.
const char* const kUser = R"(
class u_user : nonvisualobject
  function long of_count(any ao_item)
    push_local_var ao_item
    push_const_ref 0, 0
    dot 0
    return 1, 0
  end
endclass
)";

// Keeps one u_item alive across the runs of a test. A dot's own reference is dropped after use, so
// without the fixture's reference the first dot would take the object with it.
class MemberDot : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build(kItem);
    item_obj_ = new_item(7, "abc", 2.5, "1.25");
    ASSERT_NE(item_obj_, nullptr);
    // The test's variable holds the object.
    holder_ = word(item_obj_);
    // The reference is registered under the address of holder_, and TearDown has to clear it
    // through the same address.
    ob_insert_instance_ref(ctx_, item_obj_, &holder_);
  }
  void TearDown() override {
    // Goes before the base teardown, since dropping the reference still needs ctx_.
    ob_clear_instance_ref(ctx_, &holder_);
    MemberTest::TearDown();
  }
  OB_OBJECT* item_obj_ = nullptr;
  uint32_t holder_ = 0;
};

TEST_F(MemberDot, EachShapeOfAFieldValue) {
  // The address of the field's own text, kept to show below that neither kind of dot returns that
  // very pointer.
  const OT_DATA_NODE label = field_of(item_obj_, kLabel);
  const struct {
    const char* routine;
    const char* field;
    uint32_t index;
    uint16_t type;
  } cases[] = {
      {"u_item.of_count", "count", kCount, OT_LONG},
      {"u_item.of_label", "label", kLabel, OT_STRING},
      {"u_item.of_label_any", "label", kLabel, OT_STRING},
      {"u_item.of_ratio", "ratio", kRatio, OT_DOUBLE},
      {"u_item.of_amount", "amount", kAmount, OT_DECIMAL},
  };
  for (const auto& c : cases) {
    patch(c.routine, {record(c.field, static_cast<uint16_t>(c.index))});
    ASSERT_EQ(run(c.routine, item_obj_), RT_EXEC_RAN) << c.routine << " " << +ctx_->rt_error_id;
    const OT_STACK_NODE& ret = returned();
    EXPECT_EQ(+ret.item.type, c.type) << c.routine;
    EXPECT_EQ(ret.item.flags & OT_FLAG_NULL, 0) << c.routine;
  }
  // The values, read back: the plain dot shares the field's text, of which
  // the return hands back a copy; the any dot gives the value a text of its
  // own.
  run("u_item.of_count", item_obj_);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 7);
  run("u_item.of_label", item_obj_);
  EXPECT_NE(+returned().item.value, +label.value);
  EXPECT_STREQ(static_cast<const char*>(ot_get_valptr(ctx_, &returned().item)), "abc");
  rtReturnValFree(ctx_);
  run("u_item.of_label_any", item_obj_);
  EXPECT_NE(+returned().item.value, +label.value);
  EXPECT_STREQ(static_cast<const char*>(ot_get_valptr(ctx_, &returned().item)), "abc");
  rtReturnValFree(ctx_);
  run("u_item.of_ratio", item_obj_);
  EXPECT_EQ(returned_double(), 2.5);
  run("u_item.of_amount", item_obj_);
  EXPECT_EQ(returned_decimal(), "1.25");
  // The dot's own reference is gone again: only the test's is left.
  EXPECT_EQ(ob_object_reference_count(ctx_, item_obj_), 1);
}

TEST_F(MemberDot, NullObjectAndUnknownFieldRaiseErrorsAndAbsorbedOnesLeaveASubstitute) {
  const struct {
    const char* what;
    const char* routine;
    const char* field;
    int absorbed;
    int error;
    int32_t answer;
    // The plain dot puts back the object node marked NULL, expected with type 0; the double dot
    // builds a NULL of type OT_DOUBLE instead.
    uint16_t type;  // of the value returned when absorbed
  } cases[] = {
      {"NULL object", "u_item.of_null_dot", "count", 0, RT_ERR_NULL_OBJECT, RT_EXEC_FAILED, 0},
      {"NULL object, double", "u_item.of_null_dot_double", "ratio", 0, RT_ERR_NULL_OBJECT, RT_EXEC_FAILED, 0},
      {"NULL object absorbed: the object marked NULL", "u_item.of_null_dot", "count", 1, RT_ERR_NULL_OBJECT,
       RT_EXEC_RAN, 0},
      {"NULL object absorbed: a NULL double", "u_item.of_null_dot_double", "ratio", 1, RT_ERR_NULL_OBJECT,
       RT_EXEC_RAN, OT_DOUBLE},
  };
  for (const auto& c : cases) {
    // kCount serves the "ratio" cases as well: with a NULL object the dot ends before it reads a
    // field, so the index is never used.
    patch(c.routine, {record(c.field, kCount)});
    // Absorbing changes the answer from failed to ran, but the error id stays set, which is why
    // both absorbed cases still expect RT_ERR_NULL_OBJECT.
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    EXPECT_EQ(run(c.routine, item_obj_), c.answer) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    if (c.answer == RT_EXEC_RAN) {
      EXPECT_EQ(+returned().item.type, c.type) << c.what;
      EXPECT_EQ(returned().item.flags & OT_FLAG_NULL, OT_FLAG_NULL) << c.what;
    }
  }
  rt_vm_state(ctx_)->errors_absorbed = 0;
  // Holds after failed and absorbed runs alike. The substitute matters here: without it "return 1,
  // 0" would find no value of the dot on the stack.
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

// A record used from another group: the stored index is confirmed unless
// the object's group changed after the user's group was built; then the
// field is found by name (and the record updated only during a run).
TEST_F(MemberDot, StaleMemberCheckFromAnotherGroup) {
  std::string error;
  obtest::Assembly user = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"user.pbg\"\n" + kUser, &error);
  ASSERT_TRUE(user.ok) << error;
  // The name "nosuch" shows which way the field was found: a result of 7 under that name can only
  // come from the stored index, as a search by name would fail.
  const struct {
    const char* what;
    const char* name;
    uint16_t index;
    bool changed_later;
    int validation;
    int runtime;
    int32_t answer;
    int32_t count;
    bool confirmed;        // name offset 0xFFFF afterwards
    // In the second case the record holds kRatio under the name "count": the run returns 7, the
    // count, and leaves kCount in the record. With the runtime flag off the same run returns 7 but
    // kRatio stays.
    uint16_t index_after;
  } cases[] = {
      {"unchanged: the stored index is confirmed", "nosuch", kCount, false, 1, 1, RT_EXEC_RAN, 7, true, kCount},
      {"changed: found by name, record updated", "count", kRatio, true, 1, 1, RT_EXEC_RAN, 7, true, kCount},
      {"changed, not running: found by name only", "count", kRatio, true, 1, 0, RT_EXEC_RAN, 7, false, kRatio},
      {"changed: no such field", "nosuch", kCount, true, 1, 1, RT_EXEC_FAILED, 0, false, kCount},
      {"changed: an attribute served by accessors is no field", "shade", kCount, true, 1, 1, RT_EXEC_FAILED, 0,
       false, kCount},
      {"no check: the stored index as it is", "nosuch", kCount, true, 0, 1, RT_EXEC_RAN, 7, false, kCount},
  };
  for (const auto& c : cases) {
    // Only the order of the two times counts: 2000 is later than the user's build at 1000 and
    // makes the index doubtful, 500 is earlier and lets it stand.
    user.group->build_time = 1000;
    group_->mod_time = c.changed_later ? 2000 : 500;
    ctx_->group_validation = c.validation;
    ctx_->runtime_flag = c.runtime;
    // A new record for each case, because a run may overwrite both its name and its index.
    const uint32_t rec = record(c.name, c.index, user.group);
    patch("u_user.of_count", {rec}, &user);
    OT_DATA_NODE arg{word(item_obj_), 0x0C00, OB_HNDL_CLASS(item_)};
    EXPECT_EQ(run("u_user.of_count", nullptr, {arg}, &user), c.answer) << c.what << " " << +ctx_->rt_error_id;
    if (c.answer == RT_EXEC_RAN) {
      EXPECT_EQ(static_cast<int32_t>(returned().item.value), c.count) << c.what;
    } else {
      EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NO_PROPERTY) << c.what;
    }
    // Read back from the user's group after the run, for failed runs too: those must leave the
    // record as it was.
    const Record after = record_at(rec, user.group);
    EXPECT_EQ(after.name == 0xFFFFu, c.confirmed) << c.what;
    EXPECT_EQ(after.index, c.index_after) << c.what;
  }
  ctx_->group_validation = 1;
  ctx_->runtime_flag = 0;
}

}  // namespace
