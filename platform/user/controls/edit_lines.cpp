// The lines of an edit control's text and the lines its client area shows.
#include <algorithm>

#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "winctl.h"

namespace {

bool multiline(const Edit& e) { return (edit_style(e) & ES_MULTILINE) != 0; }

struct Span {
  size_t start, end;  // end: before the line's "\r\n", or where a wrapped line breaks
};

bool blank(char c) { return c == ' ' || c == '\t'; }

bool double_byte(std::string_view text, size_t at) { return dbcs_next(text, at) == at + 2 && text[at] != '\r'; }

// A line may break after a blank and before or after a double-byte
// character.
bool breakable(std::string_view text, size_t at) {
  return blank(text[at - 1]) || double_byte(text, dbcs_prev(text, at)) || double_byte(text, at);
}

// Where a line from pos that is wider than width breaks: at the last place
// where it may break that fits, or at a blank that follows what fits (the
// blanks there stay on the line), else after the last character that fits,
// but after one character at least.
size_t wrap_point(const Edit& e, std::string_view text, size_t pos, size_t end, int width) {
  size_t fits = pos;
  for (size_t next = dbcs_next(text, pos); next <= end && edit_width(e, text.substr(pos, next - pos)) <= width;
       next = dbcs_next(text, next)) {
    fits = next;
    if (next == end) break;
  }
  if (fits == pos) return dbcs_next(text, pos);
  size_t brk = fits;
  if (!blank(text[fits])) {
    while (brk > pos && !breakable(text, brk)) brk = dbcs_prev(text, brk);
    if (brk == pos) return fits;  // one word wider than the line
  }
  while (brk < end && blank(text[brk])) ++brk;
  return brk;
}

// The lines of the text: one for a single-line control; a multi-line one
// breaks at each "\r\n" and, without ES_AUTOHSCROLL, wraps words at the
// width of its format rectangle.
std::vector<Span> lines_of(const Edit& e, std::string_view text) {
  if (!multiline(e)) return {Span{0, text.size()}};
  RECT r = edit_format_rect(e);
  int width = r.right - r.left;
  bool wrap = !(edit_style(e) & ES_AUTOHSCROLL) && width > 0;
  std::vector<Span> lines;
  size_t start = 0;
  while (true) {
    size_t hard = text.find("\r\n", start);
    size_t end = hard == std::string::npos ? text.size() : hard;
    while (wrap && start < end && edit_width(e, text.substr(start, end - start)) > width) {
      size_t brk = wrap_point(e, text, start, end, width);
      if (brk >= end) break;
      lines.push_back(Span{start, brk});
      start = brk;
    }
    lines.push_back(Span{start, end});
    if (hard == std::string::npos) return lines;
    start = hard + 2;
  }
}

std::vector<Span> lines_of(const Edit& e) { return lines_of(e, e.text); }

}  // namespace

int edit_line_count(const Edit& e) { return (int)lines_of(e).size(); }

int edit_line_count_of(const Edit& e, std::string_view text) { return (int)lines_of(e, text).size(); }

long edit_line_start(const Edit& e, int line) {
  std::vector<Span> lines = lines_of(e);
  return line < 0 || line >= (int)lines.size() ? -1 : (long)lines[(size_t)line].start;
}

int edit_line_of(const Edit& e, size_t pos) {
  std::vector<Span> lines = lines_of(e);
  int line = 0;
  while (line + 1 < (int)lines.size() && lines[(size_t)line + 1].start <= pos) ++line;
  return line;
}

size_t edit_line_end(const Edit& e, size_t start) { return lines_of(e)[(size_t)edit_line_of(e, start)].end; }

RECT edit_format_rect(const Edit& e) {
  if (e.format_set) return e.format;
  return RECT{e.margin_left, 0, std::max<LONG>(e.margin_left, e.width - e.margin_right), e.height};
}

int edit_line_left(const Edit& e, size_t start, size_t end) {
  RECT r = edit_format_rect(e);
  int room = r.right - r.left - edit_width(e, std::string_view(e.text).substr(start, end - start));
  DWORD style = edit_style(e);
  if (room <= 0 || (style & ES_AUTOHSCROLL && !(style & ES_MULTILINE) && e.first_char > 0)) return r.left;
  if (style & ES_CENTER) return r.left + room / 2;
  if (style & ES_RIGHT) return r.left + room;
  return r.left;
}

int edit_visible_lines(const Edit& e) {
  RECT r = edit_format_rect(e);
  LONG height = r.bottom - r.top;
  return std::max(1, (int)(height / control_line_height(e.font)));
}

int edit_width(const Edit& e, std::string_view text) {
  if (!(edit_style(e) & ES_PASSWORD)) return control_text_width(e.font, text);
  int width = 0;
  for (size_t at = 0; at < text.size(); at = dbcs_next(text, at))
    width += control_text_width(e.font, std::string_view(&e.password, 1));
  return width;
}

void edit_scroll_caret(Edit& e) {
  if (!multiline(e)) {
    RECT r = edit_format_rect(e);
    e.first_char = std::min(e.first_char, e.caret);
    while (e.first_char < e.caret &&
           edit_width(e, std::string_view(e.text).substr(e.first_char, e.caret - e.first_char)) > r.right - r.left)
      e.first_char = dbcs_next(e.text, e.first_char);
    return;
  }
  int line = edit_line_of(e, e.caret);
  int shown = edit_visible_lines(e);
  if (line < e.first_line) e.first_line = line;
  if (line >= e.first_line + shown) e.first_line = line - shown + 1;
}
