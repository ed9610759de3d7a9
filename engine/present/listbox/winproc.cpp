// The list's window procedure: its record from the creation parameter,
// the standard messages and the private ones of filling, searching and
// selecting.
#include <string.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "listbox_local.h"
#include "present/api/rzinput.h"

namespace {

// The record lives in the owner's pool: once the owner's instance has
// ended (the list outlived it), there is none. The window's user data
// names the owner, so that this is known without reading the record.
RZ_LISTBOX* record_of(HWND window) {
  if (!rzInstanceIsLive(reinterpret_cast<void*>(GetWindowLongA(window, GWL_USERDATA)))) return nullptr;
  return reinterpret_cast<RZ_LISTBOX*>(GetWindowLongA(window, 0));
}

// The record in the owner's pool, zero-filled; none for a creation
// parameter that is no live instance.
void create(HWND window, const CREATESTRUCTA* cs) {
  auto* owner = static_cast<RZ_INSTANCE*>(cs ? cs->lpCreateParams : nullptr);
  if (!owner || !rzInstanceIsLive(owner)) return;
  auto* lb = static_cast<RZ_LISTBOX*>(kvstg_alc(owner->pool, sizeof(RZ_LISTBOX), owner->sub));
  if (!lb) return;
  memset(lb, 0, sizeof *lb);
  lb->owner = owner;
  lb->pool = owner->pool;
  lb->sub = owner->sub;
  lb->window = window;
  lb->current = -1;
  lb->scroll_bar = (cs->style & WS_VSCROLL) != 0;
  lb->sorted = (cs->style & RZ_LBS_SORTED) != 0;
  lb->stays_shown = (cs->style & RZ_LBS_STAYS_SHOWN) != 0;
  SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(lb)));
  SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(reinterpret_cast<uintptr_t>(owner)));
  lb::measure_font(lb);
  lb::recalc(lb);
}

void destroy(HWND window, RZ_LISTBOX* lb) {
  if (lb->timer) KillTimer(window, lb->timer);
  RemovePropA(window, MAKEINTATOM(rzLibrary()->prop_atom));
  for (int32_t i = 0; i < lb->count; ++i) kvstg_fee(lb->pool, lb->items[i]);
  kvstg_fee(lb->pool, lb->items);
  kvstg_fee(lb->pool, lb);
  SetWindowLongA(window, 0, 0);
  SetWindowLongA(window, GWL_USERDATA, 0);
}

void set_font(RZ_LISTBOX* lb, HFONT font, bool redraw) {
  lb->font = font;
  if (redraw) InvalidateRect(lb->window, nullptr, TRUE);
  const int32_t before = lb->item_height;
  lb::measure_font(lb);
  if (lb->item_height != before) lb::recalc(lb);
}

// The point of a mouse message, signed so that a captured point above or
// left of the list is negative.
int32_t signed_x(LPARAM lparam) { return static_cast<int16_t>(LOWORD(lparam)); }
int32_t signed_y(LPARAM lparam) { return static_cast<int16_t>(HIWORD(lparam)); }

// A move or a timer tick tracks once at a time: tracking scrolls, and
// scrolling sends the list messages.
void track_once(RZ_LISTBOX* lb, int32_t x, int32_t y) {
  lb->busy = 1;
  lb::track(lb, x, y);
  lb->busy = 0;
}

}  // namespace

extern "C" LRESULT CALLBACK rzWinProcListbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    create(window, reinterpret_cast<const CREATESTRUCTA*>(lparam));
    return DefWindowProcA(window, message, wparam, lparam);
  }
  RZ_LISTBOX* lb = record_of(window);
  if (!lb) {
    if (message == WM_DESTROY) {
      KillTimer(window, lb::kTrackTimer);
      RemovePropA(window, MAKEINTATOM(rzLibrary()->prop_atom));
      SetWindowLongA(window, 0, 0);
      SetWindowLongA(window, GWL_USERDATA, 0);
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  const auto index = static_cast<int32_t>(wparam);
  const char* text = reinterpret_cast<const char*>(lparam);
  switch (message) {
    case WM_DESTROY:
      destroy(window, lb);
      return 0;
    case WM_SIZE:
      lb->width = LOWORD(lparam);
      lb->height = HIWORD(lparam);
      lb::recalc(lb);
      return 0;
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      lb::paint(lb);
      return 0;
    case WM_ERASEBKGND:
      lb::erase(lb, reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_SETFONT:
      set_font(lb, reinterpret_cast<HFONT>(wparam), lparam != 0);
      return 0;
    case WM_TIMER:
      if (wparam == lb->timer && lb->timer && !lb->busy) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        track_once(lb, p.x, p.y);
      }
      return 0;
    case WM_VSCROLL:
      lb::scroll(lb, LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_MOUSEMOVE:
      if (lb->tracking && !lb->busy) track_once(lb, signed_x(lparam), signed_y(lparam));
      return 0;
    case WM_LBUTTONDOWN:
      lb::track(lb, signed_x(lparam), signed_y(lparam));
      lb->tracking = 1;
      SetCapture(window);
      lb->timer = static_cast<uint16_t>(SetTimer(window, lb::kTrackTimer, lb::kTrackInterval, nullptr));
      return 0;
    case WM_LBUTTONUP:
      lb::end_tracking(lb);
      return 0;
    case WM_MOUSEWHEEL:
      return rzOnMouseWheel(nullptr, window, lparam, wparam, lb->visible, 1);
    case RZ_LB_ADD:
      return lb::add(lb, text);
    case RZ_LB_FINDEXACT:
      return lb::find_exact(lb, index, text);
    case RZ_LB_COUNT:
      return lb->count;
    case RZ_LB_CURRENT:
      return lb->current;
    case RZ_LB_GETTEXT:
      return lb::get_text(lb, reinterpret_cast<char*>(lparam));
    case RZ_LB_RESET:
      lb::reset(lb);
      return 0;
    case RZ_LB_SELECT:
      return lb::select(lb, index);
    case RZ_LB_ENDFILL:
      lb::end_filling(lb);
      return 0;
    case RZ_LB_FIRSTCHAR:
      return lb::first_character(lb, static_cast<int>(wparam));
    case RZ_LB_FINDPREFIX:
      return lb::find_prefix(lb, index, text);
    case RZ_LB_SHOWITEM:
      return lb::make_visible(lb, index);
    case RZ_LB_NEXTPREFIX:
      return lb::next_by_prefix(lb, text);
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}
