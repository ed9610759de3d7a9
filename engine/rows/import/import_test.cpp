// Importing rows into a control: lines and columns chosen by the request,
// items converted to the target columns, refused items and the user's
// answer, files by their extension, the file dialog and its hook, criteria
// rows in query mode, and the control's Import message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "commdlg.h"
#include "kvplat_responder.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzquery.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

constexpr char kTwoColumns[] =
    "column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\")";

RZ_IMPORT_REQUEST Text(const char* text, int32_t firstRow = 1, int32_t lastRow = 0, int16_t firstTarget = 1,
                       int16_t firstColumn = 1, int16_t lastColumn = 0) {
  RZ_IMPORT_REQUEST r;
  memset(&r, 0, sizeof r);
  r.kind = RZ_IMPORT_TEXT;
  r.source = const_cast<char*>(text);
  r.firstRow = firstRow;
  r.lastRow = lastRow;
  r.firstTarget = firstTarget;
  r.firstColumn = firstColumn;
  r.lastColumn = lastColumn;
  return r;
}

constexpr uint16_t kNewModified = RZ_ROW_NEW | RZ_ROW_MODIFIED;

// The number column's items as "%g" texts, "-" for null.
Texts Numbers(const Control& c, int16_t column = 2) {
  Texts out;
  for (int32_t r = 0; r < c.store()->primaryCount; ++r) {
    double value;
    int32_t n = rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, r, column, &value, sizeof value);
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    // "?" marks an answer that is neither null nor a whole double, so it fails the comparison
    // instead of passing for a number.
    out.push_back(n == RZ_ITEM_NULL ? "-" : n != sizeof value ? "?" : text);
  }
  return out;
}

TEST(ImportRun, LinesAndColumnsOfTheRequest) {
  // Lines are counted on from the first row, so a first row of 0 and a last row of 2 give three
  // passes (0, 1, 2) and three rows. With target column 2, "5" lands in the number column and
  // "beyond" finds no column left. With source columns 2 to 2, "a" is passed over, "b" is stored
  // and "7" is not read.
  struct Case {
    const char* name;
    RZ_IMPORT_REQUEST request;
    int32_t result;
    Texts a, n;
  } cases[] = {
      {"two lines", Text("x\t1\r\ny\t2"), 2, {"x", "y"}, {"1", "2"}},
      {"from the third", Text("1\t1\n2\t2\n3\t3\n4\t4", 3), 2, {"3", "4"}, {"3", "4"}},
      {"the third alone", Text("1\t1\n2\t2\n3\t3\n4\t4", 3, 3), 1, {"3"}, {"3"}},
      {"up to the second", Text("1\t1\n2\t2\n3\t3", 0, 2), 3, {"1", "2", "3"}, {"1", "2", "3"}},
      {"into the second column", Text("5\tbeyond\n6", 1, 0, 2), 2, {"-", "-"}, {"5", "6"}},
      {"second source column only", Text("a\tb\t7\n", 1, 0, 1, 2, 2), 1, {"b"}, {"-"}},
      {"empty line inside, break at the end", Text("p\t1\n\nq\t3\n"), 3, {"p", "-", "q"}, {"1", "-", "3"}},
      {"quoted item", Text("\"say \"\"hi\"\"\"\t1"), 1, {"say \"hi\""}, {"1"}},
      {"nothing after the skipped lines", Text("1\n2\n", 3), RZ_IMPORT_NO_ROWS, {}, {}},
      {"first column after the last", Text("1\t2", 1, 0, 1, 3, 2), RZ_IMPORT_BAD_COLUMNS, {}, {}},
  };
  // The driver turns RZ_IMPORT_NO_ROWS after an imported line into the row count. Where a case
  // expects that code itself, it comes from rzImportOpen, before a row is added.
  for (Case& k : cases) {
    Control c(Source(kTwoColumns, ""));
    ASSERT_NE(c.in(), nullptr);
    EXPECT_EQ(rzImportRun(c.in(), &k.request), k.result) << k.name;
    EXPECT_EQ(c.Texts(RZ_PRIMARY, 1), k.a) << k.name;
    EXPECT_EQ(Numbers(c), k.n) << k.name;
    for (uint16_t flags : c.Flags()) EXPECT_EQ(flags, kNewModified) << k.name;
  }
}

TEST(ImportRun, ColumnsThatTakeNoItemAndInitialValues) {
  // An empty item keeps the initial value; a computed column is passed
  // over, its item going to the next column.
  Control c(Source("column=(type=char(10) initial=\"dflt\" name=a dbname=\"a\") "
                   "column=(type=number name=n dbname=\"n\") column=(type=char(5) name=z dbname=\"z\")",
                   ""));
  ASSERT_NE(c.in(), nullptr);
  char compute[] = "1";
  // The import only tests whether this pointer is set, so the content of the text does not matter
  // here. Index 2 is the number column, as columns count from 1.
  c.store()->column[2].compute.text = compute;
  RZ_IMPORT_REQUEST r = Text("\tzz\nx\t");
  EXPECT_EQ(rzImportRun(c.in(), &r), 2);
  // The control was declared before the local array and outlives it, so the pointer is taken back
  // here.
  c.store()->column[2].compute.text = nullptr;
  EXPECT_EQ(c.Texts(RZ_PRIMARY, 1), (Texts{"dflt", "x"}));
  EXPECT_EQ(Numbers(c), (Texts{"-", "-"}));
  EXPECT_EQ(c.Texts(RZ_PRIMARY, 3), (Texts{"zz", "-"}));
}

// A column with a code table takes the data value of a display text; a
// text the table does not hold is converted as it stands, and the table's
// "null!" entry replaces the initial value with null.
TEST(ImportRun, ACodeTableMapsDisplayTextsToDataValues) {
  Control c(Source("column=(type=char(10) name=a dbname=\"a\") "
                   "column=(type=number name=n dbname=\"n\" initial=\"5\" values=\"one\t1/two\t2/nothing\tnull!/\")",
                   ""));
  ASSERT_NE(c.in(), nullptr);
  RZ_IMPORT_REQUEST r = Text("x\tone\ny\ttwo\nz\t7\nw\tnothing");
  EXPECT_EQ(rzImportRun(c.in(), &r), 4);
  // Each new row starts with 5 in this column, so the last "-" shows that null was really written
  // and the item not merely skipped.
  EXPECT_EQ(Numbers(c), (Texts{"1", "2", "7", "-"}));
}

// Answers the message boxes with a fixed button and keeps the last text.
struct Answer {
  int button;
  int count = 0;
  std::string text;
  UINT style = 0;
  explicit Answer(int b) : button(b) { kvplat_set_responder(&Answer::answer, this); }
  // The responder holds this object's address; left in place, a later message box would reach an
  // object that is gone.
  ~Answer() { kvplat_set_responder(nullptr, nullptr); }
  static int CALLBACK answer(LPCSTR, LPCSTR text, UINT type, void* ctx) {
    Answer* a = static_cast<Answer*>(ctx);
    ++a->count;
    a->text = text ? text : "";
    a->style = type;
    return a->button;
  }
};

TEST(ImportRun, RefusedItemsAskWhetherToGoOn) {
  const char* text = "a\t1\nb\tnone\nc\t3";
  {
    // Yes passes the item over and goes on.
    Control c(Source(kTwoColumns, ""));
    Answer yes(IDYES);
    RZ_IMPORT_REQUEST r = Text(text);
    // The row with the refused item still counts: it keeps "b", and only its number stays null.
    EXPECT_EQ(rzImportRun(c.in(), &r), 3);
    EXPECT_EQ(Numbers(c), (Texts{"1", "-", "3"}));
    EXPECT_EQ(yes.count, 2) << "the refused item's own box (nobody handles itemvalidationerror), then the question";
    EXPECT_EQ(yes.text, rowstest::Cp932("インポートで入力条件則エラーがありました。インポートを続けますか?"));
    EXPECT_EQ(yes.style, static_cast<UINT>(MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO));
  }
  {
    // No stops: the rows so far stay, the stopped one marked as well.
    Control c(Source(kTwoColumns, ""));
    Answer no(IDNO);
    RZ_IMPORT_REQUEST r = Text(text);
    EXPECT_EQ(rzImportRun(c.in(), &r), RZ_IMPORT_STOPPED);
    EXPECT_EQ(c.Texts(RZ_PRIMARY, 1), (Texts{"a", "b"}));
    EXPECT_EQ(c.Flags(), (std::vector<uint16_t>{kNewModified, kNewModified}));
  }
  {
    // Without a user interface nobody is asked.
    Control c(Source(kTwoColumns, ""));
    // With this flag store_item returns RZ_IMPORT_STOPPED before it builds the question, so even a
    // waiting Yes is not used.
    c.in()->state2 |= RZ_SF2_NO_USER_INTERFACE;
    Answer unseen(IDYES);
    RZ_IMPORT_REQUEST r = Text(text);
    EXPECT_EQ(rzImportRun(c.in(), &r), RZ_IMPORT_STOPPED);
    EXPECT_EQ(unseen.count, 0);
    EXPECT_EQ(c.store()->primaryCount, 2);
  }
}

struct TempFile {
  std::string path;
  TempFile(const char* name, const std::string& bytes) {
    // mkdtemp overwrites the X characters, so the template must be a writable array. A directory
    // of its own lets the file keep the exact name given, whose extension and case the tests
    // depend on.
    char dir[] = "/tmp/kvimportXXXXXX";
    path = std::string(mkdtemp(dir)) + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // before an import opens the file. Binary mode keeps the line breaks as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The file goes first, since rmdir removes only an empty directory.
  ~TempFile() {
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }
};

TEST(ImportRun, FilesByTheirExtension) {
  // rzImportFamily accepts only lower-case letters and digits, so this case passes only if the
  // extension is lowered before the lookup.
  TempFile upper("ROWS.TXT", "f\t9\r\ng\t8\r\n");
  TempFile csv("rows.csv", "f,9\n");
  struct Case {
    const char* path;
    int32_t result;
  } cases[] = {{upper.path.c_str(), 2}, {csv.path.c_str(), RZ_IMPORT_NO_READERS}, {"/tmp/no-extension", RZ_IMPORT_NO_READERS}};
  // The path without an extension need not exist: the expected answer is the missing reader, not a
  // failed opening.
  for (const Case& k : cases) {
    Control c(Source(kTwoColumns, ""));
    RZ_IMPORT_REQUEST r = Text(nullptr);
    r.kind = RZ_IMPORT_FILE;
    r.source = const_cast<char*>(k.path);
    EXPECT_EQ(rzImportRun(c.in(), &r), k.result) << k.path;
    EXPECT_EQ(c.store()->primaryCount, k.result > 0 ? k.result : 0) << k.path;
  }
  // The name in the request is left as it was given.
  EXPECT_NE(upper.path.find("ROWS.TXT"), std::string::npos);
}

struct Chooser {
  // Null plays the user who cancels.
  const char* file;
  OPENFILENAMEA seen = {};
  std::string title, filter;
  explicit Chooser(const char* f) : file(f) { kvplat_set_file_dialog_responder(&Chooser::answer, this); }
  ~Chooser() { kvplat_set_file_dialog_responder(nullptr, nullptr); }
  static BOOL CALLBACK answer(int, LPOPENFILENAMEA ofn, void* ctx) {
    Chooser* c = static_cast<Chooser*>(ctx);
    // This copies the structure but not the texts it points to, and rzImportFileDialog frees title
    // and filter after the dialog. They are therefore kept as strings of their own, and only plain
    // fields of the copy may be read later.
    c->seen = *ofn;
    c->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    // Walks the zero-separated parts up to the empty one that ends the list: "Text", "*.txt"
    // becomes "Text|*.txt|".
    for (const char* p = ofn->lpstrFilter; p && *p; p += strlen(p) + 1) c->filter += std::string(p) + "|";
    if (!c->file) return FALSE;
    strncpy(ofn->lpstrFile, c->file, ofn->nMaxFile);
    return TRUE;
  }
};

TEST(ImportRun, AFileChosenInTheDialog) {
  TempFile rows("chosen.txt", "h\t1\n");
  {
    Control c(Source(kTwoColumns, ""));
    Chooser chooser(rows.path.c_str());
    // A null request makes the driver open the dialog and free the request it gets from there.
    EXPECT_EQ(rzImportRun(c.in(), nullptr), 1);
    EXPECT_EQ(c.Texts(), (Texts{"h"}));
    EXPECT_EQ(chooser.title, rowstest::Cp932("インポート ファイルの指定"));
    EXPECT_EQ(chooser.filter, rowstest::Cp932("タブ区切りテキスト(.txt)|*.txt|Dbase II & III(.dbf)|*.dbf|"));
    // OFN_SHOWHELP is in the mask but not in the expected value, so the check also proves that it
    // is not set.
    EXPECT_EQ(chooser.seen.Flags & (OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_EXTENSIONDIFFERENT | OFN_SHOWHELP),
              static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_EXTENSIONDIFFERENT));
    EXPECT_EQ(chooser.seen.lCustData, reinterpret_cast<LPARAM>(c.in()));
    EXPECT_EQ(chooser.seen.nMaxFile, 256u);
  }
  {
    Control c(Source(kTwoColumns, ""));
    Chooser cancel(nullptr);
    // Cancelling gives 0, not an error code.
    EXPECT_EQ(rzImportRun(c.in(), nullptr), 0);
    EXPECT_EQ(c.store()->primaryCount, 0);
  }
}

TEST(ImportRun, TheHookKeepsItsBrushUnderTheDialogsProperty) {
  // The hook needs only a window that can hold its property, so a plain static window serves and
  // the messages are passed by direct calls.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  OPENFILENAMEA ofn = {};
  // Any number will do, as the hook stores this value without following it as a pointer.
  ofn.lCustData = 42;
  EXPECT_EQ(RZ_ImportDlgProc(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn)), 0u);
  ASSERT_NE(GetPropA(dialog, "PIMPORTDLG"), nullptr);
  HDC dc = GetDC(dialog);
  auto brush = reinterpret_cast<HBRUSH>(RZ_ImportDlgProc(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), 0));
  ASSERT_NE(brush, nullptr);
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  // The hook must set the text background in the device context as well as return the brush.
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(dialog, dc);
  // OK releases the state at once, without waiting for WM_DESTROY.
  RZ_ImportDlgProc(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(GetPropA(dialog, "PIMPORTDLG"), nullptr);
  // Once released, nothing is left to colour with.
  EXPECT_EQ(RZ_ImportDlgProc(dialog, WM_CTLCOLORSTATIC, 0, 0), 0u);
  DestroyWindow(dialog);
}

TEST(ImportRun, CriteriaRowsInQueryMode) {
  Control c(Source(kTwoColumns, "\"r1\", 1", "", "retrieve=\"SELECT a, n FROM t\""));
  ASSERT_EQ(rzQueryModeSet(c.in(), 1), 1);
  const int32_t criteriaRows = c.store()->primaryCount;
  // In query mode the row is the first row plus the lines already imported, so 0 names the first
  // criteria row. Criteria are kept as text, which is why "> 5" is accepted for a number column
  // and read back with Texts.
  RZ_IMPORT_REQUEST r = Text("x\t> 5\ny\t< 2", 0);
  EXPECT_EQ(rzImportRun(c.in(), &r), 2);
  EXPECT_EQ(c.store()->primaryCount, criteriaRows);  // no rows appended
  Texts a = c.Texts(RZ_PRIMARY, 1), n = c.Texts(RZ_PRIMARY, 2);
  // The third row is needed to show that rows after the imported lines stay empty.
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[0], "x");
  EXPECT_EQ(n[0], "> 5");
  EXPECT_EQ(a[1], "y");
  EXPECT_EQ(n[1], "< 2");
  EXPECT_EQ(a[2], "-");
  // A first row before the first criteria row is refused.
  RZ_IMPORT_REQUEST before = Text("z", -1);
  EXPECT_EQ(rzImportRun(c.in(), &before), RZ_IMPORT_BAD_COLUMNS);
  // Lines past the last criteria row are not imported.
  std::string many;
  // Three lines more than there are criteria rows: target_row answers -1 for the first one too
  // many, the loop ends with status 0, and the result is the number of rows filled.
  for (int i = 0; i < criteriaRows + 3; ++i) many += "m\n";
  RZ_IMPORT_REQUEST all = Text(many.c_str(), 0);
  EXPECT_EQ(rzImportRun(c.in(), &all), criteriaRows);
  ASSERT_EQ(rzQueryModeSet(c.in(), 1), 1);
  // The row from before query mode is back unchanged, so the criteria did not overwrite the data.
  EXPECT_EQ(c.Texts(), (Texts{"r1"}));
}

TEST(ImportRun, TheImportMessage) {
  Control c(Source(kTwoColumns, ""));
  RZ_IMPORT_REQUEST r = Text("k\t1\nl\t2\nm\t3");
  // The request travels in lparam, and the message's answer is the row count that a direct
  // rzImportRun would give. SendMessageA returns only when the import is done, so a local request
  // is enough.
  EXPECT_EQ(SendMessageA(c.window, 1328, 0, reinterpret_cast<LPARAM>(&r)), 3);
  EXPECT_EQ(c.Texts(), (Texts{"k", "l", "m"}));
}

}  // namespace
