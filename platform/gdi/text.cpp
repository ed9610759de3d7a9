// TextOutA, ExtTextOutA and GetTextExtentPoint32A: CP932 text through the
// layer's code page conversion, drawn with aliased glyphs.
#include "text.h"

#include <string.h>

#include "canvas.h"
#include "fontface.h"
#include "errhandlingapi.h"
#include "winerror.h"
#include "winnls.h"

namespace kvgdi {

FontFace* dc_face(Dc* dc) { return face_of(dc->st.font); }

bool lay_out(Dc* dc, const char* s, int n, std::vector<TextChar>& out) {
  out.clear();
  FontFace* f = dc_face(dc);
  if (!f) return false;
  for (int i = 0; i < n;) {
    TextChar ch;
    ch.offset = i;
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

int text_width(const std::vector<TextChar>& chars, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to && i < chars.size(); ++i) w += chars[i].advance;
  return w;
}

void draw_chars(Dc* dc, int x, int y, const TextChar* chars, size_t count, const RECT* clip) {
  FontFace* f = dc_face(dc);
  Canvas c;
  if (!f || !open_canvas(dc, c)) return;
  if (clip) {
    Region r(on_surface(c, to_device(dc, *clip)));
    c.clip.intersect(r);
  }
  POINT at = to_device(dc, x, y);
  int sx = at.x + c.ox, base = at.y + c.oy + f->tm.tmAscent;
  int width = 0;
  for (size_t i = 0; i < count; ++i) width += chars[i].advance;
  if (dc->st.bk_mode == OPAQUE)
    fill_rect(c, RECT{at.x, at.y, at.x + width, at.y + f->tm.tmHeight}, solid_paint(c.s, dc->st.bk), 0xF0);
  uint32_t ink = pixel_for(c.s, dc->st.text);
  for (size_t i = 0; i < count; ++i) {
    const Glyph& g = f->glyph(chars[i].cp);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.ink[(size_t)gy * g.width + gx]) {
          int px = sx + g.left + gx, py = base - g.top + gy;
          if (c.clip.contains(px, py)) c.s.row(py)[px] = ink;
        }
    sx += chars[i].advance;
  }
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
    if (lpnFit && width <= nMaxExtent) fit = ch.offset + ch.bytes;
    if (lpnDx)
      for (int k = 0; k < ch.bytes; ++k) lpnDx[ch.offset + k] = width;
  }
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = width;
  lpSize->cy = dc_face(dc)->tm.tmHeight;
  return TRUE;
}

int WINAPI SetTextCharacterExtra(HDC hdc, int extra) {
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
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  std::vector<TextChar> chars;
  if (!dc || (c && !lpString) || !lay_out(dc, lpString, (int)c, chars)) return FALSE;
  if (lpDx)  // one advance a byte: a double-byte character takes the sum of its two
    for (TextChar& ch : chars) ch.advance = lpDx[ch.offset] + (ch.bytes == 2 ? lpDx[ch.offset + 1] : 0);
  if (lprect && (options & ETO_OPAQUE)) {
    Canvas cv;
    if (open_canvas(dc, cv)) fill_rect(cv, to_device(dc, *lprect), solid_paint(cv.s, dc->st.bk), 0xF0);
  }
  // UNFINISHED: text alignment other than the top left, escapement, underline and strike-out.
  int mode = dc->st.bk_mode;
  if (lprect && (options & ETO_OPAQUE)) dc->st.bk_mode = TRANSPARENT;  // the rectangle is the background
  draw_chars(dc, x, y, chars.data(), chars.size(), lprect && (options & ETO_CLIPPED) ? lprect : nullptr);
  dc->st.bk_mode = mode;
  return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  return c >= 0 && ExtTextOutA(hdc, x, y, 0, nullptr, lpString, (UINT)c, nullptr);
}
