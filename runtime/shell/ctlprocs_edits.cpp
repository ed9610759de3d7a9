// The window procedures of edits, list boxes, drop-down lists, scroll
// bars, track bars and progress bars: the skeleton of the control
// procedures with what each family adds to it.
#include "ctlprocs_local.h"
#include "fnactive.h"
#include "fnowner.h"
#include "fnsysevt.h"
#include "fnwndprocs.h"
#include "globalmem.h"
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

// The single-line edits and edit masks: Enter tells the parent of a
// modification first; typed Tab, Enter and Escape go nowhere.
LRESULT line_edit(const FnCtlFamily& family, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kFnImeModeField);
  if (message == WM_KEYDOWN && wparam == VK_RETURN) FN_EditModifiedCheck(window, kEditModified);
  if (message == WM_CHAR && swallowed_char(wparam)) return 0;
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

// UNFINISHED: read-only edits (displayonly) and Enter
// of multi-line edits for a window's default button come with the
// default-button support.
LRESULT CALLBACK FN_SingleLineEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return line_edit(kEdits, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_EditMaskWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCDESTROY) free_own_text_memory(window);
  return line_edit(kEditMasks, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_MultiLineEditWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  fn_ctl_input_mode(window, message, wparam, kFnImeModeField);
  if (message == WM_CHAR && wparam == '\t' && GetKeyState(VK_CONTROL) >= 0) return 0;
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

// A drop-down with a horizontal scroll bar fits its list's extent to its
// items at its next paint after one is added or deleted.
// UNFINISHED: erasing, control colours, the searched text of
// CB_SELECTSTRING, the keys of an open list and the procedures of the
// combo box's edit and list come with the drop-down lists' own support.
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
    case CB_SETCURSEL:
      if ((int32_t)wparam != -1) FN_DropDownSetText(FN_WndRt(window), FN_CtlFromWnd(window), (int32_t)wparam);
      break;
    default: break;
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
