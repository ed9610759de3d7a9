// Sessions of the window layer for the tests of the engine binding: the
// stand-in a test chooses, records of new controls, the checked entry
// accessor with the error it raised.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "engine_fixture.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnrzbind.h"
#include "shell/windows/window_layer_fixture.h"

// The stand-in, and the search path that names its folder, outlive the
// session: the objects that the session's end destroys still reach the
// engine's exports through it, not through the engine built beside the
// runtime, which would bring a second copy of the runtime into the program.
struct EngineStandInHolder {
  enginetest::StandIn standin_;
};

class EngineBinding : protected EngineStandInHolder, public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    rt_vm_state(C)->error_no_box = 1;
    FN_RZUnbindEngine();
    // Whatever binds the engine binds the whole stand-in unless the test
    // chooses another folder.
    search(KV_ENGINE_DIR);
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    FN_RZUnbindEngine();
    WindowLayerTest::TearDown();
  }
  void search(const char* dir) { standin_.use(dir); }
  // The entry through the checked accessor: its address, and the runtime
  // error it raised ("" for none) as "number text".
  void* entry(int index, std::string* error) {
    C->rt_error_id = 0;
    C->stop = 0;
    void* address = FN_RZEntry(C, index);
    const char* text = rt_vm_state(C)->rt_error_text;
    *error = C->rt_error_id ? std::to_string(C->rt_error_id) + " " + (text ? text : "") : "";
    C->rt_error_id = 0;
    C->stop = 0;
    return address;
  }

  HWND make_window() {
    HWND w = CreateWindowExA(0, "FNWND370", "", WS_OVERLAPPED, 40, 30, 200, 100, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // An active record of a new object of the system class, with a window
  // of its own, or a child window (control id 1234) of the parent.
  FN_CTLDATA* record(uint16_t class_id, OB_OBJECT** object, HWND parent = nullptr) {
    HWND w = parent ? CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, (HMENU)1234,
                                      nullptr, nullptr)
                    : make_window();
    FN_CTLDATA* rec = object_record(class_id, w);
    *object = rec->object;
    return FN_CtlActivate(C, rec, nullptr);
  }
  std::vector<HWND> windows_;
};

// Calls of the Create method on the objects of such sessions, with the
// texts it takes.
class EngineCreate : public EngineBinding {
 protected:
  void SetUp() override {
    EngineBinding::SetUp();
    // The argument list's record and the call-level stack are made once.
    ot_set_arglist(C, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(C, nullptr);
    ob_unset_curr_rtinst_and_return(C);
  }
  OT_DATA_NODE text(const char* s) {
    void* p = kvstg_alc(session_.pool(), (DWORD)strlen(s) + 1, nullptr);
    memcpy(p, s, strlen(s) + 1);
    return OT_DATA_NODE{(uint32_t)(uintptr_t)p, OT_OWN_HEAP_FLAGS, OT_STRING};
  }
  // Calls Create on the object; its integer result, *null its null flag.
  int16_t create(OB_OBJECT* object, std::vector<OT_DATA_NODE> args, bool* null) {
    ot_set_arglist(C, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(C, object);
    EXPECT_EQ(fnrzCreate(C, (uint32_t)args.size()), 1);
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    const OT_STACK_NODE* r = ot_get_return_value(C, &group);
    EXPECT_EQ(r->item.type, OT_INTEGER);
    *null = (r->item.flags & OT_FLAG_NULL) != 0;
    return (int16_t)r->item.value;
  }
};
