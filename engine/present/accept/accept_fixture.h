// A control over a source with inline rows, as the child of a host window
// that records every notification (its words and the text of word 2) and
// answers through rzSetRC. Cells are made current and typed into through
// the control's own in-place edit.
#ifndef KV_ACCEPT_FIXTURE_H
#define KV_ACCEPT_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "box_watch.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzinput.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace accepttest {

struct Notice {
  uint16_t code;
  int32_t row;       // word 0
  bool has_text;     // word 2 not null
  std::string text;  // word 2 of the notifications that carry a text
};

struct Host {
  std::vector<Notice> notices;
  std::map<uint16_t, int32_t> answers;
  std::function<void(uint16_t)> on_notice;

  int count(uint16_t code) const {
    return static_cast<int>(std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.code == code; }));
  }
  const Notice* last(uint16_t code) const {
    for (auto it = notices.rbegin(); it != notices.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
};

inline Host* g_host = nullptr;

inline LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_host) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  Notice n{HIWORD(wparam), 0, false, {}};
  if (const uint32_t* args = rzGetNotifyArgs(control)) {
    n.row = static_cast<int32_t>(args[0]);
    // Word 2 is a text only for the item notifications and changing.
    const bool texted = n.code == RZ_NOTIFY_ITEMCHANGE || n.code == RZ_NOTIFY_ITEMVALIDATIONERROR || n.code == 0x90C;
    if (const char* text = texted ? reinterpret_cast<const char*>(static_cast<uintptr_t>(args[2])) : nullptr) {
      n.has_text = true;
      n.text = text;
    }
  }
  g_host->notices.push_back(n);
  auto answer = g_host->answers.find(n.code);
  if (answer != g_host->answers.end()) rzSetRC(control, answer->second);
  if (g_host->on_notice) g_host->on_notice(n.code);
  return 0;
}

class Control : public ::testing::Test {
 public:
  // The control over the source; its column objects with a tab sequence
  // form the tab order, the first of them current in row 0.
  void make(const std::string& source) {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = host_proc;
      wc.lpszClassName = "accept_test_host";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    g_host = &host_;
    char error[RZ_COMPILE_ERROR_SIZE] = {};
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), error, nullptr, 0));
    ASSERT_NE(in_, nullptr) << error;
    window_ = CreateWindowExA(0, "accept_test_host", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                              nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, window_,
                              reinterpret_cast<HMENU>(21), nullptr, in_);
    ASSERT_TRUE(window_ && control_);
    ASSERT_GT(in_->row_store->tabOrderCount, 0);
    rzEditShow(in_, 0, 0, 0);
    host_.notices.clear();
  }
  void TearDown() override {
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    if (window_) DestroyWindow(window_);
    g_host = nullptr;
  }
  // Makes the column with the name current (row 0-based) as the control
  // does: its edit becomes the current one and shows the cell's text.
  void at(const char* name, int32_t row = 0) {
    RZ_ROW_STORE* s = in_->row_store;
    for (int16_t i = 0; i < s->tabOrderCount; ++i)
      if (!strcmp(s->tabOrder[i]->name, name)) {
        rzEditShow(in_, row, i, 0);
        EXPECT_EQ(s->currentRow, row) << name;
        EXPECT_EQ(s->currentColumn, i) << name;
        EXPECT_NE(in_->edit_window, nullptr) << name;
        return;
      }
    ADD_FAILURE() << "no tabbed column " << name;
  }
  // The current cell's edit window.
  HWND edit() const { return in_->edit_window; }
  // Types the text into the edit as the user would: the text replaces the
  // edit's, and the edit tells the control of the change as it does for
  // what the user types (for a text set by the program the multi-line
  // edit tells nothing). The change marks the edit text changed.
  void type(const std::string& text) {
    HWND e = edit();
    ASSERT_NE(e, nullptr);
    SetWindowTextA(e, text.c_str());
    SendMessageA(control_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(e), EN_CHANGE), reinterpret_cast<LPARAM>(e));
    EXPECT_TRUE(in_->state1 & RZ_SF1_EDIT_CHANGED) << "typing \"" << text << "\" marks the edit changed";
  }
  // The item (row 0-based, table column) as text: "-" for null.
  std::string item(int32_t row, int16_t column) {
    char text[128];
    const int32_t n = rzItemGet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, row, column, text, sizeof text);
    return n == RZ_ITEM_NULL ? "-" : n < 0 ? "?" : text;
  }
  template <class T>
  T value(int32_t row, int16_t column) {
    T v{};
    rzItemGet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, row, column, &v, sizeof v);
    return v;
  }
  std::string text(char* pooled) {
    std::string out = pooled ? pooled : "<null>";
    if (pooled) kvstg_fee(in_->pool, pooled);
    return out;
  }
  char* pooled(const char* t) { return kvstg_strdup(in_->pool, t, in_->sub); }

  Host host_;
  RZ_INSTANCE* in_ = nullptr;
  HWND window_ = nullptr, control_ = nullptr;
};

// A column object of the detail band for table column id, in the tab order
// at the sequence, with extra attributes.
inline std::string column_object(int id, const char* name, int tab, const std::string& extra = "") {
  return "column(band=detail id=" + std::to_string(id) + " x=\"" + std::to_string(id * 60) +
         "\" y=\"0\" width=\"50\" height=\"16\" name=" + name + " tabsequence=" + std::to_string(tab) + " " + extra +
         ")\r\n";
}

}  // namespace accepttest

#endif
