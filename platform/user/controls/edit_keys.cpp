// Typing and the keys of an edit control.
#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "kvplat_base.h"
#include "winctl.h"

namespace {

bool multiline(const Edit& e) { return (edit_style(e) & ES_MULTILINE) != 0; }

// Moves the caret; without extend the selection collapses onto it.
void move_to(Edit& e, size_t pos, bool extend) {
  edit_set_sel(e, extend ? e.anchor : pos, pos);
  edit_scroll_caret(e);
}

// The position in the line `line` as far into it as pos is into its own line.
size_t same_column(const Edit& e, size_t pos, int line) {
  size_t from = (size_t)edit_line_start(e, edit_line_of(e, pos));
  size_t start = (size_t)edit_line_start(e, line);
  size_t end = edit_line_end(e, start);
  size_t at = start + (pos - from);
  return dbcs_char_start(e.text, at < end ? at : end);
}

// Up or down by lines (negative: up), keeping the column; single-line
// controls move by characters instead.
void move_lines(Edit& e, int lines, bool extend) {
  if (!multiline(e)) {
    move_to(e, lines < 0 ? dbcs_prev(e.text, e.caret) : dbcs_next(e.text, e.caret), extend);
    return;
  }
  int line = edit_line_of(e, e.caret) + lines;
  int last = edit_line_count(e) - 1;
  move_to(e, same_column(e, e.caret, line < 0 ? 0 : line > last ? last : line), extend);
}

// Left or right by one character; a selection without extend collapses to
// the end the key points to.
void move_char(Edit& e, bool right, bool extend) {
  if (!extend && e.anchor != e.caret) {
    move_to(e, right ? e.sel_end() : e.sel_start(), false);
    return;
  }
  move_to(e, right ? dbcs_next(e.text, e.caret) : dbcs_prev(e.text, e.caret), extend);
}

// Backspace and Delete: the selection, else the character before or after
// the caret.
void erase_char(Edit& e, bool forward) {
  if (e.anchor != e.caret) {
    edit_erase(e, e.sel_start(), e.sel_end());
  } else if (forward) {
    edit_erase(e, e.caret, dbcs_next(e.text, e.caret));
  } else {
    edit_erase(e, dbcs_prev(e.text, e.caret), e.caret);
  }
}

}  // namespace

void edit_char(Edit& e, BYTE c) {
  if (e.lead) {
    char pair[2] = {(char)e.lead, (char)c};
    e.lead = 0;
    if (kvplat_cp932_is_trail(c)) {
      if (!(edit_style(e) & ES_READONLY)) edit_input(e, std::string_view(pair, 2), true, true);
      return;
    }
  }
  DWORD style = edit_style(e);
  switch (c) {
    case 3: SendMessageA(e.hwnd, WM_COPY, 0, 0); return;
    case 22: SendMessageA(e.hwnd, WM_PASTE, 0, 0); return;
    case 24: SendMessageA(e.hwnd, WM_CUT, 0, 0); return;
    case 26: SendMessageA(e.hwnd, WM_UNDO, 0, 0); return;
    default: break;
  }
  if (style & ES_READONLY) return;
  if (c == VK_BACK) {
    erase_char(e, false);
  } else if (c == '\r' || c == '\n') {
    if (style & ES_MULTILINE) edit_input(e, "\r\n", true, false);
  } else if (c == '\t') {
    if (style & ES_MULTILINE) edit_input(e, "\t", true, true);
  } else if (c < 0x20 || c == 0x7F) {
    // other control characters type nothing
  } else if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
  } else if (kvplat_cp932_is_lead(c)) {
    e.lead = c;
  } else {
    char one = (char)c;
    edit_input(e, std::string_view(&one, 1), true, true);
  }
}

void edit_key_down(Edit& e, UINT vk, bool shift, bool ctrl) {
  bool readonly = (edit_style(e) & ES_READONLY) != 0;
  switch (vk) {
    case VK_LEFT: move_char(e, false, shift); break;
    case VK_RIGHT: move_char(e, true, shift); break;
    case VK_UP: move_lines(e, -1, shift); break;
    case VK_DOWN: move_lines(e, 1, shift); break;
    case VK_PRIOR: move_lines(e, -edit_visible_lines(e), shift); break;
    case VK_NEXT: move_lines(e, edit_visible_lines(e), shift); break;
    case VK_HOME: move_to(e, ctrl ? 0 : (size_t)edit_line_start(e, edit_line_of(e, e.caret)), shift); break;
    case VK_END:
      move_to(e, ctrl ? e.text.size() : edit_line_end(e, (size_t)edit_line_start(e, edit_line_of(e, e.caret))), shift);
      break;
    case VK_DELETE:
      if (shift && e.anchor != e.caret) {
        SendMessageA(e.hwnd, WM_CUT, 0, 0);
      } else if (!readonly) {
        erase_char(e, true);
      }
      break;
    case VK_INSERT:
      if (shift) SendMessageA(e.hwnd, WM_PASTE, 0, 0);
      if (ctrl) SendMessageA(e.hwnd, WM_COPY, 0, 0);
      break;
    default: break;
  }
}
