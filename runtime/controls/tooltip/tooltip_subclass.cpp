// Tool windows that asked to be subclassed relay their mouse messages to
// their tooltip. The window keeps, in the property "TOOLTIPSUBCLASS", a
// movable 8-byte block of the tooltip window and its previous procedure.
#include "kvtooltip.h"
#include "tooltip_local.h"

namespace {
const char kProp[] = "TOOLTIPSUBCLASS";

struct Link {
  HWND tip;
  WNDPROC previous;
};
// Holds only with 4-byte pointers, which the casts of window procedures to LONG below rely on as
// well.
static_assert(sizeof(Link) == 8, "the subclass block holds two words");

// The block's fields read or written under a lock.
template <typename F>
void with_link(HLOCAL block, F f) {
  Link* link = (Link*)LocalLock(block);
  if (link == nullptr) return;
  f(link);
  LocalUnlock(block);
}

void release(HWND window, HLOCAL block) {
  // The property goes first, so that no lookup can find a block already freed.
  RemovePropA(window, kProp);
  LocalFree(block);
}
}  // namespace

HWND tt_subclass_target(const TOOLINFOA* tool) { return (tool->uFlags & TTF_IDISHWND) ? (HWND)tool->uId : tool->hwnd; }

void tt_subclass(HWND tool_window, HWND tip_window) {
  if (tool_window == nullptr) return;
  HLOCAL block = (HLOCAL)GetPropA(tool_window, kProp);
  if (block != nullptr) {
    // A window has one link, so the latest tip takes over the relay. The stored procedure must
    // stay: reading it again could yield KVTooltipSubclassProc, which would then call itself
    // without end.
    with_link(block, [&](Link* l) { l->tip = tip_window; });
    return;
  }
  block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(Link));
  if (block == nullptr) return;
  with_link(block, [&](Link* l) {
    l->tip = tip_window;
    l->previous = (WNDPROC)GetWindowLongA(tool_window, GWL_WNDPROC);
  });
  // Set before the procedure is exchanged, because KVTooltipSubclassProc finds the previous
  // procedure only through this property.
  SetPropA(tool_window, kProp, block);
  SetWindowLongA(tool_window, GWL_WNDPROC, (LONG)KVTooltipSubclassProc);
}

void tt_unsubclass(HWND tool_window) {
  HLOCAL block = tool_window ? (HLOCAL)GetPropA(tool_window, kProp) : nullptr;
  if (block == nullptr) return;
  // Someone else has subclassed the window since, and restoring our predecessor would cut them
  // out. The link stays without a tip, so messages just pass through until WM_NCDESTROY frees the
  // block.
  if ((WNDPROC)GetWindowLongA(tool_window, GWL_WNDPROC) != KVTooltipSubclassProc) {
    with_link(block, [](Link* l) { l->tip = nullptr; });
    return;
  }
  WNDPROC previous = nullptr;
  with_link(block, [&](Link* l) { previous = l->previous; });
  SetWindowLongA(tool_window, GWL_WNDPROC, (LONG)previous);
  release(tool_window, block);
}

LRESULT KVAPI KVTooltipSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HLOCAL block = (HLOCAL)GetPropA(window, kProp);
  Link link = {};
  // Works on a copy, so no lock is held during the calls below and the previous procedure is still
  // known if the tool is removed meanwhile.
  if (block != nullptr) with_link(block, [&](Link* l) { link = *l; });
  if (link.tip != nullptr && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    MSG m = {};
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    SendMessageA(link.tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
  }
  const LRESULT r = link.previous ? CallWindowProcA(link.previous, window, message, wparam, lparam)
                                  : DefWindowProcA(window, message, wparam, lparam);
  // Released only after the previous procedure has seen the window's last message.
  if (message == WM_NCDESTROY && block != nullptr) release(window, block);
  return r;
}
