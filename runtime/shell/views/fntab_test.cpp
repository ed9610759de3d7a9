// The methods of tabs called on open controls as a script calls them: pages
// opened at the place asked (with a parameter in the message object),
// closed, moved with the selection kept, selected by number, class name or
// object (which the tab's parent may refuse), made on demand; and the pages
// a window's tab is made with, laid out and shown or hidden through their
// tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/api/fnshow.h"
#include "fntab_local.h"
#include "shell/api/fnwindow.h"
#include "controls/api/kvshr.h"
#include "controls/api/kvtabctrl.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// Slots of the tab's and the user object's methods.
constexpr int kMoveTab = KV_SYSSLOT_TAB_MOVETAB, kCloseTab = KV_SYSSLOT_TAB_CLOSETAB,
              kSelectByNumber = KV_SYSSLOT_TAB_SELECTTAB_1, kSelectByName = KV_SYSSLOT_TAB_SELECTTAB_2,
              kSelectByPage = KV_SYSSLOT_TAB_SELECTTAB_3;
constexpr int kPageCreated = KV_SYSSLOT_USEROBJECT_PAGECREATED, kCreatePage = KV_SYSSLOT_USEROBJECT_CREATEPAGE;

std::string field_lv(const std::string& name) {
  return "    push_this\n    push_const_ref member tab_t." + name + "\n    dot_lv 1\n";
}
std::string call(int slot, int argc) {
  return "    eventcall tab_t." + std::to_string(slot) + ", " + std::to_string(argc) + ", 0, 0\n    pop_n_times " +
         std::to_string(argc) + "\n    push_result\n    return 1, 0\n  end\n";
}
// gl_built = gl_built + 1
const std::string kCountBuilt =
    "    push_shared_var_lv gl_built\n    push_shared_var gl_built\n    push_const_long 1\n    add_long\n"
    "    assign_long 0\n";

std::string page(const std::string& name, const std::string& text) {
  return "class " + name + " : userobject\n  init text = \"" + text +
         "\"\n  init taborder = 10\n  event long constructor()\n" + kCountBuilt +
         "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_tab.apl\"\nglobal long gl_built\n" + page("u_a", "A") + page("u_b", "B") +
         page("u_c", "C") +
         "class tab_t : tab\n  init width = 1200\n  init height = 800\n  field userobject iu_page\n"
         "  field long il_refuse\n  field window iw_close\n"
         "  function integer of_open(integer ai_index)\n" + field_lv("iu_page") + "    push_local_var ai_index\n" +
         call(51, 2) +
         "  function integer of_open_named(string as_class, integer ai_index)\n" + field_lv("iu_page") +
         "    push_local_var as_class\n    push_local_var ai_index\n" + call(52, 3) +
         "  function integer of_open_parm(string as_parm, string as_class, integer ai_index)\n" + field_lv("iu_page") +
         "    push_local_var as_parm\n    push_local_var as_class\n    push_local_var ai_index\n" + call(56, 4) +
         // CloseTab of the page its variable holds (a field: the call destroys it).
         "  function integer of_close()\n    push_this\n    push_const_ref member tab_t.iu_page\n    dot 0\n" +
         call(kCloseTab, 1) +
         "  event long selectionchanging(integer oldindex, integer newindex)\n"
         "    push_this\n    push_const_ref member tab_t.il_refuse\n    dot 0\n    return 1, 0\n  end\n"
         // Closes the window in iw_close (none: nothing).
         "  event long selectionchanged(integer oldindex, integer newindex)\n"
         "    push_this\n    push_const_ref member tab_t.iw_close\n    dot 0\n"
         "    push_func_class systemfunctions\n    class_call 12, 1, 0\n    push_result\n    pop\n"
         "    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n"
         "class tab_plain : tab_t\nendclass\n"
         "class tab_demand : tab_t\n  init createondemand = true\nendclass\n"
         "class tab_made : tab_t\n  init selectedtab = 2\n  init taborder = 10\n  control u_a, u_b, u_c\nendclass\n"
         "class w_tab : window\n  init width = 2400\n  init height = 1800\n"
         "  control tab_plain, tab_demand, tab_made\nendclass\n"
         "class a_tab : application\n  field w_tab iw_tab\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_tab.iw_tab\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function long of_built()\n    push_shared_var gl_built\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields; the tab class's own fields
// follow the 37 of tab.
enum Control : uint32_t { kPlain = KV_SYSFIELDS_WINDOW, kDemand, kMade };
enum TabField : uint32_t { kPageVariable = KV_SYSFIELDS_TAB, kRefuse, kClose };

using Labels = std::vector<std::string>;

class ScriptTabs : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    // The tab's class, not the stand-in other tests register.
    use_own_tab_control();
    open(group_text, "tab.kvl", "a_tab");
    pump();
    made_with_window_ = call(slot("a_tab", "of_built"));
  }
  int32_t made_with_window_ = 0;
  static void pump() {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
  int32_t open_named(Control c, const char* cls, int16_t index) {
    return invoke(object(c), slot("tab_t", "of_open_named"), {text(cls), integer(index)});
  }
  void open_pages(Control c, std::initializer_list<const char*> classes) {
    for (const char* cls : classes) ASSERT_EQ(open_named(c, cls, 0), 1) << cls;
  }
  FN_CTLDATA* tab(Control c) { return FN_CtlFromObj(C, object(c)); }
  OB_OBJECT* variable(Control c) { return ob_get_inst_field(C, object(c), kPageVariable); }
  // The tab items' labels, each checked against the page list: the item's
  // page is the page at its place, whose tab index is that place.
  Labels labels(Control c) {
    HWND w = window_of(c);
    Labels out;
    for (LRESULT i = 0, n = SendMessageA(w, TCM_GETITEMCOUNT, 0, 0); i < n; ++i) {
      char buffer[32] = "";
      TCITEMA item = {};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = buffer;
      item.cchTextMax = sizeof buffer;
      SendMessageA(w, TCM_GETITEMA, (WPARAM)i, (LPARAM)&item);
      FN_CTLDATA* page = fn_tab_page(tab(c), (int32_t)i);
      EXPECT_EQ((FN_CTLDATA*)item.lParam, page) << i;
      EXPECT_EQ(fn_page_word(page, kFnPageIndex), (uint32_t)i);
      out.push_back(buffer);
    }
    return out;
  }
  // The pages of the tab's control array, by their texts.
  Labels control_array(Control c) {
    uint32_t count = 0;
    OB_NARRAY* array = ob_get_array_field(C, object(c), FNF_TAB_CONTROL, &count);
    Labels out;
    for (uint32_t k = 1; array && k <= count; ++k) {
      const OT_DATA_NODE* item = ob_array_item(C, array, k);
      const FN_CTLDATA* rec = item ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)item->value) : nullptr;
      out.push_back(rec && rec->text ? rec->text : "?");
    }
    return out;
  }
  int32_t selected(Control c) { return (int32_t)SendMessageA(window_of(c), TCM_GETCURSEL, 0, 0); }
  // The constructor events the pages have had since the window was made.
  int32_t built() { return call(slot("a_tab", "of_built")) - made_with_window_; }
  const OT_DATA_NODE* message(uint32_t index) { return ob_get_field_data(C, (OB_OBJECT*)rt_->message_object, index); }
  bool message_null(uint32_t index) { return (message(index)->flags & OT_FLAG_NULL) != 0; }
};

// OpenTab appends at 0 and beyond the tabs and puts the page before the
// tab at the index asked; each page is a new instance in the variable, gets
// its constructor, and the control array follows the tabs. An unknown
// class opens nothing.
TEST_F(ScriptTabs, PagesOpenAtTheIndexAsked) {
  struct Case {
    const char* cls;
    int16_t index;
    int32_t answer;
    Labels tabs;
  } cases[] = {
      {"u_a", 0, 1, {"A"}},
      {"u_b", 0, 1, {"A", "B"}},
      {"u_c", 1, 1, {"C", "A", "B"}},
      {"u_a", 9, 1, {"C", "A", "B", "A"}},
      {"u_b", 2, 1, {"C", "B", "A", "B", "A"}},
      {"u_missing", 1, -1, {"C", "B", "A", "B", "A"}},
  };
  int32_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " at " + std::to_string(c.index));
    OB_OBJECT* before = variable(kPlain);
    EXPECT_EQ(open_named(kPlain, c.cls, c.index), c.answer);
    EXPECT_EQ(labels(kPlain), c.tabs);
    EXPECT_EQ(control_array(kPlain), c.tabs);
    if (c.answer == 1) {
      ++opened;
      EXPECT_NE(variable(kPlain), before) << "a new page in the variable";
    }
    EXPECT_EQ(built(), opened);
  }
  // The parameter in the message object, cleared by an opening without
  // one; the declared class of the variable.
  EXPECT_EQ(invoke(object(kPlain), slot("tab_t", "of_open_parm"), {text("s"), text("u_c"), integer(1)}), 1);
  EXPECT_STREQ((const char*)ot_get_valptr(C, message(FN_MSG_STRINGPARM)), "s");
  EXPECT_EQ(*(const double*)(uintptr_t)message(FN_MSG_DOUBLEPARM)->value, 0.0);
  EXPECT_FALSE(message_null(FN_MSG_OBJECTPARM));
  EXPECT_EQ(labels(kPlain).front(), "C");
  EXPECT_EQ(invoke(object(kPlain), slot("tab_t", "of_open"), {integer(0)}), 1);
  EXPECT_STREQ((const char*)ot_get_valptr(C, message(FN_MSG_STRINGPARM)), "");
  EXPECT_EQ(labels(kPlain).size(), 7u);
  bool null = false;
  EXPECT_EQ(on(kPlain, kMoveTab, {integer(1), {0, 0x0501, OT_INTEGER}}, &null), -1);
  EXPECT_TRUE(null);
}

// A null index, class name, selection or page answers a null -1 and opens,
// selects and closes nothing; a null parameter of OpenTabWithParm is no
// failure: the page opens with the message's parameters null. A page
// variable holding null is a null argument.
TEST_F(ScriptTabs, NullArgumentsOpenSelectAndCloseNothing) {
  open_pages(kPlain, {"u_a", "u_b"});
  const OT_DATA_NODE null_integer{0, 0x0501, OT_INTEGER}, null_text{0, 0x0D01, OT_STRING};
  const int32_t constructed = built(), selected_before = selected(kPlain);
  const struct {
    const char* what;
    const char* routine;
    int slot;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"OpenTab at a null index", "of_open", 0, {null_integer}},
      {"OpenTab of a null class", "of_open_named", 0, {null_text, integer(1)}},
      {"OpenTabWithParm at a null index", "of_open_parm", 0, {text("s"), text("u_c"), null_integer}},
      {"SelectTab", nullptr, kSelectByNumber, {null_integer}},
      {"SelectTab by a null name", nullptr, kSelectByName, {null_text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool null = false;
    const uint32_t at = c.routine ? slot("tab_t", c.routine) : (uint32_t)c.slot;
    EXPECT_EQ(invoke(object(kPlain), at, c.args, &null), -1);
    EXPECT_TRUE(null);
    EXPECT_EQ(labels(kPlain), (Labels{"A", "B"}));
    EXPECT_EQ(selected(kPlain), selected_before);
    EXPECT_EQ(built(), constructed);
  }
  bool null = true;
  EXPECT_EQ(invoke(object(kPlain), slot("tab_t", "of_open_parm"), {null_text, text("u_c"), integer(0)}, &null), 1);
  EXPECT_FALSE(null);
  EXPECT_EQ(labels(kPlain), (Labels{"A", "B", "C"}));
  for (uint32_t parm : {FN_MSG_STRINGPARM, FN_MSG_DOUBLEPARM, FN_MSG_OBJECTPARM}) {
    EXPECT_TRUE(message_null(parm)) << parm;
  }
  // CloseTab of a variable holding null; OpenTab into one is null too.
  const OT_DATA_NODE none{0, 0x0D01, ob_get_field_type(C, object(kPlain), kPageVariable)};
  ob_set_field(C, object(kPlain), kPageVariable, &none);
  for (const char* routine : {"of_close", "of_open"}) {
    SCOPED_TRACE(routine);
    std::vector<OT_DATA_NODE> args;
    if (std::string(routine) == "of_open") args.push_back(integer(0));
    EXPECT_EQ(invoke(object(kPlain), slot("tab_t", routine), args, &null), -1);
    EXPECT_TRUE(null);
    EXPECT_EQ(labels(kPlain), (Labels{"A", "B", "C"}));
  }
}

// MoveTab puts the tab in front of the one at the place asked (beyond or 0:
// the end), the pages and the control array following, and the selected
// number stays; a tab that is not there moves nothing.
TEST_F(ScriptTabs, MovingTabsKeepsTheSelectedNumber) {
  open_pages(kPlain, {"u_a", "u_b", "u_c"});
  ASSERT_EQ(on(kPlain, kSelectByNumber, {integer(2)}), 1);
  struct Case {
    int16_t from, to;
    int32_t answer;
    Labels tabs;
  } cases[] = {
      {1, 3, 1, {"B", "A", "C"}}, {1, 3, 1, {"A", "B", "C"}}, {1, 4, 1, {"B", "C", "A"}},
      {3, 1, 1, {"A", "B", "C"}}, {1, 0, 1, {"B", "C", "A"}}, {4, 1, -1, {"B", "C", "A"}},
      {0, 2, -1, {"B", "C", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    EXPECT_EQ(on(kPlain, kMoveTab, {integer(c.from), integer(c.to)}), c.answer);
    EXPECT_EQ(labels(kPlain), c.tabs);
    EXPECT_EQ(control_array(kPlain), c.tabs);
    EXPECT_EQ(selected(kPlain), 1);
  }
}

// CloseTab takes the page out of its tab, the others renumbered; a page of
// another tab, or one closed already, is not closed.
TEST_F(ScriptTabs, ClosingAPageRenumbersTheOthers) {
  open_pages(kPlain, {"u_a", "u_b", "u_c"});
  open_pages(kDemand, {"u_a"});
  const auto close = [&](OB_OBJECT* page) {
    EXPECT_EQ(ob_set_obinst_field(C, object(kPlain), kPageVariable, page), 1);
    return invoke(object(kPlain), slot("tab_t", "of_close"), {});
  };
  EXPECT_EQ(close(variable(kDemand)), -1);
  EXPECT_EQ(labels(kDemand), Labels{"A"});
  EXPECT_EQ(close(fn_tab_page(tab(kPlain), 1)->object), 1);
  EXPECT_EQ(labels(kPlain), (Labels{"A", "C"}));
  EXPECT_EQ(control_array(kPlain), (Labels{"A", "C"}));
  for (int32_t k = 0; k < 2; ++k)
    EXPECT_NE(FN_CtlIsActive(C, fn_tab_page(tab(kPlain), k)), nullptr) << "the other pages stay active";
  EXPECT_NE(FN_CtlIsActive(C, fn_tab_page(tab(kDemand), 0)), nullptr) << "and those of other tabs";
  EXPECT_EQ(close(nullptr), -1);
}

// SelectTab by number, by class name without regard to case (the first
// page of that class) or by page: the page shown, the others hidden,
// selectedtab following; a tab that is not there answers -1; a selection
// the tab's parent refuses answers 1 and selects nothing.
TEST_F(ScriptTabs, SelectingByNumberNameOrPage) {
  open_pages(kPlain, {"u_a", "u_c", "u_b", "u_c"});
  OB_OBJECT* last = variable(kPlain);
  struct Case {
    int slot;
    OT_DATA_NODE arg;
    int32_t answer, selected;
  } cases[] = {
      {kSelectByNumber, integer(3), 1, 2},
      {kSelectByName, text("U_C"), 1, 1},
      {kSelectByPage, {(uint32_t)(uintptr_t)last, 0x0D00, KV_SYSCLASS_USEROBJECT}, 1, 3},
      {kSelectByName, text("u_none"), -1, 3},
      {kSelectByNumber, integer(0), -1, 3},
      {kSelectByNumber, integer(5), -1, 3},
      {kSelectByNumber, integer(1), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(on(kPlain, c.slot, {c.arg}), c.answer);
    EXPECT_EQ(selected(kPlain), c.selected);
    EXPECT_EQ(ob_get_int_field(C, object(kPlain), FNF_TAB_SELECTEDTAB), c.selected + 1);
    for (int32_t k = 0; k < 4; ++k)
      EXPECT_EQ(IsWindowVisible(fn_tab_page(tab(kPlain), k)->window) != 0, k == c.selected) << k;
  }
  // The tab under the pointer of the current message.
  RECT third = {};
  SendMessageA(window_of(kPlain), TCM_GETITEMRECT, 2, (LPARAM)&third);
  message_at(window_of(kPlain), POINT{third.left + 2, third.top + 2});
  EXPECT_EQ(FN_TabHitIndex(C, object(kPlain)), 3);
  message_at(window_of(kPlain), POINT{third.left + 2, third.bottom + 40});
  EXPECT_EQ(FN_TabHitIndex(C, object(kPlain)), -1);
  ob_set_long_field(C, object(kPlain), kRefuse, 1);
  EXPECT_EQ(on(kPlain, kSelectByNumber, {integer(2)}), 1);
  EXPECT_EQ(selected(kPlain), 0) << "refused";
}

// A selection-changed script that closes the tab's window ends the
// notification with it: nothing of the tab's is read after the script.
TEST_F(ScriptTabs, ASelectionChangedScriptThatClosesTheWindowEndsWithIt) {
  open_pages(kPlain, {"u_a", "u_b"});
  const HWND host = FN_CtlFromObj(C, window_)->window;
  ASSERT_EQ(ob_set_obinst_field(C, object(kPlain), kClose, window_), 1);
  on(kPlain, kSelectByNumber, {integer(2)});
  EXPECT_FALSE(IsWindow(host));
}

// A tab that creates on demand makes a page's controls, with one
// constructor, at its first selection or at CreatePage, and not again.
TEST_F(ScriptTabs, PagesOfATabCreatingOnDemandAreMadeAtTheirFirstSelection) {
  open_pages(kDemand, {"u_a", "u_b"});
  OB_OBJECT* second = variable(kDemand);
  OB_OBJECT* first = fn_tab_page(tab(kDemand), 0)->object;
  EXPECT_EQ(built(), 0);
  bool null = true;
  EXPECT_EQ(invoke(first, kPageCreated, {}, &null), 0);
  EXPECT_FALSE(null);
  EXPECT_EQ(on(kDemand, kSelectByNumber, {integer(1)}), 1);
  EXPECT_EQ(invoke(first, kPageCreated, {}), 1);
  EXPECT_EQ(built(), 1);
  EXPECT_EQ(invoke(first, kCreatePage, {}), -1) << "made already";
  EXPECT_EQ(invoke(second, kCreatePage, {}), 1);
  EXPECT_EQ(built(), 2);
  EXPECT_EQ(invoke(second, kPageCreated, {}), 1);
  EXPECT_EQ(on(kDemand, kSelectByNumber, {integer(2)}), 1);
  EXPECT_EQ(on(kDemand, kSelectByNumber, {integer(1)}), 1);
  EXPECT_EQ(built(), 2) << "one constructor each";
}

// A window's tab is made with its pages, which get their constructors with
// the window's controls; once active it lays them over its display area
// and selects its selected tab. Hiding a page hides its tab, and its window
// when it is the selected one.
TEST_F(ScriptTabs, AWindowsTabIsMadeWithItsPagesLaidOutAndSelected) {
  EXPECT_EQ(labels(kMade), (Labels{"A", "B", "C"}));
  EXPECT_EQ(made_with_window_, 3);
  EXPECT_EQ(selected(kMade), 1);
  HWND w = window_of(kMade);
  RECT area;
  GetClientRect(w, &area);
  SendMessageA(w, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    HWND page = fn_tab_page(tab(kMade), k)->window;
    RECT r;
    GetWindowRect(page, &r);
    MapWindowPoints(nullptr, w, (POINT*)&r, 2);
    EXPECT_EQ(r.left, area.left);
    EXPECT_EQ(r.top, area.top);
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    EXPECT_EQ(IsWindowVisible(page) != 0, k == 1);
  }
  auto tab_visible = [&](int32_t k) {
    KVTCITEM item = {};
    item.item.mask = KVTCIF_VISIBLE;
    SendMessageA(w, TCM_GETITEMA, (WPARAM)k, (LPARAM)&item);
    return item.visible != 0;
  };
  FN_CTLDATA* other = fn_tab_page(tab(kMade), 2);
  FN_CTLDATA* current = fn_tab_page(tab(kMade), 1);
  EXPECT_EQ(FN_CtlShow(C, other, SW_HIDE), 1);
  EXPECT_FALSE(tab_visible(2));
  EXPECT_TRUE(IsWindowVisible(current->window));
  EXPECT_EQ(FN_CtlShow(C, current, SW_HIDE), 1);
  EXPECT_FALSE(tab_visible(1));
  EXPECT_FALSE(IsWindowVisible(current->window));
  EXPECT_EQ(FN_CtlShow(C, other, SW_SHOW), 1);
  EXPECT_TRUE(tab_visible(2));
}

// Showing or hiding a page through its tab goes on like any control: the
// window's tab ring is built again and the focus that was inside a hidden
// page goes to the first control of the ring. The tab's own answer does not
// change the result, so a page whose item the tab cannot update still
// answers 1.
TEST_F(ScriptTabs, ShowingAPageRebuildsTheTabRingAndHandsTheFocusOn) {
  struct Case {
    const char* name;
    int32_t page;
    int32_t code;
    bool focus_on_page;
    bool lost_item;
  } cases[] = {
      {"hide another page", 2, SW_HIDE, false, false},
      {"hide the focused page", 1, SW_HIDE, true, false},
      {"show a page again", 1, SW_SHOW, false, false},
      {"hide a page the tab lost", 0, SW_HIDE, false, true},
      {"show a page the tab lost", 0, SW_SHOW, false, true},
  };
  FN_CTLDATA* made = tab(kMade);
  HWND outside = window_of(kPlain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FN_CTLDATA* page = fn_tab_page(made, c.page);
    const uint32_t index = fn_page_word(page, kFnPageIndex);
    if (c.lost_item) fn_set_page_word(page, kFnPageIndex, 99);
    SetFocus(c.focus_on_page ? page->window : outside);
    made->next_tab = made->prev_tab = nullptr;
    EXPECT_EQ(FN_CtlShow(C, page, c.code), 1);
    fn_set_page_word(page, kFnPageIndex, index);
    EXPECT_EQ((page->style & WS_VISIBLE) != 0, c.code != SW_HIDE);
    EXPECT_NE(made->next_tab, nullptr) << "the ring is built again";
    const HWND first = FN_WndTabOrder(C, page->owner_window);
    ASSERT_NE(first, page->window);
    EXPECT_EQ(GetFocus(), c.focus_on_page ? first : outside);
  }
}

// Pages opened on a tab at run time go with their window: when it closes,
// their instances are destroyed and the tab's control array, which the
// window's end releases after them, names none of them.
TEST_F(ScriptTabs, PagesOpenedAtRunTimeGoWithTheirWindow) {
  open_pages(kPlain, {"u_a", "u_b"});
  // Counted references of the test's own: an instance's end clears them.
  uint32_t held[2] = {};
  for (int32_t k = 0; k < 2; ++k) {
    held[k] = (uint32_t)(uintptr_t)fn_tab_page(tab(kPlain), k)->object;
    ob_insert_inst_ref_dbg(C, (OB_OBJECT*)(uintptr_t)held[k], &held[k], "fntab_test", __LINE__);
  }
  SendMessageA(FN_CtlFromObj(C, window_)->window, WM_CLOSE, 0, 0);
  window_ = nullptr;
  for (uint32_t& h : held) {
    EXPECT_EQ(h, 0u) << "the page's instance is gone";
    if (h) ob_clear_instance_ref(C, &h);
  }
}

}  // namespace
