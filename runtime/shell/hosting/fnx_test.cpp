// External access to the runtime's windows: the object queries, the
// Rowscriber functions against the test engine (its control's private
// messages and its entries, recorded), and the rich-text functions against
// a window class of the test that records the messages it gets and answers
// as told. Nothing reaches a window without a control record.
#include <string.h>

#include <functional>
#include <string>

#include "fnx.h"
#include "fnx_fixture.h"

namespace {

using fnxtest::ExternalAccess;
using fnxtest::rte_answers;
using fnxtest::rte_seen;
using enginetest::calls;

// Only a live window with a control record is a runtime object's; the
// class name is cut to the buffer, always terminated, and its whole length
// answered.
TEST_F(ExternalAccess, ObjectQueriesAnswerOnlyForWindowsWithARecord) {
  HWND trackbar = with_record(plain("STATIC"), KV_SYSCLASS_HTRACKBAR);
  HWND bare = plain("STATIC");
  HWND gone = with_record(plain("STATIC"), KV_SYSCLASS_HTRACKBAR);
  DestroyWindow(gone);
  EXPECT_EQ(FNX_IsKorvObject(trackbar), 1);
  EXPECT_EQ(FNX_IsKorvObject(bare), 0);
  EXPECT_EQ(FNX_IsKorvObject(gone), 0);
  EXPECT_EQ(FNX_IsKorvObject(nullptr), 0);
  const struct {
    HWND window;
    int32_t size;
    int32_t answer;
    const char* copied;  // null: the buffer is left as it was
  } cases[] = {
      {trackbar, 5, 9, "htra"}, {trackbar, 9, 9, "htrackba"}, {trackbar, 10, 9, "htrackbar"},
      {trackbar, 64, 9, "htrackbar"}, {trackbar, 1, 9, ""}, {trackbar, 0, 0, nullptr},
      {trackbar, -3, 0, nullptr}, {bare, 64, 0, nullptr}, {gone, 64, 0, nullptr},
  };
  for (const auto& c : cases) {
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FNX_ObjectClassName(c.window, buffer, c.size), c.answer) << c.size;
    if (c.copied)
      EXPECT_STREQ(buffer, c.copied) << c.size;
    else
      EXPECT_EQ(buffer[0], '#') << c.size;
    if (c.size > 0 && c.size < 64) {
      EXPECT_EQ(buffer[c.size], '#') << "written beyond " << c.size;
    }
  }
  EXPECT_EQ(FNX_ObjectClassName(trackbar, nullptr, 10), 0);
  // Only OLE controls have an IUnknown, and only once their object is made.
  HWND ole = with_record(plain("STATIC"), KV_SYSCLASS_OLECONTROL);
  for (HWND window : {trackbar, ole, bare, gone}) {
    void* unknown = &unknown;
    EXPECT_EQ(FNX_ObjectIUnknown(window, &unknown), -1);
    EXPECT_EQ(unknown, nullptr);
  }
  EXPECT_EQ(FNX_ObjectIUnknown(ole, nullptr), -1);
}

// SaveAs sends the engine's code (format + 1 for 0 to 12, else 2), negated
// with headings; a protected session saves nothing; a negative answer is a
// failure.
TEST_F(ExternalAccess, SaveAsSendsTheEnginesCode) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  const struct {
    int32_t format, headings;
    const char* sent;
  } cases[] = {
      {0, 0, "msg(1305,1,out.txt);"},   {12, 0, "msg(1305,13,out.txt);"}, {13, 0, "msg(1305,2,out.txt);"},
      {20, 0, "msg(1305,2,out.txt);"},  {-1, 0, "msg(1305,2,out.txt);"},  {0, 1, "msg(1305,-1,out.txt);"},
      {20, 1, "msg(1305,-2,out.txt);"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FNX_RowscriberSaveAs(rs, c.format, "out.txt", c.headings), 1) << c.format;
    EXPECT_EQ(calls(), c.sent) << c.format << " " << c.headings;
  }
  answer(1305, -1);
  EXPECT_EQ(FNX_RowscriberSaveAs(rs, 0, "out.txt", 0), -1);
  calls();
  answer(1305, 0);
  C->protected_session = (int32_t)0xFFFFFFBF;
  EXPECT_EQ(FNX_RowscriberSaveAs(rs, 0, "out.txt", 0), -1);
  C->protected_session = 0;
  EXPECT_EQ(calls(), "");
  HWND bare = plain("STATIC");
  EXPECT_EQ(FNX_RowscriberSaveAs(bare, 0, "out.txt", 0), -1);
  EXPECT_EQ(FNX_RowscriberSaveAs(nullptr, 0, "out.txt", 0), -1);
}

// Rows and columns through the control's messages and rzSetCurrentRowCol;
// every event switched on.
TEST_F(ExternalAccess, RowsColumnsAndSelectionGoThroughTheControl) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  answer(1313, 4);
  answer(1314, 2);
  answer(1320, 30);
  answer(1355, 77);
  EXPECT_EQ(FNX_RowscriberGetCurrentRow(rs), 4);
  EXPECT_EQ(FNX_RowscriberGetCurrentColumn(rs), 2);
  EXPECT_EQ(FNX_RowscriberGetRowCount(rs), 30);
  EXPECT_EQ(FNX_RowscriberGetChild(rs, "dept"), 77);
  EXPECT_EQ(FNX_RowscriberGetChild(rs, nullptr), 0);
  EXPECT_EQ(calls(), "msg(1313,0,0);msg(1314,0,0);msg(1320,0,0);msg(1355,0,dept);");
  EXPECT_EQ(FNX_RowscriberSetCurrentRow(rs, 9), 1);
  EXPECT_EQ(calls(), "msg(1314,0,0);rzSetCurrentRowCol(9,2);");
  EXPECT_EQ(FNX_RowscriberSetCurrentColumn(rs, 3), 1);
  EXPECT_EQ(calls(), "msg(1313,0,0);rzSetCurrentRowCol(4,3);");
  item_answer(-1);
  EXPECT_EQ(FNX_RowscriberSetCurrentRow(rs, 9), -1);
  item_answer(0);
  EXPECT_EQ(FNX_RowscriberSelectRow(rs, 6, 1), 1);
  answer(1333, -1);
  EXPECT_EQ(FNX_RowscriberSelectRow(rs, 6, 0), -1);
  calls();
  EXPECT_EQ(FNX_RowscriberSetAllEvents(rs), 1);
  EXPECT_EQ(calls(), "rzSetEventFlags(FFFFFFFF,FF800000);");
  HWND gone = rowscriber();
  DestroyWindow(gone);
  EXPECT_EQ(FNX_RowscriberGetCurrentRow(gone), 0);
  EXPECT_EQ(FNX_RowscriberSetCurrentRow(gone, 1), -1);
  EXPECT_EQ(FNX_RowscriberSetAllEvents(gone), -1);
  EXPECT_EQ(calls(), "");
}

// Items are read from the primary buffer's original values, only from a
// column of the getter's types: another column's type answers -1 without
// the getter being called.
TEST_F(ExternalAccess, ItemsAreReadOnlyFromColumnsOfTheirType) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  char text[16] = "";
  int32_t datetime[4] = {};
  double number = 0;
  const struct {
    const char* what;
    int32_t type;
    std::function<int32_t()> get;
    int32_t answer;
    const char* called;
  } cases[] = {
      {"string of char", 1, [&] { return FNX_RowscriberGetItemString(rs, 2, 3, text, sizeof text); }, 1,
       "rzGetColumnType(3);rzGetItemString(2,3,16,0,1);"},
      {"string of number", 2, [&] { return FNX_RowscriberGetItemString(rs, 2, 3, text, sizeof text); }, -1,
       "rzGetColumnType(3);"},
      {"string, size 0x10000", 1, [&] { return FNX_RowscriberGetItemString(rs, 2, 3, text, 0x10000); }, -1, ""},
      {"string, negative size", 1, [&] { return FNX_RowscriberGetItemString(rs, 2, 3, text, -4); }, -1, ""},
      {"date of date", 4, [&] { return FNX_RowscriberGetItemDateTime(rs, 1, 2, datetime); }, 1,
       "rzGetColumnType(2);rzGetItemDateTime(1,2,0,1);"},
      {"date of time", 5, [&] { return FNX_RowscriberGetItemDateTime(rs, 1, 2, datetime); }, 1,
       "rzGetColumnType(2);rzGetItemDateTime(1,2,0,1);"},
      {"date of timestamp", 6, [&] { return FNX_RowscriberGetItemDateTime(rs, 1, 2, datetime); }, -1,
       "rzGetColumnType(2);"},
      {"number of decimal", 10, [&] { return FNX_RowscriberGetItemNumber(rs, 5, 1, &number); }, 1,
       "rzGetColumnType(1);rzGetItemDouble(5,1,0,1);"},
      {"number of ulong", 13, [&] { return FNX_RowscriberGetItemNumber(rs, 5, 1, &number); }, 1,
       "rzGetColumnType(1);rzGetItemDouble(5,1,0,1);"},
      {"number of char", 1, [&] { return FNX_RowscriberGetItemNumber(rs, 5, 1, &number); }, -1,
       "rzGetColumnType(1);"},
  };
  for (const auto& c : cases) {
    column_type(c.type);
    EXPECT_EQ(c.get(), c.answer) << c.what;
    EXPECT_EQ(calls(), c.called) << c.what;
  }
  EXPECT_STREQ(text, "item");
  EXPECT_EQ(datetime[0], 7);
  EXPECT_EQ(number, 1.5);
  column_type(1);
  item_answer(-6);
  EXPECT_EQ(FNX_RowscriberGetItemString(rs, 2, 3, text, sizeof text), -1);
  item_answer(0);
}

// The describe answer and the texts under the pointer: the whole length,
// at most size - 1 bytes in the zeroed buffer; the engine's answer freed.
TEST_F(ExternalAccess, TextsAreCutToTheBufferAndTheEnginesAnswerFreed) {
  HWND rs = rowscriber();
  ASSERT_NE(rs, nullptr);
  char buffer[16];
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FNX_RowscriberDescribe(rs, "a.b", buffer, 3), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("=a\0#", 4));
  EXPECT_EQ(calls(), "rzDescribe(a.b);rzStgFree(=a.b);");
  EXPECT_EQ(FNX_RowscriberDescribe(rs, "", buffer, 16), 0);
  EXPECT_EQ(calls(), "rzDescribe();");
  EXPECT_EQ(FNX_RowscriberDescribe(rs, nullptr, buffer, 16), 0);
  EXPECT_EQ(FNX_RowscriberDescribe(rs, "x", buffer, 0), 0);
  EXPECT_EQ(calls(), "");
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FNX_RowscriberGetBandAtPointer(rs, buffer, 4), 9);
  EXPECT_EQ(std::string(buffer, 5), std::string("det\0#", 5));
  EXPECT_EQ(FNX_RowscriberGetObjectAtPointer(rs, buffer, 16), 10);
  EXPECT_STREQ(buffer, "emp_name\t3");
  EXPECT_EQ(FNX_RowscriberGetBandAtPointer(rs, nullptr, 16), 0);
}

// The selection: the insertion point placed at the first position, then
// extended by columns and lines; bad positions answer -1 and send nothing.
TEST_F(ExternalAccess, TheRichTextSelectionIsPlacedThenExtended) {
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  rte_answers[3022] = 1;
  const struct {
    int32_t line1, column1, line2, column2;
    int32_t answer;
    const char* sent;
  } cases[] = {
      {1, 5, 1, 2, 1, "3056(2,1);3022(4,0);"}, {1, 2, 1, 5, 1, "3056(2,1);3022(4,0);"},
      {2, 3, 5, 7, 1, "3056(3,2);3022(7,3);"}, {5, 7, 2, 3, 1, "3056(3,2);3022(7,3);"},
      {3, 4, 0, 0, 0, "3056(4,3);"},           {1, 5, 2, 0, -1, ""},
      {1, 5, 0, 2, -1, ""},                    {0, 5, 1, 2, -1, ""},
      {1, 0, 1, 2, -1, ""},                    {1, 1, -1, 2, -1, ""},
  };
  for (const auto& c : cases) {
    rte_seen.clear();
    EXPECT_EQ(FNX_RteSetSelection(rte, c.line1, c.column1, c.line2, c.column2), c.answer)
        << c.line1 << "," << c.column1 << "," << c.line2 << "," << c.column2;
    EXPECT_EQ(rte_seen, c.sent) << c.line1 << "," << c.column1 << "," << c.line2 << "," << c.column2;
  }
  rte_answers[3056] = -1;
  rte_seen.clear();
  EXPECT_EQ(FNX_RteSetSelection(rte, 1, 5, 1, 2), -1);
  EXPECT_EQ(rte_seen, "3056(2,1);");
  int32_t from_line = 0, from_column = 0, to_line = 0, to_column = 0;
  EXPECT_EQ(FNX_RteGetSelection(rte, &from_line, &from_column, &to_line, &to_column), 1);
  EXPECT_EQ(from_line * 1000 + from_column * 100 + to_line * 10 + to_column, 1234);
}

// Bands map 0 to 3 (detail) and back through their own messages; lines
// place the insertion point before they are read; a window without a
// record gets nothing.
TEST_F(ExternalAccess, BandsAndLinesUseTheirMessages) {
  HWND rte = with_record(plain("KvTestRichText"), KV_SYSCLASS_RICHTEXTEDIT);
  const struct {
    LRESULT answer;
    int32_t band;
  } bands[] = {{0, 3}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}};
  for (const auto& b : bands) {
    rte_answers[3117] = b.answer;
    EXPECT_EQ(FNX_RteGetCurrentBand(rte), b.band) << b.answer;
  }
  rte_seen.clear();
  for (int32_t band : {1, 2, 3}) EXPECT_EQ(FNX_RteSetCurrentBand(rte, band), 1);
  EXPECT_EQ(FNX_RteSetCurrentBand(rte, 4), -1);
  EXPECT_EQ(FNX_RteSetCurrentBand(rte, 0), -1);
  EXPECT_EQ(rte_seen, "3057(0,0);3058(0,0);3059(0,0);");
  rte_answers[3007] = 12;
  rte_answers[3008] = 40;
  rte_answers[3028] = 5;
  char line[8];
  rte_seen.clear();
  EXPECT_EQ(FNX_RteLineCount(rte), 12);
  EXPECT_EQ(FNX_RteLineLength(rte, 3), 40);
  EXPECT_EQ(FNX_RteGetLine(rte, 3, line, sizeof line), 5);
  EXPECT_EQ(rte_seen, "3007(0,0);3008(0,3);3056(0,3);3028(8," + std::to_string((int32_t)(intptr_t)line) + ");");
  HWND bare = plain("KvTestRichText");
  rte_seen.clear();
  EXPECT_EQ(FNX_RteLineCount(bare), 0);
  EXPECT_EQ(FNX_RteSetSelection(bare, 1, 1, 0, 0), 0);
  EXPECT_EQ(rte_seen, "");
}

}  // namespace
