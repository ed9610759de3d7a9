// The frame of the written syntax (release, order, separation of two
// answers), the band entries, the sparse entry and the escaping of quoted
// texts beside double-byte characters.
#include "writer_fixture.h"

namespace {

using BandTest = WriterFixture;
using SyntaxTest = WriterFixture;

TEST_F(SyntaxTest, BeginsWithReleaseSevenAndTheHead) {
  std::string s = write();
  EXPECT_EQ(s.rfind("release 7;\r\nrowscriber(", 0), 0u) << s;
}

TEST_F(SyntaxTest, TwoSyntaxesInOneOutputAreSetOffByOneLineFeed) {
  RZ_SYNTAX_WRITER w = writer();
  rzWriteSyntax(&w);
  std::string first(w.text, w.length);
  rzWriteSyntax(&w);
  EXPECT_EQ(std::string(w.text, w.length), first + "\n" + first);
}

TEST_F(SyntaxTest, EntriesComeInTheirOrder) {
  in_->sparse_names = text("a");
  EXPECT_EQ(write(),
            "release 7;\r\n"
            "rowscriber(units=0 timer_interval=0 color=0 processing=0 print.orientation=0 print.margin.left=0"
            " print.margin.right=0 print.margin.top=0 print.margin.bottom=0 print.paper.size=0"
            " print.paper.source=0 selected.mouse=no)\r\n"
            "header(height=0 )\r\n"
            "summary(height=0 )\r\n"
            "footer(height=0 )\r\n"
            "detail(height=0 )\r\n"
            "sparse(names=\"a\")\r\n");
}

TEST_F(BandTest, HeightColourPointerAndAutosize) {
  in_->header_bands->height = 120;
  in_->header_bands->color = statement("255", RZX_STMT_INT);
  in_->detail_band->height = 76;
  in_->detail_band->pointer = statement("if(x=\"y\", 'Beam!', 'Arrow!')", RZX_STMT_POINTER, true);
  in_->detail_band->height_autosize = 1;
  in_->footer_band->height = -3;
  EXPECT_EQ(lines("header"), "header(height=120 color=\"255\" )\r\n");
  EXPECT_EQ(lines("detail"), "detail(height=76 pointer=\"if(x=~\"y~\", 'Beam!', 'Arrow!')\"  height.autosize=yes)\r\n");
  EXPECT_EQ(lines("footer"), "footer(height=-3 )\r\n");
}

TEST_F(BandTest, SeveralHeadersAreWrittenUnderTheirNumbers) {
  RZ_BAND* second = band(10);
  RZ_BAND* third = band(20);
  second->header_index = 1;
  third->header_index = 2;
  in_->header_bands->height = 5;
  in_->header_bands->next = second;
  second->previous = in_->header_bands;
  second->next = third;
  third->previous = second;
  EXPECT_EQ(lines("header"), "header[1](height=5 )\r\nheader[2](height=10 )\r\nheader[3](height=20 )\r\n");
}

TEST_F(BandTest, RichTextWritesThePartsFromItsSettings) {
  in_->presentation_style = RZ_STYLE_RICHTEXT;
  in_->richtext = alloc<RZ_RICHTEXT_SETTINGS>();
  in_->richtext->detail_text = text("Dear \"x\"");
  in_->richtext->footer_text = text("~end\\");
  in_->sparse_names = text("a");  // not written: the rich-text syntax ends after its texts
  std::string s = write();
  size_t at = s.find(")\r\n") + 3;
  EXPECT_EQ(s.substr(at),
            " detail(text=\"Dear ~\"x~\"\")\r\n"
            " header(text=\"\")\r\n"
            " footer(text=\"~~end~\\\")\r\n");
}

// Quoted texts are escaped byte by byte, except that the trail byte of a
// double-byte character is never a quote, backslash or tilde of its own.
struct EscapeCase {
  const char* text;
  const char* escaped;
};

class EscapeTest : public WriterFixture, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, SparseNamesAreEscaped) {
  in_->sparse_names = text(GetParam().text);
  EXPECT_EQ(lines("sparse"), std::string("sparse(names=\"") + GetParam().escaped + "\")\r\n");
}

TEST_P(EscapeTest, StatementSourcesAreEscaped) {
  in_->summary_band->color = statement(GetParam().text, RZX_STMT_INT, true);
  EXPECT_EQ(lines("summary"), std::string("summary(height=0 color=\"") + GetParam().escaped + "\" )\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTest,
    ::testing::Values(EscapeCase{"", ""}, EscapeCase{"plain", "plain"}, EscapeCase{"\"", "~\""},
                      EscapeCase{"\\", "~\\"}, EscapeCase{"~", "~~"}, EscapeCase{"a\"b\\c~d", "a~\"b~\\c~~d"},
                      // ソ 0x83 0x5C, 表 0x95 0x5C, × 0x81 0x7E: their trail bytes stay as they are.
                      EscapeCase{"\x83\x5C", "\x83\x5C"}, EscapeCase{"\x95\x5C\\", "\x95\x5C~\\"},
                      EscapeCase{"\x81\x7E~", "\x81\x7E~~"}, EscapeCase{"\"\x83\x5C\"", "~\"\x83\x5C~\""},
                      EscapeCase{"\x81\x7E\"\x95\x5C~\x83\x5C\\", "\x81\x7E~\"\x95\x5C~~\x83\x5C~\\"}));

}  // namespace
