// Test support of the window code's tests: window objects opened with the
// controls a test plans, and keys injected as a person types them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "shell/api/fnwindow.h"
#include "kvplat_input.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "window_layer_fixture.h"
#include "wndcontrols_fake.h"
#include "fnctl_fields.h"

class WindowControlsTest : public WindowLayerTest {
 protected:
  // Window object fields the tests set.
  static constexpr uint32_t kWidthField = FNF_WINDOW_WIDTH, kHeightField = FNF_WINDOW_HEIGHT,
                            kWindowTypeField = FNF_WINDOW_WINDOWTYPE, kWindowStateField = FNF_WINDOW_WINDOWSTATE;

  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    wndtest::register_fake_tab();
  }
  void TearDown() override {
    wndtest::set_plan(nullptr);
    wndtest::set_mnemonic(0, nullptr);
    for (HWND w : opened_)
      if (IsWindow(w)) DestroyWindow(w);
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) kvplat_input_key(key, FALSE);
    pump();
    WindowLayerTest::TearDown();
  }

  // A window object of that type and size (pixels), its state set.
  OB_OBJECT* window_object(int type = FN_WND_MAIN, int width = 400, int height = 300, int state = 0) {
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, FN_CLASS_WINDOW, &object), 1);
    return shaped(object, type, width, height, state);
  }
  // A window object (of any window class) given that type, size and state.
  OB_OBJECT* shaped(OB_OBJECT* object, int type, int width, int height, int state = 0) {
    ob_set_int_field(C, object, kWidthField, (int16_t)FN_ConvertUnits(width, 1));
    ob_set_int_field(C, object, kHeightField, (int16_t)FN_ConvertUnits(height, 2));
    set_enum(object, kWindowTypeField, type);
    set_enum(object, kWindowStateField, state);
    return object;
  }
  void set_enum(OB_OBJECT* object, uint32_t field, int value) {
    OT_DATA_NODE item{(uint32_t)value, 0x0500, ob_get_field_type(C, object, field)};
    EXPECT_GE(ob_set_field(C, object, field, &item), 0);
  }
  // Opens the object with the planned controls; its window, or null.
  HWND open(OB_OBJECT* object, const wndtest::Plan& plan) {
    wndtest::set_plan(&plan);
    const int32_t opened = FN_WndOpen(C, object, nullptr);
    wndtest::set_plan(nullptr);
    if (opened != 1) return nullptr;
    HWND window = FN_CtlFromObj(C, object)->window;
    opened_.push_back(window);
    pump();
    return window;
  }
  HWND open(const wndtest::Plan& plan) { return open(window_object(), plan); }

  // The window of the k-th control the stand-in built (plan order, depth first).
  static HWND control(size_t k) { return wndtest::built().at(k)->window; }
  static FN_CTLDATA* record(size_t k) { return wndtest::built().at(k); }
  static FN_WNDDATA* data(HWND window) { return (FN_WNDDATA*)FN_CtlFromWnd(window)->runtime_data; }

  // A window class of the test with its procedure.
  static void register_class(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  static void pump() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // A key pressed and released with the modifiers held.
  static void press(UINT key, std::initializer_list<UINT> modifiers = {}) {
    for (UINT m : modifiers) kvplat_input_key(m, TRUE);
    kvplat_input_key(key, TRUE);
    kvplat_input_key(key, FALSE);
    for (UINT m : modifiers) kvplat_input_key(m, FALSE);
    pump();
  }

  std::vector<HWND> opened_;
};
