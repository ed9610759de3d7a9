// The control's methods that work on the in-place edit of the cell being
// edited, as the methods of an edit field do: clipboard, undo, replacing and
// selecting text, scrolling, and the selection, caret line and line count.
// Each asks the control for its edit control and talks to that with the
// edit control's own messages.
#include <string.h>

#include <string>

#include "api/api/rzscript.h"
#include "kvrzmsgs.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

using Edit = RzEditMethod;

// The result kind of each method; every default is -1, false or "".
K kind_of(Edit method) {
  switch (method) {
    case Edit::CanUndo: return K::Boolean;
    case Edit::SelectedText:
    case Edit::TextLine: return K::String;
    default: return K::Integer;
  }
}
int32_t fallback_of(Edit method) { return kind_of(method) == K::Integer ? -1 : 0; }

LRESULT to_edit(HWND edit, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessageA(edit, message, wparam, lparam);
}

// The selection as offsets of 32 bits, asked for by address so that a text
// beyond 64K characters keeps its positions.
struct Selection {
  DWORD start = 0, end = 0;
};
Selection selection_of(HWND edit) {
  Selection s;
  to_edit(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
  return s;
}
int32_t selected_length(const Selection& s) { return static_cast<int32_t>(s.end - s.start); }

void collapse_to(HWND edit, DWORD at) {
  to_edit(edit, EM_SETSEL, at, static_cast<LPARAM>(at));
  to_edit(edit, EM_SCROLLCARET);
}

// The text from the selection start to its end; a selection reaching past
// the text (the text changed under it) is clamped to the text.
std::string selected_text(HWND edit) {
  const int n = GetWindowTextLengthA(edit);
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  const int copied = GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  const Selection s = selection_of(edit);
  const size_t end = s.end < text.size() ? s.end : text.size();
  const size_t start = s.start < end ? s.start : end;
  return text.substr(start, end - start);
}

// The line that holds the selection start; the selection is left collapsed
// at that start. The edit control's line copy is told the room before the
// terminator, which always fits behind it.
std::string text_line(HWND edit) {
  const DWORD start = selection_of(edit).start;
  collapse_to(edit, start);
  const LRESULT length = to_edit(edit, EM_LINELENGTH, static_cast<WPARAM>(-1));
  const WORD room = static_cast<WORD>(length <= 0 ? 0 : length > 0xFFFF ? 0xFFFF : length);
  // Two bytes at least, for the size word the copy reads.
  std::string buffer(static_cast<size_t>(room < 2 ? 2 : room) + 1, '\0');
  memcpy(buffer.data(), &room, sizeof room);
  const LRESULT line = to_edit(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1));
  const LRESULT copied = to_edit(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(copied <= 0 ? 0 : copied > room ? room : copied));
  collapse_to(edit, start);
  return buffer;
}

// The answer of a method with an integer or boolean result; the edit
// control is there.
int32_t work(Edit method, HWND window, HWND edit, int16_t first, int16_t second, const char* text) {
  switch (method) {
    case Edit::Clear:
    case Edit::Copy:
    case Edit::Cut: {
      const Selection s = selection_of(edit);
      to_edit(edit, method == Edit::Clear ? WM_CLEAR : method == Edit::Copy ? WM_COPY : WM_CUT);
      return selected_length(s);
    }
    case Edit::Paste: {
      const DWORD before = selection_of(edit).start;
      to_edit(edit, WM_PASTE);
      return static_cast<int32_t>(selection_of(edit).start - before);
    }
    case Edit::ReplaceText:
      to_edit(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
      to_edit(edit, EM_SETMODIFY, 1);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<int32_t>(strlen(text));
    case Edit::Scroll:
      if (!(static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE)) & ES_MULTILINE)) return -1;
      to_edit(edit, EM_LINESCROLL, 0, first);
      return static_cast<int32_t>(to_edit(edit, EM_GETFIRSTVISIBLELINE));
    case Edit::SelectText:
      to_edit(edit, EM_SETSEL, static_cast<WPARAM>(first - 1), static_cast<LPARAM>(first - 1 + second));
      to_edit(edit, EM_SCROLLCARET);
      return selected_length(selection_of(edit));
    case Edit::Undo:
      if (!to_edit(edit, EM_CANUNDO)) return -1;
      to_edit(edit, EM_UNDO);
      return 1;
    case Edit::CanUndo: return to_edit(edit, EM_CANUNDO) != 0;
    case Edit::LineCount:
      return to_edit(edit, WM_GETTEXTLENGTH) ? static_cast<int32_t>(to_edit(edit, EM_GETLINECOUNT)) : 0;
    case Edit::Position:
    case Edit::SelectedStart: return static_cast<int32_t>(selection_of(edit).start) + 1;
    case Edit::SelectedLength: return selected_length(selection_of(edit));
    case Edit::SelectedLine:
      return static_cast<int32_t>(to_edit(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    default: return -1;
  }
}

}  // namespace

int32_t rzScriptEdit(obThis* ctx, Edit method, const RzScriptWays& ways) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  int16_t first = 0, second = 0;
  const char* text = nullptr;
  switch (method) {
    case Edit::Scroll: first = rzScriptIntArg(ctx, &null); break;
    case Edit::SelectText:
      first = rzScriptIntArg(ctx, &null);
      second = rzScriptIntArg(ctx, &null);
      break;
    case Edit::ReplaceText: text = rzScriptTextArg(ctx, &null); break;
    default: break;
  }
  const K kind = kind_of(method);
  const HWND edit = window && !null ? reinterpret_cast<HWND>(ways.send(window, RZ_PM_EDITWINDOW, 0, 0)) : nullptr;
  // An empty text argument that carries no text replaces nothing.
  if (!edit || (method == Edit::ReplaceText && !text)) {
    rzScriptResult(ctx, kind, fallback_of(method), null);
    return 1;
  }
  if (kind == K::String) {
    const std::string answer = method == Edit::SelectedText ? selected_text(edit) : text_line(edit);
    rzScriptResult(ctx, kind, 0, false, answer.c_str());
  } else {
    rzScriptResult(ctx, kind, work(method, window, edit, first, second, text), false);
  }
  return 1;
}

#define RZ_EDIT_METHOD(name) \
  int32_t KVAPI RZ_##name(obThis* ctx, uint32_t) { return rzScriptEdit(ctx, Edit::name, rzScriptLive); }
RZ_EDIT_METHOD(Clear)
RZ_EDIT_METHOD(Copy)
RZ_EDIT_METHOD(Cut)
RZ_EDIT_METHOD(Paste)
RZ_EDIT_METHOD(ReplaceText)
RZ_EDIT_METHOD(Scroll)
RZ_EDIT_METHOD(SelectText)
RZ_EDIT_METHOD(Undo)
RZ_EDIT_METHOD(CanUndo)
RZ_EDIT_METHOD(LineCount)
RZ_EDIT_METHOD(Position)
RZ_EDIT_METHOD(SelectedStart)
RZ_EDIT_METHOD(SelectedLength)
RZ_EDIT_METHOD(SelectedLine)
RZ_EDIT_METHOD(SelectedText)
RZ_EDIT_METHOD(TextLine)
#undef RZ_EDIT_METHOD
