// Private messages to a control without the window manager: the procedure
// is called directly, except for a rich-text control, whose window belongs
// to the rich-text host class.
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"

extern "C" KVEXPORT LRESULT KVAPI rzSendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (in && in->presentation_style == RZ_STYLE_RICHTEXT) return SendMessageA(window, message, wparam, lparam);
  return rzWinProc(window, message, wparam, lparam);
}
