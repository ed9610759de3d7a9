// Screenshots: a window's pixels or the screen's written as an RGB PNG file.
#include "kvplat_screenshot.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "dc.h"
#include "screen.h"

namespace {

// The rows through libpng, which reports its errors by longjmp.
bool encode(png_structp png, png_infop info, FILE* f, const uint32_t* px, int w, int h, int stride, png_byte* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = px + (ptrdiff_t)y * stride;
    for (int x = 0; x < w; ++x) {
      row[3 * x] = (png_byte)(s[x] >> 16);
      row[3 * x + 1] = (png_byte)(s[x] >> 8);
      row[3 * x + 2] = (png_byte)s[x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

bool write_png(const char* path, const uint32_t* px, int w, int h, int stride) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  std::vector<png_byte> row((size_t)w * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && encode(png, info, f, px, w, h, stride, row.data());
  png_destroy_write_struct(&png, &info);
  return (fclose(f) == 0) & ok;
}

}  // namespace

using namespace kvgdi;

namespace {

// Hands the pixels of the window (the whole screen for none) to use, with
// the module's lock held; FALSE when the window has no pixels.
template <class Use>
BOOL with_pixels(HWND hwnd, Use use) {
  if (!hwnd) {
    capture_screen_layout();
    Lock lock(gdi_mutex());
    WinSurface& s = composed_screen();
    return use(s.px.get(), s.width, s.height, s.width);
  }
  // A window the window manager does not know may still be a surface's own.
  HWND top = hwnd;
  RECT r{0, 0, INT32_MAX, INT32_MAX};
  if (!window_place(hwnd, &top, &r)) top = hwnd;
  Lock lock(gdi_mutex());
  WinSurface* s = find_window_surface(top);
  if (!s || !s->px) return FALSE;
  RECT in{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s->width),
          std::min<LONG>(r.bottom, s->height)};
  if (in.left >= in.right || in.top >= in.bottom) return FALSE;
  return use(s->px.get() + (size_t)in.top * s->width + in.left, in.right - in.left, in.bottom - in.top, s->width);
}

}  // namespace

BOOL kvplat_screenshot(HWND hwnd, LPCSTR path) {
  if (!path) return FALSE;
  return with_pixels(hwnd, [&](const uint32_t* px, int w, int h, int stride) {
    return write_png(path, px, w, h, stride) ? TRUE : FALSE;
  });
}

HBITMAP kvplat_screen_bitmap(HWND hwnd) {
  std::vector<uint32_t> copy;
  int width = 0, height = 0;
  if (!with_pixels(hwnd, [&](const uint32_t* px, int w, int h, int stride) {
        copy.resize((size_t)w * h);
        for (int y = 0; y < h; ++y) memcpy(copy.data() + (size_t)y * w, px + (size_t)y * stride, (size_t)w * 4);
        width = w, height = h;
        return TRUE;
      }))
    return nullptr;
  // The bitmap is made once the module's lock is let go.
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, (const BITMAPINFO*)&header, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) memcpy(bits, copy.data(), copy.size() * 4);
  return bitmap;
}
