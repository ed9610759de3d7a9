// The head entry: every attribute stored where it belongs, the checks
// that fail the entry, the defaults, and the rich-text settings.
#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "core/api/rzcompile.h"
#include "rzcompile_fixture.h"

namespace {

using rztest::Compiled;

// Wraps the attributes in a whole source text. An empty string gives "rowscriber()", which the
// cases below use to look at the defaults.
std::string head(const std::string& attributes) { return "release 7; rowscriber(" + attributes + ")"; }

// One compiled source and one number to look up in its instance.
struct Stored {
  const char* attributes;
  // Returns int64_t so that signed and unsigned fields of any width here compare without changing
  // value, for example a 16-bit grid colour of -1.
  std::function<int64_t(const RZ_INSTANCE*)> field;
  int64_t expected;
};

// Reduces a flag to 0 or 1, so the expected value does not depend on the position of the bit.
int64_t bit(uint32_t word, uint32_t mask) { return (word & mask) != 0; }

// Goes through the full compile and not only the head entry, so a case also shows that the value
// survives the later steps. Beside plain values the table holds defaults, upper-case words, a
// repeated word where the last one wins, and the selected.mouse default that follows the style.
TEST(Head, EveryAttributeIsStoredInItsField) {
  const Stored cases[] = {
      {"color=255", [](const RZ_INSTANCE* in) { return in->background_color; }, 255},
      {"processing=3", [](const RZ_INSTANCE* in) { return in->presentation_style; }, 3},
      {"units=3", [](const RZ_INSTANCE* in) { return in->units; }, 3},
      {"print.buttons=yes", [](const RZ_INSTANCE* in) { return bit(in->state3, RZ_SF3_PRINT_BUTTONS); }, 1},
      {"print.margin.left=11", [](const RZ_INSTANCE* in) { return in->print.margin_left; }, 11},
      {"print.margin.right=12", [](const RZ_INSTANCE* in) { return in->print.margin_right; }, 12},
      {"print.margin.top=13", [](const RZ_INSTANCE* in) { return in->print.margin_top; }, 13},
      {"print.margin.bottom=-14", [](const RZ_INSTANCE* in) { return in->print.margin_bottom; }, -14},
      {"print.orientation=2", [](const RZ_INSTANCE* in) { return in->print.orientation; }, 2},
      {"print.preview=yes", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_PRINT_PREVIEW); }, 1},
      {"print.prompt=yes", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_PRINT_PROMPT); }, 1},
      {"print.paper.size=32000", [](const RZ_INSTANCE* in) { return in->print.paper_size; }, 32000},
      {"print.paper.source=7", [](const RZ_INSTANCE* in) { return in->print.paper_source; }, 7},
      {"print.color=2", [](const RZ_INSTANCE* in) { return in->print.color; }, 2},
      {"print.copies=3", [](const RZ_INSTANCE* in) { return in->print.copies; }, 3},
      {"print.duplex=3", [](const RZ_INSTANCE* in) { return in->print.duplex; }, 3},
      {"print.quality=4", [](const RZ_INSTANCE* in) { return in->print.quality; }, 4},
      {"print.scale=150", [](const RZ_INSTANCE* in) { return in->print.scale; }, 150},
      {"print.collate=no", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_PRINT_COLLATE); }, 0},
      {"", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_PRINT_COLLATE); }, 1},
      {"print.page.rangeinclude=2", [](const RZ_INSTANCE* in) { return in->print.page_range_include; }, 2},
      {"rows_per_detail=3", [](const RZ_INSTANCE* in) { return in->rows_per_detail; }, 3},
      {"", [](const RZ_INSTANCE* in) { return in->rows_per_detail; }, 1},
      {"timer_interval=500", [](const RZ_INSTANCE* in) { return in->timer_interval; }, 500},
      {"font.bias=2", [](const RZ_INSTANCE* in) { return in->font_bias; }, 2},
      {"label.width=101", [](const RZ_INSTANCE* in) { return in->label.width; }, 101},
      {"label.height=102", [](const RZ_INSTANCE* in) { return in->label.height; }, 102},
      {"label.columns=3", [](const RZ_INSTANCE* in) { return in->label.columns; }, 3},
      {"label.columns.spacing=4", [](const RZ_INSTANCE* in) { return in->label.columns_spacing; }, 4},
      {"label.rows=5", [](const RZ_INSTANCE* in) { return in->label.rows; }, 5},
      {"label.rows.spacing=6", [](const RZ_INSTANCE* in) { return in->label.rows_spacing; }, 6},
      {"label.topdown=yes", [](const RZ_INSTANCE* in) { return in->label.topdown; }, 1},
      {"label.sheet=yes", [](const RZ_INSTANCE* in) { return in->label.sheet; }, 1},
      {"label.ellipse_height=7", [](const RZ_INSTANCE* in) { return in->label.ellipse_height; }, 7},
      {"label.ellipse_width=8", [](const RZ_INSTANCE* in) { return in->label.ellipse_width; }, 8},
      {"label.shape=ELLIPSE", [](const RZ_INSTANCE* in) { return in->label.shape; }, 3},
      {"label.shape=oval", [](const RZ_INSTANCE* in) { return in->label.shape; }, 3},
      {"label.shape=rectangle", [](const RZ_INSTANCE* in) { return in->label.shape; }, 5},
      {"label.shape=roundrectangle", [](const RZ_INSTANCE* in) { return in->label.shape; }, 6},
      {"", [](const RZ_INSTANCE* in) { return in->label.shape; }, 6},
      {"grid.color=65535", [](const RZ_INSTANCE* in) { return in->grid_color; }, -1},
      {"grid.color=255", [](const RZ_INSTANCE* in) { return in->grid_color; }, 255},
      {"", [](const RZ_INSTANCE* in) { return in->grid_color; }, -1},
      {"grid.columnmove=no", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_GRID_COLUMNMOVE); }, 0},
      {"", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_GRID_COLUMNMOVE); }, 1},
      {"grid.lines=2", [](const RZ_INSTANCE* in) { return in->grid_lines; }, 2},
      {"row.resize=1", [](const RZ_INSTANCE* in) { return in->row_resize; }, 1},
      {"print.columns.width=300", [](const RZ_INSTANCE* in) { return in->print.columns_width; }, 300},
      {"print.columns=2", [](const RZ_INSTANCE* in) { return in->print.columns; }, 2},
      {"", [](const RZ_INSTANCE* in) { return in->print.columns; }, 1},
      {"print.preview.buttons=yes",
       [](const RZ_INSTANCE* in) { return bit(in->state3, RZ_SF3_PRINT_PREVIEW_BUTTONS); }, 1},
      {"htmlrz=yes", [](const RZ_INSTANCE* in) { return bit(in->state3, RZ_SF3_HTMLRZ); }, 1},
      {"nouserprompt=yes", [](const RZ_INSTANCE* in) { return bit(in->state2, RZ_SF2_NO_USER_INTERFACE); }, 1},
      {"processing=1", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_SELECTED_MOUSE); }, 1},
      {"processing=4", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_SELECTED_MOUSE); }, 1},
      {"processing=0", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_SELECTED_MOUSE); }, 0},
      {"processing=1 selected.mouse=no", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_SELECTED_MOUSE); },
       0},
      {"selected.mouse=yes", [](const RZ_INSTANCE* in) { return bit(in->state1, RZ_SF1_SELECTED_MOUSE); }, 1},
      {"units=1 units=2", [](const RZ_INSTANCE* in) { return in->units; }, 2},
      {"COLOR=1 Processing=2", [](const RZ_INSTANCE* in) { return in->presentation_style; }, 2},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Each case gets a compile of its own, so no value carries over from the case before.
    Compiled r(head(c.attributes).c_str());
    // A source that does not compile ends the whole test here, because the next line reads the
    // instance; a wrong value only marks its case and the loop goes on.
    ASSERT_NE(r.instance, nullptr) << r.error;
    EXPECT_EQ(c.field(r.instance), c.expected);
  }
}

// Each text has a field of its own, so distinct texts show that none lands in its neighbour's.
TEST(Head, TextsAreKeptAsWritten) {
  Compiled r(head("message.title=\"T\" print.documentname=\"Doc\" print.filename=\"out.prn\" "
                  "print.page.range=\"1-3\" label.name=\"Avery\" pointer=\"Cross!\"")
                 .c_str());
  ASSERT_NE(r.instance, nullptr) << r.error;
  RZ_INSTANCE* in = r.instance;
  EXPECT_STREQ(in->message_title, "T");
  EXPECT_STREQ(in->print.document_name, "Doc");
  EXPECT_STREQ(in->print.file_name, "out.prn");
  EXPECT_STREQ(in->print.page_range, "1-3");
  EXPECT_STREQ(in->label.name, "Avery");
  // The pointer text became its statement in the finishing pass.
  const RZ_STMT_POINTER_T* pointer = static_cast<const RZ_STMT_POINTER_T*>(in->pointer);
  ASSERT_NE(pointer, nullptr);
  // The head entry stores the bare characters in this field; the kind shows that they were
  // replaced by a statement, whose constant holds the text.
  EXPECT_EQ(pointer->h.kind, RZX_STMT_POINTER);
  EXPECT_STREQ(pointer->constant, "Cross!");
}

// The second entry names only the color. Units go from 2 back to 0 and rows_per_detail from 3 back
// to 1, as these are the initial values, while the document name stays because take_text skips a
// text that was not given.
TEST(Head, ASecondHeadEntrySetsNumbersAgainAndKeepsTexts) {
  Compiled r("release 7; rowscriber(units=2 print.documentname=\"Doc\" rows_per_detail=3) rowscriber(color=5)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  EXPECT_EQ(r.instance->units, 0);
  EXPECT_EQ(r.instance->rows_per_detail, 1);
  EXPECT_EQ(r.instance->background_color, 5);
  EXPECT_STREQ(r.instance->print.document_name, "Doc");
}

// The numbers lie one step outside their range, such as 8 for processing with its limit of 7. The
// others have a wrong form: a shape that is unknown or in quotes, a number for a yes/no word, a
// missing "=" or value, a text without quotes, or a word the head entry does not read.
TEST(Head, ValuesOutsideTheirChecksFailTheEntry) {
  const char* const cases[] = {
      "processing=8", "processing=-1", "units=4", "rows_per_detail=0", "row.resize=0", "print.paper.size=32001",
      "print.paper.source=32001", "print.orientation=4", "print.color=3", "print.copies=-1", "print.duplex=4",
      "print.quality=5", "print.scale=-1", "print.columns=0", "print.columns.width=0", "label.shape=circle",
      "label.shape=\"oval\"", "print.preview=1", "color", "color 1", "zoom=100", "print.preview.zoom=100",
      "data=1", "column.count=1", "message.title=T", "nosuchword=1",
  };
  for (const char* attributes : cases) {
    SCOPED_TRACE(attributes);
    Compiled r(head(attributes).c_str());
    // One bad attribute fails the whole compile, not only the entry: there is no instance, and a
    // message is left.
    EXPECT_EQ(r.instance, nullptr);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(Head, AFailedEntryStoresNothing) {
  // This text starts behind the opening parenthesis, where rzCompileHead begins to read. The units
  // and the color are valid and are read before processing=9 breaks its limit of 7.
  rztest::ReaderState s("units=2 color=5 processing=9)");
  EXPECT_NE(rzCompileHead(&s.cs), 0);
  EXPECT_EQ(s.instance()->units, 0);
  // Zero is neither the 5 that was read nor the default 0x40000000, so not even the defaults were
  // written.
  EXPECT_EQ(s.instance()->background_color, 0);
}

// Both words act on one bit with opposite senses, so the pairs appear in both orders: the later
// word decides. The last case has no crosstab word and must leave the bit set.
TEST(Head, CrosstabWordsChangeTheCompileStateBitInOrder) {
  struct Crosstab {
    const char* attributes;
    // The flags put into the compile state before the entry is read, and those expected after it.
    uint8_t before, after;
  };
  const Crosstab cases[] = {
      {"crosstab.dynamic=yes", 0, RZ_CSF_CROSSTAB_DYNAMIC},
      {"crosstab.dynamic=no", RZ_CSF_CROSSTAB_DYNAMIC, 0},
      {"crosstab.ignorenew=no", 0, RZ_CSF_CROSSTAB_DYNAMIC},
      {"crosstab.ignorenew=yes", RZ_CSF_CROSSTAB_DYNAMIC, 0},
      {"crosstab.dynamic=yes crosstab.ignorenew=yes", 0, 0},
      {"crosstab.ignorenew=yes crosstab.dynamic=yes", 0, RZ_CSF_CROSSTAB_DYNAMIC},
      {"units=1", RZ_CSF_CROSSTAB_DYNAMIC, RZ_CSF_CROSSTAB_DYNAMIC},
  };
  for (const Crosstab& c : cases) {
    SCOPED_TRACE(c.attributes);
    // The closing parenthesis ends the attribute list; without it the entry would not be complete.
    rztest::ReaderState s((std::string(c.attributes) + ")").c_str());
    // Has to come before the call, which copies the flags at its start.
    s.cs.crosstab_flags = c.before;
    ASSERT_EQ(rzCompileHead(&s.cs), 0);
    EXPECT_EQ(s.cs.crosstab_flags, c.after);
  }
}

// These tokens go to the compile state and not to the instance, so the test calls the entry
// directly and looks there.
TEST(Head, OleClientTextsWaitInTheCompileState) {
  rztest::ReaderState s("ole.client.class=\"a\" ole.client.name=\"b\" ole.client.name=\"c\")");
  ASSERT_EQ(rzCompileHead(&s.cs), 0);
  ASSERT_NE(s.cs.ole_client_class, nullptr);
  ASSERT_NE(s.cs.ole_client_name, nullptr);
  EXPECT_STREQ(s.cs.ole_client_class->text, "a");
  // The name was given twice and the later token replaced "b".
  EXPECT_STREQ(s.cs.ole_client_name->text, "c");
}

// Four parts: another style stores nothing, the defaults, each flag changed alone, and the
// remaining fields.
TEST(Head, RichTextSettingsAreStoredForTheRichTextStyleOnly) {
  Compiled plain(head("processing=1 richtext.wordwrap=no richtext.backcolor=5").c_str());
  ASSERT_NE(plain.instance, nullptr) << plain.error;
  // The rich-text words are accepted under the grid style, yet no settings block is made for them.
  EXPECT_EQ(plain.instance->richtext, nullptr);

  Compiled defaults(head("processing=7 units=1").c_str());
  ASSERT_NE(defaults.instance, nullptr) << defaults.error;
  const RZ_RICHTEXT_SETTINGS* rt = defaults.instance->richtext;
  ASSERT_NE(rt, nullptr);
  // Exactly the three rich-text words with an initial value of 1; the whole word is compared, so a
  // stray bit would show.
  EXPECT_EQ(rt->flags, RZ_RTF_HEADERFOOTER | RZ_RTF_WORDWRAP | RZ_RTF_POPMENU);
  EXPECT_EQ(rt->back_color, 0x40000000);
  EXPECT_EQ(rt->input_field_back_color, 0x40000000);
  EXPECT_EQ(rt->units_scale, 2540);

  // A change against the default flags: the bits an attribute adds and the bits it takes away.
  struct Flag {
    const char* attribute;
    uint32_t set, cleared;
  };
  const Flag flags[] = {
      {"richtext.headerfooter=no", 0, RZ_RTF_HEADERFOOTER},
      {"richtext.wordwrap=no", 0, RZ_RTF_WORDWRAP},
      {"richtext.popmenu=no", 0, RZ_RTF_POPMENU},
      {"richtext.pictureframe=yes", RZ_RTF_PICTUREFRAME, 0},
      {"richtext.inputfieldnamesvisible=yes", RZ_RTF_INPUTFIELDNAMESVISIBLE, 0},
      {"richtext.inputfieldsvisible=yes", RZ_RTF_INPUTFIELDSVISIBLE, 0},
      {"richtext.tabsvisible=yes", RZ_RTF_TABSVISIBLE, 0},
      {"richtext.spacesvisible=yes", RZ_RTF_SPACESVISIBLE, 0},
      {"richtext.returnsvisible=yes", RZ_RTF_RETURNSVISIBLE, 0},
      {"richtext.tabbar=yes", RZ_RTF_TABBAR, 0},
      {"richtext.rulerbar=yes", RZ_RTF_RULERBAR, 0},
      {"richtext.toolbar=yes", RZ_RTF_TOOLBAR, 0},
      {"richtext.readonly=yes", RZ_RTF_DISPLAYONLY, 0},
      {"richtext.displayonly=yes", RZ_RTF_DISPLAYONLY, 0},
  };
  // Read-only and display-only expect the same bit, as the two words are stored as one setting.
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.attribute);
    Compiled r(head(std::string("processing=7 ") + f.attribute).c_str());
    ASSERT_NE(r.instance, nullptr) << r.error;
    // Starts from the flags of the defaults compile above, so a case fails too when its word
    // disturbs another flag. For wordwrap=no the header/footer and popup menu bits must remain.
    EXPECT_EQ(r.instance->richtext->flags, (rt->flags | f.set) & ~f.cleared);
  }

  Compiled set(head("processing=7 units=2 richtext.backcolor=1 richtext.inputfieldbackcolor=2 "
                    "richtext.initialfile=\"a.rte\"")
                   .c_str());
  ASSERT_NE(set.instance, nullptr) << set.error;
  EXPECT_EQ(set.instance->richtext->back_color, 1);
  EXPECT_EQ(set.instance->richtext->input_field_back_color, 2);
  // Units 2 is the one value with a scale of 1000; the defaults compile above used units 1 and got
  // 2540.
  EXPECT_EQ(set.instance->richtext->units_scale, 1000);
  EXPECT_STREQ(set.instance->richtext->initial_file, "a.rte");
}

// The detail entry's text lives in the same settings block as the flags. The second head entry
// must update that block and not make or clear one, or the text would be lost.
TEST(Head, ARichTextHeadUpdatesSettingsABandEntryMade) {
  Compiled r("release 7; rowscriber(processing=7) detail(text=\"body\") rowscriber(processing=7 richtext.toolbar=yes)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  ASSERT_NE(r.instance->richtext, nullptr);
  // Written between the two head entries and still there after the second.
  EXPECT_STREQ(r.instance->richtext->detail_text, "body");
  // Comes from the second entry alone, so it shows that the existing block was really updated.
  EXPECT_NE(r.instance->richtext->flags & RZ_RTF_TOOLBAR, 0u);
}

}  // namespace
