// The texts a script passes by value to the window methods become the
// method's, which frees them on every road: the class names and parameters
// of the open functions, a micro-help text and a toolbar title; a text
// variable passed by value stays the caller's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnactive.h"
#include "fnmainwnd.h"
#include "kvstg.h"
#include "obfield.h"
#include "obinst.h"
#include "window_layer_fixture.h"

namespace {

std::string text(const std::string& s) { return "    push_const_string \"" + s + "\"\n    copy_const_string 1\n"; }
std::string global_call(int slot, int argc) {
  return "    push_func_class systemfunctions\n    class_call " + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0\n    push_result\n    return 1, 0\n  end\n";
}
std::string window_call(int slot, int argc) {
  return "    eventcall w_host." + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0, 0\n    push_result\n    return 1, 0\n  end\n";
}
const std::string kBoxRef = "    push_this\n    push_const_ref member w_host.iuo_box\n    dot_lv 1\n";
const std::string kHostRef = "    push_this\n    push_const_ref member a_args.iw_host\n    dot_lv 1\n";
const std::string kHost = "    push_this\n    push_const_ref member a_args.iw_host\n    dot 0\n";

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_args.apl\"\n"
         "class u_box : userobject\n  init width = 400\n  init height = 200\nendclass\n"
         "class w_host : window\n  init width = 1600\n  init height = 1200\n  field u_box iuo_box\n"
         "  function integer of_open_box()\n" + kBoxRef + window_call(64, 1) +
         "  function integer of_open_box_named()\n" + kBoxRef + text("u_box") + window_call(66, 2) +
         "  function integer of_open_box_parm()\n" + kBoxRef + text("p") + window_call(68, 2) +
         "  function integer of_microhelp()\n" + text("help") + window_call(90, 1) +
         "  function integer of_toolbar()\n    push_const_int 1\n    push_const_bool true\n"
         "    push_const_enum 4, 0x4055\n" + text("title") + window_call(93, 4) +
         "  function integer of_microhelp_var()\n    local string ls_help\n    push_local_var_lv ls_help\n" +
         text("kept") + "    assign_string 0\n    push_local_var ls_help\n" + window_call(90, 1) +
         "endclass\n"
         "class a_args : application\n  field w_host iw_host\n"
         "  function integer of_open()\n" + kHostRef + global_call(136, 1) +
         "  function integer of_open_named()\n" + kHostRef + text("w_host") + global_call(138, 2) +
         "  function integer of_open_parm()\n" + kHostRef + text("p") + global_call(166, 2) +
         "  function integer of_close_return()\n" + kHost + text("r") + global_call(13, 2) +
         "endclass\n";
}

class ScriptArguments : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "args.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_args");
    ASSERT_EQ(call(slot("a_args", "of_open")), 1);
    host_ = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    ASSERT_NE(FN_CtlFromObj(C, host_), nullptr);
    ASSERT_EQ(invoke(host_, slot("w_host", "of_open_box"), {}), 1);
  }
  uint32_t pool_bytes() {
    KVSTG_STAT stat{};
    kvstg_stat((KVSTG_POOL*)C->pool, &stat);
    return stat.bytes_in_use;
  }
  OB_OBJECT* host_ = nullptr;
};

// Each call takes the road it is given (the window and the user object are
// open already, the main window is no response window, the window has no
// micro-help bar and no toolbar). Repeated, it leaves the pool as it was,
// or as the same call without the text leaves it (the scripts here do not
// release the packets of their by-reference arguments, as compiled code
// does after a call).
TEST_F(ScriptArguments, TextsPassedByValueAreFreedOnEveryRoad) {
  struct Case {
    bool on_window;
    const char* routine;
    int16_t answer;
    const char* without_text;  // the same call without the text, or none
  } cases[] = {
      {false, "of_open_named", 1, "of_open"},          {false, "of_open_parm", 1, "of_open"},
      {false, "of_close_return", -1, nullptr},         {true, "of_open_box_named", -1, "of_open_box"},
      {true, "of_open_box_parm", -1, "of_open_box"},   {true, "of_microhelp", -1, nullptr},
      {true, "of_toolbar", -1, nullptr},               {true, "of_microhelp_var", -1, nullptr},
  };
  // What twenty more calls add to the pool after the first ones, which may
  // leave blocks the session keeps (the message object's parameters, the
  // session's store of 32 packets).
  auto growth = [&](OB_OBJECT* target, uint32_t routine, int16_t answer) -> int64_t {
    for (int k = 0; k < 33; ++k) EXPECT_EQ(invoke(target, routine, {}), answer);
    const uint32_t before = pool_bytes();
    for (int k = 0; k < 20; ++k) EXPECT_EQ(invoke(target, routine, {}), answer);
    return (int64_t)pool_bytes() - before;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    OB_OBJECT* target = c.on_window ? host_ : app_;
    const char* cls = c.on_window ? "w_host" : "a_args";
    const int64_t plain = c.without_text ? growth(target, slot(cls, c.without_text), c.answer) : 0;
    EXPECT_EQ(growth(target, slot(cls, c.routine), c.answer), plain);
  }
}

}  // namespace
