// Messages a window takes beside its events: the caption's activation of
// child windows and sheets, a change of the system's colours, and a sheet
// being enabled or disabled.
#include <map>
#include <string>

#include "core/api/fnsysevt.h"
#include "kvc3d.h"
#include "pasm.h"
#include "wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

// Event codes as the window's scripts log them, one hexadecimal digit each.
enum Code { kActivated = 1, kDeactivated = 2 };

std::string log_code(int code) {
  return "    push_this\n    push_const_ref member w_log.il_seq\n    dot_lv 1\n"
         "    push_this\n    push_const_ref member w_log.il_seq\n    dot 0\n    push_const_long 16\n    mult_long\n"
         "    push_const_long " + std::to_string(code) + "\n    add_long\n    assign_long 2\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_msgs.apl\"\n"
         "class w_log : window\n  field long il_seq\n"
         "  event long activate()\n" + log_code(kActivated) + "    push_const_long 0\n    return 1, 0\n  end\n"
         "  event long deactivate()\n" + log_code(kDeactivated) + "    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

// Messages of the system's colour change each counted window took, and the
// procedure each had before the count.
std::map<HWND, int>& colour_changes() {
  static std::map<HWND, int> seen;
  return seen;
}
std::map<HWND, WNDPROC>& before_count() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}
LRESULT CALLBACK count_colour_changes(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOLORCHANGE) ++colour_changes()[window];
  return CallWindowProcA(before_count()[window], window, message, wparam, lparam);
}
void count_on(HWND window) {
  before_count()[window] = (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)count_colour_changes);
}

constexpr UINT kRedrawMenu = 0x80A;

class WindowMessages : public WindowControlsTest {
 protected:
  void SetUp() override {
    WindowControlsTest::SetUp();
    if (HasFatalFailure()) return;
    start_events();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    std::string error;
    assembly_ = pasm_assemble(C, group_text(scratch_.file("msgs.kvl")), &error);
    ASSERT_TRUE(assembly_.ok) << error;
    register_class("KvColourSpy", DefWindowProcA);
    colour_changes().clear();
  }
  void TearDown() override {
    for (HWND w : opened_)
      if (IsWindow(w)) DestroyWindow(w);
    opened_.clear();
    stop_events();
    WindowControlsTest::TearDown();
  }
  // A window object of the logging class, of that type.
  OB_OBJECT* logging_window(int type) {
    OB_OBJECT* object = ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("w_log")));
    EXPECT_NE(object, nullptr);
    ob_set_int_field(C, object, kWidthField, (int16_t)FN_ConvertUnits(200, 1));
    ob_set_int_field(C, object, kHeightField, (int16_t)FN_ConvertUnits(120, 2));
    set_enum(object, kWindowTypeField, type);
    return object;
  }
  // What the window's scripts logged since the last call.
  uint32_t take_log(OB_OBJECT* object) {
    const uint32_t field = ob_get_first_user_field(C, object);
    const uint32_t log = ob_get_ulong_field(C, object, field);
    ob_set_long_field(C, object, field, 0);
    return log;
  }
  HWND window_of(OB_OBJECT* object) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, object);
    return rec ? rec->window : nullptr;
  }
  HWND open_frame() {
    return open(window_object(FN_WND_MDI, 500, 400),
                Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
};

// The caption's activation: the answer is the default processing's; child
// windows and sheets fire deactivate for wParam 0 and activate otherwise,
// and one whose window word 0 is set becomes the session's frame window
// with its focus given back; main windows fire nothing.
TEST_F(WindowMessages, CaptionActivationFiresTheEventsOfChildWindowsAndSheets) {
  HWND main = open(window_object(FN_WND_MAIN, 300, 200), Plan{});
  ASSERT_NE(main, nullptr);
  HWND frame = open_frame();
  ASSERT_NE(frame, nullptr);
  struct Case {
    const char* what;
    int type;
    bool word0;
    uint32_t deactivated, activated;
    bool becomes_frame;
  } cases[] = {
      {"main window", FN_WND_MAIN, false, 0, 0, false},
      {"child window", FN_WND_CHILD, false, kDeactivated, kActivated, false},
      {"child window with window word 0", FN_WND_CHILD, true, kDeactivated, kActivated, true},
      {"sheet", FN_WND_SHEET, false, kDeactivated, kActivated, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OB_OBJECT* object = logging_window(c.type == FN_WND_SHEET ? FN_WND_MAIN : c.type);
    rt_->frame_window = main;
    if (c.type == FN_WND_SHEET) {
      ASSERT_EQ(FN_WndOpenSheet(C, object, frame, -1, FN_SHEET_CASCADED), 1);
    } else {
      ASSERT_EQ(FN_WndOpen(C, object, nullptr), 1);
    }
    HWND window = window_of(object);
    ASSERT_NE(window, nullptr);
    opened_.push_back(window);
    pump();
    if (c.word0) SetWindowLongA(window, 0, 1);
    rt_->frame_window = main;
    take_log(object);
    for (const WPARAM active : {0u, 1u}) {
      const LRESULT expected = c.type == FN_WND_SHEET ? DefMDIChildProcA(window, WM_NCACTIVATE, active, 0)
                                                      : DefWindowProcA(window, WM_NCACTIVATE, active, 0);
      EXPECT_EQ(SendMessageA(window, WM_NCACTIVATE, active, 0), expected) << active;
      EXPECT_EQ(take_log(object), active ? c.activated : c.deactivated) << active;
    }
    EXPECT_EQ(rt_->frame_window, c.becomes_frame ? window : main);
    if (c.word0) SetWindowLongA(window, 0, 0);
  }
}

// A change of the system's colours makes the window's brush again from its
// colour and reaches every control once, those inside another control
// through it.
TEST_F(WindowMessages, AColourChangeRemakesTheBrushAndReachesEveryControlOnce) {
  const Control inner{KV_SYSCLASS_COMMANDBUTTON, "KvColourSpy", WS_VISIBLE, 2, 2, 20, 10, 0};
  Control outer{KV_SYSCLASS_USEROBJECT, "KvColourSpy", WS_VISIBLE, 10, 10, 100, 60, 0};
  outer.children = {inner};
  const Control beside{KV_SYSCLASS_COMMANDBUTTON, "KvColourSpy", WS_VISIBLE, 10, 90, 60, 20, 0};
  HWND window = open(window_object(FN_WND_MAIN, 300, 200), Plan{{outer, beside}});
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(wndtest::built().size(), 3u);
  for (size_t k = 0; k < 3; ++k) count_on(control(k));
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  ASSERT_NE(rec, nullptr);
  rec->back_colour = RGB(0x12, 0x34, 0x56);
  colour_changes().clear();
  SendMessageA(window, WM_SYSCOLORCHANGE, 0, 0);
  LOGBRUSH brush{};
  ASSERT_NE(rec->background, nullptr);
  ASSERT_EQ(GetObjectA(rec->background, sizeof brush, &brush), (int)sizeof brush);
  EXPECT_EQ(brush.lbColor, RGB(0x12, 0x34, 0x56));
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(colour_changes()[control(k)], 1) << k;
}

// A change of the system's colours reaching a top-level window has the
// three-dimensional look make its pens again.
TEST_F(WindowMessages, AColourChangeRemakesTheLooksPens) {
  ASSERT_EQ(KVC_Initialize(GetModuleHandleA(nullptr)), 1);
  HWND window = open(window_object(FN_WND_MAIN, 300, 200), Plan{});
  ASSERT_NE(window, nullptr);
  auto pen_colour = [] {
    LOGPEN lp{};
    GetObjectA(KVC_Get3DPen(COLOR_BTNSHADOW), sizeof lp, &lp);
    return lp.lopnColor;
  };
  const int index = COLOR_BTNSHADOW;
  const COLORREF old = GetSysColor(index), changed = RGB(9, 8, 7);
  SetSysColors(1, &index, &changed);
  EXPECT_EQ(pen_colour(), old);
  SendMessageA(window, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(pen_colour(), changed);
  SetSysColors(1, &index, &old);
  SendMessageA(window, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(pen_colour(), old);
  KVC_Terminate();
}

// Enabling or disabling a sheet asks its frame to draw its menu bar again;
// other windows ask nothing.
TEST_F(WindowMessages, ASheetsEnablingRedrawsItsFramesMenuBar) {
  HWND frame = open_frame();
  ASSERT_NE(frame, nullptr);
  OB_OBJECT* object = logging_window(FN_WND_MAIN);
  ASSERT_EQ(FN_WndOpenSheet(C, object, frame, -1, FN_SHEET_CASCADED), 1);
  HWND sheet = window_of(object);
  opened_.push_back(sheet);
  HWND main = open(window_object(FN_WND_MAIN, 300, 200), Plan{});
  ASSERT_NE(main, nullptr);
  pump();
  MSG m;
  for (const BOOL enable : {FALSE, TRUE}) {
    EnableWindow(sheet, enable);
    EXPECT_TRUE(PeekMessageA(&m, frame, kRedrawMenu, kRedrawMenu, PM_REMOVE)) << enable;
    EnableWindow(main, enable);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, kRedrawMenu, kRedrawMenu, PM_REMOVE)) << enable;
  }
}

}  // namespace
