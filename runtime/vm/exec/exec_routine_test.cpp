// Calls of a class routine through the host interface: answers, return
// values, the ownership of the arguments, the session flags around a call.
#include "exec_fixture.h"

namespace {

// Declares routines in slots with event, gives some of them a script, and calls them by slot with
// exec or by name with by_name. runner_ stands in for running the script: a test sets its answer,
// return value or body beforehand and reads the recorded runs afterwards. The checks then cover
// the answer to the host, the returned node, the memory in use and the session's flags. Calls
// within a test share one session, so error ids and recorded runs carry over unless they are reset
// or counted.
TEST_F(ExecTest, AnswerAndReturnValueOfACallBySlot) {
  uint16_t none = event("ue_none", "long", {{"long", "n", OB_PASS_VALUE}});
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_LONG});
  const struct {
    const char* what;
    uint16_t slot;
    uint32_t kind;
    // What the runner reports for the script: 0 becomes RT_EXEC_RAN, OB_E_FAIL becomes
    // RT_EXEC_FAILED. The rows without script answer RT_EXEC_NO_SCRIPT whatever stands here.
    int32_t runner_answer;
    int32_t answer;
    bool null_long;  // the return value is a NULL long, else the routine's 42
  } cases[] = {
      {"event without script", none, RT_KIND_EVENT, 0, RT_EXEC_NO_SCRIPT, true},
      {"function without script", none, RT_KIND_FUNCTION, 0, RT_EXEC_NO_SCRIPT, true},
      {"script that ran", code, RT_KIND_EVENT, 0, RT_EXEC_RAN, false},
      {"script that stopped", code, RT_KIND_EVENT, OB_E_FAIL, RT_EXEC_FAILED, false},
  };
  for (const auto& c : cases) {
    runner_.answer(c.runner_answer);
    // Set for the rows without script too, so their NULL long cannot be mistaken for the runner's
    // 42.
    runner_.returns(longv(42));
    EXPECT_EQ(exec(c.slot, {longv(1)}, c.kind), c.answer) << c.what;
    const OT_STACK_NODE& ret = returned();
    EXPECT_EQ(ret.item.type, OT_LONG) << c.what;
    // For the script that stopped only the type is checked; its value is left open.
    if (c.null_long)
      EXPECT_TRUE(ret.item.flags & OT_FLAG_NULL) << c.what;
    else if (c.answer == RT_EXEC_RAN)
      EXPECT_EQ(ret.item.value, 42u) << c.what;
  }
  // Holds after the failed call as well: the call depth is unwound, and a runner's failure alone
  // records no error id.
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

TEST_F(ExecTest, ValueArgumentsAreConsumedOnEveryPath) {
  uint16_t warm = event("ue_warm", "long");
  uint16_t none = event("ue_none", "long", {{"string", "s", OB_PASS_VALUE}});
  uint16_t code = event("ue_code", "long", {{"string", "s", OB_PASS_VALUE}});
  uint16_t readonly = event("ue_ro", "long", {{"string", "s", OB_PASS_READONLY}});
  uint16_t converting = event("ue_conv", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_STRING});
  script(readonly, {OT_STRING});
  script(converting, {OT_LONG});
  exec(warm, {});
  const struct {
    const char* what;
    uint16_t slot;
    // Each routine here declares one parameter, so 2 makes the argument list wrong.
    int args;  // how many strings are passed
    int32_t answer;
  } cases[] = {
      {"no script", none, 1, RT_EXEC_NO_SCRIPT},
      {"script ran", code, 1, RT_EXEC_RAN},
      {"read-only parameter", readonly, 1, RT_EXEC_RAN},
      {"wrong argument count", code, 2, RT_EXEC_BAD_ARGS},
      {"double to a long parameter", converting, 1, RT_EXEC_RAN},
  };
  for (const auto& c : cases) {
    // Builds a fresh list for each call, because the call consumes what it is given and a list
    // could not be passed twice.
    auto args = [&] {
      std::vector<OT_DATA_NODE> v;
      for (int i = 0; i < c.args; ++i) v.push_back(c.slot == converting ? doublev(2.5) : stringv("12"));
      return v;
    };
    // The first call of a path makes what the session keeps (the frame
    // list, the last error's text); the second one is measured.
    EXPECT_EQ(exec(c.slot, args(), RT_KIND_FUNCTION), c.answer) << c.what;
    // Taken before args() builds the list, so equal counts afterwards mean that the call gave back
    // the arguments' memory, also when it refused them.
    DWORD before = bytes_in_use();
    EXPECT_EQ(exec(c.slot, args(), RT_KIND_FUNCTION), c.answer) << c.what;
    EXPECT_EQ(bytes_in_use(), before) << c.what;
  }
}

TEST_F(ExecTest, WithoutMatchingArgumentsPassAsGiven) {
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_ANY});  // the local takes the type of what it receives
  OT_DATA_NODE small{5, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
  // The last argument switches matching: with 0 the integer 5 arrives as OT_INTEGER, with 1 it
  // arrives as the declared long.
  EXPECT_EQ(exec(code, {small}, RT_KIND_EVENT, 0), RT_EXEC_RAN);
  ASSERT_EQ(runner_.runs().size(), 1u);
  EXPECT_EQ(runner_.runs()[0].args[0].type, OT_INTEGER);
  EXPECT_EQ(exec(code, {small}, RT_KIND_EVENT, 1), RT_EXEC_RAN);
  EXPECT_EQ(runner_.runs()[1].args[0].type, OT_LONG) << "matching converts to the declared type";
}

TEST_F(ExecTest, ConstantToAReferenceParameterDoesNotFit) {
  uint16_t slot = event("ue_ref", "long", {{"long", "n", OB_PASS_REF}});
  script(slot, {OT_LONG});
  // A plain long has no variable behind it for the parameter to refer to, so the call is refused
  // before the script runs.
  EXPECT_EQ(exec(slot, {longv(3)}, RT_KIND_FUNCTION), RT_EXEC_BAD_ARGS);
  EXPECT_EQ(+ctx_->rt_error_id, 20551);
  // Cleared so that the 0 expected after the event call is not hidden by the function call's
  // error.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(exec(slot, {longv(3)}, RT_KIND_EVENT), RT_EXEC_BAD_ARGS);
  EXPECT_EQ(+ctx_->rt_error_id, 0) << "an event's mismatch raises nothing";
  EXPECT_TRUE(runner_.runs().empty());
}

TEST_F(ExecTest, ReferenceArgumentReachesTheCallersVariable) {
  uint16_t slot = event("ue_ref", "long", {{"long", "n", OB_PASS_REF}});
  script(slot, {OT_LONG});
  OT_DATA_NODE variable = longv(3);
  OT_DATA_NODE ref{};
  ASSERT_EQ(rtReferenceArgCreate(ctx_, &ref, &variable), 1);
  EXPECT_EQ(ref.flags & OT_FLAG_REFMASK, OT_FLAG_BYREF);
  // The body writes through the packet's item pointer, which is how the caller's variable goes
  // from 3 to 11 without being copied back.
  runner_.body([&](obThis*, const obtest::FakeRun& run) -> int32_t {
    EXPECT_EQ(run.args.at(0).value, ref.value) << "the routine receives the packet";
    reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(run.args.at(0).value))->item->value = 11;
    return 0;
  });
  EXPECT_EQ(exec(slot, {ref}, RT_KIND_FUNCTION), RT_EXEC_RAN);
  EXPECT_EQ(variable.value, 11u);
  // Unlike a value argument, the packet outlives the call and stays the caller's to free; the drop
  // in bytes shows it was still allocated.
  DWORD before = bytes_in_use();
  EXPECT_EQ(rtReferenceArgFree(ctx_, &ref), 1);
  EXPECT_LT(bytes_in_use(), before);
}

TEST_F(ExecTest, ByNameWithAWrongArgumentListAnswersFourAndNamesTheRoutine) {
  uint16_t slot = event("ue_sum", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  const struct {
    const char* name;
    int args;
    // Both settings raise the error here, whereas a call by slot keeps silent about an event's
    // mismatch.
    uint32_t event;
  } cases[] = {{"ue_sum", 2, 1}, {"ue_sum", 2, 0}, {"ue_xyz", 0, 1}};  // names of one length: the kept
                                                                        // error texts take equal room
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    DWORD before = bytes_in_use();
    std::vector<OT_DATA_NODE> args;
    for (int i = 0; i < c.args; ++i) args.push_back(stringv("x"));
    EXPECT_EQ(by_name(c.name, args, c.event), RT_EXEC_BAD_ARGS) << c.name;
    EXPECT_EQ(+ctx_->rt_error_id, 20551) << c.name;
    ASSERT_NE(ctx_->rt_error_text, nullptr);
    EXPECT_NE(std::string(ctx_->rt_error_text).find(c.name), std::string::npos) << ctx_->rt_error_text;
    EXPECT_EQ(bytes_in_use(), before) << c.name;
    EXPECT_EQ(+ctx_->external_call, 0);
  }
  // A fitting call still works after the refusals, and the single recorded run shows that none of
  // them reached the runner.
  EXPECT_EQ(by_name("ue_sum", {longv(4)}), RT_EXEC_RAN);
  EXPECT_EQ(runner_.runs().size(), 1u);
}

TEST_F(ExecTest, SearchFindsTheSlotOfAFittingRoutine) {
  event("ue_none", "long");
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_LONG});
  const struct {
    const char* name;
    std::vector<OT_DATA_NODE> args;
    uint32_t event;
    int32_t found;
    uint32_t slot;
  } cases[] = {
      {"ue_code", {longv(1)}, 1, 1, code},
      {"ue_code", {}, 1, 0, RT_NO_ROUTINE},
      {"ue_none", {}, 1, 0, RT_NO_ROUTINE},  // an event without script
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects from a failed search, so RT_NO_ROUTINE must have been
    // written by the search itself.
    uint32_t id = 7;
    std::vector<OT_DATA_NODE> args = c.args;
    EXPECT_EQ(rtRoutineSearch(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, c.name, args.empty() ? nullptr : args.data(),
                              static_cast<uint32_t>(args.size()), c.event, &id),
              c.found)
        << c.name << c.event;
    EXPECT_EQ(id, c.slot) << c.name << c.event;
  }
  EXPECT_TRUE(runner_.runs().empty());
}

TEST_F(ExecTest, FlagsOfTheSessionAroundACall) {
  uint16_t code = event("ue_code", "long");
  script(code, {});
  // Neither flag is expected to be -1, so a body that did not run would fail the checks below.
  int32_t external_during = -1, stop_during = -1;
  runner_.body([&](obThis* ctx, const obtest::FakeRun&) -> int32_t {
    external_during = ctx->external_call;
    stop_during = ctx->stop;
    return 0;
  });
  // Set beforehand to the opposite of what the body should see: stop goes 1, 0, 1 around the call
  // and external_call 0, 1, 0.
  ctx_->stop = 1;
  ctx_->external_call = 0;
  EXPECT_EQ(exec(code, {}, RT_KIND_EVENT, 1, 1), RT_EXEC_RAN);
  EXPECT_EQ(external_during, 1);
  EXPECT_EQ(stop_during, 0) << "the error flag is cleared for the call";
  EXPECT_EQ(+ctx_->stop, 1) << "and restored after it";
  EXPECT_EQ(+ctx_->external_call, 0);
  ctx_->stop = 0;
}

TEST_F(ExecTest, PostedExecutionIsNoEntryPoint) { EXPECT_EQ(rtRoutineExecPosted(ctx_), RT_EXEC_FAILED); }

}  // namespace
