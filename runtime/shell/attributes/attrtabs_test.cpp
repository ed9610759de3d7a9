// Assignments to a window's tabs whose pages exist: what moves the tabs'
// display area lays the pages out on it again, and a tab that stops
// creating on demand makes the pages it held back.
#include <gtest/gtest.h>

#include <string>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/views/fntab_local.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// gl_built = gl_built + 1
const std::string kCountBuilt =
    "    push_shared_var_lv gl_built\n    push_shared_var gl_built\n    push_const_long 1\n    add_long\n"
    "    assign_long 0\n";

std::string page(const std::string& name, const std::string& text) {
  return "class " + name + " : userobject\n  init text = \"" + text + "\"\n  control sle_" + name +
         "\n  event long constructor()\n" + kCountBuilt + "    push_const_long 0\n    return 1, 0\n  end\nendclass\n" +
         "class sle_" + name + " : singlelineedit\nendclass\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_tabs.apl\"\nglobal long gl_built\n" + page("u_a", "A") + page("u_b", "B") +
         "class tab_laid : tab\n  init width = 1200\n  init height = 800\n  init textsize = -30\n"
         "  control u_a, u_b\nendclass\n"
         "class tab_demand : tab\n  init width = 1200\n  init height = 800\n  init createondemand = true\n"
         "  control u_a, u_b\nendclass\n"
         "class w_tabs : window\n  init width = 2400\n  init height = 1800\n  control tab_laid, tab_demand\nendclass\n"
         "class a_tabs : application\n  field w_tabs iw_tabs\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_tabs.iw_tabs\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function long of_built()\n    push_shared_var gl_built\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields.
enum Control : uint32_t { kLaid = KV_SYSFIELDS_WINDOW, kDemand };

class TabAssignments : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    use_own_tab_control();
    open(group_text, "tabs.kvl", "a_tabs");
    pump();
  }
  FN_CTLDATA* tab(Control c) { return FN_CtlFromObj(C, object(c)); }
  void assign(Control c, uint32_t field, int16_t value) {
    ob_set_int_field(C, object(c), field, value);
    EXPECT_EQ(FN_FieldUpdate(C, object(c), field, 0), 1);
  }
  // The tab's display area in its client coordinates.
  RECT display_area(Control c) {
    RECT area;
    GetClientRect(window_of(c), &area);
    SendMessageA(window_of(c), TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    return area;
  }
  // Every page lies on the display area.
  void expect_pages_on_display_area(Control c) {
    const RECT area = display_area(c);
    for (int32_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      RECT r;
      GetWindowRect(fn_tab_page(tab(c), k)->window, &r);
      MapWindowPoints(nullptr, window_of(c), (POINT*)&r, 2);
      EXPECT_EQ(r.left, area.left);
      EXPECT_EQ(r.top, area.top);
      EXPECT_EQ(r.right, area.right);
      EXPECT_EQ(r.bottom, area.bottom);
    }
  }
};

// Each field that moves the display area (the font, the tabs' position and
// style) lays the pages out again at once.
TEST_F(TabAssignments, WhatMovesTheDisplayAreaLaysThePagesOutAgain) {
  struct Case {
    const char* what;
    uint32_t field;
    int16_t value;
  } const cases[] = {
      {"a smaller font", FNF_TAB_TEXTSIZE, -8},
      {"a larger font", FNF_TAB_TEXTSIZE, -40},
      {"tabs at the bottom", FNF_TAB_TABPOSITION, 2},
      {"tabs on the left", FNF_TAB_TABPOSITION, 3},
      {"tabs on top again", FNF_TAB_TABPOSITION, 1},
      {"tabs without text", FNF_TAB_SHOWTEXT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT before = display_area(kLaid);
    assign(kLaid, c.field, c.value);
    const RECT after = display_area(kLaid);
    EXPECT_FALSE(EqualRect(&before, &after)) << "the case moves the display area";
    expect_pages_on_display_area(kLaid);
  }
}

// createondemand false makes every page held back, with its constructor
// events; true changes nothing.
TEST_F(TabAssignments, ATabThatStopsCreatingOnDemandMakesThePagesItHeldBack) {
  FN_CTLDATA* demand = tab(kDemand);
  const auto created = [&](int32_t k) { return fn_page_word(fn_tab_page(demand, k), kFnPageCreated); };
  const int32_t built = call(slot("a_tabs", "of_built"));
  ASSERT_EQ(created(1), 0u) << "a page not selected yet is held back";
  assign(kDemand, FNF_TAB_CREATEONDEMAND, 1);
  EXPECT_EQ(created(1), 0u);
  assign(kDemand, FNF_TAB_CREATEONDEMAND, 0);
  EXPECT_EQ(created(0), 1u);
  EXPECT_EQ(created(1), 1u);
  EXPECT_NE(fn_tab_page(demand, 1)->first_child, nullptr) << "its controls made";
  EXPECT_EQ(fn_page_word(fn_tab_page(demand, 1), kFnPageConstructed), 1u);
  EXPECT_EQ(call(slot("a_tabs", "of_built")) - built, 1) << "one constructor for the page made";
  // Selecting the page made now gives it no second constructor.
  EXPECT_EQ(FN_TabSetCurSel(C, demand, 1), 1);
  EXPECT_EQ(call(slot("a_tabs", "of_built")) - built, 1);
}

}  // namespace
