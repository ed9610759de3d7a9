// Test support of the tests of live controls: a window object of 2400 by
// 1600 layout units whose controls are added and which is then opened, with
// the session active; assignments that write a field and give its update
// notification as a script's assignment does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ctl_fixture.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "ob_session.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"

class OpenedWindowTest : public ControlObjects {
 public:
  void SetUp() override {
    ControlObjects::SetUp();
    if (HasFatalFailure()) return;
    rt_->active = 1;
    rt_vm_state(C)->error_no_box = 1;
    window_ = make(KV_SYSCLASS_WINDOW);
    ASSERT_NE(window_, nullptr);
    const int16_t place[] = {40, 40, 2400, 1600};
    for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, window_, FNF_WINDOW_X + k, place[k]);
  }
  void TearDown() override {
    if (HWND w = window()) DestroyWindow(w);
    C->rt_error_id = 0;
    C->stop = 0;
    ControlObjects::TearDown();
  }
  // A control of the class on the window, at x, y with its size (layout
  // units) and tab order.
  OB_OBJECT* add(uint32_t class_id, int16_t x, int16_t y, int16_t tab = 0) {
    OB_OBJECT* o = make(class_id);
    if (!o) return nullptr;
    append_object(window_, FNF_WINDOW_CONTROL, o);
    const int16_t place[] = {x, y, 400, 100};
    for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, o, FNF_DRAGOBJECT_X + k, place[k]);
    ob_set_int_field(C, o, FNF_DRAGOBJECT_TABORDER, tab);
    return o;
  }
  void open() {
    ASSERT_EQ(FN_WndOpen(C, window_, nullptr), 1);
    // The window owns its object now.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), window_), objects_.end());
  }
  // Every message waiting for the thread's windows, handled.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  HWND window() {
    const FN_CTLDATA* rec = window_ ? FN_CtlFromObj(C, window_) : nullptr;
    return rec ? rec->window : nullptr;
  }
  static HWND hwnd(obThis* C, OB_OBJECT* o) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, o);
    return rec ? rec->window : nullptr;
  }
  // The assignment: the field written, then its update notification.
  void assign(OB_OBJECT* o, uint32_t field, uint32_t value) {
    set(o, field, value);
    EXPECT_EQ(FN_FieldUpdate(C, o, field, 0), 1);
  }
  void assign_text(OB_OBJECT* o, uint32_t field, const char* text) {
    set_text(o, field, text);
    EXPECT_EQ(FN_FieldUpdate(C, o, field, 0), 1);
  }
  // The text when one is given, else the number.
  void assign_value(OB_OBJECT* o, uint32_t field, uint32_t value, const char* text) {
    if (text)
      assign_text(o, field, text);
    else
      assign(o, field, value);
  }
  std::string text_of(HWND w) {
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
  }
  int16_t field(OB_OBJECT* o, uint32_t index) { return (int16_t)word(o, index); }
  FN_WNDDATA* data() { return (FN_WNDDATA*)FN_CtlFromObj(C, window_)->runtime_data; }

  // The window class of the assembled source opened, its one control's
  // clicked script run by kvm_bnclicked: that control, and its window
  // object in *window; null after a failure.
  OB_OBJECT* open_scripted(const std::string& source, const char* window_class, const char* control_class,
                           OB_OBJECT** window) {
    std::string error;
    const obtest::Assembly a = pasm_assemble(
        C, "group \"" + scratch_.file(std::string(window_class) + ".kvl") + "\" \"app.apl\"\n" + source, &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) return nullptr;
    EXPECT_EQ(ob_modify_event(C, OB_HNDL(a.group_id, a.classes.at(control_class)), "clicked", "kvm_bnclicked"), 1);
    *window = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at(window_class)));
    if (!*window || FN_WndOpen(C, *window, nullptr) != 1) return nullptr;
    uint32_t count = 0;
    OB_NARRAY* controls = ob_get_array_field(C, *window, FNF_WINDOW_CONTROL, &count);
    EXPECT_EQ(count, 1u);
    return count == 1 ? (OB_OBJECT*)(uintptr_t)ob_array_item(C, controls, 1)->value : nullptr;
  }

  OB_OBJECT* window_ = nullptr;
  obtest::Scratch scratch_;
};
