// The style text: its keyword tables, what each section sets, the defaults
// before it and the completion after it, and the texts it refuses.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "kvcrt.h"
#include "rows_fixture.h"
#include "style_local.h"
#include "syntaxgen_fixture.h"

namespace {

using syntest::Context;

// Walks the tables by index until the count comes back 0. The comparison ignores case and must be
// strictly less, so two words differing only in case fail as well as two out of order. Each word
// must then be found again under its own id.
TEST(StyleText, KeywordTablesAreInLookupOrder) {
  const RZ_NAME_TOKEN* table = nullptr;
  int tables = 0;
  for (int i = 0; int n = rzStyleKeywordTable(i, &table); ++i, ++tables) {
    for (int k = 1; k < n; ++k)
      EXPECT_LT(_mbsicmp(reinterpret_cast<const unsigned char*>(table[k - 1].name),
                         reinterpret_cast<const unsigned char*>(table[k].name)),
                0)
          << table[k - 1].name << " before " << table[k].name;
    // Every word is found again by the lookup the parser uses.
    for (int k = 0; k < n; ++k) EXPECT_EQ(rzLookupWord(table[k].name, table, static_cast<int16_t>(n)), table[k].id);
  }
  // The loop also ends at a table that is empty by mistake, and the checks above would then pass
  // without seeing the later ones. The fixed count catches that, and has to change when a table is
  // added.
  EXPECT_EQ(tables, 8);
}

// The fields a style text leaves, each case with its check.
TEST(StyleText, SectionsSetTheirFields) {
  // Each case pairs a style text with a check that reads the context directly after parsing.
  // Expected margins and spreads are in the context's units: with units 0 at 96 dots per inch, 4
  // units make a pixel across and about 3.56 make one down.
  const struct {
    const char* style;
    std::function<void(const RZ_SYNTAXGEN&)> check;
  } cases[] = {
      {nullptr,
       [](const RZ_SYNTAXGEN& c) {
         // Defaults, and no completion: print margins 0, spreads of 1 pixel.
         EXPECT_EQ(c.style, 1u);
         EXPECT_EQ(c.printMarginLeft, 0);
         EXPECT_EQ(c.printMarginTop, 0);
         EXPECT_EQ(c.horizontalSpread, 4) << "1 pixel in base units";
         EXPECT_EQ(c.leftMargin, 4);
         EXPECT_EQ(c.detailTopMargin, 4) << "1 pixel down in base units";
         // The default is 15 pixels down: 15 x 341.33 / 96 is 53.3, kept as 53.
         EXPECT_EQ(c.verticalSpread, 53);
         EXPECT_EQ(c.color, 0x40000000u);
         EXPECT_EQ(c.textAlignment, 2);
         EXPECT_EQ(c.columnFont.lfCharSet, 128);
         EXPECT_EQ(c.textFont.lfCharSet, 0);
         EXPECT_STREQ(c.columnFont.lfFaceName, kSynGothicFace);
         EXPECT_EQ(c.htmlCellPadding, 1u);
         EXPECT_EQ(c.richHeaderFooter, 1u);
         EXPECT_EQ(c.richTabsVisible, 0u);
       }},
      {"",
       [](const RZ_SYNTAXGEN& c) {
         // An empty text gets the defaults but, like a null one, no print margins from the
         // completion.
         EXPECT_EQ(c.printMarginLeft, 0);
         EXPECT_EQ(c.pageWidth, 3072) << "three quarters of 1024 pixels, in base units";
       }},
      {"style(type=tabular)",
       [](const RZ_SYNTAXGEN& c) {
         // Completion: a quarter inch of print margin each side.
         EXPECT_EQ(c.printMarginLeft, 96);
         // A quarter inch is 24 pixels, which gives 96 units across but 85 down, because the base
         // units differ by direction.
         EXPECT_EQ(c.printMarginTop, 85);
         EXPECT_EQ(c.editFocusRectangle, 1u);
       }},
      {"style(type=group)", [](const RZ_SYNTAXGEN& c) { EXPECT_EQ(c.style, 1u) << "no group columns: tabular"; }},
      {"style(type=group) group(2 1 newpage)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.style, 6u);
         ASSERT_EQ(c.groupCount, 2);
         EXPECT_EQ(c.groupColumns[0], 2);
         EXPECT_EQ(c.groupColumns[1], 1);
         EXPECT_EQ(c.groupNewPage, 1u);
         EXPECT_EQ(c.groupResetPageCount, 0u);
         EXPECT_EQ(c.horizontalSpread, 16) << "the group completion: 4 pixels";
       }},
      {"style(type=label) rowscriber(color=5)",
       [](const RZ_SYNTAXGEN& c) {
         // The label type had set units to 2. The section read after it does not name units, and
         // they end at 0. In the next case the order is reversed and the type has the last word,
         // so order between sections matters.
         EXPECT_EQ(c.units, 0);
         EXPECT_EQ(c.color, 5u);
         EXPECT_EQ(c.processing, 2);
       }},
      {"rowscriber(units=1) style(type=label)", [](const RZ_SYNTAXGEN& c) { EXPECT_EQ(c.units, 2); }},
      {"STYLE(Type=Grid) Column(Border=3)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.processing, 1);
         EXPECT_EQ(c.columnBorder, 3);
         // Processing is 1 here, so the completion for bordered tabular styles does not apply
         // although the border is 3. With processing 0 the margin would become 4 pixels, or 16.
         EXPECT_EQ(c.leftMargin, 12) << "3 pixels";
       }},
      {"style(type=query)", [](const RZ_SYNTAXGEN& c) { EXPECT_EQ(c.query, 1u); }},
      {"style(type=form)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.style, 2u);
         EXPECT_EQ(c.columnBorder, 1);
         EXPECT_EQ(c.textBackColor, 0x40000000u);
         EXPECT_EQ(c.leftMargin, 32) << "8 pixels by the completion";
       }},
      {"column(font.face=\"Arial\")",
       [](const RZ_SYNTAXGEN& c) {
         // Naming just the face drops the defaults of that font: height 12, weight 400 and
         // character set 128 all become 0. The other font is not touched.
         EXPECT_EQ(c.columnFont.lfHeight, 0);
         EXPECT_EQ(c.columnFont.lfWeight, 0);
         EXPECT_EQ(c.columnFont.lfCharSet, 0);
         EXPECT_STREQ(c.columnFont.lfFaceName, "Arial");
         EXPECT_EQ(c.textFont.lfWeight, 400) << "the text font keeps its defaults";
       }},
      {"text(font.height=-10 font.pitch=2 font.family=3 font.weight=700 color=(-5)) column(color=+5)",
       [](const RZ_SYNTAXGEN& c) {
         // 10 x 96 / 72 is 13.3, so the height becomes 13 with the sign kept.
         EXPECT_EQ(c.textFont.lfHeight, -13) << "10 points at 96 dots per inch";
         // The family goes in the high four bits and the pitch in the low four: 3 and 2 give 0x32.
         EXPECT_EQ(c.textFont.lfPitchAndFamily, 0x32);
         EXPECT_EQ(c.textFont.lfWeight, 700);
         EXPECT_EQ(c.textColor, static_cast<uint32_t>(-5));
         EXPECT_EQ(c.columnColor, 5u);
       }},
      {"text(color=1) 5 column(color=9)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.textColor, 1u);
         // A bare number between sections ends the reading without an error. The parse still
         // returns 1 and keeps what came before the number.
         EXPECT_EQ(c.columnColor, 0u) << "the sections after a number are not read";
       }},
      {"rowscriber(label.shape=triangle label.width=300)",
       [](const RZ_SYNTAXGEN& c) {
         // A shape that is no known word leaves the shape empty and does not refuse the text; the
         // width after it is still read.
         EXPECT_STREQ(c.labelShape, "");
         EXPECT_EQ(c.labelWidth, 300);
       }},
      {"rowscriber(label.shape=ellipse print.margin.left=70000)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_STREQ(c.labelShape, "oval");
         // 70000 - 65536 is 4464. As this is not 0, the completion leaves it alone.
         EXPECT_EQ(c.printMarginLeft, 4464) << "the low 16 bits, sign-extended";
       }},
      {"crosstab(numvalues=1 columns=\"a\" computations=\"sum(amount)_with_a_long_text\" \"avg\" rows=)",
       [](const RZ_SYNTAXGEN& c) {
         ASSERT_NE(c.computations, nullptr);
         EXPECT_STREQ(c.computations, "sum(amount)_with_a_long_text");
         // The strings lie one after another, each with its terminator, and an empty string closes
         // the list. The first takes 28 bytes and a terminator, so "avg" starts at 29, its
         // terminator is at 32 and the closing one at 33, which makes 34 bytes.
         EXPECT_STREQ(c.computations + 29, "avg") << "grown past numValues x 20";
         EXPECT_GE(c.computationsSize, 34u);
         EXPECT_EQ(c.computations[33], 0);
         EXPECT_STREQ(c.crosstabColumns, "a");
         EXPECT_EQ(c.crosstabRows, nullptr) << "no string: no text, and no failure";
       }},
      {"crosstab(computations=\"sum\" \"\")",
       [](const RZ_SYNTAXGEN& c) {
         // Read while numValues is 0: the block is made to fit.
         ASSERT_NE(c.computations, nullptr);
         EXPECT_STREQ(c.computations, "sum");
         EXPECT_EQ(c.computations[4], 0) << "an empty string ends the list";
       }},
      {"style(type=richtext)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.processing, 7);
         EXPECT_EQ(c.richWordWrap, 1u);
         EXPECT_EQ(c.richBackColor, 0x40000000u);
       }},
      {"style(type=richtext) rowscriber(richtext.toolbar=yes units=2)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.richToolbar, 1u);
         // The default is 1, and naming the toolbar alone turns it to 0. The case after this one
         // has the section before the type, and there the defaults survive and the toolbar setting
         // has no effect.
         EXPECT_EQ(c.richWordWrap, 0u) << "a section read in rich text resets what it does not name";
         EXPECT_EQ(c.richInputFieldsVisible, 1u);
         EXPECT_EQ(c.richBackColor, 0u);
         EXPECT_EQ(c.richUnitsPerInch, 1000);
       }},
      {"rowscriber(richtext.toolbar=yes) style(type=richtext)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.richToolbar, 0u) << "read before the processing was rich text";
         EXPECT_EQ(c.richWordWrap, 1u);
       }},
      {"htmltable(border=2 generatecss=yes) title(\"Sales\") style(report=yes left_margin=7)",
       [](const RZ_SYNTAXGEN& c) {
         EXPECT_EQ(c.htmlBorder, 2u);
         EXPECT_EQ(c.htmlGenerateCss, 1u);
         EXPECT_STREQ(c.title, "Sales");
         EXPECT_EQ(c.report, 1u);
         EXPECT_EQ(c.editAutoHScroll, 0u);
         // A margin written in the text is taken as units and not converted from pixels; 7 pixels
         // would be 28.
         EXPECT_EQ(c.leftMargin, 7);
         EXPECT_EQ(c.given[0], 1u);
       }},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.style ? t.style : "(null)");
    // A new context for each case, so nothing set by one text can reach the next check.
    Context c;
    ASSERT_EQ(rzStyleParse(c.get(), t.style), 1) << c.errors;
    EXPECT_STREQ(c.errors, "");
    t.check(c.ctx);
  }
}

// Each text breaks one rule, named beside it. The parse must return 0, and the message must quote
// the text from its first byte, not just the part that failed.
TEST(StyleText, RefusedTextsQuoteTheWholeText) {
  const char* refused[] = {
      "colum(border=1)",                     // no section keyword
      "column(bordr=1)",                     // no attribute keyword
      "column(border 1)",                    // no "="
      "column(border=x)",                    // no number
      "column(edit.autoselect=maybe)",       // no boolean
      "style(type=pie)",                     // no style word
      "rowscriber(units=4)",                 // units out of range
      "rowscriber(processing=8)",            // no processing code of the head
      "rowscriber(rows_per_detail=0)",       // no row of a detail
      "rowscriber(rows_per_detail=1001)",    // more rows than an object holds columns
      "crosstab(numvalues=2000)",            // more values than an object holds columns
      "style(headers=1001)",                 // more header bands
      "rowscriber(label.name=5)",            // no string
      "group(1 sideways)",                   // a word of no group
      "title(5)",                            // a title without its text
      "column(border=1",                     // no ")"
  };
  for (const char* style : refused) {
    SCOPED_TRACE(style);
    Context c;
    EXPECT_EQ(rzStyleParse(c.get(), style), 0);
    const std::string want = rowstest::Cp932("スタイル文字列 '") + style + rowstest::Cp932("' は不適切です。");
    EXPECT_EQ(c.errors, want);
    // The text "group(1 sideways)" has a valid column before its bad word, and even then no group
    // column may be left counted.
    EXPECT_EQ(c->groupCount, 0);
  }
}

// The title alone is 400 bytes, so the message has to be cut. The title itself is well formed, and
// the refusal comes from the unknown section after it.
TEST(StyleText, AMessageCutToTheBufferEndsOnACharacter) {
  // Message 98 quoting a long style text of double-byte characters: the
  // 255 bytes kept end on a whole character.
  std::string style = "title(\"";
  // The trail byte equals a backslash, so code reading single bytes could take it for an escape,
  // above all just before the closing quote.
  for (int i = 0; i < 200; ++i) style += "\x95\x5c";  // a double-byte character with a trail byte of "\"
  style += "\") bad(";
  Context c;
  EXPECT_EQ(rzStyleParse(c.get(), style.c_str()), 0);
  const size_t n = strlen(c.errors);
  EXPECT_GE(n, 250u);
  EXPECT_LE(n, 255u);
  // Walking by characters ends exactly at the terminator.
  size_t i = 0;
  while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(c.errors[i])) ? 2 : 1;
  // Had the cut left a lone lead byte, the last step would jump over the terminator and give n +
  // 1.
  EXPECT_EQ(i, n);
}

// The pixel column is converted to units both ways, then a separate unit value is converted back.
// With units 0 the two directions differ: 384 units are 96 pixels across but 108 down. The
// negative row must mirror the positive one, and the one-pixel row shows rounding: 26.46 becomes
// 26, and 26 units become 1 pixel again.
TEST(StyleUnits, ConversionsAtNinetySixDotsPerInch) {
  const struct {
    int units;
    int32_t pixels, acrossUnits, downUnits;
    int32_t units96, backAcross, backDown;
  } cases[] = {
      {2, 96, 1000, 1000, 1000, 96, 96},
      {0, 96, 384, 341, 384, 96, 108},
      {0, -96, -384, -341, -384, -96, -108},
      {1, 37, 37, 37, 37, 37, 37},
      {3, 96, 2540, 2540, 2540, 96, 96},
      {3, 1, 26, 26, 26, 1, 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "units " << t.units << " value " << t.pixels);
    Context c;
    c->units = t.units;
    EXPECT_EQ(rzSynPixelsToUnitsX(c.get(), t.pixels), t.acrossUnits);
    EXPECT_EQ(rzSynPixelsToUnitsY(c.get(), t.pixels), t.downUnits);
    EXPECT_EQ(rzSynUnitsToPixelsX(c.get(), t.units96), t.backAcross);
    EXPECT_EQ(rzSynUnitsToPixelsY(c.get(), t.units96), t.backDown);
  }
}

}  // namespace
