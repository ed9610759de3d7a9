// The pixels behind a top-level window: each top-level window has a 32-bpp
// surface of its window rectangle's size, made on first use.
#ifndef KVPLAT_GDI_WINDOW_H
#define KVPLAT_GDI_WINDOW_H
#include "windef.h"
// Sets the size of top's surface, keeping the pixels that overlap; new pixels are white.
void gdi_surface_set_size(HWND top, int width, int height);
// Drops top's surface and every DC that draws on it.
void gdi_surface_drop(HWND top);
// A DC drawing for hwnd on top's surface: device point (0,0) is the surface point origin;
// drawing is clipped to the union of the rectangles (surface coordinates; count 0 draws
// nothing). nullptr when out of memory.
HDC gdi_window_dc(HWND top, HWND hwnd, POINT origin, const RECT* clip, int count);
// Changes the clip of such a DC (BeginPaint narrows it to the update region).
BOOL gdi_window_dc_set_clip(HDC dc, const RECT* clip, int count);
// Frees a DC that gdi_window_dc made; FALSE for any other handle.
BOOL gdi_window_dc_free(HDC dc);
// The window a DC of gdi_window_dc draws for, or nullptr (WindowFromDC).
HWND gdi_window_dc_hwnd(HDC dc);
// Test support: the pixels of top's surface (0x00RRGGBB, row by row), nullptr when none.
const unsigned int* gdi_surface_pixels(HWND top, int* width, int* height);
#endif
