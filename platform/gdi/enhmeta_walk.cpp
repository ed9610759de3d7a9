// Walking enhanced metafile bits: they come from files and callers, so the
// header and every record are checked before a back end draws one: sizes,
// counts and offsets inside the record, DIBs and region data whole. A bad
// record stops the walk.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "dib.h"
#include "enhmeta.h"

namespace kvgdi {
namespace {

constexpr uint32_t kHeaderLeast = 88;  // the header record up to szlMillimeters

uint32_t at32(const void* r, size_t off) {
  uint32_t v;
  memcpy(&v, (const uint8_t*)r + off, 4);
  return v;
}

// Whether [off, off + len) lies inside a record of size bytes after its fixed part.
bool inside(uint64_t fixed, uint64_t size, uint64_t off, uint64_t len) {
  return off >= fixed && off <= size && len <= size - off;
}

// Coordinates lie within 27 bits, as on the devices the format comes from:
// sums and doubles of them stay inside 32 bits for every back end.
constexpr int32_t kFarthest = (1 << 27) - 1;

// Each type the back ends draw: the size of its fixed part, and up to three
// byte ranges [from, to) of it that hold coordinates.
struct TypeInfo {
  uint32_t type;
  uint32_t fixed;
  uint8_t coords[3][2];
};

constexpr TypeInfo kTypes[] = {
    {EMR_HEADER, kHeaderLeast, {}},
    {EMR_SAVEDC, 8, {}},
    {EMR_REALIZEPALETTE, 8, {}},
    {EMR_SELECTPALETTE, 12, {}},
    {EMR_CREATEPALETTE, 16, {}},
    {EMR_SETMAPMODE, 12, {}},
    {EMR_SETBKMODE, 12, {}},
    {EMR_SETPOLYFILLMODE, 12, {}},
    {EMR_SETROP2, 12, {}},
    {EMR_SETSTRETCHBLTMODE, 12, {}},
    {EMR_SETTEXTALIGN, 12, {}},
    {EMR_SETTEXTCOLOR, 12, {}},
    {EMR_SETBKCOLOR, 12, {}},
    {EMR_RESTOREDC, 12, {}},
    {EMR_SELECTOBJECT, 12, {}},
    {EMR_DELETEOBJECT, 12, {}},
    {EMR_SETWINDOWEXTEX, 16, {{8, 16}}},
    {EMR_SETWINDOWORGEX, 16, {{8, 16}}},
    {EMR_SETVIEWPORTEXTEX, 16, {{8, 16}}},
    {EMR_SETVIEWPORTORGEX, 16, {{8, 16}}},
    {EMR_SCALEVIEWPORTEXTEX, 24, {}},
    {EMR_SCALEWINDOWEXTEX, 24, {}},
    {EMR_SETBRUSHORGEX, 16, {{8, 16}}},
    {EMR_MOVETOEX, 16, {{8, 16}}},
    {EMR_LINETO, 16, {{8, 16}}},
    {EMR_EXTSELECTCLIPRGN, 16, {}},
    {EMR_INVERTRGN, 28, {{8, 24}}},
    {EMR_PAINTRGN, 28, {{8, 24}}},
    {EMR_FILLRGN, 32, {{8, 24}}},
    {EMR_FRAMERGN, 40, {{8, 24}, {32, 40}}},
    {EMR_EOF, 20, {}},
    {EMR_SETPIXELV, 20, {{8, 16}}},
    {EMR_EXCLUDECLIPRECT, 24, {{8, 24}}},
    {EMR_INTERSECTCLIPRECT, 24, {{8, 24}}},
    {EMR_ELLIPSE, 24, {{8, 24}}},
    {EMR_RECTANGLE, 24, {{8, 24}}},
    {EMR_CREATEBRUSHINDIRECT, 24, {}},
    {EMR_POLYGON, 28, {}},
    {EMR_POLYLINE, 28, {}},
    {EMR_CREATEPEN, 28, {}},
    {EMR_ROUNDRECT, 32, {{8, 32}}},
    {EMR_POLYPOLYGON, 32, {}},
    {EMR_ARC, 40, {{8, 40}}},
    {EMR_CHORD, 40, {{8, 40}}},
    {EMR_PIE, 40, {{8, 40}}},
    {EMR_SETDIBITSTODEVICE, 76, {{24, 48}}},
    {EMR_EXTTEXTOUTA, 76, {{36, 44}, {56, 72}}},
    {EMR_EXTTEXTOUTW, 76, {{36, 44}, {56, 72}}},
    {EMR_STRETCHDIBITS, 80, {{24, 48}, {72, 80}}},
    {EMR_BITBLT, 100, {{24, 40}, {44, 52}}},
    {EMR_EXTCREATEFONTINDIRECTW, 104, {}},  // the index and a LOGFONTW
    {EMR_CREATEMONOBRUSH, 32, {}},
    {EMR_CREATEDIBPATTERNBRUSHPT, 32, {}},
    {EMR_STRETCHBLT, 108, {{24, 40}, {44, 52}, {100, 108}}},
};

const TypeInfo* type_info(uint32_t type) {
  for (const TypeInfo& t : kTypes)
    if (t.type == type) return &t;
  return nullptr;
}

bool near(const ENHMETARECORD* r, size_t from, size_t to) {
  for (size_t at = from; at + 4 <= to; at += 4) {
    int32_t v = (int32_t)at32(r, at);
    if (v < -kFarthest || v > kFarthest) return false;
  }
  return true;
}

// Region data of cb bytes at the record's fixed part: a header of its size
// and the rectangles it counts inside them, every coordinate near.
bool region_ok(const ENHMETARECORD* r, uint32_t fixed, uint32_t cb) {
  if (!inside(fixed, r->nSize, fixed, cb) || cb < sizeof(RGNDATAHEADER)) return false;
  uint32_t header = at32(r, fixed), count = at32(r, fixed + 8);
  if (header < sizeof(RGNDATAHEADER) || header > cb || count > (cb - header) / sizeof(RECT)) return false;
  return near(r, fixed + header, fixed + header + 16ull * count);
}

// A DIB a record carries: the header and colour table in the cbBmi bytes at
// offBmi, and at least the bytes its rows take in the cbBits at offBits
// (lines of them, or the whole picture for lines < 0). cbBmi 0: no DIB.
bool dib_ok(const ENHMETARECORD* r, uint32_t fixed, size_t at, UINT usage, long long lines) {
  uint32_t off_bmi = at32(r, at), cb_bmi = at32(r, at + 4), off_bits = at32(r, at + 8), cb_bits = at32(r, at + 12);
  if (!cb_bmi) return r->iType == EMR_BITBLT || r->iType == EMR_STRETCHBLT;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
  if (!inside(fixed, r->nSize, off_bmi, cb_bmi) || !inside(fixed, r->nSize, off_bits, cb_bits)) return false;
  DibFormat f;
  if (!read_dib_format((const uint8_t*)r + off_bmi, cb_bmi, usage, f)) return false;
  if (lines < 0) return f.image_size <= cb_bits;
  if (f.compression != BI_RGB && f.compression != BI_BITFIELDS) return false;
  return (unsigned long long)lines * f.stride <= cb_bits;
}

}  // namespace

bool emf_header_ok(const uint8_t* b, size_t n) {
  if (!b || n < kHeaderLeast) return false;
  const ENHMETAHEADER* h = reinterpret_cast<const ENHMETAHEADER*>(b);
  if (h->iType != EMR_HEADER || h->dSignature != ENHMETA_SIGNATURE || h->nSize < kHeaderLeast || h->nSize % 4 ||
      h->nSize > n || h->nBytes > n || h->nBytes < h->nSize)
    return false;
  if (h->szlDevice.cx <= 0 || h->szlDevice.cy <= 0 || h->szlMillimeters.cx <= 0 || h->szlMillimeters.cy <= 0)
    return false;
  return !h->nDescription || inside(kHeaderLeast, h->nSize, h->offDescription, 2ull * h->nDescription);
}

bool emf_record_ok(const ENHMETARECORD* r, size_t n) {
  if (!r || n < 8 || r->nSize < 8 || r->nSize % 4 || r->nSize > n) return false;
  const TypeInfo* t = type_info(r->iType);
  if (!t || r->nSize < t->fixed) return false;
  for (const auto& range : t->coords)
    if (!near(r, range[0], range[1])) return false;
  uint32_t fixed = t->fixed, size = r->nSize;
  switch (r->iType) {
    case EMR_POLYGON:
    case EMR_POLYLINE: {
      uint32_t count = at32(r, 24);
      return count >= 2 && inside(fixed, size, fixed, 8ull * count) && near(r, fixed, fixed + 8ull * count);
    }
    case EMR_POLYPOLYGON: {
      uint32_t polys = at32(r, 24), count = at32(r, 28);
      if (!polys || !inside(fixed, size, fixed, 4ull * polys + 8ull * count)) return false;
      uint64_t sum = 0;
      for (uint32_t i = 0; i < polys; ++i) {
        uint32_t c = at32(r, fixed + 4ull * i);
        if (c < 2) return false;
        sum += c;
      }
      return sum == count && near(r, fixed + 4ull * polys, fixed + 4ull * polys + 8ull * count);
    }
    case EMR_CREATEPALETTE: {
      uint32_t count = at32(r, 12) >> 16;
      return count && inside(fixed, size, fixed, 4ull * count);
    }
    case EMR_EXTSELECTCLIPRGN: {
      uint32_t cb = at32(r, 8);
      if (!cb) return at32(r, 12) == RGN_COPY;
      return region_ok(r, fixed, cb);
    }
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: return region_ok(r, fixed, at32(r, 24));
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      uint32_t chars = at32(r, 44), off_string = at32(r, 48), off_dx = at32(r, 72);
      uint64_t unit = r->iType == EMR_EXTTEXTOUTW ? 2 : 1;
      if (!inside(fixed, size, off_string, unit * chars)) return false;
      if (!off_dx) return true;
      if (!inside(fixed, size, off_dx, 4ull * chars)) return false;
      // The advances add up to a distance: within 27 bits too.
      long long along = 0;
      for (uint32_t i = 0; i < chars; ++i) along += llabs((int32_t)at32(r, off_dx + 4ull * i));
      return along <= kFarthest;
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: return dib_ok(r, fixed, 84, at32(r, 80), -1);
    case EMR_STRETCHDIBITS: return dib_ok(r, fixed, 48, at32(r, 64), -1);
    case EMR_SETDIBITSTODEVICE: return dib_ok(r, fixed, 48, at32(r, 64), at32(r, 72));
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: return dib_ok(r, fixed, 16, at32(r, 12), -1);
  }
  return true;
}

BOOL emf_walk(const std::vector<uint8_t>& bits, const std::function<bool(const ENHMETARECORD*)>& each) {
  if (!emf_header_ok(bits.data(), bits.size())) return FALSE;
  size_t end = reinterpret_cast<const ENHMETAHEADER*>(bits.data())->nBytes;
  for (size_t at = 0; at + 8 <= end;) {
    const ENHMETARECORD* r = reinterpret_cast<const ENHMETARECORD*>(bits.data() + at);
    if (!emf_record_ok(r, end - at) || (at > 0) != (r->iType != EMR_HEADER) || !each(r)) return FALSE;
    if (r->iType == EMR_EOF) return TRUE;
    at += r->nSize;
  }
  return FALSE;
}

}  // namespace kvgdi

namespace kvgdi {

SIZE emf_resolution(const ENHMETAHEADER& h) {
  // Pixels / (micrometres / 25400), or pixels / (millimetres / 25.4),
  // rounded to the nearest; kept within 1 to kFinestDpi, so that a header
  // from outside cannot make the metric modes magnify without end.
  constexpr long long kFinestDpi = 9600;
  bool micro = h.nSize >= sizeof(ENHMETAHEADER) && h.szlMicrometers.cx > 0 && h.szlMicrometers.cy > 0;
  long long dev[2] = {h.szlDevice.cx, h.szlDevice.cy};
  long long len[2] = {micro ? h.szlMicrometers.cx : h.szlMillimeters.cx * 1000LL,
                      micro ? h.szlMicrometers.cy : h.szlMillimeters.cy * 1000LL};
  int dpi[2];
  for (int i = 0; i < 2; ++i)
    dpi[i] = (int)std::min(kFinestDpi, std::max<long long>(1, (dev[i] * 25400 * 2 + len[i]) / (len[i] * 2)));
  return SIZE{dpi[0], dpi[1]};
}

}  // namespace kvgdi
