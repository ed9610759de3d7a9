// Edit masks of a script's window: the field window shows the object's
// text formatted by its mask when it is made and when the text is
// assigned, takes the object's auto-skip and spin settings when they are
// assigned, and GetData and SetMask called as a script calls them read the
// typed value and change the mask.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "shdec.h"
#include "shdt.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kGetString = KV_SYSSLOT_EDITMASK_GETDATA_1, kGetDecimal = KV_SYSSLOT_EDITMASK_GETDATA_2,
                   kGetDouble = KV_SYSSLOT_EDITMASK_GETDATA_3, kGetDate = KV_SYSSLOT_EDITMASK_GETDATA_4,
                   kSetMask = KV_SYSSLOT_EDITMASK_SETMASK;

std::string mask_class(const std::string& name, const std::string& inits) {
  return "class " + name + " : editmask\n  init width = 400\n  init height = 80\n" + inits + "endclass\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_mask.apl\"\n" +
         mask_class("em_number", "  init maskdatatype = 2\n  init mask = \"#,##0.00\"\n  init text = \"1234.5\"\n"
                                "  init increment = 2.9\n") +
         mask_class("em_date", "  init maskdatatype = 3\n  init mask = \"MM/DD/YYYY\"\n  init text = \"01/31/2024\"\n") +
         mask_class("em_text", "  init maskdatatype = 1\n  init mask = \"!!-###\"\n  init text = \"ab123\"\n") +
         mask_class("em_skip", "  init maskdatatype = 2\n  init mask = \"000.00\"\n") +
         mask_class("em_spin", "  init maskdatatype = 2\n  init mask = \"##0\"\n  init text = \"5\"\n  init spin = true\n"
                               "  init increment = 2.9\n  init minmax = \"0~100\"\n") +
         "class w_mask : window\n  init width = 2400\n  init height = 1800\n"
         "  control em_number, em_date, em_text, em_skip, em_spin\nendclass\n"
         "class a_mask : application\n  field w_mask iw_mask\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_mask.iw_mask\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields, in their order.
enum Control : uint32_t { kNumber = KV_SYSFIELDS_WINDOW, kDate, kText, kSkip, kSpin };

// The commands the window gets from its controls, by notification code.
std::vector<WORD> g_codes;
WNDPROC g_window_proc = nullptr;
LRESULT CALLBACK note_commands(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) g_codes.push_back(HIWORD(wparam));
  return CallWindowProcA(g_window_proc, window, message, wparam, lparam);
}

class ScriptEditMasks : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    // Control start-up registers the field window's class.
    KVSHR_Initialize(GetModuleHandleA(nullptr));
    assemble(group_text, "mask.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_mask");
    ASSERT_EQ(call(slot("a_mask", "of_open")), 1);
    window_ = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    ASSERT_NE(FN_CtlFromObj(C, window_), nullptr);
    rt_vm_state(C)->errors_absorbed = 1;
  }
  void TearDown() override {
    for (OT_REFPAK* p : packets_) ot_release_refpak(C, p);
    for (OT_DATA_NODE* v : variables_) delete v;
    ScriptedAppTest::TearDown();
  }
  OB_OBJECT* object(Control c) { return ob_get_inst_field(C, window_, c); }
  HWND window_of(Control c) { return FN_CtlFromObj(C, object(c))->window; }
  static std::string text_of(HWND w) {
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), OT_OWN_HEAP_FLAGS, OT_STRING}; }
  // A variable of the type holding a copy of the bytes, passed by reference.
  OT_DATA_NODE* variable(uint16_t type, const void* bytes, size_t n) {
    void* p = kvstg_alc(session_.pool(), (DWORD)n, nullptr);
    memcpy(p, bytes, n);
    variables_.push_back(new OT_DATA_NODE{(uint32_t)(uintptr_t)p, OT_OWN_HEAP_FLAGS, type});
    return variables_.back();
  }
  OT_DATA_NODE ref(OT_DATA_NODE* v) {
    packets_.push_back(ot_build_simple_refpak(C, v, OB_NO_GROUP));
    return {(uint32_t)(uintptr_t)packets_.back(), (uint16_t)((v->flags & ~OT_FLAG_REFMASK) | OT_PASS_REFPAK), v->type};
  }
  int32_t on(Control c, uint32_t slot, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    return invoke(object(c), slot, std::move(args), null);
  }
  void assign_flag(Control c, uint32_t field, bool on) {
    const OT_DATA_NODE value{on ? 1u : 0u, 0x0500, OT_BOOLEAN};
    ASSERT_GE(ob_set_field(C, object(c), field, &value), 0);
    EXPECT_EQ(FN_FieldUpdate(C, object(c), field, 0), 1);
  }
  HWND spin_of(Control c) { return FindWindowExA(window_of(c), nullptr, "spin", nullptr); }
  // The text after one step up of the field's spin.
  std::string stepped_up(Control c) {
    SetFocus(window_of(c));
    SendMessageA(window_of(c), WM_KEYDOWN, VK_UP, 0);
    SendMessageA(window_of(c), WM_KEYUP, VK_UP, 0);
    return text_of(window_of(c));
  }

  OB_OBJECT* window_ = nullptr;
  std::vector<OT_DATA_NODE*> variables_;
  std::vector<OT_REFPAK*> packets_;
};

}  // namespace

// The field shows the object's text formatted by its mask from the start,
// and again when a script assigns the text.
TEST_F(ScriptEditMasks, TheFieldShowsTheObjectsTextByItsMask) {
  struct Case {
    Control control;
    const char* shown;
  } made[] = {{kNumber, "1,234.50"}, {kDate, "01/31/2024"}, {kText, "AB-123"}, {kSkip, "000.00"}, {kSpin, "5"}};
  for (const Case& c : made) EXPECT_EQ(text_of(window_of(c.control)), c.shown) << c.control;
  OT_DATA_NODE value = text("98765.4");
  ASSERT_GE(ob_set_field(C, object(kNumber), FNF_MULTILINEEDIT_TEXT, &value), 0);
  EXPECT_EQ(FN_FieldUpdate(C, object(kNumber), FNF_MULTILINEEDIT_TEXT, 0), 1);
  EXPECT_EQ(text_of(window_of(kNumber)), "98,765.40");
}

// GetData fills a variable of a type the mask's data type takes, and
// answers -1 leaving any other variable as it was; a null variable answers
// null.
TEST_F(ScriptEditMasks, GetDataReadsTheValueIntoAVariableOfAFittingType) {
  const double before = -1.0;
  OT_DATA_NODE* number = variable(OT_DOUBLE, &before, sizeof before);
  EXPECT_EQ(on(kNumber, kGetDouble, {ref(number)}), 1);
  EXPECT_DOUBLE_EQ(*(const double*)(uintptr_t)number->value, 1234.5);

  SH_DEC zero;
  memset(&zero, 0, sizeof zero);
  OT_DATA_NODE* decimal = variable(OT_DECIMAL, &zero, sizeof zero);
  decimal->flags |= OT_SCALE_NONE << 1;  // declared without places
  EXPECT_EQ(on(kNumber, kGetDecimal, {ref(decimal)}), 1);
  double as_double = 0;
  ConvDecToDouble(&as_double, (const SH_DEC*)(uintptr_t)decimal->value);
  EXPECT_DOUBLE_EQ(as_double, 1234.5);

  SH_TIME none;
  memset(&none, 0, sizeof none);
  OT_DATA_NODE* day = variable(OT_DATE, &none, sizeof none);
  EXPECT_EQ(on(kDate, kGetDate, {ref(day)}), 1);
  const SH_TIME* read = (const SH_TIME*)(uintptr_t)day->value;
  EXPECT_EQ(read->year, 2024 - 1900);
  EXPECT_EQ(read->month, 0);
  EXPECT_EQ(read->day, 31);

  OT_DATA_NODE* typed = variable(OT_STRING, "x", 2);
  EXPECT_EQ(on(kText, kGetString, {ref(typed)}), 1);
  EXPECT_STREQ((const char*)(uintptr_t)typed->value, "AB123") << "the placeholders' characters";

  // Types the mask does not take.
  struct Refused {
    Control control;
    uint32_t slot;
    OT_DATA_NODE* variable;
  } refused[] = {{kDate, kGetDouble, number}, {kNumber, kGetString, typed}, {kText, kGetDate, day}};
  for (const Refused& r : refused) EXPECT_EQ(on(r.control, r.slot, {ref(r.variable)}), -1) << r.control;
  EXPECT_DOUBLE_EQ(*(const double*)(uintptr_t)number->value, 1234.5);
  EXPECT_STREQ((const char*)(uintptr_t)typed->value, "AB123");

  OT_DATA_NODE* nothing = variable(OT_DOUBLE, &before, sizeof before);
  nothing->flags |= OT_FLAG_NULL;
  bool null = false;
  on(kNumber, kGetDouble, {ref(nothing)}, &null);
  EXPECT_TRUE(null);
}

// SetMask compiles the new mask into the field and writes the type and the
// mask into the object; the empty value it then shows reads as no value
// until a text is assigned.
TEST_F(ScriptEditMasks, SetMaskChangesTheFieldAndTheObject) {
  EXPECT_EQ(on(kText, kSetMask, {OT_DATA_NODE{3, 0x0500, OT_INTEGER}, text("MM/DD/YY")}), 1);
  EXPECT_EQ(ob_get_int_field(C, object(kText), FNF_EDITMASK_MASKDATATYPE), 3);
  EXPECT_STREQ((const char*)ot_get_valptr(C, ob_get_field_data(C, object(kText), FNF_EDITMASK_MASK)), "MM/DD/YY");
  EXPECT_EQ(text_of(window_of(kText)), "00/00/00");
  SH_TIME none;
  memset(&none, 0, sizeof none);
  OT_DATA_NODE* day = variable(OT_DATE, &none, sizeof none);
  EXPECT_EQ(on(kText, kGetDate, {ref(day)}), -1) << "no date shown";
  OT_DATA_NODE value = text("12/24/49");
  ASSERT_GE(ob_set_field(C, object(kText), FNF_MULTILINEEDIT_TEXT, &value), 0);
  EXPECT_EQ(FN_FieldUpdate(C, object(kText), FNF_MULTILINEEDIT_TEXT, 0), 1);
  EXPECT_EQ(on(kText, kGetDate, {ref(day)}), 1);
  const SH_TIME* read = (const SH_TIME*)(uintptr_t)day->value;
  EXPECT_EQ(read->year, 2049 - 1900);
  EXPECT_EQ(read->month, 11);
  EXPECT_EQ(read->day, 24);

  bool null = false;
  on(kText, kSetMask, {OT_DATA_NODE{0, 0x0501, OT_INTEGER}, text("##")}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(ob_get_int_field(C, object(kText), FNF_EDITMASK_MASKDATATYPE), 3) << "unchanged";
}

// Assigning auto-skip makes the field tell its window when its last place
// is typed; assigning spin gives the field its spin and takes it away.
TEST_F(ScriptEditMasks, AutoSkipAndSpinAssignmentsReachTheField) {
  HWND parent = GetParent(window_of(kSkip));
  g_window_proc = (WNDPROC)SetWindowLongA(parent, GWL_WNDPROC, (LONG)(uintptr_t)note_commands);
  auto type_last_place = [&] {
    HWND field = window_of(kSkip);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 5, 5);
    g_codes.clear();
    SendMessageA(field, WM_CHAR, '7', 0);
    return std::find(g_codes.begin(), g_codes.end(), 0x0903) != g_codes.end();
  };
  EXPECT_FALSE(type_last_place());
  assign_flag(kSkip, FNF_EDITMASK_AUTOSKIP, true);
  EXPECT_TRUE(type_last_place());
  assign_flag(kSkip, FNF_EDITMASK_AUTOSKIP, false);
  EXPECT_FALSE(type_last_place());
  SetWindowLongA(parent, GWL_WNDPROC, (LONG)(uintptr_t)g_window_proc);

  // A spin steps by the whole part of the increment, from the object's
  // settings at creation and when it is assigned.
  ASSERT_NE(spin_of(kSpin), nullptr);
  EXPECT_EQ(stepped_up(kSpin), "7");
  EXPECT_EQ(spin_of(kNumber), nullptr);
  EXPECT_EQ(stepped_up(kNumber), "1,234.50") << "no spin";
  assign_flag(kNumber, FNF_EDITMASK_SPIN, true);
  EXPECT_NE(spin_of(kNumber), nullptr);
  EXPECT_EQ(stepped_up(kNumber), "1,236.50");
  assign_flag(kNumber, FNF_EDITMASK_SPIN, false);
  EXPECT_EQ(spin_of(kNumber), nullptr);
}
