// Wrapped text rotated by its font's escapement, and shrunk to fit.
#include <gtest/gtest.h>
#include <string.h>

#include "dib_canvas.h"
#include "shfont.h"
#include "shwinui.h"

namespace {

// Draws into a bitmap canvas with an Arial font selected and checks the return value, the font
// height and the extent of the ink. The fixture shares one LOGFONT with shDrawText, which may
// change it and swap the selected font. Its destructor therefore deletes whatever font is selected
// at the end, not the one it created.
struct FontOn {
  DibCanvas c{200, 200};
  LOGFONTA lf{};
  HGDIOBJ old = nullptr;
  explicit FontOn(int height, int escapement = 0) {
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    strcpy(lf.lfFaceName, "Arial");
    old = SelectObject(c.dc, shCreateFontIndirect(&lf));
  }
  ~FontOn() { DeleteObject(SelectObject(c.dc, old)); }
  int height() {
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    return tm.tmHeight;
  }
};

TEST(DrawText, AnEmptyTextAnswersOneAndTheLinesAllowedFollowTheHeight) {
  FontOn f(-16);
  RECT r = {10, 10, 190, 10 + 3 * f.height()};
  EXPECT_EQ(1, shDrawText(f.c.dc, "", &r, &f.lf, SH_DT_LEFT, f.c.dc));
  EXPECT_EQ(0, f.c.count(RECT{0, 0, 200, 200}, RGB(255, 255, 255), false));
  // Three lines of height give a limit of 3 + 1 = 4, although the text needs one line; the six
  // hard lines of the next call raise the limit to 6.
  EXPECT_EQ(4, shDrawText(f.c.dc, "one two", &r, &f.lf, SH_DT_LEFT, f.c.dc));
  EXPECT_EQ(6, shDrawText(f.c.dc, "a\nb\nc\nd\ne\nf", &r, &f.lf, SH_DT_LEFT, f.c.dc));
  EXPECT_GT(f.c.count(RECT{0, 0, 200, 200}, RGB(255, 255, 255), false), 0);
}

TEST(DrawText, ShrinkToFitMakesTheFontSmallerUntilTheWordsFit) {
  FontOn f(-30);
  RECT r = {0, 0, 60, 40};
  shDrawText(f.c.dc, "overlongword", &r, &f.lf, SH_DT_LEFT | SH_DT_SHRINK, f.c.dc);
  EXPECT_GT(f.lf.lfHeight, -30);
  SIZE size{};
  // The device context still has the shrunken font selected, so this measures the final size.
  GetTextExtentPoint32A(f.c.dc, "overlongword", 12, &size);
  EXPECT_LE(size.cx, 60);
  FontOn g(-30);
  shDrawText(g.c.dc, "overlongword", &r, &g.lf, SH_DT_LEFT, g.c.dc);
  EXPECT_EQ(-30, g.lf.lfHeight);  // without the flag the font stays
}

TEST(DrawText, AnEscapementRotatesTheLinesAboutTheAnchor) {
  FontOn flat(-16), upright(-16, 900);
  RECT r = {20, 100, 180, 180};
  shDrawText(flat.c.dc, "rotated text", &r, &flat.lf, SH_DT_LEFT | SH_DT_ANCHOR_LEFT | SH_DT_ANCHOR_TOP, flat.c.dc);
  shDrawText(upright.c.dc, "rotated text", &r, &upright.lf, SH_DT_LEFT | SH_DT_ANCHOR_LEFT | SH_DT_ANCHOR_TOP,
             upright.c.dc);
  RECT a = flat.c.changed(RGB(255, 255, 255)), b = upright.c.changed(RGB(255, 255, 255));
  EXPECT_GT(a.right - a.left, a.bottom - a.top);
  EXPECT_GT(b.bottom - b.top, b.right - b.left);
  // At 90 degrees the text runs upwards from the anchor at y = 100; one pixel of tolerance is
  // left.
  EXPECT_LE(b.bottom, 101);  // it rises from the anchor at the top left
}

}  // namespace
