// Drawing enhanced metafile records on a DC. A play maps the reference
// device onto the target's logical units (the frame onto the rectangle
// given) and composes that with the metafile's own mapping, which a scratch
// DC keeps, and with the target's: the target draws through the result.
// Clip regions of the metafile stay inside the clip the target had.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <numeric>

#include "dc.h"
#include "enhmeta.h"
#include "errhandlingapi.h"
#include "gdi_printer.h"
#include "winerror.h"
#include "winnls.h"

namespace kvgdi {
namespace {

// One play of a metafile on a DC. Reference device units d become target
// logical units (d * num - off) / den + to along each axis.
struct Play {
  HDC hdc = nullptr;
  HDC mapper = nullptr;  // takes the metafile's mapping calls
  long long num[2] = {1, 1}, den[2] = {1, 1}, off[2] = {0, 0}, to[2] = {0, 0};
  DcState target;       // the target's mapping when the play began
  HRGN clip = nullptr;  // the target's clip then (device units), nullptr: none
  int level = 0;        // the target's SaveDC level the play began from
  int saves = 0;        // the metafile's own saves still open
};

std::vector<Play*>& plays() {
  static std::vector<Play*> all;
  return all;
}

Play* play_of(HDC hdc) {
  for (auto it = plays().rbegin(); it != plays().rend(); ++it)
    if ((*it)->hdc == hdc) return *it;
  return nullptr;
}

int32_t s32(const ENHMETARECORD* r, size_t off) {
  int32_t v;
  memcpy(&v, (const uint8_t*)r + off, 4);
  return v;
}
uint32_t u32(const ENHMETARECORD* r, size_t off) { return (uint32_t)s32(r, off); }

int clamp_int(long long v) { return (int)std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v)); }

long long div_round(long long num, long long den) {
  if (den < 0) num = -num, den = -den;
  long long q = (llabs(num) * 2 + den) / (den * 2);
  return num < 0 ? -q : q;
}

// a / b reduced until both fit a 32-bit extent.
void reduce(long long& a, long long& b) {
  long long g = std::gcd(llabs(a), llabs(b));
  if (g > 1) a /= g, b /= g;
  while (llabs(a) > INT32_MAX / 2 || llabs(b) > INT32_MAX / 2) {
    a /= 2, b /= 2;
    if (!a) a = 1;
    if (!b) b = 1;
  }
}

// Sets the target's mapping to the metafile's, through the play's and the
// target's own.
void compose(Play& p) {
  Dc* m = find_dc(p.mapper);
  if (!m) return;
  const DcState& ms = m->st;
  const DcState& ts = p.target;
  bool mt = ms.map_mode == MM_TEXT, tt = ts.map_mode == MM_TEXT;
  long long wo[2] = {ms.win_org.x, ms.win_org.y}, vo[2] = {ms.vp_org.x, ms.vp_org.y};
  long long we[2] = {mt ? 1 : ms.win_ext.cx, mt ? 1 : ms.win_ext.cy};
  long long ve[2] = {mt ? 1 : ms.vp_ext.cx, mt ? 1 : ms.vp_ext.cy};
  long long two[2] = {ts.win_org.x, ts.win_org.y}, tvo[2] = {ts.vp_org.x, ts.vp_org.y};
  long long twe[2] = {tt ? 1 : ts.win_ext.cx, tt ? 1 : ts.win_ext.cy};
  long long tve[2] = {tt ? 1 : ts.vp_ext.cx, tt ? 1 : ts.vp_ext.cy};
  long long win[2], view[2], org[2];
  for (int i = 0; i < 2; ++i) {
    // Metafile logical l: device d = (l - wo) * ve / we + vo; target logical
    // t = (d * num - off) / den + to; target device (t - two) * tve / twe + tvo.
    long long a = ve[i] * tve[i], b = we[i] * twe[i];
    reduce(a, b);
    long long c = p.num[i], d = p.den[i];
    reduce(c, d);
    a *= c, b *= d;
    reduce(a, b);
    view[i] = a, win[i] = b;
    long long n = (vo[i] * p.num[i] - p.off[i] + (p.to[i] - two[i]) * p.den[i]);
    double o = (double)n * (double)tve[i] / ((double)p.den[i] * (double)twe[i]) + (double)tvo[i];
    org[i] = llround(o);
  }
  SetMapMode(p.hdc, MM_ANISOTROPIC);
  SetWindowExtEx(p.hdc, (int)win[0], (int)win[1], nullptr);
  SetViewportExtEx(p.hdc, (int)view[0], (int)view[1], nullptr);
  SetWindowOrgEx(p.hdc, clamp_int(wo[0]), clamp_int(wo[1]), nullptr);
  SetViewportOrgEx(p.hdc, clamp_int(org[0]), clamp_int(org[1]), nullptr);
}

// A region of reference device units in target device units.
HRGN region_on_target(const Play& p, const RGNDATA* data, DWORD size) {
  const DcState& ts = p.target;
  bool tt = ts.map_mode == MM_TEXT;
  double scale[2], move[2];
  long long two[2] = {ts.win_org.x, ts.win_org.y}, tvo[2] = {ts.vp_org.x, ts.vp_org.y};
  long long twe[2] = {tt ? 1 : ts.win_ext.cx, tt ? 1 : ts.win_ext.cy};
  long long tve[2] = {tt ? 1 : ts.vp_ext.cx, tt ? 1 : ts.vp_ext.cy};
  for (int i = 0; i < 2; ++i) {
    double k = (double)tve[i] / (double)twe[i];
    scale[i] = (double)p.num[i] / (double)p.den[i] * k;
    move[i] = ((double)-p.off[i] / (double)p.den[i] + (double)(p.to[i] - two[i])) * k + (double)tvo[i];
  }
  XFORM x{(float)scale[0], 0, 0, (float)scale[1], (float)move[0], (float)move[1]};
  return ExtCreateRegion(&x, size, data);
}

// Selects a metafile clip region on the target, kept inside the target's own clip.
BOOL clip_region(Play* p, HDC hdc, const ENHMETARECORD* r) {
  uint32_t cb = u32(r, 8);
  int mode = s32(r, 12);
  HRGN rgn = nullptr;
  if (cb) {
    const RGNDATA* data = reinterpret_cast<const RGNDATA*>((const uint8_t*)r + 16);
    rgn = p ? region_on_target(*p, data, cb) : ExtCreateRegion(nullptr, cb, data);
    if (!rgn) return FALSE;
  }
  int kind = ExtSelectClipRgn(hdc, rgn, mode);
  if (kind != ERROR && p && p->clip) kind = ExtSelectClipRgn(hdc, p->clip, RGN_AND);
  if (rgn) DeleteObject(rgn);
  return kind != ERROR;
}

// A mapping record: on the scratch DC of the play, then composed onto the
// target; straight onto the target outside a play.
BOOL mapping(Play* p, HDC hdc, const ENHMETARECORD* r) {
  HDC on = p ? p->mapper : hdc;
  int a = s32(r, 8), b = s32(r, 12);
  BOOL ok = FALSE;
  switch (r->iType) {
    case EMR_SETMAPMODE: ok = SetMapMode(on, a) != 0; break;
    case EMR_SETWINDOWEXTEX: ok = SetWindowExtEx(on, a, b, nullptr); break;
    case EMR_SETWINDOWORGEX: ok = SetWindowOrgEx(on, a, b, nullptr); break;
    case EMR_SETVIEWPORTEXTEX: ok = SetViewportExtEx(on, a, b, nullptr); break;
    case EMR_SETVIEWPORTORGEX: ok = SetViewportOrgEx(on, a, b, nullptr); break;
    case EMR_SCALEVIEWPORTEXTEX: ok = ScaleViewportExtEx(on, a, b, s32(r, 16), s32(r, 20), nullptr); break;
    case EMR_SCALEWINDOWEXTEX: ok = ScaleWindowExtEx(on, a, b, s32(r, 16), s32(r, 20), nullptr); break;
  }
  if (ok && p) compose(*p);
  return ok;
}

BOOL save(Play* p, HDC hdc) {
  if (!SaveDC(hdc)) return FALSE;
  if (p) {
    SaveDC(p->mapper);
    ++p->saves;
  }
  return TRUE;
}

// RestoreDC of the metafile's own saves only: a relative level, or an
// absolute one counted from where the play began.
BOOL restore(Play* p, HDC hdc, int level) {
  if (!p) return RestoreDC(hdc, level);
  int back = level < 0 ? -level : p->saves - level + 1;
  if (level == 0 || back < 1 || back > p->saves) return FALSE;
  p->saves -= back;
  return RestoreDC(p->mapper, -back) && RestoreDC(hdc, -back);
}

HGDIOBJ object_at(LPHANDLETABLE ht, UINT n, uint32_t index) {
  if (index & ENHMETA_STOCK_OBJECT) {
    uint32_t stock = index & ~ENHMETA_STOCK_OBJECT;
    return stock <= DEFAULT_GUI_FONT ? GetStockObject((int)stock) : nullptr;
  }
  return index > 0 && index < n ? ht->objectHandle[index] : nullptr;
}

// A new object in the slot the record names (1 up to the table's size).
BOOL keep(LPHANDLETABLE ht, UINT n, uint32_t index, HGDIOBJ h) {
  if (!h) return FALSE;
  if (index == 0 || index >= n) {
    DeleteObject(h);
    return FALSE;
  }
  if (ht->objectHandle[index]) DeleteObject(ht->objectHandle[index]);
  ht->objectHandle[index] = h;
  return TRUE;
}

// The largest font height and width a metafile may ask for: glyphs are
// rendered whole, and one far taller than any page takes seconds.
constexpr int kLargestFont = 16384;

HFONT font_of(const ENHMETARECORD* r) {
  if (llabs(s32(r, 12)) > kLargestFont || llabs(s32(r, 16)) > kLargestFont) return nullptr;
  LOGFONTA lf{};
  lf.lfHeight = s32(r, 12), lf.lfWidth = s32(r, 16), lf.lfEscapement = s32(r, 20);
  lf.lfOrientation = s32(r, 24), lf.lfWeight = s32(r, 28);
  memcpy(&lf.lfItalic, (const uint8_t*)r + 32, 8);
  WCHAR face[LF_FACESIZE];
  memcpy(face, (const uint8_t*)r + 40, sizeof face);
  face[LF_FACESIZE - 1] = 0;
  int len = 0;
  while (face[len]) ++len;
  WideCharToMultiByte(932, 0, face, len, lf.lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
  return CreateFontIndirectA(&lf);
}

BOOL text(HDC hdc, const ENHMETARECORD* r) {
  const uint8_t* b = (const uint8_t*)r;
  uint32_t n = u32(r, 44), options = u32(r, 52), off_dx = u32(r, 72);
  RECT rc{s32(r, 56), s32(r, 60), s32(r, 64), s32(r, 68)};
  const RECT* box = options & (ETO_OPAQUE | ETO_CLIPPED) ? &rc : nullptr;
  std::vector<char> bytes;
  std::vector<INT> dx;
  if (r->iType == EMR_EXTTEXTOUTA) {
    bytes.assign(b + u32(r, 48), b + u32(r, 48) + n);
    for (uint32_t i = 0; off_dx && i < n; ++i) dx.push_back(s32(r, off_dx + 4 * i));
  } else {
    // Each character in code page 932; its advance on its first byte.
    for (uint32_t i = 0; i < n; ++i) {
      WCHAR w;
      memcpy(&w, b + u32(r, 48) + 2 * i, 2);
      char mb[4];
      int got = WideCharToMultiByte(932, 0, &w, 1, mb, sizeof mb, nullptr, nullptr);
      if (got <= 0) mb[0] = '?', got = 1;
      for (int k = 0; k < got; ++k) {
        bytes.push_back(mb[k]);
        if (off_dx) dx.push_back(k ? 0 : s32(r, off_dx + 4 * i));
      }
    }
  }
  return ExtTextOutA(hdc, s32(r, 36), s32(r, 40), options, box, bytes.data(), (UINT)bytes.size(),
                     dx.empty() ? nullptr : dx.data());
}

std::vector<POINT> points(const ENHMETARECORD* r, size_t at, uint32_t n) {
  std::vector<POINT> pts(n);
  for (uint32_t i = 0; i < n; ++i) pts[i] = POINT{s32(r, at + 8 * i), s32(r, at + 8 * i + 4)};
  return pts;
}

const BITMAPINFO* info_at(const ENHMETARECORD* r, size_t at) {
  return reinterpret_cast<const BITMAPINFO*>((const uint8_t*)r + u32(r, at));
}
const void* bits_at(const ENHMETARECORD* r, size_t at) { return (const uint8_t*)r + u32(r, at); }

BOOL blt(HDC hdc, const ENHMETARECORD* r) {
  int x = s32(r, 24), y = s32(r, 28), w = s32(r, 32), h = s32(r, 36);
  DWORD rop = u32(r, 40);
  if (!u32(r, 88)) return PatBlt(hdc, x, y, w, h, rop);
  bool stretch = r->iType == EMR_STRETCHBLT;
  int sw = stretch ? s32(r, 100) : w, sh = stretch ? s32(r, 104) : h;
  return StretchDIBits(hdc, x, y, w, h, s32(r, 44), s32(r, 48), sw, sh, bits_at(r, 92), info_at(r, 84), u32(r, 80),
                       rop) != 0;
}

// FillRgn, FrameRgn, PaintRgn and InvertRgn of the record's region (logical units).
BOOL paint_region(HDC hdc, LPHANDLETABLE ht, UINT n, const ENHMETARECORD* r) {
  uint32_t fixed = r->iType == EMR_FILLRGN ? 32 : r->iType == EMR_FRAMERGN ? 40 : 28;
  HRGN rgn = ExtCreateRegion(nullptr, u32(r, 24), reinterpret_cast<const RGNDATA*>((const uint8_t*)r + fixed));
  if (!rgn) return FALSE;
  HBRUSH brush = r->iType == EMR_FILLRGN || r->iType == EMR_FRAMERGN ? (HBRUSH)object_at(ht, n, u32(r, 28)) : nullptr;
  BOOL ok = FALSE;
  switch (r->iType) {
    case EMR_FILLRGN: ok = brush && FillRgn(hdc, rgn, brush); break;
    case EMR_FRAMERGN: ok = brush && FrameRgn(hdc, rgn, brush, s32(r, 32), s32(r, 36)); break;
    case EMR_PAINTRGN: ok = PaintRgn(hdc, rgn); break;
    default: ok = InvertRgn(hdc, rgn);
  }
  DeleteObject(rgn);
  return ok;
}

// Draws one checked record; p is the play it belongs to, nullptr outside one.
BOOL draw(Play* p, HDC hdc, LPHANDLETABLE ht, UINT n, const ENHMETARECORD* r) {
  // The first four values, as far as the record holds them: every type
  // reads only those its checked fixed part has.
  auto value = [r](size_t off) { return off + 4 <= r->nSize ? s32(r, off) : 0; };
  int a = value(8), b = value(12), c = value(16), d = value(20);
  switch (r->iType) {
    case EMR_HEADER:
    case EMR_EOF: return TRUE;
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: return mapping(p, hdc, r);
    case EMR_SAVEDC: return save(p, hdc);
    case EMR_RESTOREDC: return restore(p, hdc, a);
    case EMR_SETBKMODE: return SetBkMode(hdc, a) != 0;
    case EMR_SETPOLYFILLMODE: return SetPolyFillMode(hdc, a) != 0;
    case EMR_SETROP2: return SetROP2(hdc, a) != 0;
    case EMR_SETSTRETCHBLTMODE: return SetStretchBltMode(hdc, a) != 0;
    case EMR_SETTEXTALIGN: return SetTextAlign(hdc, (UINT)a) != GDI_ERROR;
    case EMR_SETTEXTCOLOR: return SetTextColor(hdc, (COLORREF)a) != CLR_INVALID;
    case EMR_SETBKCOLOR: return SetBkColor(hdc, (COLORREF)a) != CLR_INVALID;
    case EMR_SETBRUSHORGEX: return SetBrushOrgEx(hdc, a, b, nullptr);
    case EMR_MOVETOEX: return MoveToEx(hdc, a, b, nullptr);
    case EMR_LINETO: return LineTo(hdc, a, b);
    case EMR_SETPIXELV: return SetPixel(hdc, a, b, (COLORREF)c) != CLR_INVALID;
    case EMR_INTERSECTCLIPRECT: return IntersectClipRect(hdc, a, b, c, d) != ERROR;
    case EMR_EXCLUDECLIPRECT: return ExcludeClipRect(hdc, a, b, c, d) != ERROR;
    case EMR_EXTSELECTCLIPRGN: return clip_region(p, hdc, r);
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_PAINTRGN:
    case EMR_INVERTRGN: return paint_region(hdc, ht, n, r);
    case EMR_RECTANGLE: return Rectangle(hdc, a, b, c, d);
    case EMR_ELLIPSE: return Ellipse(hdc, a, b, c, d);
    case EMR_ROUNDRECT: return RoundRect(hdc, a, b, c, d, s32(r, 24), s32(r, 28));
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: {
      int x3 = s32(r, 24), y3 = s32(r, 28), x4 = s32(r, 32), y4 = s32(r, 36);
      if (r->iType == EMR_ARC) return Arc(hdc, a, b, c, d, x3, y3, x4, y4);
      if (r->iType == EMR_CHORD) return Chord(hdc, a, b, c, d, x3, y3, x4, y4);
      return Pie(hdc, a, b, c, d, x3, y3, x4, y4);
    }
    case EMR_POLYGON:
    case EMR_POLYLINE: {
      uint32_t count = u32(r, 24);
      if (count > INT32_MAX) return FALSE;
      std::vector<POINT> pts = points(r, 28, count);
      return r->iType == EMR_POLYGON ? Polygon(hdc, pts.data(), (int)count) : Polyline(hdc, pts.data(), (int)count);
    }
    case EMR_POLYPOLYGON: {
      uint32_t polys = u32(r, 24), count = u32(r, 28);
      if (polys > INT32_MAX) return FALSE;
      std::vector<INT> counts(polys);
      for (uint32_t i = 0; i < polys; ++i) counts[i] = s32(r, 32 + 4 * i);
      std::vector<POINT> pts = points(r, 32 + 4ull * polys, count);
      return PolyPolygon(hdc, pts.data(), counts.data(), (int)polys);
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return text(hdc, r);
    case EMR_BITBLT:
    case EMR_STRETCHBLT: return blt(hdc, r);
    case EMR_STRETCHDIBITS:
      return StretchDIBits(hdc, s32(r, 24), s32(r, 28), s32(r, 72), s32(r, 76), s32(r, 32), s32(r, 36), s32(r, 40),
                           s32(r, 44), bits_at(r, 56), info_at(r, 48), u32(r, 64), u32(r, 68)) != 0;
    case EMR_SETDIBITSTODEVICE: {
      int w = s32(r, 40), h = s32(r, 44);
      if (w < 0 || h < 0) return FALSE;
      return SetDIBitsToDevice(hdc, s32(r, 24), s32(r, 28), (DWORD)w, (DWORD)h, s32(r, 32), s32(r, 36), u32(r, 68),
                               u32(r, 72), bits_at(r, 56), info_at(r, 48), u32(r, 64)) != 0 ||
             u32(r, 72) == 0;
    }
    case EMR_CREATEPEN: {
      LOGPEN lp{(UINT)b, POINT{c, d}, u32(r, 24)};
      return keep(ht, n, (uint32_t)a, CreatePenIndirect(&lp));
    }
    case EMR_CREATEBRUSHINDIRECT: {
      if (b != BS_SOLID && b != BS_NULL && b != BS_HATCHED) return FALSE;
      LOGBRUSH lb{(UINT)b, (COLORREF)c, (ULONG_PTR)d};
      return keep(ht, n, (uint32_t)a, CreateBrushIndirect(&lb));
    }
    case EMR_EXTCREATEFONTINDIRECTW: return keep(ht, n, (uint32_t)a, font_of(r));
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      return keep(ht, n, (uint32_t)a, pattern_of_dib(info_at(r, 16), u32(r, 20), bits_at(r, 24), u32(r, 28), (UINT)b));
    case EMR_CREATEPALETTE: {
      uint32_t count = (uint32_t)b >> 16;
      std::vector<uint8_t> pal(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
      LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(pal.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = (WORD)count;
      memcpy(lp->palPalEntry, (const uint8_t*)r + 16, count * sizeof(PALETTEENTRY));
      return keep(ht, n, (uint32_t)a, CreatePalette(lp));
    }
    case EMR_SELECTPALETTE: {
      HGDIOBJ h = object_at(ht, n, (uint32_t)a);
      return h && SelectPalette(hdc, (HPALETTE)h, FALSE);
    }
    case EMR_REALIZEPALETTE: return RealizePalette(hdc) != GDI_ERROR;
    case EMR_SELECTOBJECT: {
      HGDIOBJ h = object_at(ht, n, (uint32_t)a);
      return h && SelectObject(hdc, h);
    }
    case EMR_DELETEOBJECT: {
      HGDIOBJ h = (uint32_t)a & ENHMETA_STOCK_OBJECT ? nullptr : object_at(ht, n, (uint32_t)a);
      if (!h) return FALSE;
      ht->objectHandle[a] = nullptr;
      return DeleteObject(h);
    }
  }
  return FALSE;
}

// Sets up the play of a header's frame onto the rectangle; false when the
// target takes no SaveDC.
bool begin(Play& p, HDC hdc, const ENHMETAHEADER& h, const RECT& rc) {
  long long frame[4] = {h.rclFrame.left, h.rclFrame.top, h.rclFrame.right, h.rclFrame.bottom};
  long long dev[2] = {h.szlDevice.cx, h.szlDevice.cy}, mm100[2] = {100LL * h.szlMillimeters.cx, 100LL * h.szlMillimeters.cy};
  long long rect[4] = {rc.left, rc.top, rc.right, rc.bottom};
  for (int i = 0; i < 2; ++i) {
    long long fw = frame[i + 2] - frame[i], rw = rect[i + 2] - rect[i];
    // d = frame * dev / mm100 along the axis: a frame whose size in device
    // units rounds to the rectangle's is played at scale one, so a picture
    // played on a rectangle of its own size keeps every pixel. An empty
    // frame or rectangle plays at scale one too.
    if (fw == 0 || rw == 0 || div_round(fw * dev[i], mm100[i]) == rw) {
      p.num[i] = p.den[i] = 1;
      p.off[i] = div_round(frame[i] * dev[i], mm100[i]);
    } else {
      p.num[i] = rw * mm100[i];
      p.den[i] = fw * dev[i];
      p.off[i] = frame[i] * dev[i] * rw;
    }
    p.to[i] = rect[i];
  }
  p.hdc = hdc;
  if (Dc* t = find_dc(hdc)) p.target = t->st;
  p.clip = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(hdc, p.clip) != 1) {
    DeleteObject(p.clip);
    p.clip = nullptr;
  }
  p.mapper = CreateCompatibleDC(nullptr);
  // The metric and English modes of the metafile scale as on its reference device.
  SIZE dpi = emf_resolution(h);
  if (p.mapper) gdi_set_dc_resolution(p.mapper, dpi.cx, dpi.cy);
  p.level = SaveDC(hdc);
  return p.mapper && p.level;
}

struct Enum {
  Play* play;
  HDC hdc;
  std::vector<HGDIOBJ> table;
  ENHMFENUMPROC proc;
  LPVOID param;
};

}  // namespace
}  // namespace kvgdi

using namespace kvgdi;

BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE pht, const ENHMETARECORD* pmr, UINT cht) {
  if (!pht || !pmr || !emf_record_ok(pmr, pmr->nSize)) return FALSE;
  Play* p = nullptr;
  {
    Lock lock(gdi_mutex());
    p = play_of(hdc);
  }
  return draw(p, hdc, pht, cht, pmr);
}

BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPVOID param, const RECT* lpRect) {
  std::vector<uint8_t> bits;
  {
    Lock lock(gdi_mutex());
    EnhMetaFile* mf = find_as<EnhMetaFile>(hmf);
    if (!mf) return FALSE;
    bits = mf->bits;
  }
  const ENHMETAHEADER& h = *reinterpret_cast<const ENHMETAHEADER*>(bits.data());
  // Without a rectangle (allowed only with a procedure) the frame plays where it lies on the reference device.
  RECT rc{};
  if (lpRect) rc = *lpRect;
  else if (proc) {
    long long dev[2] = {h.szlDevice.cx, h.szlDevice.cy}, mm100[2] = {100LL * h.szlMillimeters.cx, 100LL * h.szlMillimeters.cy};
    rc = RECT{(LONG)div_round(h.rclFrame.left * dev[0], mm100[0]), (LONG)div_round(h.rclFrame.top * dev[1], mm100[1]),
              (LONG)div_round(h.rclFrame.right * dev[0], mm100[0]), (LONG)div_round(h.rclFrame.bottom * dev[1], mm100[1])};
  } else {
    return FALSE;
  }
  Play play;
  if (!begin(play, hdc, h, rc)) {
    if (play.level) RestoreDC(hdc, play.level);
    if (play.mapper) DeleteDC(play.mapper);
    if (play.clip) DeleteObject(play.clip);
    return FALSE;
  }
  {
    Lock lock(gdi_mutex());
    plays().push_back(&play);
  }
  compose(play);
  std::vector<HGDIOBJ> table(std::max<size_t>(h.nHandles, 1), nullptr);
  table[0] = (HGDIOBJ)hmf;
  LPHANDLETABLE ht = reinterpret_cast<LPHANDLETABLE>(table.data());
  UINT n = (UINT)table.size();
  BOOL ok = emf_walk(bits, [&](const ENHMETARECORD* r) {
    return proc ? proc(hdc, ht, r, (int)n, (LPARAM)param) != 0 : draw(&play, hdc, ht, n, r) != 0;
  });
  {
    Lock lock(gdi_mutex());
    plays().erase(std::find(plays().begin(), plays().end(), &play));
  }
  RestoreDC(hdc, play.level);
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i]) DeleteObject(table[i]);
  DeleteDC(play.mapper);
  if (play.clip) DeleteObject(play.clip);
  return ok;
}

BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
  if (!lprect) return FALSE;
  return EnumEnhMetaFile(hdc, hmf, nullptr, nullptr, lprect);
}
