// Pictures drawn at another size: StretchBlt, StretchDIBits,
// SetDIBitsToDevice and the stretch modes. The source pixels each
// destination pixel covers are merged into a picture of the visible part of
// the destination, which is then written through the raster operation.
#include <string.h>

#include <vector>

#include "canvas.h"
#include "errhandlingapi.h"
#include "winerror.h"
#include "metafile.h"

using namespace kvgdi;

namespace {

// The source indices [a, b) destination index i of n covers in the source
// range [s0, s0 + sn); mirrored when flip. Growing, b is a + 1.
void cover(long long i, long long n, long long s0, long long sn, bool flip, long long& a, long long& b) {
  if (flip) i = n - 1 - i;
  a = s0 + i * sn / n;
  b = s0 + (i + 1) * sn / n;
  if (b <= a) b = a + 1;
}

// The merge of the source pixels in [x0, x1) x [y0, y1) by the stretch mode.
uint32_t merge(const Surface& s, long long x0, long long x1, long long y0, long long y1, int mode) {
  if (mode == COLORONCOLOR) x1 = x0 + 1, y1 = y0 + 1;
  uint32_t all = mode == BLACKONWHITE ? 0xFFFFFF : 0;
  unsigned long long sum[3] = {0, 0, 0}, n = 0;
  for (long long y = std::max(y0, 0LL); y < y1 && y < s.height; ++y)
    for (long long x = std::max(x0, 0LL); x < x1 && x < s.width; ++x) {
      uint32_t v = s.row((int)y)[x];
      if (v == kAbsent) continue;
      v &= 0xFFFFFF;
      ++n;
      if (mode == BLACKONWHITE) all &= v;
      else if (mode == WHITEONBLACK || mode == COLORONCOLOR) all |= v;
      for (int k = 0; k < 3; ++k) sum[k] += v >> (8 * k) & 0xFF;
    }
  if (!n) return kAbsent;
  if (mode != HALFTONE) return all;
  uint32_t r = 0;
  for (int k = 0; k < 3; ++k) r |= (uint32_t)((sum[k] + n / 2) / n) << (8 * k);
  return r;
}

}  // namespace

namespace kvgdi {

void stretch_sample(const Surface& src, long long sx, long long sy, long long sw, long long sh, bool flip_x,
                    bool flip_y, long long w, long long h, long long ox, long long oy, int mode, const Surface& pic) {
  // The columns each destination column covers are the same on every row.
  // A destination pixel that takes one source pixel (always so in
  // COLORONCOLOR mode, else where the picture grows) is that pixel in every
  // mode, no merge: such a column keeps its source column (kOutside when
  // that lies outside the source).
  constexpr int kMerged = -2, kOutside = -1;
  std::vector<long long> xs(2 * (size_t)pic.width);
  std::vector<int> single((size_t)pic.width);
  for (int i = 0; i < pic.width; ++i) {
    long long& x0 = xs[2 * (size_t)i];
    long long& x1 = xs[2 * (size_t)i + 1];
    cover(ox + i, w, sx, sw, flip_x, x0, x1);
    if (mode != COLORONCOLOR && x1 != x0 + 1) single[(size_t)i] = kMerged;
    else single[(size_t)i] = x0 >= 0 && x0 < src.width ? (int)x0 : kOutside;
  }
  long long last0 = 0, last1 = 0;
  for (int j = 0; j < pic.height; ++j) {
    long long y0, y1;
    cover(oy + j, h, sy, sh, flip_y, y0, y1);
    uint32_t* out = pic.row(j);
    // A row that covers the same source rows as the one before is that row
    // again (a picture growing taller).
    if (j > 0 && y0 == last0 && y1 == last1) {
      memcpy(out, pic.row(j - 1), sizeof(uint32_t) * (size_t)pic.width);
      continue;
    }
    last0 = y0;
    last1 = y1;
    const bool one_row = mode == COLORONCOLOR || y1 == y0 + 1;
    const uint32_t* in = y0 >= 0 && y0 < src.height ? src.row((int)y0) : nullptr;
    for (int i = 0; i < pic.width; ++i) {
      const int x = single[(size_t)i];
      if (one_row && x != kMerged) {
        const uint32_t v = in && x >= 0 ? in[x] : kAbsent;
        out[i] = v == kAbsent ? kAbsent : v & 0xFFFFFF;
      } else {
        out[i] = merge(src, xs[2 * (size_t)i], xs[2 * (size_t)i + 1], y0, y1, mode);
      }
    }
  }
}

}  // namespace kvgdi

namespace {

// Where the pixels come from and how colour and monochrome meet.
struct Source {
  Surface s;  // pixels; kAbsent where there is none
  bool mono = false;
  // Colour into monochrome: white where the pixel is this background colour
  // (a DC's), else the nearer of black and white (a DIB's).
  bool by_back = false;
  uint32_t back = 0;
};

// Writes src at surface point (x, y) through the ROP3 index with the DC's
// brush as the pattern, inside the clip. Unlike the core's surface blit it
// leaves the pixels the picture lacks (scan lines not given, RLE skips) and
// turns colour into monochrome by the source's own rule.
void write_picture(const Canvas& c, int x, int y, const Source& src, unsigned code) {
  bool pattern = (code >> 4 & 0x0F) != (code & 0x0F);
  Paint p = pattern ? paint_of(c, c.dc->st.brush) : Paint{};
  if (p.none) return;
  uint32_t text = to_pixel(c.dc->st.text), back = to_pixel(c.dc->st.bk);
  // A DC in NEWTRANSPARENT mode leaves out what comes out in its background colour.
  const bool leave_back = c.dc->st.bk_mode == NEWTRANSPARENT && !c.s.mono;
  const Rop3 op(code);
  std::vector<uint32_t> pat;
  std::vector<uint8_t> keep;
  for_spans(c, RECT{x, y, x + src.s.width, y + src.s.height}, [&](uint32_t* row, int yy, int xa, int xb) {
    const uint32_t* s = src.s.row(yy - y);
    const int n = xb - xa;
    // Without a pattern its pixels are 0 and none is left out.
    pat.assign((size_t)n, 0);
    if (pattern) keep.assign((size_t)n, 1);
    const bool some_left = pattern && p.fetch(c.s, xa, yy, n, pat.data(), keep.data());
    for (int xx = xa; xx < xb; ++xx) {
      const int i = xx - xa;
      uint32_t v = s[xx - x];
      if (v == kAbsent || (some_left && !keep[(size_t)i])) continue;
      if (src.mono && !c.s.mono) v = v ? back : text;
      else if (!src.mono && c.s.mono) v = src.by_back ? (v == src.back ? kWhite : 0) : to_mono(v);
      if (leave_back && v == back) continue;
      // The copy and the source's AND and OR (the two steps of a masked
      // picture) directly; every other operation through its table.
      if (code == 0xCC) row[xx] = v;
      else if (code == 0x88) row[xx] = v & row[xx] & 0xFFFFFF;
      else if (code == 0xEE) row[xx] = (v | row[xx]) & 0xFFFFFF;
      else row[xx] = op(pat[(size_t)i], v, row[xx]);
    }
  });
}

// Draws the source rectangle (sx, sy, sw, sh) of src (surface coordinates)
// on the logical rectangle (dx, dy, dw, dh) of dc; sizes of opposite signs
// mirror the picture. With device_size the sizes dw and dh are device
// pixels from the mapped point (dx, dy), whatever the mapping mode.
void stretch(Dc* dc, int dx, int dy, int dw, int dh, const Source& src, long long sx, long long sy, int sw, int sh,
             unsigned code, bool device_size = false) {
  Canvas c;
  if (!dw || !dh || !sw || !sh || !open_canvas(dc, c)) return;
  const POINT at = to_device(dc, dx, dy);
  RECT d = on_surface(c, device_size ? RECT{at.x, at.y, at.x + dw, at.y + dh}
                                     : to_device(dc, RECT{std::min(dx, dx + dw), std::min(dy, dy + dh),
                                                          std::max(dx, dx + dw), std::max(dy, dy + dh)}));
  RECT box = c.clip.box();
  RECT vis{std::max(d.left, box.left), std::max(d.top, box.top), std::min(d.right, box.right),
           std::min(d.bottom, box.bottom)};
  if (vis.left >= vis.right || vis.top >= vis.bottom) return;
  // Mirrored where the two rectangles run opposite ways on their surfaces.
  const int xdir = device_size ? 1 : x_direction(dc), ydir = device_size ? 1 : y_direction(dc);
  bool flip_x = (dw * xdir < 0) != (sw < 0), flip_y = (dh * ydir < 0) != (sh < 0);
  long long w = d.right - d.left, h = d.bottom - d.top;
  long long sx0 = sw < 0 ? sx + sw : sx, sy0 = sh < 0 ? sy + sh : sy, swa = std::abs(sw), sha = std::abs(sh);
  Picture pic;
  if (!pic.make(vis.right - vis.left, vis.bottom - vis.top)) return;
  stretch_sample(src.s, sx0, sy0, swa, sha, flip_x, flip_y, w, h, vis.left - d.left, vis.top - d.top,
                 dc->st.stretch_mode, pic.s);
  Source scaled = src;
  scaled.s = pic.s;
  write_picture(c, vis.left, vis.top, scaled, code);
}

// The whole picture of a DIB's bits: kAbsent where the bits leave pixels out
// (scan lines not given, RLE skips). The scan lines decoded, -1 when the DIB
// is not one GDI draws.
int decode_picture(const BITMAPINFO* bmi, UINT usage, const void* bits, int scan0, int scans, DibFormat& f,
                   Picture& pic) {
  if (!bits || !read_dib_format(bmi, SIZE_MAX, usage, f)) return -1;
  if (!pic.make(f.width, f.height)) return -1;
  std::fill(pic.px.get(), pic.px.get() + (size_t)f.width * f.height, kAbsent);
  bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
  if (rle) scan0 = 0, scans = f.height;
  scans = std::max(0, std::min(scans, f.height - scan0));
  size_t size = rle ? f.image_size : (size_t)scans * f.stride;
  if (scan0 < 0 || !decode_dib(f, (const uint8_t*)bits, size, scan0, scans, pic.s)) return -1;
  return scans;
}

int invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Where a source rectangle of a DIB starting at y, h rows high, starts in
// the picture: a bottom-up DIB counts y upwards from its bottom row.
long long picture_top(const DibFormat& f, long long y, long long h) { return f.top_down ? y : f.height - (y + h); }

}  // namespace

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  Lock lock(gdi_mutex());
  unsigned code = rop >> 16 & 0xFF;
  if ((code >> 2 & 0x33) == (code & 0x33)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
  if (MetaDc* m = find_meta(hdcDest))
    return meta_blt(m, BltCall{META_DIBSTRETCHBLT, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop});
  Dc* dc = find_dc(hdcDest);
  Dc* sdc = find_dc(hdcSrc);
  if (!dc || !sdc) return FALSE;
  Canvas sc;
  if (!open_canvas(sdc, sc) && !sc.s.px) return FALSE;
  Source src;
  src.s = sc.s;
  src.mono = sc.s.mono;
  src.by_back = true;
  src.back = to_pixel(sdc->st.bk);
  // The source lengths are the source DC's logical ones, their signs as they
  // come out on its surface.
  POINT s0 = to_device(sdc, xSrc, ySrc);
  stretch(dc, xDest, yDest, wDest, hDest, src, (long long)s0.x + sc.ox, (long long)s0.y + sc.oy,
          width_to_device(sdc, wSrc) * x_direction(sdc), height_to_device(sdc, hSrc) * y_direction(sdc), code);
  return TRUE;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
  Lock lock(gdi_mutex());
  if (MetaDc* m = find_meta(hdc))
    return meta_blt(m, BltCall{META_STRETCHDIB, xDest, yDest, DestWidth, DestHeight, nullptr, xSrc, ySrc, SrcWidth,
                               SrcHeight, rop, lpBits, lpbmi, iUsage})
               ? std::abs(SrcHeight)
               : 0;
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  DibFormat f;
  Picture pic;
  if (decode_picture(lpbmi, iUsage, lpBits, 0, INT32_MAX, f, pic) < 0) return invalid();
  Source src;
  src.s = pic.s;
  stretch(dc, xDest, yDest, DestWidth, DestHeight, src, xSrc, picture_top(f, ySrc, SrcHeight), SrcWidth, SrcHeight,
          rop >> 16 & 0xFF);
  return std::abs(SrcHeight);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  Lock lock(gdi_mutex());
  if (MetaDc* m = find_meta(hdc))
    return meta_blt(m, BltCall{META_SETDIBTODEV, xDest, yDest, (int)w, (int)h, nullptr, xSrc, ySrc, (int)w, (int)h,
                               SRCCOPY, lpvBits, lpbmi, ColorUse, StartScan, cLines})
               ? (int)cLines
               : 0;
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  if (w > INT32_MAX || h > INT32_MAX || StartScan > INT32_MAX || cLines > INT32_MAX) return invalid();
  DibFormat f;
  Picture pic;
  int lines = decode_picture(lpbmi, ColorUse, lpvBits, (int)StartScan, (int)cLines, f, pic);
  if (lines < 0) return invalid();
  Source src;
  src.s = pic.s;
  stretch(dc, xDest, yDest, (int)w, (int)h, src, xSrc, picture_top(f, ySrc, h), (int)w, (int)h, 0xCC, true);
  return lines;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::stretch_mode, 1);
    return meta_record(m, META_SETSTRETCHBLTMODE, {mode}) ? old : 0;
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return invalid();
  int old = dc->st.stretch_mode;
  dc->st.stretch_mode = mode;
  return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.stretch_mode : 0;
}
