// The horizontal extent of a list box from its widest item in its font.
#include <gtest/gtest.h>
#include <string.h>

#include "shwinos.h"
#include "winctl.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Fills a list box, measures its longest item separately through the list's own DC and font, and
// expects the extent to be that width plus one average character, then does the same with the list
// emptied.
TEST(ListExtent, AListBoxScrollsAsFarAsItsWidestItemInItsFont) {
  HFONT font = CreateFontA(-19, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
  HWND list = CreateWindowExA(0, "listbox", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  SendMessageA(list, WM_SETFONT, (WPARAM)font, 0);
  const char* items[] = {"a", "a much longer item", "mid item"};
  for (const char* s : items) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)s);
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE wide = {};
  GetTextExtentPoint32A(dc, items[1], (int)strlen(items[1]), &wide);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // A zero width would let the comparison below pass without any item measured.
  ASSERT_GT(wide.cx, 0);
  shSetListHorzExt(nullptr, list);
  EXPECT_EQ(wide.cx + tm.tmAveCharWidth, SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  // With no items the widest width stays 0, so the earlier extent must shrink to one average
  // character.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  shSetListHorzExt(nullptr, list);
  EXPECT_EQ(tm.tmAveCharWidth, SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  DestroyWindow(list);
  DeleteObject(font);
}

}  // namespace
