// The toolbar methods of windows called on an MDI frame as a script calls
// them: what they read back from the toolbar manager and what they change
// there, the toolbar numbers they refuse and their null answers.
#include <string>
#include <vector>

#include "shell/api/fnshow.h"
#include "shell/api/fntoolbar.h"
#include "frame_toolbars_fixture.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "core/api/otdllcall.h"
#include "core/api/otrefpak.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kGetToolbar2 = KV_SYSSLOT_WINDOW_GETTOOLBAR_1, kGetToolbar3 = KV_SYSSLOT_WINDOW_GETTOOLBAR_2,
                   kGetToolbar4 = KV_SYSSLOT_WINDOW_GETTOOLBAR_3, kGetFixedPos = KV_SYSSLOT_WINDOW_GETTOOLBARPOS_1,
                   kGetFloatPos = KV_SYSSLOT_WINDOW_GETTOOLBARPOS_2, kSetToolbar2 = KV_SYSSLOT_WINDOW_SETTOOLBAR_1,
                   kSetToolbar3 = KV_SYSSLOT_WINDOW_SETTOOLBAR_2, kSetToolbar4 = KV_SYSSLOT_WINDOW_SETTOOLBAR_3,
                   kSetFixedPos = KV_SYSSLOT_WINDOW_SETTOOLBARPOS_1, kSetFloatPos = KV_SYSSLOT_WINDOW_SETTOOLBARPOS_2;

OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
OT_DATA_NODE boolean(bool v) { return {v ? 1u : 0u, 0x0500, OT_BOOLEAN}; }
OT_DATA_NODE null_integer() { return {0, 0x0501, OT_INTEGER}; }

}  // namespace

class ScriptToolbars : public FrameToolbars {
 protected:
  void SetUp() override {
    FrameToolbars::SetUp();
    if (HasFatalFailure()) return;
    // The program's own copy of the runtime serves the bound methods.
    ASSERT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    frame_ = frame_with({button("Open", "Run!", 1), button("Save", "Help!", 1), button("Quit", "Exit!", 2)});
    ASSERT_NE(frame_, nullptr);
    object_ = FN_CtlFromWnd(frame_)->object;
    alignment_type_ = ob_get_field_type(C, object_, FNF_WINDOW_TOOLBARALIGNMENT);
  }
  void TearDown() override {
    for (OT_REFPAK* p : packets_) ot_release_refpak(C, p);
    for (OT_DATA_NODE* v : variables_) delete v;
    FrameToolbars::TearDown();
  }
  // A variable holding the value, passed by reference.
  OT_DATA_NODE* variable(OT_DATA_NODE value) {
    variables_.push_back(new OT_DATA_NODE(value));
    return variables_.back();
  }
  OT_DATA_NODE* text_variable(const char* text) {
    return variable(this->text(text));
  }
  OT_DATA_NODE* alignment_variable(uint16_t value) { return variable({value, 0x0500, alignment_type_}); }
  OT_DATA_NODE ref(OT_DATA_NODE* v) {
    packets_.push_back(ot_build_simple_refpak(C, v, OB_NO_GROUP));
    return {(uint32_t)(uintptr_t)packets_.back(), (uint16_t)((v->flags & ~OT_FLAG_REFMASK) | OT_PASS_REFPAK), v->type};
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  int32_t invoke(uint32_t slot, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(object_, nullptr, slot, (uint16_t)args.size(), args.data(), &result), OB_S_OK);
    if (null) *null = (result.flags & OT_FLAG_NULL) != 0;
    EXPECT_EQ(result.type, OT_INTEGER);
    return (int16_t)result.value;
  }
  static std::string string_of(const OT_DATA_NODE* v) {
    const char* s = (const char*)(uintptr_t)v->value;
    return s ? s : "";
  }
  // The dock row and offset GetToolbarPos reads of each toolbar.
  struct Place {
    int16_t number, row, offset;
  };
  void expect_places(std::initializer_list<Place> places) {
    for (const Place& p : places) {
      SCOPED_TRACE(p.number);
      OT_DATA_NODE* row = variable(integer(0));
      OT_DATA_NODE* offset = variable(integer(0));
      EXPECT_EQ(invoke(kGetFixedPos, {integer(p.number), ref(row), ref(offset)}), 1);
      EXPECT_EQ((int16_t)row->value, p.row);
      EXPECT_EQ((int16_t)offset->value, p.offset);
    }
  }
  // The window the toolbar of the number shows in, null when none.
  HWND bar_window(int number) {
    return FN_ToolGroupFind(FN_WndToolbarManager(frame_), data(frame_)->toolbar_groups[number - 1]);
  }

  HWND frame_ = nullptr;
  OB_OBJECT* object_ = nullptr;
  uint16_t alignment_type_ = 0;
  std::vector<OT_DATA_NODE*> variables_;
  std::vector<OT_REFPAK*> packets_;
};

// The readers answer 1 and fill their targets from the toolbar; a number
// the window has no toolbar of answers -1 and leaves every target as it
// was; a null number answers null.
TEST_F(ScriptToolbars, ReadersFillTheirTargetsOnlyForAToolbarTheWindowHas) {
  OT_DATA_NODE* visible = variable(boolean(false));
  OT_DATA_NODE* alignment = alignment_variable(3);
  OT_DATA_NODE* title = text_variable("before");
  OT_DATA_NODE* row = variable(integer(-7));
  OT_DATA_NODE* offset = variable(integer(-7));
  for (int16_t number : {0, 17, 3}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(invoke(kGetToolbar4, {integer(number), ref(visible), ref(alignment), ref(title)}), -1);
    EXPECT_EQ(invoke(kGetFixedPos, {integer(number), ref(row), ref(offset)}), -1);
    EXPECT_EQ(visible->value, 0u);
    EXPECT_EQ(alignment->value, 3u);
    EXPECT_EQ(string_of(title), "before");
    EXPECT_EQ((int16_t)row->value, -7);
  }
  bool null = false;
  invoke(kGetToolbar2, {null_integer(), ref(visible)}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(visible->value, 0u);

  EXPECT_EQ(invoke(kGetToolbar4, {integer(1), ref(visible), ref(alignment), ref(title)}), 1);
  EXPECT_EQ(visible->value, 1u);
  EXPECT_EQ(alignment->value, (uint32_t)FN_TB_TOP);
  EXPECT_EQ(alignment->type, alignment_type_);
  FN_TOOLGROUPINFO info{};
  ASSERT_EQ(1, FN_ToolGroupInfo(FN_WndToolbarManager(frame_), data(frame_)->toolbar_groups[0], &info));
  EXPECT_EQ(string_of(title), info.title);
  // The shorter forms write only what they are given.
  OT_DATA_NODE* second = alignment_variable(0);
  EXPECT_EQ(invoke(kGetToolbar3, {integer(2), ref(visible), ref(second)}), 1);
  EXPECT_EQ(second->value, (uint32_t)FN_TB_TOP);
  EXPECT_EQ(string_of(title), info.title);

  // Each toolbar has a row of its own; the first place of a row is 1.
  expect_places({{1, 1, 1}, {2, 2, 1}});
}

// A sheet's or a frame's toolbars answer; a main window has none.
TEST_F(ScriptToolbars, AWindowWithoutToolbarsAnswersMinusOne) {
  OB_OBJECT* main = with_menu(FN_WND_MAIN, {button("Open", "Run!", 1)});
  HWND window = open(main, wndtest::Plan{});
  ASSERT_NE(window, nullptr);
  object_ = main;
  OT_DATA_NODE* visible = variable(boolean(false));
  EXPECT_EQ(invoke(kGetToolbar2, {integer(1), ref(visible)}), -1);
  EXPECT_EQ(invoke(kSetToolbar2, {integer(1), boolean(false)}), -1);
  EXPECT_EQ(invoke(kSetFixedPos, {integer(1), integer(1), integer(1), boolean(false)}), -1);
}

// SetToolbar shows, hides, moves and names a toolbar, read back through
// GetToolbar; numbers without a toolbar change nothing; a null argument
// answers null.
TEST_F(ScriptToolbars, SetToolbarShowsMovesAndNamesTheToolbar) {
  EXPECT_EQ(invoke(kSetToolbar4, {integer(1), boolean(true), OT_DATA_NODE{FN_TB_FLOATING, 0x0500, alignment_type_},
                                  text("Tools")}),
            1);
  OT_DATA_NODE* visible = variable(boolean(false));
  OT_DATA_NODE* alignment = alignment_variable(0);
  OT_DATA_NODE* title = text_variable("");
  EXPECT_EQ(invoke(kGetToolbar4, {integer(1), ref(visible), ref(alignment), ref(title)}), 1);
  EXPECT_EQ(visible->value, 1u);
  EXPECT_EQ(alignment->value, (uint32_t)FN_TB_FLOATING);
  EXPECT_EQ(string_of(title), "Tools");
  HWND floating = bar_window(1);
  ASSERT_NE(floating, nullptr);
  char caption[32] = "";
  GetWindowTextA(floating, caption, sizeof caption);
  EXPECT_STREQ(caption, "Tools");
  EXPECT_TRUE(IsWindowVisible(floating));

  EXPECT_EQ(invoke(kSetToolbar3, {integer(1), boolean(true), OT_DATA_NODE{FN_TB_LEFT, 0x0500, alignment_type_}}), 1);
  EXPECT_EQ(invoke(kGetToolbar3, {integer(1), ref(visible), ref(alignment)}), 1);
  EXPECT_EQ(alignment->value, (uint32_t)FN_TB_LEFT);
  EXPECT_EQ(invoke(kSetToolbar2, {integer(1), boolean(false)}), 1);
  EXPECT_EQ(invoke(kGetToolbar2, {integer(1), ref(visible)}), 1);
  EXPECT_EQ(visible->value, 0u);

  for (int16_t number : {0, 17, 3}) EXPECT_EQ(invoke(kSetToolbar2, {integer(number), boolean(false)}), -1) << number;
  bool null = false;
  invoke(kSetToolbar4, {integer(2), boolean(false), OT_DATA_NODE{0, 0x0501, alignment_type_}, text("x")}, &null);
  EXPECT_TRUE(null);
  invoke(kSetFloatPos, {integer(2), integer(1), null_integer(), integer(1), integer(1)}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(invoke(kGetToolbar2, {integer(2), ref(visible)}), 1);
  EXPECT_EQ(visible->value, 1u) << "the null call changed nothing";
}

// A floating rectangle given to a docked toolbar is kept for the time it
// floats; a floating toolbar moves at once. Positions are script units.
TEST_F(ScriptToolbars, AFloatingPlaceGivenToADockedToolbarAppliesWhenItFloats) {
  const int16_t x = 200, y = 100;
  EXPECT_EQ(invoke(kSetFloatPos, {integer(2), integer(x), integer(y), integer(400), integer(200)}), 1);
  OT_DATA_NODE* visible = variable(boolean(false));
  OT_DATA_NODE* alignment = alignment_variable(0);
  EXPECT_EQ(invoke(kGetToolbar3, {integer(2), ref(visible), ref(alignment)}), 1);
  EXPECT_EQ(alignment->value, (uint32_t)FN_TB_TOP) << "still docked";
  EXPECT_EQ(invoke(kSetToolbar3, {integer(2), boolean(true), OT_DATA_NODE{FN_TB_FLOATING, 0x0500, alignment_type_}}),
            1);
  HWND floating = bar_window(2);
  ASSERT_NE(floating, nullptr);
  auto origin = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), (POINT*)&r, 2);
    return POINT{r.left, r.top};
  };
  POINT at = origin(floating);
  EXPECT_EQ(at.x, FN_ConvertUnits(x, FN_UNITS_TO_PIXELS_X));
  EXPECT_EQ(at.y, FN_ConvertUnits(y, FN_UNITS_TO_PIXELS_Y));
  OT_DATA_NODE* place[4];
  for (OT_DATA_NODE*& p : place) p = variable(integer(0));
  EXPECT_EQ(invoke(kGetFloatPos, {integer(2), ref(place[0]), ref(place[1]), ref(place[2]), ref(place[3])}), 1);
  EXPECT_EQ((int16_t)place[0]->value, FN_ConvertUnits(at.x, FN_PIXELS_TO_UNITS_X));
  EXPECT_EQ((int16_t)place[1]->value, FN_ConvertUnits(at.y, FN_PIXELS_TO_UNITS_Y));
  EXPECT_LT(0, (int16_t)place[2]->value);

  EXPECT_EQ(invoke(kSetFloatPos, {integer(2), integer(2 * x), integer(2 * y), integer(400), integer(200)}), 1);
  at = origin(floating);
  EXPECT_EQ(at.x, FN_ConvertUnits(2 * x, FN_UNITS_TO_PIXELS_X)) << "moved at once";
  EXPECT_EQ(at.y, FN_ConvertUnits(2 * y, FN_UNITS_TO_PIXELS_Y));
}

// The work space of a frame with a toolbar at the left and one at the top:
// while the toolbar manager places the MDI client itself, the client
// area's screen position and its whole size; once the frame sizes its
// client, the part the docked toolbars leave, in script units.
TEST_F(ScriptToolbars, TheWorkSpaceLeavesTheDockedToolbarsWhenTheFrameSizesItsClient) {
  constexpr uint32_t kWorkSpaceHeight = KV_SYSSLOT_WINDOW_WORKSPACEHEIGHT,
                     kWorkSpaceWidth = KV_SYSSLOT_WINDOW_WORKSPACEWIDTH, kWorkSpaceX = KV_SYSSLOT_WINDOW_WORKSPACEX,
                     kWorkSpaceY = KV_SYSSLOT_WINDOW_WORKSPACEY;
  ASSERT_EQ(invoke(kSetToolbar3, {integer(1), boolean(true), OT_DATA_NODE{FN_TB_LEFT, 0x0500, alignment_type_}}), 1);
  ASSERT_EQ(invoke(kSetToolbar3, {integer(2), boolean(true), OT_DATA_NODE{FN_TB_TOP, 0x0500, alignment_type_}}), 1);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  RECT area;
  GetClientRect(frame_, &area);
  POINT origin{0, 0};
  ClientToScreen(frame_, &origin);
  const int32_t left = FN_WndToolbarSpace(C, frame_, FN_TB_LEFT), top = FN_WndToolbarSpace(C, frame_, FN_TB_TOP);
  ASSERT_GT(left, 0);
  ASSERT_GT(top, 0);
  ASSERT_EQ(FN_WndToolbarSpace(C, frame_, FN_TB_RIGHT) + FN_WndToolbarSpace(C, frame_, FN_TB_BOTTOM), 0);
  struct Case {
    bool frame_sizes_client;
    uint32_t slot;
    int32_t pixels, mode;
  } cases[] = {
      {false, kWorkSpaceX, origin.x, FN_PIXELS_TO_UNITS_X},
      {false, kWorkSpaceY, origin.y, FN_PIXELS_TO_UNITS_Y},
      {false, kWorkSpaceWidth, area.right, FN_PIXELS_TO_UNITS_X},
      {false, kWorkSpaceHeight, area.bottom, FN_PIXELS_TO_UNITS_Y},
      {true, kWorkSpaceX, left, FN_PIXELS_TO_UNITS_X},
      {true, kWorkSpaceY, top, FN_PIXELS_TO_UNITS_Y},
      {true, kWorkSpaceWidth, area.right - left, FN_PIXELS_TO_UNITS_X},
      {true, kWorkSpaceHeight, area.bottom - top, FN_PIXELS_TO_UNITS_Y},
  };
  FN_TOOLBAR* manager = FN_WndToolbarManager(frame_);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << (c.frame_sizes_client ? " frame sizes" : ""));
    if (c.frame_sizes_client) FN_ToolBarSetFlags(manager, FN_TBF_FRAME_SIZES_CLIENT);
    EXPECT_EQ(invoke(c.slot, {}), (int16_t)FN_ConvertUnits(c.pixels, c.mode));
  }
}

// SetToolbarPos places a docked toolbar in a row at an offset, both from 1;
// inserting it pushes the rows from that one down.
TEST_F(ScriptToolbars, SetToolbarPosPlacesADockedToolbarInItsRow) {
  EXPECT_EQ(invoke(kSetFixedPos, {integer(2), integer(1), integer(1), boolean(true)}), 1);
  expect_places({{2, 1, 1}, {1, 2, 1}});
  EXPECT_EQ(invoke(kSetFixedPos, {integer(17), integer(1), integer(1), boolean(false)}), -1);
  bool null = false;
  invoke(kSetFixedPos, {integer(1), integer(1), integer(1), OT_DATA_NODE{0, 0x0501, OT_BOOLEAN}}, &null);
  EXPECT_TRUE(null);
}

// A menu change of the frame rebuilds its toolbars from the new menu: the
// first holds only the new menu's button, and the second, whose buttons
// went with the old menu, is gone.
TEST_F(ScriptToolbars, AMenuChangeKeepsOnlyTheToolbarsOfTheNewMenu) {
  OT_DATA_NODE* visible = variable(boolean(false));
  ASSERT_EQ(invoke(kGetToolbar2, {integer(2), ref(visible)}), 1);
  OB_OBJECT* bar = menu_object("");
  OB_OBJECT* popup = menu_object("File");
  menutest::append(C, popup, button("New", "Run!", 1));
  menutest::append(C, bar, popup);
  ASSERT_EQ(FN_WindowChangeMenu(C, FN_CtlFromWnd(frame_), bar, 0, 0), 1);
  pump();
  EXPECT_EQ(invoke(kGetToolbar2, {integer(2), ref(visible)}), -1);
  EXPECT_EQ(data(frame_)->toolbar_groups[1], 0);
  const FN_TOOLGROUP* first = FN_ToolGroupOf(FN_WndToolbarManager(frame_), data(frame_)->toolbar_groups[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shlist_get_count(first->items), 1u);
  EXPECT_EQ(invoke(kGetToolbar2, {integer(1), ref(visible)}), 1);
}
