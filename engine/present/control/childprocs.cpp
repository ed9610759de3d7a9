// The procedures of the engine's other window classes, until the list box,
// the static child and the rich-text host serve their messages.
#include "core/api/rzwindow.h"

// UNFINISHED: the list box and static children and the rich-text host
// window come with the in-place editing and rich-text presentation.
extern "C" LRESULT CALLBACK rzWinProcListbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

extern "C" LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}
