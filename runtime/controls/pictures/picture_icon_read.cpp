// The icon and cursor file reader over the file's bytes.
#include <string.h>

#include "picture_dib.h"
#include "picture_icon.h"

namespace {

// Built byte by byte, low byte first, so the fields may lie at any alignment in the file data.
uint32_t u32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Rows of a bottom-up plane turned top row first and padded to 16 bits.
std::vector<uint8_t> plane(const uint8_t* rows, size_t stride, int width, int height) {
  // Only the bytes that hold pixels are copied, and the rest of a row stays 0. A width of 17 gives
  // rows of 4 bytes, of which 3 are copied.
  const size_t out_stride = (size_t)((width + 15) / 16 * 2), bytes = (size_t)(width + 7) / 8;
  std::vector<uint8_t> out(out_stride * (size_t)height, 0);
  for (int y = 0; y < height; ++y) memcpy(out.data() + (size_t)y * out_stride, rows + (size_t)(height - 1 - y) * stride, bytes);
  return out;
}

}  // namespace

KvIconResult kv_icon_read(const uint8_t* data, size_t size, bool cursor, int want_width, int want_height,
                          KvIconImage* out) {
  *out = KvIconImage{};
  if (!data || size < 6) return kKvIconCannotOpen;
  const unsigned count = u16(data + 4);
  // The whole directory must lie within the data before an entry is read: two entries need 6 + 32
  // = 38 bytes.
  if ((uint64_t)6 + (uint64_t)count * 16 > size) return kKvIconCannotOpen;
  const uint8_t* chosen = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    int w = e[0], h = e[1];
    if (cursor && w == 0 && h == 0) w = want_width, h = want_height;
    if (w == want_width && h == want_height) {
      chosen = e;
      break;
    }
  }
  if (cursor && !chosen && count) chosen = data + 6 + 16 * (count - 1);
  // The type is tested after the directory, so a file too short for its directory reports
  // kKvIconCannotOpen whatever its type.
  if (u16(data + 2) != (cursor ? 2 : 1) || !chosen) return kKvIconNotProper;
  if (cursor && !((chosen[0] == want_width && chosen[1] == want_height) || (chosen[0] == 0 && chosen[1] == 0)))
    return kKvIconNotProper;
  const uint32_t bytes = u32(chosen + 8), offset = u32(chosen + 12);
  // The offset is tested first so that size - offset cannot wrap. With size 100 and offset 60, a
  // length of 50 is refused because only 40 bytes remain.
  if (offset > size || bytes > size - offset || bytes < 40) return kKvIconNotProper;
  const uint8_t* image = data + offset;
  BITMAPINFOHEADER h;
  // Copied out because the image may start at an unaligned offset.
  memcpy(&h, image, 40);
  // A PNG image starts with its own signature, not with a 40-byte header.
  const int width = want_width, height = want_height;
  if (h.biSize != 40 || h.biWidth != width || h.biHeight != 2 * height || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || width <= 0 || height <= 0)
    return kKvIconNotProper;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kKvIconNotProper;
  // A full colour table is expected at 8 bits or less, whatever biClrUsed says.
  const uint32_t colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
  const uint64_t xor_stride = kv_dib_row_bytes(width, bpp), and_stride = kv_dib_row_bytes(width, 1);
  // For 32 x 32 at 4 bits this is 40 + 64 + (16 + 4) * 32 = 744 bytes.
  const uint64_t need = 40 + (uint64_t)colours * 4 + (xor_stride + and_stride) * (uint64_t)height;
  if (need > bytes) return kKvIconNotProper;
  out->width = width;
  out->height = height;
  // Only cursor entries keep a hot spot in these two fields; an icon gets its centre.
  out->hot_x = cursor ? u16(chosen + 4) : width / 2;
  out->hot_y = cursor ? u16(chosen + 6) : height / 2;
  out->mono = bpp == 1;
  out->dib_header.assign(image, image + 40 + colours * 4);
  auto* head = (BITMAPINFOHEADER*)out->dib_header.data();
  // The copied header now describes the XOR image alone, so the height is halved. A biClrUsed of 0
  // means the full table, which is what was copied.
  head->biHeight = height;
  head->biSizeImage = 0;
  head->biClrUsed = 0;
  // Points into the caller's data, which must outlive any use of xor_bits; the planes below are
  // copies.
  out->xor_bits = image + 40 + colours * 4;
  const uint8_t* and_bits = out->xor_bits + xor_stride * (uint64_t)height;
  out->and_plane = plane(and_bits, (size_t)and_stride, width, height);
  if (out->mono) out->xor_plane = plane(out->xor_bits, (size_t)xor_stride, width, height);
  return kKvIconOk;
}
