// The records the virtual machine and the object manager write into a
// begun trace as assembled routines run: calls with their slot and object,
// the lines each passes, objects made and destroyed, a collection; read
// back by tools/tracecheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// u_acc.of_main calls of_g three times (lines 110 to 112), of_g calls of_f
// from two lines (90, 91), and of_rec(4) recurses to depth 4 (line 101).
const char* const kAcceptance = R"(class u_acc : nonvisualobject
  function long of_f(long al_x)
    .line 80
    push_local_var al_x
    return 1, 0
  end
  function long of_g()
    .line 90
    push_const_long 1
    eventcall u_acc.of_f, 1, 0, 0
    pop_n_times 1
    pop
    .line 91
    push_const_long 2
    eventcall u_acc.of_f, 1, 0, 0
    pop_n_times 1
    pop
    .line 92
    push_const_long 0
    return 1, 0
  end
  function long of_rec(long al_n)
    .line 100
    push_local_var al_n
    push_const_long 1
    gt_long
    jumpfalse done
    .line 101
    push_local_var al_n
    push_const_long 1
    sub_long
    eventcall u_acc.of_rec, 1, 0, 0
    pop_n_times 1
    pop
  done:
    .line 102
    push_local_var al_n
    return 1, 0
  end
  function long of_fail()
    .line 120
    push_const_long 1
    push_const_long 0
    div_long
    return 1, 0
  end
  function long of_main()
    .line 110
    eventcall u_acc.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 111
    eventcall u_acc.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 112
    eventcall u_acc.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 113
    push_const_long 4
    eventcall u_acc.of_rec, 1, 0, 0
    pop_n_times 1
    pop
    .line 114
    push_const_long 0
    return 1, 0
  end
endclass
class u_kid : u_acc
  function long of_f(long al_x)
    .line 130
    push_local_var al_x
    return 1, 0
  end
  function long of_both()
    .line 120
    push_const_long 1
    eventcall u_acc.of_f, 1, 0, 0
    pop_n_times 1
    pop
    push_const_long 2
    eventcall u_kid.of_f, 1, 0, 0
    pop_n_times 1
    pop
    push_const_long 3
    eventcall u_acc.of_f, 1, 0, 0
    pop_n_times 1
    pop
    push_const_long 4
    eventcall u_kid.of_f, 1, 0, 0
    pop_n_times 1
    pop
    push_const_long 0
    return 1, 0
  end
endclass
)";

class TraceEmit : public DebugTest {
 protected:
  std::string more_classes() const override { return kAcceptance; }
  std::vector<std::string> records() {
    std::vector<std::string> out;
    std::istringstream in(
        kvtest::CommandOutput(std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " show '" + trace_file() + "'"));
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
    ASSERT_EQ(ob_open_trace(ctx_, trace_file().c_str(), OB_TIMER_NONE), 1);
    for (uint32_t k : kinds) ASSERT_EQ(ob_enable_event_trace(ctx_, k), 1);
    ASSERT_EQ(ob_begin_trace(ctx_, ""), 1);
  }
  void close() {
    ASSERT_EQ(ob_end_trace(ctx_), 1);
    ASSERT_EQ(ob_close_trace(ctx_), 1);
  }
  void check_nested_run(bool with_lines) {
    if (with_lines) {
      trace({OB_ACT_LINE});
    } else {
      trace({OB_ACT_ROUTINE});
    }
    ASSERT_EQ(run("u_acc.of_main"), RT_EXEC_RAN);
    close();
    // The slot of each routine of u_acc by name.
    const uint32_t acc = OB_HNDL(asm_.group_id, asm_.classes.at("u_acc"));
    std::map<uint32_t, std::string> names;
    for (const char* name : {"of_f", "of_g", "of_rec", "of_main"}) {
      // of_f and of_rec take one long.
      OT_DATA_NODE arg{1, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
      const uint32_t count = name[3] == 'f' || name[3] == 'r' ? 1 : 0;
      uint32_t slot = RT_NO_ROUTINE;
      ASSERT_EQ(rtRoutineSearch(ctx_, acc, nullptr, RT_MODE_CLASS, 0, name, count ? &arg : nullptr, count, 0, &slot), 1)
          << name;
      names[slot] = name;
    }
    // Walk the records with a stack: entries and exits pair up, each line
    // belongs to the routine on top.
    std::map<std::string, int> calls;
    std::map<std::string, std::vector<uint32_t>> lines;
    std::vector<std::string> stack;
    size_t deepest_rec = 0;
    for (const std::string& r : records()) {
      unsigned kind = 0, sub = 0, a = 0, b = 0, c = 0;
      if (sscanf(r.c_str(), "rec %u %u @0 0x%X 0x%X 0x%X", &kind, &sub, &a, &b, &c) < 2) continue;
      if (kind == OB_ACT_ROUTINE) {
        ASSERT_EQ(a, (uint32_t(asm_.classes.at("u_acc")) << 16) | asm_.group_id) << r;
        const std::string name = names.count(b) ? names[b] : "?";
        if (sub == OB_ACT_ENTRY) {
          stack.push_back(name);
          calls[name]++;
          size_t depth = 0;
          for (const std::string& s : stack) depth += s == "of_rec";
          deepest_rec = std::max(deepest_rec, depth);
        } else {
          ASSERT_FALSE(stack.empty()) << r;
          EXPECT_EQ(stack.back(), name) << r;
          stack.pop_back();
        }
      } else if (kind == OB_ACT_LINE) {
        ASSERT_FALSE(stack.empty()) << r;
        lines[stack.back()].push_back(a);
      }
    }
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(calls, (std::map<std::string, int>{{"of_f", 6}, {"of_g", 3}, {"of_main", 1}, {"of_rec", 4}}));
    EXPECT_EQ(deepest_rec, 4u);
    // A line is written when it differs from the last one written, which a
    // callee's lines replace: the caller's line comes again after each return.
    if (!with_lines) {
      EXPECT_TRUE(lines.empty());
      return;
    }
    EXPECT_EQ(lines["of_main"], (std::vector<uint32_t>{110, 110, 111, 111, 112, 112, 113, 113, 114}));
    EXPECT_EQ(lines["of_g"], (std::vector<uint32_t>{90, 90, 91, 91, 92, 90, 90, 91, 91, 92, 90, 90, 91, 91, 92}));
    EXPECT_EQ(lines["of_f"], std::vector<uint32_t>(6, 80));
    EXPECT_EQ(lines["of_rec"],
              (std::vector<uint32_t>{100, 101, 100, 101, 100, 101, 100, 102, 101, 102, 101, 102, 101, 102}));
  }
  // Beside the test's own library, in the test's own directory (lib_ is
  // set in SetUp, so the name is made when asked for).
  std::string trace_file() const { return lib_ + ".emit.trc"; }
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
  ASSERT_EQ(ob_open_trace(ctx_, trace_file().c_str(), OB_TIMER_NONE), 1);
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

// A call from outside takes the road of an unwatched call unless the
// begun trace writes routines or lines: each kind is still written, on the
// first call (the whole way) and on the calls its kept route takes after.
TEST_F(TraceEmit, EveryKindIsWrittenOnEachRoadOfACallFromOutside) {
  const std::string callee_entry = routine_rec(1, "of_callee"), callee_exit = routine_rec(2, "of_callee");
  const struct {
    const char* what;
    uint32_t kind;
    const char* routine;
    int32_t answer;
    std::vector<std::string> per_call;  // the records of one call, written for each
  } cases[] = {
      {"routines", OB_ACT_ROUTINE, "u_main.of_callee", RT_EXEC_RAN, {callee_entry, callee_exit}},
      {"lines", OB_ACT_LINE, "u_main.of_callee", RT_EXEC_RAN, {callee_entry, "rec 2 3 @0 0x14", callee_exit}},
      {"errors", OB_ACT_ERROR, "u_acc.of_fail", RT_EXEC_FAILED, {}},
      {"objects", OB_ACT_OBJECT_CREATE, "u_main.of_callee", RT_EXEC_RAN, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trace({c.kind});
    std::vector<std::string> want = {"rec 9 1 @0 0 ''"};
    for (int call = 0; call < 3; ++call) {
      ASSERT_EQ(run(c.routine), c.answer) << call;
      want.insert(want.end(), c.per_call.begin(), c.per_call.end());
    }
    close();
    want.push_back("rec 9 2 @0");
    // Each failed call's error record (its number and text are the
    // machine's) stands as "error".
    std::vector<std::string> got = records();
    for (std::string& r : got)
      if (r.rfind("rec 8 ", 0) == 0) r = "error";
    if (c.kind == OB_ACT_ERROR) want.insert(want.begin() + 1, {"error", "error", "error"});
    EXPECT_EQ(got, want);
  }
}

// u_kid.of_both calls of_f through its own class and its ancestor's in
// turn: each Routine record names the class its call went through, in the
// fast copy's own dispatch as the whole way (lines on) names it.
TEST_F(TraceEmit, EachCallNamesTheClassItWentThrough) {
  const uint32_t acc = (uint32_t(asm_.classes.at("u_acc")) << 16) | asm_.group_id;
  const uint32_t kid = (uint32_t(asm_.classes.at("u_kid")) << 16) | asm_.group_id;
  for (const bool with_lines : {false, true}) {
    SCOPED_TRACE(with_lines ? "lines" : "routines only");
    trace({with_lines ? uint32_t(OB_ACT_LINE) : uint32_t(OB_ACT_ROUTINE)});
    ASSERT_EQ(run("u_kid.of_both"), RT_EXEC_RAN);
    close();
    std::vector<uint32_t> entered;
    for (const std::string& r : records()) {
      unsigned kind = 0, sub = 0, word = 0;
      if (sscanf(r.c_str(), "rec %u %u @0 0x%X", &kind, &sub, &word) == 3 && kind == OB_ACT_ROUTINE &&
          sub == OB_ACT_ENTRY)
        entered.push_back(word);
    }
    EXPECT_EQ(entered, (std::vector<uint32_t>{kid, acc, kid, acc, kid}));
  }
}

TEST_F(TraceEmit, ANestedRunCountsEveryCallAndLine) {
  // With lines the debug copy runs every call the whole way; without, the
  // fast copy runs them in its own dispatch: both write the same calls.
  for (const bool with_lines : {true, false}) {
    SCOPED_TRACE(with_lines ? "lines" : "routines only");
    check_nested_run(with_lines);
  }
}

}  // namespace
