// The layout items and texts of objects for a row: a column past the last
// row, read-only columns and the tab index, multi-line columns, the font
// text, a bitmap's file name, and texts cut on a whole character.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "core/api/rzunits.h"
#include "html_page.h"
#include "kvedit.h"
#include "kvstg.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"

namespace {

using pagetest::Page;
using rowstest::Control;
using rowstest::Cp932;

const char kColumns[] =
    "column=(type=char(10) name=a dbname=\"a\") column=(type=number name=b dbname=\"b\") "
    "column=(type=char(10) name=c dbname=\"c\") column=(type=char(10) name=d dbname=\"d\") "
    "column=(type=char(10) name=e dbname=\"e\")";
const char kFont[] = " font.face=\"Arial\" font.height=\"-10\" font.family=\"2\"";

std::string objects() {
  return std::string("column(band=detail id=1 name=a tabsequence=20 x=\"5\" y=\"6\" height=\"26\" width=\"70\"") +
         kFont + ")\r\n"
         "column(band=detail id=2 name=b tabsequence=10 x=\"80\" y=\"0\" height=\"13\" width=\"40\" protect=\"1\"" +
         kFont + ")\r\n"
         "column(band=detail id=3 name=c tabsequence=32766 x=\"120\" y=\"0\" height=\"13\" width=\"40\"" + kFont +
         ")\r\n"
         "column(band=detail id=4 name=d x=\"5~tif(getrow() = 3, 50, 5)\" y=\"40\" height=\"13\" width=\"70\")\r\n"
         "column(band=detail id=5 name=e x=\"0\" y=\"60\" height=\"13\" width=\"70\" background.mode=\"1\"" +
         kFont + ")\r\n"
         "column(band=detail id=5 name=e2 x=\"0\" y=\"80\" height=\"13\" width=\"70\" background.mode=\"1\"" +
         kFont + " font.weight=\"400~tif(getrow() = 2, 700, 400)\")\r\n"
         "bitmap(band=detail filename=\"pics\\a\\b.gif\" x=\"1\" y=\"2\" height=\"30\" width=\"40\")\r\n";
}

class Fill : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = std::make_unique<Control>(rowstest::Source(
        kColumns,
        "\"r0\", 1, \"x\", \"y\", \"z\", \"r1\", 2, \"x\", \"y\", \"z\", \"r2\", 3, \"x\", \"y\", \"z\", "
        "\"" + Cp932("表表表表表") + "\", 4, \"x\", \"y\", \"z\"",
        objects()));
    ASSERT_NE(control_->window, nullptr);
    page_ = std::make_unique<Page>(control_->in());
    page_->generator->context->tab_index_base = 100;
  }
  RZ_OBJECT* object(const char* name) {
    for (RZ_OBJECT* o = control_->in()->detail_band->first_object; o; o = o->next)
      if (o->name && std::string(o->name) == name) return o;
    return nullptr;
  }
  RZ_OBJECT* bitmap() {
    for (RZ_OBJECT* o = control_->in()->detail_band->first_object; o; o = o->next)
      if (o->kind == RZ_OBJ_BITMAP) return o;
    return nullptr;
  }
  std::string fill(RZ_OBJECT* o, int32_t row, RZ_HTML_ITEM* item) {
    std::string text(static_cast<size_t>(rzTextScratchSize(control_->in())) + 1, 'q');
    rzHtmlFillItem(page_->generator.get(), o, item, &text[0], row, 0xFFFFFF);
    return text.c_str();
  }
  std::unique_ptr<Control> control_;
  std::unique_ptr<Page> page_;
};

TEST_F(Fill, AColumnOnADataRow) {
  RZ_HTML_ITEM item{};
  EXPECT_EQ(fill(object("a"), 3, &item), Cp932("表表表表表"));
  EXPECT_EQ(item.left, 5);
  EXPECT_EQ(item.top, 6);
  EXPECT_EQ(item.width, 70);
  // 6 cells a row (5 columns) times row 3, the base 100, tab order 20 / 10.
  EXPECT_EQ(item.tab_index, 6 * 3 + 100 + 2);
  EXPECT_EQ(item.read_only, 0u);
  // 10 points at 96 dpi are 13 pixels; a height of 26 holds two lines.
  EXPECT_EQ(item.font_pixels, 13);
  EXPECT_EQ(item.multi_line, 1u);
  EXPECT_EQ(item.line_count, 2);
  EXPECT_STREQ(item.font, "10pt \"Arial\", sans-serif");
  EXPECT_EQ(item.char_width, 13 * 60 / 100);
}

// A constant attribute is converted once per generation, but again when
// the measures it was converted under change (here the zoom and the
// units), and an expression is still evaluated for each row.
TEST_F(Fill, ConstantAttributesFollowTheMeasuresAndExpressionsTheRow) {
  RZ_INSTANCE* in = control_->in();
  const int16_t zoom = in->zoom;
  const uint16_t units = in->units;
  ASSERT_EQ(units, RZ_UNITS_PIXELS);
  struct Case {
    int16_t zoom;
    uint16_t units;
    int32_t row;
    int32_t width, left;
  } cases[] = {{0, RZ_UNITS_PIXELS, 0, 70, 5},   {0, RZ_UNITS_PIXELS, 2, 70, 50},   {200, RZ_UNITS_PIXELS, 0, 140, 10},
               {200, RZ_UNITS_PIXELS, 2, 140, 100}, {200, RZ_UNITS_PIXELS, 1, 140, 10}, {0, RZ_UNITS_PIXELS, 0, 70, 5},
               // Thousandths of an inch at 96 dpi: 70 are 7 pixels, 50 are 5.
               {0, RZ_UNITS_INCH, 0, 7, 0},      {0, RZ_UNITS_INCH, 2, 7, 5}};
  for (const Case& c : cases) {
    in->zoom = c.zoom, in->units = c.units;
    RZ_HTML_ITEM item{};
    fill(object("d"), c.row, &item);
    EXPECT_EQ(item.width, c.width) << c.zoom << " " << c.units << " row " << c.row;
    EXPECT_EQ(item.left, c.left) << c.zoom << " " << c.units << " row " << c.row;
  }
  in->zoom = zoom, in->units = units;
}

// A look of constants is worked out once for each band colour it is given;
// a look with an expression is worked out for each row.
TEST_F(Fill, TheFontStepFollowsTheBandColourAndTheRow) {
  struct Case {
    const char* object;
    int32_t row;
    uint32_t band;
    uint16_t weight;
  } cases[] = {{"e", 0, 0x112233, 400},  {"e", 1, 0x445566, 400},  {"e", 2, 0x112233, 400},
               {"e2", 0, 0x112233, 400}, {"e2", 1, 0x112233, 700}, {"e2", 2, 0x445566, 400},
               {"e", 0, 0x445566, 400}};
  for (const Case& c : cases) {
    RZ_HTML_ITEM item{};
    std::string text(static_cast<size_t>(rzTextScratchSize(control_->in())) + 1, 'q');
    rzHtmlFillItem(page_->generator.get(), object(c.object), &item, &text[0], c.row, c.band);
    EXPECT_EQ(item.transparent, 1u) << c.object << " row " << c.row;
    EXPECT_EQ(item.back_color, c.band) << c.object << " row " << c.row;
    EXPECT_EQ(item.weight, c.weight) << c.object << " row " << c.row;
    EXPECT_STREQ(item.font, "10pt \"Arial\", sans-serif") << c.object;
  }
}

TEST_F(Fill, PastTheLastRowNothingIsFilled) {
  RZ_HTML_ITEM item{};
  item.left = item.width = -7;
  EXPECT_EQ(fill(object("a"), 4, &item), "");
  EXPECT_EQ(fill(object("a"), -1, &item), "");
  EXPECT_EQ(item.left, -7);
  EXPECT_EQ(item.width, -7);
}

TEST_F(Fill, ProtectedAndUntabbedColumnsAreReadOnly) {
  for (const char* name : {"b", "c"}) {
    RZ_HTML_ITEM item{};
    fill(object(name), 0, &item);
    EXPECT_EQ(item.read_only, 1u) << name;
    EXPECT_EQ(item.tab_index, RZ_HTML_NO_TAB) << name;
    EXPECT_EQ(item.multi_line, 0u) << name;
    EXPECT_EQ(item.line_count, 1) << name;
  }
}

TEST_F(Fill, ABitmapNamesItsFileWithSlashes) {
  RZ_HTML_ITEM item{};
  EXPECT_EQ(fill(bitmap(), 0, &item), "pics/a/b.gif");
  EXPECT_EQ(item.height, 30);
  EXPECT_EQ(item.width, 40);
}

TEST_F(Fill, AFontHeightInPixelsIsTakenAtTheResolution) {
  // 20 pixels (units=1) at 96 dpi are 15 points.
  RZ_COLUMN_OBJ* a = reinterpret_cast<RZ_COLUMN_OBJ*>(object("a"));
  auto* height = reinterpret_cast<RZ_STMT_INT_T*>(a->font->height);
  ASSERT_NE(height, nullptr);
  height->constant = 20;
  RZ_HTML_ITEM item{};
  fill(object("a"), 0, &item);
  EXPECT_STREQ(item.font, "15pt \"Arial\", sans-serif");
  EXPECT_EQ(item.font_pixels, 20);
}

TEST(FillMask, AnEditMaskColumnShowsItsValueThroughTheMask) {
  Control control(rowstest::Source("column=(type=number name=n dbname=\"n\")", "5551234",
                                   "column(band=detail id=1 name=n tabsequence=10 x=\"0\" y=\"0\" height=\"18\" "
                                   "width=\"80\" editmask.mask=\"###-####\")\r\n"));
  ASSERT_NE(control.window, nullptr);
  RZ_OBJECT* column = control.in()->detail_band->first_object;
  rzEditCreateControls(control.in(), column, 1);
  Page page(control.in());
  RZ_HTML_ITEM item{};
  std::string text(static_cast<size_t>(rzTextScratchSize(control.in())) + 1, '\0');
  rzHtmlFillItem(page.generator.get(), column, &item, &text[0], 0, 0xFFFFFF);
  EXPECT_STREQ(text.c_str(), "555-1234");
}

// A mask given as an expression shows each row through its own value; with
// "use format" the display format (an expression too) takes the mask's
// place. Either way the field keeps its own mask and its typed value.
TEST(FillMask, TheRowsMaskOrTheDisplayFormatShowsTheValueAndTheFieldKeepsItsOwn) {
  struct Case {
    const char* attributes;
    const char* shown[2];
  };
  const Case cases[] = {
      {"editmask.mask=\"###-####~tif(n > 6000000, '#-######', '###-####')\"", {"555-1234", "7-654321"}},
      {"editmask.mask=\"###-####\" format=\"###-###-#\" editmask.useformat=yes", {"555-123-4", "765-432-1"}},
      {"editmask.mask=\"###-####\" format=\"###-###-#~tif(n > 6000000, '##-#####', '#-######')\" "
       "editmask.useformat=yes",
       {"5-551234", "76-54321"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.attributes);
    Control control(rowstest::Source("column=(type=number name=n dbname=\"n\")", "5551234, 7654321",
                                     std::string("column(band=detail id=1 name=n tabsequence=10 x=\"0\" y=\"0\" "
                                                 "height=\"18\" width=\"80\" ") +
                                         k.attributes + ")\r\n"));
    ASSERT_NE(control.window, nullptr);
    RZ_INSTANCE* in = control.in();
    RZ_OBJECT* column = in->detail_band->first_object;
    rzEditCreateControls(in, column, 1);
    HWND field = rzEditRecord(in, rzEditRecordIndex(in, column))->main;
    KVE_FmtSetDataString(field, "1234567");
    Page page(in);
    for (int32_t row = 0; row < 2; ++row) {
      RZ_HTML_ITEM item{};
      std::string text(static_cast<size_t>(rzTextScratchSize(in)) + 1, '\0');
      rzHtmlFillItem(page.generator.get(), column, &item, &text[0], row, 0xFFFFFF);
      EXPECT_STREQ(text.c_str(), k.shown[row]) << "row " << row;
    }
    char* typed = static_cast<char*>(KVE_FmtGetData(field));
    EXPECT_STREQ(typed, "1234567") << "the field's value";
    kvstg_fee(in->pool, typed);
    const double other = 9876543;
    KVE_FORMATTED* own = KVE_FmtFormatData(field, &other);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->text, "987-6543") << "the field's own mask";
    kvstg_fee(in->pool, own);
  }
}

TEST(FillAutosize, LongTextsRaiseTheLayerBand) {
  // 11-pixel characters (a 13-pixel font on a Netscape page) in a width
  // of 45: four characters a line.
  Control control(rowstest::Source("column=(type=char(40) name=a dbname=\"a\")",
                                   "\"one two three fourteen   \"",
                                   "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"14\" "
                                   "width=\"45\" font.face=\"Arial\" font.height=\"-10\")\r\n"));
  ASSERT_NE(control.window, nullptr);
  control.in()->detail_band->height_autosize = 1;
  auto* context = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
  ASSERT_NE(rzHtmlContextInit(context, control.in()), nullptr);
  context->netscape = 1;
  RZ_HTML_LAYER_GENERATOR layers(context);
  layers.Begin(control.in());
  RZ_HTML_ITEM item{};
  std::string text(static_cast<size_t>(rzTextScratchSize(control.in())) + 1, '\0');
  rzHtmlFillItem(&layers, control.in()->detail_band->first_object, &item, &text[0], 0, 0xFFFFFF);
  ASSERT_EQ(item.char_width, 11);
  // "one", "two", "three", "fourteen" (longer than a line, a line of its
  // own): four lines of 14 pixels, three more than the object has.
  EXPECT_EQ(layers.band_extra_height, 3 * 14);
}

}  // namespace
