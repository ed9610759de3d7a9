// Controls of an opened window whose messages and commands run their
// objects' scripts: a click, the script's value as the message's answer
// (with and without the previous procedure), custom messages and the
// catch-all, a list's selection, a rectangle handed back by reference, the
// object's units fields of a move, a size and a hide, commands and messages
// whose scripts close the window, and the runtime's messages that scripts
// cannot abuse.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shellstate.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "globalmem.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "kvroi.h"
#include "shell/api/fnrtctx.h"
#include "shell/ownerdraw/fnowner.h"
#include "kvsysevents.h"
#include "kvsysslots.h"
#include "shell/windows/window_layer_fixture.h"
#include "winbtn.h"
#include "winctl.h"
#include "windows.h"

namespace {

// Instructions: this.<field> := <value instructions> (of the assignment's
// type), and a routine's end with a value.
std::string assign(const std::string& cls, const std::string& field, const std::string& value,
                   const std::string& how = "assign_long") {
  return "    push_this\n    push_const_ref member " + cls + "." + field + "\n    dot_lv 1\n" + value + "    " + how +
         " 2\n";
}
std::string field(const std::string& cls, const std::string& name) {
  return "    push_this\n    push_const_ref member " + cls + "." + name + "\n    dot 0\n";
}
// The field's value plus 0: a value of the expression stack's own.
std::string sum(const std::string& cls, const std::string& name) {
  return field(cls, name) + "    push_const_long 0\n    add_long\n";
}
std::string count(const std::string& cls, const std::string& name) {
  return assign(cls, name, field(cls, name) + "    push_const_long 1\n    add_long\n");
}
const std::string kReturn0 = "    push_const_long 0\n    return 1, 0\n  end\n";
// gl_order = gl_order * 16 + code: the order in which the scripts ran.
std::string ran(int code) {
  return "    push_shared_var_lv gl_order\n    push_shared_var gl_order\n    push_const_long 16\n    mult_long\n"
         "    push_const_long " + std::to_string(code) + "\n    add_long\n    assign_long 0\n";
}
enum Ran { kButtonClicked = 1, kWindowCatchAll = 2 };

// The scripts. The button counts its clicks, answers setcursor with
// il_cursor after setting the message's processed field to ib_processed,
// and copies its x, width and visible fields when it is moved, sized or
// hidden. The list keeps the index of its selection; the edit hands back
// 99 as the left of a rectangle. The window answers its custom messages and
// counts what reaches its catch-all; both note in gl_order when they ran.
std::string group_text(const std::string& library) {
  std::string s = "group \"" + library + "\" \"a_ctl.apl\"\nglobal long gl_order\n";
  s += "class w_host : window\n  field long il_others\n";
  s += "  event long ue_first(unsignedlong wparam, long lparam)\n    push_const_long 101\n    return 1, 0\n  end\n";
  s += "  event long ue_last(unsignedlong wparam, long lparam)\n    push_const_long 175\n    return 1, 0\n  end\n";
  s += "  event long other(unsignedlong wparam, long lparam)\n" + count("w_host", "il_others") + ran(kWindowCatchAll) +
       "    push_local_var wparam\n    push_const_ulong 11\n    eq_ulong\n    jumpfalse pass\n"
       "    push_const_long 7\n    return 1, 0\n  pass:\n" + kReturn0;
  s += "endclass\n";
  s += "class cb_go : commandbutton\n  field long il_clicks\n  field long il_cursor\n  field integer ib_processed\n"
       "  field message io_msg\n  field integer ii_x\n  field integer ii_width\n  field integer ii_visible\n"
       "  field integer ii_helpx\n  field integer ii_helpy\n";
  s += "  event long clicked()\n" + count("cb_go", "il_clicks") + ran(kButtonClicked) + kReturn0;
  s += "  event long setcursor(long hw, unsignedinteger hit, unsignedinteger msgno)\n" +
       field("cb_go", "io_msg") + "    push_const_ref member message.processed\n    dot_lv 1\n" +
       field("cb_go", "ib_processed") + "    assign_int 2\n" + field("cb_go", "il_cursor") + "    return 1, 0\n  end\n";
  s += "  event long moved(integer xpos, integer ypos)\n" + assign("cb_go", "ii_x", field("cb_go", "x"), "assign_int") +
       kReturn0;
  s += "  event long resized(unsignedlong how, integer newwidth, integer newheight)\n" +
       assign("cb_go", "ii_width", field("cb_go", "width"), "assign_int") + kReturn0;
  s += "  event long shown(boolean show, long status)\n" +
       assign("cb_go", "ii_visible", field("cb_go", "visible"), "assign_int") + kReturn0;
  s += "  event long help(integer xpos, integer ypos)\n" +
       assign("cb_go", "ii_helpx", "    push_local_var xpos\n", "assign_int") +
       assign("cb_go", "ii_helpy", "    push_local_var ypos\n", "assign_int") + kReturn0;
  s += "endclass\n";
  // A button whose clicked and getfocus scripts close the window in its
  // field.
  const std::string close_target = field("cb_close", "iw_target") +
                                   "    push_func_class systemfunctions\n    class_call 12, 1, 0\n    push_result\n"
                                   "    pop\n" + kReturn0;
  s += "class cb_close : commandbutton\n  field window iw_target\n";
  s += "  event long clicked()\n" + close_target;
  s += "  event long getfocus()\n" + close_target;
  s += "endclass\n";
  // A button whose clicked script closes the window in its field and then
  // still writes its own field and logs it; its destructor logs 2.
  s += "class n_log : nonvisualobject\n  field long il_log\nendclass\n";
  s += "class w_plain : window\nendclass\n";
  // A button whose first click sends its window the command of the button
  // il_button with word parameter il_word, from inside its script: the
  // window and the button as the fields' own values, the word as a value
  // of the expression stack's own.
  s += "class cb_relay : commandbutton\n  field long il_clicks\n  field long il_window\n  field long il_word\n"
       "  field long il_button\n";
  s += "  event long clicked()\n" + count("cb_relay", "il_clicks") + field("cb_relay", "il_clicks") +
       "    push_const_long 1\n    eq_long\n    jumpfalse done\n" + field("cb_relay", "il_window") +
       "    push_const_int 273\n" + sum("cb_relay", "il_word") + field("cb_relay", "il_button") +
       "    push_func_class systemfunctions\n    class_call 245, 4, 0\n    push_result\n    pop\n  done:\n" + kReturn0;
  s += "endclass\n";
  // An object that can stand for the message object: its fields 1 to 6
  // take numbers as the message's do, but the word parameter's keeps 16
  // bits.
  s += "class n_words : nonvisualobject\n  field long il_handle\n  field long il_number\n  field integer ii_word\n"
       "  field long il_long\n  field boolean ib_processed\n  field long il_return\nendclass\n";
  s += "class cb_quit : commandbutton\n  field window iw_target\n  field n_log io_log\n  field long il_after\n";
  const auto logged = [](const std::string& digit) {
    const std::string log = field("cb_quit", "io_log");
    return log + "    push_const_ref member n_log.il_log\n    dot_lv 1\n" + log +
           "    push_const_ref member n_log.il_log\n    dot 0\n    push_const_long 16\n    mult_long\n" + digit +
           "    add_long\n    assign_long 2\n";
  };
  s += "  event long clicked()\n" + field("cb_quit", "iw_target") +
       "    push_func_class systemfunctions\n    class_call 12, 1, 0\n    push_result\n    pop\n" +
       assign("cb_quit", "il_after", "    push_const_long 1\n") + logged(field("cb_quit", "il_after")) + kReturn0;
  s += "  event long destructor()\n" + logged("    push_const_long 2\n") + kReturn0;
  s += "endclass\n";
  s += "class lb_pick : listbox\n  field integer ii_index\n";
  s += "  event long selectionchanged(integer index)\n" +
       assign("lb_pick", "ii_index", "    push_local_var index\n", "assign_int") + kReturn0;
  s += "endclass\n";
  s += "class u_panel : userobject\n  field message io_msg\n  field integer ib_refuse\n";
  s += "  event long ue_first(unsignedlong wparam, long lparam)\n    push_const_long 201\n    return 1, 0\n  end\n";
  // Answers the close query 0 (refusing) when ib_refuse is set.
  s += "  event long ue_query(unsignedlong source, boolean logoff)\n" + field("u_panel", "io_msg") +
       "    push_const_ref member message.processed\n    dot_lv 1\n" + field("u_panel", "ib_refuse") +
       "    assign_int 2\n" + kReturn0;
  s += "endclass\n";
  // A button whose clicked and user event ue_press count in their fields:
  // the tests bind them anew between commands.
  s += "class cb_rebind : commandbutton\n  field long il_clicks\n  field long il_presses\n";
  s += "  event long clicked()\n" + count("cb_rebind", "il_clicks") + kReturn0;
  s += "  event long ue_press()\n" + count("cb_rebind", "il_presses") + kReturn0;
  s += "endclass\n";
  s += "class sle_box : singlelineedit\n";
  s += "  event long getrect(ref long left, ref long top, ref long right, ref long bottom)\n"
       "    push_local_argref_rp left\n    push_const_long 99\n    assign_long 1\n" + kReturn0;
  s += "endclass\n";
  return s;
}

// Which system event each scripted event stands for.
const struct {
  const char* cls;
  const char* event;
  const char* sys_event;
} kBindings[] = {
    {"w_host", "ue_first", "kvm_custom01"},     {"w_host", "ue_last", "kvm_custom75"},
    {"cb_go", "clicked", "kvm_bnclicked"},      {"cb_go", "setcursor", "kvm_setcursor"},
    {"cb_go", "moved", "kvm_move"},             {"cb_go", "resized", "kvm_size"},
    {"cb_go", "shown", "kvm_showwindow"},       {"cb_go", "help", "kvm_help"},
    {"cb_close", "clicked", "kvm_bnclicked"},   {"cb_close", "getfocus", "kvm_bnsetfocus"},
    {"cb_quit", "clicked", "kvm_bnclicked"},      {"cb_relay", "clicked", "kvm_bnclicked"},
    {"cb_quit", "destructor", "kvm_destructor"}, {"cb_rebind", "clicked", "kvm_bnclicked"},
    {"lb_pick", "selectionchanged", "kvm_lbnselchange"},
    {"sle_box", "getrect", "kvm_emgetrect"},     {"u_panel", "ue_first", "kvm_custom01"},
    {"u_panel", "ue_query", "kvm_queryendsession"},
};

// The previous procedure of buttons as the tests see it: the class's own,
// counting the messages that reach it.
WNDPROC button_class_proc = nullptr;
int reached_previous = 0;
LRESULT CALLBACK counting_button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ++reached_previous;
  return CallWindowProcA(button_class_proc, window, message, wparam, lparam);
}

// The previous procedure of edits in the display-only test: the class's
// own, counting the key-downs that reach it.
WNDPROC edit_class_proc = nullptr;
int reached_edit = 0;
LRESULT CALLBACK counting_edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN) ++reached_edit;
  return CallWindowProcA(edit_class_proc, window, message, wparam, lparam);
}
bool edit_sees(HWND edit, UINT key) {
  reached_edit = 0;
  SendMessageA(edit, WM_KEYDOWN, key, 0);
  return reached_edit > 0;
}
// A control the test subclasses itself.
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// A family's kept class procedure given back as it was: the tests' stand-in
// windows of other classes must not be what later real controls of the
// family reach. The windows that need it are destroyed before.
struct SlotKept {
  explicit SlotKept(uint32_t s) : slot(s), kept(FN_CtlProcSlot(s)) {}
  ~SlotKept() { FN_CtlProcSlotSet(slot, kept); }
  uint32_t slot;
  WNDPROC kept;
};

// Clocks under which a garbage collection is never due, or due at every
// check.
uint32_t KVAPI ticks_never_due() { return 0; }
uint32_t KVAPI ticks_always_due() {
  static uint32_t now = 0;
  return now += 0x10000000u;
}

// A radio button's group as the grouping of a window's radio buttons
// leaves it: the group box and the first and last ids.
struct RadioIds {
  HWND group_box;
  int32_t first, last;
};

class ControlEvents : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    start_events();
    if (HasFatalFailure()) return;
    std::string error;
    assembly_ = pasm_assemble(C, group_text(scratch_.file("ctl.kvl")), &error);
    ASSERT_TRUE(assembly_.ok) << error;
    for (const auto& b : kBindings)
      ASSERT_EQ(ob_modify_event(C, handle(b.cls), b.event, b.sys_event), 1) << b.cls << "." << b.event;
    host_object_ = ob_create_obinst(C, handle("w_host"));
    ASSERT_EQ(FN_WndOpen(C, host_object_, nullptr), 1);
    host_ = FN_CtlFromObj(C, host_object_)->window;
    MoveWindow(host_, 0, 0, 300, 200, TRUE);
  }
  void TearDown() override {
    if (IsWindow(host_)) DestroyWindow(host_);
    stop_events();
    WindowLayerTest::TearDown();
  }
  OB_CLASS_HNDL handle(const char* cls) { return OB_HNDL(assembly_.group_id, assembly_.classes.at(cls)); }

  // A control of the window as control creation makes it: its window of
  // that class, its record tied to it, and the family's procedure in place
  // of the class's.
  HWND control(const char* cls, uint32_t class_id, const char* window_class, DWORD style, WNDPROC procedure,
               uint32_t slot, OB_OBJECT** object, HWND parent = nullptr, int id = 0) {
    *object = cls ? ob_create_obinst(C, handle(cls)) : nullptr;
    if (!cls) ob_instantiate_system_object(C, class_id, object);
    HWND window = CreateWindowExA(0, window_class, "Go", WS_CHILD | WS_VISIBLE | style, 10, 10, 80, 24,
                                  parent ? parent : host_, (HMENU)(uintptr_t)(id ? id : 1000 + next_id_++), nullptr,
                                  nullptr);
    EXPECT_NE(window, nullptr);
    auto* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    memset(rec, 0, sizeof *rec);
    rec->class_id = class_id;
    rec->object = *object;
    rec->window = window;
    rec->owns_object = 1;
    FN_CtlActivate(C, rec, host_);
    // Listed among the window's controls, first to last.
    FN_CTLDATA** last = &FN_CtlFromWnd(host_)->first_child;
    while (*last) last = &(*last)->next_sibling;
    *last = rec;
    if (!procedure) return window;  // a class of the window layer's own
    const WNDPROC previous = (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)procedure);
    if (slot == FN_PROC_BUTTON) {
      button_class_proc = previous;
      FN_CtlProcSlotSet(slot, counting_button_proc);
    } else {
      FN_CtlProcSlotSet(slot, previous);
    }
    return window;
  }
  // A push button of the class (null: the system class's own) as control
  // creation makes it.
  HWND button(const char* cls, OB_OBJECT** object, HWND parent = nullptr) {
    return control(cls, KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd, FN_PROC_BUTTON,
                   object, parent);
  }
  uint32_t user_field(OB_OBJECT* object, uint32_t k) { return ob_get_first_user_field(C, object) + k; }
  void set_bool(OB_OBJECT* object, uint32_t field, bool value) {
    const OT_DATA_NODE item{value ? 1u : 0u, OB_FLD_FLAGS_INT, OT_BOOLEAN};
    ASSERT_GE(ob_set_field(C, object, field, &item), 0);
  }
  // The window's current default button: a command button that counts
  // the key-downs reaching it (reached_previous).
  HWND default_button() {
    OB_OBJECT* object = nullptr;
    HWND ok = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                      FN_PROC_BUTTON, &object);
    ((FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data)->current_default = ok;
    return ok;
  }
  static int beeps() {
    std::ifstream in(std::string(kvplat_root()) + "/requests.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("MessageBeep", 0) == 0;
    return n;
  }
  static void pump() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_OBJECT* host_object_ = nullptr;
  HWND host_ = nullptr;
  int next_id_ = 0;
};

TEST_F(ControlEvents, AClickAtAButtonsCentreRunsItsClickedScriptOnce) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go);
  pump();
  click_at_centre(button);
  pump();
  EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), 1);
}

// F1 on a focused button asks its window for help on it: the button's help
// event runs with the pointer's position (in units). A button without a
// help script asks in vain, and a posted help message without a readable
// record does nothing.
TEST_F(ControlEvents, FOneRunsTheFocusedControlsHelpEventWithThePointer) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go);
  OB_OBJECT* plain = nullptr;
  HWND other = control(nullptr, KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                       FN_PROC_BUTTON, &plain);
  pump();
  kvplat_input_mouse_move(33, 44);
  const struct {
    HWND focus;
    int x, y;  // what the help event stored
  } cases[] = {{other, 0, 0}, {button, FN_ConvertUnits(33, 1), FN_ConvertUnits(44, 2)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    SetFocus(c.focus);
    pump();
    kvplat_input_key(VK_F1, TRUE);
    kvplat_input_key(VK_F1, FALSE);
    pump();
    EXPECT_EQ(c.x, ob_get_int_field(C, go, user_field(go, 7)));
    EXPECT_EQ(c.y, ob_get_int_field(C, go, user_field(go, 8)));
  }
  ob_set_int_field(C, go, user_field(go, 7), 0);
  PostMessageA(host_, WM_HELP, 0, 12345);
  pump();
  EXPECT_EQ(0, ob_get_int_field(C, go, user_field(go, 7)));
}

// The script's value answers the message and the previous procedure is
// left out; a value of 0 with processed set answers 0, also without it; a
// value of 0 alone lets the previous procedure answer.
TEST_F(ControlEvents, TheScriptsValueAnswersTheMessage) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go);
  ASSERT_EQ(ob_set_obinst_field(C, go, user_field(go, 3), (OB_OBJECT*)rt_->message_object), 1);
  const struct {
    int32_t value;
    int16_t processed;
    LRESULT answer;
    bool previous;
  } cases[] = {{5, 0, 5, false}, {0, 1, 0, false}, {0, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value * 10 + c.processed);
    ob_set_long_field(C, go, user_field(go, 1), c.value);
    ob_set_int_field(C, go, user_field(go, 2), c.processed);
    reached_previous = 0;
    const LRESULT answer = SendMessageA(button, WM_SETCURSOR, (WPARAM)button, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (!c.previous) {
      EXPECT_EQ(answer, c.answer);
    }
    EXPECT_EQ(reached_previous > 0, c.previous);
  }
}

// Messages 0x400 and 0x44A of a window are its first and last custom
// events; what a window does not script reaches its catch-all, a runtime
// message with an address that names no request of the session does
// nothing at all.
TEST_F(ControlEvents, CustomMessagesAndTheCatchAll) {
  EXPECT_EQ(SendMessageA(host_, 0x400, 0, 0), 101);
  EXPECT_EQ(SendMessageA(host_, 0x44A, 0, 0), 175);
  EXPECT_EQ(SendMessageA(host_, 0x44B, 11, 0), 7);
  EXPECT_EQ(SendMessageA(host_, WM_GETDLGCODE, 11, 0), 7);
  pump();
  const int32_t others = ob_get_long_field(C, host_object_, ob_get_first_user_field(C, host_object_));
  PostMessageA(host_, 0x805, 0, 12345);
  pump();
  EXPECT_TRUE(IsWindow(host_));
  EXPECT_EQ(ob_get_long_field(C, host_object_, ob_get_first_user_field(C, host_object_)), others);
}

// A list's selection change passes the selected item counted from 1, or -1
// when nothing is selected.
TEST_F(ControlEvents, AListsSelectionChangePassesItsItem) {
  OB_OBJECT* pick = nullptr;
  HWND list = control("lb_pick", KV_SYSCLASS_LISTBOX, "listbox", LBS_NOTIFY, FN_ListBoxWnd, FN_PROC_LISTBOX, &pick);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "one");
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "two");
  const WPARAM selchange = MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE);
  SendMessageA(host_, WM_COMMAND, selchange, (LPARAM)list);
  EXPECT_EQ(ob_get_int_field(C, pick, user_field(pick, 0)), -1);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SendMessageA(host_, WM_COMMAND, selchange, (LPARAM)list);
  EXPECT_EQ(ob_get_int_field(C, pick, user_field(pick, 0)), 2);
}

// The rectangle the script changes by reference goes back to a writable
// record in pixels; a record that cannot be written stays as it was.
TEST_F(ControlEvents, ARectangleHandedBackByReferenceIsWrittenOnlyWhereItCan) {
  OB_OBJECT* box = nullptr;
  HWND edit = control("sle_box", KV_SYSCLASS_SINGLELINEEDIT, "edit", 0, FN_SingleLineEditWnd, FN_PROC_EDIT, &box);
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  const RECT original{1, 2, 3, 4};
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    RECT* record = (RECT*)page;
    mprotect(page, 4096, PROT_READ | PROT_WRITE);
    *record = original;
    if (!writable) mprotect(page, 4096, PROT_READ);
    SendMessageA(edit, 0x402, 0, (LPARAM)record);
    EXPECT_EQ(record->left, writable ? FN_ConvertUnits(99, 3) : original.left);
    EXPECT_EQ(record->right, original.right);
  }
  munmap(page, 4096);
}

// Moved, sized or hidden, the control's object holds its new position,
// size and visibility before its event runs.
TEST_F(ControlEvents, AControlsFieldsFollowItBeforeItsEventRuns) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go);
  MoveWindow(button, 40, 30, 80, 24, TRUE);
  EXPECT_EQ(ob_get_int_field(C, go, user_field(go, 4)), FN_ConvertUnits(40, 1));
  MoveWindow(button, 40, 30, 120, 24, TRUE);
  EXPECT_EQ(ob_get_int_field(C, go, user_field(go, 5)), FN_ConvertUnits(120, 1));
  ob_set_int_field(C, go, user_field(go, 6), 5);
  ShowWindow(button, SW_HIDE);
  EXPECT_EQ(ob_get_int_field(C, go, user_field(go, 6)), 0);
  EXPECT_EQ(FN_CtlFromWnd(button)->style & 0x10000000u, 0u);
}

// A control's command fires the control's event, then the window's own
// event of the command, here its catch-all, whose answer is the command's;
// a command of no control and no menu item reaches the catch-all alone.
TEST_F(ControlEvents, ACommandReachesTheWindowsCatchAllAfterTheControlsEvent) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go, nullptr, 11);
  const auto others = [&] { return ob_get_long_field(C, host_object_, user_field(host_object_, 0)); };
  const auto clicks = [&] { return ob_get_long_field(C, go, user_field(go, 0)); };
  OB_GROUP* group = ob_group_data_srch(C, assembly_.group_id);
  OT_DATA_NODE* order = ob_get_unupdated_shared_var(C, &group, 0);
  ASSERT_NE(order, nullptr);
  const int32_t others_before = others(), clicks_before = clicks();
  // The catch-all answers 7 to a word parameter of 11: the button's id with
  // the click's code 0.
  order->value = 0;
  EXPECT_EQ(SendMessageA(host_, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), (LPARAM)button), 7);
  EXPECT_EQ(order->value, (uint32_t)(kButtonClicked * 16 + kWindowCatchAll));
  EXPECT_EQ(clicks(), clicks_before + 1);
  EXPECT_EQ(others(), others_before + 1);
  order->value = 0;
  EXPECT_EQ(SendMessageA(host_, WM_COMMAND, MAKEWPARAM(12, 0), 0), 0);
  EXPECT_EQ(order->value, (uint32_t)kWindowCatchAll);
  EXPECT_EQ(clicks(), clicks_before + 1);
  EXPECT_EQ(others(), others_before + 2);
}

// A command whose script closes the window ends with the window: nothing
// of the window's is reached after it, and the command answers 0.
TEST_F(ControlEvents, ACommandWhoseScriptClosesTheWindowEndsWithIt) {
  OB_OBJECT* closer = nullptr;
  HWND button = control("cb_close", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &closer);
  ASSERT_EQ(ob_set_obinst_field(C, closer, user_field(closer, 0), host_object_), 1);
  EXPECT_EQ(SendMessageA(host_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button), 0);
  EXPECT_FALSE(IsWindow(host_));
}

// A message of the window whose own handling runs a script that closes the
// window ends with the window: here the window's focus goes back to the
// button that had it, whose getfocus script closes the window. Nothing of
// the window's is read after it (its catch-all would answer 7 to a word
// parameter of 11), and the message answers 0.
TEST_F(ControlEvents, AMessageWhoseHandlingClosesTheWindowEndsWithIt) {
  OB_OBJECT* closer = nullptr;
  HWND button = control("cb_close", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &closer);
  ASSERT_EQ(ob_set_obinst_field(C, closer, user_field(closer, 0), host_object_), 1);
  // Nothing has the focus: the window's gives it to the button.
  SetFocus(nullptr);
  pump();
  ((FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data)->focus_control = button;
  EXPECT_EQ(SendMessageA(host_, WM_SETFOCUS, 11, 0), 0);
  EXPECT_FALSE(IsWindow(host_));
}

// A command whose script closes its own window, and with it the last
// reference to the button's object, holds the object until the command is
// done: the script goes on with the object after the close, its destructor
// runs once, and the object goes when the command returns, letting go of
// the log it refers to, whether or not a garbage collection is due when the
// event ends.
TEST_F(ControlEvents, ACommandHoldsItsObjectWhileItsScriptClosesItsWindow) {
  OB_OBJECT* log = ob_create_obinst(C, handle("n_log"));
  ASSERT_NE(log, nullptr);
  uint32_t log_held = 0;
  ob_insert_instance_ref(C, log, &log_held);
  for (const bool collection_due : {false, true}) {
    if (!IsWindow(host_)) {  // the window of the row before is closed
      host_object_ = ob_create_obinst(C, handle("w_host"));
      ASSERT_EQ(FN_WndOpen(C, host_object_, nullptr), 1);
      host_ = FN_CtlFromObj(C, host_object_)->window;
    }
    OB_OBJECT* quit = nullptr;
    HWND button = control("cb_quit", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                          FN_PROC_BUTTON, &quit);
    ASSERT_EQ(ob_set_obinst_field(C, quit, user_field(quit, 0), host_object_), 1);
    ASSERT_EQ(ob_set_obinst_field(C, quit, user_field(quit, 1), log), 1);
    // As controls of a window's own are: the record holds the object but
    // does not destroy it, so the close lets go of its last reference.
    FN_CtlFromWnd(button)->owns_object = 0;
    ob_set_long_field(C, log, user_field(log, 0), 0);
    ASSERT_EQ(ob_object_reference_count(C, log), 2);
    C->gc_last = 0;
    const OB_TICK_SOURCE kept_ticks = ob_set_gc_tick_source(collection_due ? ticks_always_due : ticks_never_due);
    EXPECT_EQ(SendMessageA(host_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button), 0)
        << collection_due;
    ob_set_gc_tick_source(kept_ticks);
    EXPECT_FALSE(IsWindow(host_)) << collection_due;
    // The destructor (2) as the window closed, then the script's own field
    // written after the close (1); nothing more when the object goes.
    EXPECT_EQ(ob_get_long_field(C, log, user_field(log, 0)), 0x21) << collection_due;
    EXPECT_EQ(ob_object_reference_count(C, log), 1) << "the button's object is freed; " << collection_due;
  }
  ob_clear_instance_ref(C, &log_held);
}

// A command clears processed and returnvalue of the message object whether
// its event fires, has no script or is not fired while events are off; the
// parameters are the command's only when the event fires.
TEST_F(ControlEvents, ACommandClearsTheMessagesOutcomeAndGivesItsParametersOnlyWhenItFires) {
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go);
  auto* msg = (OB_OBJECT*)rt_->message_object;
  const struct Case {
    WORD code;
    bool suppressed;
    int32_t clicks;  // the clicked script's count after the command
    bool parameters;
  } cases[] = {
      {BN_CLICKED, false, 1, true},
      {BN_DOUBLECLICKED, false, 1, false},  // cb_go has no script for it
      {BN_CLICKED, true, 1, false},
  };
  for (const Case& c : cases) {
    for (uint32_t index : {FN_MSG_WORDPARM, FN_MSG_LONGPARM, FN_MSG_RETURNVALUE}) ob_set_long_field(C, msg, index, 5);
    ob_set_int_field(C, msg, FN_MSG_PROCESSED, 1);
    ASSERT_EQ(ob_get_int_field(C, msg, FN_MSG_PROCESSED), 1);
    ASSERT_EQ(ob_get_long_field(C, msg, FN_MSG_RETURNVALUE), 5);
    rt_->events_suppressed = c.suppressed;
    const WPARAM wparam = MAKEWPARAM(GetDlgCtrlID(button), c.code);
    EXPECT_EQ(FN_EvtCommand(host_, WM_COMMAND, wparam, button), 0);
    rt_->events_suppressed = 0;
    EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), c.clicks) << c.code << c.suppressed;
    EXPECT_EQ((uint32_t)ob_get_long_field(C, msg, FN_MSG_WORDPARM), c.parameters ? (uint32_t)wparam : 5u)
        << c.code << c.suppressed;
    EXPECT_EQ(ob_get_long_field(C, msg, FN_MSG_LONGPARM), c.parameters ? (int32_t)(uintptr_t)button : 5)
        << c.code << c.suppressed;
    EXPECT_EQ(ob_get_int_field(C, msg, FN_MSG_PROCESSED), 0) << c.code << c.suppressed;
    EXPECT_EQ(ob_get_long_field(C, msg, FN_MSG_RETURNVALUE), 0) << c.code << c.suppressed;
  }
}

// The parameters an event's firing stores go into the message object as
// its fields are declared, whichever object the session's message object is
// at the time.
TEST_F(ControlEvents, TheMessagesParametersTakeTheBitsItsFieldsAreDeclaredWith) {
  OB_OBJECT* go = nullptr;
  button("cb_go", &go);
  OB_OBJECT* const message = (OB_OBJECT*)rt_->message_object;
  OB_OBJECT* words = ob_create_obinst(C, handle("n_words"));
  ASSERT_NE(words, nullptr);
  ASSERT_EQ(user_field(words, 2), (uint32_t)FN_MSG_WORDPARM);
  uint32_t words_held = 0;
  ob_insert_instance_ref(C, words, &words_held);
  const struct {
    OB_OBJECT* message;
    uint32_t word;  // the word parameter's field after the firing
  } cases[] = {{message, 0x00020001u}, {words, 0x0001u}, {message, 0x00020001u}, {words, 0x0001u}};
  int32_t clicks = 0;
  for (const auto& c : cases) {
    rt_->message_object = c.message;
    EXPECT_EQ(FN_EvtFireToken(C, go, 0x00020001, 0x00040003, KV_SYSEVT_BNCLICKED), FN_EVT_RAN);
    EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), ++clicks);
    const OT_DATA_NODE* word = ob_get_field_data(C, c.message, FN_MSG_WORDPARM);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->value, c.word) << (c.message == words ? "n_words" : "message");
    EXPECT_EQ(ob_get_field_data(C, c.message, FN_MSG_LONGPARM)->value, 0x00040003u);
  }
  rt_->message_object = message;
  ob_clear_instance_ref(C, &words_held);
}

// Commands alternate between a button with a clicked script in a window
// with a catch-all and a button without one in a window without: each
// runs what its own classes script, whichever ran before.
TEST_F(ControlEvents, AlternateCommandsRunWhatTheirOwnClassesScript) {
  OB_OBJECT* go = nullptr;
  HWND scripted = button("cb_go", &go);
  OB_OBJECT* plain_object = ob_create_obinst(C, handle("w_plain"));
  ASSERT_EQ(FN_WndOpen(C, plain_object, nullptr), 1);
  HWND plain = FN_CtlFromObj(C, plain_object)->window;
  OB_OBJECT* bare = nullptr;
  HWND unscripted = button(nullptr, &bare, plain);
  ASSERT_EQ(GetParent(unscripted), plain);
  const uint32_t others = user_field(host_object_, 0), clicks = user_field(go, 0);
  // What reached the catch-all before (the window's opening).
  const int32_t before = ob_get_long_field(C, host_object_, others);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The window's catch-all answers a command of word parameter 11 with 7.
    EXPECT_EQ(SendMessageA(plain, WM_COMMAND, 11, 0), 0);
    EXPECT_EQ(SendMessageA(host_, WM_COMMAND, 11, 0), 7);
    EXPECT_EQ(ob_get_long_field(C, host_object_, others), before + 2 * round + 1);
    EXPECT_EQ(FN_EvtFireToken(C, bare, 0, 0, KV_SYSEVT_BNCLICKED), FN_EVT_NO_SCRIPT);
    EXPECT_EQ(FN_EvtFireToken(C, go, 0, 0, KV_SYSEVT_BNCLICKED), FN_EVT_RAN);
    SendMessageA(plain, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(unscripted), BN_CLICKED), (LPARAM)unscripted);
    SendMessageA(host_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(scripted), BN_CLICKED), (LPARAM)scripted);
    EXPECT_EQ(ob_get_long_field(C, go, clicks), 2 * round + 2);
    EXPECT_EQ(ob_get_long_field(C, host_object_, others), before + 2 * round + 2);
  }
  DestroyWindow(plain);
}

// A command finds the record its control's window carries now: another
// record put in its place runs its own object's script, and none when the
// window carries none, however often the window was asked before.
TEST_F(ControlEvents, ACommandFindsTheRecordItsControlCarriesNow) {
  OB_OBJECT *first = nullptr, *second = nullptr;
  HWND clicked_button = button("cb_go", &first);
  HWND spare = button("cb_go", &second);
  FN_CTLDATA* const own = FN_CtlFromWnd(clicked_button);
  FN_CTLDATA* const other = FN_CtlFromWnd(spare);
  ASSERT_TRUE(own && other);
  const WPARAM clicked = MAKEWPARAM(GetDlgCtrlID(clicked_button), BN_CLICKED);
  const auto clicks = [&](OB_OBJECT* object) { return ob_get_long_field(C, object, user_field(object, 0)); };
  const auto carry = [&](FN_CTLDATA* rec) {
    if (rec)
      SetPropA(clicked_button, MAKEINTATOM(fn_ctldata_atom()), (HANDLE)rec);
    else
      RemovePropA(clicked_button, MAKEINTATOM(fn_ctldata_atom()));
  };
  const struct {
    FN_CTLDATA* carried;
    int32_t first, second;  // the counts after two clicks
  } steps[] = {{own, 2, 0}, {other, 2, 2}, {nullptr, 2, 2}, {own, 4, 2}};
  for (const auto& step : steps) {
    carry(step.carried);
    for (int k = 0; k < 2; ++k) SendMessageA(host_, WM_COMMAND, clicked, (LPARAM)clicked_button);
    EXPECT_EQ(clicks(first), step.first);
    EXPECT_EQ(clicks(second), step.second);
  }
}

// A click whose script sends its window another button's click: the inner
// command runs its button's script and the window's own command event, and
// the outer one still ends with its own: each button counts its click, the
// window's catch-all both commands, and each object is held only while its
// command runs.
TEST_F(ControlEvents, AClickInsideAClickRunsBothAndLetsGoOfBoth) {
  OB_OBJECT *go = nullptr, *relay = nullptr;
  HWND inner = button("cb_go", &go);
  HWND outer = button("cb_relay", &relay);
  const WPARAM inner_word = MAKEWPARAM(GetDlgCtrlID(inner), BN_CLICKED);
  const WPARAM outer_word = MAKEWPARAM(GetDlgCtrlID(outer), BN_CLICKED);
  ASSERT_GE(ob_set_long_field(C, relay, user_field(relay, 1), (int32_t)(uintptr_t)host_), 0);
  ASSERT_GE(ob_set_long_field(C, relay, user_field(relay, 2), (int32_t)inner_word), 0);
  ASSERT_GE(ob_set_long_field(C, relay, user_field(relay, 3), (int32_t)(uintptr_t)inner), 0);
  const uint32_t others = user_field(host_object_, 0);
  const int32_t before = ob_get_long_field(C, host_object_, others);
  const int32_t held_go = ob_object_reference_count(C, go), held_relay = ob_object_reference_count(C, relay);
  auto* msg = (OB_OBJECT*)rt_->message_object;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // The relay's count restarts at 0: each round's click sends again.
    ASSERT_GE(ob_set_long_field(C, relay, user_field(relay, 0), 0), 0);
    EXPECT_EQ(SendMessageA(host_, WM_COMMAND, outer_word, (LPARAM)outer), 0);
    EXPECT_EQ(ob_get_long_field(C, relay, user_field(relay, 0)), 1);
    EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), 2 * round - 1);
    EXPECT_EQ(ob_get_long_field(C, host_object_, others), before + 3 * round - 1);
    // The window's own event of the outer command ran last, with its
    // parameters.
    EXPECT_EQ((uint32_t)ob_get_long_field(C, msg, FN_MSG_WORDPARM), (uint32_t)outer_word);
    EXPECT_EQ(ob_object_reference_count(C, go), held_go);
    EXPECT_EQ(ob_object_reference_count(C, relay), held_relay);
    // A click of the inner button alone runs its script only.
    EXPECT_EQ(SendMessageA(host_, WM_COMMAND, inner_word, (LPARAM)inner), 0);
    EXPECT_EQ(ob_get_long_field(C, relay, user_field(relay, 0)), 1);
    EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), 2 * round);
    EXPECT_EQ(ob_get_long_field(C, host_object_, others), before + 3 * round);
  }
}

// An event bound anew between two commands: the next command of either
// message runs what the class binds to it now, an event the class inherits
// (clicked, from the button class) and one of its own alike, where the
// button's class binds another event to the message and where the firing
// kept its answer for the message (each command is sent twice).
TEST_F(ControlEvents, AnEventBoundAnewRunsAtTheNextCommand) {
  OB_OBJECT* object = nullptr;
  HWND rebind = button("cb_rebind", &object);
  const int id = GetDlgCtrlID(rebind);
  constexpr WORD kGetFocus = 16;  // the button's getfocus notice
  const struct {
    const char* event;      // bound anew before the commands, or none
    const char* sys_event;
    WORD code;              // the commands' notification
    int32_t clicks, presses;  // what each command adds to the counts
  } steps[] = {
      {nullptr, nullptr, BN_CLICKED, 1, 0},
      {"clicked", "kvm_bndoubleclicked", BN_CLICKED, 0, 0},
      {nullptr, nullptr, BN_DOUBLECLICKED, 1, 0},
      {"ue_press", "kvm_bnclicked", BN_CLICKED, 0, 1},
      {"ue_press", "kvm_bnsetfocus", kGetFocus, 0, 1},
      {nullptr, nullptr, BN_CLICKED, 0, 0},
      {"clicked", "kvm_bnclicked", BN_CLICKED, 1, 0},
      {nullptr, nullptr, BN_DOUBLECLICKED, 0, 0},
  };
  int32_t clicks = 0, presses = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.event ? step.event : "-") << " " << (step.sys_event ? step.sys_event : "-")
                                    << " code " << step.code);
    if (step.event) {
      ASSERT_EQ(ob_modify_event(C, handle("cb_rebind"), step.event, step.sys_event), 1);
    }
    for (int k = 0; k < 2; ++k) {
      SendMessageA(host_, WM_COMMAND, MAKEWPARAM(id, step.code), (LPARAM)rebind);
      clicks += step.clicks;
      presses += step.presses;
      EXPECT_EQ(ob_get_long_field(C, object, user_field(object, 0)), clicks) << k;
      EXPECT_EQ(ob_get_long_field(C, object, user_field(object, 1)), presses) << k;
    }
  }
}

// A user object hands its controls' commands to its window, answers its
// custom messages from its own scripts, and a press in the window closes the
// open drop-down lists below it, through the user object.
TEST_F(ControlEvents, AUserObjectPassesItsControlsCommandsOnAndItsDropDownsClose) {
  OB_OBJECT* panel = nullptr;
  HWND user = control("u_panel", KV_SYSCLASS_USEROBJECT, "FNUDO370", 0, nullptr, 0, &panel);
  MoveWindow(user, 0, 40, 280, 150, TRUE);
  OB_OBJECT* go = nullptr;
  HWND button = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &go, user);
  SendMessageA(user, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
  EXPECT_EQ(ob_get_long_field(C, go, user_field(go, 0)), 1);
  EXPECT_EQ(SendMessageA(user, 0x400, 0, 0), 201);

  HWND combo = CreateWindowExA(0, "combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 100, 10, 80, 100, user,
                               (HMENU)(uintptr_t)2000, nullptr, nullptr);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "one");
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageA(host_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// A character as a mnemonic: the control whose accelerator it is goes
// first, then the one whose text marks it; hidden and disabled controls
// take none, and neither does a character nothing marks.
TEST_F(ControlEvents, AMnemonicGivesTheFocusToTheControlItMarks) {
  OB_OBJECT* object = nullptr;
  HWND save = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                      FN_PROC_BUTTON, &object);
  HWND name = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                      FN_PROC_BUTTON, &object);
  HWND hidden = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &object);
  HWND keyed = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                       FN_PROC_BUTTON, &object);
  auto text = [&](HWND w, const char* t) {
    FN_CTLDATA* rec = FN_CtlFromWnd(w);
    rec->text = (char*)kvstg_alc(session_.pool(), (DWORD)strlen(t) + 1, nullptr);
    strcpy(rec->text, t);
  };
  text(save, "&Save");
  text(name, "\x82\xa0&Name");  // a double-byte character before the mark
  text(hidden, "&Hidden");
  ShowWindow(hidden, SW_HIDE);
  FN_CtlFromWnd(keyed)->accelerator = 'N';
  const struct {
    UINT ch;
    int32_t taken;
    HWND focus;
  } cases[] = {{'S', 1, save}, {'n', 1, keyed}, {'h', 0, nullptr}, {'x', 0, nullptr}, {' ', 0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ch);
    SetFocus(host_);
    EXPECT_EQ(FN_MnemonicKey(host_, c.ch), c.taken);
    EXPECT_EQ(GetFocus(), c.focus ? c.focus : host_);
  }
  FN_CtlFromWnd(keyed)->accelerator = 0;
  SetFocus(host_);
  EXPECT_EQ(FN_MnemonicKey(save, 'N'), 1) << "from a control, the mnemonics of its window";
  EXPECT_EQ(GetFocus(), name);
}

// Enter in a window presses its default button (a space-bar key-down sent
// to it), unless that button is disabled; Escape its cancel button.
TEST_F(ControlEvents, EnterAndEscapePressTheDefaultAndCancelButtons) {
  OB_OBJECT* object = nullptr;
  HWND ok = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                    FN_PROC_BUTTON, &object);
  HWND cancel = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                        FN_PROC_BUTTON, &object);
  auto* data = (FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data;
  data->current_default = ok;
  data->cancel_button = cancel;
  const struct {
    UINT key;
    bool enabled;
    LRESULT answer;
  } cases[] = {{VK_RETURN, true, 1}, {VK_ESCAPE, true, 1}, {VK_RETURN, false, 0}, {VK_F1, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key * 10 + c.enabled);
    EnableWindow(ok, c.enabled);
    EnableWindow(cancel, c.enabled);
    reached_previous = 0;
    EXPECT_EQ(SendMessageA(host_, WM_KEYDOWN, c.key, 0), c.answer);
    EXPECT_EQ(reached_previous > 0, c.answer == 1) << "the button's key-down";
    pump();
  }
  data->current_default = data->cancel_button = nullptr;
}

// The arrow keys move within a radio group to the next enabled and visible
// button, wrapping at its ends.
TEST_F(ControlEvents, ArrowKeysMoveWithinARadioGroup) {
  HWND radios[3];
  RadioIds ids[3];
  for (int k = 0; k < 3; ++k) {
    OB_OBJECT* object = nullptr;
    radios[k] = control(nullptr, KV_SYSCLASS_RADIOBUTTON, "button", BS_RADIOBUTTON, FN_RadioButtonWnd,
                        FN_PROC_BUTTON, &object, nullptr, k + 1);
    ids[k] = {nullptr, 1, 3};
    FN_CtlFromWnd(radios[k])->runtime_data = &ids[k];
  }
  EnableWindow(radios[1], FALSE);
  const struct {
    int from;
    UINT key;
    int to;
  } cases[] = {{0, VK_DOWN, 2}, {2, VK_DOWN, 0}, {0, VK_UP, 2}, {2, VK_LEFT, 0}, {2, VK_RIGHT, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 100 + c.key);
    EXPECT_EQ(FN_RadioGroupNext(radios[c.from], c.key), radios[c.to]);
  }
  EXPECT_EQ(FN_RadioGroupNext(radios[0], VK_TAB), nullptr);
  for (HWND r : radios) FN_CtlFromWnd(r)->runtime_data = nullptr;  // not the record's own to free
}

// While a control's event runs, the event window is the control's window;
// afterwards the one before comes back, or, when that one is gone, the one
// of the event stays.
TEST_F(ControlEvents, TheEventWindowComesBackAfterAnEvent) {
  OB_OBJECT* go = nullptr;
  control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd, FN_PROC_BUTTON, &go);
  HWND other = CreateWindowExA(0, "button", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  HWND gone = CreateWindowExA(0, "button", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const struct {
    HWND before, after;
  } cases[] = {{other, other}, {gone, host_}};
  for (const auto& c : cases) {
    rt_->event_window = c.before;
    EXPECT_EQ(FN_EvtFireToken(C, go, 0, 0, (uint32_t)FN_SysEvtSrch("kvm_bnclicked")), FN_EVT_RAN);
    EXPECT_EQ(rt_->event_window, c.after);
  }
  DestroyWindow(other);
}

// A user object that refuses the close query keeps its window open.
TEST_F(ControlEvents, AUserObjectsRefusalKeepsItsWindow) {
  OB_OBJECT* panel = nullptr;
  control("u_panel", KV_SYSCLASS_USEROBJECT, "FNUDO370", 0, nullptr, 0, &panel);
  ASSERT_EQ(ob_set_obinst_field(C, panel, user_field(panel, 0), (OB_OBJECT*)rt_->message_object), 1);
  for (const int16_t refuse : {1, 0}) {
    SCOPED_TRACE(refuse);
    ob_set_int_field(C, panel, user_field(panel, 1), refuse);
    EXPECT_EQ(SendMessageA(host_, WM_QUERYENDSESSION, 0, 0) != 0, refuse == 0);
  }
  ob_set_int_field(C, panel, user_field(panel, 1), 1);
  SendMessageA(host_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(host_));
  ob_set_int_field(C, panel, user_field(panel, 1), 0);
}

// Focus on a command button makes it its window's default button while the
// window has one; focus leaving for a control of another kind gives the
// window its own default button back.
TEST_F(ControlEvents, TheDefaultButtonFollowsTheFocus) {
  OB_OBJECT* object = nullptr;
  HWND own = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_DEFPUSHBUTTON, FN_CommandButtonWnd,
                     FN_PROC_BUTTON, &object);
  HWND other = control("cb_go", KV_SYSCLASS_COMMANDBUTTON, "button", BS_PUSHBUTTON, FN_CommandButtonWnd,
                       FN_PROC_BUTTON, &object);
  OB_OBJECT* pick = nullptr;
  HWND list = control("lb_pick", KV_SYSCLASS_LISTBOX, "listbox", 0, FN_ListBoxWnd, FN_PROC_LISTBOX, &pick);
  auto* data = (FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data;
  data->default_button = data->current_default = own;
  auto style = [](HWND b) { return GetWindowLongA(b, GWL_STYLE) & 0xF; };
  SetFocus(other);
  EXPECT_EQ(data->current_default, other);
  EXPECT_EQ(style(other), BS_DEFPUSHBUTTON);
  EXPECT_EQ(style(own), BS_PUSHBUTTON);
  SetFocus(list);
  EXPECT_EQ(data->current_default, own);
  EXPECT_EQ(style(own), BS_DEFPUSHBUTTON);
  EXPECT_EQ(style(other), BS_PUSHBUTTON);
  data->default_button = data->current_default = nullptr;
}

// A stand-in for the engine's window procedure: it answers every message
// with 77 and counts what reaches it.
int engine_calls = 0;
LRESULT CALLBACK engine_proc(HWND, UINT, WPARAM, LPARAM) {
  ++engine_calls;
  return 77;
}

// A Rowscriber control keeps the engine's procedure behind its own: a
// control outside the tab order is not activated by the mouse, a close of
// its system menu hides it when no script handles it; a data store's
// window without a record answers nothing.
TEST_F(ControlEvents, TheEnginesProcedureStaysBehindARowscriberControl) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KvTestEngineWindow";
  RegisterClassA(&wc);
  OB_OBJECT* object = nullptr;
  HWND rz = control(nullptr, KV_SYSCLASS_ROWSCRIBER, "KvTestEngineWindow", 0, nullptr, 0, &object);
  FN_CTLDATA* rec = FN_CtlFromWnd(rz);
  SetWindowLongA(rz, GWL_WNDPROC, (LONG)(uintptr_t)FN_RowscriberWnd);
  rec->original_proc = engine_proc;
  const struct {
    int32_t tab_order;
    LRESULT answer;
    int engine;
  } cases[] = {{0, MA_NOACTIVATE, 0}, {1, 77, 1}};
  for (const auto& c : cases) {
    rec->tab_order = c.tab_order;
    engine_calls = 0;
    EXPECT_EQ(SendMessageA(rz, WM_MOUSEACTIVATE, (WPARAM)host_, 0), c.answer);
    EXPECT_EQ(engine_calls, c.engine);
  }
  ASSERT_TRUE(IsWindowVisible(rz));
  EXPECT_EQ(SendMessageA(rz, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_FALSE(IsWindowVisible(rz));
  EXPECT_EQ(ob_get_int_field(C, object, 2), 0) << "visible";
  EXPECT_EQ(rec->style & 0x10000000u, 0u);

  HWND bare = CreateWindowExA(0, "KvTestEngineWindow", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(FN_DataStoreWnd(bare, WM_USER + 1, 0, 0), 0);
  DestroyWindow(bare);
}

// Messages 1280 and 1281, which scripts can send with any word in their
// parameters, call nothing while no OLE object is live for the control;
// an external user object's messages go on to the procedure its run-time
// data keeps.
TEST_F(ControlEvents, OleAndExternalControlsCallOnlyWhatTheyHold) {
  OB_OBJECT* object = nullptr;
  HWND ole = control(nullptr, KV_SYSCLASS_OLECONTROL, "button", BS_OWNERDRAW, FN_OleControlWnd, FN_PROC_BUTTON, &object);
  reached_previous = 0;
  EXPECT_EQ(SendMessageA(ole, 1281, 0x12345678, 7), 0);
  EXPECT_EQ(SendMessageA(ole, 1280, 0x12345678, WM_CLOSE), 0);
  EXPECT_EQ(reached_previous, 0);
  EXPECT_TRUE(IsWindow(host_));

  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KvTestExternal";
  RegisterClassA(&wc);
  HWND external = control(nullptr, KV_SYSCLASS_USEROBJECT, "KvTestExternal", 0, nullptr, 0, &object);
  WNDPROC kept[3] = {nullptr, engine_proc, nullptr};
  FN_CtlFromWnd(external)->runtime_data = kept;
  SetWindowLongA(external, GWL_WNDPROC, (LONG)(uintptr_t)FN_UserExternalWnd);
  engine_calls = 0;
  EXPECT_EQ(SendMessageA(external, WM_USER + 300, 0, 0), 77);
  EXPECT_EQ(engine_calls, 1);
  FN_CtlFromWnd(external)->runtime_data = nullptr;
}

// While an OLE control window holds its control, the script object's
// anchor holds the address of the control pointer (its methods find the
// control there); once the control is gone the anchor is 0.
TEST_F(ControlEvents, AnOleControlsObjectLeadsToItsControlWhileTheControlLives) {
  OB_OBJECT* object = nullptr;
  HWND ole = control(nullptr, KV_SYSCLASS_OLECONTROL, "button", BS_OWNERDRAW, FN_OleControlWnd, FN_PROC_BUTTON, &object);
  FN_CTLDATA* rec = FN_CtlFromWnd(ole);
  ASSERT_NE(rec, nullptr);
  FN_OLEDATA data{};
  FN_OLEWNDDATA words{};
  rec->class_data = &data;
  rec->runtime_data = &words;
  FN_OwnerInit(C, rec);
  ASSERT_NE(words.control, nullptr) << "the control was made";
  int32_t ocx = -1;
  EXPECT_EQ(0, KVROI_ControlGetIsOCX(words.control, &ocx)) << "a control of the runtime, answering";
  EXPECT_EQ(0, ocx) << "empty: no ActiveX control in it";
  EXPECT_EQ((uint32_t)ob_get_long_field(C, object, KV_SYSFIELD_OMCONTROL_ANCHOR), (uint32_t)(uintptr_t)&words.control);
  FN_OwnerFree(C, rec);
  EXPECT_EQ(words.control, nullptr);
  EXPECT_EQ(ob_get_long_field(C, object, KV_SYSFIELD_OMCONTROL_ANCHOR), 0);
  rec->class_data = nullptr;
  rec->runtime_data = nullptr;
}

// A click on an ActiveX control's window moves the focus to it: it hears
// its getfocus notice (16), the ActiveX control that had the focus its
// losefocus notice (17); the click is not consumed.
std::vector<std::pair<HWND, UINT>> focus_notices;
LRESULT CALLBACK notice_sheet(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) focus_notices.emplace_back((HWND)lparam, HIWORD(wparam));
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(ControlEvents, AClickMovesTheFocusBetweenActiveXControlsWithTheirNotices) {
  KVROI_CONTROLCREATE record{};
  void* made[2] = {};
  for (void*& m : made) ASSERT_EQ(0, KVROI_ControlCreate(&record, &m));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = notice_sheet;
  wc.lpszClassName = "KvTestNoticeSheet";
  RegisterClassA(&wc);
  HWND sheet = CreateWindowExA(0, "KvTestNoticeSheet", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
  OB_OBJECT* object = nullptr;
  HWND first = control(nullptr, KV_SYSCLASS_OLECUSTOMCONTROL, "static", 0, nullptr, 0, &object, sheet);
  HWND second = control(nullptr, KV_SYSCLASS_OLECUSTOMCONTROL, "static", 0, nullptr, 0, &object, sheet);
  void* words[2][4] = {{made[0]}, {made[1]}};
  FN_CtlFromWnd(first)->runtime_data = words[0];
  FN_CtlFromWnd(second)->runtime_data = words[1];
  SetFocus(first);
  focus_notices.clear();
  MSG click{second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), 0, {3, 3}};
  EXPECT_EQ(FN_OlePreTranslateMessage(&click), 0);
  EXPECT_EQ(GetFocus(), second);
  const std::vector<std::pair<HWND, UINT>> expected = {{second, 16}, {first, 17}};
  EXPECT_EQ(focus_notices, expected);
  focus_notices.clear();
  EXPECT_EQ(FN_OlePreTranslateMessage(&click), 0);
  EXPECT_TRUE(focus_notices.empty()) << "a click on the control that has the focus tells nobody";
  FN_CtlFromWnd(first)->runtime_data = nullptr;
  FN_CtlFromWnd(second)->runtime_data = nullptr;
  for (void* m : made) KVROI_ControlDestroy(m);
  DestroyWindow(sheet);
}

// A multi-line edit made with text memory of its own frees it with its
// window; a module, or the parent's instance, is never freed.
TEST_F(ControlEvents, AMultiLineEditFreesOnlyItsOwnGlobalMemory) {
  HGLOBAL own = GlobalAlloc(GMEM_MOVEABLE, 64);
  HGLOBAL parents = GlobalAlloc(GMEM_MOVEABLE, 64);
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, (HINSTANCE)parents, nullptr);
  const struct {
    HINSTANCE instance;
    bool freed;
  } cases[] = {{(HINSTANCE)own, true}, {(HINSTANCE)parents, false}, {GetModuleHandleA(nullptr), false}};
  for (const auto& c : cases) {
    HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD | ES_MULTILINE, 0, 0, 40, 40, parent, nullptr, c.instance,
                                nullptr);
    ASSERT_NE(edit, nullptr);
    FN_CtlProcSlotSet(FN_PROC_EDIT,
                      (WNDPROC)(uintptr_t)SetWindowLongA(edit, GWL_WNDPROC, (LONG)(uintptr_t)FN_MultiLineEditWnd));
    DestroyWindow(edit);
    if (c.instance != GetModuleHandleA(nullptr)) {
      EXPECT_EQ(GlobalFlags((HGLOBAL)c.instance) == GMEM_INVALID_HANDLE, c.freed);
    }
  }
  DestroyWindow(parent);
  GlobalFree(parents);
}

// A radio button that is not automatic is not clicked by the focus it
// gains; an automatic one is, as the button class does it.
TEST_F(ControlEvents, OnlyAnAutomaticRadioButtonIsCheckedByTheFocus) {
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic);
    OB_OBJECT* object = nullptr;
    HWND radio = control(nullptr, KV_SYSCLASS_RADIOBUTTON, "button", BS_AUTORADIOBUTTON, FN_RadioButtonWnd,
                         FN_PROC_BUTTON, &object);
    set_bool(object, 25, automatic);
    SetFocus(host_);
    SetFocus(radio);
    pump();
    EXPECT_EQ(GetFocus(), radio);
    EXPECT_EQ(SendMessageA(radio, BM_GETCHECK, 0, 0), automatic ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(ob_get_ulong_field(C, object, 24) != 0, automatic) << "checked";
  }
}

// Moving a radio button or its group box groups the window's radio
// buttons again; the focus a group box gains goes on to its group.
TEST_F(ControlEvents, MovesRegroupTheRadioButtonsAndAGroupBoxHandsOnItsFocus) {
  OB_OBJECT* object = nullptr;
  HWND box = control(nullptr, KV_SYSCLASS_GROUPBOX, "button", BS_GROUPBOX, FN_GroupBoxWnd, FN_PROC_GROUPBOX, &object);
  HWND radios[2];
  RadioIds ids[2] = {};
  for (int k = 0; k < 2; ++k) {
    radios[k] = control(nullptr, KV_SYSCLASS_RADIOBUTTON, "button", BS_RADIOBUTTON, FN_RadioButtonWnd,
                        FN_PROC_BUTTON, &object);
    FN_CtlFromWnd(radios[k])->runtime_data = &ids[k];
    MoveWindow(radios[k], 20, 30 + 30 * k, 60, 16, TRUE);
  }
  const struct {
    HWND moved;
    int x, y, width, height;
    bool first_boxed, second_boxed;
  } steps[] = {
      {box, 10, 10, 200, 150, true, true},
      {radios[0], 250, 30, 60, 16, false, true},
      {radios[0], 30, 40, 60, 16, true, true},
      {box, 10, 10, 15, 15, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.x * 1000 + s.width);
    MoveWindow(s.moved, s.x, s.y, s.width, s.height, TRUE);
    EXPECT_EQ(ids[0].group_box, s.first_boxed ? box : nullptr);
    EXPECT_EQ(ids[1].group_box, s.second_boxed ? box : nullptr);
  }
  MoveWindow(box, 10, 10, 200, 150, TRUE);
  ASSERT_EQ(ids[1].group_box, box);
  SendMessageA(radios[1], BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(box);
  EXPECT_EQ(GetFocus(), radios[1]);
  for (HWND r : radios) FN_CtlFromWnd(r)->runtime_data = nullptr;  // not the record's own to free
}

// Enter in a multi-line edit presses the window's usable default button,
// unless the edit ignores it, and then breaks the line; a rich-text edit
// gives Enter to the default button whenever the window has a usable one.
TEST_F(ControlEvents, EnterInMultiLineAndRichTextEditsGoesToTheDefaultButton) {
  const SlotKept rich_texts(FN_PROC_RICHTEXT);
  HWND ok = default_button();
  const struct {
    uint32_t class_id;
    WNDPROC procedure;
    uint32_t slot;
    bool ignores, enabled, pressed;
  } cases[] = {
      {KV_SYSCLASS_MULTILINEEDIT, FN_MultiLineEditWnd, FN_PROC_EDIT, false, true, true},
      {KV_SYSCLASS_MULTILINEEDIT, FN_MultiLineEditWnd, FN_PROC_EDIT, true, true, false},
      {KV_SYSCLASS_MULTILINEEDIT, FN_MultiLineEditWnd, FN_PROC_EDIT, false, false, false},
      {KV_SYSCLASS_RICHTEXTEDIT, FN_RichTextEditWnd, FN_PROC_RICHTEXT, false, true, true},
      {KV_SYSCLASS_RICHTEXTEDIT, FN_RichTextEditWnd, FN_PROC_RICHTEXT, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.class_id) + (c.ignores ? " ignores" : "") + (c.enabled ? " enabled" : ""));
    OB_OBJECT* object = nullptr;
    HWND edit = control(nullptr, c.class_id, "edit", ES_MULTILINE | ES_AUTOVSCROLL, c.procedure, c.slot, &object);
    if (c.class_id == KV_SYSCLASS_MULTILINEEDIT) set_bool(object, 38, c.ignores);
    SetWindowTextA(edit, "");
    EnableWindow(ok, c.enabled);
    reached_previous = 0;
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(edit, WM_CHAR, '\r', 0);
    SendMessageA(edit, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(reached_previous > 0, c.pressed);
    EXPECT_EQ(GetWindowTextLengthA(edit) > 0, !c.pressed) << "the line break";
    pump();
    DestroyWindow(edit);
  }
  ((FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data)->current_default = nullptr;
}

// A display-only edit keeps its text against typing, Backspace, Delete and
// Insert, and beeps at a typed character; copying (Ctrl+C, Ctrl+Insert)
// still reaches it.
TEST_F(ControlEvents, ADisplayOnlyEditSwallowsWhatWouldChangeItsText) {
  const struct {
    uint32_t class_id;
    uint32_t field;
    WNDPROC procedure;
  } kinds[] = {{KV_SYSCLASS_SINGLELINEEDIT, 31, FN_SingleLineEditWnd},
               {KV_SYSCLASS_MULTILINEEDIT, 35, FN_MultiLineEditWnd}};
  const struct {
    UINT message;
    WPARAM wparam;
    bool changes;
    int beeps;
  } keys[] = {{WM_CHAR, 'x', true, 1}, {WM_KEYDOWN, VK_DELETE, true, 0}, {WM_CHAR, '\b', true, 1}};
  for (const auto& k : kinds)
    for (const bool display_only : {false, true}) {
      OB_OBJECT* object = nullptr;
      HWND edit = control(nullptr, k.class_id, "edit", 0, k.procedure, FN_PROC_EDIT, &object);
      set_bool(object, k.field, display_only);
      edit_class_proc = FN_CtlProcSlot(FN_PROC_EDIT);
      FN_CtlProcSlotSet(FN_PROC_EDIT, counting_edit_proc);
      for (const auto& key : keys) {
        SCOPED_TRACE(std::to_string(k.class_id) + (display_only ? " display-only " : " ") + std::to_string(key.wparam));
        SetWindowTextA(edit, "abc");
        SendMessageA(edit, EM_SETSEL, 1, 1);
        const int before = beeps();
        SendMessageA(edit, key.message, key.wparam, 0);
        char text[16] = "";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_EQ(std::string(text) != "abc", key.changes && !display_only);
        EXPECT_EQ(beeps() - before, display_only ? key.beeps : 0);
      }
      SendMessageA(edit, EM_SETSEL, 0, 1);
      const int before = beeps();
      SendMessageA(edit, WM_CHAR, 3, 0);
      EXPECT_EQ(beeps(), before) << "Ctrl+C copies";
      kvplat_input_key(VK_CONTROL, TRUE);
      pump();
      EXPECT_TRUE(edit_sees(edit, VK_INSERT)) << "Ctrl+Insert";
      kvplat_input_key(VK_CONTROL, FALSE);
      pump();
      EXPECT_EQ(edit_sees(edit, VK_INSERT), !display_only) << "Insert";
      FN_CtlProcSlotSet(FN_PROC_EDIT, edit_class_proc);
    }
}

// The window layer erases a group box, a drop-down list and a VBX user
// object with the record's brush; a VBX control that says it erases its
// own background is left to do it.
TEST_F(ControlEvents, ControlsAreErasedWithTheirRecordsBrush) {
  const struct {
    uint32_t class_id;
    const char* window_class;
    DWORD style;
    WNDPROC procedure;
    uint32_t slot;
    uint32_t erases_itself;
    LRESULT answer;
  } cases[] = {
      {KV_SYSCLASS_GROUPBOX, "button", BS_GROUPBOX, FN_GroupBoxWnd, FN_PROC_GROUPBOX, 0, 1},
      {KV_SYSCLASS_DROPDOWNLISTBOX, "combobox", CBS_DROPDOWNLIST, FN_DropDownMainWnd, FN_PROC_COMBO, 0, 1},
      {KV_SYSCLASS_USEROBJECT, "static", 0, FN_UserVBXWnd, kNoSlot, 0, 1},
      {KV_SYSCLASS_USEROBJECT, "static", 0, FN_UserVBXWnd, kNoSlot, 1, 0},
  };
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.class_id) + " " + std::to_string(c.erases_itself));
    OB_OBJECT* object = nullptr;
    HWND window = control(nullptr, c.class_id, c.window_class, c.style, c.slot == kNoSlot ? nullptr : c.procedure,
                          c.slot, &object);
    FN_CTLDATA* rec = FN_CtlFromWnd(window);
    rec->style = c.style;  // a drop-down list of its own brush, not a simple one
    // A VBX control keeps its class's procedure in run-time word 1.
    uint32_t words[12] = {0, 0, 0, c.erases_itself};
    if (c.slot == kNoSlot) {
      rec->runtime_data = words;
      words[1] = (uint32_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)c.procedure);
    }
    rec->background = blue;
    HDC dc = GetDC(window);
    SetPixel(dc, 2, 2, RGB(255, 255, 255));
    EXPECT_EQ(SendMessageA(window, WM_ERASEBKGND, (WPARAM)dc, 0), c.answer);
    EXPECT_EQ(GetPixel(dc, 2, 2), c.answer ? RGB(0, 0, 255) : RGB(255, 255, 255));
    ReleaseDC(window, dc);
    rec->background = nullptr;
    if (c.slot == kNoSlot) {
      DestroyWindow(window);  // while its run-time data leads to the class's procedure
      rec->runtime_data = nullptr;
    }
  }
  DeleteObject(blue);
}

// A drop-down list's selection by text stores the chosen item's text; its
// Up and Down keys, and Enter while its list is open, stay with the control
// and never reach the window's default button.
TEST_F(ControlEvents, ADropDownListKeepsItsTextAndItsKeys) {
  HWND ok = default_button();
  OB_OBJECT* object = nullptr;
  HWND combo = control(nullptr, KV_SYSCLASS_DROPDOWNLISTBOX, "combobox", CBS_DROPDOWNLIST, FN_DropDownMainWnd,
                       FN_PROC_COMBO, &object);
  MoveWindow(combo, 150, 10, 100, 120, TRUE);  // its list opens away from the button
  for (const char* item : {"apple", "banana", "cherry"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
  const struct {
    const char* searched;
    LRESULT found;
    const char* text;
  } searches[] = {{"ban", 1, "banana"}, {"zz", CB_ERR, "banana"}, {"c", 2, "cherry"}};
  for (const auto& s : searches) {
    SCOPED_TRACE(s.searched);
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)s.searched), s.found);
    const OT_DATA_NODE* text = ob_get_field_data(C, object, 24);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ((const char*)(uintptr_t)text->value, s.text);
  }
  const struct {
    UINT key;
    bool open, pressed;
  } keys[] = {{VK_RETURN, false, true}, {VK_RETURN, true, false}, {VK_DOWN, false, false}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key * 10 + k.open);
    SendMessageA(combo, CB_SHOWDROPDOWN, k.open, 0);
    reached_previous = 0;
    SendMessageA(combo, WM_KEYDOWN, k.key, 0);
    EXPECT_EQ(reached_previous > 0, k.pressed);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    pump();
  }
  // The edit of a drop-down combo box gives Enter to the window's default
  // button only while the list is closed.
  HWND edit_combo = control(nullptr, KV_SYSCLASS_DROPDOWNLISTBOX, "combobox", CBS_DROPDOWN, FN_DropDownMainWnd,
                            FN_PROC_COMBO, &object);
  MoveWindow(edit_combo, 150, 60, 100, 120, TRUE);
  SendMessageA(edit_combo, CB_ADDSTRING, 0, (LPARAM) "apple");
  HWND edit = GetWindow(edit_combo, GW_CHILD);
  for (char name[16] = ""; edit && (!GetClassNameA(edit, name, sizeof name) || strcasecmp(name, "edit"));)
    edit = GetWindow(edit, GW_HWNDNEXT);
  ASSERT_NE(edit, nullptr);
  const WNDPROC edit_slot = FN_CtlProcSlot(FN_PROC_COMBO_EDIT);
  FN_CtlProcSlotSet(FN_PROC_COMBO_EDIT,
                    (WNDPROC)(uintptr_t)SetWindowLongA(edit, GWL_WNDPROC, (LONG)(uintptr_t)FN_DropDownEditWnd));
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    SendMessageA(edit_combo, CB_SHOWDROPDOWN, open, 0);
    reached_previous = 0;
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(reached_previous > 0, !open);
    SendMessageA(edit_combo, CB_SHOWDROPDOWN, FALSE, 0);
    pump();
  }
  DestroyWindow(edit_combo);  // while the slot still leads to the edit's own procedure
  FN_CtlProcSlotSet(FN_PROC_COMBO_EDIT, edit_slot);
  ((FN_WNDDATA*)FN_CtlFromWnd(host_)->runtime_data)->current_default = nullptr;
  (void)ok;
}

// The edit and list children of a drop-down list box have no record of
// their own: they are answered with the combo box's brush, also while its
// list is dropped over other windows or a window covers the combo box.
TEST_F(ControlEvents, ADropDownsChildrenTakeItsColourWhateverCoversThem) {
  OB_OBJECT* object = nullptr;
  HWND combo = control(nullptr, KV_SYSCLASS_DROPDOWNLISTBOX, "combobox", CBS_DROPDOWN, FN_DropDownMainWnd,
                       FN_PROC_COMBO, &object);
  MoveWindow(combo, 20, 20, 100, 120, TRUE);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "apple");
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FN_CTLDATA* rec = FN_CtlFromWnd(combo);
  rec->background = blue;
  HWND edit = nullptr, list = nullptr;
  for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    (strcasecmp(name, "edit") == 0 ? edit : list) = child;
  }
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(list, nullptr);
  // A sibling laid over the combo box's lower half.
  HWND cover = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 10, 30, 150, 150, host_, nullptr, nullptr,
                               nullptr);
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HDC dc = GetDC(host_);
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped);
    SendMessageA(combo, CB_SHOWDROPDOWN, dropped, 0);
    EXPECT_EQ(FN_CtlColorMsg(edit, nullptr, dc), blue);
    EXPECT_EQ(FN_CtlColorMsg(list, nullptr, dc), blue);
    EXPECT_EQ(SendMessageA(host_, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)list), (LRESULT)blue);
  }
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(FN_CtlColorMsg(cover, nullptr, dc), nullptr) << "a window of no drop-down";
  ReleaseDC(host_, dc);
  DestroyWindow(cover);
  rec->background = nullptr;
  DeleteObject(blue);
}

// An edit mask that hands on the focus with a Tab releases the modifiers
// first, so the Tab it queues moves forward as a plain Tab.
TEST_F(ControlEvents, AnEditMasksTabOutReleasesTheModifiers) {
  const SlotKept edit_masks(FN_PROC_EDITMASK);
  OB_OBJECT* object = nullptr;
  HWND mask = control(nullptr, KV_SYSCLASS_EDITMASK, "edit", 0, FN_EditMaskWnd, FN_PROC_EDITMASK, &object);
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[key] |= 0x80;
  SetKeyboardState(keys);
  SendMessageA(host_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mask), 0x903), (LPARAM)mask);
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_GE(GetKeyState(key), 0) << key;
  pump();
  DestroyWindow(mask);
}

}  // namespace
