// Pens and brushes.
#include <string.h>

#include "errhandlingapi.h"
#include "objects.h"
#include "winerror.h"

namespace kvgdi {
namespace {

// The hatch cells, 8 x 8, one byte a row, bit 7 the left pixel: 1 where the
// hatch lines are. The lines run through the cell's fourth row and column.
const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL: top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL: bottom left to top right
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

HBRUSH open_brush(Brush* b) { return (HBRUSH)open_handle(b); }

HBRUSH hatch_brush(int hatch, COLORREF colour) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = new Brush;
  b->lb = LOGBRUSH{BS_HATCHED, colour & 0xFFFFFF, (ULONG_PTR)hatch};
  b->cell_w = b->cell_h = 8;
  b->cells.resize(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->cells[y * 8 + x] = kHatches[hatch][y] >> (7 - x) & 1;
  return open_brush(b);
}

HBRUSH pattern_brush(HBITMAP hbm) {
  Bitmap* bm = find_as<Bitmap>(hbm);
  if (!bm) return nullptr;
  Brush* b = new Brush;
  b->lb = LOGBRUSH{BS_PATTERN, 0, (ULONG_PTR)hbm};
  b->cell_w = bm->surface.width;
  b->cell_h = bm->surface.height;
  b->mono_cells = bm->bpp == 1;
  b->cells.resize((size_t)b->cell_w * b->cell_h);
  for (int y = 0; y < b->cell_h; ++y)
    for (int x = 0; x < b->cell_w; ++x) {
      uint32_t v = bm->surface.row(y)[x];
      b->cells[(size_t)y * b->cell_w + x] = b->mono_cells ? (v ? 1 : 0) : v;
    }
  return open_brush(b);
}

}  // namespace
}  // namespace kvgdi

using namespace kvgdi;

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen || plpen->lopnStyle > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  Pen* p = new Pen;
  p->lp = *plpen;
  p->lp.lopnColor &= 0xFFFFFF;
  p->lp.lopnWidth.y = 0;
  return (HPEN)open_handle(p);
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  LOGPEN lp{(UINT)iStyle, POINT{cWidth < 0 ? 0 : cWidth, 0}, color};
  return CreatePenIndirect(&lp);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  Lock lock(gdi_mutex());
  Brush* b = new Brush;
  b->lb = LOGBRUSH{BS_SOLID, color & 0xFFFFFF, 0};
  return open_brush(b);
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
  Lock lock(gdi_mutex());
  return hatch_brush(iHatch, color);
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  Lock lock(gdi_mutex());
  return pattern_brush(hbm);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  switch (plbrush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL: {
      Brush* b = new Brush;
      b->lb = LOGBRUSH{BS_NULL, 0, 0};
      return open_brush(b);
    }
    case BS_HATCHED:
      return hatch_brush((int)plbrush->lbHatch, plbrush->lbColor);
    case BS_PATTERN:
      return pattern_brush((HBITMAP)plbrush->lbHatch);
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt((const void*)plbrush->lbHatch, plbrush->lbColor);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Every fill tiles its brush from the DC's brush origin at the time it
// draws, so a brush needs no resetting for a new origin.
BOOL WINAPI UnrealizeObject(HGDIOBJ h) {
  Lock lock(gdi_mutex());
  Object* o = find(h, 0);
  return o && (o->type == OBJ_BRUSH || o->type == OBJ_PAL) ? TRUE : FALSE;
}
