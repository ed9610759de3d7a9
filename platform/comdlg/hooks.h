// The callers' hooks and templates, shared by the common dialogs.
#ifndef KV_COMDLG_HOOKS_H
#define KV_COMDLG_HOOKS_H
#include "windows.h"

namespace kvcomdlg {

// Every hook of the common dialogs has this form.
using Hook = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// Offers a message to the hook before the layer handles it: true when the
// hook answered nonzero, which takes the message (its answer in *answer).
// WM_INITDIALOG is not offered: the layer calls the hook with it after its
// own initialisation, the caller's record in lParam.
bool hook_took(Hook hook, HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR* answer);

// The template a caller asks for instead of the layer's own: by name from a
// module (by_name), or the memory handle in place of the module (by_handle).
class CallerTemplate {
 public:
  CallerTemplate(bool by_handle, bool by_name, HINSTANCE inst, LPCSTR name);
  ~CallerTemplate();
  CallerTemplate(const CallerTemplate&) = delete;
  CallerTemplate& operator=(const CallerTemplate&) = delete;
  // Whether one was asked for; its data, and the module its controls come from.
  bool asked() const { return asked_; }
  LPCDLGTEMPLATEA data() const { return data_; }
  HINSTANCE module() const { return module_; }
  // CDERR_ code when it cannot be had, else 0.
  DWORD error() const { return error_; }

 private:
  bool asked_ = false;
  LPCDLGTEMPLATEA data_ = nullptr;
  HINSTANCE module_ = nullptr;
  HGLOBAL locked_ = nullptr;
  DWORD error_ = 0;
};

}  // namespace kvcomdlg

#endif
