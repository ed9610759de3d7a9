// The value edits of the argument dialog: focus marks their row, and the
// keys that move between rows, scroll the rows or end the dialog are the
// dialog's; everything else is the edit's own.
#include "argdlg_local.h"

namespace {

using argdlg::rows_shown;

bool held(int vk) { return GetKeyState(vk) < 0; }

void scroll(HWND dialog, int code) {
  SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, RZ_ARGDLG_SCROLL)));
}

void focus_row(HWND dialog, int row) { SetFocus(GetDlgItem(dialog, RZ_ARGDLG_ID(row, RZ_ARGDLG_VALUE))); }

void click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The keys whose key-down and key-up messages the dialog takes.
bool consumed(WPARAM vk) {
  switch (vk) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: return true;
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE: return held(VK_CONTROL);
  }
  return false;
}

void key_down(HWND dialog, const RZ_ARG_DIALOG* state, int row, WPARAM vk) {
  const int shown = rows_shown(state);
  const bool last_row = row == RZ_ARGDLG_ROWS - 1;
  const bool more_below = state->first + RZ_ARGDLG_ROWS < state->count;
  switch (vk) {
    case VK_TAB:
      if (held(VK_SHIFT)) {
        if (row > 0) focus_row(dialog, row - 1);
        else if (state->first > 0) scroll(dialog, SB_LINEUP);
        else SetFocus(GetDlgItem(dialog, IDCANCEL));
      } else if (row + 1 < shown) {
        focus_row(dialog, row + 1);
      } else if (last_row && more_below) {
        scroll(dialog, SB_LINEDOWN);
      } else {
        SetFocus(GetDlgItem(dialog, IDOK));
      }
      break;
    case VK_RETURN: click(dialog, IDOK); break;
    case VK_ESCAPE: click(dialog, IDCANCEL); break;
    case VK_PRIOR: scroll(dialog, SB_PAGEUP); break;
    case VK_NEXT: scroll(dialog, SB_PAGEDOWN); break;
    case VK_HOME:
      if (held(VK_CONTROL)) scroll(dialog, SB_TOP);
      break;
    case VK_END:
      if (held(VK_CONTROL)) scroll(dialog, SB_BOTTOM);
      break;
    case VK_UP:
      if (row > 0) focus_row(dialog, row - 1);
      else scroll(dialog, SB_LINEUP);
      break;
    case VK_DOWN:
      if (row + 1 < shown) focus_row(dialog, row + 1);
      else if (last_row) scroll(dialog, SB_LINEDOWN);
      break;
  }
}

}  // namespace

KVEXPORT LRESULT KVAPI RZ_SubClassArgEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND dialog = GetParent(edit);
  const RZ_ARG_DIALOG* state = argdlg::state_of(dialog);
  const int row = argdlg::value_row(edit, dialog);
  if (state && row >= 0) {
    const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(edit));
    switch (message) {
      case WM_SETFOCUS:
        if (argdlg::value_row(reinterpret_cast<HWND>(wparam), dialog) < 0)
          SendMessageA(dialog, WM_COMMAND, RZ_ARGDLG_CLEAR_MARKER, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, RZ_ARGDLG_MARK), reinterpret_cast<LPARAM>(edit));
        break;
      case WM_KILLFOCUS:
        if (argdlg::value_row(reinterpret_cast<HWND>(wparam), dialog) >= 0)
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, RZ_ARGDLG_CLEAR_MARKER), reinterpret_cast<LPARAM>(edit));
        break;
      case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
      case WM_KEYDOWN: {
        const bool taken = consumed(wparam);
        key_down(dialog, state, row, wparam);
        if (taken) return 0;
        break;
      }
      case WM_KEYUP:
        if (consumed(wparam)) return 0;
        break;
      case WM_CHAR:
        if (wparam == '\t' || wparam == '\r' || wparam == 0x1B) return 0;
        break;
    }
  }
  return CallWindowProcA(argdlg::edit_class_proc(), edit, message, wparam, lparam);
}
