// The enhanced recording DC: one record per call with 32-bit parameters,
// the bounds of every drawing call in device units of the reference
// device, and the object table (index 0 is the metafile's own).
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "canvas.h"
#include "enhmeta.h"
#include "enhmeta_out.h"
#include "errhandlingapi.h"
#include "font.h"
#include "objects.h"
#include "fontface.h"
#include "text.h"
#include "winnls.h"
#include "winerror.h"

namespace kvgdi {
namespace {

// Looks the handle up afresh on each call. The result can be null, so each public entry point that
// measures on it tests it before a helper such as shape or blt_bounds reads through it.
Dc* scratch_of(EmfDc* e) { return find_dc(e->scratch); }

// Held while a recording call works on the scratch DC: a drawing DC that is
// its own scratch DC then takes the calls itself.
class OnScratch {
 public:
  // A count rather than a flag, so that holds can nest. The destructor gives the hold back on
  // every early return, and copying is deleted because a copy would give it back twice.
  explicit OnScratch(EmfDc* e) : e_(e) { ++e_->applying; }
  ~OnScratch() { --e_->applying; }
  OnScratch(const OnScratch&) = delete;
  OnScratch& operator=(const OnScratch&) = delete;

 private:
  EmfDc* e_;
};

// finish runs before the bytes are copied, so that what it settles in the record reaches the
// stream. Records are only ever appended: the order of emit calls is the order of play, and an
// object's creation must be emitted before the record that names it.
void emit(EmfDc* e, EmfOut& o) {
  o.finish();
  e->bytes.insert(e->bytes.end(), o.b.begin(), o.b.end());
  ++e->records;
}

void simple(EmfDc* e, uint32_t type, std::initializer_list<int32_t> v) {
  EmfOut o(type);
  for (int32_t x : v) o.i32(x);
  emit(e, o);
}

// Half the selected pen's width in device units: how far an outline
// reaches past the line it follows.
int pen_reach(Dc* dc) {
  // A null pen draws no outline and so adds nothing. The width can come out negative under a
  // mirrored mapping, hence abs; the half rounds down, so a 5 pixel pen reaches 2 and a 1 pixel
  // pen 0.
  if (!dc->st.pen || dc->st.pen->lp.lopnStyle == PS_NULL) return 0;
  return abs(width_to_device(dc, dc->st.pen->lp.lopnWidth.x)) / 2;
}

// The device box of logical points (inclusive), grown by reach; shapes
// leave out their right and bottom edges (exclusive).
RECT device_box(Dc* dc, const POINT* pts, size_t n, int reach, bool exclusive) {
  // Starts inside out so that the first point sets all four edges. With n of 0 it would stay that
  // way, so callers must pass at least one point. Taking the minimum and maximum after the mapping
  // lets corners come in any order and axes run either way.
  RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < n; ++i) {
    POINT d = to_device(dc, pts[i].x, pts[i].y);
    b.left = std::min(b.left, d.x), b.top = std::min(b.top, d.y);
    b.right = std::max(b.right, d.x), b.bottom = std::max(b.bottom, d.y);
  }
  // Applied before the reach: corners 10 and 20 mapped one to one become 10 to 19, and a reach of
  // 1 makes that 9 to 20. A box with equal edges is left one pixel wide instead of turning inside
  // out, which touch would drop.
  if (exclusive) {
    if (b.right > b.left) --b.right;
    if (b.bottom > b.top) --b.bottom;
  }
  return RECT{b.left - reach, b.top - reach, b.right + reach, b.bottom + reach};
}

// Adds a drawing call's box to the recording's bounds.
void touch(EmfDc* e, const RECT& b) {
  // An inside-out box covers no pixel, as when text is clipped away entirely, and must not widen
  // the bounds. The first real box replaces the bounds outright, since a union would take in
  // whatever they held before any drawing.
  if (b.left > b.right || b.top > b.bottom) return;
  if (!e->drawn) {
    e->bounds = b;
    e->drawn = true;
    return;
  }
  e->bounds.left = std::min(e->bounds.left, b.left), e->bounds.top = std::min(e->bounds.top, b.top);
  e->bounds.right = std::max(e->bounds.right, b.right), e->bounds.bottom = std::max(e->bounds.bottom, b.bottom);
}

// A shape of a box (left, top, right, bottom first in v) and the points after it.
BOOL shape(EmfDc* e, uint32_t type, const std::vector<int>& v) {
  // v must hold at least four values, as they are read here without a default. For arcs, pies and
  // chords the whole box counts, not just the part of the curve that is drawn. The points after
  // the box go into the record but do not affect the bounds.
  Dc* dc = scratch_of(e);
  POINT corners[] = {{v[0], v[1]}, {v[2], v[3]}};
  touch(e, device_box(dc, corners, 2, pen_reach(dc), true));
  EmfOut o(type);
  for (int x : v) o.i32(x);
  emit(e, o);
  return TRUE;
}

// The fixed part of EMR_BITBLT and EMR_STRETCHBLT up to the source's
// transform; the DIB offsets follow it.
void blt_head(EmfOut& o, const RECT& bounds, int x, int y, int w, int h, DWORD rop) {
  // Writes 68 bytes: 16 of bounds, 16 of destination, 4 of raster operation, 8 of source origin
  // (0, 0) and 24 for an identity transform. With the 8 byte record header the next field lies at
  // 76, which the fixed sizes in emf_blt count on.
  o.rect(bounds).i32(x).i32(y).i32(w).i32(h).u32(rop).i32(0).i32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) o.f32(f);
}

RECT blt_bounds(EmfDc* e, int x, int y, int w, int h) {
  // A negative width or height works, because device_box sorts the corners: x 50 with w -10 covers
  // 40 to 49 when mapped one to one.
  POINT corners[] = {{x, y}, {x + w, y + h}};
  return device_box(scratch_of(e), corners, 2, 0, true);
}

}  // namespace

// When drawing is set the scratch DC is the drawing DC itself, not one kept just for this
// recording, so it is left alone here.
EmfDc::~EmfDc() {
  if (scratch && !drawing) DeleteDC(scratch);
}

// Most cases change the scratch DC first and write the record only if that worked, so a refused
// call leaves no trace in the stream and later bounds are measured under the state a player will
// have. first carries the one 32-bit value, a colour or raster operation, apart from params. A
// Rectangle(1, 2, 3, 4) arrives as {4, 3, 2, 1}.
BOOL emf_record(EmfDc* e, uint16_t func, const DWORD* first, std::initializer_list<int> params) {
  OnScratch hold(e);
  std::vector<int> v(params.begin(), params.end());
  std::reverse(v.begin(), v.end());  // the calls' order: a record's words hold them last first
  HDC s = e->scratch;
  Dc* dc = scratch_of(e);
  if (!dc) return FALSE;
  // A parameter the caller left out reads as 0 instead of past the end.
  auto arg = [&](size_t i) { return i < v.size() ? v[i] : 0; };
  // The modes: each setter answers 0 for a mode it does not know.
  static const struct {
    uint16_t func;
    uint32_t type;
    int(WINAPI* set)(HDC, int);
  } modes[] = {
      {META_SETBKMODE, EMR_SETBKMODE, SetBkMode},
      {META_SETMAPMODE, EMR_SETMAPMODE, SetMapMode},
      {META_SETROP2, EMR_SETROP2, SetROP2},
      {META_SETPOLYFILLMODE, EMR_SETPOLYFILLMODE, SetPolyFillMode},
      {META_SETSTRETCHBLTMODE, EMR_SETSTRETCHBLTMODE, SetStretchBltMode},
  };
  for (const auto& m : modes)
    if (m.func == func) {
      if (!m.set(s, arg(0))) return FALSE;
      simple(e, m.type, {arg(0)});
      return TRUE;
    }
  switch (func) {
    case META_SETTEXTALIGN:
      // Tested against GDI_ERROR because 0 is a valid former alignment: left, top and no position
      // update.
      if (SetTextAlign(s, (UINT)arg(0)) == GDI_ERROR) return FALSE;
      simple(e, EMR_SETTEXTALIGN, {arg(0)});
      return TRUE;
    case META_REALIZEPALETTE:
      simple(e, EMR_REALIZEPALETTE, {});
      return TRUE;
    // 0x80000000 is the failure answer; 0 is an ordinary former spacing and must not count as one.
    case META_SETTEXTCHAREXTRA:
      // No record of its own: the advances of the text records carry it.
      return SetTextCharacterExtra(s, arg(0)) != (int)0x80000000;
    case META_SETTEXTCOLOR:
    case META_SETBKCOLOR: {
      if (!first) return FALSE;
      bool text = func == META_SETTEXTCOLOR;
      if ((text ? SetTextColor(s, *first) : SetBkColor(s, *first)) == CLR_INVALID) return FALSE;
      simple(e, text ? EMR_SETTEXTCOLOR : EMR_SETBKCOLOR, {(int32_t)*first});
      return TRUE;
    }
    case META_SETWINDOWORG:
      SetWindowOrgEx(s, arg(0), arg(1), nullptr);
      simple(e, EMR_SETWINDOWORGEX, {arg(0), arg(1)});
      return TRUE;
    case META_SETWINDOWEXT:
      if (!SetWindowExtEx(s, arg(0), arg(1), nullptr)) return FALSE;
      simple(e, EMR_SETWINDOWEXTEX, {arg(0), arg(1)});
      return TRUE;
    case META_SETVIEWPORTORG:
      SetViewportOrgEx(s, arg(0), arg(1), nullptr);
      simple(e, EMR_SETVIEWPORTORGEX, {arg(0), arg(1)});
      return TRUE;
    case META_OFFSETVIEWPORTORG:
    case META_OFFSETWINDOWORG: {
      // Recorded as the origin it comes to.
      bool view = func == META_OFFSETVIEWPORTORG;
      // The offset is applied first and the origin read back: from (10, 20), an offset of (5, -5)
      // is recorded as a set to (15, 15).
      POINT org{};
      (view ? OffsetViewportOrgEx : OffsetWindowOrgEx)(s, arg(0), arg(1), nullptr);
      (view ? GetViewportOrgEx : GetWindowOrgEx)(s, &org);
      simple(e, view ? EMR_SETVIEWPORTORGEX : EMR_SETWINDOWORGEX, {org.x, org.y});
      return TRUE;
    }
    case META_SCALEVIEWPORTEXT:
    case META_SCALEWINDOWEXT: {
      bool view = func == META_SCALEVIEWPORTEXT;
      if (!(view ? ScaleViewportExtEx : ScaleWindowExtEx)(s, arg(0), arg(1), arg(2), arg(3), nullptr)) return FALSE;
      simple(e, view ? EMR_SCALEVIEWPORTEXTEX : EMR_SCALEWINDOWEXTEX, {arg(0), arg(1), arg(2), arg(3)});
      return TRUE;
    }
    case META_SETVIEWPORTEXT:
      if (!SetViewportExtEx(s, arg(0), arg(1), nullptr)) return FALSE;
      simple(e, EMR_SETVIEWPORTEXTEX, {arg(0), arg(1)});
      return TRUE;
    case META_MOVETO:
      MoveToEx(s, arg(0), arg(1), nullptr);
      simple(e, EMR_MOVETOEX, {arg(0), arg(1)});
      return TRUE;
    case META_LINETO: {
      // The start point is the scratch DC's current position, so it must be read before MoveToEx
      // overwrites it. The scratch DC is only moved, not drawn on, so that the next LineTo starts
      // where this one ended.
      POINT line[2] = {dc->st.pos, {arg(0), arg(1)}};
      touch(e, device_box(dc, line, 2, pen_reach(dc), false));
      MoveToEx(s, arg(0), arg(1), nullptr);
      simple(e, EMR_LINETO, {arg(0), arg(1)});
      return TRUE;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
      // The scratch DC clips too, so that a drawing DC's clip box and its
      // next page know the clip.
      if ((func == META_INTERSECTCLIPRECT ? IntersectClipRect : ExcludeClipRect)(s, arg(0), arg(1), arg(2), arg(3)) == ERROR)
        return FALSE;
      simple(e, func == META_INTERSECTCLIPRECT ? EMR_INTERSECTCLIPRECT : EMR_EXCLUDECLIPRECT,
             {arg(0), arg(1), arg(2), arg(3)});
      return TRUE;
    case META_RECTANGLE: return shape(e, EMR_RECTANGLE, v);
    case META_ELLIPSE: return shape(e, EMR_ELLIPSE, v);
    case META_ROUNDRECT: return shape(e, EMR_ROUNDRECT, v);
    case META_ARC: return shape(e, EMR_ARC, v);
    case META_PIE: return shape(e, EMR_PIE, v);
    case META_CHORD: return shape(e, EMR_CHORD, v);
    case META_SETPIXEL: {
      if (!first) return FALSE;
      POINT p{arg(0), arg(1)};
      touch(e, device_box(dc, &p, 1, 0, false));
      simple(e, EMR_SETPIXELV, {arg(0), arg(1), (int32_t)*first});
      return TRUE;
    }
    case META_PATBLT: {
      // Recorded as a bit block transfer with no source: after the fixed head come a zero
      // background colour, the colour usage, and zero offsets and sizes for both DIB parts.
      if (!first) return FALSE;
      EmfOut o(EMR_BITBLT);
      blt_head(o, blt_bounds(e, arg(0), arg(1), arg(2), arg(3)), arg(0), arg(1), arg(2), arg(3), *first);
      touch(e, blt_bounds(e, arg(0), arg(1), arg(2), arg(3)));
      o.u32(0).u32(DIB_RGB_COLORS).u32(0).u32(0).u32(0).u32(0);  // no source bitmap
      emit(e, o);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL emf_points(EmfDc* e, uint16_t func, const POINT* pts, int n) {
  Dc* dc = scratch_of(e);
  // The scratch DC serves only to measure here, with no call made on its handle, so no OnScratch
  // is held. Any func but META_POLYGON is written as an open polyline.
  if (!dc || !pts || n < 2) return FALSE;
  RECT b = device_box(dc, pts, (size_t)n, pen_reach(dc), false);
  touch(e, b);
  EmfOut o(func == META_POLYGON ? EMR_POLYGON : EMR_POLYLINE);
  o.rect(b).u32((uint32_t)n);
  for (int i = 0; i < n; ++i) o.i32(pts[i].x).i32(pts[i].y);
  emit(e, o);
  return TRUE;
}

BOOL emf_poly_polygon(EmfDc* e, const POINT* pts, const INT* counts, int polys) {
  Dc* dc = scratch_of(e);
  if (!dc || !pts || !counts || polys < 1) return FALSE;
  // The points of all polygons lie in one run, so counts {3, 4} mean 7 points in pts. Each count
  // is checked before anything is touched or emitted, so one bad entry rejects the call whole.
  size_t total = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2) return FALSE;
    total += (size_t)counts[i];
  }
  RECT b = device_box(dc, pts, total, pen_reach(dc), false);
  touch(e, b);
  EmfOut o(EMR_POLYPOLYGON);
  o.rect(b).u32((uint32_t)polys).u32((uint32_t)total);
  for (int i = 0; i < polys; ++i) o.i32(counts[i]);
  for (size_t i = 0; i < total; ++i) o.i32(pts[i].x).i32(pts[i].y);
  emit(e, o);
  return TRUE;
}

BOOL emf_text(EmfDc* e, int x, int y, UINT options, const RECT* r, const char* s, UINT n, const INT* dx) {
  OnScratch hold(e);
  Dc* dc = scratch_of(e);
  std::vector<TextChar> chars;
  // A null string passes only with a length of 0, as for a call that just fills its rectangle. The
  // cast turns away lengths that would be negative as an int.
  if (!dc || (n && !s) || (int)n < 0 || !lay_out(dc, s ? s : "", (int)n, chars)) return FALSE;
  // One advance a byte, as ExtTextOutA takes them: the trail byte of a
  // double-byte character gets 0.
  std::vector<int> adv(n, 0);
  if (dx) adv.assign(dx, dx + n);
  else {
    // Each character ends where the device sum so far lies in logical
    // units, as a player adds the advances up: rounding does not add up.
    long long device = 0;
    int logical = 0;
    for (const TextChar& ch : chars) {
      // With three advances of 7 device units, two to a logical unit and halves rounded up, the
      // ends lie at 4, 7 and 11 and the advances are 4, 3 and 4. Rounding each one alone would
      // give 4 three times and end at 12.
      device += ch.advance;
      int at = width_to_logical(dc, (int)device);
      adv[ch.offset] = at - logical;
      logical = at;
    }
  }
  // The bounds: the cells along the baseline from the aligned origin.
  UINT align = dc->st.text_align;
  // In this mode the current position replaces the caller's x and y, both for the bounds and in
  // the record.
  if (align & TA_UPDATECP) x = dc->st.pos.x, y = dc->st.pos.y;
  FontFace* f = dc_face(dc);
  int width = text_width(chars, 0, chars.size());
  POINT o0 = to_device(dc, x, y);
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the masked value
  // is compared whole; a plain bit test would take centred text for right-aligned. Centred at 100,
  // text 40 wide covers 80 to 119.
  int left = (align & TA_CENTER) == TA_CENTER ? o0.x - width / 2 : (align & TA_CENTER) == TA_RIGHT ? o0.x - width : o0.x;
  int top = (align & TA_BASELINE) == TA_BASELINE ? o0.y - f->tm.tmAscent
            : (align & TA_BASELINE) == TA_BOTTOM ? o0.y - f->tm.tmHeight
                                                 : o0.y;
  RECT b{left, top, left + width - 1, top + f->tm.tmHeight - 1};
  RECT box{};
  if (r) {
    POINT corners[] = {{r->left, r->top}, {r->right, r->bottom}};
    box = device_box(dc, corners, 2, 0, true);
    if (options & ETO_CLIPPED) {
      b.left = std::max(b.left, box.left), b.top = std::max(b.top, box.top);
      b.right = std::min(b.right, box.right), b.bottom = std::min(b.bottom, box.bottom);
    }
    // The opaque rectangle is painted even for an empty string, so it counts on its own, apart
    // from the text box.
    if (options & ETO_OPAQUE) touch(e, box);
  }
  if (n) touch(e, b);
  // The text is put out on the scratch DC only to advance its current position, with the same
  // advances as recorded, so that the next string is measured from where a player will have come
  // to.
  if (align & TA_UPDATECP) ExtTextOutA(e->scratch, x, y, 0, nullptr, s, n, adv.data());
  // The fixed part, then the bytes padded to whole words, then the advances.
  constexpr uint32_t kFixed = 76;
  // Offsets count from the start of the record. Five bytes of text fill 76 to 80, are padded to
  // 84, and the advances start there; the pad call below must agree with this rounding.
  uint32_t text_at = kFixed, dx_at = kFixed + ((n + 3) & ~3u);
  EmfOut o(EMR_EXTTEXTOUTA);
  o.rect(b).u32(GM_COMPATIBLE).f32(0).f32(0);
  o.i32(x).i32(y).u32(n).u32(text_at).u32(options);
  // Without a rectangle an empty one is written, its right and bottom edges before its left and
  // top.
  o.rect(r ? *r : RECT{0, 0, -1, -1}).u32(dx_at);
  o.bytes(s, n).pad();
  for (int a : adv) o.i32(a);
  emit(e, o);
  return TRUE;
}

namespace {

// The index of a pen, brush or font in the records: a stock object's, or
// the slot + 1 it takes in the table, its creation record written the first
// time. False for an object the records cannot hold.
bool object_index(EmfDc* e, HGDIOBJ h, uint32_t& index) {
  Object* o = find(h, 0);
  if (!o) return false;
  // Stock objects take no slot and no creation record: BLACK_PEN, number 7, becomes 0x80000007.
  for (int i = 0; i <= DEFAULT_GUI_FONT; ++i)
    if (GetStockObject(i) == h) {
      index = ENHMETA_STOCK_OBJECT | (DWORD)i;
      return true;
    }
  // The record is built before a slot is asked for, so an object that cannot be recorded returns
  // false without taking one. Its index, the first word after the header, is written as 0 and
  // filled in below; if the object already has a slot the record is dropped.
  EmfOut rec(0);
  if (o->type == OBJ_PEN) {
    const LOGPEN& lp = static_cast<const Pen*>(o)->lp;
    rec = EmfOut(EMR_CREATEPEN);
    rec.u32(0).u32(lp.lopnStyle).i32(lp.lopnWidth.x).i32(lp.lopnWidth.y).u32(lp.lopnColor);
  } else if (o->type == OBJ_BRUSH) {
    const Brush* br = static_cast<const Brush*>(o);
    const LOGBRUSH& lb = br->lb;
    if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN) {
      // The cells as a DIB after the fixed part: monochrome ones draw in
      // the text and background colours.
      std::vector<uint8_t> info, bits;
      pattern_dib(br, info, bits);
      // The fixed part is 32 bytes: the 8 byte header and six words. The header and colours of the
      // DIB follow it directly, then the bits, so 48 bytes of info put the bits at 80.
      rec = EmfOut(br->mono_cells ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT);
      rec.u32(0).u32(DIB_RGB_COLORS).u32(32).u32((uint32_t)info.size()).u32(32 + (uint32_t)info.size());
      rec.u32((uint32_t)bits.size()).bytes(info.data(), info.size()).bytes(bits.data(), bits.size());
    } else if (lb.lbStyle == BS_SOLID || lb.lbStyle == BS_NULL || lb.lbStyle == BS_HATCHED) {
      rec = EmfOut(EMR_CREATEBRUSHINDIRECT);
      rec.u32(0).u32(lb.lbStyle).u32(lb.lbColor).u32((uint32_t)lb.lbHatch);
    } else {
      return false;
    }
  } else if (o->type == OBJ_FONT) {
    const LOGFONTA& lf = static_cast<const Font*>(o)->lf;
    rec = EmfOut(EMR_EXTCREATEFONTINDIRECTW);
    rec.u32(0).i32(lf.lfHeight).i32(lf.lfWidth).i32(lf.lfEscapement).i32(lf.lfOrientation).i32(lf.lfWeight);
    // The eight single-byte fields from lfItalic to lfPitchAndFamily lie side by side in LOGFONTA
    // and are copied in one go.
    rec.bytes(&lf.lfItalic, 8);
    WCHAR face[LF_FACESIZE] = {};
    // strnlen covers a name that fills its array with no terminator, and the limit of LF_FACESIZE
    // - 1 keeps the last wide character 0.
    MultiByteToWideChar(932, 0, lf.lfFaceName, (int)strnlen(lf.lfFaceName, LF_FACESIZE), face, LF_FACESIZE - 1);
    rec.bytes(face, sizeof face);
  } else {
    return false;
  }
  bool fresh = false;
  size_t slot = meta_slot(e, h, fresh);
  if (fresh) {
    rec.set32(8, (uint32_t)slot + 1);
    emit(e, rec);
  }
  index = (uint32_t)slot + 1;
  return true;
}

}  // namespace

BOOL emf_select(EmfDc* e, HGDIOBJ h) {
  OnScratch hold(e);
  uint32_t index = 0;
  // The order of the tests matters: object_index may emit the creation record, which has to come
  // before the selection, and SelectObject must succeed before the selection is recorded.
  if (!find(h, 0) || !object_index(e, h, index) || !SelectObject(e->scratch, h)) return FALSE;
  simple(e, EMR_SELECTOBJECT, {(int32_t)index});
  return TRUE;
}

BOOL emf_region(EmfDc* e, uint16_t func, HRGN hrgn, HBRUSH hbr, int w, int h) {
  Dc* dc = scratch_of(e);
  RECT box{};
  // Asked first for the size, then for the data. A null region leaves data empty and is refused
  // below.
  std::vector<uint8_t> data(hrgn ? GetRegionData(hrgn, 0, nullptr) : 0);
  if (!dc || data.empty() || !GetRegionData(hrgn, (DWORD)data.size(), (LPRGNDATA)data.data()) ||
      GetRgnBox(hrgn, &box) == ERROR)
    return FALSE;
  uint32_t brush = 0;
  bool with_brush = func == META_FILLREGION || func == META_FRAMEREGION;
  Brush* given = with_brush ? brush_arg(hbr) : nullptr;
  // May emit the brush's creation record. The region's own record is emitted at the end, so it
  // follows the brush it names.
  if (with_brush && (!given || !object_index(e, given->handle, brush))) return FALSE;
  POINT corners[] = {{box.left, box.top}, {box.right, box.bottom}};
  RECT b = device_box(dc, corners, 2, 0, true);
  uint32_t type = func == META_FILLREGION    ? EMR_FILLRGN
                  : func == META_FRAMEREGION ? EMR_FRAMERGN
                  : func == META_PAINTREGION ? EMR_PAINTRGN
                                             : EMR_INVERTRGN;
  EmfOut o(type);
  o.rect(b).u32((uint32_t)data.size());
  if (with_brush) o.u32(brush);
  if (func == META_FRAMEREGION) o.i32(w).i32(h);
  o.bytes(data.data(), data.size());
  touch(e, b);
  emit(e, o);
  return TRUE;
}

BOOL emf_palette(EmfDc* e, HPALETTE h) {
  OnScratch hold(e);
  Palette* pal = find_as<Palette>(h);
  if (!pal || !SelectPalette(e->scratch, h, FALSE)) return FALSE;
  if (h == GetStockObject(DEFAULT_PALETTE)) {
    simple(e, EMR_SELECTPALETTE, {(int32_t)(ENHMETA_STOCK_OBJECT | DEFAULT_PALETTE)});
    return TRUE;
  }
  bool fresh = false;
  size_t slot = meta_slot(e, h, fresh);
  if (fresh) {
    EmfOut o(EMR_CREATEPALETTE);
    // The version and entry count of a LOGPALETTE share this word, the count in the upper half: 16
    // entries give 0x00100300.
    o.u32((uint32_t)slot + 1).u32(0x300 | (uint32_t)pal->entries.size() << 16);
    o.bytes(pal->entries.data(), pal->entries.size() * sizeof(PALETTEENTRY));
    emit(e, o);
  }
  simple(e, EMR_SELECTPALETTE, {(int32_t)slot + 1});
  return TRUE;
}

// Takes the slot counted from 0 and writes the index counted from 1, as the creation record had
// it. Only the record is written; the table is not changed here.
void emf_delete(EmfDc* e, size_t slot) { simple(e, EMR_DELETEOBJECT, {(int32_t)slot + 1}); }

int emf_save(EmfDc* e) {
  OnScratch hold(e);
  simple(e, EMR_SAVEDC, {});
  return SaveDC(e->scratch);
}

// The scratch DC goes back along with the recording, so that bounds after this record are measured
// with the mapping, pen and font a player will have restored.
BOOL emf_restore(EmfDc* e, int level) {
  OnScratch hold(e);
  simple(e, EMR_RESTOREDC, {level});
  return RestoreDC(e->scratch, level);
}

BOOL emf_blt(EmfDc* e, const BltCall& c) {
  OnScratch hold(e);
  if (!scratch_of(e)) return FALSE;
  RECT b = blt_bounds(e, c.x, c.y, c.w, c.h);
  std::vector<uint8_t> info, bits;
  UINT lines = 0;
  // The source is turned into DIB parts before any record is started, so a source that cannot be
  // read leaves neither a record nor a change to the bounds.
  if (!call_dib(c, info, bits, &lines)) return FALSE;
  EmfOut o(0);
  uint32_t fixed = 0;
  if (c.func == META_DIBBITBLT || c.func == META_DIBSTRETCHBLT) {
    bool stretch = c.func == META_DIBSTRETCHBLT;
    // The 76 bytes up to the transform's end, 8 for background colour and usage and 16 for the DIB
    // offsets and sizes make 100; a stretch adds its source size for 108. With 40 bytes of info a
    // plain transfer has its bits at 140. Without a source all four DIB fields are 0.
    fixed = stretch ? 108 : 100;
    o = EmfOut(stretch ? EMR_STRETCHBLT : EMR_BITBLT);
    blt_head(o, b, c.x, c.y, c.w, c.h, c.rop);
    COLORREF back = info.empty() ? 0 : GetBkColor(c.src);
    o.u32(back).u32(DIB_RGB_COLORS);
    o.u32(info.empty() ? 0 : fixed).u32((uint32_t)info.size());
    o.u32(info.empty() ? 0 : fixed + (uint32_t)info.size()).u32((uint32_t)bits.size());
    if (stretch) o.i32(c.sw).i32(c.sh);
  } else {
    size_t head = info.size(), body = bits.size();
    uint32_t at_bits = 0;
    if (c.func == META_STRETCHDIB) {
      fixed = 80;
      at_bits = fixed + (uint32_t)head;
      o = EmfOut(EMR_STRETCHDIBITS);
      o.rect(b).i32(c.x).i32(c.y).i32(c.sx).i32(c.sy).i32(c.sw).i32(c.sh);
      o.u32(fixed).u32((uint32_t)head).u32(at_bits).u32((uint32_t)body).u32(c.usage).u32(c.rop).i32(c.w).i32(c.h);
    } else {
      fixed = 76;
      at_bits = fixed + (uint32_t)head;
      o = EmfOut(EMR_SETDIBITSTODEVICE);
      o.rect(b).i32(c.x).i32(c.y).i32(c.sx).i32(c.sy).i32(c.sw).i32(c.sh);
      // This record has no destination size. It ends with the first scan line and the line count,
      // which comes from call_dib and not from the call's own fields.
      o.u32(fixed).u32((uint32_t)head).u32(at_bits).u32((uint32_t)body).u32(c.usage).u32(c.start).u32(lines);
    }
  }
  o.bytes(info.data(), info.size()).bytes(bits.data(), bits.size());
  touch(e, b);
  emit(e, o);
  return TRUE;
}

BOOL emf_clip_region(EmfDc* e, HRGN hrgn, int mode) {
  OnScratch hold(e);
  // A null region is allowed only with RGN_COPY, where it removes the clip; the record then
  // carries a data size of 0.
  if (mode < RGN_AND || mode > RGN_COPY || (!hrgn && mode != RGN_COPY)) return ERROR;
  std::vector<uint8_t> data(hrgn ? GetRegionData(hrgn, 0, nullptr) : 0);
  if (hrgn && (data.empty() || !GetRegionData(hrgn, (DWORD)data.size(), (LPRGNDATA)data.data()))) return ERROR;
  if (ExtSelectClipRgn(e->scratch, hrgn, mode) == ERROR) return ERROR;
  EmfOut o(EMR_EXTSELECTCLIPRGN);
  o.u32((uint32_t)data.size()).u32((uint32_t)mode).bytes(data.data(), data.size());
  emit(e, o);
  return SIMPLEREGION;
}

BOOL emf_brush_org(EmfDc* e, int x, int y) {
  OnScratch hold(e);
  if (!SetBrushOrgEx(e->scratch, x, y, nullptr)) return FALSE;
  simple(e, EMR_SETBRUSHORGEX, {x, y});
  return TRUE;
}

// Puts the scratch DC's present state into the stream, so that what is recorded next plays under
// it. It starts with the mapping, since the brush, font and position that follow are in logical
// units.
void emf_write_state(EmfDc* e) {
  Dc* dc = scratch_of(e);
  if (!dc) return;
  const DcState& st = dc->st;
  simple(e, EMR_SETMAPMODE, {st.map_mode});
  // The other modes fix their own extents. The window extent goes first because under MM_ISOTROPIC
  // setting the viewport extent adjusts it to the window's proportions.
  if (st.map_mode == MM_ISOTROPIC || st.map_mode == MM_ANISOTROPIC) {
    simple(e, EMR_SETWINDOWEXTEX, {st.win_ext.cx, st.win_ext.cy});
    simple(e, EMR_SETVIEWPORTEXTEX, {st.vp_ext.cx, st.vp_ext.cy});
  }
  simple(e, EMR_SETWINDOWORGEX, {st.win_org.x, st.win_org.y});
  simple(e, EMR_SETVIEWPORTORGEX, {st.vp_org.x, st.vp_org.y});
  simple(e, EMR_SETBKMODE, {st.bk_mode});
  simple(e, EMR_SETBKCOLOR, {(int32_t)st.bk});
  simple(e, EMR_SETTEXTCOLOR, {(int32_t)st.text});
  simple(e, EMR_SETTEXTALIGN, {(int32_t)st.text_align});
  simple(e, EMR_SETROP2, {st.rop2});
  simple(e, EMR_SETPOLYFILLMODE, {st.poly_fill_mode});
  simple(e, EMR_SETSTRETCHBLTMODE, {st.stretch_mode});
  simple(e, EMR_SETBRUSHORGEX, {st.brush_org.x, st.brush_org.y});
  simple(e, EMR_MOVETOEX, {st.pos.x, st.pos.y});
  e->sel.pen = st.pen->handle, e->sel.brush = st.brush->handle, e->sel.font = st.font->handle;
  for (HGDIOBJ h : {e->sel.pen, e->sel.brush, e->sel.font}) {
    uint32_t index = 0;
    // An object the records cannot hold is passed over, and the others are still selected.
    if (object_index(e, h, index)) simple(e, EMR_SELECTOBJECT, {(int32_t)index});
  }
  if (st.palette) {
    e->sel.palette = st.palette;
    emf_palette(e, st.palette);
  }
  if (st.has_clip) {
    // GetClipRgn copies into a region that must already exist, so an empty one is made first and
    // deleted whatever the outcome. The record is written directly, as emf_clip_region would also
    // apply the clip to the scratch DC again.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    std::vector<uint8_t> data;
    if (clip && GetClipRgn(e->scratch, clip) == 1) {
      data.resize(GetRegionData(clip, 0, nullptr));
      if (!data.empty() && GetRegionData(clip, (DWORD)data.size(), (LPRGNDATA)data.data())) {
        EmfOut o(EMR_EXTSELECTCLIPRGN);
        o.u32((uint32_t)data.size()).u32(RGN_COPY).bytes(data.data(), data.size());
        emit(e, o);
      }
    }
    if (clip) DeleteObject(clip);
  }
}

// An index outside the stored table answers 0; the sign is tested before the cast, which would
// turn a negative index into a huge one.
int emf_caps(EmfDc* e, int index) { return index >= 0 && (size_t)index < e->caps.size() ? e->caps[index] : 0; }

}  // namespace kvgdi
