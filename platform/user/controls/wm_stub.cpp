// UNFINISHED: stand-ins for two window-manager functions (see wm_stub.h),
// reading the window table directly; not exported. Delete with wm_stub.h.
#include "wm_stub.h"

#include "../wm_state.h"

namespace {

// The siblings of a window in creation order (its parent's children), or
// nothing for a top-level window.
std::vector<HWND> siblings_of(WmWindow* w) {
  WmWindow* parent = w ? wm_window(w->parent) : nullptr;
  return parent ? parent->children : std::vector<HWND>();
}

}  // namespace

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  wm_lock();
  HWND found = nullptr;
  if (WmWindow* w = wm_window_or_error(hWnd)) {
    std::vector<HWND> list = uCmd == GW_CHILD ? w->children : siblings_of(w);
    size_t at = 0;
    while (at < list.size() && list[at] != hWnd) ++at;
    switch (uCmd) {
      case GW_CHILD:
      case GW_HWNDFIRST: found = list.empty() ? nullptr : list.front(); break;
      case GW_HWNDLAST: found = list.empty() ? nullptr : list.back(); break;
      case GW_HWNDNEXT: found = at + 1 < list.size() ? list[at + 1] : nullptr; break;
      case GW_HWNDPREV: found = at > 0 && at < list.size() ? list[at - 1] : nullptr; break;
      case GW_OWNER: found = w->owner; break;
      default: break;
    }
  }
  wm_unlock();
  return found;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  if (w && lpRect) *lpRect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  wm_unlock();
  return w && lpRect;
}
