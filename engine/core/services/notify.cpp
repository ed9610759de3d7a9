// Notifications to the host: WM_COMMAND to the control's parent, and the
// progress texts raised through it.
#include "core/api/rzlibrary.h"
#include "present/api/rzpresent.h"
#include "core/api/rzservices.h"

namespace {

// The longest progress text the string table gives, its NUL included.
constexpr int kMessageRoom = 256;

// The host may destroy the control while it handles a notification: the
// instance is touched again only while its window still holds it.
bool still_attached(HWND window, const RZ_INSTANCE* in) { return rzInstanceFromWindow(window) == in; }

}  // namespace

extern "C" int32_t rzNotifyHost(RZ_INSTANCE* in, int16_t code) {
  HWND window = in->window;
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent) return 0;
  const WPARAM command = MAKEWPARAM(GetWindowLongA(window, GWL_ID), static_cast<uint16_t>(code));
  const LRESULT answer = SendMessageA(parent, WM_COMMAND, command, reinterpret_cast<LPARAM>(window));
  if (!still_attached(window, in)) return -1;
  return static_cast<int32_t>(answer);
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
  if (window && !still_attached(window, in)) return;
  in->notify_args.words[0] = 0;
  kvstg_fee(in->pool, in->message_text);
  in->message_text = nullptr;
}
