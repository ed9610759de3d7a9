// How an edit control looks: its shown lines in the format rectangle, the
// selection in the highlight colours while focused (always with
// ES_NOHIDESEL), a password as its marks, and the caret where the moving end
// of the selection stands.
#include <algorithm>

#include "control_paint.h"
#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "winctl.h"

namespace {

bool multi(const Edit& e) { return (edit_style(e) & ES_MULTILINE) != 0; }

// Where a shown line begins: its start, or the first character shown of a single line.
size_t shown_start(const Edit& e, int line) {
  return multi(e) ? (size_t)edit_line_start(e, line) : e.first_char;
}

// The text shown for [start, end): the bytes, or a mark for each character of a password.
std::string shown_text(const Edit& e, size_t start, size_t end) {
  std::string_view t = std::string_view(e.text).substr(start, end - start);
  if (!(edit_style(e) & ES_PASSWORD)) return std::string(t);
  std::string marks;
  for (size_t at = 0; at < t.size(); at = dbcs_next(t, at)) marks += e.password;
  return marks;
}

bool has_focus(const Edit& e) { return GetFocus() == e.hwnd; }

void paint_line(HDC dc, const Edit& e, int line, int y, int height) {
  size_t start = shown_start(e, line);
  size_t end = edit_line_end(e, start);
  int x = edit_line_left(e, start, end);
  bool show_sel = has_focus(e) || (edit_style(e) & ES_NOHIDESEL);
  size_t ss = std::clamp(e.sel_start(), start, end), se = std::clamp(e.sel_end(), start, end);
  if (!show_sel) ss = se = end;
  struct Piece {
    size_t from, to;
    bool selected;
  } pieces[] = {{start, ss, false}, {ss, se, true}, {se, end, false}};
  for (const Piece& p : pieces) {
    if (p.from >= p.to) continue;
    std::string text = shown_text(e, p.from, p.to);
    int w = edit_width(e, std::string_view(e.text).substr(p.from, p.to - p.from));
    COLORREF old = 0;
    if (p.selected) {
      RECT box = {x, y, x + w, y + height};
      FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
      old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    TextOutA(dc, x, y, text.data(), (int)text.size());
    if (p.selected) SetTextColor(dc, old);
    x += w;
  }
}

}  // namespace

POINT edit_point_of(const Edit& e, size_t pos) {
  RECT r = edit_format_rect(e);
  int line = multi(e) ? edit_line_of(e, pos) : 0;
  size_t start = shown_start(e, line);
  size_t end = edit_line_end(e, start);
  int x = edit_line_left(e, start, end);
  if (pos > start) x += edit_width(e, std::string_view(e.text).substr(start, pos - start));
  int y = r.top + (multi(e) ? (line - e.first_line) * control_line_height(e.font) : 0);
  return POINT{x, y};
}

void edit_place_caret(const Edit& e) {
  if (!has_focus(e)) return;
  POINT p = edit_point_of(e, e.caret);
  SetCaretPos(p.x, p.y);
}

void edit_paint(const Edit& e) {
  DWORD style = edit_style(e);
  UINT colours = (style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  ControlCanvas c;
  if (!control_canvas_open(&c, e.hwnd, true, (WPARAM)e.font, colours)) return;
  FillRect(c.dc, &c.client, c.brush);
  if (style & WS_DISABLED) SetTextColor(c.dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(c.dc, TRANSPARENT);
  RECT r = edit_format_rect(e);
  IntersectClipRect(c.dc, r.left, r.top, r.right, r.bottom);
  int height = control_line_height(e.font);
  int shown = multi(e) ? std::min(edit_visible_lines(e) + 1, edit_line_count(e) - e.first_line) : 1;
  for (int i = 0; i < shown; ++i) paint_line(c.dc, e, (multi(e) ? e.first_line : 0) + i, r.top + i * height, height);
  control_canvas_close(&c);
}
