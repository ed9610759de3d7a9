// An assembled window class with controls: its create event makes each
// control into the field of its name and into the control array, and the
// window opens with them; the controls' classes give their initial values.
#include <gtest/gtest.h>

#include <string>

#include "ctl_fixture.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "core/api/obmgr.h"
#include "ob_session.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

namespace {

// Runs each test in a session where a group is assembled from source text and its classes become
// real objects and windows. The first test follows one window from assembly, through creation,
// where the controls are made and the create script runs, to opening, after which the native
// windows are inspected. The second compares the assembler's whole error text for sources it
// refuses.
class AssembledControls : public ControlObjects {
 protected:
  void SetUp() override {
    ControlObjects::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this test
    // the lines below could run on a session that was not set up.
    if (HasFatalFailure()) return;
    ob_set_mode(C, 2);
    rt_->active = 1;
    rt_vm_state(C)->error_no_box = 1;
  }
  obtest::Assembly assemble(const std::string& body, std::string* error) {
    return pasm_assemble(C, "group \"" + scratch_.file("ctl.kvl") + "\" \"w_ctl.apl\"\n" + body, error);
  }
  obtest::Scratch scratch_;
};

// The create script's only effect is to store 1 in il_created, which lets a test see that it ran.
const char kGroup[] =
    "class cb_ok : commandbutton\n"
    "  init text = \"OK\"\n"
    "  init x = 40\n"
    "  init y = 64\n"
    "  init width = 400\n"
    "  init height = 128\n"
    "endclass\n"
    "class cbx_keep : checkbox\n"
    "  init text = \"Keep\"\n"
    "  init checked = true\n"
    "  init y = 256\n"
    "  init width = 400\n"
    "  init height = 96\n"
    "endclass\n"
    "class w_ctl : window\n"
    "  field long il_created\n"
    "  control cb_ok, cbx_keep\n"
    "  event long create()\n"
    "    push_this\n"
    "    push_const_ref member w_ctl.il_created\n"
    "    dot_lv 1\n"
    "    push_const_long 1\n"
    "    assign_long 2\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n";

TEST_F(AssembledControls, AWindowClassMakesItsControlsAndOpensWithThem) {
  std::string error;
  obtest::Assembly a = assemble(kGroup, &error);
  ASSERT_TRUE(a.ok) << error;
  OB_OBJECT* w = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at("w_ctl")));
  ASSERT_NE(w, nullptr) << "runtime error " << C->rt_error_id;
  // The controls' fields follow the window's 41 and its own field.
  constexpr uint32_t kCreated = KV_SYSFIELDS_WINDOW, kButton = KV_SYSFIELDS_WINDOW + 1,
                     kCheckBox = KV_SYSFIELDS_WINDOW + 2;
  EXPECT_EQ(ob_get_long_field(C, w, kCreated), 1) << "the event's own script runs after the controls are made";
  OB_OBJECT* button = ob_get_inst_field(C, w, kButton);
  OB_OBJECT* check = ob_get_inst_field(C, w, kCheckBox);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(check, nullptr);
  uint32_t count = 0;
  OB_NARRAY* array = ob_get_array_field(C, w, FNF_WINDOW_CONTROL, &count);
  ASSERT_EQ(count, 2u);
  // Items are numbered from 1 in the order of the control line, cb_ok before cbx_keep. Each must
  // hold the same object as the matching field, not a second instance.
  EXPECT_EQ(ob_array_item(C, array, 1)->value, (uint32_t)(uintptr_t)button);
  EXPECT_EQ(ob_array_item(C, array, 2)->value, (uint32_t)(uintptr_t)check);

  ASSERT_EQ(FN_WndOpen(C, w, nullptr), 1);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, button);
  ASSERT_NE(rec, nullptr);
  char text[8] = "";
  GetWindowTextA(rec->window, text, sizeof text);
  EXPECT_STREQ(text, "OK");
  RECT r;
  GetWindowRect(rec->window, &r);
  // The init width of 400 units comes out as 100 pixels, four units to a pixel across.
  EXPECT_EQ(r.right - r.left, 100) << "400 units";
  const FN_CTLDATA* box = FN_CtlFromObj(C, check);
  ASSERT_NE(box, nullptr);
  // BM_GETCHECK answers 1 for BST_CHECKED, which here comes from the class's init checked = true.
  EXPECT_EQ(SendMessageA(box->window, BM_GETCHECK, 0, 0), 1);
  // The window's end destroys its object and the controls with it.
  DestroyWindow(FN_CtlFromObj(C, w)->window);
}

TEST_F(AssembledControls, ControlsAndCreatedClassesAreClassesOfTheGroup) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"class w_ctl : window\n  control cb_none\nendclass\n", "line 3: control cb_none names no class of the group"},
      {"class w_ctl : window\n  control\nendclass\n", "line 3: control takes the names of control classes"},
      {"class w_ctl : window\n  control cb-1\nendclass\n", "line 3: bad control name 'cb-1'"},
      {"class w_ctl : window\n  function long f()\n    create_ext_obj class cb_none\n    return 1, 0\n  end\nendclass\n",
       "line 4: unknown class in 'class cb_none' (class name)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(assemble(c.text, &error).ok) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
