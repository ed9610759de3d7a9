// Showing a row-data failure: the DBError notification to the host, then,
// unless the host took it, a box for the user.
#include "core/api/rzmessage.h"
#include "present/api/rzpresent.h"
#include "rows/api/rztrans.h"
#include "windows.h"

namespace {

constexpr uint16_t kCaptionMessage = 144;
constexpr UINT kBoxStyle = MB_ICONEXCLAMATION | MB_TASKMODAL;

int32_t word_of(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

extern "C" void rzRowsMessageBox(RZ_INSTANCE* in, const char* text) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  char* caption = in->message_title ? nullptr : rzFormatMessage(in->pool, in->sub, kCaptionMessage);
  MessageBoxA(nullptr, text ? text : "", in->message_title ? in->message_title : caption ? caption : "", kBoxStyle);
  kvstg_fee(in->pool, caption);
}

extern "C" int32_t rzRaiseDbError(RZ_INSTANCE* in, int32_t code, const char* text, const char* sql) {
  if (!(in->event_flags[0] & RZ_EVENT_A_DBERROR)) return 0;
  HWND window = in->window;
  RZ_NOTIFY_ARGS& args = in->notify_args;
  args = {};
  args.words[0] = code;
  args.words[1] = word_of(text);
  args.words[2] = word_of(sql);
  const int32_t answer = rzNotifyHost(in, RZ_NOTIFY_DBERROR);
  if (window && rzInstanceFromWindow(window) != in) throw RZ_RECOVERY_EXIT{RZ_RECOVERY_WINDOW_GONE};
  args = {};
  return answer;
}
