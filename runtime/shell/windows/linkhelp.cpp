// The micro-help of hyperlinks: while the pointer is over a static or
// picture hyperlink, the micro-help bar of the session's MDI frame shows
// the link's address; a timer on the control notices the pointer leaving.
#include <string.h>

#include "shell/objcontrols/ctlprocs_local.h"
#include "shell/events/evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmicrohelp.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "wndmain_local.h"

namespace {

constexpr UINT_PTR kLinkTimer = 20;
constexpr UINT kLinkTick = 500;
// The micro-help bar shows at most this many bytes of a text.
constexpr size_t kShownBytes = 128;

bool is_link(const FN_CTLDATA* rec) {
  return rec && (rec->class_id == KV_SYSCLASS_STATICHYPERLINK || rec->class_id == KV_SYSCLASS_PICTUREHYPERLINK);
}

// The session's MDI frame when it has a micro-help bar.
HWND help_frame(const FN_CTLDATA* rec) {
  const FN_RTCONTEXT* rt = rec->owner_ctx ? fn_rt_context(rec->owner_ctx) : nullptr;
  HWND frame = rt ? rt->frame_window : nullptr;
  const FN_WNDDATA* data = frame ? fn_wnd_data_of(frame) : nullptr;
  return data && data->kind == FN_WND_MDI && data->help_window ? frame : nullptr;
}

// The frame's micro-help back to its default when it still shows the
// link's address; the timer ends.
void leave(HWND control, const FN_CTLDATA* rec) {
  KillTimer(control, kLinkTimer);
  HWND frame = help_frame(rec);
  const char* url = fn_hyperlink_url(rec->owner_ctx, rec);
  const FN_WNDDATA* data = frame ? fn_wnd_data_of(frame) : nullptr;
  if (data && data->help_text && url && strncmp(data->help_text, url, kShownBytes) == 0)
    FN_WndSetMicroHelp(frame, nullptr);
}

bool pointer_inside(HWND control) {
  POINT p;
  RECT r;
  return GetCursorPos(&p) && GetWindowRect(control, &r) && PtInRect(&r, p);
}

}  // namespace

bool fn_link_help(HWND control, const FN_CTLDATA* rec, UINT message, WPARAM wparam) {
  if (!is_link(rec)) return false;
  switch (message) {
    case WM_MOUSEMOVE: {
      HWND frame = help_frame(rec);
      const char* url = frame ? fn_hyperlink_url(rec->owner_ctx, rec) : nullptr;
      if (!url || !*url) return false;
      SetTimer(control, kLinkTimer, kLinkTick, nullptr);
      FN_WndSetMicroHelp(frame, url);
      return false;
    }
    case WM_TIMER:
      if (wparam != kLinkTimer) return false;
      if (!pointer_inside(control)) leave(control, rec);
      return true;
    case WM_DESTROY: leave(control, rec); return false;
    default: return false;
  }
}
