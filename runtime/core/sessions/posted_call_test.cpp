// Posted calls: queued on the session's own queue, run when the session
// serves it, with arguments that no longer depend on the caller. The calls
// here are class calls (no instance).
#include <memory>
#include <vector>

#include "core/api/obcall.h"
#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"
#include "session_world.h"

namespace {

// Gives each test one session world in a scratch directory. A test posts class calls with a null
// instance, serves the queue from its own thread and checks what the recorder's hook saw of each
// run.
class PostedCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = std::make_unique<SessionWorld>(dir_.path(), "a");
    ASSERT_NE(a_->app, nullptr);
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, and those are gone by now. The hook
    // goes before the world does, so nothing that runs while the world is torn down can reach
    // them.
    recorder_.hook = nullptr;
    a_.reset();
  }
  OB_RUNTIME_CLASS* runtime() {
    return ob_get_runtime_class(a_->ctx, a_->app, OB_HNDL_CLASS(a_->calc));
  }
  void serve() { ob_run_dispatch_loop(a_->ctx, 0, 1); }

  WorldDir dir_;
  obtest::ProbeRecorder recorder_;
  std::unique_ptr<SessionWorld> a_;
};

TEST_F(PostedCallTest, RunsOnlyWhenTheSessionServesItsQueueWithTheValuePosted) {
  // Posting by handle and posting by name must behave alike.
  for (bool by_name : {false, true}) {
    std::vector<uint32_t> seen;
    recorder_.hook = [&](obThis*) {
      const ProbeRun run = recorder_.runs.back();
      if (a_->is_run_of(run, a_->ping)) seen.push_back(run.args[0].value);
    };
    OT_DATA_NODE arg{41, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
    int32_t code = by_name ? ob_invoke_runtime_class_async_by_name(runtime(), a_->ctx, nullptr, OB_CALL_EVENT,
                                                                   "ue_ping", 1, &arg)
                           : ob_invoke_runtime_class_async(runtime(), a_->ctx, nullptr, a_->ping, 1, &arg);
    ASSERT_EQ(code, 0) << by_name;
    EXPECT_TRUE(seen.empty()) << "nothing runs before the queue is served";
    // The caller's node changes between post and run. The run must still see 41; a queue that kept
    // a pointer to the node would deliver 99.
    arg.value = 99;
    serve();
    EXPECT_EQ(seen, std::vector<uint32_t>{41}) << by_name;
    serve();
    EXPECT_EQ(seen.size(), 1u) << "a posted call runs once";
  }
}

TEST_F(PostedCallTest, ObjectArgumentIsHeldUntilTheCallHasRun) {
  OB_OBJECT* point = a_->create(a_->point);
  ASSERT_NE(point, nullptr);
  uint32_t holder = (uint32_t)(uintptr_t)point;
  ob_insert_instance_ref(a_->ctx, point, &holder);
  OB_OBJECT* seen = nullptr;
  recorder_.hook = [&](obThis*) {
    const ProbeRun run = recorder_.runs.back();
    if (a_->is_run_of(run, a_->measure)) seen = reinterpret_cast<OB_OBJECT*>((uintptr_t)run.args[0].value);
  };
  // Taken after holder is registered, so the count includes the test's own reference. That
  // reference keeps the object alive once the call gives its own back, and the count can still be
  // read.
  const int32_t before = ob_object_reference_count(a_->ctx, point);
  OT_DATA_NODE arg{(uint32_t)(uintptr_t)point, OB_CREATED_FLAGS, OB_HNDL_CLASS(a_->point)};
  ASSERT_EQ(ob_invoke_runtime_class_async(runtime(), a_->ctx, nullptr, a_->measure, 1, &arg), 0);
  EXPECT_EQ(ob_object_reference_count(a_->ctx, point), before + 1) << "the queued call holds it";
  serve();
  EXPECT_EQ(seen, point);
  EXPECT_EQ(ob_object_reference_count(a_->ctx, point), before);
  ob_clear_instance_ref(a_->ctx, &holder);
}

}  // namespace
