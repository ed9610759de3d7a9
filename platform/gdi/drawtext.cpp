// DrawTextA: lines at CR and LF, word breaks (after blanks and beside
// double-byte characters), tabs, alignment in a rectangle, mnemonic
// prefixes, the three ellipses, and measuring. Right-to-left reading draws
// left to right.
#include <string.h>

#include <algorithm>

#include <string>

#include "canvas.h"
#include "font.h"
#include "fontface.h"
#include "metafile.h"
#include "stock.h"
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

// Gives the tabs of the line from `from` their advance to the next stop
// (tab > 0 pixels apart, counted from the line's start); tab 0 leaves them.
void place_tabs(std::vector<TextChar>& t, size_t from, size_t to, int tab) {
  if (tab <= 0) return;
  int x = 0;
  for (size_t i = from; i < to; ++i) {
    if (t[i].cp == '\t') t[i].advance = (x / tab + 1) * tab - x;
    x += t[i].advance;
  }
}

// Splits the characters into lines: at CR, LF and CR LF unless single-line,
// and with word breaks where a line would pass width. Blanks at a break
// belong to neither line; a word wider than the line stays whole.
std::vector<Line> split_lines(std::vector<TextChar>& t, UINT format, int width, int tab) {
  std::vector<Line> lines;
  bool single = format & DT_SINGLELINE, wrap = (format & DT_WORDBREAK) && !single;
  size_t i = 0;
  do {
    size_t start = i, end = i;
    while (end < t.size() && (single || !line_end(t[end]))) ++end;
    size_t next = end;
    if (next < t.size()) next += t[next].cp == '\r' && next + 1 < t.size() && t[next + 1].cp == '\n' ? 2 : 1;
    bool pushed = false;
    place_tabs(t, start, end, tab);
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
      place_tabs(t, start, end, tab);
    }
    if (start < end || !pushed) lines.push_back(Line{start, end});
    i = next;
  } while (i < t.size());
  return lines;
}

// The characters from..to of t, then "..." (laid out, none of the text's own bytes).
std::vector<TextChar> cut_with_dots(Dc* dc, const std::vector<TextChar>& t, size_t from, size_t to) {
  std::vector<TextChar> out(t.begin() + from, t.begin() + to);
  std::vector<TextChar> dots;
  lay_out(dc, "...", 3, dots);
  for (TextChar& d : dots) d.offset = -1;
  out.insert(out.end(), dots.begin(), dots.end());
  return out;
}

int dots_width(Dc* dc) {
  std::vector<TextChar> dots;
  lay_out(dc, "...", 3, dots);
  return text_width(dots, 0, dots.size());
}

// A line too wide for width, cut to fit with "...": at its end by
// characters (DT_END_ELLIPSIS), at its end by words where a word boundary
// lets it fit (DT_WORD_ELLIPSIS), or, for a path, inside the part before
// its last backslash so that the file name stays whole (DT_PATH_ELLIPSIS).
std::vector<TextChar> with_ellipsis(Dc* dc, const std::vector<TextChar>& t, const Line& l, int width, UINT format) {
  int dots = dots_width(dc);
  size_t slash = l.to;
  if (format & DT_PATH_ELLIPSIS)
    for (size_t i = l.from; i < l.to; ++i)
      if (t[i].cp == '\\') slash = i;
  if (slash < l.to) {
    int tail = text_width(t, slash, l.to);
    size_t head = slash;
    while (head > l.from && text_width(t, l.from, head) + dots + tail > width) --head;
    if (head > l.from || dots + tail <= width) {
      std::vector<TextChar> out = cut_with_dots(dc, t, l.from, head);
      out.insert(out.end(), t.begin() + slash, t.begin() + l.to);
      return out;
    }
    // Not even the file name fits: cut it at its end instead.
  }
  size_t to = l.to;
  while (to > l.from && text_width(t, l.from, to) + dots > width) --to;
  if (format & DT_WORD_ELLIPSIS) {
    size_t word = to;
    while (word > l.from && !break_before(t, word)) --word;
    while (word > l.from && blank(t[word - 1])) --word;
    if (word > l.from) to = word;
  }
  return cut_with_dots(dc, t, l.from, to);
}

// The font DT_INTERNAL measures and draws with: the system font, for the
// length of the call.
struct FontSwap {
  Dc* dc;
  Font* kept;
  FontSwap(Dc* d, bool on) : dc(d), kept(d->st.font) {
    if (on) dc->st.font = static_cast<Font*>(stock_object(SYSTEM_FONT));
  }
  ~FontSwap() { dc->st.font = kept; }
};

// The box of the mnemonic's underline under the character at byte offset
// underline of the shown characters, one pixel below the baseline and as
// wide as the character; empty when there is none.
RECT underline_box(Dc* dc, int x, int y, std::span<const TextChar> shown, int underline) {
  FontFace* f = dc_face(dc);
  int ux = x;
  for (const TextChar& ch : shown) {
    if (underline >= 0 && ch.offset == underline) return RECT{ux, y + f->tm.tmAscent + 1, ux + ch.advance, y + f->tm.tmAscent + 2};
    ux += ch.advance;
  }
  return RECT{};
}

void underline_mnemonic(Dc* dc, const RECT& box, const RECT* clip) {
  Canvas c;
  if (box.right <= box.left || !open_canvas(dc, c)) return;
  if (clip) c.clip.intersect(Region(on_surface(c, to_device(dc, *clip))));
  POINT p = to_device(dc, box.left, box.top);
  fill_rect(c, RECT{p.x, p.y, p.x + box.right - box.left, p.y + 1}, solid_paint(c.s, dc->st.text), 0xF0);
}

// DT_MODIFYSTRING: the shown text of a line that ellipses cut goes back into
// the caller's buffer, which holds the text and four bytes more.
void write_back(char* buf, const std::string& text, std::span<const TextChar> shown) {
  std::string out;
  for (const TextChar& ch : shown) out += ch.offset < 0 ? std::string(".") : text.substr(ch.offset, ch.bytes);
  memcpy(buf, out.c_str(), out.size() + 1);
}

constexpr UINT kEllipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;

// DrawText in the DC's own units; the lines go into runs instead of being
// drawn when it is given.
int draw_text(Dc* dc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format, std::vector<TextRun>* runs) {
  int n = cchText < 0 ? (int)strlen(lpchText) : cchText;
  // DT_TABSTOP takes bits 8 to 15 for the characters between tab stops.
  int tab_chars = 8;
  if (format & DT_TABSTOP) {
    tab_chars = (int)(format >> 8 & 0xFF);
    format &= ~0xFF00u;
  }
  FontSwap swap(dc, format & DT_INTERNAL);
  int underline = -1;
  std::string text = format & DT_NOPREFIX ? std::string(lpchText, n) : strip_prefixes(lpchText, n, &underline);
  if (format & DT_HIDEPREFIX) underline = -1;
  std::vector<TextChar> t;
  FontFace* f = dc_face(dc);
  if (!f || !lay_out(dc, text.data(), (int)text.size(), t)) return 0;
  int line_h = f->tm.tmHeight + (format & DT_EXTERNALLEADING ? f->tm.tmExternalLeading : 0);
  int tab = format & DT_EXPANDTABS ? tab_chars * f->tm.tmAveCharWidth : 0;
  RECT r = *lprc;
  int width = r.right - r.left;
  std::vector<Line> lines = split_lines(t, format, width, tab);
  if (tab)  // an expanded tab shows as space
    for (TextChar& ch : t)
      if (ch.cp == '\t') ch.cp = ' ';
  // The characters each line shows: its part of t, or a copy cut with
  // ellipses (kept in cut; a moved list keeps its characters in place).
  std::vector<std::span<const TextChar>> shown;
  std::vector<std::vector<TextChar>> cut;
  shown.reserve(lines.size());
  for (const Line& l : lines) {
    if ((format & kEllipses) && text_width(t, l.from, l.to) > width) {
      cut.push_back(with_ellipsis(dc, t, l, width, format));
      shown.emplace_back(cut.back());
      if ((format & DT_MODIFYSTRING) && lines.size() == 1) write_back((char*)lpchText, text, shown.back());
    } else {
      shown.emplace_back(t.data() + l.from, l.to - l.from);
    }
  }
  int total = (int)lines.size() * line_h;
  int top = r.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = r.top + (r.bottom - r.top - line_h) / 2;
    else if (format & DT_BOTTOM) top = r.bottom - line_h;
  }
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& s : shown) widest = std::max(widest, text_width(s, 0, s.size()));
    lprc->right = r.left + widest;
    lprc->bottom = r.top + total;
    return total;
  }
  const RECT* clip = format & DT_NOCLIP ? nullptr : &r;
  int y = top;
  for (const auto& s : shown) {
    // Like an edit control, DT_EDITCONTROL leaves out a last line that would show only in part.
    if ((format & DT_EDITCONTROL) && y + line_h > r.bottom && y > top) break;
    int w = text_width(s, 0, s.size());
    int x = format & DT_CENTER ? r.left + (width - w) / 2 : format & DT_RIGHT ? r.right - w : r.left;
    RECT under = underline_box(dc, x, y, s, underline);
    if (runs) {
      if (clip) {
        under.left = std::max(under.left, clip->left), under.top = std::max(under.top, clip->top);
        under.right = std::min(under.right, clip->right), under.bottom = std::min(under.bottom, clip->bottom);
        if (under.left >= under.right || under.top >= under.bottom) under = RECT{};
      }
      TextRun run{x, y, {}, {}, clip != nullptr, r, under};
      for (size_t i = 0; !(format & DT_PREFIXONLY) && i < s.size(); ++i) {
        // The dots of an ellipsis and blanks (expanded tabs too) as themselves.
        const TextChar& ch = s[i];
        bool own = ch.offset >= 0 && ch.cp != ' ';
        run.bytes += own ? text.substr(ch.offset, ch.bytes) : std::string(1, ch.offset < 0 ? '.' : ' ');
        run.dx.push_back(ch.advance);
        if (own && ch.bytes == 2) run.dx.push_back(0);
      }
      runs->push_back(run);
    } else {
      if (!(format & DT_PREFIXONLY)) draw_chars(dc, x, y, s.data(), s.size(), clip);
      underline_mnemonic(dc, under, clip);
    }
    y += line_h;
  }
  return format & (DT_VCENTER | DT_BOTTOM) && format & DT_SINGLELINE ? top - r.top + line_h : total;
}

// Under a scaling mode the text is laid out in device units: the rectangle
// and the font are taken there, the DC maps nothing while it is drawn, and
// the rectangle DT_CALCRECT makes and the height come back in logical units.
class DeviceUnits {
 public:
  explicit DeviceUnits(Dc* dc) : dc_(dc), kept_(dc->st) {
    font_.lf = dc->st.font->lf;
    font_.lf.lfHeight = height_to_device(dc, font_.lf.lfHeight);
    font_.lf.lfWidth = width_to_device(dc, font_.lf.lfWidth);
    font_.face = mapped_face(dc);
    DcState& st = dc->st;
    st.font = &font_;
    st.map_mode = MM_TEXT;
    st.win_org = st.vp_org = POINT{0, 0};
    st.win_ext = st.vp_ext = SIZE{1, 1};
  }
  ~DeviceUnits() {
    DcState& st = dc_->st;
    st.font = kept_.font;
    st.map_mode = kept_.map_mode;
    st.win_org = kept_.win_org;
    st.vp_org = kept_.vp_org;
    st.win_ext = kept_.win_ext;
    st.vp_ext = kept_.vp_ext;
  }
  DeviceUnits(const DeviceUnits&) = delete;
  DeviceUnits& operator=(const DeviceUnits&) = delete;

 private:
  Dc* dc_;
  DcState kept_;
  Font font_;
};

// A run laid out in device units in dc's logical units: the advances so
// that their sums land where the device ones do.
void run_to_logical(Dc* dc, TextRun& run, const RECT& like) {
  POINT at = to_logical(dc, run.x, run.y);
  long long device = 0;
  int logical = 0;
  for (int& a : run.dx) {
    device += a;
    int end = width_to_logical(dc, (int)device);
    a = end - logical;
    logical = end;
  }
  run.x = at.x, run.y = at.y;
  run.clip = to_logical(dc, run.clip, like);
}

}  // namespace

namespace kvgdi {

int draw_text_on(Dc* dc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format, std::vector<TextRun>* runs) {
  if (dc->st.map_mode == MM_TEXT) {
    int height = draw_text(dc, lpchText, cchText, lprc, format, runs);
    if (runs)
      for (TextRun& run : *runs)
        if (run.underline.right > run.underline.left) run.underline = to_device(dc, run.underline);
    return height;
  }
  RECT device = to_device(dc, *lprc);
  int height;
  {
    DeviceUnits units(dc);
    height = draw_text(dc, lpchText, cchText, &device, format, runs);
  }
  if (runs)
    for (TextRun& run : *runs) run_to_logical(dc, run, *lprc);
  if (format & DT_CALCRECT) *lprc = to_logical(dc, device, *lprc);
  return height_to_logical(dc, height);
}

}  // namespace kvgdi

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (MetaDc* m = find_meta(hdc)) return meta_draw_text(m, lpchText, cchText, lprc, format);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !lprc || (!lpchText && cchText)) return 0;
  return draw_text_on(dc, lpchText, cchText, lprc, format, nullptr);
}
