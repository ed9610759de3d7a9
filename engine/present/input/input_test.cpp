// The mouse and keyboard handlers driven by injected input through a host
// window: the click, release, double-click and mouse-move notifications
// with their point, row and object words; the row a click makes current;
// buttons pressed by the mouse and by their accelerators; the wheel's
// scrolling and zoom; Escape and Enter; the WM_SYSCOMMAND an accelerator
// swallows.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/api/rzobjects.h"
#include "input_fixture.h"
#include "script_functions.h"
#include "shwinos.h"

namespace {

using inputtest::Notice;
using inputtest::Sent;

// A header of 30 pixels, then rows of 25: row 0 from 30 to 55, row 1 to 80,
// row 2 to 105. Two columns with a button beside them in every row, and one
// in the header.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=30)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "detail(height=25)\n"
    "table(column=(type=number name=n dbname=\"n\") column=(type=char(10) name=s dbname=\"s\"))\n"
    "column(band=detail id=1 name=n x=\"10\" y=\"2\" height=\"20\" width=\"60\" accelerator=\"a\")\n"
    "column(band=detail id=2 name=s x=\"80\" y=\"2\" height=\"20\" width=\"60\")\n"
    "button(name=go band=detail x=\"150\" y=\"2\" height=\"20\" width=\"40\" text=\"&&Save &Now\" action=\"0\")\n"
    "button(name=top band=header x=\"150\" y=\"2\" height=\"20\" width=\"40\" text=\"Top\" action=\"0\")\n";

constexpr uint16_t kClick = 0x501, kDblClk = 0x500, kButtonUp = 0x909, kMouseMove = 0x907;
constexpr uint16_t kButtonClicking = 0x933, kButtonClicked = 0x934;

class Input : public inputtest::Control {
 protected:
  void SetUp() override { make(kSource, 3); }
};

TEST_F(Input, AClickGivesItsPointRowAndObjectThenTheRelease) {
  struct Case {
    int32_t x, y;
    int32_t row;     // the row word of lbuttonclk
    int32_t up_row;  // of lbuttonup: 0 where no object was hit
  } cases[] = {
      {20, 40, 1, 1},   // on column n of row 0
      {300, 65, 2, 0},  // on nothing in row 1
      {20, 10, 0, 0},   // in the header
      {20, 200, 0, 0},  // below the rows
  };
  for (const Case& c : cases) {
    rec_.notices.clear();
    click(c.x, c.y);
    const Notice* down = rec_.last(kClick);
    const Notice* up = rec_.last(kButtonUp);
    ASSERT_TRUE(down && up) << c.x << "," << c.y;
    EXPECT_EQ(down->words[0], c.x);
    EXPECT_EQ(down->words[1], c.y);
    EXPECT_EQ(down->words[2], c.row) << c.y;
    // Without a script session the object words stand for no object.
    EXPECT_EQ(down->words[3], 0);
    EXPECT_EQ(up->words[0], c.x);
    EXPECT_EQ(up->words[1], c.y);
    EXPECT_EQ(up->words[2], c.up_row) << c.y;
    EXPECT_LT(rec_.last(kClick) - rec_.notices.data(), rec_.last(kButtonUp) - rec_.notices.data());
    // The clicked row and object are forgotten once told.
    EXPECT_EQ(in_->drag_row, -1);
    EXPECT_EQ(in_->drag_object, nullptr);
  }
}

// In a script session the object words carry script objects: the column's
// for a click on it, the control's for a click on nothing.
TEST_F(Input, InASessionTheObjectWordsAreScriptObjects) {
  static rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  in_->runtime_context = session.ctx();
  for (int32_t y : {40, 200}) {
    rec_.notices.clear();
    click(20, y);
    const Notice* down = rec_.last(kClick);
    const Notice* up = rec_.last(kButtonUp);
    ASSERT_TRUE(down && up);
    EXPECT_NE(down->words[3], 0) << y;
    EXPECT_NE(up->words[3], 0) << y;
  }
  in_->runtime_context = nullptr;
}

TEST_F(Input, NarrowedFlagsMuteTheClickAndTheRelease) {
  in_->event_flags[0] &= ~(RZ_EVENT_A_LBUTTONCLK | RZ_EVENT_A_LBUTTONUP);
  click(20, 40);
  EXPECT_EQ(rec_.last(kClick), nullptr);
  EXPECT_EQ(rec_.last(kButtonUp), nullptr);
  // The row still becomes current.
  EXPECT_EQ(in_->row_store->currentRow, 0);
}

TEST_F(Input, AClickOnARowMakesItCurrentUnlessTheHostRefuses) {
  click(20, 65);
  EXPECT_EQ(in_->row_store->currentRow, 1);
  rec_.answers[0x802] = 1;
  click(20, 90);
  EXPECT_EQ(in_->row_store->currentRow, 1);
  rec_.answers.erase(0x802);
  // A lbuttonclk answered nonzero skips the row change.
  rec_.answers[kClick] = 1;
  click(20, 90);
  EXPECT_EQ(in_->row_store->currentRow, 1);
  rec_.answers.erase(kClick);
  click(20, 90);
  EXPECT_EQ(in_->row_store->currentRow, 2);
}

TEST_F(Input, AButtonActsWhenReleasedOnItAndFollowsThePointer) {
  RZ_OBJECT* go = named("go");
  move_to(160, 65);
  press(true);
  RZ_INPUT_STATE* state = rzInputState(in_);
  EXPECT_EQ(state->pressed_button, go);
  EXPECT_EQ(state->pressed_row, 1);
  EXPECT_TRUE(in_->state3 & RZ_SF3_BUTTON_PRESSED);
  const Notice* down = rec_.last(kClick);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->words[2], 2);
  // Off the button it is drawn released, back on it pressed again.
  move_to(300, 65);
  EXPECT_FALSE(in_->state3 & RZ_SF3_BUTTON_PRESSED);
  move_to(165, 66);
  EXPECT_TRUE(in_->state3 & RZ_SF3_BUTTON_PRESSED);
  press(false);
  const std::vector<uint16_t> codes = rec_.codes();
  const auto clicking = std::find(codes.begin(), codes.end(), kButtonClicking);
  ASSERT_NE(clicking, codes.end());
  ASSERT_NE(std::find(clicking, codes.end(), kButtonClicked), codes.end());
  EXPECT_EQ(rec_.last(kButtonClicking)->words[0], 2);
  EXPECT_EQ(rec_.last(kButtonClicked)->words[0], 2);
  EXPECT_FALSE(in_->state3 & RZ_SF3_BUTTON_PRESSED);
  // The button stays recorded as pressed; a release away from it acts not
  // and forgets it.
  EXPECT_EQ(state->pressed_button, go);
  rec_.notices.clear();
  move_to(160, 40);
  press(true);
  move_to(300, 40);
  press(false);
  EXPECT_EQ(rec_.last(kButtonClicking), nullptr);
  EXPECT_EQ(state->pressed_button, nullptr);
}

TEST_F(Input, AHeaderButtonActsAndItsClickIsInNoRow) {
  click(160, 10);
  ASSERT_NE(rec_.last(kButtonClicking), nullptr);
  EXPECT_NE(rec_.last(kButtonClicked), nullptr);
  EXPECT_EQ(rzInputState(in_)->pressed_button, named("top"));
  EXPECT_EQ(rec_.last(kClick)->words[2], 0);
}

TEST_F(Input, ADoubleClickAnswers0AndReportsTheMessagesPoint) {
  rec_.answers[kDblClk] = 1;
  EXPECT_EQ(rzOnLButtonDblClk(in_, 20, 65), 0);
  const Notice* dbl = rec_.last(kDblClk);
  ASSERT_NE(dbl, nullptr);
  EXPECT_EQ(dbl->words[0], 20);
  EXPECT_EQ(dbl->words[1], 65);
  EXPECT_EQ(dbl->words[2], 2);
  in_->event_flags[0] &= ~RZ_EVENT_A_LBUTTONDBLCLK;
  rec_.notices.clear();
  EXPECT_EQ(rzOnLButtonDblClk(in_, 20, 65), 0);
  EXPECT_EQ(rec_.last(kDblClk), nullptr);
}

TEST_F(Input, MouseMovesAreToldOnlyWhenWanted) {
  move_to(25, 70);
  const Notice* moved = rec_.last(kMouseMove);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->words[0], 25);
  EXPECT_EQ(moved->words[1], 70);
  EXPECT_EQ(moved->words[2], 2);
  in_->event_flags[0] &= ~RZ_EVENT_A_MOUSEMOVE;
  rec_.notices.clear();
  move_to(30, 40);
  EXPECT_EQ(rec_.last(kMouseMove), nullptr);
}

// The wheel's lines come from the system (3 by default).
TEST_F(Input, TheWheelScrollsByNotchesOfLinesOrPages) {
  ASSERT_EQ(shMouseWheelScrollLines(), 3);
  const Sent off{WM_SETREDRAW, FALSE, 0}, on{WM_SETREDRAW, TRUE, 0};
  const Sent down{WM_VSCROLL, SB_LINEDOWN, 0}, up{WM_VSCROLL, SB_LINEUP, 0};
  const Sent page_down{WM_VSCROLL, SB_PAGEDOWN, 0};
  struct Case {
    const char* what;
    std::vector<int> turns;
    int32_t rows_per_page;
    std::vector<Sent> sent;
  } cases[] = {
      {"240 down: two notches of three lines, redraw off around each", {-240}, 10,
       {off, down, down, down, on, off, down, down, down, on}},
      {"two half turns up: one notch on the second", {60, 60}, 10, {off, up, up, up, on}},
      {"one half turn: nothing yet", {-60}, 10, {}},
      {"half turns in opposite directions cancel", {60, -60, 60}, 10, {}},
      {"more lines than a page: a page a notch", {-240}, 2, {page_down, page_down}},
  };
  auto same = [](const Sent& a, const Sent& b) { return a.message == b.message && a.wparam == b.wparam; };
  for (const Case& c : cases) {
    rzCancelPendingTimer(in_);
    rec_.sent.clear();
    for (int delta : c.turns) {
      const WPARAM wparam = MAKEWPARAM(0, static_cast<uint16_t>(static_cast<int16_t>(delta)));
      rzOnMouseWheel(in_, control_, 0, wparam, c.rows_per_page, 0);
    }
    ASSERT_EQ(rec_.sent.size(), c.sent.size()) << c.what;
    for (size_t i = 0; i < c.sent.size(); ++i) EXPECT_TRUE(same(rec_.sent[i], c.sent[i])) << c.what << " " << i;
  }
}

TEST_F(Input, InjectedWheelTurnsReachTheControlAndKeysClearTheRemainder) {
  rec_.sent.clear();
  kvplat_input_mouse_wheel(-60);
  pump();
  EXPECT_EQ(rzInputState(in_)->wheel_remainder, -60);
  key(VK_SHIFT);
  EXPECT_EQ(rzInputState(in_)->wheel_remainder, 0);
  kvplat_input_mouse_wheel(-60);
  pump();
  EXPECT_TRUE(rec_.of(WM_VSCROLL).empty());
  kvplat_input_mouse_wheel(-60);
  pump();
  EXPECT_EQ(rec_.of(WM_VSCROLL).size(), 3u);
}

TEST_F(Input, ControlAndTheWheelZoomKeepingTheFirstRow) {
  in_->zoom = 100;
  in_->row_store->firstVisible = 1;
  kvplat_input_key(VK_CONTROL, TRUE);
  pump();
  kvplat_input_mouse_wheel(120);
  pump();
  EXPECT_EQ(in_->zoom, 110);
  kvplat_input_mouse_wheel(-120);
  pump();
  kvplat_input_key(VK_CONTROL, FALSE);
  pump();
  EXPECT_EQ(in_->zoom, 100);
  const std::vector<Sent> kept = rec_.of(1315);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].lparam, 2);
  EXPECT_TRUE(rec_.of(WM_VSCROLL).empty());
}

TEST_F(Input, EscapeDropsTheTypingAndEnterAsksTheHost) {
  rec_.sent.clear();
  key(VK_ESCAPE);
  const std::vector<Sent> refresh = rec_.of(1302);
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].wparam, 0u);
  EXPECT_EQ(refresh[0].lparam, 0);
  struct Case {
    bool wanted;
    uint32_t answer;
    int32_t result;
  } cases[] = {{true, 1, 1}, {true, 0, 0}, {false, 1, 0}};
  for (const Case& c : cases) {
    rec_.notices.clear();
    rec_.answers[0x904] = c.answer;
    if (c.wanted)
      in_->event_flags[0] |= RZ_EVENT_A_PROCESSENTER;
    else
      in_->event_flags[0] &= ~RZ_EVENT_A_PROCESSENTER;
    EXPECT_EQ(rzOnKeyDown(in_, 0, VK_RETURN), c.result);
    EXPECT_EQ(rec_.last(0x904) != nullptr, c.wanted);
  }
}

TEST(TextAccelerator, TheCharacterAfterTheLastSingleAmpersand) {
  struct Case {
    const char* text;
    int character;
    int match;
  } cases[] = {
      {"&&Save &Now", 'n', 1}, {"&&Save &Now", 'N', 1}, {"&&Save &Now", 's', 0}, {"&Save", 'S', 1},
      {"Save&&", 's', 0},      {"A&b&c", 'c', 1},       {"A&b&c", 'b', 0},       {"abc&", 'a', 0},
      {"abc", 'a', 0},         {nullptr, 'a', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rzTextAccelMatch(c.text, c.character), c.match) << (c.text ? c.text : "null");
}

TEST_F(Input, TypingAnAcceleratorPressesItsButtonUnlessAColumnTakesIt) {
  in_->row_store->currentRow = 2;
  // "a" is the column's: no button acts.
  EXPECT_EQ(rzOnChar(in_, 0, 'a'), 1);
  EXPECT_EQ(rec_.last(kButtonClicking), nullptr);
  EXPECT_TRUE(in_->state1 & RZ_SF1_SWALLOW_SYSCOMMAND);
  // "n" is the detail button's, pressed in the current row.
  rec_.notices.clear();
  EXPECT_EQ(rzOnChar(in_, 0, 'N'), 1);
  ASSERT_NE(rec_.last(kButtonClicked), nullptr);
  EXPECT_EQ(rec_.last(kButtonClicking)->words[0], 3);
  EXPECT_EQ(rzInputState(in_)->pressed_button, named("go"));
  // A character nobody takes clears the swallowing.
  EXPECT_EQ(rzOnChar(in_, 0, 'x'), 0);
  EXPECT_FALSE(in_->state1 & RZ_SF1_SWALLOW_SYSCOMMAND);
  // Without rows nothing is an accelerator.
  in_->row_store->primaryCount = 0;
  EXPECT_EQ(rzColumnAccelerator(in_, 'a'), 0);
  in_->row_store->primaryCount = 3;
}

TEST_F(Input, TheSpaceBarWithoutACurrentColumnClicksTheCurrentRow) {
  in_->row_store->currentRow = 1;
  EXPECT_EQ(rzOnChar(in_, 0, ' '), 0);
  const Notice* click = rec_.last(kClick);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->words[0], 0);
  EXPECT_EQ(click->words[1], 0);
  EXPECT_EQ(click->words[2], 2);
}

TEST_F(Input, AnAltAcceleratorSwallowsExactlyOneSysCommand) {
  struct Case {
    UINT key;
    std::vector<LPARAM> swallowed;  // of two WM_SYSCOMMANDs
  } cases[] = {{'A', {1, 0}}, {'X', {0, 0}}};
  for (const Case& c : cases) {
    in_->state1 &= ~RZ_SF1_SWALLOW_SYSCOMMAND;
    kvplat_input_key(VK_MENU, TRUE);
    kvplat_input_key(c.key, TRUE);
    kvplat_input_key(c.key, FALSE);
    kvplat_input_key(VK_MENU, FALSE);
    pump();
    rec_.sent.clear();
    SendMessageA(control_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    SendMessageA(control_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    const std::vector<Sent> commands = rec_.of(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 2u) << c.key;
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(commands[i].lparam, c.swallowed[i]) << c.key << " " << i;
  }
}

TEST_F(Input, AHostThatDestroysTheControlInTheClickEndsThePress) {
  rec_.on_notice = [this](uint16_t code) {
    if (code == kClick) DestroyWindow(control_);
  };
  move_to(20, 40);
  press(true);
  EXPECT_FALSE(IsWindow(control_));
  rec_.on_notice = nullptr;
  press(false);
}

// A compute that shows the time: the object timer repaints it.
class TimedObjects : public inputtest::Control {
 protected:
  void SetUp() override {
    std::string source = kSource;
    source += "compute(band=detail name=clock x=\"200\" y=\"2\" height=\"20\" width=\"60\" expression=\"now()\")\n";
    make(source, 2);
  }
  bool repaint_pending() {
    RECT r;
    return GetUpdateRect(control_, &r, FALSE) != 0;
  }
};

TEST_F(TimedObjects, TheObjectTimerRepaintsThemOncePerInterval) {
  ASSERT_NE(*rzExprList(in_, RZ_EXPR_LIST_TIMER), nullptr);
  in_->timer_interval = 60000;
  rzInputState(in_)->objects_tick = GetTickCount() - 60000;
  ValidateRect(control_, nullptr);
  EXPECT_EQ(rzOnTimer(in_, nullptr, RZ_TIMER_OBJECTS), 0);
  EXPECT_TRUE(repaint_pending());
  // Within the interval nothing is repainted again.
  ValidateRect(control_, nullptr);
  rzOnTimer(in_, nullptr, RZ_TIMER_OBJECTS);
  EXPECT_FALSE(repaint_pending());
}

TEST_F(Input, WithoutTimedObjectsTheObjectTimerRepaintsNothing) {
  ASSERT_EQ(*rzExprList(in_, RZ_EXPR_LIST_TIMER), nullptr);
  rzInputState(in_)->objects_tick = GetTickCount() - 60000;
  ValidateRect(control_, nullptr);
  rzOnTimer(in_, nullptr, RZ_TIMER_OBJECTS);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(control_, &r, FALSE));
}

TEST_F(Input, TheEditsTextChangeRaisesChangingWithTheRowColumnAndText) {
  HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD, 0, 0, 50, 20, control_, reinterpret_cast<HMENU>(10), nullptr,
                              nullptr);
  ASSERT_NE(edit, nullptr);
  RZ_OBJECT* tab[] = {named("n")};
  RZ_ROW_STORE* store = in_->row_store;
  store->tabOrder = tab;
  store->tabOrderCount = 1;
  store->currentColumn = 0;
  store->currentRow = 1;
  SetWindowTextA(edit, "typed");
  std::string seen;
  rec_.on_notice = [&](uint16_t code) {
    if (code != 0x90C) return;
    const uint32_t* args = rzGetNotifyArgs(control_);
    seen = reinterpret_cast<const char*>(static_cast<uintptr_t>(args[2]));
  };
  rec_.answers[0x90C] = 4;
  struct Case {
    int16_t id;
    bool setting;  // the engine itself is setting the text
    bool raised;
  } cases[] = {{10, false, true}, {10, true, false}, {5, false, false}};
  for (const Case& c : cases) {
    rec_.notices.clear();
    seen.clear();
    in_->state1 &= ~RZ_SF1_EDIT_CHANGED;
    if (c.setting)
      in_->state1 |= RZ_SF1_EDIT_SETTING;
    else
      in_->state1 &= ~RZ_SF1_EDIT_SETTING;
    const int32_t answer = rzOnCommand(in_, edit, c.id, EN_CHANGE);
    const Notice* changing = rec_.last(0x90C);
    EXPECT_EQ(changing != nullptr, c.raised) << c.id << c.setting;
    EXPECT_EQ((in_->state1 & RZ_SF1_EDIT_CHANGED) != 0, c.raised) << c.id << c.setting;
    if (!changing) continue;
    EXPECT_EQ(answer, 4);
    EXPECT_EQ(changing->words[0], 2);
    EXPECT_EQ(seen, "typed");
  }
  rec_.on_notice = nullptr;
  store->tabOrder = nullptr;
  store->tabOrderCount = 0;
  store->currentColumn = -1;
  in_->state1 &= ~RZ_SF1_EDIT_SETTING;
  DestroyWindow(edit);
}

class RowSelection : public inputtest::Control {
 protected:
  void SetUp() override { make(kSource, 3, 400, 300, RZ_WS_ROW_SELECT); }
};

TEST_F(RowSelection, APressCapturesAndTimesTheDragUntilTheRelease) {
  move_to(300, 40);
  press(true);
  EXPECT_EQ(GetCapture(), control_);
  EXPECT_EQ(rzInputState(in_)->drag_timer, static_cast<UINT_PTR>(RZ_TIMER_DRAG));
  // Moving over row 2 makes it current through ScrollToRow. The moves
  // themselves are left out here: the test answers the message.
  rec_.replies[1315] = 0;
  rec_.sent.clear();
  move_to(300, 90);
  std::vector<Sent> scrolls = rec_.of(1315);
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(scrolls.back().lparam, 3);
  // The timer with the pointer above the rows asks for the row above the
  // current one, below them for the one below.
  struct Case {
    int32_t y;
    LPARAM row;  // 0: none asked
  } cases[] = {{-10, 2}, {400, 4}, {60, 0}};
  in_->row_store->currentRow = 2;
  for (const Case& c : cases) {
    move_to(300, c.y);
    rec_.sent.clear();
    rzOnTimer(in_, nullptr, RZ_TIMER_DRAG);
    scrolls = rec_.of(1315);
    if (!c.row) {
      EXPECT_TRUE(scrolls.empty()) << c.y;
      continue;
    }
    ASSERT_EQ(scrolls.size(), 1u) << c.y;
    EXPECT_EQ(scrolls[0].lparam, c.row) << c.y;
  }
  rec_.notices.clear();
  press(false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(rzInputState(in_)->drag_timer, 0u);
  EXPECT_NE(rec_.last(0x801), nullptr);
}

}  // namespace
