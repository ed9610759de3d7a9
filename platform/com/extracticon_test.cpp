// Icons taken out of a module read as data and out of an icon file: the
// count, the n-th icon (the test library's one green icon), and nothing
// past the last or for a missing file.
#include <gtest/gtest.h>

#include <string>

#include "shellapi.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

COLORREF centre_of(HICON icon) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIcon(dc, 0, 0, icon);
  const COLORREF centre = GetPixel(dc, 16, 16);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return centre;
}

TEST(ExtractIcon, TakesTheIconsOfAModuleAndOfAnIconFile) {
  const std::string ico = std::string(KVCOM_TESTDATA) + "/green.ico";
  for (const std::string& file : {std::string(KVCOM_TEST_LIBRARY), ico}) {
    EXPECT_EQ(reinterpret_cast<HICON>(1), ExtractIconA(nullptr, file.c_str(), 0xFFFFFFFFu)) << file;
    HICON icon = ExtractIconA(nullptr, file.c_str(), 0);
    ASSERT_NE(nullptr, icon) << file;
    EXPECT_EQ(RGB(0, 160, 0), centre_of(icon)) << file;
    DestroyIcon(icon);
    EXPECT_EQ(nullptr, ExtractIconA(nullptr, file.c_str(), 1)) << file;
  }
  EXPECT_EQ(nullptr, ExtractIconA(nullptr, "/no/such/module.dll", 0));
  EXPECT_EQ(nullptr, ExtractIconA(nullptr, "/no/such/module.dll", 0xFFFFFFFFu));
  EXPECT_EQ(nullptr, ExtractIconA(nullptr, nullptr, 0));
}

}  // namespace
