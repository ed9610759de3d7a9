// Menu descriptors: the shared menu of a frame and an object active in
// place, with the widths of its six groups (even groups the container's,
// odd ones the object's). While a descriptor is set on a frame, the
// commands and popup notifications of the object's menus go to the
// object's window; the frame keeps its own.
#include <string.h>

#include "globalmem.h"
#include "ole2.h"

namespace {

struct Descriptor {
  HMENU shared;
  OLEMENUGROUPWIDTHS widths;
};

// What a frame with a descriptor keeps, in one property of its window.
struct Hook {
  WNDPROC previous;
  HOLEMENU descriptor;
  HWND object;
};
const char kHookProp[] = "kvplat.olemenu";

// Whether the top-level position `index` of the shared menu lies in one of
// the object's groups.
bool objects_group(const Descriptor& d, int index) {
  int at = 0;
  for (int group = 0; group < 6; ++group) {
    at += static_cast<int>(d.widths.width[group]);
    if (index < at) return group % 2 == 1;
  }
  return false;
}

// Whether the command `id` or the popup `popup` belongs to the object's menus.
bool objects_item(HOLEMENU descriptor, UINT id, HMENU popup) {
  auto* d = static_cast<Descriptor*>(GlobalLock(descriptor));
  if (!d) return false;
  bool found = false;
  const int n = GetMenuItemCount(d->shared);
  for (int i = 0; i < n && !found; ++i) {
    HMENU sub = GetSubMenu(d->shared, i);
    const bool hit = popup ? sub == popup : sub && GetMenuState(sub, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
    if (hit) found = objects_group(*d, i);
  }
  GlobalUnlock(descriptor);
  return found;
}

LRESULT CALLBACK frame_hook(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* hook = static_cast<Hook*>(GetPropA(hwnd, kHookProp));
  if (!hook) return DefWindowProcA(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_COMMAND:
      if (lparam == 0 && HIWORD(wparam) == 0 && objects_item(hook->descriptor, LOWORD(wparam), nullptr))
        return SendMessageA(hook->object, msg, wparam, lparam);
      break;
    case WM_INITMENUPOPUP:
      if (objects_item(hook->descriptor, 0, reinterpret_cast<HMENU>(wparam)))
        return SendMessageA(hook->object, msg, wparam, lparam);
      break;
    case WM_NCDESTROY: {
      // A frame destroyed with its descriptor still set takes its hook along.
      const WNDPROC previous = hook->previous;
      RemovePropA(hwnd, kHookProp);
      SetWindowLongA(hwnd, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(previous)));
      delete hook;
      return CallWindowProcA(previous, hwnd, msg, wparam, lparam);
    }
    default: break;
  }
  return CallWindowProcA(hook->previous, hwnd, msg, wparam, lparam);
}

void unhook(HWND frame) {
  auto* hook = static_cast<Hook*>(RemovePropA(frame, kHookProp));
  if (!hook) return;
  SetWindowLongA(frame, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(hook->previous)));
  delete hook;
}

}  // namespace

HOLEMENU WINAPI OleCreateMenuDescriptor(HMENU hmenuCombined, LPOLEMENUGROUPWIDTHS lpMenuWidths) {
  if (!hmenuCombined || !lpMenuWidths) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(Descriptor));
  if (!block) return nullptr;
  auto* d = static_cast<Descriptor*>(GlobalLock(block));
  d->shared = hmenuCombined;
  d->widths = *lpMenuWidths;
  GlobalUnlock(block);
  return block;
}

HRESULT WINAPI OleDestroyMenuDescriptor(HOLEMENU holemenu) {
  if (holemenu) GlobalFree(holemenu);
  return S_OK;
}

HRESULT WINAPI OleSetMenuDescriptor(HOLEMENU holemenu, HWND hwndFrame, HWND hwndActiveObject, IOleInPlaceFrame*,
                                    IOleInPlaceActiveObject*) {
  if (!hwndFrame || !IsWindow(hwndFrame)) return E_INVALIDARG;
  unhook(hwndFrame);
  if (!holemenu) return S_OK;
  if (!hwndActiveObject || !IsWindow(hwndActiveObject)) return E_INVALIDARG;
  auto* hook = new Hook{nullptr, holemenu, hwndActiveObject};
  if (!SetPropA(hwndFrame, kHookProp, hook)) {
    delete hook;
    return E_OUTOFMEMORY;
  }
  hook->previous = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(
      SetWindowLongA(hwndFrame, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(frame_hook)))));
  return S_OK;
}
