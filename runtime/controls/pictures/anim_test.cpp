// Animated GIF pictures played in a window on a timer of the virtual clock,
// the frames shown compared with the canvases PIL shows for the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "decode_testing.h"
#include "kvplat_clock.h"
#include "controls/api/ospicture.h"

namespace {

const PilCases& anim_cases() {
  static PilCases cases("gif_cases.py");
  return cases;
}

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    kvplat_clock_set_virtual(1);
    pool_ = kvstg_begin(0);
    screen_ = GetDC(nullptr);
    window_ = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    ReleaseDC(nullptr, screen_);
    kvstg_end(pool_);
    kvplat_clock_set_virtual(0);
  }
  // The window's pixels at (x0 + x * scale, y0 + y * scale) for the picture's size.
  std::vector<uint32_t> shown(int width, int height, int x0, int y0, int scale) {
    std::vector<uint32_t> px;
    HDC dc = GetDC(window_);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF c = GetPixel(dc, x0 + x * scale, y0 + y * scale);
        px.push_back((uint32_t)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
      }
    ReleaseDC(window_, dc);
    return px;
  }
  // Whether a WM_TIMER of the window is waiting (it is taken).
  bool timer_due() {
    MSG m;
    return PeekMessageA(&m, window_, WM_TIMER, WM_TIMER, PM_REMOVE) != 0;
  }
  KVSTG_POOL* pool_ = nullptr;
  HDC screen_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(Animation, FramesFollowTheirDelaysAndLoopCountsOnTheTimer) {
  const PilCases& pil = anim_cases();
  struct Case {
    const char* name;
    int scale;  // the drawing size over the picture's own
  } cases[] = {{"no_loop", 1}, {"loop_twice", 1}, {"local_tables", 1}, {"loop_twice", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
    const PilPicture& want = pil.cases.at(c.name);
    const std::vector<BYTE> data = pil.bytes(c.name, ".gif");
    OS_IMAGE* image = image_of_bytes(pool_, screen_, data, OS_IMAGE_ANIMATE, want.width * c.scale, want.height * c.scale);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(osAnimatedPictureReset(image), 1);
    const size_t frames = want.frames.size();
    // Plays: once without a loop count, for ever for 0, the count and one more else.
    const size_t plays = want.loop < 0 ? 1 : want.loop == 0 ? 4 : (size_t)want.loop + 1;
    const size_t draws = plays * frames - 1;
    const int x0 = 3, y0 = 5;
    // The first image, as the window shows it before the animation starts.
    HDC dc = GetDC(window_), from = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(from, image->bitmap);
    StretchBlt(dc, x0, y0, image->width, image->height, from, 0, 0, want.width, want.height, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
    ReleaseDC(window_, dc);
    size_t showing = 0;
    for (size_t step = 0; step < draws; ++step) {
      SCOPED_TRACE("draw " + std::to_string(step));
      int32_t delay = -1;
      ASSERT_EQ(osAnimatedPictureTimer(image, &delay), 1);
      ASSERT_EQ(delay, want.durations[showing]);
      SetTimer(window_, 1, (UINT)delay, nullptr);
      kvplat_clock_advance((DWORD)delay - 1);
      EXPECT_FALSE(timer_due());
      kvplat_clock_advance(1);
      ASSERT_TRUE(timer_due());
      KillTimer(window_, 1);
      ASSERT_EQ(osAnimatedPictureDraw(image, window_, x0, y0), 1);
      showing = (showing + 1) % frames;
      EXPECT_EQ(shown(want.width, want.height, x0, y0, c.scale), want.frames[showing]);
    }
    if (want.loop == 0) {
      EXPECT_EQ(osAnimatedPictureReset(image), 1) << "an endless loop goes on";
    } else {
      EXPECT_EQ(osAnimatedPictureDraw(image, window_, x0, y0), 0) << "the last frame stays";
      EXPECT_EQ(osAnimatedPictureReset(image), 0);
      int32_t delay = 0;
      EXPECT_EQ(osAnimatedPictureTimer(image, &delay), 0);
      EXPECT_EQ(shown(want.width, want.height, x0, y0, c.scale), want.frames[frames - 1]);
    }
    osImageDestroy(image);
  }
}

TEST_F(Animation, StillPicturesDoNotPlay) {
  const PilCases& pil = anim_cases();
  const std::vector<BYTE> data = pil.bytes("loop_twice", ".gif");
  OS_IMAGE* image = image_of_bytes(pool_, screen_, data, OS_IMAGE_NATURAL_SIZE);
  ASSERT_NE(image, nullptr);
  int32_t delay = 0;
  EXPECT_EQ(osAnimatedPictureReset(image), 0);
  EXPECT_EQ(osAnimatedPictureTimer(image, &delay), 0);
  EXPECT_EQ(osAnimatedPictureDraw(image, window_, 0, 0), 0);
  osImageDestroy(image);
  EXPECT_EQ(osAnimatedPictureReset(nullptr), 0);
}

}  // namespace
