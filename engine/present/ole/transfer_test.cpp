// The data sent to OLE servers: the text table (quotes doubled, tabs and
// line ends as blanks, groups in one line each), the rich-text table read
// back by an independent reader, the server forms (chart, spreadsheet by
// automation, word processor) met by documents of the test document server
// answering as those servers, the group-by comparison, and the failure of
// a transfer.
#include <stdio.h>

#include <sstream>
#include <string>

#include "command_output.h"
#include "ole_fixture.h"
#include "ole_local.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"

namespace {

const char kRows[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount dbname=\"amount\") "
    "column=(type=char(40) name=nm dbname=\"nm\") column=(type=datetime name=at dbname=\"at\"))\r\n"
    "ole(name=doc band=detail x=\"10\" y=\"5\" height=\"40\" width=\"80\" target=\"dept, amount, nm\" "
    "groupby=\"dept\" range=0)\r\n"
    "ole(name=chart band=detail x=\"100\" y=\"5\" height=\"40\" width=\"80\" "
    "target=\"dept, sum(amount for graph)\" groupby=\"dept\" range=0)\r\n"
    "ole(name=times band=detail x=\"200\" y=\"5\" height=\"40\" width=\"80\" target=\"at\" groupby=\"at, dept\" "
    "range=0)\r\n"
    "group(level=1 header.height=0 trailer.height=0 by=(\"dept\"))\r\n"
    "ole(name=ranged band=detail x=\"300\" y=\"5\" height=\"40\" width=\"80\" target=\"dept, amount\" range=1)\r\n";

struct TransferTest : oletest::OleTest {
  const char* source() const override { return kRows; }
  void SetUp() override {
    OleTest::SetUp();
    // dept, amount, name, at
    const struct {
      const char *dept, *amount, *name, *at;
    } rows[] = {
        {"A", "1.5", "say \"hi\"\tnow\r\nthen", "2024-01-05 10:00:00"},
        {"A", "2", "b{c}\\d", "2024-01-05 10:00:00"},
        {"B", "3", nullptr, nullptr},
    };
    for (const auto& r : rows) {
      rzBufferRowAppend(in_->row_store, in_->pool, nullptr, RZ_PRIMARY);
      const int32_t n = in_->row_store->primaryCount;
      rzSetItemString(control_, n, 1, r.dept);
      rzSetItemString(control_, n, 2, r.amount);
      if (r.name) rzSetItemString(control_, n, 3, r.name);
      if (r.at) rzSetItemString(control_, n, 4, r.at);
    }
  }
  RZ_OLE_OBJ* named(const char* name) { return reinterpret_cast<RZ_OLE_OBJ*>(rztest::Named(in_, name)); }
  rzole::Transfer transfer(const char* object, bool grouping = false) {
    return rzole::Transfer{in_, named(object), in_->row_store->primaryCount, grouping};
  }
  static std::string text_of(HGLOBAL block) {
    EXPECT_NE(nullptr, block);
    if (!block) return "";
    std::string text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
  }
  // The rows sent to the document of a control (the transfer takes the
  // data object's reference).
  int32_t send(const char* object, void* control, void* saving = nullptr) {
    IDataObject* data = nullptr;
    EXPECT_EQ(0, KVROI_ControlsysGetOleIDataObject(control, &data));
    return rzOleSendData(in_, saving, named(object), in_->row_store->primaryRows, in_->row_store->primaryCount, data);
  }
  // A control holding a new document, which answers as a server of that
  // user type and class.
  void* server_as(const char* user_type, const CLSID* clsid = nullptr) {
    void* control = make_control();
    test_doc_answer_as(user_type, clsid);
    test_doc_data_set();
    return control;
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(TransferTest, TheTextTableQuotesTextsDoublesQuotesAndBlanksTabsAndLineEnds) {
  EXPECT_EQ("\"A\"\t1.5\t\"say \"\"hi\"\" now  then\"\r\n"
            "\"A\"\t2\t\"b{c}\\d\"\r\n"
            "\"B\"\t3\t\"\"\r\n",
            text_of(rzole::text_table(transfer("doc"), rzole::Heading::none)));
  EXPECT_EQ(0u, text_of(rzole::text_table(transfer("doc"), rzole::Heading::expressions))
                    .find("\"dept\"\t\"amount\"\t\"nm\"\r\n\"A\"\t1.5\t\"say"));
}

TEST_F(TransferTest, AMicrosoftGraphServerWithGroupingGetsAnEmptyLineThenOneLinePerGroup) {
  void* chart = server_as("Microsoft Graph 97 Chart");
  ASSERT_NE(nullptr, chart);
  const LONG updates = test_doc_count(KVTESTDOC_COUNT_UPDATES);
  EXPECT_EQ(0, send("chart", chart));
  EXPECT_EQ("\r\n\"A\"\t3.5\r\n\"B\"\t3\r\n", test_doc_text(chart));
  EXPECT_EQ(0u, test_doc_data_set().find("CF_TEXT ")) << "as text";
  EXPECT_EQ(updates + 1, test_doc_count(KVTESTDOC_COUNT_UPDATES));
  // Every reference the transfer took is given back: the document goes
  // with its control (the fixture's end checks it).
}

TEST_F(TransferTest, AChartInterfaceAsksForTheHeadingLineOrNot) {
  const IID chart_iid = KVTESTDOC_CHART_IID_INIT;
  EXPECT_EQ(0, memcmp(&chart_iid, &IID_IRzChartData, sizeof chart_iid)) << "the interface the engine asks for";
  void* chart = server_as(nullptr);
  ASSERT_NE(nullptr, chart);
  for (DWORD headings : {2u, 1u}) {
    test_doc_mode(KVTESTDOC_MODE_CHART, headings);
    EXPECT_EQ(0, send("chart", chart));
    EXPECT_EQ(std::string(headings == 2 ? "\"dept\"\t\"sum(amount for graph)\"\r\n" : "") + "\"A\"\t3.5\r\n\"B\"\t3\r\n",
              test_doc_text(chart))
        << headings;
  }
}

TEST_F(TransferTest, TheRichTextTableEscapesItsValuesAndAReaderGetsTheCellsBack) {
  const std::string rtf = text_of(rzole::rtf_table(transfer("doc")));
  ASSERT_GT(rtf.size(), 1274u);
  EXPECT_EQ(0u, rtf.find("{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}"));
  EXPECT_EQ("\\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\cellx4157 \\pard\\plain \\intbl \\f4\\fs20 "
            "A\\cell 1.5\\cell say \"hi\"\tnow\r\nthen\\cell \\pard \\intbl \\row "
            "\\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\cellx4157 \\pard \\intbl "
            "A\\cell 2\\cell b\\{c\\}\\\\d\\cell \\pard \\intbl \\row "
            "\\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\cellx4157 \\pard \\intbl "
            "B\\cell 3\\cell \\cell \\pard \\intbl \\row \\pard \\par }",
            rtf.substr(1274));
  const std::string path = testing::TempDir() + "ole_table.rtf";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fwrite(rtf.data(), 1, rtf.size(), f);
  fclose(f);
  const std::string read = kvtest::CommandOutput("unrtf --text " + path + " 2>/dev/null");
  for (const char* cell : {"b{c}\\d", "say \"hi\"", "1.5", "A", "B"})
    EXPECT_NE(std::string::npos, read.find(cell)) << cell << " in:\n" << read;
}

TEST_F(TransferTest, AWordServerGetsTheRichTextAndTheControlSavesItsStorage) {
  void* word = server_as("Microsoft Word Document");
  ASSERT_NE(nullptr, word);
  const LONG saves = test_doc_count(KVTESTDOC_COUNT_SAVES);
  EXPECT_EQ(0, send("doc", word, word));
  EXPECT_EQ(0u, test_doc_data_set().find("Rich Text Format {\\rtf1")) << "as rich text";
  EXPECT_NE(std::string::npos, test_doc_text(word).find("b\\{c\\}\\\\d\\cell"));
  EXPECT_EQ(saves + 1, test_doc_count(KVTESTDOC_COUNT_SAVES));
}

TEST_F(TransferTest, TheWorksheetClassIsFilledCellByCellAfterItsCornerIsSetTo137) {
  // 5 rows and 3 targets: cell (5, 3) first, then the 15 texts.
  for (int i = 0; i < 2; ++i) {
    rzBufferRowAppend(in_->row_store, in_->pool, nullptr, RZ_PRIMARY);
    rzSetItemString(control_, in_->row_store->primaryCount, 1, "C");
  }
  void* sheet = server_as("Microsoft Excel Worksheet", &CLSID_RzSheetFilledByCells);
  ASSERT_NE(nullptr, sheet);
  test_doc_mode(KVTESTDOC_MODE_SHEET, 1);
  test_doc_cells_put();
  EXPECT_EQ(0, send("doc", sheet));
  const std::vector<std::string> puts = lines(test_doc_cells_put());
  ASSERT_EQ(16u, puts.size()) << ::testing::PrintToString(puts);
  EXPECT_EQ("5,3=i4:137", puts[0]);
  EXPECT_EQ("1,1=A", puts[1]);
  EXPECT_EQ("2,3=b{c}\\d", puts[6]);
  EXPECT_EQ("5,1=C", puts[13]);
  EXPECT_EQ("", test_doc_data_set()) << "no table as well";
}

TEST_F(TransferTest, AnotherWorksheetGetsItsCornerMarkedThenTheTextTable) {
  void* sheet = server_as("Microsoft Excel 5.0 Worksheet");
  ASSERT_NE(nullptr, sheet);
  test_doc_mode(KVTESTDOC_MODE_SHEET, 1);
  test_doc_cells_put();
  EXPECT_EQ(0, send("doc", sheet));
  EXPECT_EQ("3,3=r8:99\n", test_doc_cells_put());
  EXPECT_EQ(0u, test_doc_text(sheet).find("\"A\"\t1.5"));
  // A failing mark sends nothing.
  test_doc_data_set();
  test_doc_mode(KVTESTDOC_MODE_FAIL_PUT, 1);
  EXPECT_EQ(-8, send("doc", sheet));
  EXPECT_EQ("", test_doc_cells_put());
  EXPECT_EQ("", test_doc_data_set());
}

TEST_F(TransferTest, AServerThatIsNotRunningIsStartedAndClosedAgain) {
  void* doc = server_as(nullptr);
  ASSERT_NE(nullptr, doc);
  const LONG runs = test_doc_count(KVTESTDOC_COUNT_RUNS), closes = test_doc_count(KVTESTDOC_COUNT_CLOSES);
  test_doc_mode(KVTESTDOC_MODE_STOPPED, 1);
  EXPECT_EQ(0, send("doc", doc));
  EXPECT_EQ(runs + 1, test_doc_count(KVTESTDOC_COUNT_RUNS));
  EXPECT_EQ(closes + 1, test_doc_count(KVTESTDOC_COUNT_CLOSES));
  // Running: neither started nor closed.
  EXPECT_EQ(0, send("doc", doc));
  EXPECT_EQ(runs + 1, test_doc_count(KVTESTDOC_COUNT_RUNS));
  EXPECT_EQ(closes + 1, test_doc_count(KVTESTDOC_COUNT_CLOSES));
}

TEST_F(TransferTest, AFailingSetDataGivesMinus8AndClosesTheStartedServer) {
  void* doc = server_as(nullptr);
  ASSERT_NE(nullptr, doc);
  const std::string before = test_doc_text(doc);
  const LONG closes = test_doc_count(KVTESTDOC_COUNT_CLOSES), updates = test_doc_count(KVTESTDOC_COUNT_UPDATES);
  test_doc_mode(KVTESTDOC_MODE_STOPPED, 1);
  test_doc_mode(KVTESTDOC_MODE_REFUSE_SET_DATA, 1);
  EXPECT_EQ(-8, send("doc", doc));
  EXPECT_EQ(closes + 1, test_doc_count(KVTESTDOC_COUNT_CLOSES));
  EXPECT_EQ(updates, test_doc_count(KVTESTDOC_COUNT_UPDATES));
  EXPECT_EQ(before, test_doc_text(doc));
}

TEST_F(TransferTest, TheGroupByComparisonOrdersDateTimesAsRecordsWithNullFirst) {
  RZ_ROW** rows = in_->row_store->primaryRows;
  rzole::SortContext times{named("times"), in_};
  rzole::SortContext by_dept{named("doc"), in_};
  const struct {
    rzole::SortContext* context;
    int a, b, answer;
  } cases[] = {
      {&times, 0, 1, 0},   // equal date-times and departments group together
      {&times, 2, 0, -1},  // null first
      {&times, 0, 2, 1},
      {&by_dept, 0, 1, 0},
      {&by_dept, 1, 2, -1},
      {&by_dept, 2, 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, rzOleSortCmp(c.context, rows[c.a], rows[c.b])) << c.a << "," << c.b;
  // Rows differing in the first expression and agreeing in the second are
  // in different groups.
  rzSetItemString(control_, 2, 4, "2024-01-06 10:00:00");
  EXPECT_EQ(-1, rzOleSortCmp(&times, rows[0], rows[1]));
  rzSetItemString(control_, 2, 4, "2024-01-05 09:59:59");
  EXPECT_EQ(1, rzOleSortCmp(&times, rows[0], rows[1]));
  EXPECT_EQ(rows, in_->row_store->primaryRows);  // put back after each evaluation
}

TEST_F(TransferTest, ARangedObjectSendsTheRowsOfItsGroupOrNothingForAnEmptyRange) {
  rzGroupsRecalc(in_);
  RZ_OLE_OBJ* ranged = named("ranged");
  std::string binary = test_doc_blob_of("before");
  ASSERT_GT(binary.size(), 4u);
  ranged->binary = reinterpret_cast<uint8_t*>(&binary[0]);
  const struct {
    int16_t range;
    int32_t eval_row, current_row;
    const char* sent;
  } cases[] = {
      {1, 1, 0, "\"A\"\t1.5\r\n\"A\"\t2\r\n"},
      {1, 2, 0, "\"B\"\t3\r\n"},
      {-2, 0, 1, "\"A\"\t2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range * 10 + c.eval_row);
    ranged->range = c.range;
    in_->eval_row = c.eval_row;
    in_->row_store->currentRow = c.current_row;
    RECT r{300, 5, 380, 45};
    void* control = rzOlePrepare(in_, &ranged->h, c.eval_row, &r);
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(c.sent, test_doc_text(control)) << "the document holds what was sent";
    EXPECT_EQ(c.eval_row, in_->eval_row);
    if (c.range == 1) rzOleObjectRelease(in_, ranged, 1);
  }
  // No current row any more: nothing is sent and the control is released.
  const LONG live = test_doc_live_objects();
  in_->row_store->currentRow = -1;
  test_doc_data_set();
  RECT r{300, 5, 380, 45};
  EXPECT_EQ(nullptr, rzOlePrepare(in_, &ranged->h, 0, &r));
  EXPECT_EQ("", test_doc_data_set());
  EXPECT_EQ(live - 1, test_doc_live_objects());
  ranged->binary = nullptr;
}

}  // namespace
