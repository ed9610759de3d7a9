/* Stands in for the remote-debugging library in tests. Every load, unload
 * and call is written as one line to the file FAKE_REMOTE_LOG names, so the
 * test sees what arrived even after the library was unloaded; the answers
 * are made from the arguments, so the test sees them passed back. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "core/debugger/rtdbgremote.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

void note(const char* format, ...) __attribute__((format(printf, 1, 2)));

void note(const char* format, ...) {
  const char* path = getenv("FAKE_REMOTE_LOG");
  FILE* log = path ? fopen(path, "a") : nullptr;
  if (!log) return;
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputc('\n', log);
  fclose(log);
}

const char* text(const char* s) { return s ? s : "<null>"; }

__attribute__((constructor)) void loaded(void) { note("load"); }
__attribute__((destructor)) void unloaded(void) { note("unload"); }

char chosen[64];

/* What the test runs inside each unset-watchpoint call before it answers:
 * the call is then in flight for as long as the test wants. */
void (*inside)(void) = nullptr;

}  // namespace

FAKE_API void fake_remote_run_inside(void (*fn)(void)) { inside = fn; }

FAKE_API int32_t OBAPI dbg_InitOstrelDebug(struct obThis* ctx, const char* arg1, uint32_t arg2, const char* arg3,
                                           const char* arg4, const char* arg5) {
  note("init %p %s %u %s %s %s", static_cast<void*>(ctx), text(arg1), arg2, text(arg3), text(arg4), text(arg5));
  return static_cast<int32_t>(arg2) + 1;
}

FAKE_API int32_t OBAPI dbg_SetComponents(struct obThis* ctx, char** first, char** second, uint32_t count,
                                         char** out) {
  note("components %p %u%s", static_cast<void*>(ctx), count, first || second ? "" : " no arrays");
  for (uint32_t i = 0; i < count; ++i) note("component %s %s", text(first[i]), text(second[i]));
  snprintf(chosen, sizeof chosen, "chose %u", count);
  /* An empty choice hands out no text. */
  *out = count ? chosen : nullptr;
  return static_cast<int32_t>(count) * 10;
}

FAKE_API int32_t OBAPI dbg_ReleaseOstrelDebug(struct obThis* ctx) {
  note("release %p", static_cast<void*>(ctx));
  return 7;
}

FAKE_API int32_t OBAPI dbg_setRemoteBreakpoint(struct obThis* ctx, RT_DEBUG_EVENT* record) {
  note("setbp %p line %u", static_cast<void*>(ctx), record->line);
  return static_cast<int32_t>(record->line) + 100;
}

FAKE_API int32_t OBAPI dbg_unsetRemoteBreakpoint(struct obThis* ctx, RT_DEBUG_EVENT* record) {
  note("unsetbp %p line %u", static_cast<void*>(ctx), record->line);
  return static_cast<int32_t>(record->line) + 200;
}

FAKE_API int32_t OBAPI dbg_setRemoteWatchpoint(OB_VAR_INFO* descriptor, uint32_t id, uint32_t remote_arg) {
  note("setwp %u %u %u", descriptor->flags, id, remote_arg);
  return static_cast<int32_t>(id + remote_arg);
}

FAKE_API int32_t OBAPI dbg_unsetRemoteWatchpoint(uint32_t id) {
  if (inside) inside();
  note("unsetwp %u", id);
  return static_cast<int32_t>(id) * 2;
}
