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

// The files the file dialogs' tests list: C:\fdlg with a.txt, b.txt, c.doc
// and the directory sub, made the current directory.
inline void make_file_tree() {
  CreateDirectoryA("C:\\fdlg", nullptr);
  CreateDirectoryA("C:\\fdlg\\sub", nullptr);
  for (const char* f : {"C:\\fdlg\\a.txt", "C:\\fdlg\\b.txt", "C:\\fdlg\\c.doc"}) {
    HANDLE h = CreateFileA(f, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << f;
    CloseHandle(h);
  }
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\fdlg"));
}

// A test in the file tree, the current directory put back after it.
class InFileTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    saved_ = cwd;
    make_file_tree();
  }
  void TearDown() override {
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    SetCurrentDirectoryA(saved_.c_str());
  }

 private:
  std::string saved_;
};

// The texts of a dialog's list box.
inline std::vector<std::string> list_items(HWND dlg, int id) {
  std::vector<std::string> out;
  int n = (int)SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char buf[MAX_PATH] = {};
    SendDlgItemMessageA(dlg, id, LB_GETTEXT, i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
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
