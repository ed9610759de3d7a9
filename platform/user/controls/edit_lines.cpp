// The lines of an edit control's text and the lines its client area shows.
#include <algorithm>

#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "winctl.h"

namespace {

bool multiline(const Edit& e) { return (edit_style(e) & ES_MULTILINE) != 0; }

}  // namespace

int edit_line_count(const Edit& e) {
  if (!multiline(e)) return 1;
  int n = 1;
  for (size_t at = e.text.find("\r\n"); at != std::string::npos; at = e.text.find("\r\n", at + 2)) ++n;
  return n;
}

long edit_line_start(const Edit& e, int line) {
  if (line < 0) return -1;
  if (!multiline(e)) return line == 0 ? 0 : -1;
  size_t at = 0;
  for (int i = 0; i < line; ++i) {
    at = e.text.find("\r\n", at);
    if (at == std::string::npos) return -1;
    at += 2;
  }
  return (long)at;
}

int edit_line_of(const Edit& e, size_t pos) {
  if (!multiline(e)) return 0;
  int line = 0;
  for (size_t at = e.text.find("\r\n"); at != std::string::npos && at < pos; at = e.text.find("\r\n", at + 2))
    ++line;
  return line;
}

size_t edit_line_end(const Edit& e, size_t start) {
  size_t at = multiline(e) ? e.text.find("\r\n", start) : std::string::npos;
  return at == std::string::npos ? e.text.size() : at;
}

RECT edit_format_rect(const Edit& e) {
  if (e.format_set) return e.format;
  return RECT{e.margin_left, 0, std::max<LONG>(e.margin_left, e.width - e.margin_right), e.height};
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
    while (e.first_char < e.caret && edit_width(e, std::string_view(e.text).substr(e.first_char, e.caret - e.first_char)) >
                                          r.right - r.left)
      e.first_char = dbcs_next(e.text, e.first_char);
    return;
  }
  int line = edit_line_of(e, e.caret);
  int shown = edit_visible_lines(e);
  if (line < e.first_line) e.first_line = line;
  if (line >= e.first_line + shown) e.first_line = line - shown + 1;
}
