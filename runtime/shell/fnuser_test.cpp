// User objects placed into an open window at run time: placed at the
// position given in script units, with control ids from 2000, in the
// window's control array, their constructor fired; closed, their destructor
// fires and they leave the window and its array.
#include <gtest/gtest.h>

#include <string>

#include "fnactive.h"
#include "fnuser.h"
#include "fnwindow.h"
#include "obfield.h"
#include "obinst.h"
#include "window_layer_fixture.h"
#include "windows.h"

namespace {

// The constructor logs 1, the destructor 2, one hexadecimal digit each
// (on a button: the system's user object class declares no events yet).
std::string logged(const char* head, int code) {
  return std::string("  event long ") + head +
         "\n    push_shared_var_lv gl_log\n    push_shared_var gl_log\n    push_const_long 16\n    mult_long\n"
         "    push_const_long " + std::to_string(code) + "\n    add_long\n    assign_long 0\n    push_const_long 0\n"
         "    return 1, 0\n  end\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_user.apl\"\n"
         "global long gl_log\n"
         "class u_box : userobject\n  init width = 400\n  init height = 200\nendclass\n"
         "class cb_made : commandbutton\n  init width = 400\n  init height = 100\n" +
         logged("constructor()", 1) + logged("destructor()", 2) + "endclass\n"
         "class w_host : window\n  init width = 1600\n  init height = 1200\nendclass\n"
         "class a_user : application\n  field w_host iw_host\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_user.iw_host\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function long of_take_log()\n    push_shared_var gl_log\n    push_shared_var_lv gl_log\n"
         "    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

constexpr uint32_t kOpenSlot = 23, kTakeLogSlot = 24;

class RuntimeUserObjects : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "user.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_user");
    ASSERT_EQ(call(kOpenSlot), 1);
    // iw_host, the application's own first field.
    window_ = FN_CtlFromObj(C, ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_)));
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (app_) ob_destroy_obinst(C, app_);
    ScriptedAppTest::TearDown();
  }
  int32_t call(uint32_t slot) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app_, nullptr, slot, 0, nullptr, &result), OB_S_OK);
    return (int32_t)result.value;
  }
  // The objects of the window's control array, in order.
  std::vector<OB_OBJECT*> controls() {
    uint32_t count = 0;
    OB_NARRAY* array = ob_get_array_field(C, window_->object, FNF_WINDOW_CONTROL, &count);
    std::vector<OB_OBJECT*> out;
    for (uint32_t k = 1; array && k <= count; ++k)
      if (const OT_DATA_NODE* item = ob_array_item(C, array, k)) out.push_back((OB_OBJECT*)(uintptr_t)item->value);
    return out;
  }

  OB_OBJECT* app_ = nullptr;
  FN_CTLDATA* window_ = nullptr;
};

TEST_F(RuntimeUserObjects, AnOpenedUserObjectJoinsTheWindowAndLeavesItWhenClosed) {
  OB_OBJECT* first = make("u_box");
  ASSERT_EQ(FN_UserObjectOpen(C, window_, first, 100, 50), 1);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, first);
  ASSERT_NE(rec, nullptr);
  RECT placed;
  GetWindowRect(rec->window, &placed);
  MapWindowPoints(nullptr, window_->window, (POINT*)&placed, 2);
  EXPECT_EQ(placed.left, FN_ConvertUnits(100, 3));
  EXPECT_EQ(placed.top, FN_ConvertUnits(50, 4));
  EXPECT_EQ(ob_get_int_field(C, first, FNF_DRAGOBJECT_X), 100);
  EXPECT_EQ(ob_get_int_field(C, first, FNF_DRAGOBJECT_Y), 50);
  EXPECT_EQ(GetDlgCtrlID(rec->window), 2000);
  EXPECT_EQ(GetParent(rec->window), window_->window);
  EXPECT_TRUE(IsWindowVisible(rec->window));
  // Open again: refused.
  EXPECT_EQ(FN_UserObjectOpen(C, window_, first, 0, 0), -1);
  EXPECT_EQ(window_->first_child->next_sibling, nullptr);

  OB_OBJECT* second = make("cb_made");
  ASSERT_EQ(FN_UserObjectOpen(C, window_, second, 0, 0), 1);
  EXPECT_EQ(call(kTakeLogSlot), 1) << "the constructor ran once";
  EXPECT_EQ(FN_UserObjectOpen(C, window_, second, 0, 0), -1);
  EXPECT_EQ(call(kTakeLogSlot), 0);
  FN_CTLDATA* second_rec = FN_CtlFromObj(C, second);
  ASSERT_NE(second_rec, nullptr);
  EXPECT_EQ(GetDlgCtrlID(second_rec->window), 2001);
  EXPECT_EQ(controls(), (std::vector<OB_OBJECT*>{first, second}));

  HWND second_window = second_rec->window;
  EXPECT_EQ(FN_UserObjectClose(C, second_rec), 1);
  EXPECT_EQ(call(kTakeLogSlot), 2) << "the destructor ran once";
  EXPECT_FALSE(IsWindow(second_window));
  EXPECT_EQ(controls(), (std::vector<OB_OBJECT*>{first}));
  EXPECT_EQ(window_->first_child, FN_CtlFromObj(C, first));
  EXPECT_EQ(window_->first_child->next_sibling, nullptr);
  EXPECT_EQ(FN_ActiveFindWnd(C, second_window), nullptr);

  // The freed id is given again.
  OB_OBJECT* third = make("u_box");
  ASSERT_EQ(FN_UserObjectOpen(C, window_, third, 0, 0), 1);
  EXPECT_EQ(GetDlgCtrlID(FN_CtlFromObj(C, third)->window), 2001);
}

}  // namespace
