// A control with one OLE object on a visible host window that records the
// control's notifications, and the control window's messages; the OLE
// controls are the runtime's, holding documents of the test document
// server (kvtestdoc.dll) or the test ActiveX control (kvtestctl.dll),
// both registered in the test's platform root.
#ifndef KV_PRESENT_OLE_FIXTURE_H
#define KV_PRESENT_OLE_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/api/rzentries.h"
#include "kvroi.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzole.h"
#include "rzcompile_fixture.h"
#include "testctl_server.h"
#include "testdoc_control.h"

namespace oletest {

inline const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=nm dbname=\"nm\"))\r\n"
    "ole(name=doc band=foreground x=\"10\" y=\"5\" height=\"40\" width=\"80\" range=0 activation=1)\r\n";

// Activation kind 3: in place with the object's user interface.
constexpr uint32_t kActivateInPlaceUI = 3;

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
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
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
    // The items the test gave hold controls the test made: they go here.
    if (object_ && given_ && object_->items == given_) {
      object_->items = nullptr;
      object_->item_count = 0;
    }
    for (void* c : made_) KVROI_ControlDestroy(c);
    made_.clear();
    if (IsWindow(control_)) DestroyWindow(control_);
    if (host_) DestroyWindow(host_);
    recorder() = nullptr;
    for (DWORD mode : {KVTESTDOC_MODE_REFUSE_DEACTIVATE, KVTESTDOC_MODE_OPEN_IN_PLACE, KVTESTDOC_MODE_STOPPED, KVTESTDOC_MODE_REFUSE_SET_DATA,
                       KVTESTDOC_MODE_SHEET, KVTESTDOC_MODE_FAIL_PUT, KVTESTDOC_MODE_CHART})
      test_doc_mode(mode, 0);
    test_doc_answer_as(nullptr, nullptr);
    test_doc_data_set();
    test_doc_cells_put();
    KVROI_Term();
    EXPECT_EQ(0, test_doc_live_objects()) << "every document let go";
    EXPECT_EQ(0, test_ctl_live_objects()) << "every control let go";
  }
  // The object's item with the control (kept by the test) and the
  // rectangle.
  RZ_OLE_ITEM* give_item(void* control, RECT rect) {
    auto* items = static_cast<RZ_OLE_ITEM**>(kvstg_alc(in_->pool, sizeof(RZ_OLE_ITEM*), nullptr));
    auto* item = static_cast<RZ_OLE_ITEM*>(kvstg_alc(in_->pool, sizeof(RZ_OLE_ITEM), nullptr));
    *item = RZ_OLE_ITEM{0, control, rect};
    items[0] = item;
    object_->items = given_ = items;
    object_->item_count = 1;
    return item;
  }
  // A control of the runtime holding a new document of the test document
  // server, destroyed by the fixture unless the test destroys it with
  // destroy_control.
  void* make_control(const KVROI_CONTROLCREATE& record = KVROI_CONTROLCREATE{}) {
    void* control = nullptr;
    make_test_doc_control(&control, record);
    if (control) made_.push_back(control);
    return control;
  }
  // The same holding the test ActiveX control.
  void* make_activex_control() {
    void* control = nullptr;
    make_class_control(&control, KVTESTCTL_PROGID, KVROI_CONTROLCREATE{});
    if (control) made_.push_back(control);
    return control;
  }
  int32_t destroy_control(void* control) {
    made_.erase(std::remove(made_.begin(), made_.end(), control), made_.end());
    return KVROI_ControlDestroy(control);
  }
  // The control's document activated in place with its user interface in
  // the host window, at the object item's rectangle in the host's client
  // coordinates.
  void activate_in_place(void* control) {
    KVROI_ACTIVATE request{};
    request.kind = kActivateInPlaceUI;
    request.window = host_;
    RECT at = object_->items && object_->items[0] ? object_->items[0]->rect : RECT{10, 5, 90, 45};
    MapWindowPoints(control_, host_, reinterpret_cast<POINT*>(&at), 2);
    request.rect = at;  // the request is packed: filled from an aligned copy
    ASSERT_EQ(0, KVROI_ControlActivate(control, &request));
  }
  // The control's site callbacks (null without).
  static KvOleSiteCallbacks* site_of(void* control) {
    KvOleSiteCallbacks* site = nullptr;
    KVROI_ControlGetIROIControlSite(control, &site);
    if (site) site->lpVtbl->Release(site);  // the control keeps its own
    return site;
  }
  bool window_invalid() {
    RECT r;
    return GetUpdateRect(control_, &r, FALSE) != 0;
  }

  Recorder rec_;
  HWND host_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  RZ_OLE_OBJ* object_ = nullptr;
  RZ_OLE_ITEM** given_ = nullptr;
  std::vector<void*> made_;
};

}  // namespace oletest

#endif
