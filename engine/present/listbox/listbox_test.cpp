// The engine's pop-up list over a control: a held drag scrolling one item
// per 100 ms on the virtual clock, the release that tells the control of
// the choice, the searches by typed text (case, double-byte characters,
// wrapping), selecting and making items visible, sorting, painting in the
// control's colours, and the record given back to the control's pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "childwin_fixture.h"
#include "rows/api/rzrowstore.h"

namespace {

using childwintest::Children;
using childwintest::Command;

constexpr WORD kListId = 13;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("item" + std::to_string(i));
  return v;
}

class List : public Children {};

// Pressed on an item, held below the list: each mouse move or 100 ms tick
// scrolls one item and selects the item that came into view, until the
// last; held above, the same upward until the first. The focus stays
// where it was all along.
TEST_F(List, AHeldDragScrollsOneItemPer100Milliseconds) {
  const int32_t h = item_height();
  HWND list = make_list(Numbered(10), 5);
  ASSERT_EQ(top(list), 0);
  HWND focus = GetFocus();

  mouse_to(110, 100 + h + 2);
  button(true);
  EXPECT_EQ(current(list), 1);
  mouse_to(110, 100 + 5 * h + 10);  // below the list
  EXPECT_EQ(current(list), 5);
  EXPECT_EQ(top(list), 1);
  wait(99);
  EXPECT_EQ(top(list), 1) << "no tick before 100 ms";
  for (int32_t step = 2; step <= 5; ++step) {
    wait(100);
    EXPECT_EQ(top(list), step);
    EXPECT_EQ(current(list), step + 4);
  }
  wait(300);
  EXPECT_EQ(top(list), 5) << "the last item stops it";
  EXPECT_EQ(current(list), 9);

  mouse_to(110, 100 - 10);  // above the list
  EXPECT_EQ(current(list), 4);
  EXPECT_EQ(top(list), 4);
  wait(100);
  EXPECT_EQ(current(list), 3);
  EXPECT_EQ(top(list), 3);
  wait(1000);
  EXPECT_EQ(current(list), 0);
  EXPECT_EQ(top(list), 0);
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_TRUE(rec_.commands.empty());

  button(false);
  EXPECT_FALSE(IsWindowVisible(list));
  ASSERT_EQ(rec_.commands.size(), 1u);
  EXPECT_EQ(rec_.commands[0].id, kListId);
  EXPECT_EQ(rec_.commands[0].code, RZ_CHILD_ITEM_CHOSEN);
  EXPECT_EQ(rec_.commands[0].from, list);
  // The timer stopped with the release.
  wait(300);
  EXPECT_EQ(current(list), 0);
  DestroyWindow(list);
}

// The release hides the list unless it stays shown, and tells the control
// even with nothing selected; a release without a press in the list does
// nothing.
TEST_F(List, TheReleaseTellsTheControl) {
  const int32_t h = item_height();
  struct Case {
    DWORD style;
    int32_t items;
    bool stays;
  } cases[] = {{WS_VSCROLL, 3, false}, {WS_VSCROLL | RZ_LBS_STAYS_SHOWN, 3, true}, {WS_VSCROLL, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    rec_.commands.clear();
    HWND list = make_list(Numbered(c.items), 5, c.style);
    mouse_to(110, 100 + h / 2);
    button(true);
    button(false);
    EXPECT_EQ(IsWindowVisible(list) != 0, c.stays);
    ASSERT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(rec_.commands[0].code, RZ_CHILD_ITEM_CHOSEN);
    EXPECT_EQ(current(list), c.items ? 0 : -1);

    rec_.commands.clear();
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(rec_.commands.empty());
    DestroyWindow(list);
  }
}

// The choice reports as the list's column (its "rzprop" + 10), and as the
// sort row (7) on the query-mode sort row alone.
TEST_F(List, TheChoiceNamesTheColumnOrTheSortRow) {
  const int32_t h = item_height();
  struct Case {
    bool query, sort;
    int32_t row;
    WORD id;
  } cases[] = {{false, false, 0, kListId}, {true, true, 0, 7}, {true, true, 1, kListId},
               {true, false, 0, kListId}, {false, true, 0, kListId}};
  HWND list = make_list({"a", "b"}, 5, WS_VSCROLL | RZ_LBS_STAYS_SHOWN);
  for (const Case& c : cases) {
    rec_.commands.clear();
    in_->state1 = c.query ? in_->state1 | RZ_SF1_QUERY_MODE : in_->state1 & ~RZ_SF1_QUERY_MODE;
    in_->state2 = c.sort ? in_->state2 | RZ_SF2_QUERY_SORT : in_->state2 & ~RZ_SF2_QUERY_SORT;
    in_->row_store->currentRow = c.row;
    wait(GetDoubleClickTime() + 1);  // a press, not a double click
    mouse_to(110, 100 + h / 2);
    button(true);
    button(false);
    ASSERT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(rec_.commands[0].id, c.id) << c.query << c.sort << c.row;
  }
  in_->state1 &= ~RZ_SF1_QUERY_MODE;
  in_->state2 &= ~RZ_SF2_QUERY_SORT;
  in_->row_store->currentRow = -1;
  DestroyWindow(list);
}

// A wheel notch scrolls the list by the system's wheel lines.
TEST_F(List, TheWheelScrollsByLines) {
  HWND list = make_list(Numbered(12), 5);
  const int lines = 3;  // the system's default
  const struct {
    int delta;
    int32_t top;
  } notches[] = {{-WHEEL_DELTA, lines}, {-WHEEL_DELTA, 2 * lines}, {-WHEEL_DELTA, 7}, {WHEEL_DELTA, 7 - lines}};
  for (const auto& n : notches) {
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(n.delta)), 0);
    EXPECT_EQ(top(list), n.top);
  }
  DestroyWindow(list);
}

// Three items in room for five: nothing scrolls, and a drag below the
// items selects the last one.
TEST_F(List, AListThatFitsDoesNotScroll) {
  const int32_t h = item_height();
  HWND list = make_list({"a", "b", "c"}, 5);
  SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(top(list), 0);
  mouse_to(110, 100 + 2);
  button(true);
  mouse_to(110, 100 + 4 * h + 1);
  EXPECT_EQ(current(list), 2);
  wait(300);
  EXPECT_EQ(top(list), 0);
  EXPECT_EQ(current(list), 2);
  button(false);
  DestroyWindow(list);
}

// Scroll codes move the first item shown within 0 .. count - visible.
TEST_F(List, ScrollCodesKeepTheViewInTheItems) {
  HWND list = make_list(Numbered(12), 5);
  struct Step {
    WPARAM code;
    int32_t top;
  } steps[] = {{SB_LINEUP, 0},
               {SB_LINEDOWN, 1},
               {SB_PAGEDOWN, 6},
               {SB_PAGEDOWN, 7},
               {SB_PAGEUP, 2},
               {SB_PAGEUP, 0},
               {MAKEWPARAM(SB_THUMBPOSITION, 4), 4},
               {MAKEWPARAM(SB_THUMBTRACK, 40), 7},
               {SB_TOP, 0},
               {SB_BOTTOM, 7}};
  for (const Step& s : steps) {
    SendMessageA(list, WM_VSCROLL, s.code, 0);
    EXPECT_EQ(top(list), s.top) << s.code;
  }
  DestroyWindow(list);
}

// A font of its own makes the items as high as its text with its
// leading and a pixel, so fewer fit and the scroll range grows.
TEST_F(List, AFontChangesHowManyItemsFit) {
  const int32_t h = item_height();
  HWND list = make_list(Numbered(10), 6);
  int low = 0, high = 0;
  GetScrollRange(list, SB_VERT, &low, &high);
  EXPECT_EQ(high, 4);
  HFONT font = CreateFontA(-(2 * h), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  const int32_t fits = 6 * h / (tm.tmHeight + tm.tmExternalLeading + 1);
  ASSERT_LT(fits, 6);
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  GetScrollRange(list, SB_VERT, &low, &high);
  EXPECT_EQ(high, 10 - fits);
  SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(fits), 0);
  EXPECT_EQ(top(list), 1) << "the item after the last that fits scrolls in";
  DestroyWindow(list);
  DeleteObject(font);
}

// Prefix search (0x40A): single bytes whatever their case, double-byte
// characters and half-width katakana exactly; the current item only for
// an exact match.
TEST_F(List, FindByPrefix) {
  // ア (0x8341), ヂ (0x8361, trail 'a'), ソ (0x835C, trail '\'), ｱ (0xB1).
  const std::vector<std::string> items = {"abc", "Ab", "\x83\x41x", "\x83\x61", "\x83\x5C\x83\x41", "\xB1z", "\xB1"};
  struct Case {
    const char* text;
    int32_t start;
    int32_t answer;
    int32_t current;
  } cases[] = {
      {"Ab", 0, 0, -1},         {"Ab", 1, 1, 1},   {"AB", -4, 0, -1},         {"abcd", 0, -1, -1},
      {"\x83\x61", 0, 3, 3},    {"\x83\x41", 0, 2, -1}, {"\x83\x5C", 0, 4, -1}, {"\xB1", 0, 5, -1},
      {"\xB1", 6, 6, 6},        {"b", 0, -1, -1},
  };
  HWND list = make_list(items, 5);
  for (const Case& c : cases) {
    SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(-1), 0);
    SendMessageA(list, RZ_LB_SELECT, 1, 0);
    EXPECT_EQ(SendMessageA(list, RZ_LB_FINDPREFIX, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
              c.answer)
        << c.text;
    EXPECT_EQ(current(list), c.current) << c.text;
  }
  // A missing or empty text finds nothing and leaves the current item.
  SendMessageA(list, RZ_LB_SELECT, 1, 0);
  EXPECT_EQ(SendMessageA(list, RZ_LB_FINDPREFIX, 0, reinterpret_cast<LPARAM>("")), -1);
  EXPECT_EQ(SendMessageA(list, RZ_LB_FINDPREFIX, 0, 0), -1);
  EXPECT_EQ(current(list), 1);
  DestroyWindow(list);
}

// Type-ahead (0x40C) looks after the current item, wrapping only for one
// character; first-character search (0x409) wraps to the current item.
TEST_F(List, TypeAheadAndFirstCharacter) {
  HWND list = make_list({"Bx", "a", "by", "bz", "\x8A\xBF", "c"}, 5);
  struct Case {
    UINT message;
    int32_t from;  // the current item
    const char* text;
    int character;
    int32_t answer;
  } cases[] = {
      {RZ_LB_NEXTPREFIX, -1, "b", 0, 0},        {RZ_LB_NEXTPREFIX, 0, "b", 0, 2},
      {RZ_LB_NEXTPREFIX, 3, "b", 0, 0},         {RZ_LB_NEXTPREFIX, 0, "B", 0, 2},
      {RZ_LB_NEXTPREFIX, 3, "bx", 0, -1},       {RZ_LB_NEXTPREFIX, 2, "by", 0, -1},
      {RZ_LB_NEXTPREFIX, 5, "\x8A\xBF", 0, 4},  {RZ_LB_NEXTPREFIX, 4, "\x8A\xBF", 0, -1},
      {RZ_LB_NEXTPREFIX, 1, "", 0, 2},          {RZ_LB_FIRSTCHAR, 0, nullptr, 'b', 2},
      {RZ_LB_FIRSTCHAR, 3, nullptr, 'B', 0},    {RZ_LB_FIRSTCHAR, 1, nullptr, 'a', 1},
      {RZ_LB_FIRSTCHAR, 0, nullptr, 'q', -1},
  };
  for (const Case& c : cases) {
    SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(c.from), 0);
    ASSERT_EQ(current(list), c.from);
    const LRESULT answer = c.message == RZ_LB_NEXTPREFIX
                               ? SendMessageA(list, c.message, 0, reinterpret_cast<LPARAM>(c.text))
                               : SendMessageA(list, c.message, static_cast<WPARAM>(c.character), 0);
    EXPECT_EQ(answer, c.answer) << c.from << " " << (c.text ? c.text : "") << char(c.character);
    EXPECT_EQ(current(list), c.from) << "searching selects nothing";
  }
  DestroyWindow(list);
}

// Selecting (0x407) and making visible (0x40B): an item out of view comes
// in at the top from above, as the last item shown from below; a negative
// index goes to the top.
TEST_F(List, SelectingAndMakingVisibleScroll) {
  HWND list = make_list(Numbered(12), 5);
  struct Case {
    UINT message;
    int32_t index;
    LRESULT answer;
    int32_t top;
    int32_t current;
  } cases[] = {
      {RZ_LB_SELECT, 3, 0, 0, 3},      {RZ_LB_SELECT, 9, 0, 5, 9},       {RZ_LB_SELECT, 2, 0, 2, 2},
      {RZ_LB_SELECT, 12, -1, 2, 2},    {RZ_LB_SELECT, -1, 0, 0, -1},     {RZ_LB_SHOWITEM, 11, 0, 7, -1},
      {RZ_LB_SELECT, 8, 0, 7, 8},      {RZ_LB_SHOWITEM, 1, 0, 1, 8},     {RZ_LB_SHOWITEM, 3, 0, 1, 8},
      {RZ_LB_SHOWITEM, 12, -1, 1, 8},  {RZ_LB_SHOWITEM, -1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(list, c.message, static_cast<WPARAM>(c.index), 0), c.answer) << c.index;
    EXPECT_EQ(top(list), c.top) << c.index;
    EXPECT_EQ(current(list), c.current) << c.index;
  }
  DestroyWindow(list);
}

// Filling: the items in the order added, sorted at the end of filling when
// the list is sorted; exact search is case-sensitive; the text of no
// current item is empty.
TEST_F(List, FillingSortingAndExactSearch) {
  const std::vector<std::string> items = {"pear", "Apple", "fig", "apple", "Fig"};
  for (bool sorted : {false, true}) {
    HWND list = make_list(items, 5, WS_VSCROLL | (sorted ? RZ_LBS_SORTED : 0));
    EXPECT_EQ(SendMessageA(list, RZ_LB_COUNT, 0, 0), 5);
    std::vector<std::string> order;
    for (int32_t i = 0; i < 5; ++i) order.push_back(item(list, i));
    std::vector<std::string> expected = items;
    if (sorted)
      std::sort(expected.begin(), expected.end(),
                [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(order, expected);
    EXPECT_EQ(SendMessageA(list, RZ_LB_FINDEXACT, 0, reinterpret_cast<LPARAM>("fig")),
              std::find(expected.begin(), expected.end(), "fig") - expected.begin());
    EXPECT_EQ(SendMessageA(list, RZ_LB_FINDEXACT, 0, reinterpret_cast<LPARAM>("FIG")), -1);
    EXPECT_EQ(SendMessageA(list, RZ_LB_FINDEXACT, 0, reinterpret_cast<LPARAM>("")), -1);

    SendMessageA(list, RZ_LB_SELECT, static_cast<WPARAM>(-1), 0);
    char buffer[16] = "left";
    EXPECT_EQ(SendMessageA(list, RZ_LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_STREQ(buffer, "");
    DestroyWindow(list);
  }
}

// The items are drawn in the control's list colour, the current one in
// the highlight colour, and the background below them in the list colour.
TEST_F(List, PaintsInTheControlsColours) {
  const int32_t h = item_height();
  HWND list = make_list({"one", "two", "three"}, 5);
  RECT client;
  GetClientRect(list, &client);
  const int32_t x = client.right - 4;  // right of the texts: rows fill the width
  SendMessageA(list, RZ_LB_SELECT, 1, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  EXPECT_EQ(pixel(list, x, h / 2), childwintest::kListColour);
  EXPECT_EQ(pixel(list, x, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(pixel(list, x, 4 * h + 2), childwintest::kListColour);
  // Moving the selection redraws both items.
  SendMessageA(list, RZ_LB_SELECT, 2, 0);
  EXPECT_EQ(pixel(list, x, h + h / 2), childwintest::kListColour);
  EXPECT_EQ(pixel(list, x, 2 * h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
  DestroyWindow(list);
}

// Made, filled, emptied and destroyed, the list gives back all it took
// from the control's pool.
TEST_F(List, GivesBackItsRecordAndItems) {
  KVSTG_STAT before{}, after{};
  kvstg_stat(in_->pool, &before);
  HWND list = make_list(Numbered(45), 5);
  fill(list, Numbered(30));
  DestroyWindow(list);
  kvstg_stat(in_->pool, &after);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
}

}  // namespace
