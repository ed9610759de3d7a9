// What a script reads of its run: the application object, the command line
// and the milliseconds since the run started, also across the tick count's
// wrap.
#include "shell/api/fnrtctx.h"
#include "kvsysclass.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

using RunFacts = RunContextTest;

TEST_F(RunFacts, TheApplicationObjectIsAnsweredAsAnApplicationAlsoWhenThereIsNone) {
  int object = 0;
  for (void* app : {(void*)&object, (void*)nullptr}) {
    rt_.application_object = app;
    OT_STACK_NODE r = call(fnGetApplication, {});
    EXPECT_EQ(r.item.type, (uint16_t)KV_SYSCLASS_APPLICATION);
    EXPECT_EQ(r.item.flags, 0x0D00);
    EXPECT_EQ(r.item.value, (uint32_t)(uintptr_t)app);
  }
}

TEST_F(RunFacts, CommandParmIsTheCommandLineOrEmpty) {
  char line[] = "-debug a \"b c\"";
  for (char* given : {line, (char*)nullptr}) {
    rt_.command_line = given;
    EXPECT_EQ(text(fnCommandParm, {}), given ? given : "");
  }
}

TEST_F(RunFacts, CpuCountsFromTheRunsStartTickAndWrapsWithIt) {
  const struct {
    const char* what;
    int32_t ago;  // milliseconds the run started before now
  } cases[] = {{"started 5 s ago", 5000}, {"started across the wrap", -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt_.start_tick = GetTickCount() - (uint32_t)c.ago;
    OT_STACK_NODE r = call(fnCPU, {});
    EXPECT_EQ(r.item.type, OT_LONG);
    const int32_t ms = (int32_t)r.item.value;
    // At least the time given, and not more than the call itself took.
    EXPECT_GE(ms, c.ago);
    EXPECT_LT(ms, c.ago + 60000);
  }
}

}  // namespace
