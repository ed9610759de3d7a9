// What a script reads of its own run: the application object, the command
// line it was started with and the time the run has taken.
#include "shell/api/fnrtctx.h"
#include "kvsysclass.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

SF_HANDLER(fnGetApplication) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  sf::return_object(ctx, (uint16_t)KV_SYSCLASS_APPLICATION,
                    rt ? (uint32_t)(uintptr_t)rt->application_object : 0);
  return 1;
}

SF_HANDLER(fnCommandParm) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  sf::return_string(ctx, rt && rt->command_line ? rt->command_line : "");
  return 1;
}

// The milliseconds since the run started, wrapping with the tick count.
SF_HANDLER(fnCPU) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  sf::return_long(ctx, (int32_t)(GetTickCount() - (rt ? rt->start_tick : 0)));
  return 1;
}
