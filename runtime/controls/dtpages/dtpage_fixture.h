// Test support for the design-time pages: a host window standing in for a
// sheet, which makes a page from the runtime's dialog with a 40-byte page
// record carrying the caller's record, and records PSM_CHANGED and
// PSM_UNCHANGED; the help library's log.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dtpage_local.h"
#include "kvdtpages.h"
#include "controls/api/kvshr.h"
#include "shell/api/libhooks.h"

namespace kvdt_test {

struct Sheet {
  std::vector<std::string> said;
};
inline Sheet& sheet() {
  static Sheet s;
  return s;
}
inline std::vector<std::string>& applied() {
  static std::vector<std::string> a;
  return a;
}

inline LRESULT CALLBACK host_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == PSM_CHANGED) sheet().said.push_back("changed");
  if (m == PSM_UNCHANGED) sheet().said.push_back("unchanged");
  return DefWindowProcA(w, m, wp, lp);
}

class PageHost : public ::testing::Test {
 protected:
  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    sheet() = Sheet{};
    applied().clear();
    log_ = std::string(getenv("KVROOT")) + "/help.log";
    remove(log_.c_str());
    setenv("KV_HELP_LOG", log_.c_str(), 1);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.hInstance = self_;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KVPageHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "KVPageHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, self_,
                            nullptr);
    ASSERT_NE(nullptr, host_);
  }
  void TearDown() override {
    DestroyWindow(host_);
    UnregisterClassA("KVPageHost", self_);
    unsetenv("KVPATH");
    unsetenv("KV_HELP_LOG");
    KVSHR_Terminate(0);
  }
  // The page of a dialog with the record as the page record's item data.
  HWND open(int dialog, DLGPROC proc, void* record) {
    memset(page_record_, 0, sizeof page_record_);
    page_record_[0] = 40;
    page_record_[7] = (DWORD)(uintptr_t)record;
    HWND page = CreateDialogParamA(KVSHR_Instance, MAKEINTRESOURCEA(dialog), host_, proc, (LPARAM)page_record_);
    if (page != nullptr) ShowWindow(page, SW_SHOW);
    return page;
  }
  // A notification from the sheet; the page's message result.
  LONG notify(HWND page, UINT code) {
    NMHDR h = {host_, 0, code};
    SendMessageA(page, WM_NOTIFY, 0, (LPARAM)&h);
    return GetWindowLongA(page, DWL_MSGRESULT);
  }
  static std::string text(HWND page, int id) {
    char s[300] = "";
    GetDlgItemTextA(page, id, s, sizeof s);
    return s;
  }
  std::string helped() {
    std::ifstream f(log_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  HINSTANCE self_ = nullptr;
  HWND host_ = nullptr;
  DWORD page_record_[10];
  std::string log_;
};

}  // namespace kvdt_test
