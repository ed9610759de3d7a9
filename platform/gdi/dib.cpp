// DIB headers, colour tables and the pixel formats of uncompressed rows.
#include "dib.h"

#include "errhandlingapi.h"
#include "kvplat_dib.h"
#include "winerror.h"

#include <string.h>

#include <algorithm>
#include <new>

namespace kvgdi {
namespace {

// No picture GDI keeps is larger; they keep every byte and pixel count far
// from overflow.
constexpr long long kMaxImageBytes = 1LL << 30;
// At most four bytes are stored for a pixel, row padding included, so an uncompressed picture
// within this limit takes at most 1 << 28 bytes. 8192 x 8192 just fits.
constexpr long long kMaxPixels = 1LL << 26;

// Copies rather than casts, since masks and pixels may lie at unaligned addresses.
uint32_t load32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
uint16_t load16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// A mask of one run of set bits.
bool contiguous(uint32_t m) {
  if (!m) return false;
  // Adding the lowest set bit carries through an unbroken run and leaves none of the mask: 0x07E0
  // + 0x20 = 0x0800. A gap stops the carry: 0x0500 + 0x100 = 0x0600, which still shares 0x0400
  // with the mask.
  uint32_t low = m & (~m + 1);
  return ((m + low) & m) == 0;
}

// The place and width of one colour's field in a pixel, worked out from its mask. get steps by
// bits, so the mask must have at least one bit set; read_dib_format sees to that for 16 and 32
// bits a pixel.
struct Channel {
  int shift = 0, bits = 0;
  explicit Channel(uint32_t mask) {
    while (mask && !(mask >> shift & 1)) ++shift;
    while (shift + bits < 32 && mask >> (shift + bits) & 1) ++bits;
  }
  // The channel's value as 8 bits: narrow ones repeat their bits downwards.
  uint32_t get(uint32_t v) const {
    // A shift by 32 is undefined, so a mask of all 32 bits takes 0 - 1, which is all ones.
    uint32_t c = (v >> shift) & ((bits >= 32 ? 0 : 1u << bits) - 1);
    if (bits >= 8) return c >> (bits - 8) & 0xFF;
    uint32_t r = 0;
    // With 5 bits, pos runs 3, -2: the value 16 gives 16 << 3 | 16 >> 2 = 0x84, and 31 gives 0xFF,
    // so full intensity stays full.
    for (int pos = 8 - bits; pos > -bits; pos -= bits) r |= pos >= 0 ? c << pos : c >> -pos;
    return r & 0xFF;
  }
  uint32_t put(uint32_t c8) const {
    // Narrow fields keep the top bits, which undoes get. Wider ones are scaled with rounding, so
    // that 255 fills the field: 1023 in 10 bits.
    uint32_t c = bits <= 8 ? c8 >> (8 - bits) : (uint32_t)(((uint64_t)c8 * ((1ull << bits) - 1) + 127) / 255);
    return c << shift;
  }
};

uint32_t from_masks(const DibFormat& f, uint32_t v) {
  return Channel(f.masks[0]).get(v) << 16 | Channel(f.masks[1]).get(v) << 8 | Channel(f.masks[2]).get(v);
}
uint32_t to_masks(const DibFormat& f, uint32_t px) {
  return Channel(f.masks[0]).put(px >> 16 & 0xFF) | Channel(f.masks[1]).put(px >> 8 & 0xFF) |
         Channel(f.masks[2]).put(px & 0xFF);
}

constexpr uint32_t kStandard16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

// The 16 standard colours are split here, eight at each end with four others between them, so red
// is index 13 here but 9 in kStandard16.
const uint32_t kDefaultPalette[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                      0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                      0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Pixels start at zero. The surface points into px and is good only as long as this picture keeps
// that memory; on failure it is left empty.
bool Picture::make(int width, int height) {
  px.reset(new (std::nothrow) uint32_t[(size_t)width * height]());
  s = px ? Surface{px.get(), width, height, width, false} : Surface{};
  return px != nullptr;
}

// Checks run from the header outwards, each before the reads that depend on it. On failure f may
// be partly filled, so it counts only when the result is true.
bool read_dib_format(const void* info, size_t size, UINT usage, DibFormat& f, bool with_table) {
  const uint8_t* p = (const uint8_t*)info;
  if (!p || size < 12 || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
  f = DibFormat{};
  uint32_t hsize = load32(p);
  long long width, height;
  int planes;
  uint32_t clr_used = 0, size_image = 0;
  if (hsize == sizeof(BITMAPCOREHEADER)) {
    f.core = true;
    width = load16(p + 4);
    height = load16(p + 6);
    planes = load16(p + 8);
    f.bpp = load16(p + 10);
  } else {
    // When size is SIZE_MAX the comparison with it refuses nothing; the limit of 1024 then bounds
    // how far past info the table is looked for.
    if (hsize < sizeof(BITMAPINFOHEADER) || hsize > size || hsize > 1024) return false;
    width = (int32_t)load32(p + 4);
    height = (int32_t)load32(p + 8);
    planes = load16(p + 12);
    f.bpp = load16(p + 14);
    f.compression = load32(p + 16);
    size_image = load32(p + 20);
    clr_used = load32(p + 32);
  }
  // INT32_MIN is refused because its magnitude, 2147483648, does not fit the int that holds the
  // height.
  if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return false;
  f.top_down = height < 0;
  height = height < 0 ? -height : height;
  switch (f.bpp) {
    case 1: case 4: case 8: case 24: break;
    // 16 and 32 bits a pixel need the longer header; with a core header they fall through to the
    // refusal.
    case 16: case 32: if (!f.core) break; [[fallthrough]];
    default: return false;
  }
  bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
  if ((f.compression == BI_RLE8 && f.bpp != 8) || (f.compression == BI_RLE4 && f.bpp != 4) ||
      (f.compression == BI_BITFIELDS && f.bpp != 16 && f.bpp != 32) || f.compression > BI_BITFIELDS ||
      (rle && f.top_down))
    return false;
  f.width = (int)width;
  f.height = (int)height;
  // Rounds the row's bits up to whole DWORDs: 5 pixels of 24 bits are 120 bits, hence 16 bytes.
  f.stride = (size_t)((width * f.bpp + 31) / 32 * 4);
  // The pixel count comes first: it fits a long long for every int width and height, while stride
  // * height might not. RLE data has no size that follows from the dimensions, so its header must
  // state one.
  if (width * height > kMaxPixels || (long long)f.stride * height > kMaxImageBytes ||
      (rle && (size_image == 0 || size_image > kMaxImageBytes)))
    return false;
  f.image_size = rle ? size_image : f.stride * (size_t)height;

  size_t pos = hsize;
  if (f.compression == BI_BITFIELDS) {
    // A plain header has the masks after it; the longer ones hold them.
    size_t at = hsize == sizeof(BITMAPINFOHEADER) ? hsize : 40;
    if (at + 12 > size || (hsize != sizeof(BITMAPINFOHEADER) && hsize < at + 12)) return false;
    for (int i = 0; i < 3; ++i) f.masks[i] = load32(p + at + 4 * i);
    for (uint32_t m : f.masks)
      if (!contiguous(m) || (f.bpp == 16 && m > 0xFFFF)) return false;
    // Fields that share a bit could not be written independently by to_masks.
    if ((f.masks[0] & f.masks[1]) || (f.masks[0] & f.masks[2]) || (f.masks[1] & f.masks[2])) return false;
    if (hsize == sizeof(BITMAPINFOHEADER)) pos += 12;
  } else if (f.bpp == 16) {
    f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
  } else if (f.bpp == 32) {
    f.masks[0] = 0xFF0000, f.masks[1] = 0x00FF00, f.masks[2] = 0x0000FF;
  }

  long long most = f.bpp <= 8 ? 1LL << f.bpp : 256;
  // A count of zero means a full table up to 8 bits a pixel and no table above that. Deeper
  // formats may still carry up to 256 entries, which are skipped but counted in header_size.
  long long colours = clr_used ? (long long)clr_used : f.bpp <= 8 ? most : 0;
  if (colours > most) return false;
  if (!with_table) {
    f.header_size = pos;
    return true;
  }
  size_t entry = usage == DIB_PAL_COLORS ? 2 : f.core ? 3 : 4;
  // pos never exceeds size here, because the header and any masks after it were checked against
  // it, so the subtraction cannot wrap.
  if ((size_t)colours * entry > size - pos) return false;
  f.colours = f.bpp <= 8 ? (int)colours : 0;
  for (int i = 0; i < f.colours; ++i) {
    const uint8_t* e = p + pos + (size_t)i * entry;
    if (usage == DIB_PAL_COLORS) {
      unsigned k = load16(e);
      // Indices past the 20 default colours become black.
      f.table[i] = k < 20 ? kDefaultPalette[k] : 0;
    } else {
      f.table[i] = (uint32_t)e[2] << 16 | (uint32_t)e[1] << 8 | e[0];
    }
  }
  f.header_size = pos + (size_t)colours * entry;
  return true;
}

bool decode_dib(const DibFormat& f, const uint8_t* bits, size_t bits_size, int scan0, int scans, const Surface& pic) {
  if (!bits) return false;
  // A pixel may hold an index beyond a short table; it becomes black instead of reading unset
  // entries.
  auto colour = [&](unsigned index) { return index < (unsigned)f.colours ? f.table[index] : 0u; };
  if (f.compression == BI_RLE8 || f.compression == BI_RLE4) {
    std::unique_ptr<int16_t[]> idx(new (std::nothrow) int16_t[(size_t)f.width * f.height]);
    if (!idx) return false;
    decode_rle(bits, std::min(bits_size, f.image_size), f.bpp, f.width, f.height, idx.get());
    for (int y = 0; y < f.height && y < pic.height; ++y) {
      // decode_rle numbers rows from the bottom: in a picture of height 3, top row 0 comes from
      // index row 2.
      const int16_t* src = idx.get() + (size_t)(f.height - 1 - y) * f.width;
      uint32_t* row = pic.row(y);
      for (int x = 0; x < f.width && x < pic.width; ++x)
        if (src[x] >= 0) row[x] = colour((unsigned)src[x]);
    }
    return true;
  }
  if (scans < 0 || scan0 < 0 || (size_t)scans * f.stride > bits_size) return false;
  uint32_t colours[256];
  // Filling all 256 entries lets the 8-bit loop index without a check for each pixel.
  for (unsigned i = 0; i < 256; ++i) colours[i] = colour(i);
  for (int k = 0; k < scans; ++k) {
    int stored = scan0 + k;
    if (stored >= f.height) break;
    int y = f.stored_row(stored);
    // Skips rather than stops: in a bottom-up DIB taller than the picture, the rows that fit come
    // later.
    if (y >= pic.height) continue;
    // bits starts at stored row scan0, so the offset counts from k and not from stored.
    const uint8_t* s = bits + (size_t)k * f.stride;
    uint32_t* row = pic.row(y);
    int w = std::min(f.width, pic.width);
    // One loop a format: large pictures are decoded row by row.
    switch (f.bpp) {
      case 1:
        for (int x = 0; x < w; ++x) row[x] = colour(s[x >> 3] >> (7 - (x & 7)) & 1);
        break;
      case 4:
        for (int x = 0; x < w; ++x) row[x] = colour(x & 1 ? s[x >> 1] & 15 : s[x >> 1] >> 4);
        break;
      case 8:
        for (int x = 0; x < w; ++x) row[x] = colours[s[x]];
        break;
      case 16:
        for (int x = 0; x < w; ++x) row[x] = from_masks(f, load16(s + 2 * x));
        break;
      case 24:
        for (int x = 0; x < w; ++x, s += 3) row[x] = (uint32_t)s[2] << 16 | (uint32_t)s[1] << 8 | s[0];
        break;
      default:
        for (int x = 0; x < w; ++x) row[x] = from_masks(f, load32(s + 4 * x));
        break;
    }
  }
  return true;
}

// bits must have room for scans * stride bytes. Rows outside the DIB's height are left untouched
// there.
void encode_dib(const DibFormat& f, const Surface& pic, int scan0, int scans, uint8_t* bits) {
  for (int k = 0; k < scans; ++k) {
    int stored = scan0 + k;
    if (stored < 0 || stored >= f.height) continue;
    int y = f.stored_row(stored);
    uint8_t* d = bits + (size_t)k * f.stride;
    // The 1 and 4 bit cases OR their pixels in, so the row must start at zero; this also clears
    // the padding.
    memset(d, 0, f.stride);
    if (y >= pic.height) continue;
    const uint32_t* row = pic.row(y);
    int w = std::min(f.width, pic.width);
    for (int x = 0; x < w; ++x) {
      uint32_t px = row[x] & 0xFFFFFF;
      switch (f.bpp) {
        case 1: d[x >> 3] |= (uint8_t)((nearest(f.table, f.colours, px) & 1) << (7 - (x & 7))); break;
        case 4: d[x >> 1] |= (uint8_t)((nearest(f.table, f.colours, px) & 15) << (x & 1 ? 0 : 4)); break;
        case 8: d[x] = (uint8_t)nearest(f.table, f.colours, px); break;
        case 16: {
          uint32_t v = to_masks(f, px);
          d[2 * x] = (uint8_t)v, d[2 * x + 1] = (uint8_t)(v >> 8);
          break;
        }
        case 24: d[3 * x] = (uint8_t)px, d[3 * x + 1] = (uint8_t)(px >> 8), d[3 * x + 2] = (uint8_t)(px >> 16); break;
        default: {
          uint32_t v = to_masks(f, px);
          memcpy(d + 4 * x, &v, 4);
          break;
        }
      }
    }
  }
}

// table must have room for 1 << bpp entries.
void default_table(int bpp, uint32_t* table) {
  if (bpp == 1) {
    table[0] = 0, table[1] = 0xFFFFFF;
    return;
  }
  memcpy(table, kStandard16, sizeof kStandard16);
  if (bpp == 4) return;
  // Cube entry (r, g, b) lands at 16 + 36r + 6g + b, so 0x336699, steps 1, 2 and 3, is index 67.
  // The greys then fill 232 to 255 with levels 8 to 238.
  int i = 16;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table[i++] = (uint32_t)(r * 51) << 16 | (uint32_t)(g * 51) << 8 | (uint32_t)(b * 51);
  for (int k = 0; k < 24; ++k) {
    uint32_t v = (uint32_t)(8 + k * 10);
    table[i++] = v << 16 | v << 8 | v;
  }
}

int nearest(const uint32_t* table, int count, uint32_t px) {
  int best = 0;
  long long best_d = -1;
  for (int i = 0; i < count; ++i) {
    int dr = (int)(table[i] >> 16 & 0xFF) - (int)(px >> 16 & 0xFF);
    int dg = (int)(table[i] >> 8 & 0xFF) - (int)(px >> 8 & 0xFF);
    int db = (int)(table[i] & 0xFF) - (int)(px & 0xFF);
    long long d = (long long)dr * dr + (long long)dg * dg + (long long)db * db;
    // The strict comparison keeps the first of equal entries; -1 marks that none has been measured
    // yet. An empty table gives 0.
    if (best_d < 0 || d < best_d) best = i, best_d = d;
    if (!d) break;
  }
  return best;
}

}  // namespace kvgdi

// Returns the offset of the bits in the packed DIB, or 0 on failure. Only the header, masks and
// table are checked against size; the bits' size is computed or taken from the header, not
// compared with what follows.
DWORD kvplat_dib_size(const void* packed, DWORD size, UINT usage, DWORD* bits_size) {
  kvgdi::DibFormat f;
  if (bits_size) *bits_size = 0;
  if (!kvgdi::read_dib_format(packed, size, usage, f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bits_size) *bits_size = (DWORD)f.image_size;
  return (DWORD)f.header_size;
}
