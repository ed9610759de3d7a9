// Measuring objects: the width their content needs, the height of their
// text in their width, and the height of a detail row under autosizing.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "geometry_fixture.h"

namespace {

using geomtest::Compiled;
using geomtest::Device;
using geomtest::Source;

// The extent across of a text and the line height in the object's font,
// measured by the device itself.
struct Gdi {
  RZ_INSTANCE* in;
  RZ_DRAW_CONTEXT* context;
  RZ_FONT* font;
  // Selects the object's font, measures, then puts any earlier font back, so the device context is
  // left with the font the code under test would have found. If the extent call fails, the size
  // stays at 0.
  int32_t width(const char* text) const {
    HFONT before = rzFontSelect(in, font, context, 0);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(context->dc, text, static_cast<int>(strlen(text)), &size);
    if (before) SelectObject(context->dc, before);
    return size.cx;
  }
  // tmHeight is ascent plus descent without external leading, so the tests that expect a whole
  // multiple of it also hold that no leading is added between lines.
  int32_t line_height() const {
    HFONT before = rzFontSelect(in, font, context, 0);
    TEXTMETRICA tm = {};
    GetTextMetricsA(context->dc, &tm);
    if (before) SelectObject(context->dc, before);
    return tm.tmHeight;
  }
};

// The slot holds the address of the object's font pointer, hence the double step; an object with
// no font slot gives null.
RZ_FONT* font_of(RZ_OBJECT* o) {
  RZ_OBJECT_SLOTS s;
  rzObjectSlots(o, &s);
  return s.font ? *s.font : nullptr;
}

// Objects expected to keep their width attribute have distinct widths from 80 to 86, so a result
// taken from the wrong one shows up. The measured ones are 500 or more units of room for short
// texts, which tells a fallback to the attribute from a real measurement.
const char kWidths[] =
    "text(name=centre band=detail text=\"Hello\" alignment=\"2\" x=\"1\" y=\"1\" width=\"80\" height=\"10\")\r\n"
    "text(name=right band=detail text=\"Hello\" alignment=\"1\" x=\"1\" y=\"1\" width=\"81\" height=\"10\")\r\n"
    "text(name=justify band=detail text=\"Hello\" alignment=\"3\" x=\"1\" y=\"1\" width=\"82\" height=\"10\")\r\n"
    "text(name=left band=detail text=\"Hello\" alignment=\"0\" x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "text(name=amp band=detail text=\"A&&B&C\" x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "compute(name=cleft band=detail expression=\"'abc' + s\" x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "compute(name=ccentre band=detail expression=\"'abc' + s\" alignment=\"2\" x=\"1\" y=\"1\" width=\"83\" "
    "height=\"10\")\r\n"
    "column(name=s id=2 band=detail x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "column(name=scentre id=2 band=detail alignment=\"2\" x=\"1\" y=\"1\" width=\"84\" height=\"10\")\r\n"
    "column(name=ddlb id=3 band=detail ddlb.limit=0 x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "column(name=coded id=3 band=detail edit.codetable=yes x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "column(name=plain id=3 band=detail edit.limit=0 x=\"1\" y=\"1\" width=\"500\" height=\"10\")\r\n"
    "column(name=check id=1 band=detail checkbox.text=\"c\" checkbox.on=\"1\" checkbox.off=\"0\" x=\"1\" y=\"1\" "
    "width=\"85\" height=\"10\")\r\n"
    "column(name=radio id=1 band=detail radiobuttons.columns=1 x=\"1\" y=\"1\" width=\"86\" height=\"10\")\r\n"
    "column(name=child id=3 band=detail ddrz.name=d_child ddrz.datacolumn=k ddrz.displaycolumn=v x=\"1\" y=\"1\" "
    "width=\"500\" height=\"10\")\r\n";

// In a text object a doubled ampersand counts as one and a single one takes no width, so "A&&B&C"
// is measured as "A&BC". A column is measured by what it shows: on row 1 the same id 3 gives "a/b"
// through a list or code table but "3" as a plain edit. Row 3 lies past the last row, where s
// falls back to its attribute, 500.
TEST(TextWidth, AlignedTextsFillTheirWidthLeftAlignedOnesAreMeasured) {
  Compiled c(Source(kWidths));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  const struct {
    const char* name;
    int32_t row;
    const char* measured;  // null: the width attribute
    // Read only where measured is null; the 0 beside a measured text is a filler and not an
    // expected width.
    int32_t width;
  } cases[] = {
      {"centre", 0, nullptr, 80},
      {"right", 0, nullptr, 81},
      {"justify", 0, nullptr, 82},
      {"left", 0, "Hello", 0},
      {"amp", 0, "A&BC", 0},
      {"cleft", 0, "abcshort", 0},
      {"cleft", 2, "abca rather longer text of the third row", 0},
      {"ccentre", 0, nullptr, 83},
      {"s", 0, "short", 0},
      {"s", 2, "a rather longer text of the third row", 0},
      {"s", 3, nullptr, 500},
      {"scentre", 0, nullptr, 84},
      {"ddlb", 0, "one", 0},
      {"ddlb", 1, "a/b", 0},
      {"coded", 1, "a/b", 0},
      {"plain", 1, "3", 0},
      {"plain", 2, "4", 0},
      {"check", 0, nullptr, 85},
      {"radio", 0, nullptr, 86},
      {"child", 0, "1", 0},
  };
  for (const auto& k : cases) {
    RZ_OBJECT* o = c.named(k.name);
    ASSERT_NE(o, nullptr) << k.name;
    const Gdi gdi{in, &device.context, font_of(o)};
    const int32_t expected = k.measured ? gdi.width(k.measured) : k.width;
    // Without this check a failed device measurement would give 0, and an object wrongly measured
    // as 0 would match it.
    if (k.measured) {
      ASSERT_GT(expected, 0) << k.measured;
    }
    EXPECT_EQ(rzObjectTextWidth(in, o, &device.context, k.row, 0), expected) << k.name << " row " << k.row;
  }
}

TEST(TextWidth, TheCacheKeepsTheWidthWhileEnabled) {
  Compiled c(Source(kWidths));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  RZ_OBJECT* s = c.named("s");
  // The cache hangs on the object as an untyped pointer, and rzLayoutCacheMake zeroes it, so the
  // state starts with neither the enabled nor a valid bit set.
  auto* cache = static_cast<RZ_LAYOUT_CACHE*>(s->layout_cache);
  ASSERT_NE(cache, nullptr);
  const Gdi gdi{in, &device.context, font_of(s)};
  // Disabled: nothing is kept and every row is measured.
  EXPECT_EQ(rzObjectTextWidth(in, s, &device.context, 0, 0), gdi.width("short"));
  // Measuring alone must not switch the cache on or mark a width as valid.
  EXPECT_EQ(cache->state, 0);
  cache->state = RZ_LC_ENABLED;
  EXPECT_EQ(rzObjectTextWidth(in, s, &device.context, 0, 0), gdi.width("short"));
  // The first call after enabling measures the row, stores the width and adds the valid bit; the
  // enabled bit has to survive that.
  EXPECT_EQ(cache->state, RZ_LC_ENABLED | RZ_LC_WIDTH_VALID);
  EXPECT_EQ(cache->width, gdi.width("short"));
  // The kept width stands for the other rows until the cache is cleared.
  EXPECT_EQ(rzObjectTextWidth(in, s, &device.context, 2, 0), gdi.width("short"));
  // Assigning the enabled bit alone drops RZ_LC_WIDTH_VALID. The old number is still in the width
  // field, but without the valid bit it no longer counts, so row 2 is measured afresh.
  cache->state = RZ_LC_ENABLED;
  EXPECT_EQ(rzObjectTextWidth(in, s, &device.context, 2, 0), gdi.width("a rather longer text of the third row"));
}

// Three columns show the same data with one thing changed each time: 60 wide wraps the long text,
// 600 holds it on one line, and the fixed one lacks the autosize flag. The blank text checks that
// spaces alone make no line.
const char kHeights[] =
    "column(name=s id=2 band=detail height.autosize=yes x=\"1\" y=\"10\" width=\"60\" height=\"20\")\r\n"
    "column(name=wide id=2 band=detail height.autosize=yes x=\"1\" y=\"10\" width=\"600\" height=\"20\")\r\n"
    "column(name=fixed id=2 band=detail x=\"1\" y=\"10\" width=\"60\" height=\"20\")\r\n"
    "compute(name=c band=detail height.autosize=yes expression=\"s\" x=\"1\" y=\"10\" width=\"60\" "
    "height=\"20\")\r\n"
    "text(name=t band=detail height.autosize=yes text=\"a rather longer text of the third row\" x=\"1\" y=\"10\" "
    "width=\"60\" height=\"20\")\r\n"
    "text(name=blank band=detail height.autosize=yes text=\"    \" x=\"1\" y=\"10\" width=\"60\" height=\"20\")\r\n"
    "line(name=l band=detail x1=\"1\" y1=\"10\" x2=\"50\" y2=\"10\")\r\n";

TEST(AutoHeight, TheTextsLinesInTheObjectsWidth) {
  Compiled c(Source(kHeights));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  // One line height serves all the cases because none of these objects names a font of its own.
  const int32_t line = Gdi{in, &device.context, font_of(c.named("s"))}.line_height();
  // A line height of 0 would let zero heights pass as correct and would make the remainder below
  // divide by zero.
  ASSERT_GT(line, 0);
  const struct {
    const char* name;
    int32_t row;
    int lines;  // -1: at least three
  } cases[] = {{"s", 0, 1}, {"s", 1, 0},  {"s", 2, -1}, {"wide", 2, 1}, {"c", 0, 1},
               {"c", 1, 0}, {"c", 2, -1}, {"t", 0, -1}, {"blank", 0, 0}};
  for (const auto& k : cases) {
    const int32_t h = rzObjectAutoHeight(in, c.named(k.name), &device.context, k.row);
    if (k.lines >= 0) {
      EXPECT_EQ(h, k.lines * line) << k.name << " row " << k.row;
    } else {
      // Where the long text breaks depends on the font's metrics, so the count of lines is left
      // open: at least three, and a whole number of them.
      EXPECT_GE(h, 3 * line) << k.name << " row " << k.row;
      EXPECT_EQ(h % line, 0) << k.name << " row " << k.row;
    }
    // The height for the row with autosizing is the same, without it the
    // height attribute.
    EXPECT_EQ(rzObjectRowHeight(in, c.named(k.name), &device.context, k.row, 1), h) << k.name;
    EXPECT_EQ(rzObjectRowHeight(in, c.named(k.name), &device.context, k.row, 0), 20) << k.name;
  }
  // Beyond the rows a column measures 0; objects without the autosize flag
  // and kinds that do not autosize keep their heights.
  EXPECT_EQ(rzObjectRowHeight(in, c.named("s"), &device.context, 3, 1), 0);
  // Asked directly for the automatic height, a column without the flag answers with its height
  // attribute, even on the row whose text would need more.
  EXPECT_EQ(rzObjectAutoHeight(in, c.named("fixed"), &device.context, 2), 20);
  EXPECT_EQ(rzObjectAutoHeight(in, c.named("l"), &device.context, 0), 0);
  // A line's height comes from its span, ends included: y1 and y2 are both 10, so 10 - 10 + 1 = 1.
  // The automatic height above knows no such rule and gives 0.
  EXPECT_EQ(rzObjectRowHeight(in, c.named("l"), &device.context, 0, 1), 1);
}

TEST(AutoHeight, TheCacheKeepsTheHeightWhileEnabled) {
  Compiled c(Source(kHeights));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  RZ_OBJECT* s = c.named("s");
  auto* cache = static_cast<RZ_LAYOUT_CACHE*>(s->layout_cache);
  // Taken while the cache is still disabled, so this is a true measurement to compare the kept
  // value with.
  const int32_t one = rzObjectAutoHeight(in, s, &device.context, 0);
  ASSERT_GT(one, 0);
  EXPECT_EQ(cache->state, 0);
  cache->state = RZ_LC_ENABLED;
  EXPECT_EQ(rzObjectAutoHeight(in, s, &device.context, 0), one);
  EXPECT_EQ(cache->state, RZ_LC_ENABLED | RZ_LC_HEIGHT_VALID);
  EXPECT_EQ(cache->height, one);
  // Row 1 holds only spaces and would measure 0; getting the height of row 0 proves that the kept
  // value was used. Once the valid bit is dropped below, the same call gives 0.
  EXPECT_EQ(rzObjectAutoHeight(in, s, &device.context, 1), one);
  cache->state = RZ_LC_ENABLED;
  EXPECT_EQ(rzObjectAutoHeight(in, s, &device.context, 1), 0);
}

// A detail band 60 high whose lowest object ends at 30: a margin of 30.
const char kRow[] =
    "column(name=s id=2 band=detail height.autosize=yes x=\"1\" y=\"10\" width=\"60\" height=\"20\")\r\n"
    "text(name=t band=detail text=\"x\" x=\"70\" y=\"5\" width=\"60\" height=\"10\")\r\n"
    "text(name=hidden band=detail visible=\"0\" text=\"x\" x=\"70\" y=\"100\" width=\"60\" height=\"10\")\r\n";

TEST(AutoSizeRow, TheLowestBottomKeepsTheBandsMargin) {
  Compiled c(Source(kRow, "detail(height=60 height.autosize=yes)"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  // A margin of -1 means not measured yet; the first autosized row replaces it.
  ASSERT_EQ(in->autosize_margin, -1);
  const int32_t long_text = rzObjectAutoHeight(in, c.named("s"), &device.context, 2);
  ASSERT_GT(long_text, 20);
  // The column starts at 10 and ends at 30, so the margin is 60 - 30 = 30; the hidden text, ending
  // at 110, does not count. Row 2 needs 10 + its text + 30. Row 1 has no text height at all and
  // still gives 60, so a row does not shrink below the band's height.
  const struct { int32_t row, height; } cases[] = {{0, 60}, {1, 60}, {2, 10 + 30 + long_text}};
  for (const auto& k : cases) {
    EXPECT_EQ(rzAutoSizeRowHeight(in, k.row, &device.context), k.height) << "row " << k.row;
    EXPECT_EQ(in->autosize_margin, 30);
    EXPECT_EQ(in->last_autosize_height, k.height);
  }
  // The margin stays as measured until the layout clears it.
  in->autosize_margin = 0;
  // A margin of 0 is a valid value, unlike -1, so it is used as it stands and the row ends right
  // at the column's bottom.
  EXPECT_EQ(rzAutoSizeRowHeight(in, 2, &device.context), 10 + long_text);
}

TEST(AutoSizeRow, WithoutObjectsOrAutosizingTheBandHeight) {
  Compiled empty(Source("", "detail(height=60 height.autosize=yes)"));
  ASSERT_NE(empty.in(), nullptr) << empty.error();
  Device device;
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(rzAutoSizeRowHeight(empty.in(), row, &device.context), 60);
  // With nothing to measure the margin becomes 0, neither staying at -1 nor taking the whole 60 of
  // the band.
  EXPECT_EQ(empty.in()->autosize_margin, 0);

  Compiled fixed(Source(kRow, "detail(height=60)"));
  ASSERT_NE(fixed.in(), nullptr) << fixed.error();
  RZ_INSTANCE* in = fixed.in();
  // Only row 1 gets a height of its own, so the other rows show what happens without one.
  RZ_ROW_LEVEL* level = rzRowTrailer(in->row_store->primaryRows[1])->levels[0];
  level->fixedHeight = 33;
  level->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  const struct {
    uint32_t state2;
    // The row's own 33 counts only while RZ_SF2_ROW_HEIGHTS is set. Row 2 has no such height and
    // row 5 does not exist; both give the band's 60.
    int32_t row, height;
  } cases[] = {{0, 1, 60}, {RZ_SF2_ROW_HEIGHTS, 1, 33}, {RZ_SF2_ROW_HEIGHTS, 2, 60}, {RZ_SF2_ROW_HEIGHTS, 5, 60}};
  for (const auto& k : cases) {
    in->state2 = k.state2;
    EXPECT_EQ(rzAutoSizeRowHeight(in, k.row, &device.context), k.height) << k.state2 << " row " << k.row;
  }
  EXPECT_EQ(in->autosize_margin, -1) << "no margin without autosizing";
}

TEST(AutoSizeRow, TheDeviceMeasuresInTextModeAndTheRemeasureMarkEnds) {
  Compiled c(Source(kRow, "detail(height=60 height.autosize=yes)"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  RZ_NESTED_CHILD own = {};
  // Two marks are set so the test can see that measuring ends the first and leaves the second
  // alone.
  own.state = RZ_NCS_REMEASURE | RZ_NCS_RELAYOUT;
  in->nested_child = &own;
  // Starting from another mapping mode makes the switch to MM_TEXT visible.
  SetMapMode(device.context.dc, MM_ANISOTROPIC);
  EXPECT_EQ(rzAutoSizeRowHeight(in, 0, &device.context), 60);
  EXPECT_EQ(GetMapMode(device.context.dc), MM_TEXT);
  EXPECT_EQ(own.state, RZ_NCS_RELAYOUT);
  // The nested record lives on this test's stack and is destroyed before the instance's owner, so
  // the pointer to it is taken back here.
  in->nested_child = nullptr;
  // Without autosizing the device is left as it is.
  in->detail_band->height_autosize = 0;
  SetMapMode(device.context.dc, MM_ANISOTROPIC);
  EXPECT_EQ(rzAutoSizeRowHeight(in, 0, &device.context), 60);
  EXPECT_EQ(GetMapMode(device.context.dc), MM_ANISOTROPIC);
}

TEST(Measure, ColumnsOfLaterRowsInAnNupRow) {
  // Two rows side by side: the second column shows the row after the one
  // being measured.
  Compiled c(
      Source("column(name=first id=2 band=detail height.autosize=yes x=\"1\" y=\"1\" width=\"60\" "
             "height=\"20\")\r\n"
             "column(name=second id=2 row_in_detail=2 band=detail height.autosize=yes x=\"100\" y=\"1\" "
             "width=\"60\" height=\"20\")\r\n",
             "detail(height=60)", "processing=0 rows_per_detail=2"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device device;
  RZ_OBJECT* first = c.named("first");
  RZ_OBJECT* second = c.named("second");
  // The source counts places from 1 and the object keeps an offset from 0, so row_in_detail=2 is
  // stored as 1.
  ASSERT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(second)->row_in_detail, 1);
  const Gdi gdi{in, &device.context, font_of(second)};
  EXPECT_EQ(rzObjectTextWidth(in, first, &device.context, 1, 0), gdi.width("   "));
  // Measuring row 1, the second column adds its offset and shows row 1 + 1 = 2, the long text,
  // while the first shows the blanks of row 1.
  EXPECT_EQ(rzObjectTextWidth(in, second, &device.context, 1, 0), gdi.width("a rather longer text of the third row"));
  // Row 2 + 1 = 3 is past the last row: the width falls back to the attribute, 60, whereas the
  // height below becomes 0.
  EXPECT_EQ(rzObjectTextWidth(in, second, &device.context, 2, 0), 60);
  EXPECT_EQ(rzObjectRowHeight(in, first, &device.context, 1, 1), 0);
  EXPECT_EQ(rzObjectRowHeight(in, second, &device.context, 1, 1), rzObjectRowHeight(in, first, &device.context, 2, 1));
  EXPECT_GT(rzObjectRowHeight(in, second, &device.context, 1, 1), 0);
  EXPECT_EQ(rzObjectRowHeight(in, second, &device.context, 2, 1), 0);
}

TEST(Measure, TheScreenDeviceWhileMeasuringWithScreenMetrics) {
  Compiled c(Source(std::string(kWidths) +
                    "column(name=tall id=2 band=detail height.autosize=yes x=\"1\" y=\"10\" width=\"60\" "
                    "height=\"20\")\r\n"));
  ASSERT_NE(c.in(), nullptr) << c.error();
  RZ_INSTANCE* in = c.in();
  Device screen;
  // A copy, so that clearing its device leaves the real context usable for the expected width.
  RZ_DRAW_CONTEXT context = screen.context;
  context.dc = nullptr;  // only the screen device can measure
  RZ_OBJECT* left = c.named("left");
  const int32_t measured = Gdi{in, &screen.context, font_of(left)}.width("Hello");
  ASSERT_GT(measured, 0);
  EXPECT_EQ(rzObjectTextWidth(in, left, &context, 0, 0), 0);
  EXPECT_EQ(rzObjectAutoHeight(in, c.named("tall"), &context, 0), 0);
  // The bit is added to the state, and from here the null device no longer matters: the width
  // equals the one measured on the screen.
  in->state2 |= RZ_SF2_SCREEN_TEXT_METRICS;
  EXPECT_EQ(rzObjectTextWidth(in, left, &context, 0, 0), measured);
  EXPECT_GT(rzObjectAutoHeight(in, c.named("tall"), &context, 0), 0);
}

}  // namespace
