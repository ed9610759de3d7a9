// A control on a host window whose procedure records every notification
// and answers it as the test asks: through rzSetRC, through the message
// result (which is no answer), by sending the control a message, or by
// destroying it.
#ifndef KV_NOTIFY_FIXTURE_H
#define KV_NOTIFY_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace notifytest {

inline const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
    "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

// One notification as the host saw it.
struct Heard {
  HWND to;  // the window that was sent it, null for the callback
  uint16_t code, id;
  HWND from;
  int32_t words[6];
};

struct Host {
  std::vector<Heard> heard;
  // The answer stored with rzSetRC, by code (none: nothing stored).
  std::map<uint16_t, uint32_t> set_rc;
  LRESULT result = 0;  // what the window procedure returns
  std::function<void(HWND control, uint16_t code)> act;
};
inline Host*& current() {
  static Host* host = nullptr;
  return host;
}

inline LRESULT answer(HWND to, WPARAM wparam, LPARAM lparam) {
  Host* host = current();
  HWND control = reinterpret_cast<HWND>(lparam);
  Heard h{to, HIWORD(wparam), LOWORD(wparam), control, {}};
  if (const uint32_t* args = rzGetNotifyArgs(control))
    for (int i = 0; i < 6; ++i) h.words[i] = static_cast<int32_t>(args[i]);
  host->heard.push_back(h);
  const auto rc = host->set_rc.find(h.code);
  if (rc != host->set_rc.end()) {
    EXPECT_EQ(rzSetRC(control, rc->second), 0);
  }
  if (host->act) host->act(control, h.code);
  return host->result;
}

inline LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !current()) return DefWindowProcA(window, message, wparam, lparam);
  return answer(window, wparam, lparam);
}

inline LRESULT CALLBACK callback_proc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  EXPECT_EQ(message, static_cast<UINT>(WM_COMMAND));
  return current() ? answer(nullptr, wparam, lparam) : 0;
}

class NotifyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "notify_test_host";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "notify_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
    control_ = make_control(WS_CHILD, parent_, 77, &in_);
    ASSERT_TRUE(control_);
    current() = &host_;
  }
  void TearDown() override {
    current() = nullptr;
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    DestroyWindow(parent_);
  }
  HWND make_control(uint32_t style, HWND parent, int id, RZ_INSTANCE** out) {
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    EXPECT_NE(in, nullptr);
    HWND w = rzCreateWindow(nullptr, "control", style, 0, 0, 200, 100, parent, reinterpret_cast<HMENU>(id), nullptr,
                            in);
    EXPECT_TRUE(w);
    windows_.push_back(w);
    *out = in;
    return w;
  }
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> out;
    for (const Heard& h : host_.heard) out.push_back(h.code);
    return out;
  }

  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  std::vector<HWND> windows_;
  Host host_;
};

}  // namespace notifytest

#endif
