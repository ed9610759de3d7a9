// Class-routine calls from native code: the call runs, or its failure
// becomes a runtime error.
#include "core/invoke/invoke_fixture.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

class NativeInvokeTest : public InvokeTest {
 protected:
  void SetUp() override {
    InvokeTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    ob_push_current_group(ctx_, group());
  }
  void TearDown() override {
    ob_pop_current_group(ctx_, 1);
    InvokeTest::TearDown();
  }
};

TEST_F(NativeInvokeTest, RuntimeRoutineRunsOrRaisesItsFailure) {
  uint16_t plain = event("ue_plain", "long");
  uint16_t one = event("ue_one", "long", {{"long", "n", OB_PASS_VALUE}});
  script(plain, {});
  script(one, {OT_LONG});
  set_code(plain, probe_op());
  set_code(one, probe_op());
  const struct {
    const char* what;
    uint16_t slot;
    uint16_t class_id;
    int32_t answer;
    int error;
    size_t runs;  // probes made by the routines so far
  } cases[] = {
      {"runs", plain, OB_HNDL_CLASS(cls_), 1, 0, 1},
      {"argument missing", one, OB_HNDL_CLASS(cls_), 0, RT_ERR_INVOKE_ID, 1},
      {"no runtime class", plain, OB_APPL_CLASS_ID(0x3FF0), 0, 0, 1},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ot_invoke_runtime_routine(ctx_, c.slot, 0, c.class_id), c.answer) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    EXPECT_EQ(probes_.size(), c.runs) << c.what;
  }
  EXPECT_EQ(ot_post_call(ctx_, nullptr, plain, 0, 0), 0);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

TEST_F(NativeInvokeTest, ClassRoutineOfAClassEntry) {
  uint16_t plain = event("ue_plain", "long");
  script(plain, {});
  set_code(plain, probe_op());
  const size_t before = probes_.size();  // creation may run events of its own
  EXPECT_EQ(ot_invoke_class_routine(ctx_, group()->group_id, calc(), 0, plain, 0, 0), 1);
  ASSERT_EQ(probes_.size(), before + 1);
  EXPECT_EQ(probes_.back().routine_id, proto(plain)->symbol);
  EXPECT_EQ(probes_.back().class_id, OB_HNDL_CLASS(cls_));
  EXPECT_EQ(ot_invoke_class_routine(ctx_, group()->group_id, nullptr, 0, plain, 0, 0), 0) << "no class entry";
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

}  // namespace
