/*
 * Drives real tooltip windows against the fixture's owner window and checks their delays,
 * placement, texts, records, font, subclassing and colours. A typical test adds tools, moves the
 * mouse to a client point of the owner, lets the virtual clock run with wait, and reads the result
 * with shown, which is empty for a hidden tip. The owner's procedure logs the notifications it
 * receives in log_, and count looks them up there, whichever tip sent them. Expected sizes and
 * positions repeat the margins and gaps of tt_show, so a change there has to be made here too.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "kvtooltip.h"
#include "shell/api/libhooks.h"
#include "tooltip_fixture.h"

namespace {

using namespace tiptest;

// Idle, waiting, shown, hidden after the auto-pop time, on the clock.
TEST_F(Tooltip, ShowsAfterTheInitialDelayBelowTheCursorAndPopsAfterTheAutoPopTime) {
  add_two_tools(tip_);
  move(50, 40);
  // The clock moves in steps of 10 ms, so 740 and then 10 more check both sides of the 750 ms
  // initial delay.
  wait(740);
  EXPECT_EQ(shown(tip_), "") << "still waiting at 740 ms";
  wait(10);
  ASSERT_EQ(shown(tip_), "Tip A") << "shown at 750 ms";
  const RECT r = tip_rect(tip_);
  const SIZE text = extent(tip_, "Tip A");
  // The owner is a popup without a border, so its client origin is its window origin: client point
  // (50, 40) is the screen point (150, 140), and the tip's top is expected at 160.
  EXPECT_EQ(r.left, kOwnerX + 50);
  EXPECT_EQ(r.top, kOwnerY + 40 + 20) << "20 pixels below the cursor";
  EXPECT_EQ(r.right - r.left, text.cx + 6);
  EXPECT_EQ(r.bottom - r.top, text.cy + 6);
  EXPECT_EQ(count(TTN_SHOW), 1);
  EXPECT_TRUE(GetWindowLongA(tip_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(GetActiveWindow(), tip_) << "shown without activation";

  // Running out is not enough to hide the tip: after exactly 5000 ms it is still up, and it must
  // be gone 250 ms later.
  wait(5000);
  EXPECT_EQ(shown(tip_), "Tip A") << "the remaining time reaches 0, not below it";
  wait(250);
  EXPECT_EQ(shown(tip_), "") << "hidden once the auto-pop time has run out";
  EXPECT_EQ(count(TTN_POP), 1);
  // Still inside tool A, so this move must not begin a new initial delay. The 3000 ms waited are
  // four times that delay.
  move(60, 50);
  wait(3000);
  EXPECT_EQ(shown(tip_), "") << "stays hidden while the cursor stays on the tool";
  EXPECT_EQ(count(TTN_SHOW), 1);
}

TEST_F(Tooltip, MovingStraightToAnotherToolShowsItsTipAfterTheReshowDelay) {
  add_two_tools(tip_);
  move(50, 40);
  wait(750);
  ASSERT_EQ(shown(tip_), "Tip A");
  // The rectangles of the two tools meet at x = 100, so the mouse goes from one to the other
  // without a move that hits neither. That is what selects the 250 ms reshow delay instead of the
  // 750 ms initial one.
  move(150, 40);
  EXPECT_EQ(shown(tip_), "") << "the old tip goes at once";
  EXPECT_EQ(count(TTN_POP), 1);
  wait(240);
  EXPECT_EQ(shown(tip_), "");
  wait(10);
  EXPECT_EQ(shown(tip_), "Tip B");
  // Leaving every tool forgets the current one: coming back waits the whole
  // initial delay again.
  move(300, 200);
  // The point (300, 200) is outside both tools but inside the 400 by 300 owner, which therefore
  // still receives the move and relays it.
  EXPECT_EQ(shown(tip_), "");
  move(50, 40);
  wait(740);
  EXPECT_EQ(shown(tip_), "");
  wait(10);
  EXPECT_EQ(shown(tip_), "Tip A");
}

TEST_F(Tooltip, AmpersandsAreDroppedUnlessTheStyleSaysNoPrefix) {
  // In "&Save && quit" the first ampersand is dropped and the S kept, and the pair leaves one,
  // which gives "Save & quit". With TTS_NOPREFIX the text has to come through unchanged.
  const struct {
    const char* text;
    DWORD style;
    const char* want;
  } cases[] = {
      {"Tip &&One", 0, "Tip &One"},
      {"&Save && quit", 0, "Save & quit"},
      {"\x83\x5E\x83\x43\x83\x76 &Tab", 0, "\x83\x5E\x83\x43\x83\x76 Tab"},
      {"Tip &&One", TTS_NOPREFIX, "Tip &&One"},
      {"&Save", TTS_NOPREFIX, "&Save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The style belongs to the window and tt_show reads it at each showing, so every case gets a
    // tip of its own.
    HWND tip = make_tip(c.style);
    ASSERT_EQ(1, add(tip, tool(kToolA, {0, 0, 100, 100}, (LPSTR)c.text)));
    move(50, 40);
    wait(750);
    // Reads the window text, which tt_show sets to the stripped copy and not to the tool's own
    // text.
    EXPECT_EQ(shown(tip), c.want);
    // Takes the mouse off the tool while this tip still exists, so the next case enters the tool
    // anew.
    move(300, 200);
    DestroyWindow(tip);
  }
}

TEST_F(Tooltip, TheAutomaticDelaySetsAllThreeDelays) {
  add_two_tools(tip_);
  // One value sets all three: 400 becomes the initial and the reshow delay, and ten times as much,
  // 4000, the auto-pop delay.
  SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 400);
  move(50, 40);
  wait(390);
  EXPECT_EQ(shown(tip_), "");
  wait(10);
  ASSERT_EQ(shown(tip_), "Tip A") << "initial delay 400";
  move(150, 40);
  wait(390);
  EXPECT_EQ(shown(tip_), "");
  wait(10);
  ASSERT_EQ(shown(tip_), "Tip B") << "reshow delay 400";
  // The same edge as with the default delays: still visible when 4000 ms have passed, hidden 250
  // ms later.
  wait(4000);
  EXPECT_EQ(shown(tip_), "Tip B");
  wait(250);
  EXPECT_EQ(shown(tip_), "") << "auto-pop delay 4000";

  // The single delays.
  SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
  SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 500);
  // Tool B is still current although its tip has popped. Leaving all tools first makes the next
  // tip wait the new initial delay of 100 and not the reshow delay, which is still 400.
  move(300, 200);
  move(50, 40);
  wait(100);
  ASSERT_EQ(shown(tip_), "Tip A");
  wait(500);
  EXPECT_EQ(shown(tip_), "Tip A");
  wait(250);
  EXPECT_EQ(shown(tip_), "");
}

// Near the bottom of the screen the tip shows above the cursor; near the
// right edge it stays on the screen; a centred tool's tip is centred.
TEST_F(Tooltip, TheTipStaysOnTheScreen) {
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  // Puts a 200 by 100 owner into the bottom right corner, so its client point (200, 100) is the
  // corner of the screen and each case can be given relative to the edges.
  SetWindowPos(owner_, nullptr, screen_w - 200, screen_h - 100, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  // The cases need the tip's size before their own tips exist. It is measured on the fixture's
  // tip, which has the same default font.
  const SIZE text = extent(tip_, "Tip A");
  const int w = text.cx + 6, h = text.cy + 6;
  // With h = 20 the first case has the cursor 60 above the screen's bottom, the tip's top at 40
  // and its bottom at 20 above it, just enough room. In the second the cursor is at 59, only 19
  // would be left, and the top goes to 59 + 5 + 20 = 84 above the bottom.
  const struct {
    UINT flags;
    POINT at;  // client point of the owner at (screen_w - 200, screen_h - 100)
    int want_left, want_top;
  } cases[] = {
      // Exactly 20 pixels left below the tip: below the cursor.
      {0, {10, 60 - h}, screen_w - 190, screen_h - 20 - h},
      // One fewer: above the cursor.
      {0, {10, 61 - h}, screen_w - 190, screen_h - 100 + 61 - h - 5 - h},
      {0, {10, 80}, screen_w - 190, screen_h - 20 - 5 - h},
      {0, {195, 80}, screen_w - w, screen_h - 20 - 5 - h},  // kept within the right edge
      {TTF_CENTERTIP, {100, 80}, screen_w - 100 - w / 2, screen_h - 20 - 5 - h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    HWND tip = make_tip(0);
    ASSERT_EQ(1, add(tip, tool(kToolA, {0, 0, 200, 100}, (LPSTR) "Tip A", TTF_SUBCLASS | c.flags)));
    // The fixture's move adds the owner's original position, which no longer holds here, so the
    // screen point is worked out directly.
    kvplat_input_mouse_move(screen_w - 200 + c.at.x, screen_h - 100 + c.at.y);
    pump();
    wait(750);
    ASSERT_EQ(shown(tip), "Tip A");
    const RECT r = tip_rect(tip);
    EXPECT_EQ(r.left, c.want_left);
    EXPECT_EQ(r.top, c.want_top);
    kvplat_input_mouse_move(0, 0);
    pump();
    DestroyWindow(tip);
  }
}

TEST_F(Tooltip, DeactivatingHidesTheTipAndIgnoresRelayedEventsUntilActivated) {
  add_two_tools(tip_);
  move(50, 40);
  wait(750);
  ASSERT_EQ(shown(tip_), "Tip A");
  SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
  EXPECT_EQ(shown(tip_), "");
  // Goes to the other tool, so a relay that was not ignored would show "Tip B" well within the
  // 2000 ms.
  move(150, 40);
  wait(2000);
  EXPECT_EQ(shown(tip_), "") << "relayed moves are ignored while inactive";
  SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
  // The moves made while inactive left nothing pending, so it takes a fresh one after activation
  // to start a delay.
  move(160, 40);
  wait(750);
  EXPECT_EQ(shown(tip_), "Tip B");
  // A button press hides the tip.
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  pump();
  EXPECT_EQ(shown(tip_), "");
  // Lets the button go again, so that no later test starts with it held down.
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
}

// Without an active window of the thread only an always-tip tip relays.
TEST_F(Tooltip, WithoutAnActiveWindowOnlyTheAlwaysTipStyleRelays) {
  for (DWORD style : {DWORD{0}, DWORD{TTS_ALWAYSTIP}}) {
    SCOPED_TRACE(style);
    HWND tip = make_tip(style);
    // Without TTF_SUBCLASS the owner relays nothing by itself, so the event sent by hand below is
    // the only one this tip gets.
    ASSERT_EQ(1, add(tip, tool(kToolA, {0, 0, 100, 100}, (LPSTR) "Tip A", 0)));
    SetActiveWindow(nullptr);
    ASSERT_EQ(nullptr, GetActiveWindow());
    MSG m = {};
    m.hwnd = owner_;
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(50, 40);
    // The relayed message alone does not move the cursor, and tt_show places the tip by
    // GetCursorPos.
    kvplat_input_mouse_move(kOwnerX + 50, kOwnerY + 40);
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
    wait(750);
    EXPECT_EQ(shown(tip), style ? "Tip A" : "");
    DestroyWindow(tip);
    // Gives the thread its active window back, as the fixture set it up, before the next style is
    // tried.
    SetActiveWindow(owner_);
  }
}

// The tip's font: the status font of the non-client metrics, its own until
// a font is set.
TEST_F(Tooltip, TakesTheStatusFontUntilAFontIsSet) {
  NONCLIENTMETRICSA m = {};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  HFONT font = (HFONT)SendMessageA(tip_, WM_GETFONT, 0, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font, (HFONT)GetStockObject(DEFAULT_GUI_FONT)) << "a font of its own";
  LOGFONTA lf = {};
  // GetObjectA succeeds only for a live font, which gives the failure expected of the same handle
  // at the end its meaning.
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), (int)sizeof lf);
  EXPECT_EQ(lf.lfHeight, m.lfStatusFont.lfHeight);
  EXPECT_STREQ(lf.lfFaceName, m.lfStatusFont.lfFaceName);
  HFONT given = (HFONT)GetStockObject(ANSI_VAR_FONT);
  // A stock font is given because it needs no deleting. Setting it must make the tip delete the
  // font it created, and the old handle then no longer answers.
  SendMessageA(tip_, WM_SETFONT, (WPARAM)given, TRUE);
  EXPECT_EQ((HFONT)SendMessageA(tip_, WM_GETFONT, 0, 0), given);
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0) << "its own font deleted";
}

// Tool records: checked by size, copied with their texts, found by window
// and id.
TEST_F(Tooltip, ToolRecordsAreCheckedCopiedAndFound) {
  TOOLINFOA bad = tool(kToolA, {0, 0, 10, 10}, (LPSTR) "x");
  // One byte short of the 40-byte record. A refused record, like a null one, must leave the tool
  // count at 0.
  bad.cbSize = 39;
  EXPECT_EQ(0, SendMessageA(tip_, TTM_ADDTOOLA, 0, (LPARAM)&bad));
  EXPECT_EQ(0, SendMessageA(tip_, TTM_ADDTOOLA, 0, 0));
  EXPECT_EQ(0, SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0));

  char text[16] = "Original";
  ASSERT_EQ(1, add(tip_, tool(kToolA, {0, 0, 100, 100}, text)));
  // Overwrites the caller's buffer after the add, so reading "Original" back below proves that the
  // tool has its own copy.
  strcpy(text, "Changed");
  ASSERT_EQ(1, add(tip_, tool(kToolB, {100, 0, 200, 100}, MAKEINTRESOURCEA(108), 0)));
  ASSERT_EQ(1, add(tip_, tool(kCallbackTool, {200, 0, 300, 100}, LPSTR_TEXTCALLBACKA, 0)));
  EXPECT_EQ(3, SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0));

  // Get text: a copy into the caller's buffer, an id or the mark as it is.
  char buffer[80] = "";
  // Only the window and the id find the tool. The empty rectangle plays no part, and lpszText
  // names the buffer that receives the text.
  TOOLINFOA ask = tool(kToolA, {}, buffer);
  SendMessageA(tip_, TTM_GETTEXTA, 0, (LPARAM)&ask);
  EXPECT_STREQ(buffer, "Original") << "the text was copied when the tool was added";
  ask = tool(kToolB, {}, buffer);
  SendMessageA(tip_, TTM_GETTEXTA, 0, (LPARAM)&ask);
  EXPECT_EQ(ask.lpszText, MAKEINTRESOURCEA(108));
  ask = tool(kCallbackTool, {}, buffer);
  SendMessageA(tip_, TTM_GETTEXTA, 0, (LPARAM)&ask);
  EXPECT_EQ(ask.lpszText, LPSTR_TEXTCALLBACKA);

  // Get tool information copies every field.
  TOOLINFOA info = {};
  info.cbSize = sizeof info;
  info.hwnd = owner_;
  info.uId = kToolB;
  ASSERT_EQ(1, SendMessageA(tip_, TTM_GETTOOLINFOA, 0, (LPARAM)&info));
  EXPECT_EQ(info.rect.left, 100);
  EXPECT_EQ(info.rect.right, 200);
  EXPECT_EQ(info.hinst, self_);
  EXPECT_EQ(info.lpszText, MAKEINTRESOURCEA(108));
  info.uId = 99;
  EXPECT_EQ(0, SendMessageA(tip_, TTM_GETTOOLINFOA, 0, (LPARAM)&info)) << "no such tool";
  info.uId = kToolB;
  info.cbSize = 44;
  EXPECT_EQ(0, SendMessageA(tip_, TTM_GETTOOLINFOA, 0, (LPARAM)&info)) << "not a 40-byte record";

  // A new rectangle, hit tests and the window under a point.
  TOOLINFOA moved = tool(kToolB, {100, 100, 200, 200}, nullptr);
  // Tool B moves from the top band to y 100 to 200, so (150, 150) must now hit and (150, 50),
  // inside its old rectangle, must miss.
  SendMessageA(tip_, TTM_NEWTOOLRECTA, 0, (LPARAM)&moved);
  TTHITTESTINFOA hit = {};
  hit.hwnd = owner_;
  hit.pt = {150, 150};
  EXPECT_EQ(1, SendMessageA(tip_, TTM_HITTESTA, 0, (LPARAM)&hit));
  EXPECT_EQ(hit.ti.cbSize, 0u) << "the record is not filled";
  hit.pt = {150, 50};
  EXPECT_EQ(0, SendMessageA(tip_, TTM_HITTESTA, 0, (LPARAM)&hit));
  EXPECT_EQ(0, SendMessageA(tip_, TTM_HITTESTA, 0, 0));
  // A screen point, unlike the client points of the hit tests above, so the owner's position is
  // added.
  POINT at = {kOwnerX + 10, kOwnerY + 10};
  EXPECT_EQ((HWND)SendMessageA(tip_, TTM_WINDOWFROMPOINT, 0, (LPARAM)&at), owner_);

  // Update the text; enumerate; delete moves the later tools down.
  TOOLINFOA update = tool(kToolA, {}, (LPSTR) "Updated");
  SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, (LPARAM)&update);
  ask = tool(kToolA, {}, buffer);
  SendMessageA(tip_, TTM_GETTEXTA, 0, (LPARAM)&ask);
  EXPECT_STREQ(buffer, "Updated");
  TOOLINFOA del = tool(kToolA, {}, nullptr);
  SendMessageA(tip_, TTM_DELTOOLA, 0, (LPARAM)&del);
  EXPECT_EQ(2, SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0));
  std::vector<UINT_PTR> ids;
  // Has no bound of its own: the first index past the last tool answers 0 and ends the loop. With
  // tool A gone from index 0, B is expected at 0 and the callback tool at 1.
  for (int i = 0;; ++i) {
    TOOLINFOA e = {};
    e.cbSize = sizeof e;
    if (!SendMessageA(tip_, TTM_ENUMTOOLSA, i, (LPARAM)&e)) break;
    ids.push_back(e.uId);
  }
  EXPECT_EQ(ids, (std::vector<UINT_PTR>{kToolB, kCallbackTool}));
  // The mouse has not been moved over a tool in this test, so none has become current.
  TOOLINFOA current = {};
  current.cbSize = sizeof current;
  EXPECT_EQ(0, SendMessageA(tip_, TTM_GETCURRENTTOOLA, 0, (LPARAM)&current)) << "no current tool";
}

// The texts a tip shows: a resource of the tool's module, or what the tool's
// window answers to the need-text request.
TEST_F(Tooltip, TextsComeFromResourcesAndFromTheToolsWindow) {
  char release[40], notice[300];
  ASSERT_GT(LoadStringA(self_, 107, release, sizeof release), 0);
  ASSERT_GT(LoadStringA(self_, 108, notice, sizeof notice), 0);
  std::string notice80(notice, strnlen(notice, 79));
  static char answered[] = "Answered text";
  // The owner can answer in three ways: fill the record's buffer, point to a text of its own, or
  // give a resource id with its module. With no answer the pointer stays at the empty buffer, and
  // the tip must not appear.
  const struct {
    LPSTR tool_text;
    const char* fill;
    LPSTR answer;
    bool answer_module;
    std::string want;
  } cases[] = {
      {MAKEINTRESOURCEA(107), nullptr, nullptr, false, release},
      {LPSTR_TEXTCALLBACKA, "Filled in", nullptr, false, "Filled in"},
      {LPSTR_TEXTCALLBACKA, nullptr, answered, false, "Answered text"},
      {LPSTR_TEXTCALLBACKA, nullptr, MAKEINTRESOURCEA(107), true, release},
      {LPSTR_TEXTCALLBACKA, nullptr, nullptr, false, ""},  // nothing answered: nothing shown
      {(LPSTR) "", nullptr, nullptr, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // Assigns a new value to the same object, so g_log stays valid while the counts and answers of
    // the case before are gone.
    log_ = OwnerLog{};
    log_.fill = c.fill;
    log_.answer_text = c.answer;
    log_.answer_module = c.answer_module ? self_ : nullptr;
    HWND tip = make_tip(0);
    ASSERT_EQ(1, add(tip, tool(kToolA, {0, 0, 100, 100}, c.tool_text)));
    move(50, 40);
    wait(750);
    EXPECT_EQ(shown(tip), c.want);
    // A callback tool is asked once for a showing, also when the answer is empty, and the other
    // tools are never asked.
    EXPECT_EQ(count(TTN_NEEDTEXTA), c.tool_text == LPSTR_TEXTCALLBACKA ? 1 : 0);
    // TTN_SHOW is tied to a tip that really appears: an empty text ends tt_show before the
    // notification.
    EXPECT_EQ(count(TTN_SHOW), c.want.empty() ? 0 : 1);
    move(300, 200);
    DestroyWindow(tip);
  }
}

// Subclassing: the tool window relays through the tip while it is a tool;
// removing the tool gives the window its own procedure back.
TEST_F(Tooltip, SubclassedToolWindowsGetTheirProcedureBack) {
  // Taken before the add, as this is the value that has to be back once the tool is deleted.
  const LONG own = GetWindowLongA(owner_, GWL_WNDPROC);
  ASSERT_EQ(1, add(tip_, tool(kToolA, {0, 0, 100, 100}, (LPSTR) "Tip A")));
  EXPECT_EQ(GetWindowLongA(owner_, GWL_WNDPROC), (LONG)KVTooltipSubclassProc);
  EXPECT_NE(nullptr, GetPropA(owner_, "TOOLTIPSUBCLASS"));
  TOOLINFOA del = tool(kToolA, {}, nullptr);
  SendMessageA(tip_, TTM_DELTOOLA, 0, (LPARAM)&del);
  EXPECT_EQ(GetWindowLongA(owner_, GWL_WNDPROC), own);
  // The property must go together with the procedure: one left behind would make a later
  // tt_subclass only change the tip and never install the procedure again.
  EXPECT_EQ(nullptr, GetPropA(owner_, "TOOLTIPSUBCLASS"));
  move(50, 40);
  wait(750);
  EXPECT_EQ(shown(tip_), "") << "nothing relayed any more";
}

// The tip paints a raised edge round its background in the info colours.
TEST_F(Tooltip, PaintsTheInfoColoursOnTheNewShell) {
  // tt_paint takes the info colours only while KVSHR_NewShell is not 0, so the colours expected
  // below depend on this.
  ASSERT_EQ(1, KVSHR_NewShell);
  // The helper shows tool A's tip and repaints it, then reads single pixels: column 0 has to
  // differ as the edge, column 1 has to be background, and some pixel further in has to have
  // exactly the text colour.
  check_paint(GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOTEXT));
}

}  // namespace
