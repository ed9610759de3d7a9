// The progress events of a model build fired on an assembled object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debugger/debug_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "devsupport/api/trprogress.h"

namespace {

// of_progress answers true while the position is below 3.
class TraceProgress : public DebugTest {
 protected:
  std::string more_classes() const override {
    return R"(class u_watch : nonvisualobject
  function boolean of_progress(long al_position, long al_total)
    push_local_var al_position
    push_const_long 3
    lt_long
    return 1, 0
  end
  function long of_count(long al_position, long al_total)
    push_const_long 1
    return 1, 0
  end
  function boolean of_one(long al_position)
    push_const_bool true
    return 1, 0
  end
endclass
)";
  }
  // A watcher the test holds by a counted reference of its own, which
  // keeps it when the notifier lets it go.
  OB_OBJECT* watcher() {
    OB_OBJECT* object = ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, asm_.classes.at("u_watch")));
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
    if (object) ob_insert_inst_ref_dbg(ctx_, object, &holder_, "test", __LINE__);
    return object;
  }
  void TearDown() override {
    if (holder_) ob_clear_instance_ref(ctx_, &holder_);
    DebugTest::TearDown();
  }
  uint32_t holder_ = 0;
  std::vector<int> steps(TRACE_PROGRESS* p, uint32_t n) {
    std::vector<int> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(trace_progress_step(p, 1));
    return out;
  }
};

TEST_F(TraceProgress, TheTriggerPercentSaysWhenTheEventFires) {
  const struct {
    uint32_t percent;
    std::vector<int> answers;  // 0 where the event fired at position 3 or 4
  } cases[] = {
      {0, {1, 1, 0, 0}},    // every step
      {25, {1, 1, 0, 0}},   // a step of 1
      {50, {1, 1, 1, 0}},   // at 2 and 4
      {75, {1, 1, 0, 0}},   // at 3 and at the total
      {100, {1, 1, 1, 0}},  // only at the last
      {101, {1, 1, 1, 1}},  // never
  };
  OB_OBJECT* object = watcher();
  ASSERT_NE(object, nullptr);
  for (const auto& c : cases) {
    TRACE_PROGRESS p{};
    ASSERT_EQ(trace_progress_setup(&p, ctx_, 4, object, "of_progress", c.percent), 1);
    EXPECT_EQ(steps(&p, 4), c.answers) << c.percent;
    // Above 100 nothing is counted at all.
    const uint32_t end = c.percent > 100 ? 0 : 4;
    EXPECT_EQ(p.position, end);
    EXPECT_EQ(trace_progress_step(&p, 10), c.percent > 100 ? 1 : 0) << "the position stays at the total";
    EXPECT_EQ(p.position, end);
    EXPECT_EQ(trace_progress_reset(&p), 1);
    EXPECT_EQ(p.object, 0u);
    EXPECT_EQ(p.routine_id, 0xFFFF);
  }
}

TEST_F(TraceProgress, AMissingOrMisfitEventIsRefused) {
  OB_OBJECT* object = watcher();
  ASSERT_NE(object, nullptr);
  TRACE_PROGRESS p{};
  EXPECT_EQ(trace_progress_setup(&p, ctx_, 4, object, "of_nothing", 0), 16);
  EXPECT_EQ(trace_progress_setup(&p, ctx_, 4, object, "of_count", 0), 17) << "answers a long";
  EXPECT_EQ(trace_progress_setup(&p, ctx_, 4, object, "of_one", 0), 17) << "takes one argument";
  EXPECT_EQ(steps(&p, 2), (std::vector<int>{1, 1})) << "nothing fires";
  trace_progress_reset(&p);
  // Without an object there is nothing to fire; an empty trace fires never.
  EXPECT_EQ(trace_progress_setup(&p, ctx_, 4, nullptr, "of_progress", 0), 1);
  EXPECT_EQ(steps(&p, 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(trace_progress_setup(&p, ctx_, 0, object, "of_progress", 0), 1);
  EXPECT_EQ(steps(&p, 4), (std::vector<int>{1, 1, 1, 1}));
  trace_progress_reset(&p);
}

TEST_F(TraceProgress, TheTriggerStepDoesNotOverflow) {
  TRACE_PROGRESS p{};
  ASSERT_EQ(trace_progress_setup(&p, ctx_, 4000000000u, nullptr, "", 90), 1);
  EXPECT_EQ(p.trigger_step, 3600000000u);
  trace_progress_reset(&p);
}

}  // namespace
