// The holder window every toolbar drop-down opens with: it takes the
// creation record, makes the popup beside the item, keeps the focus while
// the drop-down is open and closes it (once) when the focus goes elsewhere
// or on WM_CLOSE. Also the popup's placement and the classes' registration.
#include <cstring>
#include <new>

#include "dropdown_local.h"
#include "controls/api/kvshr.h"

// The records are shared with the code that creates the windows, so their layout is fixed. A
// changed field or lost packing stops the build here.
static_assert(sizeof(DropDownCreateInfo) == 52, "the grid's creation record is 52 bytes");
static_assert(sizeof(WellCreateInfo) == 32, "the well's creation record is 32 bytes");
static_assert(sizeof(PaletteCreateInfo) == 42, "the palette's creation record is 42 bytes");

namespace kvdd {
namespace {

const char* popup_class(Kind kind) {
  switch (kind) {
    case Kind::kGrid: return KV_BUTTONDD_POPUP_CLASS;
    case Kind::kWell: return KV_WELL_POPUP_CLASS;
    case Kind::kPalette: return KV_CPALETTE_POPUP_CLASS;
  }
  return nullptr;
}

// The record's fields taken into the state; false for a null record.
bool take_record(DropDownData* d, const void* record) {
  if (record == nullptr) return false;
  switch (d->kind) {
    case Kind::kGrid: {
      const DropDownCreateInfo* r = (const DropDownCreateInfo*)record;
      d->count = (int)r->count;
      // Zero columns are taken as one.
      d->columns = r->columns != 0 ? (int)r->columns : 1;
      // The choices are copied: the creator frees its array once the window exists.
      if (r->items != nullptr && d->count > 0) {
        d->items = new (std::nothrow) FN_TOOLITEM*[d->count];
        if (d->items != nullptr) memcpy(d->items, r->items, d->count * sizeof *d->items);
      } else if (r->items == nullptr && r->commands != nullptr && d->count > 0) {
        d->commands = new (std::nothrow) uint16_t[d->count];
        if (d->commands != nullptr) memcpy(d->commands, r->commands, d->count * sizeof *d->commands);
      }
      // With no array, whether none was given or the allocation failed, the count drops to zero,
      // so no loop over the entries touches a null pointer.
      if (d->items == nullptr && d->commands == nullptr) d->count = 0;
      d->toolbar = r->toolbar;
      d->group = r->group;
      d->item_id = r->item_id;
      d->strings = r->strings;
      d->own_strings = r->own_strings;
      memcpy(&d->item, &r->item, sizeof d->item);  // unaligned in the packed record
      d->direction = r->direction;
      return true;
    }
    case Kind::kWell: {
      WellCreateInfo* r = (WellCreateInfo*)record;
      // The well keeps a pointer to the creator's record and not a copy, unlike the grid, so the
      // record has to stay valid for as long as the state uses it.
      d->well = r;
      d->toolbar = r->toolbar;
      d->group = r->group;
      d->item_id = r->item_id;
      memcpy(&d->item, &r->item, sizeof d->item);  // unaligned in the packed record
      d->direction = r->direction;
      return true;
    }
    case Kind::kPalette: {
      const PaletteCreateInfo* r = (const PaletteCreateInfo*)record;
      memcpy(d->text, r->text, sizeof d->text);
      d->toolbar = r->toolbar;
      d->group = r->group;
      d->item_id = r->item_id;
      memcpy(&d->item, &r->item, sizeof d->item);  // unaligned in the packed record
      d->direction = r->direction;
      d->context = r->context;
      d->columns = 4;
      return true;
    }
  }
  return false;
}

// Returning -1 makes the window's creation fail. Windows then destroys the holder, and WM_DESTROY
// and WM_NCDESTROY free whatever was set up so far.
LRESULT create(DropDownData* d, HWND window, const CREATESTRUCTA* cs) {
  if (!take_record(d, cs->lpCreateParams)) return -1;
  // The popup starts as a child at the holder's place in its parent.
  HWND parent = GetParent(window);
  RECT r;
  GetWindowRect(window, &r);
  POINT at = {r.left, r.top};
  if (parent != nullptr) ScreenToClient(parent, &at);
  // The popup is a child of the holder's parent, not of the holder, so it does not go away with
  // the holder by itself. It starts with no size; show_popup gives it one. The state travels as
  // the creation parameter that attach_popup reads.
  d->popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, popup_class(d->kind), nullptr, WS_CHILD | WS_VISIBLE,
                             at.x, at.y, 0, 0, parent, nullptr, KVSHR_Instance, d);
  if (d->popup == nullptr) return -1;
  // The holder must own the focus, since losing it is what closes the drop-down.
  SetFocus(window);
  table().set_drop_down(d->toolbar, window);
  // Tells WM_DESTROY that the toolbar knows this holder and has to be told when it goes.
  d->registered = 1;
  return 0;
}

// Destroying the holder can take the focus from it and bring WM_KILLFOCUS back in here; the flag
// stops a second DestroyWindow. The state is freed when this returns, so callers must not use d
// afterwards.
void close_once(DropDownData* d) {
  if (d->closing) return;
  d->closing = 1;
  DestroyWindow(d->holder);
}

}  // namespace

LRESULT holder_proc(Kind kind, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DropDownData* d = data_of(window);
  switch (message) {
    case WM_NCCREATE: {
      d = new (std::nothrow) DropDownData{};
      if (d == nullptr) return FALSE;
      d->kind = kind;
      d->holder = window;
      // -1 stands for no entry, as 0 is the first one.
      d->pressed = d->hot = -1;
      d->none_offered = 1;
      // The pointer goes into the four extra window bytes that register_pair reserves, which is
      // enough for a 32-bit pointer.
      SetWindowLongA(window, 0, (LONG)d);
      break;
    }
    case WM_CREATE: return create(d, window, (const CREATESTRUCTA*)lparam);
    case WM_KILLFOCUS:
      // The popup may take the focus when it is clicked; the drop-down stays.
      if (d != nullptr && (HWND)wparam != d->popup) {
        // The capture is given up first, because after close_once the state no longer exists.
        release_button(d);
        close_once(d);
      }
      return 0;
    case WM_CLOSE:
      if (d != nullptr) close_once(d);
      return 0;
    // The holder draws nothing itself; this just marks its area as painted.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (d != nullptr) {
        // Set before the rest, so that a focus change caused by the destruction does not start
        // another close. The popup goes here, while the state it also points to is still alive.
        d->closing = 1;
        if (d->registered) table().set_drop_down(d->toolbar, nullptr);
        if (d->popup != nullptr) DestroyWindow(d->popup);
        d->popup = nullptr;
      }
      return 0;
    case WM_NCDESTROY:
      if (d != nullptr) {
        // The pointer is cleared before the state is freed, so a later message finds null and not
        // freed memory.
        SetWindowLongA(window, 0, 0);
        free_palette(d);
        if (d->kind == Kind::kGrid) {
          delete[] d->items;
          delete[] d->commands;
        }
        delete[] d->rects;
        delete d;
      }
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Beside the item, the popup lines up with its top, or with its bottom if it would pass the work
// area. Above or below, it lines up with the left edge or else the right one. For an item from 100
// to 130 across, a popup 80 wide and a work area ending at 160, 180 is too far, so x = 130 - 80 =
// 50.
POINT place_popup(const RECT& item, int width, int height, int direction, const RECT& work) {
  POINT p;
  if (direction == KV_DD_LEFT || direction == KV_DD_RIGHT) {
    p.x = direction == KV_DD_LEFT ? item.left - width : item.right;
    p.y = item.top + height > work.bottom ? item.bottom - height : item.top;
  } else {
    p.y = direction == KV_DD_ABOVE ? item.top - height : item.bottom;
    p.x = item.left + width > work.right ? item.right - width : item.left;
  }
  return p;
}

// The whole screen serves as the work area unless KVSHR_NewShell is set, and also stays in r if
// the system call fails.
RECT work_area() {
  RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (KVSHR_NewShell) SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// Stores the popup in the state while CreateWindowExA is still running in create(), so code called
// during creation can already use d->popup.
void attach_popup(HWND popup, const CREATESTRUCTA* cs) {
  DropDownData* d = (DropDownData*)cs->lpCreateParams;
  d->popup = popup;
  SetWindowLongA(popup, 0, (LONG)d);
}

// Turns the child into a top-level popup, so the toolbar's window no longer clips it. The size
// comes from popup_rect, whose right and bottom are used as width and height, so it must be set
// before. SWP_NOACTIVATE leaves the focus with the holder.
void show_popup(DropDownData* d) {
  HWND popup = d->popup;
  SetWindowLongA(popup, GWL_STYLE, (GetWindowLongA(popup, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
  SetParent(popup, nullptr);
  const int w = d->popup_rect.right, h = d->popup_rect.bottom;
  const POINT at = place_popup(d->item, w, h, d->direction, work_area());
  SetWindowPos(popup, HWND_TOP, at.x, at.y, w, h, SWP_NOACTIVATE);
}

// Returns whether a button was being tracked. The flag is cleared before ReleaseCapture, which
// sends WM_CAPTURECHANGED at once, so a handler for that message sees the tracking as over.
bool release_button(DropDownData* d) {
  if (!d->tracking) return false;
  d->tracking = 0;
  ReleaseCapture();
  return true;
}

void redraw(const DropDownData* d, int i) {
  if (i < 0 || i >= d->count) return;
  RECT r = d->rects[i];
  // A well's entry is invalidated two pixels wider on each side than its rectangle.
  if (d->kind == Kind::kWell) InflateRect(&r, 2, 2);
  InvalidateRect(d->popup, &r, TRUE);
}

// Invalidates the old entry before the index changes, then the new one. The timer runs only while
// an entry is highlighted.
void set_hot(DropDownData* d, int i, bool on) {
  if (d->hot_on) redraw(d, d->hot);
  d->hot = i;
  d->hot_on = on;
  if (on) {
    redraw(d, i);
    SetTimer(d->popup, kHotTimer, kHotDelay, nullptr);
  } else {
    KillTimer(d->popup, kHotTimer);
  }
}

// The popup gets no mouse moves once the cursor has left it, so the timer checks the position
// instead. The index is kept and only the highlight goes.
void hot_tick(DropDownData* d) {
  POINT p;
  RECT r;
  GetCursorPos(&p);
  GetWindowRect(d->popup, &r);
  if (!PtInRect(&r, p)) set_hot(d, d->hot, false);
}

// Registers both classes or neither: if the popup's fails, the holder's is removed again and the
// result is 0. The popup's class also saves the screen bits beneath it.
int register_pair(const char* holder, WNDPROC holder_proc, const char* popup, WNDPROC popup_proc) {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS;
  wc.cbWndExtra = 4;
  wc.hInstance = KVSHR_Instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = holder_proc;
  wc.lpszClassName = holder;
  if (RegisterClassA(&wc) == 0) return 0;
  wc.style |= CS_SAVEBITS;
  wc.lpfnWndProc = popup_proc;
  wc.lpszClassName = popup;
  if (RegisterClassA(&wc) != 0) return 1;
  UnregisterClassA(holder, KVSHR_Instance);
  return 0;
}

int unregister_pair(const char* holder, const char* popup) {
  UnregisterClassA(popup, KVSHR_Instance);
  UnregisterClassA(holder, KVSHR_Instance);
  return 1;
}

}  // namespace kvdd

LRESULT KVAPI KVButtonDDProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdd::holder_proc(kvdd::Kind::kGrid, window, message, wparam, lparam);
}
LRESULT KVAPI KVButtonDDChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdd::entries_popup_proc(window, message, wparam, lparam);
}

int KVAPI KVDropDown_Register(void) {
  return kvdd::register_pair(KV_BUTTONDD_CLASS, KVButtonDDProc, KV_BUTTONDD_POPUP_CLASS, KVButtonDDChildProc);
}
int KVAPI KVDropDown_Unregister(void) { return kvdd::unregister_pair(KV_BUTTONDD_CLASS, KV_BUTTONDD_POPUP_CLASS); }
