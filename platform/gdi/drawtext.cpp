// DrawTextA: lines at CR and LF, word breaks, alignment in a rectangle,
// mnemonic prefixes, an ellipsis at the end, and measuring.
#include <string.h>

#include <string>

#include "canvas.h"
#include "fontface.h"
#include "text.h"
#include "winnls.h"

using namespace kvgdi;

namespace {

struct Line {
  size_t from, to;  // characters [from, to) drawn
};

bool blank(const TextChar& c) { return c.cp == ' '; }
bool line_end(const TextChar& c) { return c.cp == '\r' || c.cp == '\n'; }

// The text without its prefix marks: "&&" is one '&', "&x" underlines x
// (its byte offset in the result goes to *underline, -1 for none).
std::string strip_prefixes(const char* s, int n, int* underline) {
  std::string out;
  *underline = -1;
  for (int i = 0; i < n; ++i) {
    if (s[i] == '&' && i + 1 < n) {
      ++i;
      if (s[i] != '&' && *underline < 0) *underline = (int)out.size();
    } else if (s[i] == '&') {
      continue;  // a lone mark at the end
    }
    out += s[i];
    if (IsDBCSLeadByteEx(932, (BYTE)s[i]) && i + 1 < n) out += s[++i];
  }
  return out;
}

// May a line break before character p? After blanks, and beside a
// double-byte character.
bool break_before(const std::vector<TextChar>& t, size_t p) {
  return p > 0 && ((blank(t[p - 1]) && !blank(t[p])) || t[p].bytes == 2 || t[p - 1].bytes == 2);
}

// Splits the characters into lines: at CR, LF and CR LF unless single-line,
// and with word breaks where a line would pass width. Blanks at a break
// belong to neither line; a word wider than the line stays whole.
std::vector<Line> split_lines(const std::vector<TextChar>& t, UINT format, int width) {
  std::vector<Line> lines;
  bool single = format & DT_SINGLELINE, wrap = (format & DT_WORDBREAK) && !single;
  size_t i = 0;
  do {
    size_t start = i, end = i;
    while (end < t.size() && (single || !line_end(t[end]))) ++end;
    size_t next = end;
    if (next < t.size()) next += t[next].cp == '\r' && next + 1 < t.size() && t[next + 1].cp == '\n' ? 2 : 1;
    bool pushed = false;
    while (wrap && start < end) {
      int w = 0;
      size_t k = start;
      for (; k < end && (w + t[k].advance <= width || blank(t[k])); ++k) w += t[k].advance;
      if (k >= end) break;  // the rest fits
      size_t cut = k;
      while (cut > start && !break_before(t, cut)) --cut;
      if (cut == start)
        for (cut = k; cut < end && !break_before(t, cut);) ++cut;
      size_t drawn = cut;
      while (drawn > start && blank(t[drawn - 1])) --drawn;
      lines.push_back(Line{start, drawn});
      pushed = true;
      for (start = cut; start < end && blank(t[start]);) ++start;
    }
    if (start < end || !pushed) lines.push_back(Line{start, end});
    i = next;
  } while (i < t.size());
  return lines;
}

// Cuts a line's characters until they and "..." fit in width.
std::vector<TextChar> with_ellipsis(Dc* dc, const std::vector<TextChar>& t, const Line& l, int width) {
  std::vector<TextChar> dots;
  lay_out(dc, "...", 3, dots);
  for (TextChar& d : dots) d.offset = -1;  // none of the text's own bytes
  int dots_w = text_width(dots, 0, dots.size());
  size_t to = l.to;
  while (to > l.from && text_width(t, l.from, to) + dots_w > width) --to;
  std::vector<TextChar> out(t.begin() + l.from, t.begin() + to);
  out.insert(out.end(), dots.begin(), dots.end());
  return out;
}

}  // namespace

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !lprc || (!lpchText && cchText)) return 0;
  int n = cchText < 0 ? (int)strlen(lpchText) : cchText;
  int underline = -1;
  std::string text = format & DT_NOPREFIX ? std::string(lpchText, n) : strip_prefixes(lpchText, n, &underline);
  if (format & DT_HIDEPREFIX) underline = -1;
  std::vector<TextChar> t;
  FontFace* f = dc_face(dc);
  if (!f || !lay_out(dc, text.data(), (int)text.size(), t)) return 0;
  int line_h = f->tm.tmHeight + (format & DT_EXTERNALLEADING ? f->tm.tmExternalLeading : 0);
  RECT r = *lprc;
  int width = r.right - r.left;
  std::vector<Line> lines = split_lines(t, format, width);
  int total = (int)lines.size() * line_h;
  int top = r.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = r.top + (r.bottom - r.top - line_h) / 2;
    else if (format & DT_BOTTOM) top = r.bottom - line_h;
  }
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, text_width(t, l.from, l.to));
    lprc->right = r.left + widest;
    lprc->bottom = r.top + total;
    return total;
  }
  const RECT* clip = format & DT_NOCLIP ? nullptr : &r;
  int y = top;
  for (const Line& l : lines) {
    std::vector<TextChar> shown(t.begin() + l.from, t.begin() + l.to);
    if ((format & DT_END_ELLIPSIS) && text_width(t, l.from, l.to) > width) shown = with_ellipsis(dc, t, l, width);
    int w = text_width(shown, 0, shown.size());
    int x = format & DT_CENTER ? r.left + (width - w) / 2 : format & DT_RIGHT ? r.right - w : r.left;
    draw_chars(dc, x, y, shown.data(), shown.size(), clip);
    // The mnemonic's underline: one pixel below the baseline, as wide as the character.
    int ux = x;
    for (const TextChar& ch : shown) {
      if (underline >= 0 && ch.offset == underline) {
        Canvas c;
        if (open_canvas(dc, c)) {
          if (clip) c.clip.intersect(Region(on_surface(c, to_device(dc, *clip))));
          POINT p = to_device(dc, ux, y + f->tm.tmAscent + 1);
          fill_rect(c, RECT{p.x, p.y, p.x + ch.advance, p.y + 1}, solid_paint(c.s, dc->st.text), 0xF0);
        }
      }
      ux += ch.advance;
    }
    y += line_h;
  }
  return format & (DT_VCENTER | DT_BOTTOM) && format & DT_SINGLELINE ? top - r.top + line_h : total;
}
