#include "hooks.h"

#include "commdlg.h"

namespace kvcomdlg {

bool hook_took(Hook hook, HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR* answer) {
  if (!hook || msg == WM_INITDIALOG) return false;
  *answer = (INT_PTR)hook(hdlg, msg, wparam, lparam);
  return *answer != 0;
}

CallerTemplate::CallerTemplate(bool by_handle, bool by_name, HINSTANCE inst, LPCSTR name) {
  if (by_handle) {
    asked_ = true;
    if (!inst) {
      error_ = CDERR_NOHINSTANCE;
    } else if (!(data_ = (LPCDLGTEMPLATEA)GlobalLock((HGLOBAL)inst))) {
      error_ = CDERR_LOCKRESFAILURE;
    } else {
      locked_ = (HGLOBAL)inst;
    }
  } else if (by_name) {
    asked_ = true;
    module_ = inst;
    HRSRC found = name ? FindResourceA(inst, name, RT_DIALOG) : nullptr;
    if (!name)
      error_ = CDERR_NOTEMPLATE;
    else if (!found)
      error_ = CDERR_FINDRESFAILURE;
    else if (!(data_ = (LPCDLGTEMPLATEA)LockResource(LoadResource(inst, found))))
      error_ = CDERR_LOCKRESFAILURE;
  }
}

CallerTemplate::~CallerTemplate() {
  if (locked_) GlobalUnlock(locked_);
}

}  // namespace kvcomdlg
