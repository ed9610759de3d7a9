// What the argument dialog's procedure and its value edits share: the
// dialog's state through its window property, the rows of the value edits
// and the edit class's own procedure.
#ifndef KV_RZ_ARGDLG_LOCAL_H
#define KV_RZ_ARGDLG_LOCAL_H

#include "rows/api/rzargdialog.h"

namespace argdlg {

// The dialog's state, null once its property is gone.
inline RZ_ARG_DIALOG* state_of(HWND dialog) {
  HGLOBAL block = dialog ? GetPropA(dialog, RZ_ARGDLG_PROPERTY) : nullptr;
  auto** slot = block ? static_cast<RZ_ARG_DIALOG**>(GlobalLock(block)) : nullptr;
  if (!slot) return nullptr;
  RZ_ARG_DIALOG* state = *slot;
  GlobalUnlock(block);
  return state;
}

// The row (0 to 3) of a value edit's id, else -1.
inline int row_of_id(int id) {
  const int offset = id - RZ_ARGDLG_ID(0, RZ_ARGDLG_VALUE);
  return offset >= 0 && offset % RZ_ARGDLG_ROW_STEP == 0 && offset / RZ_ARGDLG_ROW_STEP < RZ_ARGDLG_ROWS
             ? offset / RZ_ARGDLG_ROW_STEP
             : -1;
}

// The row of the window when it is a value edit of the dialog, else -1.
inline int value_row(HWND window, HWND dialog) {
  if (!window || GetParent(window) != dialog) return -1;
  return row_of_id(GetDlgCtrlID(window));
}

// The number of rows that show an argument.
inline int rows_shown(const RZ_ARG_DIALOG* state) {
  const int left = state->count - state->first;
  return left < 0 ? 0 : left < RZ_ARGDLG_ROWS ? left : RZ_ARGDLG_ROWS;
}

// The edit class's own procedure, which the value edits hand on to.
inline WNDPROC edit_class_proc() {
  WNDCLASSA edit{};
  return GetClassInfoA(nullptr, "EDIT", &edit) ? edit.lpfnWndProc : nullptr;
}

}  // namespace argdlg

#endif
