// Rectangle fills and block transfers: FillRect, FrameRect, InvertRect,
// PatBlt, BitBlt, MaskBlt, SetPixel and GetPixel.
#include "canvas.h"
#include "dib.h"
#include "errhandlingapi.h"
#include "winerror.h"
#include "metafile.h"

using namespace kvgdi;

namespace {

unsigned rop_index(DWORD rop) { return rop >> 16 & 0xFF; }

// x, y, w, h to a rectangle with its corners in order.
RECT extent(int x, int y, int w, int h) {
  return RECT{w < 0 ? x + w : x, h < 0 ? y + h : y, w < 0 ? x : x + w, h < 0 ? y : y + h};
}

bool fill_logical(HDC hdc, const RECT* rc, Brush* b, unsigned code) {
  Dc* dc = find_dc(hdc);
  if (!dc || !rc || !b) return false;
  Canvas c;
  if (open_canvas(dc, c)) fill_rect(c, to_device(dc, *rc), paint_of(c, b), code);
  return true;
}

}  // namespace

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (MetaDc* m = find_meta(hDC)) return meta_fill(m, lprc, hbr);
  Lock lock(gdi_mutex());
  return fill_logical(hDC, lprc, brush_arg(hbr), 0xF0);
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (MetaDc* m = find_meta(hDC)) return meta_frame(m, lprc, hbr);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hDC);
  Brush* b = brush_arg(hbr);
  if (!dc || !lprc || !b) return FALSE;
  Canvas c;
  if (open_canvas(dc, c)) frame_rect(c, to_device(dc, *lprc), paint_of(c, b), 0xF0);
  return TRUE;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
  if (MetaDc* m = find_meta(hDC))
    return lprc && meta_record(m, META_PATBLT, DSTINVERT,
                               {lprc->bottom - lprc->top, lprc->right - lprc->left, lprc->top, lprc->left});
  Lock lock(gdi_mutex());
  Paint none;
  Dc* dc = find_dc(hDC);
  if (!dc || !lprc) return FALSE;
  Canvas c;
  if (open_canvas(dc, c)) fill_rect(c, to_device(dc, *lprc), none, 0x55);
  return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_PATBLT, rop, {h, w, y, x});
  Lock lock(gdi_mutex());
  unsigned code = rop_index(rop);
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  if (rop_uses_source(code)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  Paint p = rop_uses_pattern(code) ? paint_of(c, dc->st.brush) : Paint{};
  if (!p.none) fill_rect(c, to_device(dc, extent(x, y, w, h)), p, code);
  return TRUE;
}

namespace {

// The source of a block transfer: its surface, the surface point of its
// logical point (x, y) and its background colour; false without one.
bool source_of(HDC hdc, int x, int y, Surface& s, int& sx, int& sy, COLORREF& back) {
  Dc* sdc = find_dc(hdc);
  POINT o;
  // The source has no clip, only its surface's bounds.
  if (!sdc || !dc_surface(sdc, s, o) || !s.px) return false;
  POINT p = to_device(sdc, x, y);
  sx = p.x + o.x;
  sy = p.y + o.y;
  back = sdc->st.bk;
  return true;
}

}  // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  Lock lock(gdi_mutex());
  unsigned code = rop_index(rop);
  if (!rop_uses_source(code)) return PatBlt(hdc, x, y, cx, cy, rop);
  if (MetaDc* m = find_meta(hdc)) return meta_blt(m, BltCall{META_DIBBITBLT, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop});
  Dc* dc = find_dc(hdc);
  Surface src;
  int sx, sy;
  COLORREF back;
  if (!dc || !source_of(hdcSrc, x1, y1, src, sx, sy, back) || cx < 0 || cy < 0) return FALSE;
  // The lengths are logical in both DCs; where their mappings make them
  // different device lengths, the picture is stretched to fit.
  Dc* sdc = find_dc(hdcSrc);
  int w = width_to_device(dc, cx), h = height_to_device(dc, cy);
  // That path also leaves out the background colour in NEWTRANSPARENT mode.
  if (w != width_to_device(sdc, cx) || h != height_to_device(sdc, cy) || x_direction(dc) != x_direction(sdc) ||
      y_direction(dc) != y_direction(sdc) || dc->st.bk_mode == NEWTRANSPARENT)
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  // The picture's top left corner: under a flipped axis the logical point
  // is the device rectangle's other edge.
  POINT d = to_device(dc, x, y);
  if (x_direction(dc) < 0) d.x -= w, sx -= w;
  if (y_direction(dc) < 0) d.y -= h, sy -= h;
  blit_surface(c, d.x, d.y, w, h, src, sx, sy, back, rop);
  return TRUE;
}

namespace {

// The bounds of the pixels of a picture that are not kAbsent; those of a
// picture sampled from a rectangle form a rectangle.
RECT present(const Surface& s) {
  RECT r{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.row(y)[x] != kAbsent) r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                                           std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
  return r;
}

// A masked transfer whose source or mask is not read pixel for pixel: the
// device block (x, y, w, h) shows the source block (sx, sy, sw, sh) and the
// mask block (mx, my, mw, mh), both read as StretchBlt reads a source (the
// source merged by the stretch mode, the mask pixel by pixel). Only what
// the clip shows is read, and only where the source has pixels is drawn.
void masked_scaled(const Canvas& c, const RECT& d, const Surface* src, int sx, int sy, int sw, int sh,
                   COLORREF src_back, const Surface& mask, int mx, int my, int mw, int mh, unsigned fore,
                   unsigned back) {
  RECT box = c.clip.box(), at = on_surface(c, d);
  RECT vis{std::max(at.left, box.left), std::max(at.top, box.top), std::min(at.right, box.right),
           std::min(at.bottom, box.bottom)};
  if (vis.left >= vis.right || vis.top >= vis.bottom || mw <= 0 || mh <= 0) return;
  long long w = at.right - at.left, h = at.bottom - at.top, ox = vis.left - at.left, oy = vis.top - at.top;
  Picture mpic, spic;
  if (!mpic.make(vis.right - vis.left, vis.bottom - vis.top)) return;
  stretch_sample(mask, mx, my, mw, mh, false, false, w, h, ox, oy, COLORONCOLOR, mpic.s);
  mpic.s.mono = true;
  RECT part{0, 0, mpic.s.width, mpic.s.height};
  if (src) {
    if (sw <= 0 || sh <= 0 || !spic.make(mpic.s.width, mpic.s.height)) return;
    stretch_sample(*src, sx, sy, sw, sh, false, false, w, h, ox, oy, c.dc->st.stretch_mode, spic.s);
    spic.s.mono = src->mono;
    part = present(spic.s);
  }
  // A mask pixel outside the mask takes the background code.
  for (int j = 0; j < mpic.s.height; ++j)
    for (int i = 0; i < mpic.s.width; ++i)
      if (mpic.s.row(j)[i] == kAbsent) mpic.s.row(j)[i] = 0;
  blit_masked(c, vis.left - c.ox + part.left, vis.top - c.oy + part.top, part.right - part.left,
              part.bottom - part.top, src ? &spic.s : nullptr, part.left, part.top, src_back, mpic.s, part.left,
              part.top, fore, back);
}

}  // namespace

BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                    HBITMAP hbmMask, int xMask, int yMask, DWORD rop) {
  Lock lock(gdi_mutex());
  unsigned fore = rop_index(rop), back = rop >> 24 & 0xFF;
  if (!hbmMask) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop & 0xFFFFFF);
  Dc* dc = find_dc(hdcDest);
  Bitmap* mask = find_as<Bitmap>(hbmMask);
  if (!dc || !mask || width < 0 || height < 0) return FALSE;
  if (mask->bpp != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface src;
  int sx = 0, sy = 0;
  COLORREF src_back = 0;
  bool has_source = source_of(hdcSrc, xSrc, ySrc, src, sx, sy, src_back);
  if (!has_source && (rop_uses_source(fore) || rop_uses_source(back))) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  // The lengths are logical: the destination's in its DC, the source's in
  // the source DC and the mask's in its bitmap's pixels. Under a flipped
  // axis a logical point is its device block's other edge.
  POINT d = to_device(dc, xDest, yDest);
  int w = width_to_device(dc, width), h = height_to_device(dc, height);
  if (x_direction(dc) < 0) d.x -= w;
  if (y_direction(dc) < 0) d.y -= h;
  Dc* sdc = has_source ? find_dc(hdcSrc) : nullptr;
  int sw = sdc ? width_to_device(sdc, width) : w, sh = sdc ? height_to_device(sdc, height) : h;
  if (sdc && x_direction(sdc) < 0) sx -= sw;
  if (sdc && y_direction(sdc) < 0) sy -= sh;
  if (w == width && h == height && sw == w && sh == h) {
    blit_masked(c, d.x, d.y, w, h, has_source ? &src : nullptr, sx, sy, src_back, mask->surface, xMask, yMask, fore,
                back);
    return TRUE;
  }
  masked_scaled(c, RECT{d.x, d.y, d.x + w, d.y + h}, has_source ? &src : nullptr, sx, sy, sw, sh, src_back,
                mask->surface, xMask, yMask, width, height, fore, back);
  return TRUE;
}

namespace {

// The surface point of logical point (x, y) when it lies inside the clip.
bool clipped_point(HDC hdc, int x, int y, Canvas& c, uint32_t*& px) {
  Dc* dc = find_dc(hdc);
  if (!dc || !open_canvas(dc, c)) return false;
  POINT d = to_device(dc, x, y);
  int sx = d.x + c.ox, sy = d.y + c.oy;
  if (!c.clip.contains(sx, sy)) return false;
  px = c.s.row(sy) + sx;
  return true;
}

}  // namespace

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_SETPIXEL, color, {y, x}) ? color : CLR_INVALID;
  Lock lock(gdi_mutex());
  Canvas c;
  uint32_t* px;
  if (!clipped_point(hdc, x, y, c, px)) return CLR_INVALID;
  *px = pixel_for(c.s, color);
  return to_colorref(*px);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  Lock lock(gdi_mutex());
  Canvas c;
  uint32_t* px;
  return clipped_point(hdc, x, y, c, px) ? to_colorref(*px & 0xFFFFFF) : CLR_INVALID;
}
