// Edits made for a script's window start in the input-method mode their
// objects give: mode 3 takes the input context away from the control, 4
// opens the input method in full-width hiragana, 0 leaves it as it is.
#include <gtest/gtest.h>

#include <imm.h>

#include <string>

#include "fnactive.h"
#include "kvime.h"
#include "kvshr.h"
#include "obfield.h"
#include "obinst.h"
#include "window_layer_fixture.h"
#include "windows.h"

namespace {

std::string edit(const std::string& name, const std::string& base, int mode) {
  return "class " + name + " : " + base + "\n  init width = 400\n  init height = 80\n  init init_imemode = " +
         std::to_string(mode) + "\nendclass\n";
}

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
  ASSERT_FALSE(HasFatalFailure());
  app_ = make("a_ime");
  ASSERT_EQ(call(slot("a_ime", "of_open")), 1);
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
  const FN_CTLDATA* plain = FN_CtlFromObj(C, ob_get_inst_field(C, window, 44));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(ImmGetContext(plain->window), nullptr) << "mode 0 keeps the control's input context";
}
