// The drag image over a window, read back from screenshots of the window:
// shown, moved (overlapping its old place or not), hidden and shown again,
// with cursor images merged into it, and the window's pixels put back.
#include <functional>
#include <string>
#include <vector>

#include "imagelist_fixture.h"
#include "kvplat_screenshot.h"

namespace {

using namespace ilt;

constexpr int kW = 20, kH = 14;

// The window's pixels (kW x kH from its corner) as rows of text art.
std::vector<std::string> screen_rows(HWND w) {
  HBITMAP shot = kvplat_screen_bitmap(w);
  std::vector<std::string> rows = rows_of(bitmap_art(shot, RECT{0, 0, kW, kH}));
  DeleteObject(shot);
  return rows;
}

// art painted over rows with its corner at (x, y); 'm' leaves a pixel.
std::vector<std::string> over(std::vector<std::string> rows, const std::string& art, int x, int y) {
  const std::vector<std::string> image = rows_of(art);
  for (int j = 0; j < (int)image.size(); ++j)
    for (int i = 0; i < (int)image[j].size(); ++i)
      if (image[j][i] != 'm' && y + j >= 0 && y + j < kH && x + i >= 0 && x + i < kW) rows[y + j][x + i] = image[j][i];
  return rows;
}

// A list of one masked image of the art.
KV_IMAGELIST list_of(const std::string& art) {
  const std::vector<std::string> rows = rows_of(art);
  KV_IMAGELIST l = KVImageList_Create((int)rows[0].size(), (int)rows.size(), KVILC_MASK, 1, 1);
  HBITMAP b = colour_art(art);
  KVImageList_AddMasked(l, b, kKey);
  DeleteObject(b);
  return l;
}

const char kSquare[] = "rrrr|rmmr|rmmr|rrrr";  // its middle transparent

// A window striped in two colours, so that what the drag image covers
// shows whether it came back.
class DragTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    window_ = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(nullptr, window_);
    HDC dc = GetWindowDC(window_);
    for (int x = 0; x < 40; ++x) {
      RECT column{x, 0, x + 1, 30};
      HBRUSH b = CreateSolidBrush(x % 2 ? kYellow : kBack);
      FillRect(dc, &column, b);
      DeleteObject(b);
    }
    ReleaseDC(window_, dc);
    original_ = screen_rows(window_);
    square_ = list_of(kSquare);
  }
  void TearDown() override {
    KVImageList_EndDrag();
    KVImageList_Destroy(square_);
    DestroyWindow(window_);
    ListTest::TearDown();
  }
  HWND window_ = nullptr;
  std::vector<std::string> original_;
  KV_IMAGELIST square_ = nullptr;
};

TEST_F(DragTest, TheImageShowsMovesAndHidesAndTheWindowComesBack) {
  EXPECT_EQ(0, KVImageList_DragEnter(window_, 5, 5)) << "no drag yet";
  EXPECT_EQ(nullptr, KVImageList_GetDragImage(nullptr, nullptr));
  EXPECT_EQ(0, KVImageList_DragShowNolock(1));
  EXPECT_EQ(0, KVImageList_BeginDrag(square_, 1, 1, 1)) << "no image 1";
  ASSERT_EQ(1, KVImageList_BeginDrag(square_, 0, 1, 1));
  const struct {
    const char* what;
    std::function<int32_t()> act;
    int32_t answer;
    bool shown;
    POINT corner;
  } kSteps[] = {
      {"entered: the hot spot at (3, 3)", [&] { return KVImageList_DragEnter(window_, 3, 3); }, 1, true, {2, 2}},
      {"moved by one: overlapping", [] { return KVImageList_DragMove(4, 3); }, 0, true, {3, 2}},
      {"moved diagonally, overlapping", [] { return KVImageList_DragMove(6, 5); }, 0, true, {5, 4}},
      {"moved to where it is", [] { return KVImageList_DragMove(6, 5); }, 0, true, {5, 4}},
      {"moved away", [] { return KVImageList_DragMove(13, 9); }, 0, true, {12, 8}},
      {"hidden", [] { return KVImageList_DragShowNolock(0); }, 1, false, {12, 8}},
      {"hidden again", [] { return KVImageList_DragShowNolock(0); }, 1, false, {12, 8}},
      {"moved while hidden: it stays", [] { return KVImageList_DragMove(2, 2); }, 0, false, {12, 8}},
      {"shown", [] { return KVImageList_DragShowNolock(1); }, 1, true, {12, 8}},
      {"shown again", [] { return KVImageList_DragShowNolock(1); }, 1, true, {12, 8}},
      {"moved up and left, overlapping", [] { return KVImageList_DragMove(11, 7); }, 0, true, {10, 6}},
      {"left", [&] { return KVImageList_DragLeave(window_); }, 1, false, {10, 6}},
      {"entered again", [&] { return KVImageList_DragEnter(window_, 1, 2); }, 1, true, {0, 1}},
      {"left again", [&] { return KVImageList_DragLeave(window_); }, 1, false, {0, 1}},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.answer, s.act()) << s.what;
    const std::vector<std::string> want = s.shown ? over(original_, kSquare, s.corner.x, s.corner.y) : original_;
    EXPECT_EQ(want, screen_rows(window_)) << s.what;
    POINT at{}, hot{};
    ASSERT_NE(nullptr, KVImageList_GetDragImage(&at, &hot)) << s.what;
    EXPECT_EQ(s.corner.x, at.x) << s.what;
    EXPECT_EQ(s.corner.y, at.y) << s.what;
    EXPECT_EQ(1, hot.x);
  }
  // The drag's own list is not the caller's to destroy.
  KV_IMAGELIST drag = KVImageList_GetDragImage(nullptr, nullptr);
  EXPECT_EQ(0, KVImageList_Destroy(drag));
  EXPECT_EQ(1, KVImageList_DragEnter(window_, 1, 2));
  EXPECT_EQ(over(original_, kSquare, 0, 1), screen_rows(window_)) << "still shown";
  EXPECT_EQ(1, KVImageList_DragLeave(window_));
  EXPECT_EQ(1, KVImageList_EndDrag());
  EXPECT_EQ(nullptr, KVImageList_GetDragImage(nullptr, nullptr));
  EXPECT_EQ(0, KVImageList_EndDrag());
}

TEST_F(DragTest, CursorImagesMergeIntoTheFirstDragImage) {
  KV_IMAGELIST blue = list_of("bb|bb"), green = list_of("gg|gg");
  EXPECT_EQ(0, KVImageList_SetDragCursorImage(blue, 0, 0, 0)) << "no drag";
  ASSERT_EQ(1, KVImageList_BeginDrag(square_, 0, 1, 1));
  EXPECT_EQ(0, KVImageList_SetDragCursorImage(blue, 1, 0, 0)) << "no image 1";
  ASSERT_EQ(1, KVImageList_DragEnter(window_, 5, 5));
  const struct {
    const char* what;
    KV_IMAGELIST cursor;
    int dx, dy;
    const char* merged;  // the drag image, m transparent
    POINT hot, corner;
  } kSteps[] = {
      // Up and left of the square: the square moves right and down in the
      // merged image, its hot spot with it, and stays where it was.
      {"blue at (-2, -1)", blue, -2, -1, "bbmmmm|bbrrrr|mmrmmr|mmrmmr|mmrrrr", {3, 2}, {2, 3}},
      // The next cursor merges into the first drag image, not the merged one.
      {"green at (4, 0)", green, 4, 0, "rrrrgg|rmmrgg|rmmrmm|rrrrmm", {1, 1}, {4, 4}},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(0, KVImageList_SetDragCursorImage(s.cursor, 0, s.dx, s.dy)) << s.what;
    POINT at{}, hot{};
    KV_IMAGELIST drag = KVImageList_GetDragImage(&at, &hot);
    ASSERT_NE(nullptr, drag) << s.what;
    EXPECT_EQ(s.hot.x, hot.x) << s.what;
    EXPECT_EQ(s.hot.y, hot.y) << s.what;
    EXPECT_EQ(s.corner.x, at.x) << s.what;
    EXPECT_EQ(s.corner.y, at.y) << s.what;
    EXPECT_EQ(over(original_, s.merged, s.corner.x, s.corner.y), screen_rows(window_)) << s.what;
  }
  KVImageList_DragLeave(window_);
  EXPECT_EQ(original_, screen_rows(window_));
  POINT at{}, hot{};
  EXPECT_EQ(0, KVImageList_Destroy(KVImageList_GetDragImage(&at, &hot))) << "the drag's own list";
  EXPECT_EQ(1, KVImageList_EndDrag());
  KVImageList_Destroy(blue);
  KVImageList_Destroy(green);
}

}  // namespace
