// Notifications to the host: WM_COMMAND to the control's parent, and the
// progress texts raised through it.
#include <algorithm>

#include "core/api/rzlibrary.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "core/api/rzservices.h"

namespace {

// The longest progress text the string table gives, its NUL included.
constexpr int kMessageRoom = 256;

// The argument words a notification carries, cleared after it.
constexpr int kArgumentWords = 6;

}  // namespace

extern "C" int32_t rzNotifyHost(RZ_INSTANCE* in, int16_t code) {
  HWND window = in->window;
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent) return 0;
  // Read before the call: the instance may be gone after it.
  const int32_t armed = in->recovery_armed;
  in->host_answer = 0;
  const WPARAM command = MAKEWPARAM(GetWindowLongA(window, GWL_ID), static_cast<uint16_t>(code));
  const LRESULT result = SendMessageA(parent, WM_COMMAND, command, reinterpret_cast<LPARAM>(window));
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  // A message sent to the control meanwhile restored its own arming; this
  // operation's is put back.
  in->recovery_armed = armed;
  const int32_t answer = in->host_answer ? in->host_answer : static_cast<int32_t>(result);
  in->host_answer = 0;
  std::fill(in->notify_args.words, in->notify_args.words + kArgumentWords, 0);
  return answer;
}

extern "C" void rzNotifyResourceText(RZ_INSTANCE* in, int16_t id) {
  if (!(in->event_flags[0] & RZ_EVENT_A_MESSAGE_TEXT)) return;
  kvstg_fee(in->pool, in->message_text);
  in->message_text = nullptr;
  char text[kMessageRoom];
  if (LoadStringA(rzLibrary()->module, static_cast<uint16_t>(id), text, sizeof text) <= 0) return;
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  if (!copy) return;
  in->message_text = copy;
  in->notify_args.words[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(copy));
  HWND window = in->window;
  rzNotifyHost(in, RZ_NOTIFY_MESSAGE_TEXT);
  // Unarmed, a destroyed control comes back here: its pool is gone.
  if (window && rzInstanceFromWindow(window) != in) return;
  kvstg_fee(in->pool, in->message_text);
  in->message_text = nullptr;
}
