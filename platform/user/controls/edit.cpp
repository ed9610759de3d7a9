// The window procedure of the edit control: the messages keep the text,
// selection, lines and notifications; a change of what is shown redraws the
// control and moves the caret.
#include "edit.h"

#include <string.h>

#include <algorithm>

#include "control_paint.h"
#include "controls.h"
#include "dbcs_text.h"
#include "window_style.h"
#include "winctl.h"

namespace {

// The default text limit and the limit that EM_LIMITTEXT with 0 sets.
constexpr size_t kDefaultLimit = 30000;
constexpr size_t kMaxSingleLimit = 0x7FFFFFFE;
constexpr size_t kMaxMultiLimit = 0xFFFFFFFF;

// EM_GETSEL's answer: both ends in 16 bits each, -1 when either is larger.
LRESULT get_sel(const Edit& e, WPARAM wparam, LPARAM lparam) {
  DWORD start = (DWORD)e.sel_start(), end = (DWORD)e.sel_end();
  if (wparam) *(DWORD*)wparam = start;
  if (lparam) *(DWORD*)lparam = end;
  return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELONG(start, end);
}

// EM_SETSEL: -1 as start keeps no selection; a negative end is the text's end.
void set_sel(Edit& e, WPARAM wparam, LPARAM lparam) {
  long start = (long)wparam, end = (long)lparam;
  if (start == -1) {
    edit_set_sel(e, e.caret, e.caret);
    return;
  }
  size_t len = e.text.size();
  edit_set_sel(e, start < 0 ? len : (size_t)start, end < 0 ? len : (size_t)end);
}

// The line of a position argument; -1 is the line of the selection start.
int line_of_arg(const Edit& e, WPARAM wparam) {
  long pos = (long)wparam;
  return edit_line_of(e, pos < 0 ? e.sel_start() : std::min((size_t)pos, e.text.size()));
}

// EM_LINELENGTH: the length of the line that holds a position; for -1 the
// characters of the selection's lines that are not selected.
LRESULT line_length(const Edit& e, WPARAM wparam) {
  if ((long)wparam >= 0) {
    size_t start = (size_t)edit_line_start(e, line_of_arg(e, wparam));
    return (LRESULT)(edit_line_end(e, start) - start);
  }
  size_t first = (size_t)edit_line_start(e, edit_line_of(e, e.sel_start()));
  size_t last = edit_line_end(e, (size_t)edit_line_start(e, edit_line_of(e, e.sel_end())));
  return (LRESULT)((e.sel_start() - first) + (last - e.sel_end()));
}

// EM_GETLINE: the line into the buffer whose first word holds its size; no
// NUL is added.
LRESULT get_line(const Edit& e, WPARAM wparam, LPARAM lparam) {
  char* buf = (char*)lparam;
  if (!buf) return 0;
  WORD size;
  memcpy(&size, buf, sizeof size);
  long start = edit_line_start(e, (edit_style(e) & ES_MULTILINE) ? (int)wparam : 0);
  if (start < 0) return 0;
  std::string_view line(e.text.data() + start, edit_line_end(e, (size_t)start) - (size_t)start);
  size_t n = cp932_fit(line, size);
  memcpy(buf, line.data(), n);
  return (LRESULT)n;
}

// EM_LINESCROLL (multi-line): moves the top line, never past the last.
LRESULT line_scroll(Edit& e, LPARAM lines) {
  if (!(edit_style(e) & ES_MULTILINE)) return FALSE;
  int top = std::max(0, edit_line_count(e) - edit_visible_lines(e));
  e.first_line = std::clamp(e.first_line + (int)lines, 0, top);
  return TRUE;
}

LRESULT dialog_code(const Edit& e, const MSG* msg) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  DWORD style = edit_style(e);
  if (!(style & ES_MULTILINE)) return code;
  code |= DLGC_WANTALLKEYS;
  // Tab, Escape and (without ES_WANTRETURN) Enter stay with the dialog.
  if (msg && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE || (msg->wParam == VK_RETURN && !(style & ES_WANTRETURN))))
    code &= ~DLGC_WANTALLKEYS;
  return code;
}

// EM_SETMARGINS: a side given EC_USEFONTINFO, or both when which is
// EC_USEFONTINFO, takes the margin of the control's font.
void set_margins(Edit& e, WPARAM which, LPARAM lparam) {
  WORD from_font = (WORD)control_font_margin(e.font);
  if (which == EC_USEFONTINFO) {
    e.margin_left = e.margin_right = from_font;
    return;
  }
  WORD left = LOWORD(lparam) == EC_USEFONTINFO ? from_font : LOWORD(lparam);
  WORD right = HIWORD(lparam) == EC_USEFONTINFO ? from_font : HIWORD(lparam);
  if (which & EC_LEFTMARGIN) e.margin_left = left;
  if (which & EC_RIGHTMARGIN) e.margin_right = right;
}

void set_style_bit(HWND hwnd, DWORD bit, bool on) {
  DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
  window_style_set_quietly(hwnd, GWL_STYLE, (LONG)(on ? style | bit : style & ~bit));
}

Edit* create(HWND hwnd, const CREATESTRUCTA* cs) {
  auto* e = new Edit;
  e->hwnd = hwnd;
  e->limit = kDefaultLimit;
  e->width = cs->cx;
  e->height = cs->cy;
  if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) edit_set_text(*e, cs->lpszName);
  return e;
}

LRESULT message(Edit& e, UINT msg, WPARAM wparam, LPARAM lparam) {
  DWORD style = edit_style(e);
  switch (msg) {
    case WM_SETTEXT:
      edit_set_text(e, lparam ? (LPCSTR)lparam : "");
      // A multi-line control tells nothing of text set by the program.
      if (!(style & ES_MULTILINE)) {
        edit_notify(e, EN_UPDATE);
        edit_notify(e, EN_CHANGE);
      }
      return TRUE;
    case WM_GETTEXT: return wparam && lparam ? (LRESULT)cp932_copy(e.text, (char*)lparam, wparam) : 0;
    case WM_GETTEXTLENGTH: return (LRESULT)e.text.size();
    case WM_SIZE:
      e.width = (SHORT)LOWORD(lparam);
      e.height = (SHORT)HIWORD(lparam);
      return 0;
    case WM_PAINT: edit_paint(e); return 0;
    case WM_SETFOCUS:
      CreateCaret(e.hwnd, nullptr, 1, control_line_height(e.font));
      edit_place_caret(e);
      ShowCaret(e.hwnd);
      control_redraw(e.hwnd);
      edit_notify(e, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      control_redraw(e.hwnd);
      edit_notify(e, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      // A new font brings its own margins.
      e.font = (HANDLE)wparam;
      set_margins(e, EC_USEFONTINFO, 0);
      return 0;
    case WM_GETFONT: return (LRESULT)e.font;
    case WM_GETDLGCODE: return dialog_code(e, (const MSG*)lparam);
    case WM_CHAR: edit_char(e, (BYTE)wparam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: edit_mouse(e, msg, wparam, lparam); return 0;
    case WM_KEYDOWN: edit_key_down(e, (UINT)wparam, control_key_down(VK_SHIFT), control_key_down(VK_CONTROL)); return 0;
    case WM_COPY: edit_copy(e); return 0;
    case WM_CUT: edit_cut(e); return 0;
    case WM_PASTE: edit_paste(e); return 0;
    case WM_CLEAR: edit_clear(e); return 0;
    case WM_UNDO:
    case EM_UNDO: return edit_undo(e);
    case EM_GETSEL: return get_sel(e, wparam, lparam);
    case EM_SETSEL: set_sel(e, wparam, lparam); return 0;
    case EM_REPLACESEL: edit_input(e, lparam ? (LPCSTR)lparam : "", wparam != 0, false); return 0;
    case EM_LIMITTEXT:
      e.limit = wparam ? (size_t)wparam : (style & ES_MULTILINE) ? kMaxMultiLimit : kMaxSingleLimit;
      return 0;
    case EM_GETLIMITTEXT: return (LRESULT)e.limit;
    case EM_GETLINECOUNT: return edit_line_count(e);
    case EM_LINEINDEX: return edit_line_start(e, (long)wparam < 0 ? edit_line_of(e, e.caret) : (int)wparam);
    case EM_LINELENGTH: return line_length(e, wparam);
    case EM_LINEFROMCHAR: return line_of_arg(e, wparam);
    case EM_GETLINE: return get_line(e, wparam, lparam);
    case EM_CANUNDO: return e.can_undo;
    case EM_EMPTYUNDOBUFFER: e.can_undo = false; return 0;
    case EM_GETMODIFY: return e.modified;
    case EM_SETMODIFY: e.modified = wparam != 0; return 0;
    case EM_SETREADONLY: set_style_bit(e.hwnd, ES_READONLY, wparam != 0); return TRUE;
    case EM_SETPASSWORDCHAR:
      if (style & ES_MULTILINE) return 0;
      if (wparam) e.password = (char)wparam;
      set_style_bit(e.hwnd, ES_PASSWORD, wparam != 0);
      return 0;
    case EM_GETPASSWORDCHAR: return (style & ES_PASSWORD) ? (BYTE)e.password : 0;
    case EM_SCROLLCARET: edit_scroll_caret(e); return TRUE;
    case EM_GETFIRSTVISIBLELINE: return (style & ES_MULTILINE) ? e.first_line : (LRESULT)e.first_char;
    case EM_LINESCROLL: return line_scroll(e, lparam);
    case EM_SETMARGINS: set_margins(e, wparam, lparam); return 0;
    case EM_GETMARGINS: return MAKELONG(e.margin_left, e.margin_right);
    case EM_GETRECT:
      if (lparam) *(RECT*)lparam = edit_format_rect(e);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      e.format_set = lparam != 0;
      if (lparam) e.format = *(const RECT*)lparam;
      return 0;
    case EM_SETTABSTOPS:
      if (!(style & ES_MULTILINE)) return FALSE;
      e.tabs.assign((const int*)lparam, (const int*)lparam + (lparam ? wparam : 0));
      return TRUE;
    default: return DefWindowProcA(e.hwnd, msg, wparam, lparam);
  }
}

// What the control shows, to see whether a message changed it.
struct Shown {
  std::string text;
  size_t anchor, caret, first_char;
  int first_line;
  DWORD style;
  RECT format;
  bool operator==(const Shown& o) const {
    return text == o.text && anchor == o.anchor && caret == o.caret && first_char == o.first_char &&
           first_line == o.first_line && style == o.style && format.left == o.format.left &&
           format.top == o.format.top && format.right == o.format.right && format.bottom == o.format.bottom;
  }
};

Shown shown(const Edit& e) {
  return Shown{e.text, e.anchor, e.caret, e.first_char, e.first_line, edit_style(e), edit_format_rect(e)};
}

LRESULT shown_message(Edit& e, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_PAINT || msg == WM_NCDESTROY || msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
    return message(e, msg, wparam, lparam);
  HWND hwnd = e.hwnd;
  Shown before = shown(e);
  LRESULT result = message(e, msg, wparam, lparam);
  // The parent may have destroyed the control while it was told of a change.
  if (!IsWindow(hwnd) || edit_of(hwnd) != &e) return result;
  if (!(shown(e) == before)) {
    control_redraw(hwnd);
    edit_place_caret(e);
  }
  return result;
}

LRESULT no_memory(Edit& e) {
  edit_notify(e, EN_ERRSPACE);
  return FALSE;
}

}  // namespace

Edit* edit_of(HWND hwnd) { return control_record<Edit>(hwnd); }

DWORD edit_style(const Edit& e) { return (DWORD)GetWindowLongA(e.hwnd, GWL_STYLE); }

LRESULT CALLBACK kv_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  static const ControlOps<Edit> ops = {create, shown_message, no_memory};
  return control_proc(hwnd, msg, wparam, lparam, ops);
}
