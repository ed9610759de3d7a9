// The OLE controls' own events in an opened window: an application's OLE
// control class overrides only events its system class declares, and the
// object's notices through the control's advise sink (data change, view
// change, save, rename, close), the focus, the button codes and the drag
// codes of the control's window each run the one script they stand for. An
// error event that ends its control ends the access it was raised for.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ole2.h>

#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "kvroi.h"
#include "kvsysslots.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoleconnect.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroicontrol.h"
#include "opened_window_fixture.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "shell/windows/fnmainwnd.h"
#include "testauto_server.h"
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

// The group assembled from the source into the library and its window of
// the class, opened, with its first control (800 by 400 layout units).
void open_window(obThis* C, const std::string& library, const std::string& source, const char* window_class,
                 obtest::Assembly* assembly, OB_OBJECT** window, OB_OBJECT** control) {
  std::string error;
  *assembly = pasm_assemble(C, "group \"" + library + "\" \"app.apl\"\n" + source, &error);
  ASSERT_TRUE(assembly->ok) << error;
  *window = ob_create_obinst(C, OB_HNDL(assembly->group_id, assembly->classes.at(window_class)));
  ASSERT_NE(nullptr, *window);
  *control = ob_get_inst_field(C, *window, ob_get_first_user_field(C, *window));
  ASSERT_NE(nullptr, *control);
  ob_set_int_field(C, *control, FNF_DRAGOBJECT_WIDTH, 800);
  ob_set_int_field(C, *control, FNF_DRAGOBJECT_WIDTH + 1, 400);
  ASSERT_EQ(1, FN_WndOpen(C, *window, nullptr));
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
    obtest::Assembly a;
    ASSERT_NO_FATAL_FAILURE(open_window(C, scratch_.file("w_ev.kvl"), source(), "w_ev", &a, &w_, &control_));
    group_ = a.group_id;
    class_ = a.classes.at("ole_ev");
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

namespace {

// The two events of an OLE control that a failed access of its object
// property runs: a failure's and the server's exception's, with their six
// leading arguments.
const char* const kErrorEvent =
    "error(unsignedinteger errornumber, string errortext, string errorwindowmenu, string errorobject, "
    "string errorscript, unsignedinteger errorline";
const char* const kExceptionEvent =
    "externalexception(unsignedlong resultcode, unsignedlong exceptioncode, string source, "
    "string description, string helpfile, unsignedlong helpcontext";

// An OLE control in an opened window whose event (kErrorEvent or
// kExceptionEvent) does `first` (assembler lines) on its first run and asks
// for the access again; a later run substitutes 5. gl_runs counts the runs.
std::string erring_source(const char* event, const std::string& first) {
  const std::string action = "    push_local_argref_rp action\n    push_const_enum ";
  const std::string type = ", " + std::to_string(KV_SYSENUM_EXCEPTIONACTION) + "\n    assign_enum 1\n";
  return "global long gl_runs\n"
         "class ole_err : olecontrol\n  field window iw_close\n"
         "  event long " +
         std::string(event) +
         ", ref exceptionaction action, ref any returnvalue)\n"
         "    push_shared_var_lv gl_runs\n    push_shared_var gl_runs\n    push_const_long 1\n    add_long\n"
         "    assign_long 0\n"
         "    push_shared_var gl_runs\n    push_const_long 1\n    eq_long\n    jumpfalse again\n" +
         first + action + std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY) + type +
         "    jump done\nagain:\n" + action +
         std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) + type +
         "    push_local_argref_rp returnvalue\n    push_const_long 5\n    assign_any 1, 8\n"
         "done:\n    push_const_long 0\n    return 1, 0\n  end\nendclass\n"
         "class w_err : window\n  init width = 2400\n  init height = 1600\n  control ole_err\nendclass\n";
}

class OleControlErrorEvent : public OpenedWindowTest {
 public:
  void SetUp() override {
    OpenedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, KVROI_Init());
    mode_ = C->run_mode;
    C->run_mode = OB_MODE_EXECUTABLE;
  }
  void TearDown() override {
    close_window();
    C->run_mode = mode_;
    KVROI_Term();
    OpenedWindowTest::TearDown();
  }
  // The window of the source's classes, opened, and its control.
  void open_source(const char* event, const std::string& first) {
    obtest::Assembly a;
    ASSERT_NO_FATAL_FAILURE(open_window(C, scratch_.file("w_err" + std::to_string(++made_) + ".kvl"),
                                        erring_source(event, first), "w_err", &a, &w_, &control_));
    ASSERT_NE(nullptr, FN_OleControlOfRecord(FN_CtlFromObj(C, control_)));
    window_ = hwnd(C, w_);
    ASSERT_EQ(1, ob_set_obinst_field(C, control_, ob_get_first_user_field(C, control_), w_));
    pump();
  }
  // The control's object property.
  OB_OBJECT* object_property() { return ob_get_inst_field(C, control_, KV_SYSFIELD_OMCONTROL_OBJECT); }
  // The control's object property connected to a server of kvtestauto, as
  // the control's object connects it (the client of an owned object
  // connects through its control alone).
  IDispatch* connect_test_server() {
    KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, object_property());
    EXPECT_NE(nullptr, d);
    if (d == nullptr) return nullptr;
    KVOLECONTROL* owner = d->owner;
    d->owner = nullptr;
    const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
    EXPECT_EQ(0, KvOleDispatcher_OpenNew(d, &server));
    d->owner = owner;
    return d->dispatch;
  }
  // A method of the object property run by its handler (as a script's
  // `ole_1.object.Value` or `ole_1.object.Throw(0, any)` makes it): the
  // handler's answer.
  int32_t run_on_object_property(const char* handler_name, std::vector<OT_DATA_NODE> args) {
    OB_OBJECT* object = object_property();
    EXPECT_NE(nullptr, object);
    if (object == nullptr) return -1;
    C->rt_error_id = 0;
    C->stop = 0;
    ot_set_arglist(C, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(C, object);
    // The handler the session binds the system class's method to.
    using Handler = int32_t(KVAPI*)(obThis*, uint32_t);
    auto handler = reinterpret_cast<Handler>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), handler_name)));
    EXPECT_NE(nullptr, handler) << handler_name;
    const int32_t ran = handler != nullptr ? handler(C, static_cast<uint32_t>(args.size())) : -1;
    ob_unset_curr_rtinst_and_return(C);
    return ran;
  }
  OT_DATA_NODE text(const char* s) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(C, s))), 0x0D00, OT_STRING};
  }
  // The opened window, when a script left it open.
  void close_window() {
    if (IsWindow(window_)) DestroyWindow(window_);
    pump();
    window_ = nullptr;
  }

  OB_OBJECT* w_ = nullptr;  // the window's object; its close destroys it
  OB_OBJECT* control_ = nullptr;
  HWND window_ = nullptr;
  int mode_ = 0;
  int made_ = 0;
};

// A control's event that ends its control (its window closed, or its script
// object destroyed) and asks for the access again: the access is not made
// again and fails as an access on a null object. A failure goes to the
// error event (a second run of it would substitute 5, a second failure
// without the control would raise the access's own error); the server's
// exception goes to the exception event (a second call would reach the
// server again, through a client the control's end disconnected).
TEST_F(OleControlErrorEvent, ARetryAskedForAfterTheEventEndedItsControlFailsAsANullObject) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  // close(iw_close): the window goes, and the control with it.
  const std::string close =
      "    push_this\n    push_const_ref member ole_err.iw_close\n    dot 0\n"
      "    push_func_class systemfunctions\n    class_call 12, 1, 0\n    push_result\n    pop\n";
  // destroy this: the control's script object goes, its window stays.
  const std::string destroy = "    push_this\n    destroy\n";
  const struct {
    const char* what;
    const char* event;
    std::string first;
    bool window_closed;
  } cases[] = {
      {"a failure, the window closed", kErrorEvent, close, true},
      {"a failure, the control's object destroyed", kErrorEvent, destroy, false},
      {"an exception, the window closed", kExceptionEvent, close, true},
      {"an exception, the control's object destroyed", kExceptionEvent, destroy, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(open_source(c.event, c.first));
    const bool throws = c.event == kExceptionEvent;
    IDispatch* server = nullptr;
    LONG invokes = 0;
    constexpr DISPID kInvokes = 22;  // the server's count of its calls
    if (throws) {
      server = connect_test_server();
      ASSERT_NE(nullptr, server);
      server->lpVtbl->AddRef(server);
      invokes = test_auto_counter(server, kInvokes);
      EXPECT_EQ(0, run_on_object_property("KVROI_Invoke_Method",
                                          {text("Throw"), {0, 0x1D00, OT_LONG}, {0, 0x0D01, OT_ANY}}));
    } else {
      // The control holds no object: the read fails.
      EXPECT_EQ(0, run_on_object_property("KVROI_Get_Property", {text("Value")}));
    }
    EXPECT_EQ(RT_ERR_NULL_OBJECT, int32_t{C->rt_error_id});
    EXPECT_EQ(c.window_closed, !IsWindow(window_));
    if (server != nullptr) {
      EXPECT_EQ(invokes + 1, test_auto_counter(server, kInvokes)) << "the server was called once";
      server->lpVtbl->Release(server);
    }
    C->rt_error_id = 0;
    C->stop = 0;
    close_window();
  }
  EXPECT_EQ(0, test_auto_live_objects());
}

}  // namespace
