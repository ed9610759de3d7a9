// The methods that place, show, hide and focus open windows and controls,
// arrange an MDI frame's sheets and replace a window's menu, called as a
// script calls them; what the windows got is read back from the platform,
// and a spy on a window procedure counts the messages sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "kvsysclass.h"
#include "shell/menus/menu_fixture.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

constexpr int kHide = KV_SYSSLOT_GRAPHICOBJECT_HIDE, kShow = KV_SYSSLOT_GRAPHICOBJECT_SHOW,
              kControlMove = KV_SYSSLOT_WINDOWOBJECT_MOVE, kSetFocus = KV_SYSSLOT_DRAGOBJECT_SETFOCUS,
              kSetPosition = KV_SYSSLOT_DRAGOBJECT_SETPOSITION_1,
              kSetPositionBehind = KV_SYSSLOT_DRAGOBJECT_SETPOSITION_2, kSetRedraw = KV_SYSSLOT_DRAGOBJECT_SETREDRAW,
              kArrange = KV_SYSSLOT_WINDOW_ARRANGESHEETS, kChangeMenu = KV_SYSSLOT_WINDOW_CHANGEMENU_1,
              kActiveSheet = KV_SYSSLOT_WINDOW_GETACTIVESHEET, kFirstSheet = KV_SYSSLOT_WINDOW_GETFIRSTSHEET,
              kNextSheet = KV_SYSSLOT_WINDOW_GETNEXTSHEET, kWindowMove = KV_SYSSLOT_WINDOW_MOVE,
              kParentWindow = KV_SYSSLOT_WINDOW_PARENTWINDOW, kWindowResize = KV_SYSSLOT_WINDOW_RESIZE_2,
              kWindowSetPosition = KV_SYSSLOT_WINDOW_SETPOSITION_1, kWorkSpaceX = KV_SYSSLOT_WINDOW_WORKSPACEX;

std::string field_ref(const std::string& cls, const std::string& name) {
  return "    push_this\n    push_const_ref member " + cls + "." + name + "\n    dot_lv 1\n";
}
std::string field(const std::string& cls, const std::string& name) {
  return "    push_this\n    push_const_ref member " + cls + "." + name + "\n    dot 0\n";
}
std::string global_call(int slot, int argc) {
  return "    push_func_class systemfunctions\n    class_call " + std::to_string(slot) + ", " + std::to_string(argc) +
         ", 0\n    push_result\n    return 1, 0\n  end\n";
}
std::string opener(const std::string& name) {
  return "  function integer of_open_" + name + "()\n" + field_ref("a_place", "iw_" + name) + global_call(136, 1);
}
std::string sheet_opener(const std::string& name) {
  return "  function integer of_open_" + name + "()\n" + field_ref("a_place", "iw_" + name) +
         field("a_place", "iw_frame") + global_call(142, 2);
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_place.apl\"\n"
         "class cb_one : commandbutton\n  init x = 40\n  init y = 40\n  init width = 200\n  init height = 60\n"
         "  init taborder = 10\nendclass\n"
         "class cb_two : commandbutton\n  init x = 40\n  init y = 140\n  init width = 200\n  init height = 60\n"
         "  init taborder = 20\nendclass\n"
         "class m_plain : menu\nendclass\n"
         "class w_place : window\n  init width = 1600\n  init height = 1200\n  control cb_one, cb_two\n"
         "  field m_plain im_menu\n  field menu im_system\n"
         "  function integer of_change()\n" + field_ref("w_place", "im_menu") +
         "    eventcall w_place." + std::to_string(kChangeMenu) + ", 1, 0, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function integer of_change_system()\n" + field_ref("w_place", "im_system") +
         "    eventcall w_place." + std::to_string(kChangeMenu) + ", 1, 0, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n"
         "class w_bare : w_place\n  init titlebar = false\nendclass\n"
         "class mdi_client : mdiclient\nendclass\n"
         "class w_frame : window\n  init windowtype = 4\n  init width = 1600\n  init height = 1200\n"
         "  control mdi_client\nendclass\n"
         "class w_sheet : window\n  init width = 400\n  init height = 300\nendclass\n"
         "class a_place : application\n  field w_place iw_place\n  field w_bare iw_bare\n  field w_frame iw_frame\n"
         "  field w_sheet iw_s1\n  field w_sheet iw_s2\n  field w_sheet iw_s3\n" +
         opener("place") + opener("bare") + opener("frame") + sheet_opener("s1") + sheet_opener("s2") +
         sheet_opener("s3") + "  function graphicobject of_focus()\n" + global_call(77, 0) + "endclass\n";
}

// Field numbers: the application's after the system class's 10; the window's
// after its 41, the controls' after the class's own fields.
constexpr uint32_t kApplicationFields = KV_SYSFIELDS_APPLICATION;
constexpr uint32_t kPlaceField = kApplicationFields, kBareField = kApplicationFields + 1,
                   kFrameField = kApplicationFields + 2, kFirstSheetField = kApplicationFields + 3;
constexpr uint32_t kMenuField = KV_SYSFIELDS_WINDOW, kOneField = KV_SYSFIELDS_WINDOW + 2,
                   kTwoField = KV_SYSFIELDS_WINDOW + 3;

// A window procedure that counts the position changes a window is asked
// for and the redraw switches it is sent.
int g_changing = 0, g_redraws = 0;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK count_changing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_WINDOWPOSCHANGING) ++g_changing;
  if (message == WM_SETREDRAW) ++g_redraws;
  return CallWindowProcA(g_previous, window, message, wparam, lparam);
}

class ScriptPlacement : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    assemble(group_text, "place.kvl");
    if (HasFatalFailure()) return;
    app_ = make("a_place");
    ASSERT_NE(app_, nullptr);
    rt_vm_state(C)->errors_absorbed = 1;
  }
  // Opens the application's window by its field name; its object.
  OB_OBJECT* open(const char* name, uint32_t index) {
    EXPECT_EQ(call(slot("a_place", (std::string("of_open_") + name).c_str())), 1) << name;
    return ob_get_inst_field(C, app_, index);
  }
  HWND window_of(OB_OBJECT* object) {
    const FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
    return rec ? rec->window : nullptr;
  }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
  // What GetFocus answers: the object, null when the answer is null.
  OB_OBJECT* focus_object(bool* null) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app_, nullptr, slot("a_place", "of_focus"), 0, nullptr, &result), OB_S_OK);
    *null = (result.flags & OT_FLAG_NULL) != 0;
    return (OB_OBJECT*)(uintptr_t)result.value;
  }
  static RECT rect_in_parent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    if (HWND parent = GetParent(window)) MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
    return r;
  }
};

// Move places in script units; a maximized window stays where it is; a
// control moves inside its window. Resize to the size a window already has
// asks for no change at all.
TEST_F(ScriptPlacement, MoveAndResizeWorkInScriptUnitsAndSkipWhatNeedsNoChange) {
  OB_OBJECT* place = open("place", kPlaceField);
  HWND window = window_of(place);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(invoke(place, kWindowMove, {integer(100), integer(50)}), 1);
  RECT r = rect_in_parent(window);
  EXPECT_EQ(r.left, 25);
  EXPECT_EQ(r.top, 14);
  ShowWindow(window, SW_MAXIMIZE);
  const RECT maximized = rect_in_parent(window);
  EXPECT_EQ(invoke(place, kWindowMove, {integer(200), integer(200)}), -1);
  r = rect_in_parent(window);
  EXPECT_EQ(r.left, maximized.left);
  EXPECT_EQ(r.top, maximized.top);
  EXPECT_EQ(invoke(place, kWindowResize, {integer(800), integer(600)}), -1);
  ShowWindow(window, SW_RESTORE);

  OB_OBJECT* one = ob_get_inst_field(C, place, kOneField);
  EXPECT_EQ(invoke(one, kControlMove, {integer(100), integer(50)}), 1);
  r = rect_in_parent(window_of(one));
  EXPECT_EQ(r.left, 25);
  EXPECT_EQ(r.top, 14);

  g_changing = 0;
  g_previous = (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)count_changing);
  EXPECT_EQ(invoke(place, kWindowResize, {integer(800), integer(600)}), 1);
  EXPECT_EQ(g_changing, 1);
  r = rect_in_parent(window);
  EXPECT_EQ(r.right - r.left, FN_ConvertUnits(800, FN_UNITS_TO_PIXELS_X));
  EXPECT_EQ(r.bottom - r.top, FN_ConvertUnits(600, FN_UNITS_TO_PIXELS_Y));
  EXPECT_EQ(invoke(place, kWindowResize, {integer(800), integer(600)}), 1);
  EXPECT_EQ(g_changing, 1) << "the same size again asks for nothing";
  bool null = false;
  invoke(place, kWindowResize, {integer(800), OT_DATA_NODE{0, 0x0501, OT_INTEGER}}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(g_changing, 1);
  SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)g_previous);
}

// Topmost applies to windows that stand on their own: a control refuses
// it; behind needs a window to stand behind.
TEST_F(ScriptPlacement, SetPositionRefusesTopmostForControlsAndBehindWithoutAWindow) {
  OB_OBJECT* place = open("place", kPlaceField);
  OB_OBJECT* one = ob_get_inst_field(C, place, kOneField);
  OB_OBJECT* two = ob_get_inst_field(C, place, kTwoField);
  struct Case {
    OB_OBJECT* object;
    int slot;
    int16_t position;
    int32_t answer;
  };
  const Case cases[] = {
      {one, kSetPosition, -1, -1},        // topmost on a control
      {one, kSetPosition, -2, -1},        // notopmost on a control
      {one, kSetPosition, 2, -1},         // behind nothing
      {one, kSetPosition, 1, 1},          // to the bottom
      {place, kWindowSetPosition, -1, 1}, // topmost on a main window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(invoke(c.object, c.slot, {integer(c.position)}), c.answer);
  }
  EXPECT_TRUE(GetWindowLongA(window_of(place), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Behind the second button: the first comes right after it.
  const OT_DATA_NODE behind{(uint32_t)(uintptr_t)two, 0x0D00, assembly_.classes.at("cb_two")};
  EXPECT_EQ(invoke(one, kSetPositionBehind, {integer(2), behind}), 1);
  EXPECT_EQ(GetWindow(window_of(two), GW_HWNDNEXT), window_of(one));
}

// Hiding the control that has the focus hands the focus to the control the
// tab order answers; GetFocus answers the object of the focused control,
// null when the focus is outside the application.
TEST_F(ScriptPlacement, HidingTheFocusedControlMovesTheFocusInTabOrder) {
  OB_OBJECT* place = open("place", kPlaceField);
  OB_OBJECT* one = ob_get_inst_field(C, place, kOneField);
  OB_OBJECT* two = ob_get_inst_field(C, place, kTwoField);
  EXPECT_EQ(invoke(two, kSetFocus, {}), 1);
  bool null = true;
  EXPECT_EQ(focus_object(&null), two);
  EXPECT_FALSE(null);

  EXPECT_EQ(invoke(two, kHide, {}), 1);
  EXPECT_FALSE(IsWindowVisible(window_of(two)));
  EXPECT_EQ(ob_get_int_field(C, two, FNF_GRAPHICOBJECT_VISIBLE), 0);
  EXPECT_EQ(GetFocus(), window_of(one));
  EXPECT_EQ(focus_object(&null), one);
  EXPECT_EQ(invoke(two, kShow, {}), 1);
  EXPECT_TRUE(IsWindowVisible(window_of(two)));
  EXPECT_EQ(ob_get_int_field(C, two, FNF_GRAPHICOBJECT_VISIBLE), 1);

  HWND outside = CreateWindowExA(0, "button", "outside", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 40, nullptr,
                                 nullptr, nullptr, nullptr);
  ASSERT_NE(outside, nullptr);
  SetFocus(outside);
  ASSERT_EQ(GetFocus(), outside);
  focus_object(&null);
  EXPECT_TRUE(null);
  DestroyWindow(outside);
}

// Show brings a window back by its window state: maximized or minimized
// as the state says, else as it was; the visible field follows.
TEST_F(ScriptPlacement, ShowFollowsTheWindowState) {
  OB_OBJECT* place = open("place", kPlaceField);
  HWND window = window_of(place);
  ASSERT_NE(window, nullptr);
  struct Case {
    int16_t state;
    bool zoomed, iconic;
  } cases[] = {{2, true, false}, {1, false, true}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(invoke(place, kHide, {}), 1);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(ob_get_int_field(C, place, FNF_GRAPHICOBJECT_VISIBLE), 0);
    // Restored while hidden, so that only the state shows it otherwise.
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_HIDE);
    const OT_DATA_NODE state{(uint16_t)c.state, 0x0500, ob_get_field_type(C, place, FNF_WINDOW_WINDOWSTATE)};
    ob_set_field(C, place, FNF_WINDOW_WINDOWSTATE, &state);
    ASSERT_EQ(ob_get_int_field(C, place, FNF_WINDOW_WINDOWSTATE), c.state);
    EXPECT_EQ(invoke(place, kShow, {}), 1);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(IsZoomed(window) != 0, c.zoomed);
    EXPECT_EQ(IsIconic(window) != 0, c.iconic);
    EXPECT_EQ(ob_get_int_field(C, place, FNF_GRAPHICOBJECT_VISIBLE), 1);
  }
}

// A sheet cannot be hidden; arranging in layers fills the client with every
// sheet but the minimized one, which stays an icon.
TEST_F(ScriptPlacement, SheetsAreArrangedInLayersAroundAMinimizedOne) {
  OB_OBJECT* frame = open("frame", kFrameField);
  HWND client = GetDlgItem(window_of(frame), FN_MDI_CLIENT_ID);
  ASSERT_NE(client, nullptr);
  std::vector<HWND> sheets;
  for (const char* name : {"s1", "s2", "s3"})
    sheets.push_back(window_of(open(name, kFirstSheetField + (uint32_t)sheets.size())));
  for (HWND sheet : sheets) ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(invoke(ob_get_inst_field(C, app_, kFirstSheetField), kHide, {}), -1);
  EXPECT_TRUE(IsWindowVisible(sheets[0]));

  ShowWindow(sheets[0], SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(sheets[0]));
  SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)sheets[1], 0);
  EXPECT_EQ(invoke(frame, kArrange, {integer(FN_ARRANGE_LAYER)}), 1);
  RECT area;
  GetClientRect(client, &area);
  for (HWND sheet : {sheets[1], sheets[2]}) {
    EXPECT_FALSE(IsZoomed(sheet));
    const RECT r = rect_in_parent(sheet);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
  }
  EXPECT_TRUE(IsIconic(sheets[0]));
  // A window that is no frame cannot arrange sheets.
  EXPECT_EQ(invoke(open("place", kPlaceField), kArrange, {integer(FN_ARRANGE_LAYER)}), -1);
}

// ChangeMenu on a window without a title bar refuses and makes nothing; a
// variable of the system menu class is refused; on a window with a title
// the new menu object becomes the window's menu.
TEST_F(ScriptPlacement, ChangeMenuNeedsACaptionAndAnApplicationsMenuClass) {
  OB_OBJECT* bare = open("bare", kBareField);
  ASSERT_NE(window_of(bare), nullptr);
  EXPECT_EQ(invoke(bare, slot("w_place", "of_change"), {}), -1);
  EXPECT_EQ(ob_get_inst_field(C, bare, kMenuField), nullptr);

  OB_OBJECT* place = open("place", kPlaceField);
  EXPECT_EQ(invoke(place, slot("w_place", "of_change_system"), {}), -1);
  EXPECT_EQ(ob_get_inst_field(C, place, FNF_WINDOW_MENUID), nullptr);
  EXPECT_EQ(invoke(place, slot("w_place", "of_change"), {}), 1);
  OB_OBJECT* menu = ob_get_inst_field(C, place, kMenuField);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ob_get_inst_field(C, place, FNF_WINDOW_MENUID), menu);
  const FN_WNDDATA* data = (const FN_WNDDATA*)FN_CtlFromObj(C, place)->runtime_data;
  ASSERT_NE(data->menu, nullptr);
  EXPECT_EQ(GetMenu(window_of(place)), data->menu);
}

// SetRedraw switches painting of a visible control and answers -1 for a
// hidden one without sending anything.
TEST_F(ScriptPlacement, SetRedrawReachesOnlyVisibleControls) {
  OB_OBJECT* place = open("place", kPlaceField);
  OB_OBJECT* one = ob_get_inst_field(C, place, kOneField);
  HWND button = window_of(one);
  g_redraws = 0;
  g_previous = (WNDPROC)(uintptr_t)SetWindowLongA(button, GWL_WNDPROC, (LONG)(uintptr_t)count_changing);
  const OT_DATA_NODE off{0, 0x0500, OT_BOOLEAN}, on{1, 0x0500, OT_BOOLEAN};
  EXPECT_EQ(invoke(one, kSetRedraw, {off}), 1);
  EXPECT_EQ(invoke(one, kSetRedraw, {on}), 1);
  EXPECT_EQ(g_redraws, 2);
  EXPECT_EQ(invoke(one, kHide, {}), 1);
  EXPECT_EQ(invoke(one, kSetRedraw, {off}), -1);
  EXPECT_EQ(g_redraws, 2);
  SetWindowLongA(button, GWL_WNDPROC, (LONG)(uintptr_t)g_previous);
}

// The sheets of a frame walked from the first to the last, which has no
// next (no window, not null); the active one; a sheet's parent window is
// its frame; without toolbars the work space starts at the client area's
// screen position.
TEST_F(ScriptPlacement, TheSheetsOfAFrameAreWalkedInOrder) {
  OB_OBJECT* frame = open("frame", kFrameField);
  std::vector<OB_OBJECT*> sheets;
  for (const char* name : {"s1", "s2"}) {
    open(name, kFirstSheetField + (uint32_t)sheets.size());
    sheets.push_back(ob_get_inst_field(C, app_, kFirstSheetField + (uint32_t)sheets.size()));
  }
  auto answer = [&](OB_OBJECT* on, int slot, std::vector<OT_DATA_NODE> args, bool* null) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(on, nullptr, (uint32_t)slot, (uint32_t)args.size(), args.data(), &result), OB_S_OK);
    *null = (result.flags & OT_FLAG_NULL) != 0;
    return (OB_OBJECT*)(uintptr_t)result.value;
  };
  bool null = true;
  OB_OBJECT* first = answer(frame, kFirstSheet, {}, &null);
  EXPECT_FALSE(null);
  ASSERT_TRUE(first == sheets[0] || first == sheets[1]);
  OB_OBJECT* other = first == sheets[0] ? sheets[1] : sheets[0];
  const OT_DATA_NODE first_arg{(uint32_t)(uintptr_t)first, 0x0D00, assembly_.classes.at("w_sheet")};
  const OT_DATA_NODE other_arg{(uint32_t)(uintptr_t)other, 0x0D00, assembly_.classes.at("w_sheet")};
  EXPECT_EQ(answer(frame, kNextSheet, {first_arg}, &null), other);
  EXPECT_EQ(answer(frame, kNextSheet, {other_arg}, &null), nullptr);
  EXPECT_FALSE(null) << "no window, not null";
  EXPECT_EQ(answer(first, kFirstSheet, {}, &null), first) << "a sheet answers for its frame";
  OB_OBJECT* active = answer(frame, kActiveSheet, {}, &null);
  EXPECT_EQ(window_of(active), (HWND)SendMessageA(GetParent(window_of(first)), WM_MDIGETACTIVE, 0, 0));
  EXPECT_EQ(answer(first, kParentWindow, {}, &null), frame);
  EXPECT_EQ(answer(open("place", kPlaceField), kFirstSheet, {}, &null), nullptr);

  POINT origin{0, 0};
  ClientToScreen(window_of(frame), &origin);
  EXPECT_EQ(invoke(frame, kWorkSpaceX, {}), FN_ConvertUnits(origin.x, FN_PIXELS_TO_UNITS_X));
}

// The menu objects of a bar: one popup per text, each with one item.
std::vector<OB_OBJECT*> bar_of(obThis* C, OB_OBJECT** bar, std::initializer_list<const char*> texts) {
  std::vector<OB_OBJECT*> popups;
  EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, bar), 1);
  for (const char* text : texts) {
    OB_OBJECT* popup = nullptr;
    OB_OBJECT* item = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &popup), 1);
    EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &item), 1);
    menutest::set_text(C, popup, FNF_MENU_TEXT, text);
    menutest::set_text(C, item, FNF_MENU_TEXT, (std::string(text) + " item").c_str());
    menutest::append(C, popup, item);
    menutest::append(C, *bar, popup);
    popups.push_back(popup);
  }
  return popups;
}

// The switches of the MDI client's menu waiting in the queue, taken out;
// then every other waiting message handled.
int waiting_switches(HWND client) {
  int count = 0;
  MSG m;
  while (PeekMessageA(&m, client, WM_MDISETMENU, WM_MDISETMENU, PM_REMOVE)) {
    ++count;
    DispatchMessageA(&m);
  }
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  return count;
}

std::string text_at(HMENU bar, int position) {
  char text[65] = "";
  GetMenuStringA(bar, (UINT)position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// A frame's menu bar changes through the MDI client once the script is
// back in the message loop, a switch still waiting replaced by the next;
// hiding a bar item keeps the window list on the item of the same text.
TEST_F(ScriptPlacement, HidingAMenuItemKeepsTheWindowListOnItsText) {
  OB_OBJECT* frame = open("frame", kFrameField);
  FN_CTLDATA* rec = FN_CtlFromObj(C, frame);
  ASSERT_NE(rec, nullptr);
  const FN_WNDDATA* data = (const FN_WNDDATA*)rec->runtime_data;
  HWND client = GetDlgItem(rec->window, FN_MDI_CLIENT_ID);
  OB_OBJECT* bar = nullptr;
  const std::vector<OB_OBJECT*> popups = bar_of(C, &bar, {"File", "Edit", "Window", "Tools", "Help"});
  // The window list at the third item, kept there.
  ASSERT_EQ(FN_WindowChangeMenu(C, rec, bar, 1, 2), 1);
  EXPECT_EQ(ob_get_inst_field(C, frame, FNF_WINDOW_MENUID), bar);
  ASSERT_EQ(GetMenuItemCount(data->menu), 5);
  EXPECT_EQ(data->window_list_menu, GetSubMenu(data->menu, 2));
  EXPECT_EQ(waiting_switches(client), 1);
  EXPECT_EQ(GetMenu(rec->window), data->menu);

  // Neither the old position (Tools now) nor the second-to-last (Tools)
  // is the list: its text finds it.
  HMENU first = data->menu;
  EXPECT_EQ(invoke(popups[1], kHide, {}), 1);
  ASSERT_EQ(GetMenuItemCount(data->menu), 4);
  EXPECT_EQ(text_at(data->menu, 1), "Window");
  EXPECT_EQ(data->window_list_menu, GetSubMenu(data->menu, 1));
  EXPECT_EQ(ob_get_int_field(C, popups[1], FNF_GRAPHICOBJECT_VISIBLE), 0);
  // Hidden once more: nothing to rebuild.
  HMENU hidden = data->menu;
  EXPECT_EQ(invoke(popups[1], kHide, {}), 1);
  EXPECT_EQ(data->menu, hidden);
  EXPECT_EQ(invoke(popups[1], kShow, {}), 1);
  ASSERT_EQ(GetMenuItemCount(data->menu), 5);
  EXPECT_EQ(data->window_list_menu, GetSubMenu(data->menu, 2));
  EXPECT_EQ(waiting_switches(client), 1) << "the waiting switch was replaced";
  EXPECT_EQ(GetMenu(rec->window), data->menu);
  EXPECT_NE(data->menu, first);
  EXPECT_EQ(GetMenuItemCount(first), -1) << "the first bar is destroyed";
}

// While a menu item's clicked event runs for its popup's opening, no menu
// bar is rebuilt: Hide of a menu item answers 1 and changes nothing, and
// ChangeMenu answers -1 and its new menu object goes again; afterwards both
// act.
TEST_F(ScriptPlacement, MenusAreNotRebuiltWhileAMenuOpens) {
  OB_OBJECT* place = open("place", kPlaceField);
  FN_CTLDATA* rec = FN_CtlFromObj(C, place);
  ASSERT_NE(rec, nullptr);
  const FN_WNDDATA* data = (const FN_WNDDATA*)rec->runtime_data;
  OB_OBJECT* bar = nullptr;
  const std::vector<OB_OBJECT*> popups = bar_of(C, &bar, {"File", "Edit", "Help"});
  ASSERT_EQ(FN_WindowChangeMenu(C, rec, bar, 1, -1), 1);
  HMENU built = data->menu;
  ASSERT_EQ(GetMenuItemCount(built), 3);

  rt_->menu_init = 1;
  EXPECT_EQ(invoke(popups[1], kHide, {}), 1);
  EXPECT_EQ(data->menu, built);
  EXPECT_EQ(GetMenuItemCount(built), 3);
  EXPECT_EQ(ob_get_int_field(C, popups[1], FNF_GRAPHICOBJECT_VISIBLE), 1);
  EXPECT_EQ(invoke(place, slot("w_place", "of_change"), {}), -1);
  EXPECT_EQ(ob_get_inst_field(C, place, kMenuField), nullptr) << "the new menu object is gone";
  EXPECT_EQ(ob_get_inst_field(C, place, FNF_WINDOW_MENUID), bar);
  EXPECT_EQ(data->menu, built);

  rt_->menu_init = 0;
  EXPECT_EQ(invoke(popups[1], kHide, {}), 1);
  EXPECT_EQ(GetMenuItemCount(data->menu), 2);
  EXPECT_EQ(invoke(place, slot("w_place", "of_change"), {}), 1);
  EXPECT_NE(ob_get_inst_field(C, place, kMenuField), nullptr);
}

}  // namespace
