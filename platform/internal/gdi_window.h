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

/* The screen. The window manager names the visible top-level windows from the bottom of the
   z-order up, with their window rectangles on the screen: fills at most max of each and answers
   how many there are (tops and rects may be NULL when max is 0). */
typedef int (*GDI_TOP_LEVELS)(HWND* tops, RECT* rects, int max);
/* Where a window lies: its top-level window and its window rectangle on that window's surface;
   FALSE when hwnd is no window. */
typedef BOOL (*GDI_WINDOW_PLACE)(HWND hwnd, HWND* top, RECT* on_surface);
/* The window manager's answers to those questions. The drawing module asks them only while it
   holds no lock of its own, so they may take the window manager's. */
void gdi_set_screen_hooks(GDI_TOP_LEVELS top_levels, GDI_WINDOW_PLACE place);
/* A DC of the whole screen (GetDC(NULL)): it reads the desktop as the windows compose it at the
   time, and draws on an overlay above every window. nullptr when out of memory. */
HDC gdi_screen_dc(void);
/* What a presenter shows. The damage hook is called, from the drawing thread and possibly with
   the drawing module's lock held, after drawing on a window's surface ends and when a surface
   changes size or goes: it only takes note (it neither draws nor reads the screen). */
typedef void (*GDI_DAMAGE)(void);
void gdi_set_damage_hook(GDI_DAMAGE damage);
/* Copies the screen as kvplat_screenshot(NULL) shows it to out (1024 x 768 pixels, 0x00RRGGBB,
   row by row). Called without the drawing module's lock held, from any thread. */
void gdi_screen_copy(unsigned int* out);
#endif
