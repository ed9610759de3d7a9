// Controls made again in place when an attribute fixed at their creation is
// assigned: the new window keeps the control's record, items with their
// data, selected text, place among its siblings, control id, focus and
// visibility; a rebuild that cannot make its window changes nothing.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnrecreate.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/windows/fnmainwnd.h"
#include "opened_window_fixture.h"
#include "ob_session.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "kvplat_screenshot.h"
#include "pasm.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shell/windows/wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;
using Items = std::vector<std::pair<std::string, LRESULT>>;

class Rebuild : public OpenedWindowTest {
 public:
  // A Rowscriber control's window comes from the engine.
  void SetUp() override {
    OpenedWindowTest::SetUp();
    standin_.use(KV_ENGINE_DIR);
  }
  void close() {
    if (HWND w = window()) DestroyWindow(w);
    window_ = nullptr;
  }
  HWND hwnd(OB_OBJECT* o) { return OpenedWindowTest::hwnd(C, o); }
  // A list box's or drop-down list box's items with their item data.
  static Items items(HWND list, bool combo) {
    Items out;
    const LRESULT n = SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
      char text[64] = "";
      SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)k, (LPARAM)text);
      out.emplace_back(text, SendMessageA(list, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)k, 0));
    }
    return out;
  }
  static uint32_t blocks_in_use(KVSTG_POOL* pool) {
    KVSTG_STAT stat{};
    kvstg_stat(pool, &stat);
    return stat.blocks_in_use;
  }
  enginetest::StandIn standin_;
};

TEST_F(Rebuild, ACreationAttributeMakesTheControlAgainKeepingWhatItWas) {
  struct Case {
    const char* what;
    uint32_t class_id;
    uint32_t field;
    LONG style;  // the window style bit the field gives
    bool focused, visible;
  };
  const Case cases[] = {
      {"sorted list box with the focus", KV_SYSCLASS_LISTBOX, FNF_LISTBOX_SORTED, LBS_SORT, true, true},
      {"sorted list box, hidden", KV_SYSCLASS_LISTBOX, FNF_LISTBOX_SORTED, LBS_SORT, false, false},
      {"password edit with the focus", KV_SYSCLASS_SINGLELINEEDIT, FNF_SINGLELINEEDIT_PASSWORD, ES_PASSWORD, true,
       true},
      {"sorted drop-down list box", KV_SYSCLASS_DROPDOWNLISTBOX, FNF_DROPDOWNLISTBOX_SORTED, CBS_SORT, false, true},
      {"check box with its text on the left", KV_SYSCLASS_CHECKBOX, FNF_CHECKBOX_LEFTTEXT, BS_LEFTTEXT, true, true},
      {"multi-line edit with a scroll bar, focused", KV_SYSCLASS_MULTILINEEDIT, FNF_MULTILINEEDIT_HSCROLLBAR,
       WS_HSCROLL, true, true},
      {"multi-line edit with a scroll bar, hidden", KV_SYSCLASS_MULTILINEEDIT, FNF_MULTILINEEDIT_HSCROLLBAR,
       WS_HSCROLL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool list = c.class_id == KV_SYSCLASS_LISTBOX, combo = c.class_id == KV_SYSCLASS_DROPDOWNLISTBOX;
    window_ = make(KV_SYSCLASS_WINDOW);
    OB_OBJECT* before = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40, 10);
    OB_OBJECT* subject = add(c.class_id, 40, 240, 20);
    OB_OBJECT* after = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 440, 30);
    const uint32_t item_field = list ? (uint32_t)FNF_LISTBOX_ITEM : (uint32_t)FNF_DROPDOWNLISTBOX_ITEM;
    for (const char* fruit : {"pear", "apple", "fig"}) {
      if (list || combo) append_text(subject, item_field, fruit);
    }
    if (combo) set_text(subject, FNF_DROPDOWNLISTBOX_TEXT, "fig");
    set(subject, FNF_GRAPHICOBJECT_VISIBLE, c.visible);
    open();
    HWND old = hwnd(subject);
    ASSERT_NE(old, nullptr);
    // Item data the script set through the list functions.
    const LRESULT item_data[] = {30, 10, 20};
    for (WPARAM k = 0; k < 3 && (list || combo); ++k)
      SendMessageA(old, combo ? CB_SETITEMDATA : LB_SETITEMDATA, k, item_data[k]);
    SetFocus(c.focused ? old : hwnd(before));
    FN_CTLDATA* rec = FN_CtlFromObj(C, subject);
    const HWND prev = GetWindow(old, GW_HWNDPREV), next = GetWindow(old, GW_HWNDNEXT);
    const LONG id = GetWindowLongA(old, GWL_ID), procedure = GetWindowLongA(old, GWL_WNDPROC);
    ASSERT_EQ(GetWindowLongA(old, GWL_STYLE) & c.style, 0);

    set(subject, c.field, 1);
    EXPECT_EQ(FN_FieldUpdate(C, subject, c.field, 0), 1);

    HWND made = hwnd(subject);
    ASSERT_NE(made, old);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(FN_CtlFromObj(C, subject), rec) << "the record keeps its address";
    EXPECT_EQ(FN_CtlFromWnd(made), rec);
    EXPECT_EQ((HWND)(uintptr_t)ob_get_ulong_field(C, subject, 0), made);
    EXPECT_NE(GetWindowLongA(made, GWL_STYLE) & c.style, 0);
    EXPECT_EQ(GetWindowLongA(made, GWL_ID), id);
    EXPECT_EQ(GetWindowLongA(made, GWL_WNDPROC), procedure);
    EXPECT_EQ(GetWindow(made, GW_HWNDPREV), prev);
    EXPECT_EQ(GetWindow(made, GW_HWNDNEXT), next);
    EXPECT_EQ(!!IsWindowVisible(made), c.visible);
    EXPECT_EQ((rec->style & WS_VISIBLE) != 0, c.visible);
    EXPECT_EQ(GetFocus(), c.focused ? made : hwnd(before));
    if (c.focused) {
      EXPECT_EQ(data()->focus_control, made);
    }
    // The tab ring leads through the new window when it is shown.
    EXPECT_EQ(FN_CtlFromObj(C, before)->next_tab, c.visible ? made : hwnd(after));
    EXPECT_EQ(FN_CtlFromObj(C, after)->prev_tab, c.visible ? made : hwnd(before));
    if (list || combo) {
      const Items sorted = {{"apple", 10}, {"fig", 20}, {"pear", 30}};
      EXPECT_EQ(items(made, combo), sorted);
    }
    if (combo) {
      EXPECT_EQ(SendMessageA(made, CB_GETCURSEL, 0, 0), 1) << "the selected text stays selected";
    }
    close();
  }
}

// Bars and external user objects: a field fixed at creation makes the
// control again when it changes what the window was made with.
TEST_F(Rebuild, BarsAndExternalObjectsAreMadeAgainForTheirCreationFields) {
  const struct {
    const char* what;
    uint32_t class_id;
    int32_t object_type;  // user objects: 0 visual, 1 external
    uint32_t field, value;
    bool rebuilds;
    int width, height;  // of the new window; 0 for any
    LONG style;         // a style bit the new window has
  } cases[] = {
      {"standard height", KV_SYSCLASS_HSCROLLBAR, 0, FNF_HSCROLLBAR_STDHEIGHT, 1, true, 0,
       GetSystemMetrics(SM_CYHSCROLL), 0},
      {"standard width", KV_SYSCLASS_VSCROLLBAR, 0, FNF_VSCROLLBAR_STDWIDTH, 1, true, GetSystemMetrics(SM_CXVSCROLL),
       0, 0},
      {"smooth progress", KV_SYSCLASS_HPROGRESSBAR, 0, FNF_HPROGRESSBAR_SMOOTHSCROLL, 1, true, 0, 0, 1},
      {"smooth vertical progress", KV_SYSCLASS_VPROGRESSBAR, 0, FNF_VPROGRESSBAR_SMOOTHSCROLL, 1, true, 0, 0, 1},
      {"progress not smooth, as it was", KV_SYSCLASS_HPROGRESSBAR, 0, FNF_HPROGRESSBAR_SMOOTHSCROLL, 0, false, 0, 0,
       0},
      {"external object's style", KV_SYSCLASS_USEROBJECT, 1, FNF_USEROBJECT_STYLE, 0x80, true, 0, 0, 0},
      {"external object's class name", KV_SYSCLASS_USEROBJECT, 1, FNF_USEROBJECT_CLASSNAME, 0, true, 0, 0, 0},
      {"visual object's style", KV_SYSCLASS_USEROBJECT, 0, FNF_USEROBJECT_STYLE, 0x80, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = make(KV_SYSCLASS_WINDOW);
    OB_OBJECT* subject = add(c.class_id, 40, 40, 10);
    if (c.class_id == KV_SYSCLASS_USEROBJECT) set(subject, FNF_USEROBJECT_OBJECTTYPE, (uint32_t)c.object_type);
    open();
    HWND old = hwnd(subject);
    ASSERT_NE(old, nullptr);
    if (c.field == FNF_USEROBJECT_CLASSNAME)
      assign_text(subject, c.field, "OtherCtl");
    else
      assign(subject, c.field, c.value);
    HWND made = hwnd(subject);
    EXPECT_EQ(made != old, c.rebuilds);
    EXPECT_EQ(!!IsWindow(old), !c.rebuilds);
    RECT r{};
    GetWindowRect(made, &r);
    if (c.width) {
      EXPECT_EQ(r.right - r.left, c.width);
    }
    if (c.height) {
      EXPECT_EQ(r.bottom - r.top, c.height);
    }
    if (c.style) {
      EXPECT_NE(GetWindowLongA(made, GWL_STYLE) & c.style, 0);
    }
    close();
  }
}

TEST_F(Rebuild, AChangedTabStopElementRebuildsAndAChangedItemDoesNot) {
  const struct {
    uint32_t class_id, field;
    bool rebuilds;
  } cases[] = {
      {KV_SYSCLASS_LISTBOX, FNF_LISTBOX_TABSTOP, true},
      {KV_SYSCLASS_LISTBOX, FNF_LISTBOX_ITEM, false},
      {KV_SYSCLASS_MULTILINEEDIT, FNF_MULTILINEEDIT_TABSTOP, true},
      {KV_SYSCLASS_DROPDOWNLISTBOX, FNF_DROPDOWNLISTBOX_ITEM, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    window_ = make(KV_SYSCLASS_WINDOW);
    OB_OBJECT* subject = add(c.class_id, 40, 40, 10);
    open();
    HWND old = hwnd(subject);
    ASSERT_NE(old, nullptr);
    OT_DATA_NODE* element = next_element(subject, c.field);
    ASSERT_NE(element, nullptr);
    if (c.field == FNF_LISTBOX_TABSTOP || c.field == FNF_MULTILINEEDIT_TABSTOP)
      *element = OT_DATA_NODE{12, 0x0500, OT_INTEGER};
    else
      *element = OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, "plum"), OB_FLD_FLAGS_STRING, OT_STRING};
    EXPECT_EQ(FN_FieldItemUpdate(C, subject, c.field, 1), 1);
    EXPECT_EQ(hwnd(subject) != old, c.rebuilds);
    if (c.rebuilds) {
      const int32_t* stops = c.class_id == KV_SYSCLASS_LISTBOX
                                 ? ((const FN_LISTDATA*)FN_CtlFromObj(C, subject)->class_data)->tab_stops
                                 : ((const FN_MLEDATA*)FN_CtlFromObj(C, subject)->class_data)->tab_stops;
      ASSERT_NE(stops, nullptr) << "the new window took the tab stops";
      EXPECT_EQ(stops[0], 1);
      EXPECT_EQ(stops[1], 12);
    }
    close();
  }
}

// An edit mask runs the multi-line edit's map, except where its own map
// names the field: its scroll bars are refused, its border rebuilds it.
TEST_F(Rebuild, AnEditMasksOwnRowReplacesTheMultiLineEditsRow) {
  WNDCLASSA mask_class{};
  mask_class.lpfnWndProc = DefWindowProcA;
  mask_class.lpszClassName = "KVEDIT70";
  ASSERT_NE(RegisterClassA(&mask_class), 0);
  OB_OBJECT* mask = add(KV_SYSCLASS_EDITMASK, 40, 40, 10);
  open();
  HWND old = hwnd(mask);
  ASSERT_NE(old, nullptr);
  C->rt_error_id = 0;
  assign(mask, FNF_MULTILINEEDIT_HSCROLLBAR, 1);
  EXPECT_EQ(+C->rt_error_id, RT_ERR_FIELD_ASSIGN);
  EXPECT_EQ(hwnd(mask), old);
  C->rt_error_id = 0;
  C->stop = 0;
  assign(mask, FNF_MULTILINEEDIT_BORDER, 1);
  EXPECT_EQ(+C->rt_error_id, 0);
  EXPECT_NE(hwnd(mask), old);
  EXPECT_FALSE(IsWindow(old));
  close();
  UnregisterClassA("KVEDIT70", nullptr);
}

TEST_F(Rebuild, ARebuildWithoutNewWindowChangesNothingAndFreesWhatItRead) {
  // A Rowscriber control's window comes from the engine, which names no
  // object for a control without data object: no new window can be made
  // for it.
  open();
  OB_OBJECT* rowscriber = make(KV_SYSCLASS_ROWSCRIBER);
  auto* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
  memset(rec, 0, sizeof *rec);
  rec->class_id = KV_SYSCLASS_ROWSCRIBER;
  rec->object = rowscriber;
  rec->window = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, window(), (HMENU)7,
                                nullptr, nullptr);
  ASSERT_EQ(FN_CtlActivate(C, rec, window()), rec);
  // The record's reference holds the object now; it goes with the window.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), rowscriber), objects_.end());
  const FN_CTLDATA before = *rec;
  const uint32_t blocks = blocks_in_use(session_.pool());
  EXPECT_EQ(FN_CtlRecreate(C, rec->window), 0);
  EXPECT_EQ(memcmp(&before, rec, sizeof before), 0);
  EXPECT_EQ(blocks_in_use(session_.pool()), blocks) << "the copy's class data were freed";
  EXPECT_EQ(FN_CtlFromWnd(before.window), rec);
  // A window without record is not rebuilt.
  HWND bare = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 50, 50, window(), nullptr, nullptr, nullptr);
  EXPECT_EQ(FN_CtlRecreate(C, bare), 0);
  EXPECT_TRUE(IsWindow(bare));
  EXPECT_EQ(FN_CtlRebuild(C, nullptr), 0);
}

// A list box whose clicked script sorts it, on a window class that holds it.
const char kSortingList[] =
    "class lb_fruit : listbox\n"
    "  init x = 40\n"
    "  init y = 40\n"
    "  init width = 800\n"
    "  init height = 400\n"
    "  event long clicked()\n"
    "    push_this\n"
    "    push_const_ref member lb_fruit.sorted\n"
    "    dot_lv 2\n"
    "    push_const_bool true\n"
    "    assign_int 2\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n"
    "class w_fruit : window\n"
    "  init width = 1200\n"
    "  init height = 800\n"
    "  control lb_fruit\n"
    "endclass\n";

// The script's assignment rebuilds the list; the rebuilt list takes the
// mouse: a click on its first line selects that line (rebuild_unsorted.png
// and rebuild_sorted.png show the window before and after).
TEST_F(Rebuild, AScriptsAssignmentRebuildsTheListAndTheNewListTakesInput) {
  start_events();
  OB_OBJECT* w = nullptr;
  OB_OBJECT* list = open_scripted(kSortingList, "w_fruit", "lb_fruit", &w);
  ASSERT_NE(list, nullptr);
  HWND old = hwnd(list);
  ASSERT_NE(old, nullptr);
  // Items the script added through the list functions, with their data.
  const std::pair<const char*, LRESULT> added[] = {{"pear", 3}, {"apple", 1}, {"fig", 2}};
  for (const auto& [text, value] : added)
    SendMessageA(old, LB_SETITEMDATA, (WPARAM)SendMessageA(old, LB_ADDSTRING, 0, (LPARAM)text), value);
  // The window before and after, as PNGs under test-output.
  const auto shot = [&](const char* name) {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    HWND window = FN_CtlFromObj(C, w)->window;
    UpdateWindow(window);
    const std::string dir = KV_BIN_DIR "/../test-output";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(kvplat_screenshot(window, (dir + "/" + name).c_str())) << name;
  };
  shot("rebuild_unsorted.png");
  EXPECT_EQ(FN_EvtFireToken(C, list, 0, 0, (uint32_t)FN_SysEvtSrch("kvm_bnclicked")), FN_EVT_RAN);
  EXPECT_EQ(+C->rt_error_id, 0);
  EXPECT_EQ(ob_get_uint_field(C, list, FNF_LISTBOX_SORTED) & 0xFFFF, 1u);
  HWND made = hwnd(list);
  ASSERT_NE(made, old);
  const Items sorted = {{"apple", 1}, {"fig", 2}, {"pear", 3}};
  EXPECT_EQ(items(made, false), sorted);
  const LRESULT line = SendMessageA(made, LB_GETITEMHEIGHT, 0, 0);
  RECT r;
  GetWindowRect(made, &r);
  kvplat_input_mouse_move(r.left + 8, r.top + (int)line / 2 + 2);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(SendMessageA(made, LB_GETCURSEL, 0, 0), 0);
  shot("rebuild_sorted.png");
  DestroyWindow(FN_CtlFromObj(C, w)->window);
  stop_events();
}

// A record read again takes the fields' new values and keeps its window,
// its display resources and its run-time data.
TEST_F(Rebuild, ARefreshedRecordReadsTheFieldsAndKeepsItsWindow) {
  OB_OBJECT* edit = add(KV_SYSCLASS_SINGLELINEEDIT, 40, 40, 10);
  open();
  FN_CTLDATA* rec = FN_CtlFromObj(C, edit);
  const FN_CTLDATA before = *rec;
  set(edit, FNF_SINGLELINEEDIT_TEXTCOLOR, 0x00FF00);
  set(edit, FNF_SINGLELINEEDIT_PASSWORD, 1);
  set(edit, FNF_SINGLELINEEDIT_LIMIT, 12);
  EXPECT_EQ(FN_CtlRefresh(C, rec), 1);
  EXPECT_EQ(rec->text_colour, 0x00FF00u);
  EXPECT_NE(rec->style & ES_PASSWORD, 0u);
  EXPECT_EQ(((const FN_SLEDATA*)rec->class_data)->limit, 12u);
  EXPECT_EQ(rec->window, before.window);
  EXPECT_EQ(rec->runtime_data, before.runtime_data);
  EXPECT_EQ(rec->background, before.background);
  EXPECT_EQ(rec->font, before.font);
  EXPECT_EQ(rec->owner_window, before.owner_window);
  EXPECT_EQ(FN_CtlFromWnd(rec->window), rec);
  // Nothing changed on screen: the window keeps the style it was made with.
  EXPECT_EQ(GetWindowLongA(rec->window, GWL_STYLE) & ES_PASSWORD, 0);
}

class MdiFocus : public WindowControlsTest {};

// The sheets of the frame that remembered the replaced control window as
// their focus control remember its successor; another sheet keeps its own.
TEST_F(MdiFocus, SheetsThatRememberedTheOldControlRememberTheNewOne) {
  OB_OBJECT* frame_object = window_object(FN_WND_MDI, 500, 400);
  const Control client{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0};
  HWND frame = open(frame_object, Plan{{client}});
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(fn_rt_context(C)->frame_window, frame);
  OB_OBJECT* first = window_object();
  OB_OBJECT* second = window_object();
  ASSERT_EQ(FN_WndOpenSheet(C, first, frame, -1, FN_SHEET_CASCADED), 1);
  ASSERT_EQ(FN_WndOpenSheet(C, second, frame, -1, FN_SHEET_CASCADED), 1);
  HWND one = FN_CtlFromObj(C, first)->window, two = FN_CtlFromObj(C, second)->window;
  HWND old_control = GetDlgItem(frame, FN_MDI_CLIENT_ID), new_control = frame, other = one;
  data(one)->focus_control = old_control;
  data(two)->focus_control = other;
  FN_MdiReplaceFocus(C, old_control, new_control);
  EXPECT_EQ(data(one)->focus_control, new_control);
  EXPECT_EQ(data(two)->focus_control, other);
  // A frame that is not an MDI frame has no sheets to tell.
  data(one)->focus_control = old_control;
  fn_rt_context(C)->frame_window = one;
  FN_MdiReplaceFocus(C, old_control, new_control);
  EXPECT_EQ(data(one)->focus_control, old_control);
  fn_rt_context(C)->frame_window = frame;
}

}  // namespace
