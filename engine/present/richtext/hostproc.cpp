// The host window of the rich-text presentation: the rich-text library
// creates its editor inside it and serves every message; the engine only
// ends the instance when the window goes.
#include <string.h>

#include "core/api/rzwindow.h"
#include "richtext_local.h"

namespace {

// The library's window procedure, from the window's "RTC" block; null
// before the library made its data.
WNDPROC library_proc(HWND window) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(window, RZRTE_PROPERTY));
  if (!block) return nullptr;
  auto* words = static_cast<void**>(GlobalLock(block));
  if (!words) return nullptr;
  const auto* data = static_cast<const unsigned char*>(words[0]);
  GlobalUnlock(block);
  if (!data) return nullptr;
  WNDPROC proc;
  memcpy(&proc, data + RZRTE_WNDPROC_OFFSET, sizeof proc);
  return proc;
}

// The library makes its editor. It stays loaded while such a window
// exists (the instance and the runtime hold it), so the reference taken
// here is given back at once.
LRESULT create(HWND window, WPARAM wparam, LPARAM lparam) {
  HMODULE library = LoadLibraryA(RZRTE_LIBRARY);
  if (!library) return 0;
  auto proc = reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(library, RZRTE_LIBRARY_PROC)));
  if (proc) proc(window, WM_CREATE, wparam, lparam);
  FreeLibrary(library);
  return 0;
}

}  // namespace

extern "C" LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return create(window, wparam, lparam);
  WNDPROC proc = library_proc(window);
  if (message == WM_DESTROY) {
    if (proc) proc(window, message, wparam, lparam);
    if (RZ_INSTANCE* in = rzrte::instance(window)) {
      rzrte::exit_areas_close(in);
      rzInstanceRelease(in);
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  return proc ? proc(window, message, wparam, lparam) : DefWindowProcA(window, message, wparam, lparam);
}
