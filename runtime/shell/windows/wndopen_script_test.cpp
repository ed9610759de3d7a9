// Scripts open and close windows through the global functions: Open with a
// parent window or a class name, a response window whose Open returns the
// value CloseWithReturn gives it in the message object, Close from the
// window's own close query, and sheets opened in an MDI frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "pasm.h"
#include "core/api/rterror.h"
#include "window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// A call of a global function by slot with the arguments pushed before it;
// the function answers what it answered.
std::string call(int slot, int argc) {
  return "    push_func_class systemfunctions\n    class_call " + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0\n    push_result\n";
}
std::string answer(int slot, int argc) { return call(slot, argc) + "    return 1, 0\n  end\n"; }
// The application's field, as a value or as a variable passed by
// reference.
std::string field(const std::string& name) { return "    push_this\n    push_const_ref member a_open." + name + "\n    dot 0\n"; }
std::string field_ref(const std::string& name) {
  return "    push_this\n    push_const_ref member a_open." + name + "\n    dot_lv 1\n";
}
std::string text(const std::string& s) { return "    push_const_string \"" + s + "\"\n    copy_const_string 1\n"; }

constexpr int kClose = KV_SYSSLOT_SYSTEMFUNCTIONS_CLOSE,
              kCloseWithReturn = KV_SYSSLOT_SYSTEMFUNCTIONS_CLOSEWITHRETURN_1,
              kCloseWithDouble = KV_SYSSLOT_SYSTEMFUNCTIONS_CLOSEWITHRETURN_2,
              kOpen = KV_SYSSLOT_SYSTEMFUNCTIONS_OPEN_1, kOpenParent = KV_SYSSLOT_SYSTEMFUNCTIONS_OPEN_2,
              kOpenNamed = KV_SYSSLOT_SYSTEMFUNCTIONS_OPEN_3, kOpenNamedParent = KV_SYSSLOT_SYSTEMFUNCTIONS_OPEN_4,
              kOpenSheet = KV_SYSSLOT_SYSTEMFUNCTIONS_OPENSHEET_1,
              kOpenSheetAt = KV_SYSSLOT_SYSTEMFUNCTIONS_OPENSHEET_2,
              kOpenWithParm = KV_SYSSLOT_SYSTEMFUNCTIONS_OPENWITHPARM_1, kSetNull = KV_SYSSLOT_SYSTEMFUNCTIONS_SETNULL;

std::string group_text(const std::string& library) {
  const std::string null_text = "    local string ls_null\n    push_local_var_rp ls_null\n" + call(kSetNull, 1) +
                                "    pop\n";
  return "group \"" + library + "\" \"a_open.apl\"\n"
         "global integer gi_seen\n" +
         // A main window whose close query closes it once more.
         "class w_main : window\n"
         "  event long closequery()\n    push_this\n" + call(kClose, 1) +
         "    pop\n    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n"
         "class w_other : w_main\nendclass\n"
         // A window whose close query keeps what Close(this) answers in a
         // field of its own, as compiled code assigns a call's result: the
         // argument popped and the result pushed in its place.
         "class w_guard : window\n  field integer ii_answer\n"
         "  event long closequery()\n    push_this\n    push_const_ref member w_guard.ii_answer\n    dot_lv 1\n"
         "    push_this\n    push_func_class systemfunctions\n    class_call 12, 1, 0\n"
         "    pop_n_times 1\n    assign_int 2\n    push_shared_var_lv gi_seen\n    push_this\n"
         "    push_const_ref member w_guard.ii_answer\n    dot 0\n    assign_int 0\n"
         "    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n"
         // Windows that close themselves while they are being opened.
         "class w_shut : window\n  event long open()\n    push_this\n" + call(kClose, 1) +
         "    pop\n    push_const_long 0\n    return 1, 0\n  end\nendclass\n"
         "class w_shut_active : window\n  event long activate()\n    push_this\n" + call(kClose, 1) +
         "    pop\n    push_const_long 0\n    return 1, 0\n  end\nendclass\n"
         "class w_resp : window\n  init windowtype = 3\nendclass\n"
         "class mdi_client : mdiclient\nendclass\n"
         "class w_frame : window\n  init windowtype = 4\n  init width = 1600\n  init height = 1200\n"
         "  control mdi_client\nendclass\n"
         "class a_open : application\n"
         "  field w_main iw_main\n  field window iw_any\n  field w_main iw_parent\n  field w_resp iw_resp\n"
         "  field w_main iw_sheet\n  field window iw_frame\n  field w_guard iw_guard\n"
         // 23-26: Open with a parent, with a class name, with both, and of
         // the response window.
         "  function integer of_open_parent()\n" + field_ref("iw_main") + field("iw_parent") + answer(kOpenParent, 2) +
         "  function integer of_open_named(string as_class)\n" + field_ref("iw_any") +
         "    push_local_var as_class\n" + answer(kOpenNamed, 2) +
         "  function integer of_open_named_parent(string as_class)\n" + field_ref("iw_any") +
         "    push_local_var as_class\n" + field("iw_parent") + answer(kOpenNamedParent, 3) +
         "  function integer of_open_resp()\n" + field_ref("iw_resp") + answer(kOpen, 1) +
         // 27-30: CloseWithReturn with a string, a double, a null string,
         // and on the main window.
         "  function integer of_return_text()\n" + field("iw_resp") + text("s") + answer(kCloseWithReturn, 2) +
         "  function integer of_return_double()\n" + field("iw_resp") +
         "    push_const_double 3.5\n    copy_const_double 1\n" + answer(kCloseWithDouble, 2) +
         "  function integer of_return_null()\n" + null_text + field("iw_resp") + "    push_local_var ls_null\n" +
         answer(kCloseWithReturn, 2) +
         "  function integer of_return_main()\n" + field("iw_main") + text("s") + answer(kCloseWithReturn, 2) +
         // 31-34: Close; a sheet into the frame, at a position; OpenWithParm.
         "  function integer of_close()\n" + field("iw_main") + answer(kClose, 1) +
         "  function integer of_sheet()\n" + field_ref("iw_sheet") + field("iw_frame") + answer(kOpenSheet, 2) +
         "  function integer of_sheet_at(integer ai_position)\n" + field_ref("iw_sheet") + field("iw_frame") +
         "    push_local_var ai_position\n" + answer(kOpenSheetAt, 3) +
         "  function integer of_open_parm()\n" + field_ref("iw_main") + text("p") + answer(kOpenWithParm, 2) +
         // 35-37: Open and Close of the guarded window, what its close query saw.
         "  function integer of_open_guard()\n" + field_ref("iw_guard") + answer(kOpen, 1) +
         "  function integer of_close_guard()\n" + field("iw_guard") + answer(kClose, 1) +
         "  function integer of_seen()\n    push_shared_var gi_seen\n    return 1, 0\n  end\n" +
         // Open of the main window, and OpenWithParm of it with a null text.
         "  function integer of_open_main()\n" + field_ref("iw_main") + answer(kOpen, 1) +
         "  function integer of_open_parm_null()\n" + null_text + field_ref("iw_main") +
         "    push_local_var ls_null\n" + answer(kOpenWithParm, 2) +
         "endclass\n";
}

// The application's own fields follow the ten of application.
constexpr uint32_t kApplicationFields = KV_SYSFIELDS_APPLICATION;
constexpr uint32_t kMainField = kApplicationFields, kAnyField = kApplicationFields + 1,
                   kParentField = kApplicationFields + 2, kRespField = kApplicationFields + 3,
                   kSheetField = kApplicationFields + 4, kFrameField = kApplicationFields + 5,
                   kGuardField = kApplicationFields + 6;
constexpr uint32_t kOpenParentSlot = kAppFirstOwnSlot, kOpenNamedSlot = kAppFirstOwnSlot + 1,
                   kOpenNamedParentSlot = kAppFirstOwnSlot + 2, kOpenRespSlot = kAppFirstOwnSlot + 3,
                   kReturnTextSlot = kAppFirstOwnSlot + 4, kReturnDoubleSlot = kAppFirstOwnSlot + 5,
                   kReturnNullSlot = kAppFirstOwnSlot + 6, kReturnMainSlot = kAppFirstOwnSlot + 7,
                   kCloseSlot = kAppFirstOwnSlot + 8, kSheetSlot = kAppFirstOwnSlot + 9,
                   kSheetAtSlot = kAppFirstOwnSlot + 10, kOpenParmSlot = kAppFirstOwnSlot + 11,
                   kOpenGuardSlot = kAppFirstOwnSlot + 12, kCloseGuardSlot = kAppFirstOwnSlot + 13,
                   kSeenSlot = kAppFirstOwnSlot + 14;

class ScriptOpen : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "open.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_open");
    ASSERT_NE(app_, nullptr);
    // Runtime errors are kept and the script goes on.
    rt_vm_state(C)->errors_absorbed = 1;
  }
  void TearDown() override {
    if (app_) ob_destroy_obinst(C, app_);
    ScriptedAppTest::TearDown();
  }

 public:
  // The application's function at the slot; its answer, -32768 for null.
  int32_t run(uint32_t slot, std::vector<OT_DATA_NODE> args = {}) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app_, nullptr, slot, (uint32_t)args.size(), args.data(), &result), OB_S_OK);
    EXPECT_EQ(result.type, OT_INTEGER);
    return (result.flags & OT_FLAG_NULL) ? -32768 : (int32_t)(int16_t)result.value;
  }

 protected:
  OT_DATA_NODE string_arg(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  // The application's window variable holding no instance, not null.
  void empty(uint32_t index) {
    ASSERT_EQ(ob_set_obinst_field(C, app_, index, nullptr), 1);
    ob_get_field_data(C, app_, index)->flags &= (uint16_t)~OT_FLAG_NULL;
  }
  OB_OBJECT* held(uint32_t index) { return ob_get_inst_field(C, app_, index); }
  HWND window_of(uint32_t index) {
    const FN_CTLDATA* rec = held(index) ? FN_CtlFromObj(C, held(index)) : nullptr;
    return rec ? rec->window : nullptr;
  }
  const OT_DATA_NODE* message(uint32_t index) { return ob_get_field_data(C, (OB_OBJECT*)rt_->message_object, index); }
  bool message_null(uint32_t index) { return (message(index)->flags & OT_FLAG_NULL) != 0; }
  std::string message_text() { return (const char*)ot_get_valptr(C, message(FN_MSG_STRINGPARM)); }
  double message_double() { return *(const double*)(uintptr_t)message(FN_MSG_DOUBLEPARM)->value; }

  OB_OBJECT* app_ = nullptr;
};

// A parent that is not an open window raises 20502 and leaves the variable
// as it was; an open one owns the window opened with it, with or without a
// class name. A class name gives an instance of that class in a variable
// of an ancestor; an unknown name gives -1 and no window, a null one null.
TEST_F(ScriptOpen, OpenTakesAParentWindowAndAClassName) {
  OB_OBJECT* parent = make("w_main");
  ASSERT_EQ(ob_set_obinst_field(C, app_, kParentField, parent), 1);
  EXPECT_EQ(run(kOpenParentSlot), -1);
  EXPECT_EQ(+C->rt_error_id, RT_ERR_NULL_OBJECT);
  EXPECT_EQ(held(kMainField), nullptr);
  EXPECT_TRUE(windows().empty());
  ob_destroy_obinst(C, parent);

  C->rt_error_id = 0;
  ASSERT_EQ(run(kOpenNamedSlot, {string_arg("w_main")}), 1);
  ASSERT_EQ(ob_set_obinst_field(C, app_, kParentField, held(kAnyField)), 1);
  HWND first = window_of(kAnyField);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(run(kOpenParentSlot), 1);
  EXPECT_EQ(GetWindow(window_of(kMainField), GW_OWNER), first);

  empty(kAnyField);
  EXPECT_EQ(run(kOpenNamedParentSlot, {string_arg("W_OTHER")}), 1);
  OB_OBJECT* other = held(kAnyField);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ob_get_obinst_class_id(C, other, nullptr), assembly_.classes.at("w_other"));
  EXPECT_EQ(GetWindow(window_of(kAnyField), GW_OWNER), first);
  EXPECT_EQ(+C->rt_error_id, 0);

  const size_t open_windows = windows().size();
  empty(kAnyField);
  EXPECT_EQ(run(kOpenNamedSlot, {string_arg("w_none")}), -1);
  EXPECT_EQ(+C->rt_error_id, 20522);
  EXPECT_EQ(windows().size(), open_windows);
  // A null class name: null, and nothing made.
  C->rt_error_id = 0;
  EXPECT_EQ(run(kOpenNamedSlot, {OT_DATA_NODE{0, 0x0D01, OT_STRING}}), -32768);
  EXPECT_EQ(held(kAnyField), nullptr);
  EXPECT_EQ(windows().size(), open_windows);
  EXPECT_EQ(+C->rt_error_id, 0);
}

// The response window's Open returns once the window has closed, and the
// message object then holds what CloseWithReturn gave: a string, a double,
// or null in all three fields (the answer null too).
struct Returned {
  uint32_t slot;
  int32_t answer;
  bool null;
  const char* text;
  double number;
};
const Returned* g_returned = nullptr;
int32_t g_return_answer = 0;
ScriptOpen* g_test = nullptr;

TEST_F(ScriptOpen, AResponseWindowsOpenReturnsTheValueItWasClosedWith) {
  const Returned cases[] = {
      {kReturnTextSlot, 1, false, "s", 0.0},
      {kReturnDoubleSlot, 1, false, "", 3.5},
      {kReturnNullSlot, -32768, true, nullptr, 0.0},
  };
  for (const Returned& c : cases) {
    SCOPED_TRACE(c.slot);
    g_returned = &c;
    g_test = this;
    g_return_answer = 0;
    struct Timer {
      static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        g_return_answer = g_test->run(g_returned->slot);
      }
    };
    SetTimer(nullptr, 0, 1, Timer::fire);
    EXPECT_EQ(run(kOpenRespSlot), 1);
    EXPECT_EQ(g_return_answer, c.answer);
    EXPECT_EQ(held(kRespField), nullptr);
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(message_null(FN_MSG_STRINGPARM), c.null);
    EXPECT_EQ(message_null(FN_MSG_DOUBLEPARM), c.null);
    EXPECT_EQ(message_null(FN_MSG_OBJECTPARM), c.null);
    if (c.null) continue;
    EXPECT_EQ(message_text(), c.text);
    EXPECT_EQ(message_double(), c.number);
    EXPECT_EQ(message(FN_MSG_OBJECTPARM)->value, 0u);
  }
}

// Open of a window that is open already brings it to the top and answers 1,
// with no second instance and the message object as it was; OpenWithParm
// with a null parameter opens the window, sets all three parameters null
// and answers null.
TEST_F(ScriptOpen, AnOpenWindowComesToTheTopAndANullParameterStillOpens) {
  ASSERT_EQ(run(kOpenNamedSlot, {string_arg("w_other")}), 1);
  HWND other = window_of(kAnyField);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(run(slot("a_open", "of_open_parm_null")), -32768);
  OB_OBJECT* main = held(kMainField);
  ASSERT_NE(main, nullptr);
  HWND window = window_of(kMainField);
  ASSERT_NE(window, nullptr);
  for (uint32_t field : {FN_MSG_STRINGPARM, FN_MSG_DOUBLEPARM, FN_MSG_OBJECTPARM})
    EXPECT_TRUE(message_null(field)) << field;

  SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(GetTopWindow(nullptr), other);
  const size_t open_windows = windows().size();
  EXPECT_EQ(run(slot("a_open", "of_open_main")), 1);
  EXPECT_EQ(held(kMainField), main);
  EXPECT_EQ(windows().size(), open_windows);
  EXPECT_EQ(GetTopWindow(nullptr), window);
  EXPECT_EQ(run(kOpenParmSlot), 1);
  for (uint32_t field : {FN_MSG_STRINGPARM, FN_MSG_DOUBLEPARM, FN_MSG_OBJECTPARM})
    EXPECT_TRUE(message_null(field)) << "the message object as it was: " << field;
}

// A window procedure that counts the close messages a window gets.
int g_closes = 0;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK count_closes(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) ++g_closes;
  return CallWindowProcA(g_previous, window, message, wparam, lparam);
}

// CloseWithReturn on a main window does nothing and answers -1; Close from
// the window's own close query answers 1 and sends no second close; the
// open function with a parameter writes it into the message object.
TEST_F(ScriptOpen, CloseAnswersWithoutASecondCloseFromTheCloseQuery) {
  ASSERT_EQ(run(kOpenParmSlot), 1);
  EXPECT_EQ(message_text(), "p");
  EXPECT_EQ(message_double(), 0.0);
  HWND window = window_of(kMainField);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(run(kReturnMainSlot), -1);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(message_text(), "p");

  g_closes = 0;
  g_previous = (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)count_closes);
  EXPECT_EQ(run(kCloseSlot), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(g_closes, 1);
  EXPECT_EQ(message_text(), "");
}

// Close(this) inside the close query answers 1, and the answer assigned to
// a field of the closing window arrives there.
TEST_F(ScriptOpen, TheCloseQuerysOwnCloseAnswerIsAssignedToItsField) {
  ASSERT_EQ(run(kOpenGuardSlot), 1);
  HWND window = window_of(kGuardField);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(run(kCloseGuardSlot), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(run(kSeenSlot), 1);
}

// A sheet opens in the MDI frame; given a sheet as its frame, the next one
// opens in that sheet's frame; a main window as the frame answers -1 and
// destroys the instance made for it.
TEST_F(ScriptOpen, SheetsOpenInTheFrameOfTheWindowTheyAreGiven) {
  ASSERT_EQ(run(kOpenNamedSlot, {string_arg("w_frame")}), 1);
  OB_OBJECT* frame_object = held(kAnyField);
  HWND frame = window_of(kAnyField);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(ob_set_obinst_field(C, app_, kFrameField, frame_object), 1);
  EXPECT_EQ(run(kSheetSlot), 1);
  HWND sheet = window_of(kSheetField);
  ASSERT_NE(sheet, nullptr);
  HWND client = GetParent(sheet);
  EXPECT_EQ(GetParent(client), frame);
  EXPECT_EQ(GetDlgCtrlID(client), FN_MDI_CLIENT_ID);

  ASSERT_EQ(ob_set_obinst_field(C, app_, kFrameField, held(kSheetField)), 1);
  empty(kSheetField);
  EXPECT_EQ(run(kSheetAtSlot, {OT_DATA_NODE{1, 0x0500, OT_INTEGER}}), 1);
  HWND second = window_of(kSheetField);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetParent(second), client);

  // Open again: the open sheet is activated in its client.
  EXPECT_EQ(run(kSheetSlot), 1);
  EXPECT_EQ((HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0), second);

  empty(kAnyField);
  ASSERT_EQ(run(kOpenNamedSlot, {string_arg("w_main")}), 1);
  ASSERT_EQ(ob_set_obinst_field(C, app_, kFrameField, held(kAnyField)), 1);
  empty(kSheetField);
  const size_t open_windows = windows().size();
  EXPECT_EQ(run(kSheetSlot), -1);
  EXPECT_EQ(held(kSheetField), nullptr);
  EXPECT_EQ(windows().size(), open_windows);
}

// A window whose open or activate event closes it ends inside its own
// opening: Open answers -1, the record and the object went with the
// window once, and no window is left.
TEST_F(ScriptOpen, AWindowClosingItselfWhileOpeningLeavesNothingBehind) {
  for (const char* name : {"w_shut", "w_shut_active"}) {
    SCOPED_TRACE(name);
    empty(kAnyField);
    const size_t open_windows = windows().size();
    EXPECT_EQ(run(kOpenNamedSlot, {string_arg(name)}), -1);
    EXPECT_EQ(held(kAnyField), nullptr);
    EXPECT_EQ(windows().size(), open_windows);
  }
  // The session goes on opening windows.
  empty(kAnyField);
  EXPECT_EQ(run(kOpenNamedSlot, {string_arg("w_main")}), 1);
  EXPECT_NE(window_of(kAnyField), nullptr);
}

}  // namespace
