// The script's trace functions called as the machine calls them: their
// arguments in the session's argument list, their errorreturn results, the
// records they leave read back by tools/tracecheck.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "kvsysclass.h"
#include "ob_session.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/trformat.h"

extern "C" {
// These are declared by hand and must be kept in step with the definitions: C linkage puts no
// parameter types in the name, so a changed type may still link.
int32_t KVAPI FN_OpenTrace(obThis*, uint32_t);
int32_t KVAPI FN_CloseTrace(obThis*, uint32_t);
int32_t KVAPI FN_BeginTrace(obThis*, uint32_t);
int32_t KVAPI FN_EndTrace(obThis*, uint32_t);
int32_t KVAPI FN_EnableEventTrace(obThis*, uint32_t);
int32_t KVAPI FN_DisableEventTrace(obThis*, uint32_t);
int32_t KVAPI FN_TraceUserEvent(obThis*, uint32_t);
int32_t KVAPI FN_TraceErrorEvent(obThis*, uint32_t);
int32_t KVAPI FN_DumpTrace(obThis*, uint32_t);
}

namespace {

using Fn = int32_t(KVAPI*)(obThis*, uint32_t);

// The result: its errorreturn code, -1 for a NULL one, -2 for none set.
constexpr int kNull = -1, kUnset = -2;

// Each test gets its own scratch directory and session. call() runs one function and reduces its
// outcome to an int; records() reads back what reached the file.
class TraceFunctions : public ::testing::Test {
 protected:
  obThis* ctx() { return session_.ctx(); }

  // A null node still carries real text, with only the flag marking it NULL. A function that
  // ignored the flag would use the text and fail the test.
  OT_DATA_NODE text(const char* s, bool null = false) {
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string_in_pool(ctx(), s, nullptr))),
                        static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? OT_FLAG_NULL : 0)),
                        OT_STRING};
  }
  static OT_DATA_NODE small(uint16_t v, bool null = false) {
    return OT_DATA_NODE{v, static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_U16) | (null ? OT_FLAG_NULL : 0)),
                        OT_UINT};
  }

  int call(Fn fn, std::vector<OT_DATA_NODE> args) {
    // The error, stop and return_set fields are cleared first, so that what is seen afterwards
    // comes from this call and not an earlier one.
    ctx()->rt_error_id = 0;
    ctx()->stop = 0;
    ot_set_arglist(ctx(), args.empty() ? nullptr : args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx(), nullptr);
    rt_vm_state(ctx())->return_set = 0;
    EXPECT_EQ(fn(ctx(), static_cast<uint32_t>(args.size())), 1);
    // Sampled right after the function returns, before the return instance and argument list are
    // taken down.
    const bool set = rt_vm_state(ctx())->return_set != 0;
    ob_unset_curr_rtinst_and_return(ctx());
    // Detaches the list before args, whose storage it was given, goes out of scope.
    ot_set_arglist(ctx(), nullptr, nullptr);
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx(), &group);
    if (!set || !last) return kUnset;
    if (last->item.flags & OT_FLAG_NULL) return kNull;
    EXPECT_EQ(last->item.type, KV_SYSENUM_ERRORRETURN);
    return static_cast<int>(last->item.value);
  }
  std::vector<std::string> records() {
    std::vector<std::string> out;
    std::istringstream in(kvtest::CommandOutput(std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " show '" + file_ + "'"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("rec ", 0) == 0) out.push_back(line);
    return out;
  }

  // Order matters: file_ is built from scratch_, so scratch_ must come first. Destruction runs in
  // reverse, so the session ends before the scratch object does.
  obtest::Scratch scratch_;
  obtest::Session session_;
  std::string file_ = scratch_.file("f.trc");
};

TEST_F(TraceFunctions, ARunThroughTheFunctionsWritesTheRootRoutineAroundTheRecords) {
  EXPECT_EQ(call(FN_TraceUserEvent, {small(1), text("early")}), 14) << "not begun";
  // With no trace open the end answers 8; two lines on, with one open but not begun, it answers 3.
  EXPECT_EQ(call(FN_EndTrace, {}), 8);
  EXPECT_EQ(call(FN_OpenTrace, {text(file_.c_str()), small(OB_TIMER_NONE)}), 1);
  EXPECT_EQ(call(FN_EndTrace, {}), 3);
  EXPECT_EQ(call(FN_TraceUserEvent, {small(1), text("early")}), 14) << "not begun";
  EXPECT_EQ(call(FN_EnableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTTRACE)}), 1);
  // Takes a single kind back out of the group just enabled, while the trace is open but not begun.
  EXPECT_EQ(call(FN_DisableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTESQL)}), 1);
  EXPECT_EQ(call(FN_BeginTrace, {text("", true)}), 1) << "a NULL label begins with the empty one";
  // The group's first kind already answers 2 in a begun trace, and switch_all passes that code on.
  EXPECT_EQ(call(FN_EnableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTPROFILE)}), 2) << "begun";
  // 65535 is the largest value the 16-bit cast keeps; the record must show it unsigned.
  EXPECT_EQ(call(FN_TraceUserEvent, {small(65535), text("hello")}), 1);
  EXPECT_EQ(call(FN_TraceErrorEvent, {small(3), text("bad")}), 1);
  EXPECT_EQ(call(FN_TraceUserEvent, {small(1, true), text("x")}), kNull);
  EXPECT_EQ(call(FN_TraceErrorEvent, {small(1), text("x", true)}), kNull);
  EXPECT_EQ(call(FN_TraceUserEvent, {small(1)}), 14) << "a wrong argument count";
  // The trace is still open and begun here, and dumping its file answers 9.
  EXPECT_EQ(call(FN_DumpTrace, {text(file_.c_str()), text(scratch_.file("d.txt").c_str())}), 9);
  EXPECT_EQ(call(FN_EndTrace, {}), 1);
  EXPECT_EQ(call(FN_CloseTrace, {}), 1);
  EXPECT_EQ(call(FN_CloseTrace, {}), 8);
  // The root's entry and exit enclose the two accepted records. The calls that answered NULL or 14
  // left nothing in the file.
  const std::vector<std::string> want = {
      "rec 9 1 @0 0 ''", "rec 1 1 @0 0xFFFFFFFF 0xFFFF 0x0", "rec 7 3 @0 65535 'hello'", "rec 8 3 @0 3 'bad'",
      "rec 1 2 @0 0xFFFFFFFF 0xFFFF 0x0", "rec 9 2 @0"};
  EXPECT_EQ(records(), want);
}

TEST_F(TraceFunctions, ErrorsNeedTheirKindAndTheDefaultTraceHasUsersOnly) {
  ASSERT_EQ(call(FN_OpenTrace, {text(file_.c_str()), small(OB_TIMER_NONE)}), 1);
  ASSERT_EQ(call(FN_BeginTrace, {text("b")}), 1);
  EXPECT_EQ(call(FN_TraceErrorEvent, {small(1), text("x")}), 14) << "errors are off by default";
  EXPECT_EQ(call(FN_TraceUserEvent, {small(2), text("u")}), 1);
  EXPECT_EQ(call(FN_EndTrace, {}), 1);
  // Groups switch their kinds in order and stop at the first failure.
  EXPECT_EQ(call(FN_EnableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTPROFILE)}), 1);
  // Six bits: the profiling group's five, plus the user kind that was on from the start and that
  // enabling a group does not clear.
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], (1u << OB_ACT_ESQL) | (1u << OB_ACT_ROUTINE) |
                                                    (1u << OB_ACT_GARBAGE_COLLECT) | (1u << OB_ACT_OBJECT_CREATE) |
                                                    (1u << OB_ACT_OBJECT_DESTROY) | (1u << OB_ACT_USER));
  EXPECT_EQ(call(FN_DisableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTTRACE)}), 1);
  // Error was already off, and it stands before the two object kinds in the group's order.
  // Reaching 0 shows that switching off a kind that is off counts as success; otherwise the loop
  // would have stopped there and left the object bits set.
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], 0u);
  EXPECT_EQ(call(FN_EnableEventTrace, {small(KV_SYSVAL_TRACEACTIVITY_ACTLINE)}), 1);
  // Enabling lines alone turns routines on too.
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], (1u << OB_ACT_LINE) | (1u << OB_ACT_ROUTINE));
  EXPECT_EQ(call(FN_EnableEventTrace, {small(0, true)}), kNull);
  EXPECT_EQ(call(FN_EnableEventTrace, {}), 14);
  EXPECT_EQ(call(FN_CloseTrace, {}), 1);
  // No root records appear because routines were off when the trace began and ended; they were
  // enabled only afterwards.
  EXPECT_EQ(records(), (std::vector<std::string>{"rec 9 1 @0 1 'b'", "rec 7 3 @0 2 'u'", "rec 9 2 @0"}));
}

TEST_F(TraceFunctions, OpenAnswersSuccessForAWrongCountAndNullForANullArgument) {
  EXPECT_EQ(call(FN_OpenTrace, {text(file_.c_str())}), 1);
  EXPECT_EQ(call(FN_CloseTrace, {}), 8) << "nothing was opened";
  EXPECT_EQ(call(FN_OpenTrace, {text(file_.c_str(), true), small(1)}), kNull);
  EXPECT_EQ(call(FN_OpenTrace, {text(file_.c_str()), small(1, true)}), kNull);
  EXPECT_EQ(call(FN_DumpTrace, {text(file_.c_str(), true), text("x")}), kNull);
  EXPECT_EQ(call(FN_CloseTrace, {text("x")}), 14);
}

TEST_F(TraceFunctions, AProtectedSessionRefusesTheFunctionsThatReachFiles) {
  ctx()->protected_session = 1;
  // kUnset, not an error code: the refusal returns before any answer is set and shows only in
  // rt_error_id.
  EXPECT_EQ(call(FN_OpenTrace, {text(file_.c_str()), small(OB_TIMER_NONE)}), kUnset);
  EXPECT_EQ(int32_t{ctx()->rt_error_id}, RT_ERR_PROTECTED_FUNCTION);
  EXPECT_EQ(call(FN_DumpTrace, {text(file_.c_str()), text(scratch_.file("d.txt").c_str())}), kUnset);
  // call() zeroes rt_error_id first, so this error belongs to FN_DumpTrace and is not left over
  // from the open.
  EXPECT_EQ(int32_t{ctx()->rt_error_id}, RT_ERR_PROTECTED_FUNCTION);
  // The 8 also shows that the refused open left no trace behind.
  EXPECT_EQ(call(FN_CloseTrace, {}), 8) << "the others answer as always";
  ctx()->protected_session = 0;
}

}  // namespace
