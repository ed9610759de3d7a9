// Message boxes and beeps: a box of the session's thread at a time, a
// waiting quit kept for after the box, the button pressed numbered within
// the box's button set.
#include <string.h>

#include <atomic>

#include "shell/api/fnrtctx.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "processthreadsapi.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winuser.h"

namespace {

// The enumerated values of the icon and button arguments.
enum Icon { kInformation = 0, kStopSign = 1, kExclamation = 2, kQuestion = 3, kNoIcon = 4 };
enum Buttons { kOk = 0, kOkCancel = 1, kRetryCancel = 2, kAbortRetryIgnore = 3, kYesNo = 4, kYesNoCancel = 5 };

// Bytes of text kept from a value that has to be formatted. A string value is copied whole and
// doesn't pass through this limit.
constexpr int kFormatRoom = 255;
constexpr int kMaxBeeps = 10;

// The thread showing a box through MessageBox, 0 when none.
std::atomic<DWORD> g_box_thread{0};

// Values outside the enumerations don't fail. An unknown icon gives the information sign, an
// unknown button set leaves the plain OK box, and a default button other than 2 or 3 leaves the
// first one. The box is task modal in each case.
UINT style_of(int32_t icon, int32_t buttons, int32_t default_button) {
  UINT style = MB_TASKMODAL;
  switch (icon) {
    case kStopSign: style |= MB_ICONHAND; break;
    case kExclamation: style |= MB_ICONEXCLAMATION; break;
    case kQuestion: style |= MB_ICONQUESTION; break;
    case kNoIcon: break;
    default: style |= MB_ICONASTERISK;
  }
  switch (buttons) {
    case kOkCancel: style |= MB_OKCANCEL; break;
    case kRetryCancel: style |= MB_RETRYCANCEL; break;
    case kAbortRetryIgnore: style |= MB_ABORTRETRYIGNORE; break;
    case kYesNo: style |= MB_YESNO; break;
    case kYesNoCancel: style |= MB_YESNOCANCEL; break;
    default: break;
  }
  if (default_button == 2) style |= MB_DEFBUTTON2;
  if (default_button == 3) style |= MB_DEFBUTTON3;
  return style;
}

// The button's number within the set, counted from 1.
int16_t number_of(int answer, int32_t buttons) {
  // The same answer can sit at different places. Retry is second in Abort, Retry, Ignore but first
  // in Retry, Cancel; Cancel is second in the two-button sets and third in Yes, No, Cancel.
  switch (answer) {
    case IDRETRY: return buttons == kAbortRetryIgnore ? 2 : 1;
    case IDNO: return 2;
    case IDCANCEL: return buttons == kOkCancel || buttons == kRetryCancel ? 2 : 3;
    case IDIGNORE: return 3;
    default: return 1;  // OK, Yes, Abort, or no box could be shown
  }
}

// Gives the frame window as owner while it exists and is visible. Otherwise the box gets no owner,
// since a box owned by a hidden window could itself stay out of sight.
HWND owner_of(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!rt || !rt->active || !IsWindow(rt->frame_window) || !IsWindowVisible(rt->frame_window)) return nullptr;
  return rt->frame_window;
}

}  // namespace

SF_HANDLER(fnMessageBox) {
  sf::TextArg title(ctx);
  OT_DATA_NODE* value = ot_get_next_evaled_arg(ctx);
  int32_t icon = kInformation, buttons = kOk, default_button = 1;
  int32_t icon_null = 0, buttons_null = 0, default_null = 0;
  // Arguments come off in call order, so each is taken just when argc says it was passed; the ones
  // left out keep the defaults set above.
  if (argc >= 3) icon = ot_get_simple_intarg(ctx, &icon_null);
  if (argc >= 4) buttons = ot_get_simple_intarg(ctx, &buttons_null);
  if (argc >= 5) default_button = ot_get_intarg(ctx, &default_null);
  const bool null = title.null() || sf::is_null_item(value) || icon_null || buttons_null || default_null;
  char text[kFormatRoom + 1] = "";
  std::string own;
  // The text is copied into its own string because the value is released below, before the box is
  // shown.
  if (!null && value->type == OT_STRING) {
    const char* t = (const char*)ot_get_valptr(ctx, value);
    own = t ? t : "";
  } else if (!null) {
    FN_FormatData(ctx, value, text, sizeof text);
    own = text;
  }
  if (value) ot_free_val_ptr(ctx, value);
  if (null) {
    sf::return_int(ctx, 0, true);
    return 1;
  }
  const UINT style = style_of(icon, buttons, default_button);
  // Both windows are told to drop modes such as a drag or a menu before the box takes the input.
  // The capture is read again afterwards: if a window still holds it, the box is not shown and the
  // answer is -1.
  if (HWND focus = GetFocus()) SendMessageA(focus, WM_CANCELMODE, 0, 0);
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  const DWORD self = GetCurrentThreadId();
  // MessageBoxA runs its own message loop, so a script can get back here on the same thread while
  // its box is still up. That inner call is turned away with -1.
  if (g_box_thread.load() == self || GetCapture()) {
    sf::return_int(ctx, -1);
    return 1;
  }
  g_box_thread.store(self);
  MSG quit;
  // A quit message left in the queue would end the box's loop at once. It is taken out first and
  // posted again when the box has closed, so that the outer loop still gets to see it.
  const bool had_quit = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  const int answer = MessageBoxA(owner_of(ctx), own.c_str(), title.text(), style);
  if (had_quit) PostThreadMessageA(self, WM_QUIT, 0, (LPARAM)ctx);
  g_box_thread.store(0);
  sf::return_int(ctx, number_of(answer, buttons));
  return 1;
}

SF_HANDLER(fnBeep) {
  int32_t null = 0;
  const int16_t count = ot_get_intarg(ctx, &null);
  // A count of 25 beeps 10 times, and zero or a negative count not at all; each of these answers
  // 1. A null count makes no sound and gives a null result.
  if (!null)
    for (int i = 0; i < count && i < kMaxBeeps; ++i) MessageBeep(MB_OK);
  sf::return_int(ctx, 1, null != 0);
  return 1;
}
