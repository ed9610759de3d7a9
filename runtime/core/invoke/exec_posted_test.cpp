// Posted calls: queued in the session's request queue, run when the queue
// hands them out, released when they are thrown away unrun.
#include "exec_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obreqqueue.h"
#include "core/api/rtvmstate.h"

namespace {

class PostedTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    ASSERT_EQ(ob_create_request_queue(ctx_), 0);
  }
  void TearDown() override {
    ob_release_request_queue(ctx_);
    ExecTest::TearDown();
  }
  OB_REQUEST_QUEUE* queue() { return ctx_->request_queue; }
  int32_t post(uint16_t slot, std::vector<OT_DATA_NODE> args) {
    return create_posted_call_info(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, 0, args.empty() ? nullptr : args.data(),
                                   slot, RT_KIND_EVENT, static_cast<uint32_t>(args.size()), 1);
  }
  // Runs the next queued request; its status, or 1 when none was queued.
  int32_t run_next() {
    OB_REQUEST* next = nullptr;
    queue()->NextRequest(OB_QUEUE_ALL, &next);
    if (!next) return 1;
    int32_t status = next->Execute(ctx_);
    next->Release();
    return status;
  }
};

TEST_F(PostedTest, PostedCallRunsWhenTheQueueServesIt) {
  uint16_t slot = event("ue_posted", "long", {{"string", "s", OB_PASS_VALUE}});
  script(slot, {OT_STRING});
  set_code(slot, probe_op());
  int32_t posted_during = -1;
  std::string seen;
  probe_hook_ = [&](obThis* ctx) {
    posted_during = rt_vm_state(ctx)->posted_call;
    seen = reinterpret_cast<const char*>(static_cast<uintptr_t>(probes_.back().args.at(0).value));
  };
  // A direct call first: the session keeps the frame list it makes.
  EXPECT_EQ(exec(slot, {stringv("direct")}), RT_EXEC_RAN);
  EXPECT_EQ(posted_during, 0);
  DWORD before = bytes_in_use();
  ASSERT_EQ(post(slot, {stringv("queued")}), 1);
  EXPECT_EQ(probes_.size(), 1u) << "nothing runs at the post";
  EXPECT_EQ(run_next(), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(seen, "queued");
  EXPECT_EQ(posted_during, 1);
  EXPECT_EQ(+rt_vm_state(ctx_)->posted_call, 0);
  EXPECT_EQ(bytes_in_use(), before) << "the argument and the record are gone";
  EXPECT_EQ(run_next(), 1);
}

TEST_F(PostedTest, PostedObjectCallHoldsItsObjectAndRunsOnIt) {
  uint16_t slot = event("ue_posted", "long");
  script(slot, {});
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  ob_insert_instance_ref(ctx_, inst, &holder);
  const int32_t held = ob_object_reference_count(ctx_, inst);
  set_code(slot, probe_op());
  ASSERT_EQ(create_posted_call_info(ctx_, cls_, inst, RT_MODE_OBJECT, 1, 0, nullptr, slot, RT_KIND_EVENT, 0, 1), 1);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), held + 1) << "the queued call holds its object";
  EXPECT_TRUE(probes_.empty());
  EXPECT_EQ(run_next(), 0);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(probes_[0].routine_id, proto(slot)->symbol);
  EXPECT_EQ(probes_[0].class_id, OB_HNDL_CLASS(cls_));
  EXPECT_EQ(probes_[0].instance, inst);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), held) << "released after the run";
  ob_clear_instance_ref(ctx_, &holder);
}

TEST_F(PostedTest, FailingPostedCallAnswersFailure) {
  uint16_t slot = event("ue_posted", "long");
  script(slot, {});
  set_code(slot, fail_op());
  ASSERT_EQ(post(slot, {}), 1);
  EXPECT_EQ(run_next(), RT_POSTED_FAILED);
  ctx_->stop = 0;
}

TEST_F(PostedTest, UnservedPostedCallReleasesItsArguments) {
  uint16_t slot = event("ue_posted", "long", {{"string", "s", OB_PASS_VALUE}});
  script(slot, {OT_STRING});
  set_code(slot, probe_op());
  DWORD before = bytes_in_use();
  ASSERT_EQ(post(slot, {stringv("never run")}), 1);
  queue()->CancelAll();
  EXPECT_TRUE(probes_.empty());
  EXPECT_EQ(bytes_in_use(), before);
}

}  // namespace
