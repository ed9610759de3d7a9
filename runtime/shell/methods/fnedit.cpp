// The methods of single-line and multi-line edits and of the edit field of
// drop-down lists: the selection read, set, cut, copied, pasted, cleared
// and replaced, and the lines of a multi-line edit. Scripts count
// positions and lines from 1, the controls from 0.
#include <string.h>

#include <algorithm>
#include <string>

#include "shell/api/fnactive.h"
#include "fnedit.h"
#include "fnscript_local.h"
#include "core/api/otarglist.h"
#include "sysfunc/api/sfwindow.h"

namespace {

// The selection: start and the position after its end; ok false when the
// control has no edit field.
struct Selection {
  // Both are the control's own positions from 0. Equal values mean a caret with nothing selected,
  // so end - start is the length.
  int32_t start = 0, end = 0;
  bool ok = false;
};

// Which control the method drives: an edit (answers are longs) or a
// drop-down list's edit field (answers are integers).
enum class Kind { Edit, DropDown };

// The two kinds need different messages: a drop-down list reports the selection of its edit field
// itself, while an edit fills two variables.
Selection selection(HWND control, Kind kind) {
  Selection s;
  if (kind == Kind::DropDown) {
    const LRESULT got = SendMessageA(control, CB_GETEDITSEL, 0, 0);
    // CB_ERR means the drop-down has no edit field. Without this test its two words would be read
    // as position 65535.
    if (got == -1) return s;
    // The answer packs the start in the low word and the end in the high word: 0x00050002 is a
    // selection from 2 to 5.
    s.start = LOWORD(got);
    s.end = HIWORD(got);
  } else {
    DWORD start = 0, end = 0;
    // The edit writes full 32-bit positions through the pointers. Its return value has only 16
    // bits for each, too few for a long text.
    SendMessageA(control, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    s.start = (int32_t)start;
    s.end = (int32_t)end;
  }
  s.ok = true;
  return s;
}

// Puts the script's result into C. The 1 returned to the caller is the same for a value, a -1 and
// a null. A drop-down's value is narrowed to 16 bits on the way.
int32_t answer(obThis* C, Kind kind, int32_t value, bool null = false) {
  if (kind == Kind::DropDown) {
    fn_return_int(C, (int16_t)value, null);
  } else {
    // The two flag words differ only in their lowest bit, which marks the answer as null.
    const OT_DATA_NODE item{(uint32_t)value, (uint16_t)(null ? 0x1D01 : 0x1D00), OT_LONG};
    ot_set_return_val(C, &item);
  }
  return 1;
}

int32_t answer_bool(obThis* C, bool value, bool null) {
  const OT_DATA_NODE item{value ? 1u : 0u, (uint16_t)(null ? 0x0501 : 0x0500), OT_BOOLEAN};
  ot_set_return_val(C, &item);
  return 1;
}

// The window whose text is the edited text: the edit itself, or the
// drop-down's edit child (none without an edit field).
HWND text_window(HWND control, Kind kind) {
  // EM_ messages have to reach an edit window, so for a drop-down its child is looked up. Callers
  // must test the result for null before sending.
  return kind == Kind::DropDown ? FN_FindChildByClass(control, "edit") : control;
}

std::string window_text(HWND window) {
  // One more byte than the reported length leaves room for the terminator that GetWindowTextA
  // writes.
  std::string text((size_t)GetWindowTextLengthA(window) + 1, '\0');
  const int n = GetWindowTextA(window, &text[0], (int)text.size());
  // The reported length may exceed what is copied, so the copied count sets the final size. It
  // leaves out the terminator and turns 0 into an empty string.
  text.resize(n > 0 ? (size_t)n : 0);
  return text;
}

// The length of the selection before a clipboard message acts on it.
int32_t on_selection(obThis* C, Kind kind, UINT message) {
  FnCall call = fn_begin_call(C);
  // The pattern of the methods here: a null call answers null, while a call without a control
  // record answers a plain -1.
  if (call.null || !call.rec) return answer(C, kind, -1, call.null);
  // Read before the message goes out, because cutting or clearing collapses the selection and its
  // length would then be 0. A selection from 2 to 5 answers 3.
  const Selection s = selection(call.rec->window, kind);
  if (!s.ok) return answer(C, kind, -1);
  SendMessageA(call.rec->window, message, 0, 0);
  return answer(C, kind, s.end - s.start);
}

int32_t paste(obThis* C, Kind kind) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, kind, -1, call.null);
  const Selection before = selection(call.rec->window, kind);
  if (!before.ok) return answer(C, kind, -1);
  SendMessageA(call.rec->window, WM_PASTE, 0, 0);
  // Pasting leaves the caret behind the new text, so the distance the start moved is the pasted
  // length. Four characters pasted over a selection from 2 to 5 put the caret at 6, and 6 - 2
  // answers 4. When nothing is pasted the start stays and the answer is 0.
  return answer(C, kind, selection(call.rec->window, kind).start - before.start);
}

// A figure of the selection: its start as a script position or its length.
int32_t selection_figure(obThis* C, Kind kind, bool start) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, kind, -1, call.null);
  const Selection s = selection(call.rec->window, kind);
  if (!s.ok) return answer(C, kind, -1);
  // Only the position is shifted to count from 1: a caret before the first character answers 1.
  // The length is a difference and needs no shift.
  return answer(C, kind, start ? s.start + 1 : s.end - s.start);
}

int32_t replace_text(obThis* C, Kind kind) {
  FnCall call = fn_begin_call(C);
  // The argument is read before the test below because reading it can itself make the call null.
  const char* text = fn_next_text(C, &call);
  if (call.null || !call.rec) return answer(C, kind, -1, call.null);
  HWND edit = text_window(call.rec->window, kind);
  if (!edit) return answer(C, kind, -1);
  // Replaces the selection, or inserts at the caret when nothing is selected. The 0 keeps the
  // replacement out of the edit's undo.
  SendMessageA(edit, EM_REPLACESEL, 0, (LPARAM)text);
  // Sets the edit's modification flag explicitly, so EM_GETMODIFY reports the text as changed.
  SendMessageA(edit, EM_SETMODIFY, 1, 0);
  return answer(C, kind, (int32_t)strlen(text));
}

int32_t selected_text(obThis* C, Kind kind) {
  FnCall call = fn_begin_call(C);
  // For a drop-down the edit child is asked directly, so the positions below come as 32-bit values
  // and not as packed words.
  HWND edit = !call.null && call.rec ? text_window(call.rec->window, kind) : nullptr;
  if (!edit) {
    fn_return_text(C, "", call.null);
    return 1;
  }
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  std::string text = window_text(edit);
  // Cuts the text off behind the selection. The minimum keeps resize from padding the text with
  // zero bytes when end lies beyond it.
  text.resize(std::min<size_t>(text.size(), end));
  // With "abcdef" selected from 2 to 4, the text is now "abcd" and reading from 2 gives "cd". A
  // start at or past the end gives the empty text.
  fn_return_text(C, start < text.size() ? text.c_str() + start : "", false);
  return 1;
}

// The line that holds the selection start, looked at with the selection
// collapsed to that start and restored afterwards.
template <typename Look>
void at_selection_line(HWND edit, Look look) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  // EM_LINELENGTH with -1 counts only the unselected characters of the lines the selection
  // touches: 3 selected in a line of 10 would give 7. With the selection collapsed it gives the
  // whole line.
  SendMessageA(edit, EM_SETSEL, start, start);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  look();
  // Must follow look, which relies on the collapsed selection. The scroll after it brings the
  // restored caret back into view.
  SendMessageA(edit, EM_SETSEL, start, end);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

int32_t OBAPI fnEDITClear(obThis* C, uint32_t) { return on_selection(C, Kind::Edit, WM_CLEAR); }
int32_t OBAPI fnEDITCopy(obThis* C, uint32_t) { return on_selection(C, Kind::Edit, WM_COPY); }
int32_t OBAPI fnEDITCut(obThis* C, uint32_t) { return on_selection(C, Kind::Edit, WM_CUT); }
int32_t OBAPI fnEDITPaste(obThis* C, uint32_t) { return paste(C, Kind::Edit); }
// Position and SelectedStart give the same figure, the start of the selection.
int32_t OBAPI fnEDITPosition(obThis* C, uint32_t) { return selection_figure(C, Kind::Edit, true); }
int32_t OBAPI fnEDITSelectedStart(obThis* C, uint32_t) { return selection_figure(C, Kind::Edit, true); }
int32_t OBAPI fnEDITSelectedLength(obThis* C, uint32_t) { return selection_figure(C, Kind::Edit, false); }
int32_t OBAPI fnEDITReplaceText(obThis* C, uint32_t) { return replace_text(C, Kind::Edit); }
int32_t OBAPI fnEDITSelectedText(obThis* C, uint32_t) { return selected_text(C, Kind::Edit); }

// The clipboard messages go to the drop-down itself, which passes them on to its edit field.
int32_t OBAPI fnCOMBOClear(obThis* C, uint32_t) { return on_selection(C, Kind::DropDown, WM_CLEAR); }
int32_t OBAPI fnCOMBOCopy(obThis* C, uint32_t) { return on_selection(C, Kind::DropDown, WM_COPY); }
int32_t OBAPI fnCOMBOCut(obThis* C, uint32_t) { return on_selection(C, Kind::DropDown, WM_CUT); }
int32_t OBAPI fnCOMBOPaste(obThis* C, uint32_t) { return paste(C, Kind::DropDown); }
int32_t OBAPI fnCOMBOPosition(obThis* C, uint32_t) { return selection_figure(C, Kind::DropDown, true); }
int32_t OBAPI fnCOMBOSelectedStart(obThis* C, uint32_t) { return selection_figure(C, Kind::DropDown, true); }
int32_t OBAPI fnCOMBOSelectedLength(obThis* C, uint32_t) { return selection_figure(C, Kind::DropDown, false); }
int32_t OBAPI fnCOMBOReplaceText(obThis* C, uint32_t) { return replace_text(C, Kind::DropDown); }
int32_t OBAPI fnCOMBOSelectedText(obThis* C, uint32_t) { return selected_text(C, Kind::DropDown); }

int32_t OBAPI fnEDITSelectText(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  int32_t null_start = 0, null_length = 0;
  // Start is read before length, in the order the script passes them.
  const uint32_t start = ot_get_ulongarg(C, &null_start), length = ot_get_ulongarg(C, &null_length);
  call.null = call.null || null_start || null_length;
  if (call.null || !call.rec) return answer(C, Kind::Edit, -1, call.null);
  HWND edit = call.rec->window;
  // Start 3 with length 4 selects from 2 to 6. A start of 0 becomes -1, with which EM_SETSEL drops
  // the selection.
  SendMessageA(edit, EM_SETSEL, start - 1, start - 1 + length);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  // Read back because the control stops at the end of its text: start 3 and length 10 in a text of
  // five characters select from 2 to 5, and the answer is 3.
  const Selection s = selection(edit, Kind::Edit);
  return answer(C, Kind::Edit, s.end - s.start);
}

int32_t OBAPI fnCOMBOSelectText(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t start = fn_next_int(C, &call), length = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, Kind::DropDown, -1, call.null);
  // Start goes into the low word and end into the high word: start 2 with length 3 sends 1 and 4.
  const LRESULT got = SendMessageA(call.rec->window, CB_SETEDITSEL, 0, MAKELPARAM(start - 1, start - 1 + length));
  // The message only tells success from CB_ERR, so the answer is the length asked for, not one
  // read back.
  return answer(C, Kind::DropDown, got == -1 ? -1 : length);
}

int32_t OBAPI fnEDITCanUndo(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer_bool(C, false, call.null);
  return answer_bool(C, SendMessageA(call.rec->window, EM_CANUNDO, 0, 0) != 0, false);
}

int32_t OBAPI fnEDITUndo(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) {
    // Undo answers an integer, so it does not go through answer, which would make a long for an
    // edit.
    fn_return_int(C, -1, call.null);
    return 1;
  }
  // A single-line edit answers EM_UNDO with TRUE even when there is nothing to undo. Asking
  // EM_CANUNDO first is what makes -1 possible there.
  const bool undone = SendMessageA(call.rec->window, EM_CANUNDO, 0, 0) && SendMessageA(call.rec->window, EM_UNDO, 0, 0);
  fn_return_int(C, undone ? 1 : -1, false);
  return 1;
}

int32_t OBAPI fnEDITLineCount(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, Kind::Edit, -1, call.null);
  HWND edit = call.rec->window;
  // EM_GETLINECOUNT answers at least 1 even for an empty edit, so the text length is tested first
  // to answer 0.
  return answer(C, Kind::Edit,
                SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0) ? (int32_t)SendMessageA(edit, EM_GETLINECOUNT, 0, 0) : 0);
}

int32_t OBAPI fnEDITLineLength(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, Kind::Edit, -1, call.null);
  HWND edit = call.rec->window;
  int32_t length = 0;
  // The -1 stands for the line of the caret, which at_selection_line has put at the selection
  // start.
  at_selection_line(edit, [&] { length = (int32_t)SendMessageA(edit, EM_LINELENGTH, (WPARAM)-1, 0); });
  return answer(C, Kind::Edit, length);
}

int32_t OBAPI fnEDITTextLine(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) {
    fn_return_text(C, "", call.null);
    return 1;
  }
  HWND edit = call.rec->window;
  std::string line;
  at_selection_line(edit, [&] {
    // At least two bytes, because the size word written below needs them even when the line is
    // empty. A line of 20 characters gets 21.
    const size_t n = std::max<size_t>((size_t)SendMessageA(edit, EM_LINELENGTH, (WPARAM)-1, 0) + 1, 2);
    line.assign(n, '\0');
    // The buffer's first word tells the control its size.
    const uint16_t size = (uint16_t)std::min<size_t>(n, 65535);
    memcpy(&line[0], &size, sizeof size);
    // Gives the line of the selection start, counted from 0 as EM_GETLINE expects it.
    const LRESULT line_number = SendMessageA(edit, EM_LINEFROMCHAR, (WPARAM)-1, 0);
    const LRESULT copied = SendMessageA(edit, EM_GETLINE, (WPARAM)line_number, (LPARAM)&line[0]);
    // EM_GETLINE writes no terminator, so the copied count alone marks the end of the line.
    // Cutting there also removes the size word when nothing was copied.
    line.resize(copied > 0 ? std::min<size_t>((size_t)copied, n) : 0);
  });
  fn_return_text(C, line.c_str(), false);
  return 1;
}

int32_t OBAPI fnEDITScroll(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  int32_t null = 0;
  const int32_t lines = ot_get_longarg(C, &null);
  call.null = call.null || null;
  if (call.null || !call.rec) return answer(C, Kind::Edit, -1, call.null);
  HWND edit = call.rec->window;
  // EM_LINESCROLL works only on multi-line edits, so a single-line edit answers -1 before any
  // message is sent.
  if (!(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE)) return answer(C, Kind::Edit, -1);
  // Positive counts scroll down and negative ones up; 0 leaves the view where it is.
  SendMessageA(edit, EM_LINESCROLL, 0, lines);
  return answer(C, Kind::Edit, (int32_t)SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int32_t OBAPI fnEDITSelectedLine(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, Kind::Edit, -1, call.null);
  // With -1 the control goes by the start of the selection, so it need not be collapsed here. The
  // first line answers 1.
  return answer(C, Kind::Edit, (int32_t)SendMessageA(call.rec->window, EM_LINEFROMCHAR, (WPARAM)-1, 0) + 1);
}
