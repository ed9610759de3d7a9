// The mouse in an edit control: the caret to the character nearest the
// point, selections by dragging, Shift and double clicks.
// A press takes the focus and holds the mouse until its release.
#include <algorithm>

#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "winctl.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The word around pos: the run of non-blank characters, or of blanks.
void select_word(Edit& e, size_t pos) {
  const std::string& t = e.text;
  bool space = pos < t.size() ? blank(t[pos]) : pos > 0 && blank(t[pos - 1]);
  size_t start = pos, end = pos;
  while (start > 0 && blank(t[dbcs_prev(t, start)]) == space) start = dbcs_prev(t, start);
  while (end < t.size() && blank(t[end]) == space) end = dbcs_next(t, end);
  edit_set_sel(e, start, end);
}

}  // namespace

size_t edit_pos_from_point(const Edit& e, int x, int y) {
  RECT r = edit_format_rect(e);
  int line = 0;
  if (edit_style(e) & ES_MULTILINE) {
    int row = (y - r.top) / control_line_height(e.font) - (y < r.top ? 1 : 0);
    line = std::clamp(e.first_line + row, 0, edit_line_count(e) - 1);
  }
  size_t pos = (edit_style(e) & ES_MULTILINE) ? (size_t)edit_line_start(e, line) : e.first_char;
  size_t end = edit_line_end(e, pos);
  int left = edit_line_left(e, pos, end);
  while (pos < end) {
    size_t next = dbcs_next(e.text, pos);
    int w = edit_width(e, std::string_view(e.text).substr(pos, next - pos));
    if (x < left + w / 2) break;
    left += w;
    pos = next;
  }
  return pos;
}

void edit_mouse(Edit& e, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_LBUTTONUP) {
    control_free_mouse(e.hwnd);
    return;
  }
  if (msg != WM_MOUSEMOVE) {
    control_hold_mouse(e.hwnd, true);
    if (!IsWindow(e.hwnd)) return;
  }
  size_t pos = edit_pos_from_point(e, (SHORT)LOWORD(lparam), (SHORT)HIWORD(lparam));
  if (msg == WM_LBUTTONDBLCLK) {
    select_word(e, pos);
  } else if (msg == WM_LBUTTONDOWN) {
    edit_set_sel(e, (wparam & MK_SHIFT) ? e.anchor : pos, pos);
  } else if (wparam & MK_LBUTTON) {
    edit_set_sel(e, e.anchor, pos);
  } else {
    return;
  }
  edit_scroll_caret(e);
}
