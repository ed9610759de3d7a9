// The invoke trace of calls from outside the machine: each call writes its
// entering and leaving lines while the trace writes the invoke category,
// the first call (which prepares its arguments) as the later ones (which
// take the route the first one kept); a trace that is off or writes other
// categories gets nothing from them.
#include <cstdio>
#include <string>

#include "exec_fixture.h"
#include "hostfile.h"

namespace {

// The category of the object manager's invoke lines.
constexpr long kInvokeCategory = 32;

size_t count_of(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST_F(ExecTest, InvokeTraceLinesOfEveryCallFromOutside) {
  const uint16_t code = event("ue_traced", "long", {{"long", "al_a", OB_PASS_VALUE}});
  script(code, {OT_LONG});
  set_code(code, words(push_local(0), return_top()));
  const std::string path = lib_ + ".trace";
  const struct {
    const char* what;
    bool on;
    long category;
    size_t lines;  // entering and leaving lines of each call
  } cases[] = {
      {"trace off", false, kInvokeCategory, 0},
      {"other category", true, 3, 0},
      {"invoke category", true, kInvokeCategory, 1},
  };
  constexpr size_t kCalls = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    if (c.on) session_->trace_to(path, {c.category});
    for (size_t i = 0; i < kCalls; ++i) {
      EXPECT_EQ(exec(code, {longv(static_cast<int32_t>(i))}), RT_EXEC_RAN);
      EXPECT_EQ(+returned().item.value, i);
      rtReturnValFree(ctx_);
    }
    sh_dbg_off(trace_);
    sh_dbg_outfile(trace_, "nul");
    const std::string text = kvtest::read_file(path);
    EXPECT_EQ(count_of(text, "Entering OB_RUNTIME_CLASS::invoke\r\n"), c.lines * kCalls) << text;
    EXPECT_EQ(count_of(text, "Leaving OB_RUNTIME_CLASS::invoke\r\n"), c.lines * kCalls) << text;
  }
}

}  // namespace
