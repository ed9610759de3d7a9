// The settings pages' lists of setting names: what each list holds in which
// order, what it selects and whether it stays enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgrtextnames.h"
#include "cp932_text.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrnamelists.h"
#include "graph/api/bgrtext.h"
#include "windows.h"

namespace {

// Runs each list-filling function against a real control and compares what the control then holds.
// The fixture's helper creates a combo box or list box under a parent window, puts a stale entry
// in it, calls the function under test and reads names, selection, enabled state and answer back
// into one record. Expected names are converted to code page 932 before the comparison, because
// the controls hold them in that encoding. The last test needs no window: it checks which codes
// each name table accepts.
struct Filled {
  std::vector<std::string> names;
  int selected;
  bool enabled;
  int32_t answer;
};

class NameLists : public ::testing::Test {
 protected:
  void SetUp() override {
    BGR_Init(GetModuleHandleA(nullptr));
    // The parent is there for GetDlgItem, which finds the list among its children by identifier.
    parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  // The list made (combo box or list box) with a stale entry, filled.
  template <typename F>
  Filled fill(F fillList, bool listBox = false) {
    const char* cls = listBox ? "LISTBOX" : "COMBOBOX";
    // For a child window the menu argument is its identifier, so 100 here must match the 100
    // handed to fillList. The drop-down style belongs to combo boxes and is left out for a list
    // box.
    HWND list = CreateWindowExA(0, cls, "", WS_CHILD | (listBox ? 0 : CBS_DROPDOWNLIST), 0, 0, 100, 100, parent_,
                                (HMENU)(intptr_t)100, nullptr, nullptr);
    const UINT add = listBox ? LB_ADDSTRING : CB_ADDSTRING, count = listBox ? LB_GETCOUNT : CB_GETCOUNT;
    const UINT get = listBox ? LB_GETTEXT : CB_GETLBTEXT, current = listBox ? LB_GETCURSEL : CB_GETCURSEL;
    // A function that forgets to empty the list leaves this entry in front of the expected names.
    SendMessageA(list, add, 0, (LPARAM) "stale");
    Filled out;
    out.answer = fillList(parent_, 100);
    const LRESULT n = SendMessageA(list, count, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
      // The messages that fetch an entry take no buffer size, so every name must fit in 64 bytes
      // with its terminating zero.
      char text[64] = {};
      SendMessageA(list, get, (WPARAM)i, (LPARAM)text);
      out.names.push_back(text);
    }
    // Without a selection this is -1.
    out.selected = (int)SendMessageA(list, current, 0, 0);
    out.enabled = IsWindowEnabled(list) != FALSE;
    // Destroyed before the next call, which creates another control with the same identifier under
    // the same parent.
    DestroyWindow(list);
    return out;
  }
  HWND parent_ = nullptr;
};

using Names = std::vector<std::string>;

// The names as the lists hold them.
Names cp932(const Names& names) {
  Names out;
  for (const std::string& n : names) out.push_back(testsupport::Cp932(n.c_str()));
  return out;
}

TEST_F(NameLists, ListsHoldTheirNamesInThePagesOrder) {
  struct Case {
    const char* what;
    // Functions with just these two parameters go in directly; the others are wrapped in a lambda
    // that captures nothing, which converts to this pointer type and fixes the extra argument.
    int32_t (*fill)(HWND, int32_t);
    Names names;
    int32_t answer;
  };
  // Both pie types, 12 and 14, appear for the scale, since each must reduce the list to one entry
  // and answer 0.
  const Case cases[] = {
      {"data types with strings", [](HWND d, int32_t c) { return BgrFillDataTypeList(d, c, 1); },
       {"String", "Number", "Date", "Time", "DateTime"}, 0},
      {"data types without strings", [](HWND d, int32_t c) { return BgrFillDataTypeList(d, c, 0); },
       {"Number", "Date", "Time", "DateTime"}, 0},
      {"legend positions", BgrFillLegendList, {"(なし)", "下端", "上端", "左辺", "右辺"}, 0},
      {"sort orders", BgrFillSortOrderList, {"(なし)", "昇順", "降順"}, 0},
      {"font styles", BgrFillFontStyleList, {"標準", "斜体", "太字", "太字 斜体"}, 0},
      {"tic kinds", BgrFillTicKindList, {"(なし)", "外側", "内側", "両側"}, 0},
      {"scale types of a column graph", [](HWND d, int32_t c) { return BgrFillScaleTypeList(d, c, 6); },
       {"線形", "Log 10", "Log e"}, 1},
      {"scale types of a pie graph", [](HWND d, int32_t c) { return BgrFillScaleTypeList(d, c, 12); }, {"線形"}, 0},
      {"scale types of a 3D pie graph", [](HWND d, int32_t c) { return BgrFillScaleTypeList(d, c, 14); }, {"線形"}, 0},
      {"value type of a stacked bar", [](HWND d, int32_t c) { return BgrFillValueTypeList(d, c, 5); }, {"累積値"}, 0},
      {"value type of a stacked column", [](HWND d, int32_t c) { return BgrFillValueTypeList(d, c, 9); },
       {"累積値"}, 0},
      {"value type of a pie", [](HWND d, int32_t c) { return BgrFillValueTypeList(d, c, 14); }, {"パーセンテージ"}, 0},
      {"value type of a line graph", [](HWND d, int32_t c) { return BgrFillValueTypeList(d, c, 11); }, {"実値"}, 0},
  };
  for (const Case& c : cases) {
    const Filled f = fill(c.fill);
    EXPECT_EQ(f.names, cp932(c.names)) << c.what;
    EXPECT_EQ(f.answer, c.answer) << c.what;
  }
}

TEST_F(NameLists, TextElementsOfAPieGraphEndWithItsLabels) {
  const Names axes = {"タイトル", "凡例", "系列軸のラベル", "項目軸のラベル", "数値軸のラベル",
                      "系列軸のテキスト", "項目軸のテキスト", "数値軸のテキスト"};
  const Names pie = {"タイトル", "凡例", "円グラフのラベル"};
  // Both kinds of control are filled, so that both sets of messages in messages_of are exercised.
  for (bool listBox : {false, true}) {
    EXPECT_EQ(fill([](HWND d, int32_t c) { return BgrFillTextElementList(d, c, 11); }, listBox).names, cp932(axes));
    EXPECT_EQ(fill([](HWND d, int32_t c) { return BgrFillTextElementList(d, c, 12); }, listBox).names, cp932(pie));
    EXPECT_EQ(fill([](HWND d, int32_t c) { return BgrFillTextElementList(d, c, 14); }, listBox).names, cp932(pie));
  }
}

TEST_F(NameLists, RoundToUnitsFollowTheAxisDataType) {
  struct Case {
    uint32_t dataType;
    Names names;
    int selected;
    bool enabled;
  };
  // The selected position is the last one of each date or time list: eight names select 7, four
  // select 3 and five select 4.
  const Case cases[] = {
      {1, {"デフォルト"}, 0, false},
      {2, {"単位"}, 0, false},
      {3, {"年", "月", "日", "時", "分", "秒", "ミリ秒", "デフォルト"}, 7, true},
      {4, {"年", "月", "日", "デフォルト"}, 3, true},
      {5, {"時", "分", "秒", "ミリ秒", "デフォルト"}, 4, true},
  };
  for (const Case& c : cases) {
    // Being static, the variable can be used in the lambda without a capture; it is set before
    // each call.
    static uint32_t type;
    type = c.dataType;
    const Filled f = fill([](HWND d, int32_t id) { return BgrFillRoundToUnitList(d, id, type); });
    EXPECT_EQ(f.names, cp932(c.names)) << c.dataType;
    EXPECT_EQ(f.selected, c.selected) << c.dataType;
    EXPECT_EQ(f.enabled, c.enabled) << c.dataType;
  }
  // Both defaults read back as the code 0.
  EXPECT_EQ(BgrSettingCode(BGR_NAMES_ROUNDTOUNIT, testsupport::Cp932("デフォルト").c_str()), 0);
}

TEST(SettingCodes, ChecksAnswerTheCodeOrNinetyNine) {
  struct Case {
    int32_t table, code, answer;
  };
  // The rows sit on the edges of the tables: data types run from 1 to 5, so 0 and 6 answer 99,
  // while legend codes begin at 0. The last row passes a table number just past the end.
  const Case cases[] = {
      {BGR_NAMES_DATATYPE, 0, 99},    {BGR_NAMES_DATATYPE, 1, 1},    {BGR_NAMES_DATATYPE, 5, 5},
      {BGR_NAMES_DATATYPE, 6, 99},    {BGR_NAMES_TEXTELEMENT, 9, 9}, {BGR_NAMES_TEXTELEMENT, 10, 99},
      {BGR_NAMES_LEGEND, 0, 0},       {BGR_NAMES_LEGEND, 5, 99},     {BGR_NAMES_ROUNDTOUNIT, 9, 9},
      {BGR_NAMES_SCALETYPE, -1, 99},  {BGR_NAMES_TICKIND, 3, 3},     {BGR_NAMES_VALUETYPE, 4, 99},
      {BGR_NAME_TABLE_COUNT, 0, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(BgrCheckSettingCode(c.table, c.code), c.answer) << c.table << " " << c.code;
  EXPECT_EQ(BgrCheckElementId(0), 0);
  EXPECT_EQ(BgrCheckElementId(9), 9);
  // 9 is the last identifier accepted, so 10 is the nearest refusal above the range.
  EXPECT_EQ(BgrCheckElementId(10), 99);
  EXPECT_EQ(BgrCheckElementId(-1), 99);
}

}  // namespace
