// The control window of an instance: rzCreateWindow and rzCreateWindowEx.
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "osfile.h"

namespace {

// The system's default-size marker of a width.
constexpr int32_t kDefaultWidth = static_cast<int32_t>(0x80000000u);

// The rich-text presentation lives in a host window that the rich-text
// control library fills. An instance that may show no user interface gets
// none, and neither does any other while that library is missing.
HWND create_richtext_host(RZ_INSTANCE* in) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return nullptr;
  if (!osLibraryExists("kvrtc70j.dll")) return nullptr;
  // UNFINISHED: the library is not part of this system; the host window
  // and its creation record, which are its interface, are not made.
  return nullptr;
}

}  // namespace

extern "C" KVEXPORT HWND KVAPI rzCreateWindowEx(DWORD ex_style, const char*, const char* name, DWORD style,
                                                int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                                HMENU id, HINSTANCE, RZ_INSTANCE* instance) {
  // Nothing is read from a pointer that is no live instance.
  if (!rzInstanceIsLive(instance)) return nullptr;
  if (instance->presentation_style == RZ_STYLE_RICHTEXT) return create_richtext_host(instance);
  if (style & RZ_WS_HSCROLL_ASKED) style |= WS_HSCROLL;
  if (style & RZ_WS_NO_WINDOW) return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(x)));
  HWND window = CreateWindowExA(ex_style, RZ_CLASS_CONTROL, name, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                                width, height, parent, id, rzLibrary()->module, instance);
  if (!window) return nullptr;
  // The control lays itself out on a size change: it gets one even when it
  // already has the size asked for.
  if (width != kDefaultWidth && width != 0 && height != 0) {
    MoveWindow(window, x, y, width + 5, height, FALSE);
    MoveWindow(window, x, y, width, height, TRUE);
    InvalidateRect(window, nullptr, TRUE);
  }
  return window;
}

extern "C" KVEXPORT HWND KVAPI rzCreateWindow(const char* window_class, const char* name, DWORD style, int32_t x,
                                              int32_t y, int32_t width, int32_t height, HWND parent, HMENU id,
                                              HINSTANCE module, RZ_INSTANCE* instance) {
  return rzCreateWindowEx(0, window_class, name, style, x, y, width, height, parent, id, module, instance);
}
