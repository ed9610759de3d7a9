// User objects placed into an open window at run time: placed at the
// position given in script units, with control ids from 2000, in the
// window's control array, their constructor fired; closed, their destructor
// fires and they leave the window and its array. Both by the window layer's
// operations and by the window's script methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/objcontrols/fnuser.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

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

constexpr uint32_t kOpenSlot = kAppFirstOwnSlot, kTakeLogSlot = kAppFirstOwnSlot + 1;

// The objects of the window's control array, in order.
std::vector<OB_OBJECT*> controls_of(obThis* C, OB_OBJECT* window) {
  uint32_t count = 0;
  OB_NARRAY* array = ob_get_array_field(C, window, FNF_WINDOW_CONTROL, &count);
  std::vector<OB_OBJECT*> out;
  for (uint32_t k = 1; array && k <= count; ++k)
    if (const OT_DATA_NODE* item = ob_array_item(C, array, k)) out.push_back((OB_OBJECT*)(uintptr_t)item->value);
  return out;
}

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
  std::vector<OB_OBJECT*> controls() { return controls_of(C, window_->object); }

  OB_OBJECT* app_ = nullptr;
  FN_CTLDATA* window_ = nullptr;
};

TEST_F(RuntimeUserObjects, AnOpenedUserObjectJoinsTheWindowAndLeavesItWhenClosed) {
  OB_OBJECT* first = make("u_box");
  ASSERT_EQ(FN_UserObjectOpen(C, window_, first, 100, 50, 0), 1);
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
  EXPECT_EQ(FN_UserObjectOpen(C, window_, first, 0, 0, 0), -1);
  EXPECT_EQ(window_->first_child->next_sibling, nullptr);

  OB_OBJECT* second = make("cb_made");
  ASSERT_EQ(FN_UserObjectOpen(C, window_, second, 0, 0, 0), 1);
  EXPECT_EQ(call(kTakeLogSlot), 1) << "the constructor ran once";
  EXPECT_EQ(FN_UserObjectOpen(C, window_, second, 0, 0, 0), -1);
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
  ASSERT_EQ(FN_UserObjectOpen(C, window_, third, 0, 0, 0), 1);
  EXPECT_EQ(GetDlgCtrlID(FN_CtlFromObj(C, third)->window), 2001);
}

// Scripts of a window open user objects in it and close them again: at a
// position in script units, with control ids from 2000, their constructor
// and destructor fired, in and out of the window's control array; with a
// parameter in the message object; an external user object whose library
// is missing stands as a white static placeholder.
// A window method called on the window itself by slot (through the
// window's own class), with the user
// object variable (a field of the window) by reference first.
std::string method(const std::string& name, const std::string& args, const std::string& field, int slot,
                   const std::string& pushes, int argc) {
  return "  function integer " + name + "(" + args + ")\n    push_this\n    push_const_ref member w_host." + field +
         "\n    dot_lv 1\n" + pushes + "    eventcall w_host." + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0, 0\n    push_result\n    return 1, 0\n  end\n";
}

// CloseUserObject of the window's field, called on the window itself.
std::string closer(const std::string& field) {
  return "  function integer of_close_" + field.substr(4) + "()\n    push_this\n    push_const_ref member w_host." +
         field + "\n    dot 0\n    eventcall w_host.52, 1, 0, 0\n    push_result\n    return 1, 0\n  end\n";
}

constexpr int kOpen = KV_SYSSLOT_WINDOW_OPENUSEROBJECT_1, kOpenAt = KV_SYSSLOT_WINDOW_OPENUSEROBJECT_2,
              kOpenNamed = KV_SYSSLOT_WINDOW_OPENUSEROBJECT_3,
              kOpenWithText = KV_SYSSLOT_WINDOW_OPENUSEROBJECTWITHPARM_1;

std::string script_group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_uo.apl\"\n"
         "global long gl_log\n"
         "class u_box : userobject\n  init width = 400\n  init height = 200\n" +
         logged("constructor()", 1) + logged("destructor()", 2) + "endclass\n"
         "class u_other : u_box\nendclass\n"
         "class u_ext : userobject\n  init objecttype = 1\n  init width = 120\n  init height = 80\nendclass\n"
         "class n_plain : nonvisualobject\nendclass\n"
         "class w_host : window\n  init width = 1600\n  init height = 1200\n"
         "  field u_box iuo_first\n  field u_box iuo_second\n  field userobject iuo_any\n  field u_ext iuo_ext\n" +
         method("of_open_at", "integer ai_x, integer ai_y", "iuo_first", kOpenAt,
                "    push_local_var ai_x\n    push_local_var ai_y\n", 3) +
         method("of_open_second", "", "iuo_second", kOpen, "", 1) +
         method("of_open_named", "string as_class", "iuo_any", kOpenNamed, "    push_local_var as_class\n", 2) +
         method("of_open_text", "string as_parm", "iuo_any", kOpenWithText, "    push_local_var as_parm\n", 2) +
         method("of_open_ext", "", "iuo_ext", kOpen, "", 1) +
         closer("iuo_second") + closer("iuo_any") +
         "endclass\n"
         "class a_uo : application\n  field w_host iw_host\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_uo.iw_host\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function long of_take_log()\n    push_shared_var gl_log\n    push_shared_var_lv gl_log\n"
         "    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

class ScriptUserObjects : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(script_group_text, "uo.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_uo");
    ASSERT_EQ(call(slot("a_uo", "of_open")), 1);
    host_ = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    window_ = FN_CtlFromObj(C, host_);
    ASSERT_NE(window_, nullptr);
    rt_vm_state(C)->errors_absorbed = 1;
  }

  int32_t host(const char* routine, std::vector<OT_DATA_NODE> args = {}, bool* null = nullptr) {
    return invoke(host_, slot("w_host", routine), std::move(args), null);
  }
  uint32_t take_log() { return (uint32_t)call(slot("a_uo", "of_take_log")); }
  OB_OBJECT* field(const char* name) {
    static const char* const names[] = {"iuo_first", "iuo_second", "iuo_any", "iuo_ext"};
    for (uint32_t k = 0; k < 4; ++k)
      if (std::string(names[k]) == name) return ob_get_inst_field(C, host_, kFirstField + k);
    return nullptr;
  }
  std::vector<OB_OBJECT*> controls() { return controls_of(C, host_); }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }

  // The window's own fields follow its 41.
  static constexpr uint32_t kFirstField = KV_SYSFIELDS_WINDOW;
  OB_OBJECT* host_ = nullptr;
  FN_CTLDATA* window_ = nullptr;
};

TEST_F(ScriptUserObjects, OpenPlacesTheUserObjectAndCloseTakesItOut) {
  EXPECT_EQ(host("of_open_at", {integer(100), integer(50)}), 1);
  OB_OBJECT* first = field("iuo_first");
  ASSERT_NE(first, nullptr);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, first);
  ASSERT_NE(rec, nullptr);
  RECT placed;
  GetWindowRect(rec->window, &placed);
  MapWindowPoints(nullptr, window_->window, (POINT*)&placed, 2);
  // 96 dots an inch: a unit is 1/4 of a character's average width and
  // 1/8 of its height.
  EXPECT_EQ(placed.left, 25);
  EXPECT_EQ(placed.top, 14);
  EXPECT_EQ(ob_get_int_field(C, first, FNF_DRAGOBJECT_X), 100);
  EXPECT_EQ(ob_get_int_field(C, first, FNF_DRAGOBJECT_Y), 50);
  EXPECT_EQ(GetDlgCtrlID(rec->window), 2000);
  EXPECT_EQ(take_log(), 1u) << "the constructor ran once";
  // The open user object again: -1, nothing fired.
  EXPECT_EQ(host("of_open_at", {integer(0), integer(0)}), -1);
  EXPECT_EQ(take_log(), 0u);

  EXPECT_EQ(host("of_open_second"), 1);
  OB_OBJECT* second = field("iuo_second");
  ASSERT_NE(second, nullptr);
  HWND second_window = FN_CtlFromObj(C, second)->window;
  HBRUSH second_brush = FN_CtlFromObj(C, second)->background;
  ASSERT_NE(second_brush, nullptr);
  // The brush is the cache's, shared by the records of its colour.
  const void* brush_key = (const void*)(uintptr_t)(FN_ResolveColor(FN_CtlFromObj(C, second)->back_colour) & 0xFFFFFF);
  const auto brush_holders = [&] {
    const FN_RESCACHE_ENTRY* e = FN_ResCacheFind(C, FN_RES_BRUSH, brush_key);
    return e && e->handle == second_brush ? e->references : 0;
  };
  const int32_t holders = brush_holders();
  ASSERT_GT(holders, 0);
  EXPECT_EQ(GetDlgCtrlID(second_window), 2001);
  EXPECT_EQ(controls(), (std::vector<OB_OBJECT*>{first, second}));
  EXPECT_EQ(take_log(), 1u);

  EXPECT_EQ(host("of_close_second"), 1);
  EXPECT_EQ(take_log(), 2u) << "the destructor ran once";
  EXPECT_FALSE(IsWindow(second_window));
  EXPECT_EQ(brush_holders(), holders - 1) << "its brush is released with it";
  if (holders == 1) {
    EXPECT_EQ(GetObjectType(second_brush), 0u) << "and gone when it held it alone";
  }
  EXPECT_EQ(controls(), (std::vector<OB_OBJECT*>{first}));
  EXPECT_EQ(field("iuo_second"), nullptr);
  // A user object without window: -1; a null one: null.
  OB_OBJECT* closed = make("u_box");
  ASSERT_EQ(ob_set_obinst_field(C, host_, kFirstField + 2, closed), 1);
  EXPECT_EQ(host("of_close_any"), -1);
  EXPECT_EQ(field("iuo_any"), closed);
  ob_get_field_data(C, host_, kFirstField + 2)->flags |= OT_FLAG_NULL;
  bool null = false;
  host("of_close_any", {}, &null);
  EXPECT_TRUE(null);
}

// A class name makes an instance of that class in a variable of an
// ancestor; a class that is not visual is refused; the form with a
// parameter leaves it in the message object.
TEST_F(ScriptUserObjects, AClassNameAndAParameterChooseWhatIsOpened) {
  EXPECT_EQ(host("of_open_named", {text("u_other")}), 1);
  OB_OBJECT* other = field("iuo_any");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ob_get_obinst_class_id(C, other, nullptr), assembly_.classes.at("u_other"));
  EXPECT_NE(FN_CtlFromObj(C, other), nullptr);
  EXPECT_EQ(take_log(), 1u);
  EXPECT_EQ(host("of_close_any"), 1);
  EXPECT_EQ(take_log(), 2u);

  const size_t children = controls().size();
  EXPECT_EQ(host("of_open_named", {text("n_plain")}), -1);
  EXPECT_EQ(controls().size(), children);

  ASSERT_EQ(ob_set_obinst_field(C, host_, kFirstField + 2, nullptr), 1);
  ob_get_field_data(C, host_, kFirstField + 2)->flags &= (uint16_t)~OT_FLAG_NULL;
  EXPECT_EQ(host("of_open_text", {text("p")}), 1);
  const OT_DATA_NODE* parm = ob_get_field_data(C, (OB_OBJECT*)rt_->message_object, FN_MSG_STRINGPARM);
  EXPECT_STREQ((const char*)ot_get_valptr(C, parm), "p");
  ASSERT_NE(field("iuo_any"), nullptr);
  EXPECT_NE(FN_CtlFromObj(C, field("iuo_any")), nullptr);
  EXPECT_EQ(take_log(), 0u) << "a plain user object has no constructor script";
}

// A variable that holds a user object made but not displayed: Open shows
// that instance, whatever class name it is given, and makes no other.
TEST_F(ScriptUserObjects, AnInstanceMadeButNotDisplayedIsTheOneOpened) {
  OB_OBJECT* made = make("u_box");
  ASSERT_EQ(ob_set_obinst_field(C, host_, kFirstField + 2, made), 1);
  ASSERT_EQ(FN_CtlFromObj(C, made), nullptr);
  EXPECT_EQ(host("of_open_named", {text("u_other")}), 1);
  EXPECT_EQ(field("iuo_any"), made);
  EXPECT_EQ(ob_get_obinst_class_id(C, made, nullptr), assembly_.classes.at("u_box"));
  const FN_CTLDATA* rec = FN_CtlFromObj(C, made);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(GetParent(rec->window), window_->window);
  EXPECT_EQ(controls(), (std::vector<OB_OBJECT*>{made}));
  EXPECT_EQ(take_log(), 1u) << "its constructor ran once";
}

// A user object opened at run time belongs to its window: when the window
// closes, the user object's destructor runs once and its instance goes with
// the window's.
TEST_F(ScriptUserObjects, AUserObjectOpenedAtRunTimeGoesWithItsWindow) {
  ASSERT_EQ(host("of_open_at", {integer(0), integer(0)}), 1);
  ASSERT_EQ(host("of_open_second"), 1);
  EXPECT_EQ(take_log(), 0x11u);
  OB_OBJECT* second = field("iuo_second");
  ASSERT_NE(second, nullptr);
  // A counted reference of the test's own: the instance's end clears it.
  uint32_t held = (uint32_t)(uintptr_t)second;
  ob_insert_inst_ref_dbg(C, second, &held, "fnuser_test", __LINE__);
  SendMessageA(window_->window, WM_CLOSE, 0, 0);
  window_ = nullptr;
  EXPECT_EQ(take_log(), 0x22u) << "each destructor ran once";
  EXPECT_EQ(held, 0u) << "the instance is gone";
  if (held) ob_clear_instance_ref(C, &held);
}

// The methods kept for VBX controls answer -1 on an open user object and
// change nothing; a null argument makes the answer null.
TEST_F(ScriptUserObjects, VbxMethodsAnswerMinusOneAndChangeNothing) {
  ASSERT_EQ(host("of_open_second"), 1);
  OB_OBJECT* box = field("iuo_second");
  HWND window = FN_CtlFromObj(C, box)->window;
  const size_t children = controls().size();
  struct Case {
    uint32_t slot;
    std::vector<OT_DATA_NODE> args;
    bool null;
  };
  const OT_DATA_NODE null_text{0, 0x0D01, OT_STRING}, null_index{0, 0x0501, OT_INTEGER};
  const Case cases[] = {
      {42, {text("item")}, false}, {42, {null_text}, true},   {43, {integer(1)}, false},
      {43, {null_index}, true},    {46, {text("item"), integer(1)}, false}, {46, {text("item"), null_index}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    bool null = !c.null;
    EXPECT_EQ(invoke(box, c.slot, c.args, &null), -1);
    EXPECT_EQ(null, c.null);
  }
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr);
  EXPECT_EQ(controls().size(), children);
}

// An external user object whose library and window class cannot be found
// is made as a white bordered static of its place and size.
TEST_F(ScriptUserObjects, AnExternalUserObjectWithoutItsLibraryIsAWhiteStatic) {
  EXPECT_EQ(host("of_open_ext"), 1);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, field("iuo_ext"));
  ASSERT_NE(rec, nullptr);
  char name[32] = "";
  GetClassNameA(rec->window, name, sizeof name);
  EXPECT_STREQ(name, "static");
  const LONG style = GetWindowLongA(rec->window, GWL_STYLE);
  EXPECT_EQ(style & 0x1F, SS_WHITERECT);
  EXPECT_TRUE(style & WS_BORDER);
  EXPECT_TRUE(style & WS_CHILD);
  RECT client;
  GetWindowRect(rec->window, &client);
  EXPECT_EQ(client.right - client.left, FN_ConvertUnits(120, 3));
  EXPECT_EQ(client.bottom - client.top, FN_ConvertUnits(80, 4));
}

}  // namespace
