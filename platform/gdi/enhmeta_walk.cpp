// Walking enhanced metafile bits: they come from files and callers, so the
// header and every record are checked before a back end draws one: sizes,
// counts and offsets inside the record, DIBs and region data whole. A bad
// record stops the walk.
#include <string.h>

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

// The fixed size of each type the back ends draw; 0 for an unknown type.
uint32_t fixed_size(uint32_t type) {
  switch (type) {
    case EMR_HEADER: return kHeaderLeast;
    case EMR_SAVEDC: return 8;
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT: return 12;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_EXTSELECTCLIPRGN: return 16;
    case EMR_EOF:
    case EMR_SETPIXELV: return 20;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_CREATEBRUSHINDIRECT: return 24;
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_CREATEPEN: return 28;
    case EMR_ROUNDRECT:
    case EMR_POLYPOLYGON: return 32;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: return 40;
    case EMR_SETDIBITSTODEVICE:
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return 76;
    case EMR_STRETCHDIBITS: return 80;
    case EMR_BITBLT: return 100;
    case EMR_EXTCREATEFONTINDIRECTW: return 104;  // the index and a LOGFONTW
    case EMR_STRETCHBLT: return 108;
  }
  return 0;
}

// A DIB a record carries: the header and colour table in the cbBmi bytes at
// offBmi, and at least the bytes its rows take in the cbBits at offBits
// (lines of them, or the whole picture for lines < 0). cbBmi 0: no DIB.
bool dib_ok(const ENHMETARECORD* r, uint32_t fixed, size_t at, UINT usage, long long lines) {
  uint32_t off_bmi = at32(r, at), cb_bmi = at32(r, at + 4), off_bits = at32(r, at + 8), cb_bits = at32(r, at + 12);
  if (!cb_bmi) return r->iType == EMR_BITBLT || r->iType == EMR_STRETCHBLT;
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
  uint32_t fixed = fixed_size(r->iType), size = r->nSize;
  if (!fixed || size < fixed) return false;
  switch (r->iType) {
    case EMR_POLYGON:
    case EMR_POLYLINE: {
      uint32_t count = at32(r, 24);
      return count >= 2 && inside(fixed, size, fixed, 8ull * count);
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
      return sum == count;
    }
    case EMR_EXTSELECTCLIPRGN: {
      uint32_t cb = at32(r, 8);
      if (!cb) return at32(r, 12) == RGN_COPY;
      if (!inside(fixed, size, fixed, cb) || cb < sizeof(RGNDATAHEADER)) return false;
      uint32_t header = at32(r, 16), count = at32(r, 24);
      return header >= sizeof(RGNDATAHEADER) && header <= cb && count <= (cb - header) / sizeof(RECT);
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      uint32_t chars = at32(r, 44), off_string = at32(r, 48), off_dx = at32(r, 72);
      uint64_t unit = r->iType == EMR_EXTTEXTOUTW ? 2 : 1;
      if (!inside(fixed, size, off_string, unit * chars)) return false;
      return !off_dx || inside(fixed, size, off_dx, 4ull * chars);
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: return dib_ok(r, fixed, 84, at32(r, 80), -1);
    case EMR_STRETCHDIBITS: return dib_ok(r, fixed, 48, at32(r, 64), -1);
    case EMR_SETDIBITSTODEVICE: return dib_ok(r, fixed, 48, at32(r, 64), at32(r, 72));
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
