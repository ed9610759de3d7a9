// The focus rectangle drawn into a window while the platform shows its
// windows on an X display (rz_core_drawing_x11 runs this under an Xvfb),
// read back from the window's screenshot by a PNG reader of its own.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"
#include "kvplat_screenshot.h"
#include "state_dir.h"

namespace {

constexpr int kW = 40, kH = 30;
// Right and bottom are exclusive: the frame covers columns 5 to 34 and rows 4 to 25, with a white
// margin left around it in the 40 by 30 window.
const RECT kRect{5, 4, 35, 26};

// All state flags are zero, so none of the conditions on which rzDrawFocusRect returns early
// holds.
RZ_INSTANCE g_instance{};

// The frame inverts what lies under it. BeginPaint has the white class brush erase the area first,
// so the dots come out black.
LRESULT CALLBACK focus_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    rzDrawFocusRect(&g_instance, dc, &kRect);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

// PeekMessageA does not block, so the loop ends even when no message comes; the further rounds
// pick up messages that arrive after the queue first ran empty.
void pump() {
  MSG m;
  for (int i = 0; i < 20; ++i)
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// The pixels png_pixels.py reads from the file, 0xRRGGBB, top row first.
std::vector<uint32_t> read_png(const std::string& file, int* w, int* h) {
  std::string cmd = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + file + "'";
  std::vector<uint32_t> px;
  *w = *h = 0;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return px;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  // The script's output is read as width and height in decimal, then one hexadecimal word for each
  // pixel.
  std::istringstream in(out);
  in >> *w >> *h;
  for (std::string word; in >> word;) px.push_back((uint32_t)strtoul(word.c_str(), nullptr, 16));
  // A count that does not match the size empties the result, so a caller that finds pixels may
  // index all w * h of them.
  if (px.size() != (size_t)*w * *h) px.clear();
  return px;
}

TEST(FocusRectOnTheDisplay, AWindowsScreenshotShowsTheDottedFrame) {
  const char* display = getenv("KVDISPLAY");
  if (!display || strcmp(display, "x11") != 0 || !getenv("DISPLAY"))
    GTEST_SKIP() << "no X display: rz_core_drawing_x11 runs this under an Xvfb";
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));

  WNDCLASSA frame{}, pane{};
  frame.lpfnWndProc = DefWindowProcA;
  frame.lpszClassName = "KvDrawFrame";
  // Gray, so that parent pixels caught in the child's screenshot would fail the checks for black
  // and white.
  frame.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  pane.lpfnWndProc = focus_proc;
  pane.lpszClassName = "KvDrawFocus";
  pane.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  ASSERT_TRUE(RegisterClassA(&frame));
  ASSERT_TRUE(RegisterClassA(&pane));
  HWND top = CreateWindowExA(0, "KvDrawFrame", "Focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 60, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND child = CreateWindowExA(0, "KvDrawFocus", "", WS_CHILD | WS_VISIBLE, 12, 10, kW, kH, top, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(child, nullptr);
  UpdateWindow(top);
  pump();

  const std::string png = dir + "/focus_rect.png";
  ASSERT_TRUE(kvplat_screenshot(child, png.c_str())) << png;
  int w = 0, h = 0;
  const std::vector<uint32_t> px = read_png(png, &w, &h);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  ASSERT_FALSE(px.empty());
  int black = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = px[(size_t)y * w + x];
      const bool across = x >= kRect.left && x < kRect.right, down = y >= kRect.top && y < kRect.bottom;
      const bool frame_pixel = (across && (y == kRect.top || y == kRect.bottom - 1)) ||
                               (down && (x == kRect.left || x == kRect.right - 1));
      if (p == 0) ++black;
      // Off the frame only white passes; on it black and white both do, as which pixel the dots
      // start with is left open.
      if (!frame_pixel) EXPECT_EQ(p, 0xFFFFFFu) << x << "," << y;
      else EXPECT_TRUE(p == 0 || p == 0xFFFFFFu) << x << "," << y;
    }
  // Dotted along the top: every other pixel black.
  for (int x = kRect.left; x + 1 < kRect.right; ++x)
    EXPECT_NE(px[(size_t)kRect.top * w + x], px[(size_t)kRect.top * w + x + 1]) << x;
  EXPECT_GT(black, 0);

  // Destroying the parent destroys the child too, and a class can be unregistered only when no
  // window of it is left.
  DestroyWindow(top);
  UnregisterClassA("KvDrawFocus", nullptr);
  UnregisterClassA("KvDrawFrame", nullptr);
}

}  // namespace
