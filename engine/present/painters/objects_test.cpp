// The painters' pixels: text placed by its alignment and line rule as the
// device measures it, the group box's caption gap, the brush patterns as
// the device hatches them, and the stock pictures of button actions.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzshapes.h"
#include "rows/api/rzquery.h"
#include "paint_fixture.h"

namespace {

using namespace painttest;

constexpr uint32_t kRed = 0xFF0000;  // stored colour 255 (red in the low byte)

std::string header_with(const std::string& objects, const std::string& extra_head = "") {
  return head(extra_head) + "header(height=120)\r\ndetail(height=20)\r\n"
         "table(column=(type=long name=a dbname=\"a\"))\r\n" + objects;
}

// The font of the texts, on a transparent background.
const char kFont[] = " font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\"";

// The extent of the text in the object's font, measured by the device.
SIZE extent_of(Painted& p, RZ_FONT* font, const char* text, TEXTMETRICA* tm) {
  RZ_PAINT_CONTEXT c = context_on(p.canvas().dc());
  HFONT before = rzFontSelect(p.in(), font, &c, 0);
  SIZE size{};
  GetTextExtentPoint32A(c.dc, text, static_cast<int>(strlen(text)), &size);
  GetTextMetricsA(c.dc, tm);
  SelectObject(c.dc, before);
  return size;
}

TEST(TextPainter, InkedWhereTheAlignmentAndLineRulePutIt) {
  const char* const text = "Wide text";
  struct Case {
    int alignment;
    int height;
    const char* what;
  } cases[] = {{0, 16, "left"}, {1, 16, "right"}, {2, 16, "centre"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Painted p(header_with("text(band=header x=\"10\" y=\"10\" width=\"150\" height=\"" + std::to_string(k.height) +
                          "\" text=\"" + text + "\" color=\"255\" alignment=\"" + std::to_string(k.alignment) + "\"" +
                          kFont + ")\r\n"),
              200, 150);
    ASSERT_NE(p.in(), nullptr) << p.error();
    p.paint();
    TEXTMETRICA tm{};
    const SIZE size = extent_of(p, reinterpret_cast<RZ_TEXT_OBJ*>(p.in()->header_bands->first_object)->font, text, &tm);
    const int start = k.alignment == 0 ? 10 : k.alignment == 1 ? 160 - size.cx : 10 + (150 - size.cx) / 2;
    const RECT ink = inked(p.canvas(), {0, 0, 200, 150}, kRed);
    ASSERT_LE(ink.left, ink.right) << "no text drawn";
    EXPECT_GE(ink.left, start);
    EXPECT_LE(ink.left, start + 2);
    EXPECT_LE(ink.right, start + size.cx - 1);
    EXPECT_GE(ink.right, start + size.cx - 3);
    // One line from the rectangle's top on screen.
    EXPECT_GE(ink.top, 10);
    EXPECT_LT(ink.bottom, 10 + tm.tmHeight);
  }
}

TEST(TextPainter, TallRectanglesWrapWordsAndShortOnesKeepOneLine) {
  const char* const text = "alpha beta gamma delta epsilon";
  for (int height : {16, 60}) {
    SCOPED_TRACE(height);
    Painted p(header_with("text(band=header x=\"10\" y=\"10\" width=\"70\" height=\"" + std::to_string(height) +
                          "\" text=\"" + text + "\" color=\"255\"" + kFont + ")\r\n"),
              200, 150);
    ASSERT_NE(p.in(), nullptr) << p.error();
    p.paint();
    TEXTMETRICA tm{};
    const SIZE size = extent_of(p, reinterpret_cast<RZ_TEXT_OBJ*>(p.in()->header_bands->first_object)->font, text, &tm);
    ASSERT_GT(size.cx, 70);
    const RECT ink = inked(p.canvas(), {0, 0, 200, 150}, kRed);
    ASSERT_LE(ink.left, ink.right);
    if (height == 16) {
      EXPECT_LT(ink.bottom, 10 + tm.tmHeight) << "a single line";
      EXPECT_LE(ink.right, 79) << "clipped at the rectangle";
    } else {
      EXPECT_GT(ink.bottom, 10 + tm.tmHeight) << "wrapped onto further lines";
      EXPECT_LE(ink.right, 79);
    }
  }
}

// While printing a one-line text is centred vertically and reaches past
// its rectangle unless it is framed; on screen it is clipped.
TEST(TextPainter, PrintedOneLineTextIsCentredAndUnclippedUnlessFramed) {
  const char* const text = "Wide text";
  struct Case {
    const char* what;
    bool printing;
    int border;
    bool beyond;
  } cases[] = {{"on screen", false, 0, false}, {"printed", true, 0, true}, {"printed with a border", true, 2, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Painted p(header_with("text(band=header x=\"10\" y=\"10\" width=\"30\" height=\"21\" text=\"" +
                          std::string(text) + "\" color=\"255\" border=\"" + std::to_string(k.border) + "\"" +
                          kFont + ")\r\n"),
              200, 150);
    ASSERT_NE(p.in(), nullptr) << p.error();
    if (k.printing) p.in()->state1 |= RZ_SF1_PRINTER_DC;
    p.paint();
    TEXTMETRICA tm{};
    extent_of(p, reinterpret_cast<RZ_TEXT_OBJ*>(p.in()->header_bands->first_object)->font, text, &tm);
    const RECT ink = inked(p.canvas(), {0, 0, 200, 150}, kRed);
    ASSERT_LE(ink.left, ink.right);
    EXPECT_EQ(ink.right >= 40, k.beyond);
    ASSERT_GT(tm.tmHeight + tm.tmHeight / 2, 21) << "one line";
    // Printed, the line is centred in the rectangle; on screen the
    // line starts at its top.
    const int shift = k.printing ? (21 - tm.tmHeight) / 2 : 0;
    EXPECT_GE(ink.top, 10 + shift);
    EXPECT_LT(ink.bottom, 10 + shift + tm.tmHeight);
  }
}

TEST(GroupBoxPainter, TheCaptionSitsInAGapOfTheTopEdge) {
  Painted p(header_with(std::string("groupbox(band=header x=\"20\" y=\"20\" width=\"120\" height=\"60\" border=\"2\" "
                                    "text=\"Caption\" color=\"255\"") + kFont + ")\r\n"),
            200, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  TEXTMETRICA tm{};
  auto* box = reinterpret_cast<RZ_GROUPBOX_OBJ*>(p.in()->header_bands->first_object);
  const SIZE size = extent_of(p, box->font, "Caption", &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const int frame_y = 20 + line / 2;  // the outer frame's top
  // The gap: from 20 + 8 + 1 to 20 + 8 + width + 2 - 1 (inset 8, a quarter
  // of it added, an eighth of it left on each side).
  const int gap_left = 29, gap_right = 28 + size.cx + 2 - 1;
  EXPECT_EQ(p.at(gap_left - 1, frame_y), 0u);
  EXPECT_EQ(p.at(19, frame_y), 0u) << "the frame's corner";
  EXPECT_EQ(p.at(gap_right, frame_y), 0u);
  for (int x = gap_left; x < gap_right; ++x) EXPECT_NE(p.at(x, frame_y), 0u) << "open at " << x;
  EXPECT_EQ(p.at(19, 50), 0u) << "the left edge";
  EXPECT_EQ(p.at(140, 50), 0u) << "the right edge";
  EXPECT_EQ(p.at(80, 80), 0u) << "the bottom edge";
  const RECT ink = inked(p.canvas(), {0, 0, 200, 150}, kRed);
  EXPECT_GE(ink.left, 28);
  EXPECT_GE(ink.top, 20);
}

// Each pattern against the device's own brush of that pattern over the
// same rectangle: hatches 0 to 5, solid 6, and hollow for others.
TEST(ShapePainter, BrushPatternsAreTheDevicesHatches) {
  const int hatches[] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
  for (int pattern = 0; pattern <= 7; ++pattern) {
    SCOPED_TRACE(pattern);
    Painted p(header_with("rectangle(band=header x=\"10\" y=\"10\" width=\"40\" height=\"30\" brush.hatch=\"" +
                          std::to_string(pattern) + "\" brush.color=\"255\" pen.style=\"5\" pen.color=\"0\" "
                          "background.mode=\"1\" background.color=\"16777215\")\r\n"),
              64, 64);
    ASSERT_NE(p.in(), nullptr) << p.error();
    p.paint();
    Canvas reference(64, 64);
    HBRUSH brush = pattern < 6 ? CreateHatchBrush(hatches[pattern], RGB(255, 0, 0))
                   : pattern == 6 ? CreateSolidBrush(RGB(255, 0, 0))
                                  : nullptr;
    SetBkMode(reference.dc(), TRANSPARENT);
    // A null pen: the interior one pixel short at the right and bottom.
    RECT inside = {10, 10, 49, 39};
    if (brush) FillRect(reference.dc(), &inside, brush);
    if (brush) DeleteObject(brush);
    int differing = 0, red = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        differing += p.at(x, y) != reference.at(x, y);
        red += p.at(x, y) == kRed;
      }
    EXPECT_EQ(differing, 0);
    if (pattern <= 6) EXPECT_GT(red, 0);
    else EXPECT_EQ(red, 0) << "hollow";
  }
}

// Actions 1 and 2 show the same stock picture, 3 another; without
// DEFAULTPICTURE there is none.
TEST(ButtonPainter, StockPicturesByAction) {
  auto faces = [](int action, bool stock) {
    Painted p(header_with("button(band=header x=\"10\" y=\"10\" width=\"28\" height=\"28\" action=\"" +
                          std::to_string(action) + "\" defaultpicture=" + (stock ? "yes" : "no") + ")\r\n"),
              64, 64);
    EXPECT_NE(p.in(), nullptr) << p.error();
    std::string pixels;
    if (!p.in()) return pixels;
    p.paint();
    for (int y = 12; y < 36; ++y)
      for (int x = 12; x < 36; ++x) pixels += std::to_string(p.at(x, y)) + ",";
    return pixels;
  };
  const std::string one = faces(1, true), two = faces(2, true), three = faces(3, true), none = faces(1, false);
  EXPECT_EQ(one, two);
  EXPECT_NE(one, three);
  EXPECT_NE(one, none);
  EXPECT_NE(three, none);
}

}  // namespace

namespace {

using namespace painttest;

// In query mode a number column shows the criteria text typed into its
// cell, as the device measures that text.
TEST(ColumnPainter, CriteriaCellsShowTheirText) {
  Painted p(head() + "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20 "
            "color=\"16777215\")\r\ntable(column=(type=number name=n dbname=\"n\") retrieve=\"SELECT n FROM t\")\r\n"
            "column(band=detail id=1 x=\"10\" y=\"2\" width=\"120\" height=\"16\" format=\"#,##0.00\" color=\"255\"" +
                std::string(kFont) + ")\r\ndata(1, 2)\r\n",
            200, 100);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  ASSERT_EQ(rzQueryModeSet(in, 1), 1);
  ASSERT_EQ(rzAcceptTextQueryMode(in, kvstg_strdup(in->pool, ">1234", in->sub), 1, 0), 1);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  p.paint();
  TEXTMETRICA tm{};
  const SIZE typed = extent_of(p, reinterpret_cast<RZ_COLUMN_OBJ*>(p.detail_object())->font, ">1234", &tm);
  const RECT ink = inked(p.canvas(), {0, 20, 200, 40}, kRed);
  ASSERT_LE(ink.left, ink.right) << "the criterion is drawn";
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + typed.cx - 1);
  EXPECT_GE(ink.right, 10 + typed.cx - 3) << "as wide as the typed text, not a formatted number";
  const RECT second = inked(p.canvas(), {0, 40, 200, 60}, kRed);
  EXPECT_GT(second.left, second.right) << "an empty criteria row";
}

}  // namespace
