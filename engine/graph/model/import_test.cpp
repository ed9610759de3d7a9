// A graph's points imported from tab-separated rows (the clipboard, a text,
// a file the engine's readers read) and saved as rows, the saved files read
// back by independent readers.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "commdlg.h"
#include "cp932_text.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"
#include "rows/api/rzimport.h"

namespace {

using testsupport::Cp932;

// Fills graphs through BGR_Import and compares them as one line of text that lists every point
// that is not null. The save tests import first, write with BGR_SaveAs and read the result back
// with Python modules, file streams or the clipboard, so a fault in the writer is not hidden by
// the engine's own reader. Each test works in a temporary directory of its own, made after the
// base fixture is set up and removed before it is torn down.
class GraphImport : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/graphimportXXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override {
    system(("rm -rf " + dir_).c_str());
    GraphFixture::TearDown();
  }
  int32_t import(BgrGraph* g, int16_t kind, const char* source, int32_t firstRow = 1, int16_t firstColumn = 1) {
    RZ_IMPORT_REQUEST r{};
    r.source = const_cast<char*>(source);
    r.kind = kind;
    r.firstRow = firstRow;
    r.firstColumn = firstColumn;
    // Import sets this to 0 before it opens the source, so the value given here has no effect.
    r.lastColumn = 9;
    return BGR_Import(g, &r);
  }
  void put_clipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Empty text puts nothing on the clipboard, which is how a test gets one without CF_TEXT.
    if (!text.empty()) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
      memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      // From here on the clipboard owns the block, so it is not freed here.
      SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
  }
  // "series/category=value" of every point, by series and position.
  std::string points(BgrGraph* g) {
    std::string out;
    char buffer[64];
    for (int32_t s = 1; s <= g->SeriesCount(); s++) {
      BgrSeries* series = g->SeriesAt(s);
      for (int32_t p = 1; p <= series->Count(); p++) {
        BgrDataItem* item = series->Item(p);
        // A series without a point at a category has a null item or none there; it is left out,
        // not shown as 0.
        if (!item || item->isNull) continue;
        // A scatter point carries its own x. In other families the point at position p belongs to
        // category p.
        BgrValue* x = g->family == BGR_FAMILY_SCATTER ? item->x : g->categories->At(p);
        double y = 0;
        item->y->GetDouble(&y);
        out += std::string(series->name->text) + "/" + x->Format(buffer, 64, nullptr) + "=" + std::to_string((int)y) + " ";
      }
    }
    return out;
  }
  std::string dir_;
};

const char kThreeRows[] = "A\tJan\t10\r\nA\tFeb\t20\r\nB\tJan\t5\r\n";

TEST_F(GraphImport, ClipboardRowsBecomeSeriesCategoriesAndPoints) {
  BgrGraph* g = make(300, 200);
  put_clipboard(kThreeRows);
  EXPECT_EQ(import(g, RZ_IMPORT_CLIPBOARD, nullptr), 3);
  EXPECT_EQ(g->SeriesCount(), 2);
  EXPECT_EQ(g->categories->Count(), 2);
  // Points come in category order, not row order: Feb is listed before Jan although its row came
  // later.
  EXPECT_EQ(points(g), "A/Feb=20 A/Jan=10 B/Jan=5 ");
  EXPECT_EQ(g->dirty, 1u);
  BgrGraph* skipped = make(300, 200);
  // Starting at row 2 drops A/Jan, so two rows are counted.
  EXPECT_EQ(import(skipped, RZ_IMPORT_CLIPBOARD, nullptr, 2), 2);
  EXPECT_EQ(points(skipped), "A/Feb=20 B/Jan=5 ");
  // No text on the clipboard.
  put_clipboard("");
  EXPECT_EQ(import(make(300, 200), RZ_IMPORT_CLIPBOARD, nullptr), -2);
}

TEST_F(GraphImport, TextRowsAndWhereTheyStop) {
  // A reader's error is passed on even when rows were stored, hence -2 with one point. A value
  // that does not convert ends the import as -1 inside, which Import turns into the count of rows
  // stored, here 1. The -1 of the empty texts therefore comes from the refused open.
  const struct {
    const char* text;
    int32_t answer;
    const char* points;
  } cases[] = {
      {"A\tJan\t10\nB\tJan\t5\n", 2, "A/Jan=10 B/Jan=5 "},       // line feeds alone end rows
      {"A\tJan\t10\r\nA\tFeb\r\n", -2, "A/Jan=10 "},             // a row of two items
      {"A\tJan\t10\r\nA\tFeb\tmany\r\n", 1, "A/Jan=10 "},         // letters on a number axis
      {"A\tJan\t10\r\n\x1a\r\nB\tJan\t5\r\n", 1, "A/Jan=10 "},   // the end-of-file mark
      {"", -1, ""},
      {"\r", -1, ""},
      {"x\tA\tJan\t7\r\n", 1, "A/Jan=7 "},                      // from the second column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BgrGraph* g = make(300, 200);
    const int16_t column = strncmp(c.text, "x\t", 2) == 0 ? 2 : 1;
    EXPECT_EQ(import(g, RZ_IMPORT_TEXT, c.text, 1, column), c.answer);
    EXPECT_EQ(points(g), c.points);
  }
  // A series name over 255 bytes refuses its row; rows before it stay.
  BgrGraph* g = make(300, 200);
  // 256 bytes is the shortest name refused; the answer is -2 and not the count, though the first
  // row was stored.
  const std::string text = "A\tJan\t1\r\n" + std::string(256, 's') + "\tJan\t2\r\n";
  EXPECT_EQ(import(g, RZ_IMPORT_TEXT, text.c_str()), -2);
  EXPECT_EQ(points(g), "A/Jan=1 ");
  EXPECT_EQ(import(g, 7, "A\tJan\t1"), -4);
}

TEST_F(GraphImport, FilesAreReadByTheEnginesOwnReaders) {
  const std::string txt = dir_ + "/points.txt";
  // The unnamed stream is destroyed at the end of the statement, so the file is closed before the
  // import opens it.
  std::ofstream(txt) << kThreeRows;
  BgrGraph* g = make(300, 200);
  EXPECT_EQ(import(g, RZ_IMPORT_FILE, txt.c_str()), 3);
  EXPECT_EQ(points(g), "A/Feb=20 A/Jan=10 B/Jan=5 ");
  const std::string csv = dir_ + "/points.csv";
  std::ofstream(csv) << "A,Jan,10\r\n";
  // This file exists and holds a complete row, yet it gets the same answer as a name without an
  // extension that was never created.
  EXPECT_EQ(import(make(300, 200), RZ_IMPORT_FILE, csv.c_str()), -8);
  EXPECT_EQ(import(make(300, 200), RZ_IMPORT_FILE, (dir_ + "/nodot").c_str()), -8);
}

TEST_F(GraphImport, ScatterRowsAreXAndYPairs) {
  BgrGraph* g = make(300, 200);
  // The type is set before the import, which looks at the family for each row to decide who keeps
  // the x value.
  BGR_SetGraphType(g, 13);
  EXPECT_EQ(import(g, RZ_IMPORT_TEXT, "S\t3\t30\r\nS\t1\t10\r\n"), 2);
  // The rows keep their order; x values are not sorted.
  EXPECT_EQ(points(g), "S/3=30 S/1=10 ");
  EXPECT_EQ(g->categories->Count(), 0);
}

// The rows a saved file holds, as a reader of its format sees them.
std::string read_back(const std::string& reader, const std::string& file) {
  // The script stands between double quotes in the command, so the readers below use only single
  // quotes. The file arrives as sys.argv[1].
  return kvtest::CommandOutput("/usr/bin/python3 -c \"" + reader + "\" " + file);
}

TEST_F(GraphImport, SavedRowsReadBackEqualThePoints) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(import(g, RZ_IMPORT_TEXT, kThreeRows), 3);
  // The three axis titles become the column headings: series, category, value.
  g->axes[0]->title->SetText("S");
  g->axes[1]->title->SetText("C");
  g->axes[2]->title->SetText("V");
  // Series B has no point at Feb: nothing is written for it.
  const std::string csv = dir_ + "/out.csv", dbf = dir_ + "/out.dbf", xls = dir_ + "/out.xls";
  // A negative last argument asks for the heading row; 0 leaves it out.
  ASSERT_EQ(BGR_SaveAs(g, csv.c_str(), 3, -1), 1);
  EXPECT_EQ(read_back("import csv,sys\nfor r in csv.reader(open(sys.argv[1],encoding='cp932')): print('|'.join(r))", csv),
            "S|C|V\nA|Feb|20\nA|Jan|10\nB|Jan|5\n");
  ASSERT_EQ(BGR_SaveAs(g, dbf.c_str(), 9, 0), 1);
  EXPECT_EQ(read_back("import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1],encoding='cp932'): "
                      "print('|'.join(str(v).strip() for v in r.values()))",
                      dbf),
            "A|Feb|20\nA|Jan|10\nB|Jan|5\n");
  ASSERT_EQ(BGR_SaveAs(g, xls.c_str(), 1, 0), 1);
  // The workbook's numbers are read as floating point, so 20 prints as 20.0.
  EXPECT_EQ(read_back("import xlrd,sys\ns=xlrd.open_workbook(sys.argv[1],encoding_override='cp932').sheet_by_index(0)\n"
                      "for i in range(s.nrows): print('|'.join(str(v) for v in s.row_values(i)))",
                      xls),
            "A|Feb|20.0\nA|Jan|10.0\nB|Jan|5.0\n");
  // A name over 127 characters writes nothing.
  const std::string longer = dir_ + "/" + std::string(130, 'n') + ".csv";
  EXPECT_EQ(BGR_SaveAs(g, longer.c_str(), 3, 0), -1);
  EXPECT_NE(access(longer.c_str(), F_OK), 0);
}

// The save dialog answered with a name and a file type (or cancelled).
struct SaveChooser {
  std::string name, title;
  DWORD flags = 0, index = 0;
  bool templated = false;
  explicit SaveChooser(std::string n, DWORD type) : name(std::move(n)), index(type) {
    // The responder keeps this object's address, so the chooser must live until the dialog has
    // been answered.
    kvplat_set_file_dialog_responder(&SaveChooser::answer, this);
  }
  ~SaveChooser() { kvplat_set_file_dialog_responder(nullptr, nullptr); }
  static BOOL CALLBACK answer(int kind, LPOPENFILENAMEA ofn, void* ctx) {
    auto* c = static_cast<SaveChooser*>(ctx);
    c->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    c->flags = ofn->Flags;
    c->templated = ofn->lpTemplateName == MAKEINTRESOURCEA(2000) && ofn->hInstance == GetModuleHandleA(nullptr);
    // An empty name stands for the user cancelling; what the dialog was given is recorded by then.
    if (kind != KVPLAT_FILE_SAVE || c->name.empty()) return FALSE;
    snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", c->name.c_str());
    // The filter index becomes the save format, so it overrides the format passed to BGR_SaveAs.
    ofn->nFilterIndex = c->index;
    return TRUE;
  }
};

TEST_F(GraphImport, WithoutAFileTheUserChoosesOneAndItsType) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(import(g, RZ_IMPORT_TEXT, "A\tJan\t10\r\n"), 1);
  const std::string csv = dir_ + "/chosen.csv";
  {
    // The block clears this responder before the cancelling one below is registered.
    SaveChooser chooser(csv, 3);  // CSV
    // Format 1 is passed, but the chosen type 3 wins and CSV is written.
    EXPECT_EQ(BGR_SaveAs(g, nullptr, 1, -1), 1);
    EXPECT_EQ(chooser.title, Cp932("名前を付けてグラフ データを保存"));
    EXPECT_EQ(chooser.flags, 0x8866u);
    EXPECT_TRUE(chooser.templated);
  }
  std::ifstream in(csv);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);  // the heading row asked for, and the point
  EXPECT_NE(all.find("Jan"), std::string::npos);
  // Cancelled: 1, nothing written.
  SaveChooser cancel("", 3);
  EXPECT_EQ(BGR_SaveAs(g, "", 1, 0), 1);
}

TEST_F(GraphImport, SavingToTheClipboardAsksForNoFile) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(import(g, RZ_IMPORT_TEXT, "A\tJan\t10\r\n"), 1);
  // Format 11 is the clipboard, the one format that needs no file name and so opens no dialog.
  ASSERT_EQ(BGR_SaveAs(g, nullptr, 11, 0), 1);
  ASSERT_TRUE(OpenClipboard(nullptr));
  const char* text = (const char*)GlobalLock(GetClipboardData(CF_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "A\tJan\t10\r\n");
  CloseClipboard();
  // Without series only the heading row is written.
  BgrGraph* empty = make(300, 200);
  const std::string csv = dir_ + "/empty.csv";
  EXPECT_EQ(BGR_SaveAs(empty, csv.c_str(), 3, -1), 1);
  std::ifstream in(csv);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
}

}  // namespace
