// Test support: a stand-in for the interpreter's block runner. While a
// FakePcodeRunner lives it is the runner of every session: each run of a
// routine's code block is recorded (the frame it runs in, the arguments as
// bound to the routine's first locals, the session state), the test chooses
// the answer and the return value, and a body can call back into the invoke
// path for nested calls.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

#include "obinvoke.h"
#include "obtypedef.h"

namespace obtest {

struct FakeRun {
  uint16_t group_id;
  uint16_t class_id;
  uint16_t routine_id;
  uint32_t call_style;
  uint32_t depth;                 // call depth while the block runs
  uint32_t frames;                // frames on the call stack while it runs
  int32_t stop;                   // the session's stop flag while it runs
  int32_t close_nesting;
  OB_PCODE_BLK* block;
  std::vector<OT_DATA_NODE> args; // the first arg_count locals
};

class FakePcodeRunner {
 public:
  using Body = std::function<int32_t(obThis* ctx, const FakeRun& run)>;

  FakePcodeRunner();
  ~FakePcodeRunner();
  FakePcodeRunner(const FakePcodeRunner&) = delete;
  FakePcodeRunner& operator=(const FakePcodeRunner&) = delete;

  // The answer of every run (0 until set), unless a body answers.
  void answer(int32_t code) { answer_ = code; }
  // The value every run leaves in the session's return slot.
  void returns(OT_DATA_NODE value) {
    return_value_ = value;
    has_return_ = true;
  }
  // Runs inside every run, after it was recorded; its answer is the run's.
  void body(Body body) { body_ = std::move(body); }
  // Records nothing: for measuring the invoke path alone.
  void quiet(bool on) { quiet_ = on; }

  const std::vector<FakeRun>& runs() const { return runs_; }

  int32_t run(obThis* ctx, OB_CLASS_DEF* def, OB_PCODE_BLK* block);

 private:
  OB_PCODE_RUNNER previous_;
  int32_t answer_ = 0;
  OT_DATA_NODE return_value_{};
  bool has_return_ = false;
  bool quiet_ = false;
  Body body_;
  std::vector<FakeRun> runs_;
};

}  // namespace obtest
