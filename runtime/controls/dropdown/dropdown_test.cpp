// The command grid drop-down: layout, placement against the item in the
// work area, texts and tips, tracking with WM_MENUSELECT, the choice posted
// to the group window, disabled entries, the hot look and closing; and the
// classes' start-up.
#include "dropdown_fixture.h"
#include "controls/tooltip/kvtooltip.h"

namespace ddtest {
namespace {

// The last two numbers of a case are the expected rows and effective columns. Five entries in four
// columns put entry 4 at column 0 of row 1, that is at (2, 2 + h), and need (5 + 3) / 4 = 2 rows.
// One entry in three columns still gets a popup three items wide.
TEST_F(DropDownTest, EntriesRunInRowsOfTheColumnsAndNoColumnsCountsOne) {
  struct Case {
    uint32_t count, columns;
    int rows, cols;
  };
  const Case cases[] = {{5, 4, 2, 4}, {4, 4, 1, 4}, {3, 0, 3, 1}, {1, 3, 1, 3}};
  uint16_t ids[5] = {100, 102, 103, 104, 700};
  const int w = tb().item_w, h = tb().item_h;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries in " << c.columns << " columns");
    DropDownCreateInfo r = grid_record(ids, c.count, c.columns);
    ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
    for (int i = 0; i < (int)c.count; ++i) {
      const int x = 2 + i % c.cols * w, y = 2 + i / c.cols * h;
      const RECT want = {x, y, x + w, y + h};
      EXPECT_TRUE(EqualRect(&want, &state()->rects[i])) << "entry " << i;
    }
    RECT win;
    GetWindowRect(popup(), &win);
    // The extra 4 is the margin of 2 on each side, where the raised edge is drawn.
    EXPECT_EQ(c.cols * w + 4, win.right - win.left);
    EXPECT_EQ(c.rows * h + 4, win.bottom - win.top);
    EXPECT_EQ(nullptr, GetParent(popup()));
    DestroyWindow(holder_);
  }
}

TEST_F(DropDownTest, ARecordMissingFailsTheCreation) {
  for (const char* cls : {KV_BUTTONDD_CLASS, KV_WELL_CLASS, KV_CPALETTE_CLASS}) {
    SCOPED_TRACE(cls);
    EXPECT_EQ(nullptr, open(cls, nullptr));
    // A holder whose creation failed must not have been reported to the toolbar.
    EXPECT_TRUE(tb().holders.empty());
  }
}

TEST_F(DropDownTest, TheClassesComeWithTheStartUpAndGoWithTheTeardown) {
  const char* const names[] = {KV_BUTTONDD_CLASS, KV_BUTTONDD_POPUP_CLASS, KV_WELL_CLASS,
                               KV_WELL_POPUP_CLASS, KV_CPALETTE_CLASS,      KV_CPALETTE_POPUP_CLASS};
  WNDCLASSA wc;
  for (const char* n : names) {
    ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, n, &wc)) << n;
    // The four extra bytes are window long 0, where data_of finds the window's record.
    EXPECT_EQ(4, wc.cbWndExtra) << n;
    EXPECT_NE(0u, wc.style & CS_GLOBALCLASS) << n;
    EXPECT_EQ(strstr(n, "Child") != nullptr, (wc.style & CS_SAVEBITS) != 0) << n;
  }
  // The handle is taken before the teardown, so the lookups after it do not depend on what
  // KVSHR_Instance then holds.
  HINSTANCE instance = KVSHR_Instance;
  KVSHR_Terminate(0);
  for (const char* n : names) EXPECT_FALSE(GetClassInfoA(instance, n, &wc)) << n;
  // The classes are registered again for the tests that run after this one in the same process.
  ASSERT_EQ(1, KVSHR_Initialize(self_));
}

// The popup's corner for each direction, against an item in the middle and
// against each edge of the work area; the expected corner follows the rule
// of the direction.
TEST_F(DropDownTest, ThePopupSitsBesideTheItemAndTurnsAtTheWorkAreasEdge) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  uint16_t ids[5] = {100, 102, 103, 104, 700};
  // The popup's size for five entries in four columns: two rows, plus the margins.
  const int w = 4 * tb().item_w + 4, h = 2 * tb().item_h + 4;
  const int iw = 30, ih = 24;
  const int mx = (work.left + work.right) / 2, my = (work.top + work.bottom) / 2;
  // The item in the middle, then near the right edge, the bottom edge, the top-left corner and the
  // bottom-right corner, each 5 pixels inside the work area.
  const POINT corners[] = {{mx, my},
                           {work.right - iw - 5, my},
                           {mx, work.bottom - ih - 5},
                           {work.left + 5, work.top + 5},
                           {work.right - iw - 5, work.bottom - ih - 5}};
  for (uint16_t direction : {1, 2, 3, 0, 7}) {
    for (const POINT& at : corners) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << " item at " << at.x << "," << at.y);
      const RECT item = {at.x, at.y, at.x + iw, at.y + ih};
      POINT want;
      // Directions 1 and 3 put the popup left and right of the item with their tops level; if it
      // would pass the bottom of the work area, the bottoms are level instead. With the item's
      // bottom 5 above the edge, the popup's bottom is then 5 above it too. The axis of the
      // direction itself is not adjusted.
      if (direction == 1 || direction == 3) {
        want.x = direction == 1 ? item.left - w : item.right;
        want.y = item.top + h > work.bottom ? item.bottom - h : item.top;
      } else {
        // Direction 2 is above the item; 0 and the out-of-range 7 are both below it. Left edges
        // are level unless the popup would pass the right of the work area, then right edges are.
        want.y = direction == 2 ? item.top - h : item.bottom;
        want.x = item.left + w > work.right ? item.right - w : item.left;
      }
      DropDownCreateInfo r = grid_record(ids, 5, 4, item, direction);
      ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
      RECT got;
      GetWindowRect(popup(), &got);
      EXPECT_EQ(want.x, got.left);
      EXPECT_EQ(want.y, got.top);
      DestroyWindow(holder_);
    }
  }
}

// Texts from the module of the id's range (the other module is one without
// these strings): after the line feed, else the next id's string; 39 bytes
// at most; tips after the comma.
TEST_F(DropDownTest, TextsAndTipsComeFromTheStringOfTheIdInTheModuleOfItsRange) {
  struct Case {
    uint16_t id;
    bool own_range_module, other_module;
    const char* text;
    const char* tip;
  };
  // Command 101 has no string of its own, so the text is that of 102, which is not cut at its line
  // feed: 18 characters, the line feed and 20 more make 39. Its tip skips to the first comma and
  // is not held to 39. "Plain" has neither separator and serves whole as both.
  const Case cases[] = {
      {100, false, true, "Cut,Cuts the selection", "Cuts the selection"},
      {101, false, true, "Copy the selection\nCopy,Copies the sele", "Copies the selection"},
      {103, false, true, "Abcdefghijklmnopqrstuvwxyz0123456789ABC", "Long tip"},
      {104, false, true, "Plain", "Plain"},
      {100, true, false, "", ""},
      {700, true, false, "Own text,Own tip", "Own tip"},
      {700, false, true, "", ""},
  };
  HINSTANCE other = LoadLibraryA(KV_LAUNCHER_TEMPLATE_MODULE);
  ASSERT_NE(nullptr, other);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id);
    uint16_t ids[1] = {c.id};
    DropDownCreateInfo r = grid_record(ids, 1, 1);
    // Each case puts the real strings in one of the two slots, so a lookup in the wrong module
    // shows up as an empty text. Command 700 lies in the range 600 to 1256 and reads own_strings;
    // 100 to 104 read strings.
    r.own_strings = c.own_range_module ? strings_ : other;
    r.strings = c.other_module ? strings_ : other;
    tb().painted.clear();
    ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
    repaint();
    ASSERT_FALSE(tb().painted.empty());
    EXPECT_EQ(c.text, tb().painted.back().text);
    NMTTDISPINFOA ask = {};
    ask.hdr.code = TTN_NEEDTEXTA;
    ask.hdr.idFrom = c.id;
    // The request is sent straight to the popup, with no tooltip control involved. The answer
    // points into the szText of this same structure, so it can be read after the call.
    SendMessageA(popup(), WM_NOTIFY, 0, (LPARAM)&ask);
    ASSERT_NE(nullptr, ask.lpszText);
    EXPECT_STREQ(c.tip, ask.lpszText);
    DestroyWindow(holder_);
  }
  FreeLibrary(other);
}

TEST_F(DropDownTest, APressTracksEnabledEntriesAndTheReleaseChoosesTheCommand) {
  tb().menu = CreateMenu();
  AppendMenuA(tb().menu, MF_STRING, 100, "Cut");
  AppendMenuA(tb().menu, MF_STRING | MF_GRAYED, 103, "Long");
  uint16_t ids[3] = {100, 103, 104};
  DropDownCreateInfo r = grid_record(ids, 3, 3);
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  EXPECT_EQ(holder_, GetFocus());
  move_to(centre(0));
  button(true);
  EXPECT_EQ(popup(), GetCapture());
  move_to(centre(1));  // grayed: the press stays on the first entry
  // The press moves here from entry 0, because the grayed entry between them was not hit and
  // changed nothing.
  move_to(centre(2));
  tb().painted.clear();
  repaint();
  ASSERT_EQ(3u, tb().painted.size());
  EXPECT_EQ(FN_TIS_DOWN, tb().painted[2].state);
  EXPECT_EQ(FN_TIS_DISABLED, tb().painted[1].state);
  EXPECT_EQ(0, tb().painted[0].state);
  // One WM_MENUSELECT for each entry that took the press, and none for the grayed one.
  const std::vector<WPARAM> held = {MAKEWPARAM(100, 0x8000), MAKEWPARAM(104, 0x8000)};
  EXPECT_EQ(held, group().menu_selects);
  button(false);
  EXPECT_EQ(nullptr, GetCapture());
  // The release adds the closing message with command 0 and flags 0xFFFF, sent before the choice
  // is made.
  const std::vector<WPARAM> all = {MAKEWPARAM(100, 0x8000), MAKEWPARAM(104, 0x8000), MAKEWPARAM(0, 0xFFFF)};
  EXPECT_EQ(all, group().menu_selects);
  // A grid entry makes two calls: the drop-down item takes the command and its text, then its
  // state is set to 1.
  const std::vector<std::string> calls = {"item 42 104 Plain", "state 42 1"};
  EXPECT_EQ(calls, tb().calls);
  const std::vector<std::pair<WPARAM, bool>> posted = {{104, true}};
  EXPECT_EQ(posted, group().commands);
  EXPECT_FALSE(IsWindow(holder_));
  const std::vector<HWND> holders = {holder_, nullptr};
  EXPECT_EQ(holders, tb().holders);
}

TEST_F(DropDownTest, ReleasingOutsideTheEntriesClosesWithoutACommand) {
  uint16_t ids[2] = {100, 104};
  DropDownCreateInfo r = grid_record(ids, 2, 2);
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  move_to(centre(0));
  button(true);
  POINT outside = centre(1);
  // Far enough below the single row that no rectangle contains the point. While tracking, such a
  // move leaves the pressed entry as it was, so it is the release point that decides there is no
  // choice.
  outside.y += 100;
  move_to(outside);
  button(false);
  const std::vector<WPARAM> selects = {MAKEWPARAM(100, 0x8000), MAKEWPARAM(0, 0xFFFF)};
  EXPECT_EQ(selects, group().menu_selects);
  EXPECT_TRUE(group().commands.empty());
  EXPECT_TRUE(tb().calls.empty());
  // The release closes the drop-down whether or not an entry was chosen.
  EXPECT_FALSE(IsWindow(holder_));
}

// Each way an entry is disabled draws it disabled and keeps it from being
// pressed; a command the toolbar has no item of (-1) stays enabled.
TEST_F(DropDownTest, DisabledEntriesDrawDisabledAndCannotBePressed) {
  struct Case {
    const char* how;
    UINT menu_flags;
    DWORD window_state;
    int32_t own_state;
    bool disabled;
  };
  // A state of -1 has every bit set, the disabled bit included, so it must be recognised as "no
  // item" before the bit is tested. The checked case shows that other state bits neither disable
  // the entry nor reach its painted state.
  const Case cases[] = {
      {"menu grayed", MF_GRAYED, 0, -1, true},       {"menu disabled", MF_DISABLED, 0, -1, true},
      {"command-state window", 0, 2, -1, true},      {"toolbar's own state", 0, 0, 2, true},
      {"no toolbar item", 0, 0, -1, false},          {"checked only", 0, 4, 4, false},
  };
  // The group window also plays the command-state window here, answering from window_states.
  tb().state_window = group_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    group() = Group{};
    tb().menu = CreateMenu();
    AppendMenuA(tb().menu, MF_STRING | c.menu_flags, 100, "Cut");
    tb().window_states = {{100, c.window_state}};
    tb().states = {{100, c.own_state}};
    uint16_t ids[1] = {100};
    DropDownCreateInfo r = grid_record(ids, 1, 1);
    ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
    tb().painted.clear();
    repaint();
    ASSERT_EQ(1u, tb().painted.size());
    EXPECT_EQ(c.disabled ? FN_TIS_DISABLED : 0, tb().painted[0].state);
    move_to(centre(0));
    button(true);
    // A press on a disabled entry returns before the capture and the menu message, so nothing is
    // recorded.
    EXPECT_EQ(c.disabled ? 0u : 1u, group().menu_selects.size());
    button(false);
    // A release posts the close even when no press was held, so the holder may already be gone.
    if (IsWindow(holder_)) DestroyWindow(holder_);
    DestroyMenu(tb().menu);
    tb().menu = nullptr;
  }
}

TEST_F(DropDownTest, AHotEntryKeepsItsLookUntilATickFindsThePointerGone) {
  uint16_t ids[2] = {100, 104};
  DropDownCreateInfo r = grid_record(ids, 2, 2);
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  move_to(centre(1));
  EXPECT_TRUE(state()->hot_on);
  EXPECT_EQ(1, state()->hot);
  // One full hot delay: the tick comes, finds the pointer still over the popup and keeps the look.
  kvplat_clock_advance(300);
  pump();
  EXPECT_TRUE(state()->hot_on);  // still over the popup
  POINT away = centre(1);
  away.y += 200;
  move_to(away);
  EXPECT_TRUE(state()->hot_on);
  // Leaving the popup does not clear the look by itself; the next tick does. The clock is advanced
  // by hand, so 299 falls just short of that tick and 1 more reaches it.
  kvplat_clock_advance(299);
  pump();
  EXPECT_TRUE(state()->hot_on);
  kvplat_clock_advance(1);
  pump();
  EXPECT_FALSE(state()->hot_on);
}

TEST_F(DropDownTest, LosingTheFocusOrWmCloseDestroysTheHolderOnce) {
  uint16_t ids[1] = {100};
  for (bool by_focus : {true, false}) {
    SCOPED_TRACE(by_focus ? "focus" : "WM_CLOSE");
    tb().holders.clear();
    DropDownCreateInfo r = grid_record(ids, 1, 1);
    ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
    HWND p = popup();
    if (by_focus) {
      SetFocus(group_);
    } else {
      PostMessageA(holder_, WM_CLOSE, 0, 0);
      // Both closes are queued before either is handled, yet the list below must end in a single
      // null: the toolbar hears of the destruction once.
      PostMessageA(holder_, WM_CLOSE, 0, 0);
      pump();
    }
    EXPECT_FALSE(IsWindow(holder_));
    EXPECT_FALSE(IsWindow(p));
    const std::vector<HWND> holders = {holder_, nullptr};
    EXPECT_EQ(holders, tb().holders);
  }
}

// Entries taken from toolbar items: their rectangles are stored in them,
// their tips are the text after the comma, and the choice names the
// command alone.
TEST_F(DropDownTest, ToolbarItemEntriesTakeTheirRectanglesTipsAndCommand) {
  tb().tips = CreateWindowExA(0, KV_TOOLTIP_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, group_, nullptr, self_, nullptr);
  ASSERT_NE(nullptr, tb().tips);
  FN_TOOLITEM a = {}, b = {};
  a.command = 300;
  a.text = (char*)"Bold,Makes it bold";
  b.command = 301;
  b.text = (char*)"Italic";
  b.state = FN_TIS_DISABLED;
  FN_TOOLITEM* items[2] = {&a, &b};
  // No id array is needed, as the commands are read from the items themselves.
  DropDownCreateInfo r = grid_record(nullptr, 2, 2);
  r.items = items;
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  EXPECT_EQ(2 + tb().item_w, b.x);
  EXPECT_EQ(2, b.y);
  EXPECT_EQ(tb().item_w, b.width);
  EXPECT_EQ(2, (int)SendMessageA(tb().tips, TTM_GETTOOLCOUNT, 0, 0));
  for (const auto& [item, tip] : {std::pair<FN_TOOLITEM*, const char*>{&a, "Makes it bold"}, {&b, "Italic"}}) {
    char text[80] = "";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = popup();
    // A tool is identified by the popup window and the entry's command, the same pair add_tips
    // registered it with.
    ti.uId = item->command;
    ti.lpszText = text;
    SendMessageA(tb().tips, TTM_GETTEXTA, 0, (LPARAM)&ti);
    EXPECT_STREQ(tip, text);
  }
  move_to(centre(1));  // a disabled item is not hit
  button(true);
  button(false);
  EXPECT_TRUE(tb().calls.empty());
  // The release over the disabled item closed the first drop-down, so a new one is opened for the
  // real choice.
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  move_to(centre(0));
  button(true);
  tb().painted.clear();
  repaint();
  ASSERT_FALSE(tb().painted.empty());
  EXPECT_EQ(FN_TIS_DOWN, tb().painted[0].state) << "painted pressed";
  button(false);
  // The down state is lent to the item while it is painted and then put back, so the toolbar's own
  // item is unchanged.
  EXPECT_EQ(0, a.state & FN_TIS_DOWN);
  // Unlike a grid entry, an item entry passes no text and sets no state afterwards.
  EXPECT_EQ(std::vector<std::string>{"item 42 300"}, tb().calls);
  pump();
  // Destroying the popup takes its tools out of the toolbar's tooltip control, which outlives it.
  EXPECT_EQ(0, (int)SendMessageA(tb().tips, TTM_GETTOOLCOUNT, 0, 0));
  DestroyWindow(tb().tips);
}

}  // namespace
}  // namespace ddtest
