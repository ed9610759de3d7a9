// A control over a compiled source in a host window that records every
// notification with its argument words and answers through rzSetRC, with
// the engine's own procedure, which
// builds the tab list and the columns' edit controls when it is made.
#ifndef KV_EDIT_FIXTURE_H
#define KV_EDIT_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzwindow.h"
#include "kvplat_input.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace edittest {

// The notifications the host got: code and the first four argument
// words, and the answers it gives by code.
struct Notice {
  // The high word of WM_COMMAND's wparam, where a control puts its notification code.
  uint16_t code;
  // All zero when rzGetNotifyArgs gives null, since the notice starts value-initialised.
  int32_t words[4];
};
struct Recorder {
  std::vector<Notice> notices;
  // An entry stays in force until the test changes it; a code without one gets no rzSetRC call at
  // all.
  std::map<uint16_t, uint32_t> answers;
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> out(notices.size());
    std::transform(notices.begin(), notices.end(), out.begin(), [](const Notice& n) { return n.code; });
    return out;
  }
  // The last notification of the code, or null.
  const Notice* last(uint16_t code) const {
    // Searching from the back finds the latest notice. The pointer leads into notices, so it
    // dangles once the vector grows or is cleared.
    auto it = std::find_if(notices.rbegin(), notices.rend(), [code](const Notice& n) { return n.code == code; });
    return it == notices.rend() ? nullptr : &*it;
  }
};

// The window procedure is a plain function with no path to the fixture, so it finds the recorder
// here. make sets it and TearDown nulls it; while null, messages get default handling.
inline Recorder* g_host = nullptr;

inline LRESULT CALLBACK recording_host(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Commands from menus and accelerators carry a null lparam, so they are not recorded.
  if (message != WM_COMMAND || !g_host || !lparam) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  Notice n{HIWORD(wparam), {}};
  const uint32_t* args = rzGetNotifyArgs(control);
  for (int i = 0; args && i < 4; ++i) n.words[i] = static_cast<int32_t>(args[i]);
  g_host->notices.push_back(n);
  // The answer has to be set before the procedure returns, as its own result is 0 whatever the
  // test wants.
  if (auto a = g_host->answers.find(n.code); a != g_host->answers.end()) rzSetRC(control, a->second);
  return 0;
}

class Control : public ::testing::Test {
 protected:
  // Compiles the source, creates host and control, appends the rows and lays them out.
  // before_window runs between compiling and window creation, the place for settings that creating
  // the control reads. The ASSERT macros need a void function.
  void make(const std::string& source, int32_t rows, int16_t width = 400, int16_t height = 300,
            const std::function<void(RZ_INSTANCE*)>& before_window = nullptr) {
    // A class name can be registered once per process, so the static initialiser does it for the
    // first test and later ones reuse it.
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = recording_host;
      wc.lpszClassName = "edit_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    // Set before the windows exist, so notices sent during their creation are recorded too; tests
    // that compare notices clear them first.
    g_host = &rec_;
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), error_, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error_;
    if (before_window) before_window(in_);
    host_ = CreateWindowExA(0, "edit_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                            nullptr, nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, width, height, host_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_TRUE(host_ && control_);
    RZ_ROW_STORE* s = in_->row_store;
    // Rows go straight into the primary buffer, and before the layout calls, which then work with
    // the full row count.
    for (int32_t r = 0; r < rows; ++r) ASSERT_NE(nullptr, rzBufferRowAppend(s, in_->pool, in_->sub, RZ_PRIMARY));
    rzSetExtent(in_, width, height);
    rzLayout(in_, 0);
    rzVisibleRowsCompute(in_);
    SetActiveWindow(host_);
    SetFocus(control_);
  }
  void TearDown() override {
    // Key state outlives a test that stopped early, so keys still held are released for the next
    // one.
    for (UINT vk : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_DECIMAL})
      if (GetKeyState(vk) < 0) kvplat_input_key(vk, FALSE);
    pump();
    // The control goes before its host, which would otherwise destroy it as a child window.
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (host_) DestroyWindow(host_);
    control_ = host_ = nullptr;
    g_host = nullptr;
  }
  // Runs until the queue is empty. TranslateMessage turns key presses into the character messages
  // an edit needs to receive text.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Press and release come together, so a modifier must be held around this call with
  // kvplat_input_key.
  void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    pump();
  }
  // Makes the cell current with notifications and paints, so that the edit
  // takes its place.
  void go(int32_t row, int32_t column) {
    rzCurrentCellRedraw(in_, row, column);
    UpdateWindow(control_);
    pump();
  }
  std::string text_of(HWND w) {
    char buffer[256] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  // Looks through the detail band alone. A missing name records a failure and gives null instead
  // of ending the test.
  RZ_OBJECT* named(const char* name) {
    for (RZ_OBJECT* o = in_->detail_band->first_object; o; o = o->next)
      if (o->name && !strcmp(o->name, name)) return o;
    ADD_FAILURE() << name;
    return nullptr;
  }
  int32_t tab_index(const char* name) {
    RZ_OBJECT* o = named(name);
    for (int16_t i = 0; i < in_->row_store->tabOrderCount; ++i)
      if (in_->row_store->tabOrder[i] == o) return i;
    return -1;
  }
  // Columns that share a record give the same window here.
  HWND record_window(const char* name) {
    RZ_EDITCTL* r = rzEditRecord(in_, rzEditRecordIndex(in_, named(name)));
    return r ? r->main : nullptr;
  }

  Recorder rec_;
  char error_[RZ_COMPILE_ERROR_SIZE] = {};
  RZ_INSTANCE* in_ = nullptr;
  HWND host_ = nullptr, control_ = nullptr;
};

}  // namespace edittest

#endif
