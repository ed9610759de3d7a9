// The callers' hooks and templates, shared by the common dialogs.
#ifndef KV_COMDLG_HOOKS_H
#define KV_COMDLG_HOOKS_H
#include "dlgbuild.h"
#include "windows.h"

namespace kvcomdlg {

// Every hook of the common dialogs has this form.
using Hook = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// The caller's hook of a dialog the layer runs. It sees the dialog's messages
// before the layer does, from its WM_INITDIALOG on, which the layer sends it
// after its own initialisation with the caller's record in lParam: what the
// layer's filling sends on the way (EN_CHANGE, ...) does not reach a hook
// that has not started.
class DialogHook {
 public:
  DialogHook() = default;
  explicit DialogHook(Hook proc) : proc_(proc) {}
  Hook proc() const { return proc_; }
  // The answer to WM_INITDIALOG: the hook's, else TRUE (the first control
  // takes the focus).
  INT_PTR start(HWND hdlg, WPARAM wparam, LPARAM record);
  // Offers a message: true when the hook answered nonzero, which takes the
  // message (the answer in *answer).
  bool took(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR* answer) const;

 private:
  Hook proc_ = nullptr;
  bool started_ = false;
};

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

// Why a record's hook and template cannot be used (a flag without its hook,
// a template that cannot be had), else 0.
DWORD caller_parts_error(bool hook_asked, Hook hook, const CallerTemplate& custom);

// Runs the caller's template when one was asked for, else the layer's own.
INT_PTR run_dialog(const DlgBuilder& own, const CallerTemplate& custom, HWND owner, DLGPROC proc, LPARAM param);

}  // namespace kvcomdlg

#endif
