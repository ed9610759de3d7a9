// The block transfer: a source block, the pattern and the destination
// through a ternary raster operation, optionally chosen per pixel by a mask.
#include <vector>

#include "canvas.h"

namespace kvgdi {
namespace {

constexpr int kChunk = 256;

// A source row converted to what the canvas draws.
void convert(const Canvas& c, const Surface& src, COLORREF src_back, const uint32_t* in, uint32_t* out, int n) {
  if (src.mono && !c.s.mono) {
    uint32_t text = to_pixel(c.dc->st.text), back = to_pixel(c.dc->st.bk);
    for (int i = 0; i < n; ++i) out[i] = in[i] & 0xFFFFFF ? back : text;
  } else {
    uint32_t key = to_pixel(src_back);
    for (int i = 0; i < n; ++i) out[i] = (in[i] & 0xFFFFFF) == key ? kWhite : 0;
  }
}

// SRCCOPY's row, as rop_row does it, without the choice of code.
void copy_row(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
#pragma GCC unroll 4
  for (int i = 0; i < n; ++i) d[i] = s[i] & 0xFFFFFF;
}

void blit(const Canvas& c, int x, int y, int w, int h, const Surface* src, int sx, int sy, COLORREF src_back,
          const Surface* mask, int mx, int my, unsigned fore, unsigned back) {
  if (w <= 0 || h <= 0) return;
  bool source = src && (rop_uses_source(fore) || (mask && rop_uses_source(back)));
  bool pattern = rop_uses_pattern(fore) || (mask && rop_uses_pattern(back));
  Paint p = pattern ? paint_of(c, c.dc->st.brush) : Paint{};
  if (p.none) return;
  // The destination block on the surface, inside the clip's bounds and,
  // when a source is read, inside what the source holds.
  RECT box = c.clip.box();
  long long dx = (long long)x + c.ox, dy = (long long)y + c.oy;
  long long left = std::max<long long>(dx, box.left), top = std::max<long long>(dy, box.top);
  long long right = std::min<long long>(dx + w, box.right), bottom = std::min<long long>(dy + h, box.bottom);
  if (source) {
    left = std::max<long long>(left, dx - sx);
    top = std::max<long long>(top, dy - sy);
    right = std::min<long long>(right, dx - sx + src->width);
    bottom = std::min<long long>(bottom, dy - sy + src->height);
  }
  if (left >= right || top >= bottom) return;
  // The source read where the block starts; a copy first when the source is
  // the canvas's own surface, as the two may overlap.
  long long sx0 = sx + (left - dx), sy0 = sy + (top - dy);
  int bw = (int)(right - left), bh = (int)(bottom - top);
  Surface from;
  std::vector<uint32_t> copy;
  if (source) {
    from = *src;
    from.px = src->row((int)sy0) + sx0;
    if (src->px == c.s.px) {
      copy.resize((size_t)bw * bh);
      for (int j = 0; j < bh; ++j) std::copy(from.row(j), from.row(j) + bw, copy.data() + (size_t)j * bw);
      from.px = copy.data();
      from.stride = bw;
    }
  }
  bool converts = source && src->mono != c.s.mono;
  if (fore == 0xCC && !mask && !converts) {  // the plain copy
    for_spans(c, RECT{(int)left, (int)top, (int)right, (int)bottom}, [&](uint32_t* row, int yy, int xa, int xb) {
      copy_row(row + xa, from.row(yy - (int)top) + (xa - left), xb - xa);
    });
    return;
  }
  uint32_t sbuf[kChunk], pbuf[kChunk], alt[kChunk];
  uint8_t keep[kChunk];
  for_spans(c, RECT{(int)left, (int)top, (int)right, (int)bottom}, [&](uint32_t* row, int yy, int xa, int xb) {
    for (int a = xa; a < xb; a += kChunk) {
      int n = std::min(xb - a, kChunk);
      const uint32_t* s = nullptr;
      if (source) {
        s = from.row(yy - (int)top) + (a - left);
        if (converts) {
          convert(c, *src, src_back, s, sbuf, n);
          s = sbuf;
        }
      }
      const uint32_t* pp = nullptr;
      bool holes = false;
      if (pattern && p.brush) {
        holes = p.fetch(c.s, a, yy, n, pbuf, keep);
        pp = pbuf;
      }
      uint32_t* d = row + a;
      if (!mask && !holes) {
        rop_row(fore, d, s, pp, p.colour, n);
        continue;
      }
      // Both results, then the mask's choice (pixels the pattern leaves out
      // stay as they are).
      uint32_t res[kChunk];
      std::copy(d, d + n, res);
      rop_row(fore, res, s, pp, p.colour, n);
      if (mask) {
        std::copy(d, d + n, alt);
        rop_row(back, alt, s, pp, p.colour, n);
        long long my0 = my + (yy - dy);
        for (int i = 0; i < n; ++i) {
          long long mxi = mx + (a + i - dx);
          bool on = my0 >= 0 && my0 < mask->height && mxi >= 0 && mxi < mask->width &&
                    (mask->row((int)my0)[mxi] & 0xFFFFFF);
          if (!on) res[i] = alt[i];
        }
      }
      for (int i = 0; i < n; ++i)
        if (!holes || keep[i]) d[i] = res[i];
    }
  });
}

}  // namespace

void blit_surface(const Canvas& c, int x, int y, int w, int h, const Surface& src, int sx, int sy, COLORREF src_back,
                  DWORD rop) {
  unsigned code = rop >> 16 & 0xFF;
  blit(c, x, y, w, h, &src, sx, sy, src_back, nullptr, 0, 0, code, code);
}

void blit_masked(const Canvas& c, int x, int y, int w, int h, const Surface* src, int sx, int sy, COLORREF src_back,
                 const Surface& mask, int mx, int my, unsigned fore, unsigned back) {
  blit(c, x, y, w, h, src, sx, sy, src_back, &mask, mx, my, fore, back);
}

}  // namespace kvgdi
