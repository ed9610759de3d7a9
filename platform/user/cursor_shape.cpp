// The cursor the desktop shows, read for a presenter: a system cursor by its
// id, another one as the two planes of its masks.
#include <string.h>

#include <vector>

#include "display_host.h"
#include "icon_record.h"
#include "wingdi.h"
#include "wm_state.h"

namespace {

// The bitmap's pixels as 32-bit colours, top row first; empty when it
// cannot be read.
std::vector<DWORD> pixels_of(HBITMAP bitmap, int width, int height) {
  std::vector<DWORD> out((size_t)width * height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, (UINT)height, out.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) out.clear();
  return out;
}

bool dark(DWORD colour) {
  return (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) < 128 * 100;
}

// An id for the planes: never 0, never a system cursor's id.
unsigned id_of(const KVDISPLAY_CURSOR& c) {
  unsigned h = 2166136261u;
  auto mix = [&h](const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ ((const unsigned char*)data)[i]) * 16777619u;
  };
  mix(&c.width, sizeof c.width * 4);
  mix(c.shape, sizeof c.shape);
  mix(c.mask, sizeof c.mask);
  return h | 0x80000000u;
}

}  // namespace

void wm_cursor_shape(KVDISPLAY_CURSOR* out) {
  memset(out, 0, sizeof *out);
  HCURSOR cursor = nullptr;
  int shown = 0;
  wm_locked([&] {
    cursor = wm_current_cursor(&shown);
    return 0;
  });
  if (!cursor || shown < 0) return;
  if (const IconRecord* system = wm_system_cursor_record(cursor)) {
    out->system = out->id = wm_system_cursor_id(cursor);
    out->width = system->width;
    out->height = system->height;
    return;
  }
  const IconRecord* r = icon_record(cursor);
  if (!r || !r->mask) return;
  const int w = r->width < KVDISPLAY_CURSOR_MAX ? r->width : KVDISPLAY_CURSOR_MAX;
  const int h = r->height < KVDISPLAY_CURSOR_MAX ? r->height : KVDISPLAY_CURSOR_MAX;
  // A monochrome cursor's image lies below its mask.
  std::vector<DWORD> masks = pixels_of(r->mask, r->width, r->color ? r->height : 2 * r->height);
  std::vector<DWORD> image = r->color ? pixels_of(r->color, r->width, r->height) : std::vector<DWORD>();
  if (masks.empty() || (r->color && image.empty())) return;
  const DWORD* xor_bits = r->color ? image.data() : masks.data() + (size_t)r->width * r->height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = (size_t)y * r->width + x;
      const bool and_bit = (masks[at] & 0xFFFFFF) != 0;
      const bool black = dark(xor_bits[at]);
      // Transparent where the mask keeps the screen and the image adds nothing.
      if (and_bit && black) continue;
      const int bit = y * (KVDISPLAY_CURSOR_MAX / 8) * 8 + x;
      out->mask[bit / 8] |= (unsigned char)(0x80 >> (bit % 8));
      if (black || and_bit) out->shape[bit / 8] |= (unsigned char)(0x80 >> (bit % 8));
    }
  out->width = w;
  out->height = h;
  out->hot_x = (int)r->hotspot_x < w ? (int)r->hotspot_x : w - 1;
  out->hot_y = (int)r->hotspot_y < h ? (int)r->hotspot_y : h - 1;
  out->id = id_of(*out);
}
