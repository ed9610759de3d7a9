// The head entry as written: every attribute the writer gives, in its
// order, from the fields of a hand-built instance.
#include <functional>

#include "writer_fixture.h"

namespace {

const char kPrint[] =
    " print.orientation=0 print.margin.left=0 print.margin.right=0 print.margin.top=0 print.margin.bottom=0"
    " print.paper.size=0 print.paper.source=0";

struct HeadCase {
  const char* what;
  std::function<void(WriterFixture&, RZ_INSTANCE*)> set;
  std::string expected;
};

class HeadTest : public WriterFixture, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadTest, WritesTheHeadLine) {
  GetParam().set(*this, in_);
  EXPECT_EQ(lines("rowscriber("), GetParam().expected) << GetParam().what;
}

std::string head(const std::string& before, const std::string& after = " selected.mouse=no") {
  return "rowscriber(units=0 timer_interval=0 color=0 processing=0" + before + kPrint + after + ")\r\n";
}

RZ_RICHTEXT_SETTINGS* richText(WriterFixture& f, RZ_INSTANCE* in, uint32_t flags) {
  in->presentation_style = RZ_STYLE_RICHTEXT;
  in->richtext = f.alloc<RZ_RICHTEXT_SETTINGS>();
  in->richtext->flags = flags;
  in->richtext->back_color = 255;
  in->richtext->input_field_back_color = 0x40000000;
  return in->richtext;
}

const uint32_t kRichTextDefaults = RZ_RTF_HEADERFOOTER | RZ_RTF_WORDWRAP | RZ_RTF_POPMENU;

INSTANTIATE_TEST_SUITE_P(
    Attributes, HeadTest,
    ::testing::Values(
        HeadCase{"nothing set", [](WriterFixture&, RZ_INSTANCE*) {}, head("")},
        HeadCase{"the leading numbers",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->units = 3;
                   in->timer_interval = 250;
                   in->background_color = 0x40000000;
                   in->presentation_style = 3;
                 },
                 "rowscriber(units=3 timer_interval=250 color=1073741824 processing=3" + std::string(kPrint) +
                     " selected.mouse=no)\r\n"},
        HeadCase{"a negative colour", [](WriterFixture&, RZ_INSTANCE* in) { in->background_color = -1; },
                 "rowscriber(units=0 timer_interval=0 color=-1 processing=0" + std::string(kPrint) +
                     " selected.mouse=no)\r\n"},
        HeadCase{"pointer and document name, escaped",
                 [](WriterFixture& f, RZ_INSTANCE* in) {
                   in->pointer = f.statement("if(a=\"x\",'Arrow!','Beam!')", RZX_STMT_POINTER, true);
                   in->print.document_name = f.text("a\"b\\c~d");
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=0 pointer=\"if(a=~\"x~\",'Arrow!','Beam!')\" "
                 " print.documentname=\"a~\"b~\\c~~d\" " +
                     std::string(kPrint) + " selected.mouse=no)\r\n"},
        HeadCase{"print settings",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->print.orientation = 2;
                   in->print.margin_left = 10;
                   in->print.margin_right = 20;
                   in->print.margin_top = 30;
                   in->print.margin_bottom = -40;
                   in->print.paper_size = 32000;
                   in->print.paper_source = 0xFFFF;  // a 16-bit field: its signed value
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=0 print.orientation=2 print.margin.left=10"
                 " print.margin.right=20 print.margin.top=30 print.margin.bottom=-40 print.paper.size=32000"
                 " print.paper.source=-1 selected.mouse=no)\r\n"},
        HeadCase{"print switches and columns",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->state2 |= RZ_SF2_PRINT_PROMPT;
                   in->state3 |= RZ_SF3_PRINT_BUTTONS | RZ_SF3_PRINT_PREVIEW_BUTTONS;
                   in->print.columns = 2;
                   in->print.columns_width = 1500;
                 },
                 head("", " print.prompt=yes print.buttons=yes print.preview.buttons=yes print.columns=2"
                          " print.columns.width=1500 selected.mouse=no")},
        HeadCase{"print columns without a width",
                 [](WriterFixture&, RZ_INSTANCE* in) { in->print.columns = 3; },
                 head("", " print.columns=3 selected.mouse=no")},
        HeadCase{"one print column is not written",
                 [](WriterFixture&, RZ_INSTANCE* in) { in->print.columns_width = 1500; }, head("")},
        HeadCase{"grid: lines, column move off, selected mouse",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->presentation_style = RZ_STYLE_GRID;
                   in->grid_lines = 2;
                   in->state1 |= RZ_SF1_SELECTED_MOUSE;
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=1" + std::string(kPrint) +
                     " grid.lines=2 grid.columnmove=no selected.mouse=yes)\r\n"},
        HeadCase{"crosstab with column move",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->presentation_style = RZ_STYLE_CROSSTAB;
                   in->state2 |= RZ_SF2_GRID_COLUMNMOVE;
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=4" + std::string(kPrint) +
                     " grid.lines=0 selected.mouse=no)\r\n"},
        HeadCase{"grid settings outside the grid styles are not written",
                 [](WriterFixture&, RZ_INSTANCE* in) { in->grid_lines = 2; }, head("")},
        HeadCase{"row resize and rows per detail",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->row_resize = 1;
                   in->rows_per_detail = 3;
                 },
                 head("", " selected.mouse=no row.resize=1 rows_per_detail=3")},
        HeadCase{"label block",
                 [](WriterFixture& f, RZ_INSTANCE* in) {
                   in->presentation_style = RZ_STYLE_LABEL;
                   in->rows_per_detail = 3;  // not written for labels
                   in->label = {f.text("Avery \"5160\""), 2625, 1000, 10, 5, 3, 125, 1, 0, RZ_OBJ_ELLIPSE, 7, 8};
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=2" + std::string(kPrint) +
                     " selected.mouse=no label.name=\"Avery ~\"5160~\"\" label.width=2625 label.height=1000"
                     " label.rows=10 label.rows.spacing=5 label.columns=3 label.columns.spacing=125"
                     " label.topdown=yes label.sheet=no label.shape=oval label.ellipse_height=7"
                     " label.ellipse_width=8)\r\n"},
        HeadCase{"label without name, rectangle",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->presentation_style = RZ_STYLE_LABEL;
                   in->label.shape = RZ_OBJ_RECTANGLE;
                   in->label.sheet = 1;
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=2" + std::string(kPrint) +
                     " selected.mouse=no label.name=\"\" label.width=0 label.height=0 label.rows=0"
                     " label.rows.spacing=0 label.columns=0 label.columns.spacing=0 label.topdown=no"
                     " label.sheet=yes label.shape=rectangle label.ellipse_height=0 label.ellipse_width=0)\r\n"},
        HeadCase{"label shape of another code",
                 [](WriterFixture&, RZ_INSTANCE* in) {
                   in->presentation_style = RZ_STYLE_LABEL;
                   in->label.shape = RZ_OBJ_LINE;
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=2" + std::string(kPrint) +
                     " selected.mouse=no label.name=\"\" label.width=0 label.height=0 label.rows=0"
                     " label.rows.spacing=0 label.columns=0 label.columns.spacing=0 label.topdown=no"
                     " label.sheet=no label.shape=roundrectangle label.ellipse_height=0 label.ellipse_width=0)\r\n"},
        HeadCase{"rich text at its defaults",
                 [](WriterFixture& f, RZ_INSTANCE* in) { richText(f, in, kRichTextDefaults); },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=7" + std::string(kPrint) +
                     " selected.mouse=no richtext.inputfieldbackcolor=1073741824 richtext.backcolor=255 )\r\n"},
        HeadCase{"rich text with every setting away from its default",
                 [](WriterFixture& f, RZ_INSTANCE* in) {
                   richText(f, in,
                            RZ_RTF_PICTUREFRAME | RZ_RTF_INPUTFIELDNAMESVISIBLE | RZ_RTF_INPUTFIELDSVISIBLE |
                                RZ_RTF_TABSVISIBLE | RZ_RTF_SPACESVISIBLE | RZ_RTF_RETURNSVISIBLE | RZ_RTF_TABBAR |
                                RZ_RTF_RULERBAR | RZ_RTF_TOOLBAR | RZ_RTF_DISPLAYONLY);
                 },
                 "rowscriber(units=0 timer_interval=0 color=0 processing=7" + std::string(kPrint) +
                     " selected.mouse=no richtext.inputfieldbackcolor=1073741824 richtext.backcolor=255 "
                     " richtext.headerfooter=no richtext.popmenu=no richtext.wordwrap=no"
                     " richtext.inputfieldnamesvisible=yes richtext.inputfieldsvisible=yes"
                     " richtext.pictureframe=yes richtext.tabsvisible=yes richtext.returnsvisible=yes"
                     " richtext.spacesvisible=yes richtext.tabbar=yes richtext.rulerbar=yes richtext.toolbar=yes"
                     " richtext.displayonly=yes)\r\n"},
        HeadCase{"rich-text settings of another style are not written",
                 [](WriterFixture& f, RZ_INSTANCE* in) {
                   richText(f, in, 0);
                   in->presentation_style = 0;
                 },
                 head("")}));

}  // namespace
