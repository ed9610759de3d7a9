// The help of an engine dialog through the platform's help requests.
#include <stdlib.h>

#include "core/api/rzservices.h"

extern "C" int rzDialogHelp(const RZ_DIALOG_DATA* data, const char* topic) {
  if (!data || !data->help_file || !*data->help_file) return 0;
  if (!topic) topic = data->help_topic;
  HWND owner = rzOuterWindow(data->window, 0);
  switch (data->help_kind) {
    case RZ_HELP_CONTEXT:
      return WinHelpA(owner, data->help_file, HELP_CONTEXT, topic ? atol(topic) : 0);
    case RZ_HELP_KEYWORD:
      return WinHelpA(owner, data->help_file, HELP_KEY, reinterpret_cast<ULONG_PTR>(topic ? topic : ""));
    default:
      return WinHelpA(owner, data->help_file, HELP_INDEX, 0);
  }
}
