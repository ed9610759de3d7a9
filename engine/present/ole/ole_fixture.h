// A control with one OLE object on a visible host window that records the
// control's notifications; the in-process OLE control is installed, and
// the control window's messages are recorded too.
#ifndef KV_PRESENT_OLE_FIXTURE_H
#define KV_PRESENT_OLE_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/api/rzentries.h"
#include "fake_olecontrol.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzole.h"
#include "rzcompile_fixture.h"

namespace oletest {

inline const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
    "ole(name=doc band=foreground x=\"10\" y=\"5\" height=\"40\" width=\"80\" range=0 activation=1)\r\n";

struct Recorder {
  std::vector<uint16_t> codes;                  // notifications the host heard
  std::vector<UINT> control_messages;           // private messages the control window got
  std::vector<LPARAM> control_lparams;
  std::function<void(HWND control, uint16_t code)> on_notice;
};
inline Recorder*& recorder() {
  static Recorder* r = nullptr;
  return r;
}

inline LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && recorder() && lparam) {
    recorder()->codes.push_back(HIWORD(wparam));
    if (recorder()->on_notice) recorder()->on_notice(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

inline WNDPROC& control_proc() {
  static WNDPROC proc = nullptr;
  return proc;
}
inline LRESULT CALLBACK watch_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (recorder() && message >= 1302 && message <= 1366) {
    recorder()->control_messages.push_back(message);
    recorder()->control_lparams.push_back(lparam);
  }
  return CallWindowProcA(control_proc(), window, message, wparam, lparam);
}

class OleTest : public ::testing::Test {
 protected:
  virtual const char* source() const { return kSource; }
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "ole_test_host";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    recorder() = &rec_;
    host_ = CreateWindowExA(0, "ole_test_host", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(host_);
    in_ = rzCompile(source(), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, in_);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, host_,
                              reinterpret_cast<HMENU>(5), nullptr, in_);
    ASSERT_TRUE(control_);
    control_proc() = reinterpret_cast<WNDPROC>(
        SetWindowLongA(control_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<intptr_t>(watch_proc))));
    object_ = reinterpret_cast<RZ_OLE_OBJ*>(rztest::Named(in_, "doc"));
    ASSERT_NE(nullptr, object_);
  }
  void TearDown() override {
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(host_);
    recorder() = nullptr;
  }
  // The object's item with a control of the fake and the rectangle.
  RZ_OLE_ITEM* give_item(void* control, RECT rect) {
    auto* items = static_cast<RZ_OLE_ITEM**>(kvstg_alc(in_->pool, sizeof(RZ_OLE_ITEM*), nullptr));
    auto* item = static_cast<RZ_OLE_ITEM*>(kvstg_alc(in_->pool, sizeof(RZ_OLE_ITEM), nullptr));
    *item = RZ_OLE_ITEM{0, control, rect};
    items[0] = item;
    object_->items = items;
    object_->item_count = 1;
    return item;
  }
  // A control of the fake made through the runtime's request.
  fakeole::Control* make_control() {
    KVROI_CONTROLCREATE record{};
    void* control = nullptr;
    EXPECT_EQ(0, KVROI_ControlCreate(&record, &control));
    return static_cast<fakeole::Control*>(control);
  }
  bool window_invalid() {
    RECT r;
    return GetUpdateRect(control_, &r, FALSE) != 0;
  }

  fakeole::Installer fake_;
  Recorder rec_;
  HWND host_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  RZ_OLE_OBJ* object_ = nullptr;
};

}  // namespace oletest

#endif
