// The road of a window: an application's script opens a window of its own
// class through Open, the window's messages fire the scripts of its events
// in the order the platform's input gives them, the message object carries
// the message, a close query that answers 1 keeps the window, and the last
// window's end makes the session's message loop return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/api/fnmsgloop.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "kvplat_input.h"
#include "shell/api/libhooks.h"
#include "ob_session.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/oboverload.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/obref.h"
#include "core/api/otdllcall.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "window_layer_fixture.h"
#include "windows.h"
#include "fnctl_fields.h"
#include "kvsysslots.h"

namespace {

// Event codes as the scripts log them, one hexadecimal digit each.
enum Code { kCreate = 1, kOpen, kActivate, kKey, kResize, kMouseDown, kClicked, kCloseQuery, kClose, kDestroy };

// Instructions that append the code to the log field: the window's own
// (il_seq), or that of the logger its field io_log names (which the test
// sets once Open has returned).
std::string log_code(int code, bool to_logger) {
  const std::string target = to_logger ? "    push_this\n    push_const_ref member w_road.io_log\n    dot 0\n"
                                         "    push_const_ref member u_log.il_seq\n"
                                       : "    push_this\n    push_const_ref member w_road.il_seq\n";
  return target + "    dot_lv 1\n" + target + "    dot 0\n    push_const_long 16\n    mult_long\n    push_const_long " +
         std::to_string(code) + "\n    add_long\n    assign_long 2\n";
}

std::string event(const std::string& head, int code, bool to_logger, const std::string& result = "push_const_long 0") {
  return "  event long " + head + "\n" + log_code(code, to_logger) + "    " + result + "\n    return 1, 0\n  end\n";
}

// The call of Open with the window variable pushed before it, and its answer.
const std::string kOpenCall =
    "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n";

// The scripts: the events that run while Open makes and shows the window log
// into the window, the later ones into the logger the test gives it; the close query
// answers il_keep, the catch-all 7 for a message whose wParam is 11 and 0
// (the default processing) for the many others that reach it.
std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_road.apl\"\n" +
         "class u_log : nonvisualobject\n  field long il_seq\nendclass\n"
         "class w_road : window\n  field long il_seq\n  field u_log io_log\n  field long il_keep\n" +
         event("create()", kCreate, false) + event("open()", kOpen, false) + event("activate()", kActivate, false) +
         event("key(keycode key, unsignedlong keyflags)", kKey, true) +
         event("resize(unsignedlong sizetype, integer newwidth, integer newheight)", kResize, false) +
         event("mousedown(unsignedlong flags, integer xpos, integer ypos)", kMouseDown, true) +
         event("clicked(unsignedlong flags, integer xpos, integer ypos)", kClicked, true) +
         event("closequery()", kCloseQuery, true,
               "push_this\n    push_const_ref member w_road.il_keep\n    dot 0") +
         event("close()", kClose, true) + event("destroy()", kDestroy, true) +
         "  event long other(unsignedlong wparam, long lparam)\n    push_local_var wparam\n    push_const_ulong 11\n"
         "    eq_ulong\n    jumpfalse pass\n    push_const_long 7\n    return 1, 0\n  pass:\n    push_const_long 0\n"
         "    return 1, 0\n  end\n" +
         "endclass\n"
         "class a_road : application\n  field w_road iw_main\n"
         "  function integer of_open()\n    local w_road lw_main\n    push_local_var_rp lw_main\n" +
         kOpenCall + "  function integer of_open_field()\n    push_this\n    push_const_ref member a_road.iw_main\n"
         "    dot_lv 1\n" + kOpenCall + "endclass\n";
}

// Fields of the window class after the 41 it inherits, and of the message.
constexpr uint32_t kSeqField = KV_SYSFIELDS_WINDOW, kLogField = KV_SYSFIELDS_WINDOW + 1,
                   kKeepField = KV_SYSFIELDS_WINDOW + 2;
// The logger's after nonvisualobject's one.
constexpr uint32_t kLoggerSeqField = 1;
// The application's own functions follow its events 19 to 22: Open into
// a local variable, Open into its field.
constexpr uint32_t kOpenLocalSlot = kAppFirstOwnSlot, kOpenFieldSlot = kAppFirstOwnSlot + 1;

// A session whose application runs, so that a window shows only when
// opened.
class WindowRoad : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "road.kvl");
  }
  // Opens the window as the application's script does; Open's answer.
  int16_t open(OB_OBJECT* app, uint32_t slot = kOpenLocalSlot) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app, nullptr, slot, 0, nullptr, &result), OB_S_OK);
    EXPECT_EQ(result.type, OT_INTEGER);
    return (int16_t)result.value;
  }
  static void pump() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  uint32_t message_field(uint32_t index) { return ob_get_ulong_field(C, (OB_OBJECT*)rt_->message_object, index); }
};

TEST_F(WindowRoad, AnOpenedWindowFiresItsEventsInOrderUntilItsCloseEndsTheLoop) {
  OB_OBJECT* app = make("a_road");
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(open(app), 1);
  const std::vector<HWND> open_windows = windows();
  ASSERT_EQ(open_windows.size(), 1u);
  HWND window = open_windows[0];
  EXPECT_TRUE(IsWindowVisible(window));
  char cls[16] = "";
  GetClassNameA(window, cls, sizeof cls);
  EXPECT_STREQ(cls, "FNWND370");
  OB_OBJECT* object = FN_CtlFromWnd(window)->object;
  EXPECT_EQ(ob_get_ulong_field(C, object, 0), (uint32_t)(uintptr_t)window);
  EXPECT_EQ(rt_->frame_window, window);
  // Made, opened, sized as it was shown and activated while Open ran.
  EXPECT_EQ(ob_get_long_field(C, object, kSeqField), (kCreate << 12) | (kOpen << 8) | (kResize << 4) | kActivate);

  OB_OBJECT* logger = make("u_log");
  uint32_t keep_logger = (uint32_t)(uintptr_t)logger;
  ob_insert_instance_ref(C, logger, &keep_logger);
  ASSERT_EQ(ob_set_obinst_field(C, object, kLogField, logger), 1);
  auto log = [&] { return (uint32_t)ob_get_long_field(C, logger, kLoggerSeqField); };

  // A key (one that types no character): its code in the message object's
  // parameters.
  kvplat_input_key(VK_F2, TRUE);
  pump();
  EXPECT_EQ(log(), (uint32_t)kKey);
  EXPECT_EQ(message_field(FN_MSG_WORDPARM), (uint32_t)VK_F2);
  kvplat_input_key(VK_F2, FALSE);
  // Sized, its object's width and height follow in layout units.
  MoveWindow(window, 10, 10, 240, 160, TRUE);
  EXPECT_EQ(ob_get_long_field(C, object, kSeqField) & 0xF, kResize);
  EXPECT_EQ(ob_get_int_field(C, object, 5), FN_ConvertUnits(240, 1));
  EXPECT_EQ(ob_get_int_field(C, object, 6), FN_ConvertUnits(160, 2));
  // A click inside the window: down, then up and clicked.
  POINT at{20, 30};
  ClientToScreen(window, &at);
  kvplat_input_mouse_move(at.x, at.y);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  pump();
  EXPECT_EQ(log(), (uint32_t)((((kKey << 4) | kMouseDown) << 4) | kClicked));

  // A message without an event of its own reaches the catch-all with the
  // message in the message object, and the script's value answers it.
  EXPECT_EQ(SendMessageA(window, 0x500, 11, 22), 7);
  EXPECT_EQ(message_field(FN_MSG_HANDLE), (uint32_t)(uintptr_t)window);
  EXPECT_EQ(message_field(FN_MSG_NUMBER) & 0xFFFF, 0x500u);
  EXPECT_EQ(message_field(FN_MSG_WORDPARM), 11u);
  EXPECT_EQ(message_field(FN_MSG_LONGPARM), 22u);
  EXPECT_EQ(message_field(FN_MSG_PROCESSED), 0u);

  // A close query that answers 1 keeps the window. The close goes to the
  // active window, as the platform's input script closes one.
  ob_set_long_field(C, object, kKeepField, 1);
  ob_set_long_field(C, logger, kLoggerSeqField, 0);
  ASSERT_EQ(GetActiveWindow(), window);
  PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(log(), (uint32_t)kCloseQuery);

  // Agreed, the window closes, its object goes, and the loop that waits
  // for the session's last window returns after its end.
  ob_set_long_field(C, object, kKeepField, 0);
  ob_set_long_field(C, logger, kLoggerSeqField, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  FN_AppMessageLoop(C);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(log(), (uint32_t)((((kCloseQuery << 4) | kClose) << 4) | kDestroy));
  EXPECT_EQ(FN_ActiveWindowCount(C), 0);
  EXPECT_EQ(rt_->pending_loop_exits, 0);
  EXPECT_EQ(rt_->loop_nesting, 0);
  ob_clear_instance_ref(C, &keep_logger);
  ob_destroy_obinst(C, app);
}

// Open of a variable whose window is open only brings that window to the
// top: no second window or instance, the message object as it was. The
// first Open gave the message object's parameters their empty values.
TEST_F(WindowRoad, OpenOfAnOpenWindowBringsItToTheTop) {
  OB_OBJECT* app = make("a_road");
  OB_OBJECT* msg = (OB_OBJECT*)rt_->message_object;
  ASSERT_EQ(open(app, kOpenFieldSlot), 1);
  ASSERT_EQ(windows().size(), 1u);
  // The application's own first field holds the window.
  const uint32_t field = ob_get_first_user_field(C, app);
  OB_OBJECT* held = ob_get_inst_field(C, app, field);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(FN_CtlFromObj(C, held)->window, windows()[0]);
  const OT_DATA_NODE* text = ob_get_field_data(C, msg, FN_MSG_STRINGPARM);
  EXPECT_EQ(text->flags & OT_FLAG_NULL, 0);
  EXPECT_STREQ((const char*)ot_get_valptr(C, text), "");
  const OT_DATA_NODE* number = ob_get_field_data(C, msg, FN_MSG_DOUBLEPARM);
  ASSERT_EQ(number->flags & OT_FLAG_NULL, 0);
  EXPECT_EQ(*(const double*)(uintptr_t)number->value, 0.0);
  const OT_DATA_NODE* object = ob_get_field_data(C, msg, FN_MSG_OBJECTPARM);
  EXPECT_EQ(object->value, 0u);
  EXPECT_EQ(object->flags & OT_FLAG_NULL, 0);  // no object, yet not null

  OT_DATA_NODE kept{(uint32_t)(uintptr_t)ob_dup_string(C, "kept"), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, msg, FN_MSG_STRINGPARM, &kept);
  EXPECT_EQ(open(app, kOpenFieldSlot), 1);
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_EQ(ob_get_inst_field(C, app, field), held);
  EXPECT_STREQ((const char*)ot_get_valptr(C, ob_get_field_data(C, msg, FN_MSG_STRINGPARM)), "kept");
  ob_destroy_obinst(C, app);
}

// Why an event did not run: no object, events suppressed, a mode without
// events (2), or no script for it in the object's class (1).
TEST_F(WindowRoad, FiringAnswersWhyAnEventDidNotRun) {
  OB_OBJECT* app = make("a_road");
  ASSERT_EQ(open(app), 1);
  HWND window = windows()[0];
  OB_OBJECT* object = FN_CtlFromWnd(window)->object;
  const uint32_t kOpenEvent = FN_SysEvtSrch("kvm_open"), kHelp = FN_SysEvtSrch("kvm_help");
  constexpr uint32_t kOpenSlot = KV_SYSSLOT_WINDOW_OPEN, kEmptySlot = 50;
  EXPECT_EQ(FN_EvtFireToken(C, nullptr, 0, 0, kOpenEvent), FN_EVT_NOT_FIRED);
  EXPECT_EQ(FN_EvtFireVtbl(C, nullptr, kOpenSlot), FN_EVT_NOT_FIRED);
  EXPECT_EQ(FN_EvtFireToken(C, object, 0, 0, kHelp), FN_EVT_NO_SCRIPT);
  EXPECT_EQ(FN_EvtFireVtbl(C, object, kEmptySlot), FN_EVT_NO_SCRIPT);
  EXPECT_EQ(FN_EvtFireWnd(GetDesktopWindow(), 0, 0, kOpenEvent), FN_EVT_NOT_FIRED);
  for (int mode : {5, 9}) {
    SCOPED_TRACE(mode);
    ob_set_mode(C, mode);
    EXPECT_EQ(FN_EvtFireToken(C, object, 0, 0, kOpenEvent), FN_EVT_NOT_FIRED);
  }
  ob_set_mode(C, 2);
  rt_->events_suppressed = 1;
  EXPECT_EQ(FN_EvtFireWnd(window, 0, 0, kOpenEvent), FN_EVT_NOT_FIRED);
  EXPECT_EQ(FN_EvtFireVtbl(C, object, kOpenSlot), FN_EVT_NOT_FIRED);
  rt_->events_suppressed = 0;
  const int32_t before = ob_get_long_field(C, object, kSeqField);
  EXPECT_EQ(FN_EvtFireVtbl(C, object, kOpenSlot), FN_EVT_RAN);
  EXPECT_EQ(ob_get_long_field(C, object, kSeqField), (before << 4) | kOpen);
  ob_destroy_obinst(C, app);
}

// While a loop runs, the end of one of two opened windows leaves the loop
// alone; the end of the last posts its end and counts a pending exit.
TEST_F(WindowRoad, OnlyTheLastWindowsEndEndsTheLoop) {
  OB_OBJECT* app = make("a_road");
  ASSERT_EQ(open(app), 1);
  ASSERT_EQ(open(app), 1);
  const std::vector<HWND> both = windows();
  ASSERT_EQ(both.size(), 2u);
  pump();
  rt_->loop_nesting = 1;
  DestroyWindow(both[0]);
  EXPECT_EQ(rt_->pending_loop_exits, 0);
  EXPECT_EQ(FN_ActiveWindowCount(C), 1);
  DestroyWindow(both[1]);
  EXPECT_EQ(rt_->pending_loop_exits, 1);
  EXPECT_EQ(FN_ActiveWindowCount(C), 0);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, 0u);
  rt_->loop_nesting = 0;
  rt_->pending_loop_exits = 0;
  ob_destroy_obinst(C, app);
}

// A child window takes the session's frame window as its parent; without
// an open frame it is refused and nothing is made.
TEST_F(WindowRoad, AChildWindowNeedsAnOpenFrame) {
  auto child_object = [&] {
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, FN_CLASS_WINDOW, &object), 1);
    constexpr uint32_t kWindowTypeField = FNF_WINDOW_WINDOWTYPE;
    OT_DATA_NODE child{FN_WND_CHILD, 0x0500, ob_get_field_type(C, object, kWindowTypeField)};
    EXPECT_EQ(ob_set_field(C, object, kWindowTypeField, &child), 0);
    return object;
  };
  OB_OBJECT* orphan = child_object();
  EXPECT_EQ(FN_WndOpen(C, orphan, nullptr), -1);
  EXPECT_EQ(FN_ActiveWindowCount(C), 0);
  EXPECT_EQ(rt_->active_objects, nullptr);
  ob_destroy_obinst(C, orphan);

  OB_OBJECT* app = make("a_road");
  ASSERT_EQ(open(app), 1);
  HWND frame = rt_->frame_window;
  ASSERT_TRUE(IsWindow(frame));
  OB_OBJECT* child = child_object();
  ASSERT_EQ(FN_WndOpen(C, child, nullptr), 1);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, child);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(GetParent(rec->window), frame);
  EXPECT_EQ(rec->owner_window, frame);
  EXPECT_EQ(((const FN_WNDDATA*)rec->runtime_data)->kind, FN_WND_CHILD);
  EXPECT_EQ(rt_->frame_window, frame);  // a child does not become the frame
  ob_destroy_obinst(C, app);
}

}  // namespace
