// The message boxes of the row data.
#include <windows.h>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "rows/api/rzrowsmessage.h"

namespace {
constexpr uint16_t kMessageCaption = 144;
}  // namespace

void rzRowsMessageBox(RZ_INSTANCE* instance, const char* text) {
  rzRowsMessageBoxOwned(instance, nullptr, text);
}

void rzRowsMessageBoxOwned(RZ_INSTANCE* instance, HWND owner, const char* text) {
  if (instance->state2 & RZ_SF2_NO_USER_INTERFACE)
    return;
  char* caption = instance->message_title ? nullptr : rzFormatMessage(instance->pool, instance->sub, kMessageCaption);
  MessageBoxA(owner, text ? text : "", instance->message_title ? instance->message_title : caption,
              MB_ICONEXCLAMATION | MB_TASKMODAL);
  kvstg_fee(instance->pool, caption);
}
