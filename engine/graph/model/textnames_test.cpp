// Names of graph text settings: alignments and rotations both ways, the
// lists the settings pages show, the general number format, and the texts
// the graph writes into its anchor's syntax (quoted texts, column types).
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bgrtextnames.h"
#include "cp932_text.h"
#include "graph/api/bgrbase.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrtext.h"

namespace {

using testsupport::Cp932;

// Checks the names of alignments, rotations and setting codes in both directions, the filled combo
// boxes, general number formatting, quote escaping and column types. The fixture initialises the
// library before each test and offers a helper that runs a fill function against a real combo box
// and reads the entries back. Expected Japanese texts pass through Cp932 before they are compared
// with the loaded names. The quote cases need no fixture and run as a plain test.
class GraphNames : public ::testing::Test {
 protected:
  void SetUp() override { BGR_Init(GetModuleHandleA(nullptr)); }
  std::vector<std::string> list(int32_t (*fillList)(HWND, int32_t)) {
    // SendDlgItemMessageA finds a control by its id among the parent's children, so a hidden popup
    // with a combo box of id 100 can stand in for a dialog.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent,
                                 (HMENU)(intptr_t)100, nullptr, nullptr);
    // This entry has to be gone afterwards, which proves that the fill function resets the list
    // first.
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "stale");
    EXPECT_EQ(fillList(parent, 100), 0);
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
      char text[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
      out.push_back(text);
    }
    // Destroying the parent also destroys its child combo box.
    DestroyWindow(parent);
    return out;
  }
};

TEST_F(GraphNames, Alignments) {
  EXPECT_EQ(std::string(BgrAlignmentName(0)), Cp932("左寄せ"));
  const char* first = BgrAlignmentName(1);
  EXPECT_EQ(std::string(first), Cp932("中央"));
  const char* second = BgrAlignmentName(2);
  EXPECT_EQ(first, second);  // one buffer: the second name replaced the first
  EXPECT_EQ(std::string(first), Cp932("右寄せ"));
  EXPECT_EQ(BgrAlignmentName(3), nullptr);
  EXPECT_EQ(BgrAlignmentName(-1), nullptr);
  EXPECT_EQ(BgrAlignmentOfName(Cp932("中央").c_str()), 1);
  EXPECT_EQ(BgrAlignmentOfName(Cp932("右寄せ").c_str()), 2);
  EXPECT_EQ(BgrAlignmentOfName(""), 99);
  EXPECT_EQ(BgrAlignmentOfName(nullptr), 99);
  // The list follows kBgrAlignmentOrder and not the codes: code 1 comes first, then 0 and 2.
  EXPECT_EQ(list(BgrFillAlignmentList),
            (std::vector<std::string>{Cp932("中央"), Cp932("左寄せ"), Cp932("右寄せ")}));
}

TEST_F(GraphNames, Rotations) {
  // The angles sit on both sides of the range borders, such as 450 and 451 or 3149 and 3150. The
  // values 3600, -900 and -4500 check the wrap into one turn, giving 0, 2700 and 2700.
  const struct {
    int32_t escapement;
    const char* name;
  } cases[] = {
      {0, "(なし)"},         {3600, "(なし)"},       {1, "左に 45 度"},    {450, "左に 45 度"},
      {451, "左に 90 度"},   {1800, "左に 90 度"},   {1801, "右に 90 度"}, {-900, "右に 90 度"},
      {3149, "右に 90 度"},  {3150, "右に 45 度"},   {3599, "右に 45 度"}, {-4500, "右に 90 度"},
  };
  for (const auto& c : cases) {
    const char* name = BgrRotationName(c.escapement);
    ASSERT_NE(name, nullptr) << c.escapement;
    EXPECT_EQ(std::string(name), Cp932(c.name)) << c.escapement;
  }
  // A name stands for a whole range but leads back to one angle: 1 is named like 450, and that
  // name returns 450.
  EXPECT_EQ(BgrRotationOfName(Cp932("左に 45 度").c_str()), 450);
  EXPECT_EQ(BgrRotationOfName(Cp932("右に 90 度").c_str()), 2700);
  EXPECT_EQ(BgrRotationOfName(Cp932("(なし)").c_str()), 0);
  EXPECT_EQ(BgrRotationOfName("upside down"), -1);
  // Entries come in the order of the kBgrRotations rows, not by rising angle.
  EXPECT_EQ(list(BgrFillRotationList),
            (std::vector<std::string>{Cp932("(なし)"), Cp932("左に 45 度"), Cp932("左に 90 度"),
                                      Cp932("右に 45 度"), Cp932("右に 90 度")}));
}

TEST_F(GraphNames, GeneralNumbers) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  BgrObject owner(pool, sub);
  char buffer[64];
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {12.5, "12.5"}, {-3, "-3"}, {1234567, "1234567"}};
  for (const auto& c : cases) {
    // Success is reported by returning the caller's own buffer, so the pointers are compared
    // before the text.
    ASSERT_EQ(BgrFormatGeneral(owner, buffer, sizeof buffer, c.value), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  kvstg_free_pool(pool, sub);
  kvstg_end(pool);
}

}  // namespace

namespace {

TEST(GraphSyntaxTexts, QuotesAreEscapedWithinTheBuffer) {
  // The escaped form of a"b takes four characters and a terminator, so size 5 holds it whole. Size
  // 4 drops the b and still answers 0, while at size 3 the escape pair no longer fits and the
  // answer is -3. Plain text cut short, as abc at size 2, is no error.
  const struct {
    const char* source;
    int32_t size;
    const char* text;
    int32_t answer;
  } cases[] = {
      {"a\"b", 5, "a~\"b", 0}, {"a\"b", 4, "a~\"", 0},  {"a\"b", 3, "a", -3},
      {"abc", 2, "a", 0},      {"", 1, "", 0},          {"\"\"", 16, "~\"~\"", 0},
  };
  for (const auto& c : cases) {
    char target[16];
    // The filler makes a missing terminator show up in the string comparison.
    memset(target, 'x', sizeof target);
    EXPECT_EQ(BgrEscapeQuotes(c.source, target, c.size), c.answer) << c.source << " " << c.size;
    EXPECT_STREQ(target, c.text) << c.source << " " << c.size;
  }
  char target[4];
  EXPECT_EQ(BgrEscapeQuotes(nullptr, target, 4), -1);
  EXPECT_EQ(BgrEscapeQuotes("a", nullptr, 4), -1);
  EXPECT_EQ(BgrEscapeQuotes("a", target, 0), -2);
}

TEST_F(GraphNames, ColumnTypesOfDataTypes) {
  const char* texts[] = {"char(255)", "number", "datetime", "date", "time"};
  for (int32_t kind = 1; kind <= 5; kind++) {
    char buffer[16];
    ASSERT_EQ(BgrColumnTypeText(kind, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, texts[kind - 1]);
    int32_t back = 0;
    ASSERT_EQ(BgrDataTypeOfColumn(kind, &back), 0);
    EXPECT_EQ(back, kind);
  }
  // A refused kind must leave the output as it was, which this preset text and the 9 below prove.
  char untouched[4] = "abc";
  EXPECT_EQ(BgrColumnTypeText(6, untouched, sizeof untouched), -1);
  EXPECT_EQ(BgrColumnTypeText(0, untouched, sizeof untouched), -1);
  EXPECT_STREQ(untouched, "abc");
  int32_t kind = 9;
  EXPECT_EQ(BgrDataTypeOfColumn(6, &kind), -1);
  EXPECT_EQ(kind, 9);
}

}  // namespace

namespace {

TEST_F(GraphNames, SettingCodesHaveNamesBothWays) {
  const struct {
    int32_t table, code;
    const char* name;
  } cases[] = {
      {BGR_NAMES_DATATYPE, 1, "String"},        {BGR_NAMES_DATATYPE, 3, "DateTime"},
      {BGR_NAMES_TEXTELEMENT, 9, "円グラフのラベル"}, {BGR_NAMES_LEGEND, 4, "下端"},
      {BGR_NAMES_ROUNDTOUNIT, 7, "ミリ秒"},      {BGR_NAMES_SCALETYPE, 2, "Log e"},
      {BGR_NAMES_SORTORDER, 2, "降順"},          {BGR_NAMES_FONTSTYLE, 3, "太字 斜体"},
      {BGR_NAMES_TICKIND, 3, "両側"},            {BGR_NAMES_VALUETYPE, 3, "累積パーセンテージ"},
      {BGR_NAMES_SYMBOLBITMAP, 13, "BGRSOLPL"},  {BGR_NAMES_SYMBOLBITMAP, 1, "BGRHOLBX"},
  };
  for (const auto& c : cases) {
    const char* name = BgrSettingName(c.table, c.code);
    ASSERT_NE(name, nullptr) << c.table << " " << c.code;
    EXPECT_EQ(std::string(name), Cp932(c.name));
    EXPECT_EQ(BgrSettingCode(c.table, Cp932(c.name).c_str()), c.code);
  }
  EXPECT_EQ(BgrSettingName(BGR_NAMES_DATATYPE, 0), nullptr);
  EXPECT_EQ(BgrSettingName(BGR_NAMES_DATATYPE, 6), nullptr);
  EXPECT_EQ(BgrSettingName(BGR_NAMES_SYMBOLBITMAP, 0), nullptr);
  // The count itself is the first table number out of range.
  EXPECT_EQ(BgrSettingName(BGR_NAME_TABLE_COUNT, 0), nullptr);
  EXPECT_EQ(BgrSettingCode(BGR_NAMES_SCALETYPE, "log e"), 99);  // exact comparison
  EXPECT_EQ(BgrSettingCode(BGR_NAMES_SCALETYPE, nullptr), 99);
  // Both round-to defaults have the same name: the first code answers.
  EXPECT_EQ(BgrSettingCode(BGR_NAMES_ROUNDTOUNIT, Cp932("デフォルト").c_str()), 0);
  const char* first = BgrSettingName(BGR_NAMES_TICKIND, 1);
  BgrSettingName(BGR_NAMES_SORTORDER, 1);  // another table keeps its own buffer
  EXPECT_EQ(std::string(first), Cp932("内側"));
}

}  // namespace
