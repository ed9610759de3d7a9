// Edits made for a script's window start in the input-method mode their
// objects give: mode 3 takes the input context away from the control, 4
// opens the input method in full-width hiragana, 0 leaves it as it is.
#include <gtest/gtest.h>

#include <imm.h>

#include <string>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "kvime.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "sysfunc/api/sfwindow.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// The mode is written as an init line of the control's class, so it belongs to the object before a
// window exists; the tests never set a mode from C++.
std::string edit(const std::string& name, const std::string& base, int mode) {
  return "class " + name + " : " + base + "\n  init width = 400\n  init height = 80\n  init init_imemode = " +
         std::to_string(mode) + "\nendclass\n";
}

// The order on the window's control line decides the field indexes the test uses: sle_off is 41,
// mle_kana 42, em_off 43 and sle_plain 44. The application's of_open hands its iw_ime member to
// class_call and returns 1, the value the test waits for.
std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_ime.apl\"\n" + edit("sle_off", "singlelineedit", 3) +
         edit("mle_kana", "multilineedit", 4) + edit("em_off", "editmask", 3) + edit("sle_plain", "singlelineedit", 0) +
         "class w_ime : window\n  init width = 2400\n  init height = 1800\n"
         "  control sle_off, mle_kana, em_off, sle_plain\nendclass\n"
         "class a_ime : application\n  field w_ime iw_ime\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_ime.iw_ime\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

class EditInputModes : public ScriptedAppTest {};

}  // namespace

TEST_F(EditInputModes, AnEditStartsInItsObjectsMode) {
  KVSHR_Initialize(GetModuleHandleA(nullptr));
  // The thread's input method is closed before the window opens.
  ImmSetOpenStatus(ImmGetContext(nullptr), FALSE);
  assemble(group_text, "ime.kvl");
  // A fatal assertion inside a helper leaves only that helper, so the test has to ask for the
  // failure itself before it goes on.
  ASSERT_FALSE(HasFatalFailure());
  app_ = make("a_ime");
  ASSERT_EQ(call(slot("a_ime", "of_open")), 1);
  // iw_ime is the one field a_ime declares, so the first user field of the application holds the
  // window that of_open filled in.
  OB_OBJECT* window = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
  // The window's controls follow its 41 fields, in their order.
  struct Case {
    uint32_t field;
    int mode;
  } cases[] = {{41, 3}, {42, 4}, {43, 3}};
  for (const Case& c : cases) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, ob_get_inst_field(C, window, c.field));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(GetIMEModeFromIMM(rec->window), c.mode) << c.field;
  }
  // The fourth control, at 41 + 3, stays out of the table: with mode 0 there is no set mode to
  // compare, so the test looks for an input context instead.
  const FN_CTLDATA* plain = FN_CtlFromObj(C, ob_get_inst_field(C, window, 44));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(ImmGetContext(plain->window), nullptr) << "mode 0 keeps the control's input context";
}

namespace {

// The control line must keep the order of the enum below, since the tests find controls by index
// alone. dd_hira is written out because edit() has no place for allowedit, and without an edit
// inside the drop-down the test would have no child to focus.
std::string focus_group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_imf.apl\"\n" + edit("sle_kata", "singlelineedit", 5) +
         edit("mle_hira", "multilineedit", 4) + edit("em_off", "editmask", 2) + edit("sle_plain", "singlelineedit", 0) +
         edit("sle_dis", "singlelineedit", 3) + edit("lv_dis", "listview", 3) +
         "class dd_hira : dropdownlistbox\n  init width = 400\n  init height = 200\n  init init_imemode = 4\n"
         "  init allowedit = true\nendclass\n"
         "class w_imf : window\n  init width = 2400\n  init height = 1800\n"
         "  control sle_kata, mle_hira, em_off, sle_plain, sle_dis, lv_dis, dd_hira\nendclass\n"
         "class a_imf : application\n  field w_imf iw_imf\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_imf.iw_imf\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

class FocusInputModes : public ScriptedAppTest {
 public:
  // A function that returns a value can't use ASSERT, so a missing record is reported with EXPECT
  // and gives a null handle. It reads window_, so open_window() must have run first.
  HWND control(uint32_t field) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, ob_get_inst_field(C, window_, field));
    EXPECT_NE(rec, nullptr) << field;
    return rec ? rec->window : nullptr;
  }
  // It returns void so that ASSERT works inside it; each test follows the call with its own
  // HasFatalFailure check.
  void open_window() {
    KVSHR_Initialize(GetModuleHandleA(nullptr));
    assemble(focus_group_text, "imf.kvl");
    ASSERT_FALSE(HasFatalFailure());
    app_ = make("a_imf");
    ASSERT_EQ(call(slot("a_imf", "of_open")), 1);
    window_ = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    ASSERT_NE(window_, nullptr);
  }
  OB_OBJECT* window_ = nullptr;
};

// The window's controls follow its 41 fields, in their order.
enum : uint32_t { kKata = KV_SYSFIELDS_WINDOW, kHira, kOff, kPlain, kDisabled, kListView, kDropDown };

}  // namespace

TEST_F(FocusInputModes, EachEditTakesItsObjectsModeWhenItGainsTheFocus) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  HWND plain = control(kPlain);
  // The keyboard focus goes to the edit inside the drop-down, a window without a script object of
  // its own, so it is looked up as a child.
  HWND combo_edit = FN_FindChildByClass(control(kDropDown), "edit");
  ASSERT_NE(combo_edit, nullptr);
  // The edits share the thread's input context: each focus change sets it
  // to the mode of the edit that takes the focus; mode 0 leaves it.
  struct Step {
    HWND focus;
    int mode;
    const char* what;
  } steps[] = {{control(kHira), 4, "multi-line edit"},   {control(kKata), 5, "single-line edit"},
               {control(kOff), 2, "edit mask"},          {plain, 2, "mode 0 keeps the last one"},
               {combo_edit, 4, "the drop-down's edit"},  {control(kKata), 5, "back to the first"}};
  // The order of the steps carries the test: plain expects 2 only because em_off ran just before
  // it, and the last step returns to 5 after the drop-down's edit has set 4.
  for (const Step& s : steps) {
    SetFocus(s.focus);
    EXPECT_EQ(GetFocus(), s.focus) << s.what;
    EXPECT_EQ(GetIMEModeFromIMM(s.focus), s.mode) << s.what;
  }
  // Mode 3 takes the edit's input context away with the focus.
  HWND disabled = control(kDisabled);
  SetFocus(disabled);
  EXPECT_EQ(ImmGetContext(disabled), nullptr);
}

TEST_F(FocusInputModes, AFixedModeIsSetBackWhenTheOpenStatusChanges) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  HWND disabled = control(kDisabled), hira = control(kHira);
  // The context is taken from the mode 4 edit, since the mode 3 edit may have none to give.
  HIMC shared = ImmGetContext(hira);
  ASSERT_NE(shared, nullptr);
  // The user gives the window the (closed) input method and the control is
  // told: mode 3 takes it away again on an open-status change only.
  struct Case {
    HWND window;
    WPARAM code;
    // A closed context reads as mode 2, so 2 means the control left the window as the test set it,
    // and 3 means the context was taken away again.
    int mode_after;
    const char* what;
  } cases[] = {{disabled, IMN_SETOPENSTATUS, 3, "mode 3, open status changed"},
               {disabled, IMN_SETOPENSTATUS + 1, 2, "mode 3, another notification"},
               {hira, IMN_SETOPENSTATUS, 2, "mode 4 is not set again"}};
  for (const Case& c : cases) {
    // Set up anew for each case, because the first one ends with the context removed from the same
    // window that the second one uses.
    ImmAssociateContext(c.window, shared);
    ImmSetOpenStatus(shared, FALSE);
    SendMessageA(c.window, WM_IME_NOTIFY, c.code, 0);
    EXPECT_EQ(GetIMEModeFromIMM(c.window), c.mode_after) << c.what;
  }
}

TEST_F(FocusInputModes, AListViewsLabelEditorTakesTheListsMode) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  HWND list = control(kListView);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<char*>("label");
  ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item), 0);
  SetFocus(list);
  EXPECT_EQ(ImmGetContext(list), nullptr) << "the list itself takes mode 3 with the focus";
  // A list view starts label editing only while it has the focus, so SetFocus must come before
  // this. The editor is a new window, which is why the mode has to be applied to it separately.
  HWND editor = (HWND)SendMessageA(list, LVM_EDITLABELA, 0, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ImmGetContext(editor), nullptr) << "the label editor takes it when editing begins";
}
