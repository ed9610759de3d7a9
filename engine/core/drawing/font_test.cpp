// Logical fonts from an object's font attributes (every field, the family
// and pitch codes, heights in points at the device's or the screen's
// resolution and the zooms, heights in units, the face's length, which
// attributes make a font vary by row) and the instance's font cache.
#include <string.h>

#include <string>

#include "drawing_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::FontSource;

// The font record must exist, so each test asserts s.font() before it calls this. varies receives
// 1 when an attribute that counts as varying by row holds an expression, else 0.
LOGFONTA logical_font(const FontSource& s, HDC dc, int* varies = nullptr) {
  LOGFONTA lf;
  memset(&lf, 0x5A, sizeof lf);  // what is not set must come out zero
  int v = rzCreateObjectFont(s.instance(), s.font(), &lf, dc);
  if (varies) *varies = v;
  return lf;
}

TEST(ObjectFont, EveryAttributeFillsItsField) {
  // The numbers differ from field to field, so a value stored in the wrong one shows up.
  // Strikethrough 2 and underline 3 also show that these are copied as bytes and not reduced to 0
  // or 1.
  FontSource s(
      "font.charset=\"128\" font.face=\"Arial\" font.family=\"2\" font.height=\"-10\" font.italic=\"1\" "
      "font.pitch=\"1\" font.strikethrough=\"2\" font.weight=\"700\" font.width=\"5\" font.underline=\"3\" "
      "font.orientation=\"900\" font.escapement=\"450\"");
  ASSERT_NE(s.font(), nullptr) << s.error();
  Canvas canvas(4, 4);
  int varies = -1;
  LOGFONTA lf = logical_font(s, canvas.dc(), &varies);
  EXPECT_EQ(lf.lfCharSet, 128);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS | FIXED_PITCH);
  // 10 points at 96 pixels an inch are 10 * 96 / 72 = 13.33, rounded to 13; the sign stays
  // negative.
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfStrikeOut, 2);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfWidth, 5);
  EXPECT_EQ(lf.lfUnderline, 3);
  EXPECT_EQ(lf.lfOrientation, 900);
  EXPECT_EQ(lf.lfEscapement, 450);
  // Precision and quality stay zero here because make_font sets them in its own copy, per target
  // device. The logical font that serves as the cache key does not carry them.
  EXPECT_EQ(lf.lfOutPrecision, 0);
  EXPECT_EQ(lf.lfQuality, 0);
  EXPECT_EQ(varies, 0) << "constants only";

  FontSource none("");
  ASSERT_NE(none.font(), nullptr) << none.error();
  LOGFONTA zero;
  memset(&zero, 0, sizeof zero);
  LOGFONTA absent = logical_font(none, canvas.dc());
  // The whole structure is compared, with the bytes after the face's terminator, because
  // find_or_add looks fonts up by memcmp too: one stray byte would give equal fonts separate cache
  // entries.
  EXPECT_EQ(memcmp(&absent, &zero, sizeof zero), 0) << "no attribute: an all-zero font";
}

TEST(ObjectFont, FamilyAndPitchShareTheirByte) {
  // The family goes into the high nibble and the pitch into the low bits: family 3 with pitch 1
  // gives 0x30 | 1 = 0x31. Families outside 1 to 5 and pitches other than 1 and 2 add nothing, so
  // 6 with 3 comes out as 0.
  const struct {
    int family, pitch;
    BYTE expected;
  } cases[] = {
      {0, 0, FF_DONTCARE},           {1, 0, FF_ROMAN},
      {2, 2, FF_SWISS | VARIABLE_PITCH}, {3, 1, FF_MODERN | FIXED_PITCH},
      {4, 0, 0x40 /* script */},     {5, 2, 0x50 /* decorative */ | VARIABLE_PITCH},
      {6, 3, FF_DONTCARE},           {-1, 0, FF_DONTCARE},
  };
  Canvas canvas(4, 4);
  for (const auto& c : cases) {
    FontSource s("font.family=\"" + std::to_string(c.family) + "\" font.pitch=\"" + std::to_string(c.pitch) + "\"");
    ASSERT_NE(s.font(), nullptr) << s.error();
    EXPECT_EQ(logical_font(s, canvas.dc()).lfPitchAndFamily, c.expected) << c.family << " " << c.pitch;
  }
}

TEST(ObjectFont, AFaceKeepsAtMostThirtyOneCharacters) {
  const std::string long_face(40, 'f');
  FontSource s("font.face=\"" + long_face + "\"");
  ASSERT_NE(s.font(), nullptr) << s.error();
  Canvas canvas(4, 4);
  LOGFONTA lf = logical_font(s, canvas.dc());
  // LF_FACESIZE is 32 and one byte is kept for the terminator, which comes from clearing the
  // structure beforehand, since strncpy writes none when it cuts the name.
  EXPECT_EQ(std::string(lf.lfFaceName), long_face.substr(0, 31));
}

enum Device { kScreen, kPrinter };

TEST(ObjectFont, HeightsInPointsAndInUnits) {
  Canvas canvas(4, 4);
  // This printer has 300 pixels an inch against the screen's 96, so the result tells which
  // resolution was used: 10 points are 42 pixels on it and 13 on the screen.
  HDC printer = CreateDCA("WINSPOOL", "KV PNG", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
  ASSERT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 300);
  // Each zoom step divides as integers and drops the fraction: -13 * 150 / 100 gives -19, and -19
  // * 50 / 100 gives -9. The height is cut to 16 bits before its sign is tested, so 65526 becomes
  // -10 and counts as points.
  const struct {
    const char* height;
    Device device;
    bool screen_metrics, preview;
    int16_t zoom, preview_zoom;
    LONG expected;
  } cases[] = {
      {"-10", kScreen, false, false, 0, 0, -13},  // 13.33 rounds to 13
      {"-10", kScreen, false, false, 150, 0, -19},
      {"-10", kScreen, false, true, 150, 50, -9},
      {"-10", kScreen, false, false, 0, 50, -13},  // the preview zoom only while previewing
      {"-10", kPrinter, false, false, 0, 0, -42},
      {"-10", kPrinter, true, false, 0, 0, -13},  // measuring on the screen: its resolution
      {"-12", kScreen, false, false, 0, 0, -16},
      {"65526", kScreen, false, false, 0, 0, -13},  // a 16-bit height: -10
      {"20", kScreen, false, false, 0, 0, 20},     // units: pixels here
      {"20", kScreen, false, false, 150, 0, 30},
      {"20", kScreen, false, true, 150, 50, 15},
      {"0", kScreen, false, false, 150, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " device " << c.device << " screen " << c.screen_metrics
                                    << " preview " << c.preview << " zoom " << c.zoom << "/" << c.preview_zoom);
    // A new instance for each row, so that flags set for one row do not carry over to the next.
    FontSource s(std::string("font.height=\"") + c.height + "\"");
    ASSERT_NE(s.font(), nullptr) << s.error();
    RZ_INSTANCE* in = s.instance();
    if (c.screen_metrics) in->state2 |= RZ_SF2_SCREEN_TEXT_METRICS;
    if (c.preview) in->state1 |= RZ_SF1_PRINT_PREVIEW;
    in->zoom = c.zoom;
    in->preview_zoom = c.preview_zoom;
    EXPECT_EQ(logical_font(s, c.device == kScreen ? canvas.dc() : printer).lfHeight, c.expected);
  }
  DeleteDC(printer);
}

TEST(ObjectFont, AnExpressionOtherThanTheCharacterSetMakesTheFontVary) {
  // The tab separates an attribute's constant from its expression. A character set expression is
  // evaluated but is not among the attributes rzCreateObjectFont checks, so alone it leaves the
  // result at 0.
  const struct {
    const char* attributes;
    int varies;
  } cases[] = {
      {"font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\"", 0},
      {"font.charset=\"0\tif(1=1, 128, 0)\"", 0},
      {"font.weight=\"400\tif(1=1, 700, 400)\"", 1},
      {"font.face=\"Courier New\tif(1=1, 'Arial', 'Courier New')\"", 1},
      {"font.height=\"-10\tif(1=1, -20, -10)\"", 1},
      {"font.escapement=\"0\tif(1=1, 900, 0)\" font.charset=\"128\"", 1},
      {"font.underline=\"0\tif(1=1, 1, 0)\"", 1},
  };
  Canvas canvas(4, 4);
  for (const auto& c : cases) {
    FontSource s(c.attributes);
    ASSERT_NE(s.font(), nullptr) << c.attributes << ": " << s.error();
    int varies = -1;
    logical_font(s, canvas.dc(), &varies);
    EXPECT_EQ(varies, c.varies) << c.attributes;
  }
  // The expressions are evaluated: their constants are the values for a null.
  FontSource s("font.face=\"Courier New\tif(1=1, 'Arial', 'Courier New')\" font.height=\"-10\tif(1=1, -20, -10)\" "
               "font.charset=\"0\tif(1=1, 128, 0)\"");
  ASSERT_NE(s.font(), nullptr) << s.error();
  LOGFONTA lf = logical_font(s, canvas.dc());
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // 20 points give 26.67, rounded to 27; the constant -10 would have given -13.
  EXPECT_EQ(lf.lfHeight, -27);
  EXPECT_EQ(lf.lfCharSet, 128);
}

HFONT current_font(HDC dc) { return static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)); }

// GetObjectA returns the logical font the handle was created from, so this is the height asked for
// and not the one the font mapper chose.
LONG selected_height(HDC dc) {
  LOGFONTA lf{};
  GetObjectA(current_font(dc), sizeof lf, &lf);
  return lf.lfHeight;
}

TEST(FontCache, OneFontForEachDistinctLogicalFont) {
  FontSource s("font.face=\"Arial\" font.height=\"-10\"");
  ASSERT_NE(s.font(), nullptr) << s.error();
  RZ_INSTANCE* in = s.instance();
  Canvas canvas(4, 4);
  RZ_DRAW_CONTEXT context{};
  context.dc = canvas.dc();
  const HFONT original = current_font(canvas.dc());

  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), original) << "answers the font selected before";
  const HFONT made = current_font(canvas.dc());
  ASSERT_NE(made, original);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(made, sizeof lf, &lf), (int)sizeof lf);
  EXPECT_STRCASEEQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -13);

  // The entry is still the context's current one and its font is still selected, so rzFontSelect
  // returns that font early, without building a logical font.
  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), made);
  EXPECT_EQ(current_font(canvas.dc()), made) << "the same logical font: the same font";

  in->zoom = 150;
  // Without this the early return would keep the old size, because the zoom is read only when the
  // logical font is built again.
  s.font()->recreate = 1;  // as a change of scaling declares the caches stale
  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), made);
  const HFONT zoomed = current_font(canvas.dc());
  EXPECT_NE(zoomed, made);
  EXPECT_EQ(selected_height(canvas.dc()), -19);

  in->zoom = 0;
  s.font()->recreate = 1;
  // At zoom 0 the logical font equals the first one byte for byte, so the search finds the first
  // entry, whose screen font still exists.
  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), zoomed);
  EXPECT_EQ(current_font(canvas.dc()), made) << "taken from the cache again";

  // A font must not be deleted while it is selected into a device context, so the original goes
  // back first.
  SelectObject(canvas.dc(), original);
  rzGdiCacheFree(in, 0);
  EXPECT_EQ(GetObjectType(made), 0u) << "deleted";
  EXPECT_EQ(GetObjectType(zoomed), 0u) << "deleted";
  rzGdiCacheFree(in, 0);  // nothing left to delete

  // The fonts are made again after they were deleted.
  rzFontSelect(in, s.font(), &context, 0);
  // Compared with the original and not with made, since a new font may be given the handle value
  // of a deleted one.
  EXPECT_NE(current_font(canvas.dc()), original);
  EXPECT_EQ(selected_height(canvas.dc()), -13);
  SelectObject(canvas.dc(), original);
}

TEST(FontCache, MeasuringOnTheScreenSelectsIntoTheScreenDevice) {
  FontSource s("font.face=\"Arial\" font.height=\"-10\"");
  ASSERT_NE(s.font(), nullptr) << s.error();
  RZ_INSTANCE* in = s.instance();
  in->state2 |= RZ_SF2_SCREEN_TEXT_METRICS;
  Canvas device(4, 4), screen(4, 4);
  const HFONT device_font = current_font(device.dc()), screen_font = current_font(screen.dc());

  RZ_DRAW_CONTEXT context{};
  context.dc = device.dc();
  context.screen_dc = screen.dc();
  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), screen_font);
  EXPECT_NE(current_font(screen.dc()), screen_font);
  EXPECT_EQ(current_font(device.dc()), device_font) << "the device is left alone";

  RZ_DRAW_CONTEXT no_screen{};
  no_screen.dc = device.dc();
  // With no screen context the call returns null and selects nothing; it does not fall back to the
  // drawing device.
  EXPECT_EQ(rzFontSelect(in, s.font(), &no_screen, 0), nullptr);
  EXPECT_EQ(current_font(device.dc()), device_font);

  in->state2 &= ~RZ_SF2_SCREEN_TEXT_METRICS;
  // With the flag off the target is the device context. Neither context is a printer, so both use
  // the entry's screen slot and the same font is selected into the two at once.
  EXPECT_EQ(rzFontSelect(in, s.font(), &context, 0), device_font);
  EXPECT_EQ(current_font(device.dc()), current_font(screen.dc())) << "the one cached font";
  SelectObject(device.dc(), device_font);
  SelectObject(screen.dc(), screen_font);
}

TEST(FontCache, FreeingTheInstanceDeletesItsFonts) {
  Canvas canvas(4, 4);
  const HFONT original = current_font(canvas.dc());
  HFONT made = nullptr;
  {
    // The inner block ends the compiled instance's life while the canvas lives on, so the font's
    // deletion can be seen from outside.
    rztest::Compiled c(drawtest::text_source("font.face=\"Arial\" font.height=\"-10\"").c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    RZ_OBJECT* o = c.instance->detail_band->first_object;
    RZ_DRAW_CONTEXT context{};
  context.dc = canvas.dc();
    // The cast holds because text_source declares a single text object in the detail band.
    rzFontSelect(c.instance, reinterpret_cast<RZ_TEXT_OBJ*>(o)->font, &context, 0);
    made = current_font(canvas.dc());
    ASSERT_NE(made, original);
    SelectObject(canvas.dc(), original);
    // Checked while the instance still lives, so that the 0 after the block can only come from
    // freeing it.
    EXPECT_EQ(GetObjectType(made), (DWORD)OBJ_FONT);
  }
  EXPECT_EQ(GetObjectType(made), 0u);
}

}  // namespace
