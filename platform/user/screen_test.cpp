// The screen DC and screenshots over real windows: top-level windows in
// their z-order over the desktop, hidden ones left out, a child's part of
// its window's surface.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "kvplat_screenshot.h"
#include "wingdi.h"
#include "wm_fixture.h"

namespace {

// Windows filled with one colour each are laid on the screen, and single pixels tell which of them
// lies on top. SetUpTestSuite registers a class for each colour, window() creates and paints
// windows of them, and TearDownTestSuite removes the classes. at() reads through the screen DC, so
// it sees the windows as put together on the desktop. The screenshot test also reads the picture's
// size from the file's header.
const COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0);

const struct {
  const char* name;
  COLORREF colour;
} kClasses[] = {{"KvScreenRed", kRed}, {"KvScreenBlue", kBlue}, {"KvScreenGreen", kGreen}};

class ScreenTest : public WmTest {
 protected:
  static void SetUpTestSuite() {
    WmTest::SetUpTestSuite();
    for (const auto& c : kClasses) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = c.name;
      wc.hbrBackground = CreateSolidBrush(c.colour);
      RegisterClassA(&wc);
    }
  }
  static void TearDownTestSuite() {
    for (const auto& c : kClasses) {
      WNDCLASSA wc = {};
      // The class is the only holder of its brush, so the handle is fetched before the class goes
      // and deleted after it.
      GetClassInfoA(nullptr, c.name, &wc);
      UnregisterClassA(c.name, nullptr);
      DeleteObject(wc.hbrBackground);
    }
  }
  HWND window(const char* cls, int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
              HWND parent = nullptr) {
    HWND hwnd = make_at(style, parent, x, y, w, h, 0, nullptr, cls);
    // The tests run no message loop before they read pixels, so the window is painted here.
    UpdateWindow(hwnd);
    return hwnd;
  }
  static COLORREF at(int x, int y) {
    HDC s = GetDC(nullptr);
    COLORREF c = GetPixel(s, x, y);
    ReleaseDC(nullptr, s);
    return c;
  }
};

}  // namespace

TEST_F(ScreenTest, TheScreenShowsTheWindowsInTheirZOrder) {
  HWND red = window("KvScreenRed", 100, 100, 60, 40);
  HWND blue = window("KvScreenBlue", 130, 120, 60, 40);
  window("KvScreenGreen", 300, 300, 20, 20, WS_POPUP);  // hidden
  EXPECT_EQ(at(110, 110), kRed);
  // Red covers (100, 100) to (160, 140) and blue (130, 120) to (190, 160), so this point lies in
  // both.
  EXPECT_EQ(at(140, 130), kBlue) << "the later window lies above";
  EXPECT_EQ(at(305, 305), GetSysColor(COLOR_DESKTOP)) << "a hidden window is not shown";
  SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(at(140, 130), kRed);
  SetWindowPos(blue, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(at(25, 25), kBlue) << "where it moved to";
  // Only blue covered this point, before it moved away.
  EXPECT_EQ(at(185, 155), GetSysColor(COLOR_DESKTOP));
}

TEST_F(ScreenTest, AScreenshotOfAChildHoldsItsPartOfTheWindow) {
  HWND top = window("KvScreenRed", 0, 0, 50, 40);
  HWND child = window("KvScreenGreen", 10, 5, 8, 6, WS_CHILD | WS_VISIBLE, top);
  char path[] = "/tmp/kvplat_screen_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed; the screenshot is written by path.
  close(fd);
  ASSERT_TRUE(kvplat_screenshot(child, path));
  // The PNG's width and height stand big-endian at bytes 16 and 20.
  FILE* f = fopen(path, "rb");
  unsigned char head[24] = {};
  ASSERT_EQ(fread(head, 1, sizeof head, f), sizeof head);
  fclose(f);
  remove(path);
  // The child is 8 by 6, and sizes below 256 show in the last byte of each field.
  EXPECT_EQ(head[19], 8);
  EXPECT_EQ(head[23], 6);
  EXPECT_EQ(at(12, 7), kGreen);
}
