// The face pickers' list helpers and point sizes.
#include <gtest/gtest.h>

#include "shfont.h"
#include "winctl.h"

namespace {

// Checks the pickers' helpers against real controls and fonts. The list tests fill the windows
// built here, which have no parent, and destroy them themselves. The size test needs no window: it
// selects each font into a memory DC and recomputes the expected points from the font's metrics.
HWND make(const char* cls) {
  return CreateWindowExA(0, cls, "", WS_POPUP | (strcmp(cls, "combobox") == 0 ? CBS_DROPDOWN : 0), 0, 0, 100, 100,
                         nullptr, nullptr, nullptr, nullptr);
}

TEST(FontLists, ExactSearchesGoByTheControlsClass) {
  HWND combo = make("COMBOBOX"), list = make("listbox");
  for (const char* s : {"Arial", "Arial Black", "Courier New"}) {
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)s);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)s);
  }
  // Both functions run on both kinds of control, so the result has to follow the window class and
  // not the function's name.
  for (HWND w : {combo, list}) {
    EXPECT_EQ(1, shIsStringInDDLB(w, "Arial Black", nullptr, nullptr));
    EXPECT_EQ(0, shIsStringInListBox(w, "Arial", nullptr, nullptr));
    // "Arial B" begins item 1, yet an exact search must not take it.
    EXPECT_EQ(-1, shIsStringInDDLB(w, "Arial B", nullptr, nullptr));
    EXPECT_EQ(-1, shIsStringInListBox(w, nullptr, nullptr, nullptr));
  }
  DestroyWindow(combo);
  DestroyWindow(list);
}

TEST(FontLists, SetComboSelectsTheFirstPrefixMatchOrTheFirstItem) {
  HWND combo = make("combobox");
  for (const char* s : {"10", "12", "120", "14"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)s);
  struct Case {
    const char* text;
    // "12" also begins "120", but item 1 comes first. "1" begins all four texts and gives item 0,
    // the same result as the fallback for "9".
    int item;
  } cases[] = {{"12", 1}, {"14", 3}, {"1", 0}, {"9", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    // No case expects item 2, so a call that left the selection alone would fail.
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)2, 0);
    EXPECT_EQ(c.item, shFontSetCombo(combo, c.text)) << (c.text ? c.text : "null");
    EXPECT_EQ(c.item, SendMessageA(combo, CB_GETCURSEL, 0, 0)) << (c.text ? c.text : "null");
  }
  DestroyWindow(combo);
}

TEST(FontLists, AFaceItemIsThirtyCharactersWide) {
  MEASUREITEMSTRUCT m{};
  EXPECT_EQ(1, shFontMeasureItem(&m, 7, 19));
  EXPECT_EQ(210u, m.itemWidth);
  EXPECT_EQ(19u, m.itemHeight);
}

TEST(FontPoints, TheSizeIsTheEmHeightInPointsAtTheDevicesResolution) {
  HDC dc = CreateCompatibleDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  for (int points : {8, 9, 10, 12, 16, 24, 72}) {
    LOGFONTA lf{};
    // Rounds to whole pixels: at 96 dpi, 10 points give 996 / 72 = 13.
    lf.lfHeight = -(points * dpi + 36) / 72;  // the em in pixels
    strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(f);
    const int em = tm.tmHeight - tm.tmInternalLeading;
    EXPECT_EQ((em * 72 + dpi / 2) / dpi, shFontLogfontToPoint(dc, &lf)) << points;
    EXPECT_EQ(shFontLogfontToPoint(dc, &lf), shFontLogfontToPoint(nullptr, &lf)) << points;
    // Whole pixels lose a fraction of the size, hence the tolerance of one point.
    EXPECT_NEAR(points, shFontLogfontToPoint(nullptr, &lf), 1) << points;
  }
  EXPECT_EQ(0, shFontLogfontToPoint(dc, nullptr));
  DeleteDC(dc);
}

}  // namespace
