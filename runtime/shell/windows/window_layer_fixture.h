// Test support of the window layer's tests: a session that reads the system
// type group from the built runtime library, with its window layer started;
// one whose windows run scripts; and one that runs an assembled application.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/engine/engine_fixture.h"
#include "shell/engine/fndatastore.h"
#include "shell/api/fnrtctx.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "controls/api/kvtabctrl.h"
#include "shell/api/libhooks.h"
#include "core/api/obfield.h"
#include "ob_session.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/obproto.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/otarglist.h"
#include "core/api/otdllcall.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"
#include "windows.h"
#include "kvsysslots.h"

// A press and release of the left button at the centre of the window.
inline void click_at_centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  kvplat_input_mouse_move((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
}

class WindowLayerTest : public ::testing::Test {
 protected:
  WindowLayerTest() : session_(KV_BIN_DIR "/kvvm70j.dll") {}
  void SetUp() override {
    FN_LibAttach(GetModuleHandleA(nullptr));
    C = session_.ctx();
    // In a program that carries the whole runtime, the system classes'
    // handlers are the program's own: the library is not loaded beside it.
    from_program_ = obtest::serve_from_program(C);
#ifdef KV_TEST_OWN_RUNTIME
    ASSERT_TRUE(from_program_) << "the handlers are the program's own";
#endif
    const char* libraries[] = {""};
    ASSERT_EQ(ob_set_liblist(C, libraries, 1), 1);
    ASSERT_TRUE(ob_open_system_type_group(C));
    rt_ = FN_Init(C, session_.pool(), nullptr, 1);
    ASSERT_NE(rt_, nullptr);
  }
  // The session ends here, before the engine's load is looked at: its end
  // may still bind the engine.
  void TearDown() override {
    FN_Uninit(C);
    session_.end();
    C = nullptr;
    if (!engine_beside_) {
      EXPECT_FALSE(enginetest::built_engine_loaded()) << "the test bound the engine by name without its stand-in";
    }
    // The binding is the process's: the next test starts unbound.
    FN_RZUnbindEngine();
  }
  // Executable mode, in which the window layer fires events, with the
  // session's message object; a script's runtime error shows no box.
  void start_events() {
    ob_set_mode(C, 2);
    rt_vm_state(C)->error_no_box = 1;
    OB_OBJECT* message = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MESSAGE, &message), 1);
    rt_->message_object = message;
    ob_insert_instance_ref(C, message, (uint32_t*)&rt_->message_object);
  }
  void stop_events() { ob_clear_instance_ref(C, (uint32_t*)&rt_->message_object); }
  // A data store's creation makes its own window and record when it can
  // (with the engine on the path); a test that builds the record itself
  // has the data store's destroy routine take them down first.
  void drop_data_store_window(OB_OBJECT* object) {
    if (object && (ob_get_obinst_system_class(C, object) & 0xFFFF) == FN_CLASS_DATASTORE &&
        FN_CtlFromObj(C, object))
      call_method(fnDataStoreDestroy, object);
  }
  // A handler called without arguments as a method of the object (null:
  // none); the result it left.
  OT_DATA_NODE call_method(int32_t(OBAPI* handler)(obThis*, uint32_t), OB_OBJECT* object) {
    ot_set_arglist(C, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(C, object);
    EXPECT_EQ(handler(C, 0), 1);
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    const OT_STACK_NODE* r = ot_get_return_value(C, &group);
    return r ? r->item : OT_DATA_NODE{};
  }
  // A record, in the session's pool, of a new object of the system class
  // with the window (not yet active).
  FN_CTLDATA* object_record(uint16_t class_id, HWND window) {
    auto* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    memset(rec, 0, sizeof *rec);
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, class_id, &object), 1);
    drop_data_store_window(object);
    rec->class_id = class_id;
    rec->object = object;
    rec->window = window;
    return rec;
  }

  // Whether the session's handlers are the program's own (serve_from_program).
  bool from_program() const { return from_program_; }

  obtest::Session session_;
  obThis* C = nullptr;
  FN_RTCONTEXT* rt_ = nullptr;
  bool from_program_ = false;
  // Set by a program that holds the whole runtime and binds the engine
  // library built beside it on purpose.
  bool engine_beside_ = false;
};

// A session in executable mode, in which the window layer fires events: the
// program's own copy of the runtime serves the handlers the prototypes
// name, so that they run on this session, and the message object exists.
// The session's windows go at the end.
class ScriptedWindowTest : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    start_events();
    if (HasFatalFailure()) return;
    if (!from_program_) {
      ASSERT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    }
  }
  void TearDown() override {
    for (HWND w : windows())
      if (IsWindow(w)) DestroyWindow(w);
    stop_events();
    WindowLayerTest::TearDown();
  }
  std::vector<HWND> windows() {
    int32_t count = 0;
    HWND* list = FN_WndList(C, nullptr, &count);
    std::vector<HWND> out(list, list + count);
    kvstg_fee(session_.pool(), list);
    return out;
  }
  // The window messages, and the session's queued requests they add (the
  // session needs a request queue).
  void pump() {
    for (bool busy = true; busy;) {
      busy = false;
      for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); busy = true) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      auto* queue = C->request_queue;
      for (int more = 0; queue->HasPending(OB_QUEUE_LOCAL); busy = true) ob_execute_single_message(C, 1, 0, &more);
    }
  }
};

// A scripted session whose application runs, with a group of its own
// assembled from text into a library file of the scratch folder: either
// only assembled, or with its application object made and the session's
// request queue in place (the keys a mnemonic presses and posted events
// come through it), its functions called by slot.
// The application class holds slots 0 to 25 (its ancestor's routines, its
// events 19 to 22 and SetLibraryList at 25): an application subclass's own
// routines take the slots from 26 in the order they are declared.
constexpr uint32_t kAppFirstOwnSlot = KV_SYSSLOT_APPLICATION_SETLIBRARYLIST + 1;

class ScriptedAppTest : public ScriptedWindowTest {
 protected:
  void assemble(std::string (*text)(const std::string& library), const char* file) {
    rt_->active = 1;
    std::string error;
    assembly_ = pasm_assemble(C, text(scratch_.file(file)), &error);
    ASSERT_TRUE(assembly_.ok) << error;
  }
  OB_OBJECT* make(const char* cls) { return ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at(cls))); }
  // The virtual-table slot of a routine of a class of the group.
  uint32_t slot(const char* cls, const char* routine) {
    const obtest::AsmRoutine* r = assembly_.find(std::string(cls) + "." + routine);
    EXPECT_NE(r, nullptr) << routine;
    return r ? ob_get_vtable_id_from_proto_id(C, OB_HNDL(assembly_.group_id, assembly_.classes.at(cls)), r->proto) : 0;
  }
  void start_app(std::string (*group_text)(const std::string& library), const char* file, const char* app_class) {
    ASSERT_EQ(ob_create_request_queue(C), 0);
    queue_ = true;
    assemble(group_text, file);
    if (HasFatalFailure()) return;
    app_ = make(app_class);
    ASSERT_NE(app_, nullptr);
    // Tests name the application's routines by slot from kAppFirstOwnSlot.
    uint32_t first = UINT32_MAX;
    const std::string prefix = std::string(app_class) + ".";
    for (const auto& [name, routine] : assembly_.routines)
      if (name.compare(0, prefix.size(), prefix) == 0) first = std::min(first, slot(app_class, name.c_str() + prefix.size()));
    if (first != UINT32_MAX) {
      ASSERT_GE(first, kAppFirstOwnSlot) << "the application class has more slots";
    }
  }
  void TearDown() override {
    if (app_) ob_destroy_obinst(C, app_);
    if (queue_) ob_release_request_queue(C);
    ScriptedWindowTest::TearDown();
  }
  int32_t invoke(OB_OBJECT* object, uint32_t slot, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(object, nullptr, slot, (uint16_t)args.size(), args.empty() ? nullptr : args.data(),
                               &result),
              OB_S_OK);
    if (null) *null = (result.flags & OT_FLAG_NULL) != 0;
    return result.type == OT_INTEGER ? (int16_t)result.value : (int32_t)result.value;
  }
  int32_t call(uint32_t slot, std::vector<OT_DATA_NODE> args = {}) { return invoke(app_, slot, std::move(args)); }
  // Logged codes in the order they ran, one hexadecimal digit each.
  static uint32_t seq(std::initializer_list<int> codes) {
    uint32_t out = 0;
    for (int c : codes) out = out * 16 + (uint32_t)c;
    return out;
  }
  // An object's string field, "" when it holds none.
  std::string string_field(OB_OBJECT* object, uint32_t field) {
    OT_DATA_NODE v{};
    ob_get_field(C, object, field, &v);
    const char* s = (const char*)ot_get_valptr(C, &v);
    return s ? s : "";
  }
  // The one window a function of the application opens, null otherwise.
  HWND open_by(uint32_t slot) {
    if (call(slot) != 1) return nullptr;
    const std::vector<HWND> open_windows = windows();
    return open_windows.size() == 1 ? open_windows[0] : nullptr;
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_OBJECT* app_ = nullptr;
  bool queue_ = false;
};

// An application whose function of_open opens a window of controls, and
// the methods of those controls, fields of the window, called by slot.
class ScriptedControlsTest : public ScriptedAppTest {
 protected:
  void open(std::string (*group_text)(const std::string& library), const char* file, const char* app_class) {
    assemble(group_text, file);
    if (HasFatalFailure()) return;
    app_ = make(app_class);
    ASSERT_EQ(call(slot(app_class, "of_open")), 1);
    window_ = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    ASSERT_NE(FN_CtlFromObj(C, window_), nullptr);
    rt_vm_state(C)->errors_absorbed = 1;
  }
  OB_OBJECT* object(uint32_t field) { return ob_get_inst_field(C, window_, field); }
  HWND window_of(uint32_t field) { return FN_CtlFromObj(C, object(field))->window; }
  // Tabs made with the runtime's own tab control, not the stand-in other
  // tests register.
  static void use_own_tab_control() {
    UnregisterClassA(KV_TABCONTROL_CLASS, nullptr);
    KVSHR_Initialize(GetModuleHandleA(nullptr));
  }
  static void pump() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  }
  int32_t on(uint32_t field, int slot, std::vector<OT_DATA_NODE> args = {}, bool* null = nullptr) {
    return invoke(object(field), (uint32_t)slot, std::move(args), null);
  }
  // The pointer put at the client point of the window, and a message taken
  // there: what GetMessagePos then answers.
  static void message_at(HWND window, POINT client) {
    ClientToScreen(window, &client);
    kvplat_input_mouse_move(client.x, client.y);
    PostMessageA(window, WM_NULL, 0, 0);
    MSG m;
    PeekMessageA(&m, window, WM_NULL, WM_NULL, PM_REMOVE);
  }

  OB_OBJECT* window_ = nullptr;
};
