// The procedure of the rich-text host window, until the rich-text
// presentation serves its messages.
#include "core/api/rzwindow.h"

// UNFINISHED: the rich-text host window comes with the rich-text
// presentation.
extern "C" LRESULT CALLBACK rzrte_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}
