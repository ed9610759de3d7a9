// The records the virtual machine and the object manager write into a
// begun trace as assembled routines run: calls with their slot and object,
// the lines each passes, objects made and destroyed, a collection; read
// back by tools/tracecheck.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/debugger/debug_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obtrace.h"
#include "devsupport/api/trformat.h"
#include "devsupport/api/trwriter.h"

namespace {

class TraceEmit : public DebugTest {
 protected:
  std::vector<std::string> records() {
    std::vector<std::string> out;
    std::istringstream in(
        kvtest::CommandOutput(std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " show '" + file_ + "'"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("rec ", 0) == 0) out.push_back(line);
    return out;
  }
  // "rec 1 <sub> @0 <class:group> <slot> <object>" of a routine of u_main.
  std::string routine_rec(int sub, const char* name, uint32_t object = 0) {
    const uint32_t word = (uint32_t(asm_.classes.at("u_main")) << 16) | asm_.group_id;
    uint32_t slot = RT_NO_ROUTINE;
    EXPECT_EQ(rtRoutineSearch(ctx_, main_class(), nullptr, RT_MODE_CLASS, 0, name, nullptr, 0, 0, &slot), 1) << name;
    char text[96];
    snprintf(text, sizeof text, "rec 1 %d @0 0x%X 0x%X 0x%X", sub, word, slot, object);
    return text;
  }
  void trace(std::initializer_list<uint32_t> kinds) {
    ASSERT_EQ(ob_open_trace(ctx_, file_.c_str(), OB_TIMER_NONE), 1);
    for (uint32_t k : kinds) ASSERT_EQ(ob_enable_event_trace(ctx_, k), 1);
    ASSERT_EQ(ob_begin_trace(ctx_, ""), 1);
  }
  void close() {
    ASSERT_EQ(ob_end_trace(ctx_), 1);
    ASSERT_EQ(ob_close_trace(ctx_), 1);
  }
  std::string file_ = lib_ + ".emit.trc";
};

TEST_F(TraceEmit, CallsAndTheirLinesNestAsTheyRan) {
  trace({OB_ACT_LINE});  // lines bring routines
  ASSERT_EQ(run_main(), RT_EXEC_RAN);
  close();
  const std::vector<std::string> want = {
      "rec 9 1 @0 0 ''",
      routine_rec(1, "of_main"),
      "rec 2 3 @0 0xA",
      "rec 2 3 @0 0xC",
      routine_rec(1, "of_callee"),
      "rec 2 3 @0 0x14",
      routine_rec(2, "of_callee"),
      "rec 2 3 @0 0xD",
      "rec 2 3 @0 0xE",
      routine_rec(2, "of_main"),
      "rec 9 2 @0",
  };
  EXPECT_EQ(records(), want);
}

TEST_F(TraceEmit, RoutinesAloneWriteNoLinesAndAnEndedTraceNothing) {
  trace({OB_ACT_ROUTINE});
  ASSERT_EQ(run_main("of_twice"), RT_EXEC_RAN);
  close();
  const std::vector<std::string> want = {
      "rec 9 1 @0 0 ''",
      routine_rec(1, "of_twice"),
      routine_rec(1, "of_callee"),
      routine_rec(2, "of_callee"),
      routine_rec(1, "of_callee"),
      routine_rec(2, "of_callee"),
      routine_rec(2, "of_twice"),
      "rec 9 2 @0",
  };
  EXPECT_EQ(records(), want);
  // Opened, not begun: the same run writes nothing.
  ASSERT_EQ(ob_open_trace(ctx_, file_.c_str(), OB_TIMER_NONE), 1);
  ASSERT_EQ(ob_enable_event_trace(ctx_, OB_ACT_LINE), 1);
  ASSERT_EQ(run_main(), RT_EXEC_RAN);
  ASSERT_EQ(ob_close_trace(ctx_), 1);
  EXPECT_EQ(records(), std::vector<std::string>{});
}

TEST_F(TraceEmit, ObjectsAndACollectionWriteTheirPairsNested) {
  trace({OB_ACT_OBJECT_CREATE, OB_ACT_OBJECT_DESTROY, OB_ACT_GARBAGE_COLLECT});
  OB_OBJECT* item = ob_create_obinst(ctx_, item_);
  ASSERT_NE(item, nullptr);
  // Nothing holds the item: the forced collection destroys it.
  ctx_->runtime_flag = 1;
  ob_run_garbage_collection(ctx_, 1);
  close();
  char word[64];
  snprintf(word, sizeof word, "0x%X 0x%X", (uint32_t(OB_HNDL_CLASS(item_)) << 16) | asm_.group_id,
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item)));
  const std::string w = word;
  const std::vector<std::string> want = {
      "rec 9 1 @0 0 ''",      "rec 5 1 @0 " + w, "rec 5 2 @0 " + w, "rec 10 1 @0",
      "rec 6 1 @0 " + w, "rec 6 2 @0 " + w, "rec 10 2 @0",     "rec 9 2 @0",
  };
  EXPECT_EQ(records(), want);
}

}  // namespace
