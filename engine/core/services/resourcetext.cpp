// The progress texts raised to the host as messagetext notifications.
#include "core/api/rzlibrary.h"
#include "present/api/rzpresent.h"
#include "core/api/rzservices.h"

namespace {

// The longest progress text the string table gives, its NUL included.
constexpr int kMessageRoom = 256;

}  // namespace

extern "C" void rzNotifyResourceText(RZ_INSTANCE* in, int16_t id) {
  if (!(in->event_flags[0] & RZ_EVENT_A_MESSAGETEXT)) return;
  kvstg_fee(in->pool, in->message_text);
  in->message_text = nullptr;
  char text[kMessageRoom];
  if (LoadStringA(rzLibrary()->module, static_cast<uint16_t>(id), text, sizeof text) <= 0) return;
  char* copy = kvstg_strdup(in->pool, text, in->sub);
  if (!copy) return;
  in->message_text = copy;
  in->notify_args.words[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(copy));
  HWND window = in->window;
  rzNotifyHost(in, RZ_NOTIFY_MESSAGETEXT);
  // Unarmed, a destroyed control comes back here: its pool is gone.
  if (window && rzInstanceFromWindow(window) != in) return;
  kvstg_fee(in->pool, in->message_text);
  in->message_text = nullptr;
}
