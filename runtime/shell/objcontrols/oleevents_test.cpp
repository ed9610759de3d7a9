// The OLE controls' own events in an opened window: an application's OLE
// control class overrides only events its system class declares, and the
// object's notices through the control's advise sink (data change, view
// change, save, rename, close), the focus, the button codes and the drag
// codes of the control's window each run the one script they stand for.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ole2.h>

#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "kvroi.h"
#include "kvsysslots.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroicontrol.h"
#include "opened_window_fixture.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "shell/windows/fnmainwnd.h"
#include "testdoc_server.h"

namespace {

// The events of the test's class, each with the number its script writes
// into il_heard; every script also counts itself into il_count.
const struct {
  const char* name;
  int number;
} kEvents[] = {{"clicked", 1},    {"doubleclicked", 2}, {"getfocus", 3},   {"losefocus", 4},
               {"datachange", 5}, {"viewchange", 6},    {"save", 7},       {"rename", 8},
               {"close", 9},      {"dragenter", 10},    {"dragwithin", 11}, {"dragleave", 12},
               {"dragdrop", 13}};

std::string member(const char* name) { return "    push_this\n    push_const_ref member ole_ev." + std::string(name) + "\n"; }

// ole_ev: its fields and one script per event of kEvents (the drag events
// take their source); w_ev: a window holding it.
std::string source() {
  std::string s = "class ole_ev : olecontrol\n  field long il_heard, il_count\n";
  for (const auto& e : kEvents) {
    const bool drag = strncmp(e.name, "drag", 4) == 0;
    s += std::string("  event long ") + e.name + (drag ? "(dragobject source)\n" : "()\n");
    s += member("il_heard") + "    dot_lv 1\n    push_const_long " + std::to_string(e.number) + "\n    assign_long 2\n";
    s += member("il_count") + "    dot_lv 1\n" + member("il_count") + "    dot 0\n    push_const_long 1\n    add_long\n"
         "    assign_long 2\n";
    s += "    push_const_long 0\n    return 1, 0\n  end\n";
  }
  s += "endclass\n";
  s += "class w_ev : window\n  init width = 2400\n  init height = 1600\n  control ole_ev\nendclass\n";
  return s;
}

class OleControlEvents : public OpenedWindowTest {
 public:
  void SetUp() override {
    OpenedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    // Scripts run as in an application's run.
    mode_ = C->run_mode;
    C->run_mode = OB_MODE_EXECUTABLE;
    std::string error;
    const obtest::Assembly a =
        pasm_assemble(C, "group \"" + scratch_.file("w_ev.kvl") + "\" \"app.apl\"\n" + source(), &error);
    ASSERT_TRUE(a.ok) << error;
    group_ = a.group_id;
    class_ = a.classes.at("ole_ev");
    w_ = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at("w_ev")));
    ASSERT_NE(nullptr, w_);
    control_ = ob_get_inst_field(C, w_, ob_get_first_user_field(C, w_));
    ASSERT_NE(nullptr, control_);
    ob_set_int_field(C, control_, FNF_DRAGOBJECT_WIDTH, 800);
    ob_set_int_field(C, control_, FNF_DRAGOBJECT_WIDTH + 1, 400);
    ASSERT_EQ(1, FN_WndOpen(C, w_, nullptr));
    ole_ = static_cast<KVOLECONTROL*>(FN_OleControlOfRecord(FN_CtlFromObj(C, control_)));
    ASSERT_NE(nullptr, ole_);
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, KVTESTDOC_PROGID);
    ASSERT_EQ(0, KVROI_ControlInsertClass(ole_, &record));
    first_ = ob_get_first_user_field(C, control_);
    pump();
  }
  void TearDown() override {
    if (w_) {
      if (HWND w = hwnd(C, w_)) DestroyWindow(w);
      pump();
    }
    C->run_mode = mode_;
    KVROI_Term();
    EXPECT_EQ(0, test_doc_live_objects());
    OpenedWindowTest::TearDown();
  }
  // What the scripts wrote, and clears it.
  std::pair<int32_t, int32_t> heard() {
    const std::pair<int32_t, int32_t> h{ob_get_long_field(C, control_, first_), ob_get_long_field(C, control_, first_ + 1)};
    ob_set_long_field(C, control_, first_, 0);
    ob_set_long_field(C, control_, first_ + 1, 0);
    return h;
  }
  // The control window's notice of the code to its window, as the window
  // side sends its object's and its drags'.
  void notify(UINT code) {
    HWND w = hwnd(C, control_);
    SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), code), (LPARAM)w);
  }

  OB_OBJECT* w_ = nullptr;
  OB_OBJECT* control_ = nullptr;
  KVOLECONTROL* ole_ = nullptr;
  uint16_t group_ = 0, class_ = 0;
  uint32_t first_ = 0;
  int mode_ = 0;
};

// The script's events are the system class's: each took the slot its
// system class declares it at, with that declaration's system event.
TEST_F(OleControlEvents, TheClassesScriptsOverrideTheSystemClassesEvents) {
  const struct {
    const char* name;
    uint32_t slot;
    const char* system_event;
  } slots[] = {{"clicked", KV_SYSSLOT_OMCONTROL_CLICKED, "kvm_bnclicked"},
               {"datachange", KV_SYSSLOT_OMCONTROL_DATACHANGE, "kvm_omndatachange"},
               {"dragdrop", KV_SYSSLOT_OMCONTROL_DRAGDROP, "kvm_omndragdrop"},
               {"getfocus", KV_SYSSLOT_OMCONTROL_GETFOCUS, "kvm_bnsetfocus"},
               {"close", KV_SYSSLOT_OMEMBEDDEDCONTROL_CLOSE, "kvm_omnclose"},
               {"save", KV_SYSSLOT_OMEMBEDDEDCONTROL_SAVE_1, "kvm_omnsave"},
               {"viewchange", KV_SYSSLOT_OMEMBEDDEDCONTROL_VIEWCHANGE, "kvm_omnviewchange"}};
  for (const auto& s : slots) {
    uint16_t slot = 0xFFFF;
    const uint16_t token = ob_get_event_token_id(C, OB_HNDL(group_, class_), s.name, &slot);
    EXPECT_EQ(s.slot, slot) << s.name;
    EXPECT_EQ(FN_SysEvtSrch(s.system_event), (int32_t)token) << s.name;
  }
}

// The object's notices through the control's advise sink run the embedded
// control's events; a data change goes by the control window's message.
TEST_F(OleControlEvents, TheObjectsNoticesRunTheirEvents) {
  IAdviseSink* sink = nullptr;
  ASSERT_EQ(S_OK, KVOLECONTROL_QueryInterface(ole_, &IID_IAdviseSink, reinterpret_cast<void**>(&sink)));
  heard();
  const struct {
    const char* what;
    void (*tell)(IAdviseSink*);
    int event;
  } notices[] = {
      {"data change", [](IAdviseSink* s) { s->lpVtbl->OnDataChange(s, nullptr, nullptr); }, 5},
      {"view change", [](IAdviseSink* s) { s->lpVtbl->OnViewChange(s, DVASPECT_CONTENT, -1); }, 6},
      {"save", [](IAdviseSink* s) { s->lpVtbl->OnSave(s); }, 7},
      {"rename", [](IAdviseSink* s) { s->lpVtbl->OnRename(s, nullptr); }, 8},
      {"close", [](IAdviseSink* s) { s->lpVtbl->OnClose(s); }, 9},
  };
  for (const auto& n : notices) {
    n.tell(sink);
    pump();
    EXPECT_EQ(std::make_pair(n.event, 1), heard()) << n.what;
  }
  sink->lpVtbl->Release(sink);
}

// The window's own notices: the focus by the focus itself, the button
// codes (click 0, double click 5) and the OLE drag codes (32 to 35).
TEST_F(OleControlEvents, TheWindowsNoticesRunTheirEvents) {
  HWND w = hwnd(C, control_);
  ShowWindow(hwnd(C, w_), SW_SHOW);
  SetFocus(hwnd(C, w_));
  pump();
  heard();
  SetFocus(w);
  pump();
  EXPECT_EQ(std::make_pair(3, 1), heard()) << "getfocus";
  SetFocus(hwnd(C, w_));
  pump();
  EXPECT_EQ(std::make_pair(4, 1), heard()) << "losefocus";
  const struct {
    UINT code;
    int event;
  } codes[] = {{0, 1}, {5, 2}, {32, 10}, {33, 11}, {34, 12}, {35, 13}};
  for (const auto& c : codes) {
    notify(c.code);
    EXPECT_EQ(std::make_pair(c.event, 1), heard()) << c.code;
  }
  // A code the OLE controls have no event for runs nothing.
  notify(41);
  EXPECT_EQ(std::make_pair(0, 0), heard());
}

}  // namespace
