// Device-independent bitmaps: their headers read and checked, and their
// rows converted to and from the 32-bit pixels every surface holds.
// Headers, colour tables and bits come from files and callers: every size
// is checked before a byte is read, and nothing is written outside the
// rows asked for.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "surface.h"

namespace kvgdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool top_down = false;
  int bpp = 0;  // 1, 4, 8, 16, 24 or 32
  DWORD compression = BI_RGB;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue of 16 and 32 bits a pixel
  int colours = 0;                // entries of the colour table
  uint32_t table[256] = {};       // pixels 0x00RRGGBB
  size_t stride = 0;              // bytes of an uncompressed row, whole DWORDs
  size_t image_size = 0;          // bytes of the bits: stride * height, or the RLE data's size
  size_t header_size = 0;         // header, bit-field masks and colour table
  bool core = false;              // a 12-byte BITMAPCOREHEADER
  // The index of a pixel's row in the bits (bottom-up DIBs start at the bottom).
  int stored_row(int y) const { return top_down ? y : height - 1 - y; }
};

// Reads the header of a BITMAPINFO (or a core header) with its masks and its
// colour table; size is how many bytes may be read (SIZE_MAX when the caller
// does not know). Colours of DIB_PAL_COLORS tables index the default palette.
// False for what GDI does not draw: other bit counts or planes, compressions
// that do not suit the bit count, more pixels than a bitmap may hold, more
// colours than the bit count can index. Without with_table only the header
// and masks are read: the colour table is the caller's to fill.
bool read_dib_format(const void* info, size_t size, UINT usage, DibFormat& f, bool with_table = true);

// The pixels of a whole picture (top row first), owned; empty when too
// large for memory.
struct Picture {
  std::unique_ptr<uint32_t[]> px;
  Surface s;
  bool make(int width, int height);
};

// Decodes the stored rows [scan0, scan0 + scans) of the bits (stored row 0
// is the bottom one of a bottom-up DIB) into the picture's rows; bits holds
// bits_size bytes. RLE data (scan0 0, scans the height) leaves the pixels it
// skips as they are. False when the bits are too short.
bool decode_dib(const DibFormat& f, const uint8_t* bits, size_t bits_size, int scan0, int scans, const Surface& pic);
// Writes the picture's rows as the stored rows [scan0, scan0 + scans) in the
// uncompressed format; colours of 1, 4 and 8 bits a pixel become the nearest
// entry of the table.
void encode_dib(const DibFormat& f, const Surface& pic, int scan0, int scans, uint8_t* bits);

// Decodes RLE4 or RLE8 data into the palette indices of a width x height
// picture, row 0 the bottom one as the data goes; pixels the data skips are
// -1. Runs and deltas that leave the picture are cut at its edge; data that
// ends early leaves the rest skipped.
void decode_rle(const uint8_t* data, size_t size, int bpp, int width, int height, int16_t* out);

// The colour table GetDIBits writes for a bitmap of 1, 4 or 8 bits a pixel:
// black and white; the 16 standard colours (silver 7, grey 8); the 16 followed
// by a 6 x 6 x 6 colour cube and 24 greys.
void default_table(int bpp, uint32_t* table);
// The index of the table entry nearest to the pixel (the first of equals).
int nearest(const uint32_t* table, int count, uint32_t px);
// The 20 colours of the default logical palette.
extern const uint32_t kDefaultPalette[20];

}  // namespace kvgdi
