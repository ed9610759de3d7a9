// Rectangle fills and block transfers: FillRect, FrameRect, InvertRect,
// PatBlt, BitBlt, SetPixel and GetPixel.
#include <vector>

#include "canvas.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace kvgdi;

namespace {

unsigned rop_index(DWORD rop) { return rop >> 16 & 0xFF; }
bool uses_source(unsigned code) { return (code >> 2 & 0x33) != (code & 0x33); }
bool uses_pattern(unsigned code) { return (code >> 4 & 0x0F) != (code & 0x0F); }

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
  Lock lock(gdi_mutex());
  return fill_logical(hDC, lprc, brush_arg(hbr), 0xF0);
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hDC);
  Brush* b = brush_arg(hbr);
  if (!dc || !lprc || !b) return FALSE;
  Canvas c;
  if (open_canvas(dc, c)) frame_rect(c, to_device(dc, *lprc), paint_of(c, b), 0xF0);
  return TRUE;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
  Lock lock(gdi_mutex());
  Paint none;
  Dc* dc = find_dc(hDC);
  if (!dc || !lprc) return FALSE;
  Canvas c;
  if (open_canvas(dc, c)) fill_rect(c, to_device(dc, *lprc), none, 0x55);
  return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Lock lock(gdi_mutex());
  unsigned code = rop_index(rop);
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  if (uses_source(code)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  Paint p = uses_pattern(code) ? paint_of(c, dc->st.brush) : Paint{};
  if (!p.none) fill_rect(c, to_device(dc, extent(x, y, w, h)), p, code);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  Lock lock(gdi_mutex());
  unsigned code = rop_index(rop);
  if (!uses_source(code)) return PatBlt(hdc, x, y, cx, cy, rop);
  Dc* dc = find_dc(hdc);
  Dc* sdc = find_dc(hdcSrc);
  if (!dc || !sdc || cx < 0 || cy < 0) return FALSE;
  Canvas c, sc;
  if (!open_canvas(dc, c)) return TRUE;
  // The source has no clip, only its surface's bounds.
  if (!open_canvas(sdc, sc) && !sc.s.px) return FALSE;
  POINT d0 = to_device(dc, x, y), s0 = to_device(sdc, x1, y1);
  // Only the part of the destination inside its clip is read and written.
  RECT box = c.clip.box();
  long long left = std::max<long long>((long long)d0.x + c.ox, box.left);
  long long top = std::max<long long>((long long)d0.y + c.oy, box.top);
  long long right = std::min<long long>((long long)d0.x + c.ox + cx, box.right);
  long long bottom = std::min<long long>((long long)d0.y + c.oy + cy, box.bottom);
  if (left >= right || top >= bottom) return TRUE;
  int w = (int)(right - left), h = (int)(bottom - top);
  // Where the destination's top left takes its source pixel from.
  long long sx = (long long)s0.x + sc.ox + (left - d0.x - c.ox), sy = (long long)s0.y + sc.oy + (top - d0.y - c.oy);
  // The source pixels first, as the destination will draw them: the two
  // may be one surface.
  std::vector<uint32_t> src((size_t)w * h);
  std::vector<char> present((size_t)w * h);
  uint32_t text = to_pixel(dc->st.text), back = to_pixel(dc->st.bk);
  uint32_t src_back = to_pixel(sdc->st.bk);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      long long px = sx + i, py = sy + j;
      if (px < 0 || py < 0 || px >= sc.s.width || py >= sc.s.height) continue;
      uint32_t v = sc.s.row((int)py)[px] & 0xFFFFFF;
      if (sc.s.mono && !c.s.mono) v = v ? back : text;
      else if (!sc.s.mono && c.s.mono) v = v == src_back ? kWhite : 0;
      src[(size_t)j * w + i] = v;
      present[(size_t)j * w + i] = 1;
    }
  Paint p = uses_pattern(code) ? paint_of(c, dc->st.brush) : Paint{};
  if (p.none) return TRUE;
  int ox = (int)left, oy = (int)top;
  for_spans(c, RECT{ox, oy, ox + w, oy + h}, [&](uint32_t* row, int yy, int xa, int xb) {
    for (int xx = xa; xx < xb; ++xx) {
      size_t k = (size_t)(yy - oy) * w + (xx - ox);
      uint32_t pv = 0;
      if (!present[k] || !p.at(c.s, xx, yy, pv)) continue;
      row[xx] = code == 0xCC ? src[k] : rop3(code, pv, src[k], row[xx]);
    }
  });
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
