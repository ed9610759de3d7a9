// The message boxes of the row data.
#include <windows.h>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "rows/api/rzrowsmessage.h"

namespace {
constexpr uint16_t kMessageCaption = 144;
}  // namespace

int rzRowsAsk(RZ_INSTANCE* instance, HWND owner, const char* text, UINT style) {
  if (instance->state2 & RZ_SF2_NO_USER_INTERFACE)
    return 0;
  char* caption = instance->message_title ? nullptr : rzFormatMessage(instance->pool, instance->sub, kMessageCaption);
  const int answer =
      MessageBoxA(owner, text ? text : "", instance->message_title ? instance->message_title : caption, style);
  kvstg_fee(instance->pool, caption);
  return answer;
}

void rzRowsMessageBox(RZ_INSTANCE* instance, const char* text) {
  rzRowsAsk(instance, nullptr, text, MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void rzRowsMessageBoxOwned(RZ_INSTANCE* instance, HWND owner, const char* text) {
  rzRowsAsk(instance, owner, text, MB_ICONEXCLAMATION | MB_TASKMODAL);
}
