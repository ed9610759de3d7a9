/* Pictures of file bytes from outside (library entries and the like): the
 * bytes of a BMP file, and of an .ico or .cur file. Every count, offset and
 * size is checked against the bytes given. */
#ifndef KVPLAT_PICTURE_H
#define KVPLAT_PICTURE_H
#include "winuser.h"

/* A bitmap of the screen's format, or NULL with ERROR_INVALID_PARAMETER. */
KVPLAT_API HBITMAP kvplat_bitmap_of_bmp(const BYTE* data, DWORD size);
/* An icon (icon TRUE) or cursor of the file's image nearest to cx x cy
 * (0: the system's size), at that size; the caller's own, never shared.
 * NULL with ERROR_INVALID_PARAMETER when the bytes are none. */
KVPLAT_API HICON kvplat_icon_of_ico(const BYTE* data, DWORD size, BOOL icon, int cx, int cy);

#endif
