// Icons, cursors and bitmaps between the window manager's parts.
#ifndef KV_USER_WM_ICONS_H
#define KV_USER_WM_ICONS_H
#include <vector>

#include "icon_record.h"
#include "winuser.h"

// Makes record (new'ed) a live icon or cursor and answers its handle.
HICON wm_icon_add(IconRecord* record);
// An icon or cursor of a resource image (for a cursor its hot spot as two
// WORDs first, then the image: a DIB of twice the image's height holding
// the XOR image and below it the AND mask); nullptr with
// ERROR_INVALID_PARAMETER when it is none GDI reads.
IconRecord* wm_icon_of_image(const BYTE* data, DWORD size, BOOL icon);
// Takes a shared handle out of the live ones and answers its record.
IconRecord* wm_icon_take_shared(HICON h);
// Frees the record and its bitmaps.
void wm_icon_free(IconRecord* record);
// The shared handle of a system icon (an IDI_* id), nullptr for another.
HICON wm_system_icon(LPCSTR id);
// A monochrome bitmap stays one, any other becomes one of the screen's
// format; scaled to width x height (0, 0: its own size). nullptr when src is
// no bitmap.
HBITMAP wm_copy_bitmap(HBITMAP src, int width, int height);
// A bitmap of the screen's format of a packed DIB of size bytes; nullptr
// with ERROR_INVALID_PARAMETER when it is none GDI draws.
HBITMAP wm_bitmap_of_dib(const void* packed, DWORD size);
// A new bitmap of a system bitmap (an OBM_* id), nullptr for another.
HBITMAP wm_system_bitmap(LPCSTR id);
// One image of a directory of the images of a picture in several sizes.
struct WmImageEntry {
  int width;
  int height;
  int bits;     // colour depth, 0 when unknown
  DWORD index;  // the caller's number of the image
};
// The entry nearest to cx x cy (0: the first entry's size); of equal
// distance the one of more colours. count is at least 1.
const WmImageEntry* wm_nearest_image(const WmImageEntry* entries, DWORD count, int cx, int cy);
// The pictures of .bmp, .ico and .cur files: the file read whole (false
// when it cannot be read or is too large), a bitmap of a BMP file's bytes,
// and an icon or cursor record of the image of an .ico or .cur file's
// bytes nearest to cx x cy; nullptr with ERROR_INVALID_PARAMETER when the
// bytes are none of these.
bool wm_read_image_file(const char* path, std::vector<BYTE>* bytes);
HBITMAP wm_bitmap_of_bmp(const BYTE* data, DWORD size);
IconRecord* wm_icon_of_ico(const BYTE* data, DWORD size, bool cursor, int cx, int cy);
// The clipboard's conversions: a packed DIB in new global memory of a
// bitmap, and a bitmap of a packed DIB in global memory; nullptr when the
// source is none.
HGLOBAL wm_dib_of_bitmap(HBITMAP bitmap);
HBITMAP wm_bitmap_of_global_dib(HGLOBAL dib);

#endif
