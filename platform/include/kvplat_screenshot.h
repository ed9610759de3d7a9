/* Pictures of what the system drew, for tests and for a person to look at. */
#ifndef KVPLAT_SCREENSHOT_H
#define KVPLAT_SCREENSHOT_H
#include "windef.h"

/* Writes an RGB PNG file at path (a path of the host): for NULL the whole
 * screen as shown (the top-level windows in z-order over the desktop, with
 * what screen DCs drew above them), else the window's rectangle as its
 * top-level window's surface holds it. FALSE when the window has no pixels
 * or the file cannot be written. */
KVPLAT_API BOOL kvplat_screenshot(HWND hwnd, LPCSTR path);
/* The same pixels as a new 32-bit DIB section (the caller deletes it); NULL
 * when the window has no pixels. */
KVPLAT_API HBITMAP kvplat_screen_bitmap(HWND hwnd);

#endif
