// Changes to an edit control's text: selection, input under the limit, undo
// and the clipboard.
#include <string.h>

#include <algorithm>

#include "controls.h"
#include "dbcs_text.h"
#include "edit.h"
#include "globalmem.h"
#include "winctl.h"

namespace {

// Keeps the text and selection before a change for EM_UNDO.
void remember(Edit& e) {
  e.can_undo = true;
  e.undo_text = e.text;
  e.undo_anchor = e.anchor;
  e.undo_caret = e.caret;
}

// Replaces [start, end) by text; the caret goes behind it.
void replace(Edit& e, size_t start, size_t end, std::string_view text) {
  e.text.replace(start, end - start, text);
  e.anchor = e.caret = start + text.size();
  e.modified = true;
  edit_scroll_caret(e);
  edit_notify(e, EN_UPDATE);
  edit_notify(e, EN_CHANGE);
}

// The longest prefix of in, at a whole character (a line break is one), that
// fits; a prefix of one that fits fits too, so the search halves.
template <typename Fits>
size_t longest_fitting(std::string_view in, Fits fits) {
  if (fits(in)) return in.size();
  size_t lo = 0, hi = in.size();  // fits(lo), not fits(hi)
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    (fits(in.substr(0, mid)) ? lo : hi) = mid;
  }
  return dbcs_char_start(in, lo);
}

// The bytes of in that fit the width of a single line (or the lines of a
// multi-line control) when they replace [start, end).
size_t fit_width(const Edit& e, std::string_view in, size_t start, size_t end) {
  RECT r = edit_format_rect(e);
  std::string_view text = e.text;
  int room = r.right - r.left - edit_width(e, text.substr(0, start)) - edit_width(e, text.substr(end));
  return longest_fitting(in, [&](std::string_view part) { return edit_width(e, part) <= room; });
}

size_t fit_lines(const Edit& e, std::string_view in, size_t start, size_t end) {
  std::string_view text = e.text;
  int shown = edit_visible_lines(e);
  return longest_fitting(in, [&](std::string_view part) {
    std::string trial(text.substr(0, start));
    trial.append(part).append(text.substr(end));
    return edit_line_count_of(e, trial) <= shown;
  });
}

}  // namespace

void edit_notify(const Edit& e, WORD code) { control_notify(e.hwnd, code); }

void edit_set_sel(Edit& e, size_t anchor, size_t caret) {
  e.anchor = dbcs_char_start(e.text, anchor);
  e.caret = dbcs_char_start(e.text, caret);
  e.typing = false;
}

void edit_set_text(Edit& e, std::string_view text) {
  e.text.assign(text);
  e.anchor = e.caret = 0;
  e.first_line = 0;
  e.first_char = 0;
  e.modified = false;
  e.can_undo = false;
  e.typing = false;
  e.lead = 0;
}

void edit_input(Edit& e, std::string_view text, bool undoable, bool typed) {
  DWORD style = edit_style(e);
  std::string in =
      style & (ES_UPPERCASE | ES_LOWERCASE) ? dbcs_case(text, (style & ES_UPPERCASE) != 0) : std::string(text);
  size_t start = e.sel_start(), end = e.sel_end();
  size_t kept = e.text.size() - (end - start);
  size_t room = e.limit > kept ? e.limit - kept : 0;
  if (in.size() > room) in.resize(dbcs_char_start(in, room));
  // Without ES_AUTOHSCROLL a single line takes what fits its width, and
  // without ES_AUTOVSCROLL a multi-line control what fits its lines.
  if (!(style & (ES_MULTILINE | ES_AUTOHSCROLL))) in.resize(fit_width(e, in, start, end));
  if ((style & ES_MULTILINE) && !(style & ES_AUTOVSCROLL)) in.resize(fit_lines(e, in, start, end));
  if (in.size() < text.size()) edit_notify(e, EN_MAXTEXT);
  if (in.empty() && start == end) return;
  bool run = typed && e.typing && start == end && e.can_undo;
  if (!undoable) {
    e.can_undo = false;
  } else if (!run) {
    remember(e);
  }
  replace(e, start, end, in);
  e.typing = typed;
}

void edit_erase(Edit& e, size_t start, size_t end) {
  if (start >= end) return;
  remember(e);
  e.typing = false;
  replace(e, start, end, "");
}

BOOL edit_undo(Edit& e) {
  if (!e.can_undo) return FALSE;
  std::swap(e.text, e.undo_text);
  std::swap(e.anchor, e.undo_anchor);
  std::swap(e.caret, e.undo_caret);
  e.typing = false;
  e.modified = true;
  edit_scroll_caret(e);
  edit_notify(e, EN_UPDATE);
  edit_notify(e, EN_CHANGE);
  return TRUE;
}

void edit_copy(Edit& e) {
  size_t start = e.sel_start(), end = e.sel_end();
  if (start == end || (edit_style(e) & ES_PASSWORD)) return;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, end - start + 1);
  if (!mem) return;
  char* p = (char*)GlobalLock(mem);
  memcpy(p, e.text.data() + start, end - start);
  p[end - start] = 0;
  GlobalUnlock(mem);
  if (!OpenClipboard(e.hwnd)) {
    GlobalFree(mem);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
  CloseClipboard();
}

void edit_clear(Edit& e) {
  if (edit_style(e) & ES_READONLY) return;
  edit_erase(e, e.sel_start(), e.sel_end());
}

void edit_cut(Edit& e) {
  if (edit_style(e) & ES_PASSWORD) return;
  edit_copy(e);
  edit_clear(e);
}

void edit_paste(Edit& e) {
  if ((edit_style(e) & ES_READONLY) || !OpenClipboard(e.hwnd)) return;
  std::string text;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    if (const char* p = (const char*)GlobalLock(mem)) {
      text.assign(p, strnlen(p, GlobalSize(mem)));
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  // A single line takes the first line of the text only.
  if (!(edit_style(e) & ES_MULTILINE)) text.resize(std::min(text.size(), text.find_first_of("\r\n")));
  if (text.empty()) return;
  edit_input(e, text, true, false);
}
