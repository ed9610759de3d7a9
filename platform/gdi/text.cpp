// TextOutA, ExtTextOutA and the extents: CP932 text through the layer's
// code page conversion, drawn with aliased glyphs from the reference point of
// the DC's text alignment along the font's escapement, with the character
// extra after every character.
#include "text.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "canvas.h"
#include "errhandlingapi.h"
#include "fontalias.h"
#include "fontface.h"
#include "winerror.h"
#include "winnls.h"
#include "metafile.h"

namespace kvgdi {

FontFace* dc_face(Dc* dc) { return face_of(dc); }

bool lay_out(Dc* dc, const char* s, int n, std::vector<TextChar>& out) {
  out.clear();
  FontFace* f = dc_face(dc);
  if (!f) return false;
  // A symbol face's bytes are characters of their own, not code page 932.
  const FontAlias* alias = dc->st.font ? find_alias(dc->st.font->lf.lfFaceName) : nullptr;
  const FontAlias* symbols = alias && alias->charset == SYMBOL_CHARSET ? alias : nullptr;
  for (int i = 0; i < n;) {
    TextChar ch;
    ch.offset = i;
    if (symbols) {
      ch.cp = symbol_char(*symbols, (BYTE)s[i]);
      ch.advance = f->glyph(ch.cp).advance + dc->st.char_extra;
      out.push_back(ch);
      ++i;
      continue;
    }
    ch.bytes = i + 1 < n && IsDBCSLeadByteEx(932, (BYTE)s[i]) ? 2 : 1;
    WCHAR w[2] = {0, 0};
    int got = MultiByteToWideChar(932, 0, s + i, ch.bytes, w, 2);
    ch.cp = got > 0 ? w[0] : 0x30FB;  // a byte without a character: the middle dot
    ch.advance = f->glyph(ch.cp).advance + dc->st.char_extra;
    out.push_back(ch);
    i += ch.bytes;
  }
  return true;
}

int text_width(std::span<const TextChar> chars, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to && i < chars.size(); ++i) w += chars[i].advance;
  return w;
}

namespace {

// Fills the part of a text line's box between offsets u0..u1 along the
// baseline and v0..v1 across it (down from the baseline), from the baseline
// origin (bx, by) on the surface, turned with the face: the pixels whose
// centres lie inside.
void fill_along(const Canvas& c, const FontFace& f, double bx, double by, int u0, int u1, int v0, int v1,
                uint32_t colour) {
  if (u0 >= u1 || v0 >= v1) return;
  if (!f.escapement) {
    RECT r{(LONG)lround(bx) + u0, (LONG)lround(by) + v0, (LONG)lround(bx) + u1, (LONG)lround(by) + v1};
    for_spans(c, r, [&](uint32_t* row, int, int x0, int x1) { std::fill(row + x0, row + x1, colour); });
    return;
  }
  // Along the baseline: (cos, -sin) on the surface; across it: (sin, cos).
  double ca = f.cos_a, sa = f.sin_a;
  double xs[4], ys[4];
  int k = 0;
  for (int u : {u0, u1})
    for (int v : {v0, v1}) {
      xs[k] = bx + u * ca + v * sa;
      ys[k++] = by - u * sa + v * ca;
    }
  RECT box{(LONG)floor(*std::min_element(xs, xs + 4)), (LONG)floor(*std::min_element(ys, ys + 4)),
           (LONG)ceil(*std::max_element(xs, xs + 4)) + 1, (LONG)ceil(*std::max_element(ys, ys + 4)) + 1};
  for_spans(c, box, [&](uint32_t* row, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      double dx = x + 0.5 - bx, dy = y + 0.5 - by;
      double u = dx * ca - dy * sa, v = dx * sa + dy * ca;
      if (u >= u0 && u < u1 && v >= v0 && v < v1) row[x] = colour;
    }
  });
}

// The clip as a test for single pixels, quick when it is one rectangle.
struct PixelClip {
  const Region& r;
  RECT one{0, 0, 0, 0};
  bool simple;
  explicit PixelClip(const Region& rgn) : r(rgn) {
    int n = 0;
    const pixman_box32_t* b = rgn.boxes(&n);
    simple = n <= 1;
    if (n == 1) one = RECT{b->x1, b->y1, b->x2, b->y2};
  }
  bool operator()(int x, int y) const {
    return simple ? x >= one.left && x < one.right && y >= one.top && y < one.bottom : r.contains(x, y);
  }
};

}  // namespace

void draw_run(Dc* dc, const Canvas& c, double bx, double by, const TextChar* chars, size_t count, bool opaque) {
  FontFace* f = dc_face(dc);
  int width = 0;
  for (size_t i = 0; i < count; ++i) width += chars[i].advance;
  if (opaque) fill_along(c, *f, bx, by, 0, width, -f->tm.tmAscent, f->tm.tmDescent, pixel_for(c.s, dc->st.bk));
  uint32_t ink = pixel_for(c.s, dc->st.text);
  PixelClip inside(c.clip);
  int pen = 0;
  for (size_t i = 0; i < count; ++i) {
    const Glyph& g = f->glyph(chars[i].cp);
    int ox = (int)lround(bx + pen * f->cos_a) + g.left, oy = (int)lround(by - pen * f->sin_a) - g.top;
    for (int gy = 0; gy < g.height; ++gy) {
      const uint8_t* bits = &g.ink[(size_t)gy * g.width];
      uint32_t* row = oy + gy >= 0 && oy + gy < c.s.height ? c.s.row(oy + gy) : nullptr;
      if (!row) continue;
      for (int gx = 0; gx < g.width; ++gx)
        if (bits[gx] && inside(ox + gx, oy + gy)) row[ox + gx] = ink;
    }
    pen += chars[i].advance;
  }
  const LOGFONTA& lf = dc->st.font->lf;
  if (lf.lfUnderline) fill_along(c, *f, bx, by, 0, width, f->underline_at, f->underline_at + f->underline_size, ink);
  if (lf.lfStrikeOut) fill_along(c, *f, bx, by, 0, width, f->strikeout_at, f->strikeout_at + f->strikeout_size, ink);
}

void draw_chars(Dc* dc, int x, int y, const TextChar* chars, size_t count, const RECT* clip) {
  // No characters put no pixel, not even a background.
  if (!count) return;
  FontFace* f = dc_face(dc);
  Canvas c;
  if (!f || !open_canvas(dc, c)) return;
  if (clip) c.clip.intersect(Region(on_surface(c, to_device(dc, *clip))));
  POINT at = to_device(dc, x, y);
  // The baseline lies the ascent below the top left, across the direction.
  double bx = at.x + c.ox + f->tm.tmAscent * f->sin_a, by = at.y + c.oy + f->tm.tmAscent * f->cos_a;
  draw_run(dc, c, bx, by, chars, count, dc->st.bk_mode == OPAQUE);
}

}  // namespace kvgdi

using namespace kvgdi;

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  return GetTextExtentExPointA(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                  LPINT lpnDx, LPSIZE lpSize) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  std::vector<TextChar> chars;
  if (!dc || !lpSize || cchString < 0 || (cchString && !lpszString) ||
      !lay_out(dc, lpszString, cchString, chars)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int width = 0, fit = 0;
  for (const TextChar& ch : chars) {
    width += ch.advance;
    int logical = width_to_logical(dc, width);
    if (lpnFit && logical <= nMaxExtent) fit = ch.offset + ch.bytes;
    if (lpnDx)
      for (int k = 0; k < ch.bytes; ++k) lpnDx[ch.offset + k] = logical;
  }
  // The layout is in device units, the answers in logical ones.
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = width_to_logical(dc, width);
  lpSize->cy = height_to_logical(dc, dc_face(dc)->tm.tmHeight);
  return TRUE;
}

int WINAPI SetTextCharacterExtra(HDC hdc, int extra) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::char_extra, 0);
    return meta_record(m, META_SETTEXTCHAREXTRA, {extra}) ? old : (int)0x80000000;
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return (int)0x80000000;
  int old = dc->st.char_extra;
  dc->st.char_extra = extra;
  return old;
}

int WINAPI GetTextCharacterExtra(HDC hdc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.char_extra : (int)0x80000000;
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
  if (MetaDc* m = find_meta(hdc)) return meta_ext_text(m, x, y, options, lprect, lpString, c, lpDx);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  std::vector<TextChar> chars;
  if (!dc || (c && !lpString) || (int)c < 0 || !lay_out(dc, lpString, (int)c, chars)) return FALSE;
  if (lpDx) {
    // One logical advance a byte: a double-byte character takes the sum of
    // its two. Each character ends where the sum so far lies in device
    // units, so rounding does not add up along the line.
    long long sum = 0;
    int end = 0;
    for (TextChar& ch : chars) {
      sum += lpDx[ch.offset] + (ch.bytes == 2 ? lpDx[ch.offset + 1] : 0);
      int at = width_to_device(dc, (int)sum);
      ch.advance = at - end;
      end = at;
    }
  }
  FontFace* f = dc_face(dc);
  UINT align = dc->st.text_align;
  bool update = align & TA_UPDATECP;
  if (update) x = dc->st.pos.x, y = dc->st.pos.y;
  int width = text_width(chars, 0, chars.size());
  // Where the baseline starts, in logical units along and across it from (x, y).
  int along = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_CENTER) == TA_RIGHT ? -width : 0;
  int across = (align & TA_BASELINE) == TA_BASELINE ? 0
               : (align & TA_BASELINE) == TA_BOTTOM ? -f->tm.tmDescent
                                                    : f->tm.tmAscent;
  Canvas cv;
  if (open_canvas(dc, cv)) {
    if (lprect && (options & ETO_OPAQUE)) fill_rect(cv, to_device(dc, *lprect), solid_paint(cv.s, dc->st.bk), 0xF0);
    if (lprect && (options & ETO_CLIPPED)) cv.clip.intersect(Region(on_surface(cv, to_device(dc, *lprect))));
    POINT at = to_device(dc, x, y);
    double bx = at.x + cv.ox + along * f->cos_a + across * f->sin_a;
    double by = at.y + cv.oy - along * f->sin_a + across * f->cos_a;
    // With an opaque rectangle that is the background; else the text's cells.
    bool opaque = dc->st.bk_mode == OPAQUE && !(lprect && (options & ETO_OPAQUE));
    draw_run(dc, cv, bx, by, chars.data(), chars.size(), opaque);
  }
  if (update) {
    // The current position moves past the text: to its right end from the
    // left, to its left end from the right, and stays at the centre.
    int move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_CENTER) == TA_RIGHT ? -width : width;
    // The move is in device units along the baseline.
    dc->st.pos.x = x + width_to_logical(dc, (int)lround(move * f->cos_a)) * x_direction(dc);
    dc->st.pos.y = y - height_to_logical(dc, (int)lround(move * f->sin_a)) * y_direction(dc);
  }
  return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  if (MetaDc* m = find_meta(hdc)) return meta_text(m, x, y, lpString, c);
  return c >= 0 && ExtTextOutA(hdc, x, y, 0, nullptr, lpString, (UINT)c, nullptr);
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  if (MetaDc* m = find_meta(hdc)) {
    UINT old = meta_old(m, &DcState::text_align, 1u);
    return meta_record(m, META_SETTEXTALIGN, {(int)align}) ? old : GDI_ERROR;
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return GDI_ERROR;
  UINT old = dc->st.text_align;
  dc->st.text_align = align & TA_MASK;
  return old;
}

UINT WINAPI GetTextAlign(HDC hdc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.text_align : GDI_ERROR;
}
