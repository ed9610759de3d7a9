// The window procedures of edits, list boxes, drop-down lists, scroll
// bars, track bars and progress bars: the skeleton of the control
// procedures with what each family adds to it.
#include "ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwndprocs.h"
#include "globalmem.h"
#include "core/api/obfield.h"
#include "winctl.h"

namespace {

constexpr uint16_t kBarFocus = 19;
constexpr FnCtlFamily kEdits{FN_PROC_EDIT, FN_SYSEVT_USER_EDIT, 0};
constexpr FnCtlFamily kEditMasks{FN_PROC_EDITMASK, FN_SYSEVT_USER_EDIT, 0};
constexpr FnCtlFamily kListBoxes{FN_PROC_LISTBOX, FN_SYSEVT_USER_LISTBOX, 0};
constexpr FnCtlFamily kDropDowns{FN_PROC_COMBO, FN_SYSEVT_USER_DROPDOWN, 0};
constexpr FnCtlFamily kScrollBars{FN_PROC_SCROLLBAR, kFnNoUserMap, kBarFocus};
constexpr FnCtlFamily kTrackBars{FN_PROC_TRACKBAR, kFnNoUserMap, kBarFocus};
constexpr FnCtlFamily kProgressBars{FN_PROC_PROGRESS, kFnNoUserMap, 0};
constexpr UINT kEditModified = 0x60C;

// A typed Tab, Enter or Escape that a single-line edit does not take.
bool swallowed_char(WPARAM ch) { return ch == '\t' || ch == '\r' || ch == 27; }

// A boolean field of the edit's object.
bool edit_flag(HWND edit, uint32_t field) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(edit);
  return rec && rec->object && ob_get_ulong_field(rec->owner_ctx, rec->object, field) != 0;
}

// displayonly: a single-line edit's own field; edit masks inherit the
// multi-line edit's.
uint32_t display_only_field(HWND edit) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(edit);
  if (rec && rec->class_id == KV_SYSCLASS_SINGLELINEEDIT) return FNF_SINGLELINEEDIT_DISPLAYONLY;
  return FNF_MULTILINEEDIT_DISPLAYONLY;
}

// A display-only edit takes no Backspace, Delete or Insert (Ctrl+Insert
// copies) and beeps at a typed character, which it swallows; Ctrl+C still
// copies. True when the message is swallowed.
bool display_only_swallows(HWND edit, UINT message, WPARAM wparam) {
  constexpr WPARAM kCopyChar = 3;
  const bool key = message == WM_KEYDOWN && (wparam == VK_BACK || wparam == VK_DELETE ||
                                             (wparam == VK_INSERT && GetKeyState(VK_CONTROL) >= 0));
  if (!key && (message != WM_CHAR || wparam == kCopyChar)) return false;
  if (!edit_flag(edit, display_only_field(edit))) return false;
  if (message == WM_CHAR) MessageBeep(0);
  return true;
}

// The single-line edits and edit masks: Enter tells the parent of a
// modification first; typed Tab, Enter and Escape go nowhere.
LRESULT line_edit(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kFnImeModeField);
  if (message == WM_KEYDOWN && wparam == VK_RETURN) FN_EditModifiedCheck(window, kEditModified);
  if (message == WM_CHAR && swallowed_char(wparam)) return 0;
  if (display_only_swallows(window, message, wparam)) return 0;
  return fn_ctl_skeleton(family, window, message, wparam, lparam);
}

// An edit made with text memory of its own (its instance handle, when that
// differs from its parent's) frees it with its window; only a handle of the
// global memory is freed, never a module.
void free_own_text_memory(HWND edit) {
  HGLOBAL own = (HGLOBAL)(uintptr_t)GetWindowLongA(edit, GWL_HINSTANCE);
  HWND parent = GetParent(edit);
  if (!own || (parent && (HGLOBAL)(uintptr_t)GetWindowLongA(parent, GWL_HINSTANCE) == own)) return;
  if (GlobalFlags(own) != GMEM_INVALID_HANDLE) GlobalFree(own);
}

}  // namespace

LRESULT CALLBACK FN_SingleLineEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return line_edit(kEdits, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_EditMaskWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCDESTROY) free_own_text_memory(window);
  return line_edit(kEditMasks, window, message, wparam, lparam);
}

// Enter of a multi-line edit presses its window's usable default button
// unless the edit ignores it; then, or without such a button, the edit
// takes it as a line break.
LRESULT CALLBACK FN_MultiLineEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kFnImeModeField);
  if (message == WM_CHAR && wparam == '\t' && GetKeyState(VK_CONTROL) >= 0) return 0;
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wparam == (message == WM_KEYDOWN ? VK_RETURN : '\r')) {
    if (edit_flag(window, FNF_MULTILINEEDIT_IGNOREDEFAULTBUTTON) || !FN_WndHasDefaultButton(window))
      return fn_ctl_event_path(kEdits, window, message, wparam, lparam);
    if (message == WM_CHAR) return 0;
  }
  if (display_only_swallows(window, message, wparam)) return 0;
  if (message == WM_NCDESTROY) free_own_text_memory(window);
  return fn_ctl_skeleton(kEdits, window, message, wparam, lparam);
}

// A list with a horizontal scroll bar measures its items again at its next
// paint after one is added or deleted.
LRESULT CALLBACK FN_ListBoxWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING: {
      const LRESULT result = fn_ctl_skeleton(kListBoxes, window, message, wparam, lparam);
      // The record's style: the list takes the bar away while nothing is wide.
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window); rec && (rec->style & WS_HSCROLL))
        fn_owner_list_extent_due(rec);
      return result;
    }
    case WM_PAINT:
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) fn_owner_list_extent_now(rec);
      break;
    case WM_SETFOCUS:
    case WM_CHAR: return fn_ctl_event_path(kListBoxes, window, message, wparam, lparam);
    case WM_NCDESTROY: {
      const LRESULT result = CallWindowProcA(FN_CtlProcSlot(FN_PROC_LISTBOX), window, message, wparam, lparam);
      FN_CtlPreProcess(window, message, wparam, lparam);
      return result;
    }
    default: break;
  }
  return fn_ctl_skeleton(kListBoxes, window, message, wparam, lparam);
}

namespace {

// Keys of a drop-down list box that its pre-processing does not see: Up
// and Down always belong to the control, Enter and Escape while its list
// is open.
bool control_key(HWND combo, UINT message, WPARAM key) {
  if (key == VK_UP || key == VK_DOWN) return true;
  if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) return false;
  return (key == VK_RETURN || key == VK_ESCAPE) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0);
}

// A button pressed over the drop-down list box's children reaches its
// pre-processing as that button's message at the pointer (automatic drags).
void child_button(HWND combo, WPARAM wparam) {
  const UINT event = LOWORD(wparam);
  if (event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN && event != WM_MBUTTONDOWN) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(combo, &p);
  FN_CtlPreProcess(combo, event, 0, MAKELPARAM(p.x, p.y));
}

}  // namespace

// A selection by text stores the chosen item's text in the object's text
// field, as a selection by index does; a list with a horizontal scroll bar
// measures its items again at its next paint after one is added or deleted.
LRESULT CALLBACK FN_DropDownMainWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING: {
      const LRESULT result = fn_ctl_skeleton(kDropDowns, window, message, wparam, lparam);
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window); rec && (rec->style & WS_HSCROLL)) fn_owner_list_extent_due(rec);
      return result;
    }
    case WM_PAINT:
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) fn_owner_list_extent_now(rec);
      break;
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_CHAR: return fn_ctl_event_path(kDropDowns, window, message, wparam, lparam);
    case WM_ERASEBKGND:
      if (FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
      break;
    case CB_SETCURSEL:
      if ((int32_t)wparam != -1) FN_DropDownSetText(FN_WndRt(window), FN_CtlFromWnd(window), (int32_t)wparam);
      break;
    case CB_SELECTSTRING: {
      const LRESULT found = fn_ctl_event_path(kDropDowns, window, message, wparam, lparam);
      if (found != CB_ERR) FN_DropDownSetText(FN_WndRt(window), FN_CtlFromWnd(window), (int32_t)found);
      return found;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (control_key(window, message, wparam)) return fn_ctl_event_path(kDropDowns, window, message, wparam, lparam);
      break;
    case WM_PARENTNOTIFY: child_button(window, wparam); break;
    case WM_NCDESTROY: {
      const LRESULT result = CallWindowProcA(FN_CtlProcSlot(FN_PROC_COMBO), window, message, wparam, lparam);
      FN_CtlPreProcess(window, message, wparam, lparam);
      return result;
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        if (HBRUSH brush = FN_CtlColorMsg((HWND)lparam, nullptr, (HDC)wparam)) return (LRESULT)brush;
      break;
  }
  return fn_ctl_skeleton(kDropDowns, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_HScrollBarWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return fn_ctl_skeleton(kScrollBars, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_VScrollBarWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return fn_ctl_skeleton(kScrollBars, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_HTrackBarWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return fn_ctl_skeleton(kTrackBars, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_VTrackBarWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return fn_ctl_skeleton(kTrackBars, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_ProgressBarWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return fn_ctl_skeleton(kProgressBars, window, message, wparam, lparam);
}
