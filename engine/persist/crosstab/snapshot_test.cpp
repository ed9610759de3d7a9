// A crosstab rebuilt by a retrieval shows the picture it showed before
// while its rows are computed, and paints its rows again afterwards.
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

// What the host saw of the control while the retrieval notified it.
struct Seen {
  HWND control = nullptr;
  bool snapshot = false;
  int differing = -1;  // pixels of the window unlike the picture kept
  int drawn = 0;       // pixels of the picture that are not white
} seen;

LRESULT watching_host(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND) return DefWindowProcA(window, message, wparam, lparam);
  RZ_INSTANCE* in = rzInstanceFromWindow(reinterpret_cast<HWND>(lparam));
  if (in && in->window == seen.control && in->crosstab_snapshot && !seen.snapshot) {
    seen.snapshot = true;
    // Painted meanwhile, the window shows the picture of before.
    RedrawWindow(seen.control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(seen.control);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, in->crosstab_snapshot);
    seen.differing = 0;
    for (int y = 0; y < 120; y += 2)
      for (int x = 0; x < 280; x += 2) {
        const COLORREF kept = GetPixel(memory, x, y);
        if (kept != RGB(255, 255, 255)) ++seen.drawn;
        if (GetPixel(dc, x, y) != kept) ++seen.differing;
      }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(seen.control, dc);
  }
  return 0;
}

class SnapshotTest : public CrosstabTest {
 protected:
  static void SetUpTestSuite() {
    CrosstabTest::SetUpTestSuite();
    kvtest::RegisterAnsweringHost<watching_host>("xtab_watching_host");
  }
  void SetUp() override {
    CrosstabTest::SetUp();
    DestroyWindow(parent_);
    parent_ = CreateWindowExA(0, "xtab_watching_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
  }
};

TEST_F(SnapshotTest, ARetrievalShowsThePictureOfBeforeUntilItsRowsAreComputed) {
  make_database(kSourceRows);
  // The row column shown black on every row.
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace),
                             "column(band=detail id=1 x=\"0\" y=\"0\" height=\"18\" width=\"200\" name=r1 "
                             "background.mode=\"0\" background.color=\"0\")\r\n"));
  attach();
  ShowWindow(parent_, SW_SHOW);
  ShowWindow(control_, SW_SHOW);
  UpdateWindow(parent_);
  ASSERT_GT(retrieve(), 0);
  UpdateWindow(control_);
  // The second retrieval starts from no rows: painted meanwhile, the
  // window would show none.
  seen = Seen{};
  seen.control = control_;
  ASSERT_GT(retrieve(), 0);
  EXPECT_TRUE(seen.snapshot) << "the retrieval notified the host with the picture kept";
  EXPECT_GT(seen.drawn, 50) << "the picture shows the rows of the first retrieval";
  EXPECT_EQ(seen.differing, 0);
  EXPECT_EQ(in_->crosstab_snapshot, nullptr) << "gone with the retrieval";
}

}  // namespace
