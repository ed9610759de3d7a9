/*
 * Lets a caller's hook and dialog template take part in the common dialogs. A CallerTemplate
 * records either its data or an error code, which caller_parts_error turns into one answer along
 * with a missing hook; run_dialog then uses that data or the layer's own template. DialogHook
 * passes messages on only once start has run.
 */
#include "hooks.h"

#include "commdlg.h"

namespace kvcomdlg {

INT_PTR DialogHook::start(HWND hdlg, WPARAM wparam, LPARAM record) {
  if (!proc_) return TRUE;
  // Set before the call, so messages the hook causes while it handles WM_INITDIALOG already reach
  // it.
  started_ = true;
  return (INT_PTR)proc_(hdlg, WM_INITDIALOG, wparam, record);
}

bool DialogHook::took(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR* answer) const {
  if (!started_ || msg == WM_INITDIALOG) return false;
  *answer = (INT_PTR)proc_(hdlg, msg, wparam, lparam);
  return *answer != 0;
}

DWORD caller_parts_error(bool hook_asked, Hook hook, const CallerTemplate& custom) {
  return hook_asked && !hook ? CDERR_NOHOOK : custom.error();
}

INT_PTR run_dialog(const DlgBuilder& own, const CallerTemplate& custom, HWND owner, DLGPROC proc, LPARAM param) {
  if (!custom.asked()) return run_dialog(own, owner, proc, param);
  return DialogBoxIndirectParamA(custom.module(), custom.data(), owner && IsWindow(owner) ? owner : nullptr, proc,
                                 param);
}

CallerTemplate::CallerTemplate(bool by_handle, bool by_name, HINSTANCE inst, LPCSTR name) {
  if (by_handle) {
    asked_ = true;
    if (!inst) {
      error_ = CDERR_NOHINSTANCE;
    } else if (!(data_ = (LPCDLGTEMPLATEA)GlobalLock((HGLOBAL)inst))) {
      error_ = CDERR_LOCKRESFAILURE;
    } else {
      // Only a locked handle is remembered for the destructor to unlock; module_ stays null on
      // this path.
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
