// Pens, brushes and bitmaps.
#pragma once
#include <stdlib.h>

#include <memory>
#include <vector>

#include "dib.h"
#include "gdiobj.h"
#include "surface.h"

namespace kvgdi {

struct Dc;

struct Pen : Object {
  static constexpr int kType = OBJ_PEN;
  Pen() : Object(OBJ_PEN) {}
  int describe(int c, void* pv) const override { return copy_record(&lp, sizeof lp, c, pv); }
  LOGPEN lp{};
};

struct Brush : Object {
  static constexpr int kType = OBJ_BRUSH;
  Brush() : Object(OBJ_BRUSH) {}
  int describe(int c, void* pv) const override { return copy_record(&lb, sizeof lb, c, pv); }
  LOGBRUSH lb{};
  // Hatches and patterns: the cells, row by row. A hatch cell is 1 where the
  // hatch lines are (the brush colour), 0 for the background; a monochrome
  // pattern is 0 (text colour) or 1 (background colour); a colour pattern
  // holds pixels.
  std::vector<uint32_t> cells;
  int cell_w = 0, cell_h = 0;
  bool mono_cells = false;
};

// Frees the pixels make_bitmap takes (a large block is kept a while for
// the next bitmap of its size).
void release_pixels(uint32_t* p);
struct PixelsFree {
  void operator()(uint32_t* p) const { release_pixels(p); }
};

struct Bitmap : Object {
  static constexpr int kType = OBJ_BITMAP;
  Bitmap() : Object(OBJ_BITMAP) {}
  ~Bitmap() override;
  int describe(int c, void* pv) const override;
  Surface surface;
  int bpp = 32;
  std::unique_ptr<uint32_t[], PixelsFree> store;  // the pixels; a 32-bit DIB section's are its bits
  bool dib = false;
  BITMAPINFOHEADER bih{};
  Dc* owner = nullptr;  // the memory DC it is selected into
  // DIB sections in other formats: the bits in their format, the picture's
  // format and the bits and pixels as they were when last made to agree
  // (dibsection.cpp).
  std::unique_ptr<uint8_t[]> bits;
  std::unique_ptr<DibFormat> format;
  std::unique_ptr<uint8_t[]> synced_bits;
  std::unique_ptr<uint32_t[]> synced_px;
};

struct Palette : Object {
  static constexpr int kType = OBJ_PAL;
  Palette() : Object(OBJ_PAL) {}
  int describe(int c, void* pv) const override;
  std::vector<PALETTEENTRY> entries;
};

// The stock default palette's object: the 20 colours of the default palette.
Palette* make_default_palette();

// Makes a black bitmap of w x h pixels, or one of unset pixels when the
// caller is about to write every one (cleared false); nullptr
// (ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY) when the size is not
// positive or too large.
Bitmap* make_bitmap(int w, int h, int bpp, bool cleared = true);
// Pixels of a picture onto a bitmap from its top left: colours become black
// or white on a monochrome one; pixels with a set top byte are left out.
void put_picture(Bitmap* b, const Surface& pic);
// Writes the stored rows [scan0, scan0 + scans) of the DIB's bits (size
// bytes) onto the bitmap as put_picture would: straight into a colour
// bitmap's pixels, through a picture onto a monochrome one. False when the
// bits are too short or memory runs out.
bool put_dib(Bitmap* b, const DibFormat& f, const uint8_t* bits, size_t size, int scan0, int scans);

}  // namespace kvgdi
