// The state of an edit control and the operations its window procedure is
// made of. The record sits at offset 0 of the control's window bytes.
#ifndef KV_USER_CONTROLS_EDIT_H
#define KV_USER_CONTROLS_EDIT_H
#include <string>
#include <string_view>
#include <vector>

#include "winuser.h"

struct Edit {
  HWND hwnd = nullptr;
  std::string text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret stands
  size_t limit = 0;
  bool modified = false;
  // One step of undo: the text and selection before the last change.
  bool can_undo = false;
  std::string undo_text;
  size_t undo_anchor = 0;
  size_t undo_caret = 0;
  bool typing = false;  // the last change typed the character before the caret
  BYTE lead = 0;        // a lead byte typed, waiting for its trail byte
  char password = '*';
  HANDLE font = nullptr;
  WORD margin_left = 0;
  WORD margin_right = 0;
  LONG width = 0;  // client size, from WM_SIZE
  LONG height = 0;
  RECT format = {0, 0, 0, 0};
  bool format_set = false;
  int first_line = 0;     // the top line shown (multi-line)
  size_t first_char = 0;  // the first character shown (single-line)
  std::vector<int> tabs;

  size_t sel_start() const { return anchor < caret ? anchor : caret; }
  size_t sel_end() const { return anchor < caret ? caret : anchor; }
};

// The record of an edit window, nullptr before WM_NCCREATE.
Edit* edit_of(HWND hwnd);
DWORD edit_style(const Edit& e);

// Lines: a multi-line text breaks after each "\r\n"; a single-line text is
// one line.
int edit_line_count(const Edit& e);
// The lines a text would take in the control.
int edit_line_count_of(const Edit& e, std::string_view text);
// The position where a line starts, or -1 for a line past the last.
long edit_line_start(const Edit& e, int line);
// The line that holds a position.
int edit_line_of(const Edit& e, size_t pos);
// The position where the line that starts at start ends (before its "\r\n").
size_t edit_line_end(const Edit& e, size_t start);
// Where the text is shown: the rectangle EM_SETRECT set, else the client
// area less the margins.
RECT edit_format_rect(const Edit& e);
// The x where the line [start, end) begins: the left of the format
// rectangle, or as ES_CENTER and ES_RIGHT place a line shorter than it.
int edit_line_left(const Edit& e, size_t start, size_t end);
// The position nearest to a client point.
size_t edit_pos_from_point(const Edit& e, int x, int y);
// The lines the client area shows, at least 1.
int edit_visible_lines(const Edit& e);
// The width of a piece of the control's text as it shows it (a password
// shows one mark a character).
int edit_width(const Edit& e, std::string_view text);
// Scrolls so that the caret is shown: by lines (multi-line) or sideways.
void edit_scroll_caret(Edit& e);

// Sets the selection: both ends move to character boundaries inside the text.
void edit_set_sel(Edit& e, size_t anchor, size_t caret);
// Replaces the text at once (WM_SETTEXT): no limit, no undo, not modified.
void edit_set_text(Edit& e, std::string_view text);
// Replaces the selection by text as input (typing, pasting, EM_REPLACESEL):
// case styles apply, the limit cuts it at a whole character (EN_MAXTEXT);
// the change can be undone when undoable; EN_UPDATE and EN_CHANGE follow a
// change. typed marks a typed character (consecutive ones undo together).
void edit_input(Edit& e, std::string_view text, bool undoable, bool typed);
// Removes the bytes [start, end) as input: undoable, notified.
void edit_erase(Edit& e, size_t start, size_t end);
// Swaps the text with the one before the last change; FALSE when none.
BOOL edit_undo(Edit& e);
// WM_COMMAND to the parent with the control's id and the code.
void edit_notify(const Edit& e, WORD code);

// The clipboard messages.
void edit_copy(Edit& e);
void edit_cut(Edit& e);
void edit_paste(Edit& e);
void edit_clear(Edit& e);

// A click, a double click (selects the word) or a move with the button down
// (extends the selection); MK_SHIFT in wparam extends a click.
void edit_mouse(Edit& e, UINT msg, WPARAM wparam, LPARAM lparam);
// A typed character (WM_CHAR).
void edit_char(Edit& e, BYTE c);
// A key pressed (WM_KEYDOWN) with the Shift and Ctrl keys as given.
void edit_key_down(Edit& e, UINT vk, bool shift, bool ctrl);

// Drawing (WM_PAINT): the shown lines, the selection, the caret's place.
void edit_paint(const Edit& e);
// The client point where a position's character starts (top of its line).
POINT edit_point_of(const Edit& e, size_t pos);
// Moves the caret of a focused control to the caret position.
void edit_place_caret(const Edit& e);

#endif
