// A window with real controls, as an application opens it: its controls'
// scripts run from the platform's input (a click at a button's centre, Enter
// on the default button, Alt and a mnemonic), opening and closing fire the
// window's and the controls' events in order, a close query that answers 1
// keeps the window and so does a user object inside it that refuses, Tab
// goes round the controls, and the controls are numbered from 1000. The
// scripts log the events through an external function of a small library,
// from which the test reads the log back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/api/fnmsgloop.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "pasm.h"
#include "window_layer_fixture.h"
#include "windows.h"

namespace {

// Event codes as the scripts log them, one hexadecimal digit each.
enum Code {
  kSaveMade = 1, kSaveClicked, kOkMade, kOkClicked, kOpen, kResize, kShow, kActivate, kCloseQuery, kClose,
  kSaveEnded, kOkEnded, kGuardAsked
};

using Log = std::vector<int32_t>;

// The external function every logging class declares, and its call from a
// script of the class cls.
const std::string kLogFunction =
    "  external function long lf_log(long al_code) library \"kv_eventlog.dll\" alias \"kv_log_event\"\n";
std::string log_code(const std::string& cls, int code) {
  return "    push_const_long " + std::to_string(code) + "\n    eventcall " + cls + ".lf_log, 1, 0, 0\n    pop\n";
}

std::string event(const std::string& cls, const std::string& head, int code,
                  const std::string& result = "push_const_long 0") {
  return "  event long " + head + "\n" + log_code(cls, code) + "    " + result + "\n    return 1, 0\n  end\n";
}

std::string button(const std::string& name, const std::string& text, int y, const std::string& inits, int made,
                   int clicked, int ended) {
  return "class " + name + " : commandbutton\n  init text = \"" + text + "\"\n  init x = 64\n  init y = " +
         std::to_string(y) + "\n  init width = 480\n  init height = 128\n" + inits + kLogFunction +
         event(name, "constructor()", made) + event(name, "clicked()", clicked) + event(name, "destructor()", ended) +
         "endclass\n";
}

std::string radio(const std::string& name, int y) {
  return "class " + name + " : radiobutton\n  init text = \"" + name + "\"\n  init x = 640\n  init y = " +
         std::to_string(y) + "\n  init width = 400\n  init height = 64\nendclass\n";
}

// A user object whose close query logs and refuses while ib_refuse is set:
// it marks the message processed and answers 0.
const std::string kGuard =
    "class u_guard : userobject\n  init x = 64\n  init y = 64\n  init width = 400\n  init height = 200\n"
    "  field message io_msg\n  field integer ib_refuse\n" + kLogFunction +
    "  event long ue_query(unsignedlong source, boolean logoff)\n" + log_code("u_guard", kGuardAsked) +
    "    push_this\n    push_const_ref member u_guard.io_msg\n    dot 0\n"
    "    push_const_ref member message.processed\n    dot_lv 1\n"
    "    push_this\n    push_const_ref member u_guard.ib_refuse\n    dot 0\n    assign_int 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";

std::string open_function(const std::string& name, const std::string& window) {
  return "  function integer " + name + "()\n    local " + window + " lw_main\n    push_local_var_rp lw_main\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_acc.apl\"\n"
         "global long gl_keep\n" +
         button("cb_save", "&Save", 64, "  init taborder = 10\n", kSaveMade, kSaveClicked, kSaveEnded) +
         button("cb_ok", "OK", 256, "  init taborder = 20\n  init default = true\n", kOkMade, kOkClicked, kOkEnded) +
         "class sle_name : singlelineedit\n  init x = 64\n  init y = 448\n  init width = 480\n  init height = 96\n"
         "  init taborder = 30\nendclass\n"
         "class gb_choice : groupbox\n  init text = \"Choice\"\n  init x = 600\n  init y = 32\n  init width = 500\n"
         "  init height = 420\nendclass\n" +
         radio("rb_one", 96) + radio("rb_two", 192) + radio("rb_three", 288) + radio("rb_four", 520) +
         radio("rb_five", 620) +
         "class w_acc : window\n  init title = \"Accept\"\n  init width = 1200\n  init height = 800\n"
         "  control cb_save, cb_ok, sle_name, rb_five, rb_one, gb_choice, rb_three, rb_four, rb_two\n" + kLogFunction +
         event("w_acc", "open()", kOpen) +
         event("w_acc", "resize(unsignedlong sizetype, integer newwidth, integer newheight)", kResize) +
         event("w_acc", "show(boolean show, long status)", kShow) + event("w_acc", "activate()", kActivate) +
         event("w_acc", "closequery()", kCloseQuery, "push_shared_var gl_keep") + event("w_acc", "close()", kClose) +
         "endclass\n" + kGuard +
         "class w_guarded : window\n  init title = \"Guarded\"\n  init width = 800\n  init height = 600\n"
         "  control u_guard\n" + kLogFunction +
         event("w_guarded", "closequery()", kCloseQuery, "push_shared_var gl_keep") +
         event("w_guarded", "close()", kClose) +
         "endclass\n"
         "class a_acc : application\n" + open_function("of_open", "w_acc") +
         "  function long of_keep(long keep)\n    push_shared_var_lv gl_keep\n    push_local_var keep\n"
         "    assign_long 0\n    push_const_long 0\n    return 1, 0\n  end\n" +
         open_function("of_open_guarded", "w_guarded") + kLogFunction +
         "  function long of_log(long al_code)\n    push_local_var al_code\n    eventcall a_acc.lf_log, 1, 0, 0\n"
         "    pop\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

class WindowAccept : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    // The same module the scripts' calls load.
    log_library_ = LoadLibraryA("kv_eventlog.dll");
    ASSERT_NE(log_library_, nullptr);
    take_events_ =
        reinterpret_cast<TakeEvents>(reinterpret_cast<void*>(GetProcAddress(log_library_, "kv_take_events")));
    ASSERT_NE(take_events_, nullptr);
    take_log();
    start_app(group_text, "accept.kvl", "a_acc");
    if (HasFatalFailure()) return;
    ASSERT_EQ(ob_modify_event(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_guard")), "ue_query",
                              "kvm_queryendsession"),
              1);
  }
  void TearDown() override {
    ScriptedAppTest::TearDown();
    if (log_library_) FreeLibrary(log_library_);
  }
  // The codes logged since the last call, in order.
  Log take_log() {
    Log codes(64);
    const int32_t held = take_events_(codes.data(), (int32_t)codes.size());
    EXPECT_LE(held, (int32_t)codes.size());
    codes.resize((size_t)std::min<int32_t>(held, (int32_t)codes.size()));
    return codes;
  }
  // The window one of the application's functions opens.
  HWND open(const char* function = "of_open") { return open_by(slot("a_acc", function)); }
  void key(UINT vk, std::initializer_list<UINT> held = {}) {
    for (UINT h : held) kvplat_input_key(h, TRUE);
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
    for (UINT h : held) kvplat_input_key(h, FALSE);
    pump();
  }
  void click_centre(HWND control) {
    click_at_centre(control);
    pump();
  }

 private:
  using TakeEvents = int32_t (*)(int32_t* out, int32_t capacity);
  HMODULE log_library_ = nullptr;
  TakeEvents take_events_ = nullptr;
};

TEST_F(WindowAccept, OpeningRunsTheControlsConstructorsThenOpenResizeShowAndActivate) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  pump();
  EXPECT_EQ(take_log(), (Log{kSaveMade, kOkMade, kOpen, kResize, kShow, kActivate}));
  HWND save = GetDlgItem(window, 1000), ok = GetDlgItem(window, 1001);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(ok, nullptr);
  // The other controls are numbered from 1000 in the window's order, the
  // radio buttons by their groups: the three in the group box 1 to 3, the
  // two outside it 4 and 5, each group from the top.
  const struct {
    const char* text;
    int id;
  } ids[] = {{"", 1002}, {"rb_one", 1}, {"rb_two", 2}, {"rb_three", 3}, {"rb_four", 4}, {"rb_five", 5},
             {"Choice", 1003}};
  for (const auto& c : ids) {
    char shown[16] = "";
    GetWindowTextA(GetDlgItem(window, c.id), shown, sizeof shown);
    EXPECT_STREQ(shown, c.text) << c.id;
  }
  char text[16] = "";
  GetWindowTextA(save, text, sizeof text);
  EXPECT_STREQ(text, "&Save");
  // The first button of the ring has the focus and the default look; the
  // edit gives the look back to the window's default button.
  EXPECT_EQ(GetFocus(), save);
  EXPECT_EQ(GetWindowLongA(save, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  SetFocus(GetDlgItem(window, 1002));
  EXPECT_EQ(GetWindowLongA(save, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  const std::string dir = KV_BIN_DIR "/../test-output";
  mkdir(dir.c_str(), 0755);
  const std::string png = dir + "/window_accept.png";
  UpdateWindow(window);
  ASSERT_TRUE(kvplat_screenshot(window, png.c_str())) << png;
}

// The click at the button's centre runs its clicked script once; Enter
// presses the default button, and nothing once it is disabled; Alt+S
// presses the button whose text marks S.
TEST_F(WindowAccept, ClicksEnterAndTheMnemonicPressTheirButtonsOnce) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  pump();
  take_log();
  HWND save = GetDlgItem(window, 1000), ok = GetDlgItem(window, 1001);
  click_centre(save);
  EXPECT_EQ(take_log(), (Log{kSaveClicked}));
  click_centre(ok);
  EXPECT_EQ(take_log(), (Log{kOkClicked}));

  SetFocus(GetDlgItem(window, 1002));
  pump();
  key(VK_RETURN);
  EXPECT_EQ(take_log(), (Log{kOkClicked})) << "Enter presses the default button";
  EnableWindow(ok, FALSE);
  key(VK_RETURN);
  EXPECT_EQ(take_log(), Log{}) << "a disabled default button is not pressed";
  EnableWindow(ok, TRUE);

  key('S', {VK_MENU});
  EXPECT_EQ(take_log(), (Log{kSaveClicked})) << "Alt+S presses &Save";
  EXPECT_EQ(GetFocus(), save);
}

// The external function's answer, how many codes the log holds, is the
// call's result in the script.
TEST_F(WindowAccept, AScriptTakesTheExternalFunctionsAnswer) {
  for (const int32_t n : {1, 2}) {
    OT_DATA_NODE code{(uint32_t)(40 + n), 0, OT_LONG};
    EXPECT_EQ(call(slot("a_acc", "of_log"), {code}), n);
  }
  EXPECT_EQ(take_log(), (Log{41, 42}));
}

TEST_F(WindowAccept, TabAndShiftTabGoRoundTheControls) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  pump();
  HWND save = GetDlgItem(window, 1000), ok = GetDlgItem(window, 1001), edit = GetDlgItem(window, 1002);
  SetFocus(save);
  const struct {
    bool back;
    HWND to;
  } moves[] = {{false, ok}, {false, edit}, {false, save}, {true, edit}, {true, ok}};
  for (const auto& m : moves) {
    if (m.back)
      key(VK_TAB, {VK_SHIFT});
    else
      key(VK_TAB);
    EXPECT_EQ(GetFocus(), m.to) << (m.back ? "Shift+Tab" : "Tab");
  }
}

// A close query that answers 1 keeps the window; agreed, the window's
// close runs and then its controls' destructors.
TEST_F(WindowAccept, ACloseQueryOfOneKeepsTheWindowAndClosingEndsTheControls) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  pump();
  take_log();
  OT_DATA_NODE keep{1, 0, OT_LONG};
  call(slot("a_acc", "of_keep"), {keep});
  PostMessageA(window, WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(take_log(), (Log{kCloseQuery}));

  keep.value = 0;
  call(slot("a_acc", "of_keep"), {keep});
  PostMessageA(window, WM_CLOSE, 0, 0);
  FN_AppMessageLoop(C);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(take_log(), (Log{kCloseQuery, kClose, kSaveEnded, kOkEnded}));
}

// A user object inside the window refuses the close query, though the
// window's own script agrees: the window stays. Once the user object
// agrees, the window closes.
TEST_F(WindowAccept, AUserObjectsRefusalOfTheCloseQueryKeepsItsWindow) {
  HWND window = open("of_open_guarded");
  ASSERT_NE(window, nullptr);
  pump();
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  ASSERT_NE(rec, nullptr);
  const FN_CTLDATA* guard = rec->first_child;
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(guard->class_id, (uint32_t)KV_SYSCLASS_USEROBJECT);
  OB_OBJECT* guard_object = guard->object;
  const uint32_t first = ob_get_first_user_field(C, guard_object);
  ASSERT_EQ(ob_set_obinst_field(C, guard_object, first, (OB_OBJECT*)rt_->message_object), 1);
  take_log();
  OT_DATA_NODE keep{0, 0, OT_LONG};
  call(slot("a_acc", "of_keep"), {keep});
  for (const int16_t refuse : {1, 0}) {
    SCOPED_TRACE(refuse);
    ob_set_int_field(C, guard_object, first + 1, refuse);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (refuse) {
      pump();
      EXPECT_TRUE(IsWindow(window));
      EXPECT_EQ(take_log(), (Log{kCloseQuery, kGuardAsked}));
    } else {
      FN_AppMessageLoop(C);
      EXPECT_FALSE(IsWindow(window));
      EXPECT_EQ(take_log(), (Log{kCloseQuery, kGuardAsked, kClose}));
    }
  }
}

}  // namespace
