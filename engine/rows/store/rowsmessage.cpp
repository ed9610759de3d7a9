// The message boxes of the row data.
#include <windows.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "rows/api/rzrowsmessage.h"

namespace {
constexpr uint16_t kMessageCaption = 144;
}  // namespace

// The texts are copied out of the control's pool before the box opens: the
// host may destroy the control while the box is open, and nothing here
// touches the instance afterwards.
int rzRowsAsk(RZ_INSTANCE* instance, HWND owner, const char* text, UINT style) {
  if (instance->state2 & RZ_SF2_NO_USER_INTERFACE)
    return 0;
  std::string caption;
  if (instance->message_title) {
    caption = instance->message_title;
  } else if (char* message = rzFormatMessage(instance->pool, instance->sub, kMessageCaption)) {
    caption = message;
    kvstg_fee(instance->pool, message);
  }
  const std::string body = text ? text : "";
  return MessageBoxA(owner, body.c_str(), caption.c_str(), style);
}

void rzRowsMessageBox(RZ_INSTANCE* instance, const char* text) {
  rzRowsAsk(instance, nullptr, text, MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void rzRowsMessageBoxOwned(RZ_INSTANCE* instance, HWND owner, const char* text) {
  rzRowsAsk(instance, owner, text, MB_ICONEXCLAMATION | MB_TASKMODAL);
}
