// Stand-ins for the surfaces and window DCs of the drawing module until it
// is linked in: no surface, no DC.
#include "winuser.h"

#include "gdi_window.h"

void gdi_surface_set_size(HWND, int, int) {}

void gdi_surface_drop(HWND) {}

HDC gdi_window_dc(HWND, HWND, POINT, const RECT*, int) { return nullptr; }

BOOL gdi_window_dc_set_clip(HDC, const RECT*, int) { return FALSE; }

BOOL gdi_window_dc_free(HDC) { return FALSE; }

HWND gdi_window_dc_hwnd(HDC) { return nullptr; }

const unsigned int* gdi_surface_pixels(HWND, int*, int*) { return nullptr; }
