// Icons and cursors of .ico and .cur files and library entries: the entry
// of the size asked made into a handle, or a message (on request) and 0.
// Animated cursors (.ani) go to the platform's loader as they are.
#include <stdio.h>
#include <string.h>

#include "kvcrt.h"
#include "controls/api/kvshr.h"
#include "picture_dib.h"
#include "picture_entry.h"
#include "picture_icon.h"

namespace {

// String resources of the messages.
constexpr UINT kIconCannotOpen = 1, kIconNotProper = 2, kCursorCannotOpen = 3, kCursorNotProper = 4;

// The string resource is itself the format and gets the name as its single argument, so it may
// hold one %s and no other conversion. The zeroed buffer gives an empty text if the string does
// not load, and a long name is cut at the end of text.
void show(HWND window, UINT id, UINT icon, const char* name) {
  char format[512] = {}, text[1024];
  LoadStringA(KVSHR_Instance, id, format, sizeof format);
  snprintf(text, sizeof text, format, name);
  MessageBoxA(window, text, nullptr, icon | MB_OK);
}

// Gives the instance that owns the window; without a window, or when it reports none, the
// library's own instance is used.
HINSTANCE module_of(HWND window) {
  HINSTANCE inst = window ? (HINSTANCE)(intptr_t)GetWindowLongA(window, GWL_HINSTANCE) : nullptr;
  return inst ? inst : KVSHR_Instance;
}

// The colour image of the entry as a device bitmap of the window's context.
HBITMAP colour_bitmap(HWND window, const KvIconImage& image) {
  // The colour table follows the header in the same block, so this one pointer also serves as the
  // BITMAPINFO below.
  const auto* header = (const BITMAPINFOHEADER*)image.dib_header.data();
  HDC dc = GetDC(window);
  HPALETTE palette = kv_dib_palette(header), old = nullptr;
  if (palette) {
    // The palette must be realised before CreateDIBitmap, which maps the DIB's colours through the
    // context.
    old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  HBITMAP b = CreateDIBitmap(dc, header, CBM_INIT, image.xor_bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
  if (palette) {
    // A palette still selected in a context cannot be deleted, so the old one goes back first.
    SelectPalette(dc, old, FALSE);
    DeleteObject(palette);
  }
  ReleaseDC(window, dc);
  return b;
}

// A one-bit image goes to CreateCursor as its two planes. A colour image needs CreateIconIndirect,
// where FALSE asks for a cursor and makes the hot spot count.
HCURSOR make_cursor(HWND window, const KvIconImage& image) {
  if (image.mono)
    return CreateCursor(module_of(window), image.hot_x, image.hot_y, image.width, image.height,
                        image.and_plane.data(), image.xor_plane.data());
  HBITMAP colour = colour_bitmap(window, image);
  HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, image.and_plane.data());
  HCURSOR made = nullptr;
  if (colour && mask) {
    ICONINFO info{FALSE, (DWORD)image.hot_x, (DWORD)image.hot_y, mask, colour};
    made = CreateIconIndirect(&info);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the cursor was
  // made.
  if (colour) DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return made;
}

// CreateIcon wants bits in the device's format, so the image is first made a device bitmap and its
// bits are read back. Monochrome icons take this way too.
HICON make_icon(HWND window, const KvIconImage& image) {
  HBITMAP colour = colour_bitmap(window, image);
  BITMAP bm{};
  if (!colour || !GetObjectA(colour, sizeof bm, &bm)) {
    if (colour) DeleteObject(colour);
    return nullptr;
  }
  // The size follows the device bitmap's depth, not the file's: 32 x 32 at 32 bits gives 128 bytes
  // a row and 4096 in all.
  const LONG bytes = (LONG)(((bm.bmBitsPixel * bm.bmPlanes * image.width + 31) / 32) * 4 * image.height);
  std::vector<uint8_t> bits((size_t)bytes);
  HICON made = nullptr;
  if (GetBitmapBits(colour, bytes, bits.data()) > 0)
    made = CreateIcon(module_of(window), image.width, image.height, (BYTE)bm.bmPlanes, (BYTE)bm.bmBitsPixel,
                      image.and_plane.data(), bits.data());
  DeleteObject(colour);
  return made;
}

// The icon (cursor false) or cursor of the name at width x height.
HICON load(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HWND window, const char* name, bool show_errors, char** list,
           bool cursor, int width, int height) {
  if (!pool || !name || !*name) return nullptr;
  uint32_t size = 0;
  void* data = kv_read_picture_data(pool, sub, list, name, nullptr, &size);
  KvIconImage image;
  // When nothing could be read, data is null and size 0, which the reader answers with
  // kKvIconCannotOpen.
  const KvIconResult read = kv_icon_read((const uint8_t*)data, size, cursor, width, height, &image);
  HICON made = nullptr;
  if (read == kKvIconOk) made = cursor ? make_cursor(window, image) : make_icon(window, image);
  // The block is freed only after the handle is made, because image.xor_bits points into it.
  kvstg_fee(pool, data);
  if (!made && show_errors) {
    // An image that was read well but gave no handle also counts as proper, so it is reported with
    // the "cannot open" message.
    const bool proper = read != kKvIconNotProper;
    if (cursor)
      show(window, proper ? kCursorCannotOpen : kCursorNotProper, proper ? MB_ICONEXCLAMATION : MB_ICONSTOP, name);
    else
      show(window, proper ? kIconCannotOpen : kIconNotProper, proper ? MB_ICONEXCLAMATION : MB_ICONSTOP, name);
  }
  return made;
}

}  // namespace

HCURSOR KVAPI osLoadCursor(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                           int32_t show_errors, char** library_list) {
  if (!name) return nullptr;
  const char* dot = (const char*)_mbsrchr((const unsigned char*)name, '.');
  // The extension is compared without regard to case. This path uses neither pool nor library list
  // and shows no message, even when show_errors is set.
  if (dot && !_stricmp(dot + 1, "ani")) return LoadCursorFromFileA(name);
  return load(pool, subpool, window, name, show_errors != 0, library_list, true, GetSystemMetrics(SM_CXCURSOR),
              GetSystemMetrics(SM_CYCURSOR));
}

HICON KVAPI osLoadIconEx(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                         int32_t show_errors, char** library_list, int32_t width, int32_t height) {
  return load(pool, subpool, window, name, show_errors != 0, library_list, false, width, height);
}

HICON KVAPI osLoadIcon(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                       int32_t show_errors, char** library_list) {
  return osLoadIconEx(pool, subpool, window, name, show_errors, library_list, GetSystemMetrics(SM_CXICON),
                      GetSystemMetrics(SM_CYICON));
}
