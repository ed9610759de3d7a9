// Raising a row-data failure to the host: the DBError notification.
#include "core/api/rzmessage.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rztrans.h"
#include "windows.h"

namespace {

int32_t word_of(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

extern "C" int32_t rzRaiseDbError(RZ_INSTANCE* in, int32_t code, const char* text, const char* sql) {
  if (!(in->event_flags[0] & RZ_EVENT_A_DBERROR)) return 0;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  RZ_NOTIFY_ARGS& args = in->notify_args;
  args = {};
  args.words[0] = code;
  args.words[1] = word_of(text);
  args.words[2] = word_of(sql);
  const int32_t answer = rzNotifyHost(in, RZ_NOTIFY_DBERROR);
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  args = {};
  return answer;
}
