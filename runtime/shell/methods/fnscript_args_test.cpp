// The texts a script passes by value to the window methods become the
// method's, which frees them on every road: the class names and parameters
// of the open functions, a micro-help text and a toolbar title; a text
// variable passed by value stays the caller's. The same for the texts of
// the control methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "controls/api/kvtabctrl.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/windows/window_layer_fixture.h"
#include "kvsysslots.h"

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

// What twenty more calls add to the session's pool after the first ones,
// which may leave blocks the session keeps (the message object's
// parameters, the session's store of 32 packets).
template <typename Call>
int64_t pool_growth(obThis* C, Call call) {
  auto bytes = [C] {
    KVSTG_STAT stat{};
    kvstg_stat(C->pool, &stat);
    return (int64_t)stat.bytes_in_use;
  };
  for (int k = 0; k < 33; ++k) call();
  const int64_t before = bytes();
  for (int k = 0; k < 20; ++k) call();
  return bytes() - before;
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
  // The growth of calls of a routine answering as given.
  auto growth = [&](OB_OBJECT* target, uint32_t routine, int32_t answer) {
    return pool_growth(C, [&] { EXPECT_EQ(invoke(target, routine, {}), answer); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    OB_OBJECT* target = c.on_window ? host_ : app_;
    const char* cls = c.on_window ? "w_host" : "a_args";
    const int64_t plain = c.without_text ? growth(target, slot(cls, c.without_text), c.answer) : 0;
    EXPECT_EQ(growth(target, slot(cls, c.routine), c.answer), plain);
  }
}

// The control methods' texts: each method called with constant texts (the
// copies become the method's) and with a text variable passed by value in
// their place (its text stays the caller's, freed when the routine ends).
// In the pieces of a call's pushes, "@" stands for the text.
std::string text_calls(const std::string& cls, const std::string& type, const std::string& name,
                       const std::vector<std::string>& pushes, int slot) {
  std::string constant, variable = "    local string ls_text\n    push_local_var_lv ls_text\n" + text("zz") +
                                   "    assign_string 0\n";
  for (const std::string& push : pushes) {
    constant += push == "@" ? text("zz") : push;
    variable += push == "@" ? "    push_local_var ls_text\n" : push;
  }
  const std::string call = "    eventcall " + cls + "." + std::to_string(slot) + ", " +
                           std::to_string(pushes.size()) + ", 0, 0\n    push_result\n    return 1, 0\n  end\n";
  return "  function " + type + " of_" + name + "()\n" + constant + call + "  function " + type + " of_" + name +
         "_var()\n" + variable + call;
}

const std::string kInt0 = "    push_const_int 0\n", kFalse = "    push_const_bool false\n";

std::string control_group_text(const std::string& library) {
  auto control = [](const std::string& cls, const std::string& base, const std::string& body) {
    return "class " + cls + " : " + base + "\n  init width = 400\n  init height = 300\n" + body + "endclass\n";
  };
  const std::string page = "    push_this\n    push_const_ref member tab_t.iu_page\n    dot_lv 1\n";
  return "group \"" + library + "\" \"a_cargs.apl\"\n" +
         control("sle_t", "singlelineedit", text_calls("sle_t", "integer", "replace", {"@"}, 53)) +
         control("em_t", "editmask", text_calls("em_t", "integer", "mask", {"    push_const_int 3\n", "@"}, 70)) +
         control("lb_t", "listbox",
                 text_calls("lb_t", "integer", "find", {"@", kInt0}, 51) +
                     text_calls("lb_t", "boolean", "dir", {"@", "    push_const_uint 0\n"}, 47)) +
         control("plb_t", "picturelistbox", text_calls("plb_t", "integer", "picture", {"@"}, 65)) +
         control("lv_t", "listview",
                 text_calls("lv_t", "integer", "find", {kInt0, "@", kFalse, kFalse}, 85) +
                     text_calls("lv_t", "integer", "column",
                                {"    push_const_int 9\n", "@", "    push_const_enum 0, 0x4000\n",
                                 "    push_const_int 100\n"},
                                99) +
                     text_calls("lv_t", "integer", "picture", {"@"}, 62)) +
         control("tab_t", "tab",
                 "  field userobject iu_page\n" + text_calls("tab_t", "integer", "open", {page, "@", kInt0}, 52) +
                     text_calls("tab_t", "integer", "open_parm", {page, "@", "@", kInt0}, 56)) +
         control("tv_t", "treeview",
                 text_calls("tv_t", "long", "insert", {"    push_const_long 99\n", "@", "    push_const_int 1\n"}, 81) +
                     text_calls("tv_t", "integer", "picture", {"@"}, 63)) +
         "class w_cargs : window\n  init width = 2400\n  init height = 1800\n"
         "  control sle_t, em_t, lb_t, plb_t, lv_t, tab_t, tv_t\nendclass\n"
         "class a_cargs : application\n  field w_cargs iw_cargs\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_cargs.iw_cargs\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields, in their order.
enum ArgControl : uint32_t { kEdit = KV_SYSFIELDS_WINDOW, kMask, kList, kPictureList, kListView, kTab, kTree };

class ControlArguments : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    // The real classes of the tab, tree view and edit mask windows, not the
    // stand-ins other tests register.
    use_own_tab_control();
    open(control_group_text, "cargs.kvl", "a_cargs");
  }
};

// Each call takes one road (a found or missing item, a picture that loads
// nothing, a page class that does not exist, an unknown parent item), and
// repeated it leaves the pool as the same call with the variable leaves it.
TEST_F(ControlArguments, TextsPassedByValueAreFreedOnEveryRoad) {
  struct Case {
    ArgControl control;
    const char* cls;
    const char* routine;
    int32_t answer;
  } cases[] = {
      {kEdit, "sle_t", "of_replace", 2},        {kMask, "em_t", "of_mask", 1},
      {kList, "lb_t", "of_find", -1},           {kList, "lb_t", "of_dir", 0},
      {kPictureList, "plb_t", "of_picture", -1}, {kListView, "lv_t", "of_find", -1},
      {kListView, "lv_t", "of_column", -1},     {kListView, "lv_t", "of_picture", -1},
      {kTab, "tab_t", "of_open", -1},           {kTab, "tab_t", "of_open_parm", -1},
      {kTree, "tv_t", "of_insert", -1},         {kTree, "tv_t", "of_picture", -1},
  };
  auto growth = [&](OB_OBJECT* target, uint32_t routine, int32_t answer) {
    return pool_growth(C, [&] { EXPECT_EQ(invoke(target, routine, {}), answer); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    SCOPED_TRACE(c.cls);
    OB_OBJECT* target = object(c.control);
    const int64_t kept = growth(target, slot(c.cls, (std::string(c.routine) + "_var").c_str()), c.answer);
    EXPECT_EQ(growth(target, slot(c.cls, c.routine), c.answer), kept);
  }
}

}  // namespace
