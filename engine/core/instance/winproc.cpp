// The procedures of the engine's window classes. The control attaches the
// instance it is created for and releases it when it is destroyed.
// UNFINISHED: every other message goes to the default procedure until the
// presentation handles them.
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"

extern "C" LRESULT CALLBACK rzWinProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE && lparam) {
    // Only an instance the engine made is written to: a stray creation
    // parameter leaves the window without one.
    void* param = reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams;
    if (rzInstanceIsLive(param)) rzInstanceAttach(static_cast<RZ_INSTANCE*>(param), window);
  } else if (message == WM_DESTROY) {
    // The window owns the instance it holds: both go together.
    if (RZ_INSTANCE* in = rzInstanceFromWindow(window)) rzInstanceRelease(in);
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzWinProcListbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}
