// The modal responder of the common dialogs' tests: a script of steps, each
// answering one wait of the dialog; when the script is done the dialog takes
// its default (OK). Only the first dialog follows the script: message boxes
// it opens take their own defaults.
#ifndef KV_COMDLG_FIXTURE_H
#define KV_COMDLG_FIXTURE_H
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commdlg.h"
#include "kvplat_responder.h"
#include "windows.h"

namespace kvtest {

using Step = std::function<int(HWND dlg, LONG_PTR* value)>;

inline Step click(int id) {
  return [id](HWND, LONG_PTR* v) {
    *v = id;
    return KVPLAT_MODAL_CLICK;
  };
}

inline Step type(int id, std::string text) {
  return [id, text](HWND dlg, LONG_PTR*) {
    SetDlgItemTextA(dlg, id, text.c_str());
    return KVPLAT_MODAL_RUN;
  };
}

inline Step cancel() {
  return [](HWND, LONG_PTR*) { return KVPLAT_MODAL_CANCEL; };
}

// A step that only looks at the dialog.
inline Step look(std::function<void(HWND)> f) {
  return [f](HWND dlg, LONG_PTR*) {
    f(dlg);
    return KVPLAT_MODAL_RUN;
  };
}

class Script {
 public:
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) { kvplat_set_modal_responder(answer, this); }
  ~Script() { kvplat_set_modal_responder(nullptr, nullptr); }
  size_t taken() const { return next_; }

 private:
  static int CALLBACK answer(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* s = (Script*)ctx;
    if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
    if (!s->dialog_ || !IsWindow(s->dialog_)) s->dialog_ = loop->hwnd;
    if (loop->hwnd != s->dialog_ || s->next_ >= s->steps_.size()) return KVPLAT_MODAL_PASS;
    return s->steps_[s->next_++](loop->hwnd, value);
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  HWND dialog_ = nullptr;
};

}  // namespace kvtest

#endif
