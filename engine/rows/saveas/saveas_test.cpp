// The save-as driver over controls with inline rows: the CSV file against
// the sqlite3 shell's CSV of the same rows, the columns written and their
// headers, dBase III read by dbfread, the SQL format's date literals, the
// spreadsheet's row limit, the formats not written and the save dialog.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "canvas_fixture.h"
#include "commdlg.h"
#include "present/api/rzmetafile.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzsaveas.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Cp932;
using rowstest::Source;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class SaveAs : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rz_saveas_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// Every kind a writer takes, a timestamp and a blob it does not, a
// table-qualified database name and a column without any name.
const char kColumns[] =
    "column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"t.name\") "
    "column=(type=number name=qty dbname=\"qty\") column=(type=decimal(2) name=price dbname=\"price\") "
    "column=(type=timestamp name=ts dbname=\"ts\") column=(type=blob name=pic dbname=\"pic\") "
    "column=(type=real dbname=\"\") column=(type=ulong name=big dbname=\"big\")";

struct Row {
  int id;
  const char* name;  // UTF-8, null for a null item
  const char* qty;   // as written in both sources, "null" for none
  const char* price;
  const char* real;
  const char* big;
};
const Row kRows[] = {
    {1, "Apple", "12.5", "3.25", "0.5", "4000000000"},
    {2, "日本語の名前", "-3", "null", "2.25", "0"},
    {3, nullptr, "null", "1000.10", "null", "7"},
    {4, "comma, \"quote\"", "0", "0", "-1.5", "null"},
};

// The inline rows: a blob column takes no value in the data entry.
std::string DataText() {
  std::string data;
  for (const Row& r : kRows) {
    if (!data.empty()) data += ", ";
    std::string name = "null";
    if (r.name) {
      // The source syntax escapes a double quote with a tilde.
      name = "\"";
      for (char ch : Cp932(r.name)) name += ch == '"' ? std::string("~\"") : std::string(1, ch);
      name += "\"";
    }
    // The data entry reads no number beyond a long's range: such a value
    // is set after the compile.
    bool big = strtoll(r.big, nullptr, 10) > INT32_MAX;
    data += std::to_string(r.id) + ", " + name + ", " + r.qty + ", " + r.price + ", null, " + r.real + ", " +
            (big ? "null" : r.big);
  }
  return data;
}

TEST_F(SaveAs, CsvWithHeadersEqualsTheSqliteShellsCsv) {
  Control c(Source(kColumns, DataText()));
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  ASSERT_EQ(c.store()->primaryCount, 4);
  for (int32_t r = 0; r < 4; ++r) {
    uint32_t big = static_cast<uint32_t>(strtoll(kRows[r].big, nullptr, 10));
    if (big > INT32_MAX) {
      ASSERT_EQ(rzItemSet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, r, 8, &big), 1);
    }
  }
  std::string csv = path("rows.csv"), db = path("rows.db");
  EXPECT_EQ(rzSaveAs(c.in(), csv.c_str(), -3), 4);

  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  std::string sql = "CREATE TABLE t(id INTEGER, name TEXT, qty REAL, price NUMERIC, ts TEXT, pic BLOB, c7 REAL, big INTEGER);";
  for (const Row& r : kRows) {
    char* name = r.name ? sqlite3_mprintf("%Q", r.name) : nullptr;
    sql += "INSERT INTO t VALUES (" + std::to_string(r.id) + ", " + (name ? name : "NULL") + ", " + r.qty + ", " +
           r.price + ", NULL, NULL, " + r.real + ", " + r.big + ");";
    sqlite3_free(name);
  }
  ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  // The headers the control writes: the part after the dot, col_7 for the
  // nameless column; timestamp and blob columns are left out.
  std::string select = "SELECT id, name, qty, price, c7 AS col_7, big FROM t ORDER BY id";
  std::string check = "'" KV_SOURCE_DIR "/saveas_check.py' '" + csv + "' '" + db + "' '" + select + "'";
  EXPECT_EQ(run("/usr/bin/python3 " + check + " 2>&1"), "");
  EXPECT_EQ(system(("/usr/bin/python3 " + check + " >/dev/null 2>&1").c_str()), 0);
  std::string text = read_file(csv);
  EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), "id,name,qty,price,col_7,big");
  // Without headers the first line holds the first row.
  EXPECT_EQ(rzSaveAs(c.in(), csv.c_str(), 3), 4);
  text = read_file(csv);
  EXPECT_EQ(text.substr(0, 2), "1,");
}

TEST_F(SaveAs, DbaseThreeIsReadByDbfread) {
  if (system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread is missing";
  Control c(Source("column=(type=char(12) name=who dbname=\"who\") column=(type=number name=qty dbname=\"qty\") "
                   "column=(type=date name=day dbname=\"day\")",
                   "\"" + Cp932("日本") + "\", 12.5, 2002-03-04, \"b\", null, null"));
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  std::string dbf = path("t.dbf");
  EXPECT_EQ(rzSaveAs(c.in(), dbf.c_str(), 9), 2);
  std::string got = run("/usr/bin/python3 -c \"import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding='cp932')\n"
                        "print([f.name for f in t.fields])\nfor r in t: print(list(r.values()))\" '" + dbf + "'");
  EXPECT_EQ(got, "['WHO', 'QTY', 'DAY']\n['日本', 12.5, datetime.date(2002, 3, 4)]\n['b', 0, None]\n");
}

TEST_F(SaveAs, SqlWithoutAConnectionWritesIsoLiterals) {
  Control c(Source("column=(type=date name=d dbname=\"d\") column=(type=time name=t dbname=\"t\") "
                   "column=(type=datetime name=dt dbname=\"dt\")",
                   "2002-03-04, 13:05:09, 2002-03-04 13:05:09, null, null, null"));
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  std::string file = path("rows.sql");
  EXPECT_EQ(rzSaveAs(c.in(), file.c_str(), 10), 2);
  std::string text = read_file(file);
  // The literals go to the writer as they are, one per line.
  for (const char* literal : {"\t2002-03-04,", "\t13:05:09,", "\t2002-03-04 13:05:09)"})
    EXPECT_NE(text.find(literal), std::string::npos) << literal << "\n" << text;
  EXPECT_EQ(text.find("00:00:00"), std::string::npos) << text;
}

TEST_F(SaveAs, SqlOfABoundTableWritesTheDriversLiterals) {
  std::string db = path("peer.db");
  Control c(Source("column=(type=date name=d dbname=\"d\") column=(type=time name=t dbname=\"t\") "
                   "column=(type=datetime name=dt dbname=\"dt\")",
                   "2002-03-04, 13:05:09, 2002-03-04 13:05:09", "", "retrieve=\"SELECT d, t, dt FROM x\""));
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  RZ_ROW_STORE* s = c.store();
  KVSTG_POOL* pool = c.in()->pool;
  s->dbVendor = kvstg_strdup(pool, "SQLite", nullptr);
  for (char** field : {&s->dbServer, &s->dbLogid, &s->dbLogpass, &s->dbUserid, &s->dbDatabasepass})
    *field = kvstg_strdup(pool, "", nullptr);
  s->dbDatabase = kvstg_strdup(pool, db.c_str(), nullptr);
  std::string file = path("rows.sql");
  EXPECT_EQ(rzSaveAs(c.in(), file.c_str(), 10), 1);
  std::string text = read_file(file);
  // The SQLite driver quotes its literals; the time has no date part.
  for (const char* literal : {"\t'2002-03-04',", "\t'13:05:09',", "\t'2002-03-04 13:05:09')"})
    EXPECT_NE(text.find(literal), std::string::npos) << literal << "\n" << text;
}

TEST_F(SaveAs, TheSpreadsheetsTakeAtMost65535Rows) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(1)));
  ASSERT_NE(c.window, nullptr);
  const double n = 7;
  for (int32_t rows : {65535, 65536}) {
    while (c.store()->primaryCount < rows) {
      ASSERT_NE(rzBufferRowAppend(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY), nullptr);
      rzItemSet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, c.store()->primaryCount - 1, 2, &n);
    }
    for (int32_t format : {1, 15}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, format " + std::to_string(format));
      std::string file = path(("rows" + std::to_string(rows) + "_" + std::to_string(format) + ".xls").c_str());
      EXPECT_EQ(rzSaveAs(c.in(), file.c_str(), format), rows == 65535 ? 65535 : -1);
      if (rows == 65535) {
        EXPECT_EQ(access(file.c_str(), F_OK), 0);
      }
    }
  }
}

TEST_F(SaveAs, FileNamesAndFormatsThatAreRefused) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  c.in()->state2 |= RZ_SF2_NO_USER_INTERFACE;
  // A name of 256 bytes is written whole; one byte more would be cut.
  std::string deep = dir_;
  while (deep.size() < 200) {
    deep += "/dddddddddd";
    mkdir(deep.c_str(), 0700);
  }
  std::string exact = deep + "/" + std::string(256 - deep.size() - 1, 'f');
  ASSERT_EQ(exact.size(), 256u);
  EXPECT_EQ(rzSaveAs(c.in(), exact.c_str(), 2), 3);
  EXPECT_EQ(access(exact.c_str(), F_OK), 0);
  std::string longer = exact + "g";
  EXPECT_EQ(rzSaveAs(c.in(), longer.c_str(), 2), -1);
  EXPECT_NE(access(longer.c_str(), F_OK), 0);
  struct Case {
    int32_t format;
    const char* file;
    int32_t result;
  } cases[] = {
      {0, "x.txt", -2},   // asks for a file: no user interface
      {3, nullptr, -2},   {3, "", -2},
      {12, "/nonexistent-dir/x.txr", -1},  {13, "/nonexistent-dir/x.wmf", -1}, {14, "/nonexistent-dir/x.htm", -1},
      {16, "/nonexistent-dir/x.htm", -1},
      {2, "/nonexistent-dir/x.txt", -1},  // the writer does not start
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    EXPECT_EQ(rzSaveAs(c.in(), k.file ? (k.file[0] == '/' || !k.file[0] ? k.file : path(k.file).c_str()) : nullptr,
                       k.format),
              k.result);
  }
  // The clipboard never asks for a file.
  EXPECT_EQ(rzSaveAs(c.in(), nullptr, 11), 3);
  EXPECT_EQ(rzSaveAs(c.in(), nullptr, -11), 3);
}

// The HTML formats: the table alone and wrapped as a page, read by Python's
// HTML parser: the title, then the report's table (its column widths, and
// per primary row the band's rows: the space above the objects, then their
// display texts), the characters HTML gives a meaning escaped.
TEST_F(SaveAs, TheHtmlTableHoldsTheDisplayTextsPythonReads) {
  const std::string objects =
      "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
      "column(band=detail id=2 name=n x=\"80\" y=\"2\" height=\"18\" width=\"60\" format=\"0.00\")\r\n";
  Control c(Source(rowstest::kTextNumber, "\"<b>&~\"x~\"\", 1, \"plain\", 2.5", objects,
                   ""));
  ASSERT_NE(c.window, nullptr);
  c.in()->message_title = kvstg_strdup(c.in()->pool, "Rows & more", c.in()->sub);
  const std::string table = path("t.htm"), page = path("p.htm");
  EXPECT_EQ(rzSaveAs(c.in(), table.c_str(), RZ_SAVEAS_HTML_TABLE), 2);
  EXPECT_EQ(rzSaveAs(c.in(), page.c_str(), RZ_SAVEAS_HTML_PAGE), 2);
  EXPECT_EQ(c.in()->output_flags & RZ_OUT_HTML, 0);
  const std::string parse =
      "python3 -c \"\nimport sys, html.parser\n"
      "class P(html.parser.HTMLParser):\n"
      "  def __init__(s):\n    super().__init__(); s.out = []; s.tags = []\n"
      "  def handle_starttag(s, t, a): s.tags.append(t); s.out.append('|' if t == 'tr' else '')\n"
      "  def handle_data(s, d): s.out.append(d.strip() and (s.tags[-1] + ':' + d) or '')\n"
      "p = P(); p.feed(open(sys.argv[1], encoding='cp932').read())\n"
      "print(' '.join(x for x in p.out if x), p.tags[:3])\n\" ";
  EXPECT_EQ(run(parse + table),
            "title:Rows & more | | | td:<b>&\"x\" td:1.00 | | td:plain td:2.50 ['title', 'table', 'tr']\n");
  EXPECT_EQ(run(parse + page),
            "title:Rows & more | | | td:<b>&\"x\" td:1.00 | | td:plain td:2.50 ['html', 'body', 'title']\n");
  const std::string text = read_file(page);
  EXPECT_EQ(text.substr(0, 14), "<HTML>\n<BODY>\n");
  EXPECT_EQ(text.substr(text.size() - 17), "\n</BODY>\n</HTML>\n");
  EXPECT_NE(read_file(table).find("<TD>&lt;b&gt;&amp;&quot;x&quot;</TD>"), std::string::npos);
}

TEST_F(SaveAs, TheMetafileIsTheReportPictureAsWindowsMetafileBits) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(4),
                   "column(band=detail id=1 x=\"10\" y=\"2\" width=\"80\" height=\"16\" color=\"0\" "
                   "font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\")\r\n"));
  std::string file = path("rows.wmf");
  ASSERT_EQ(rzSaveAs(c.in(), file.c_str(), 13), 4);
  std::string bits = read_file(file);
  ASSERT_GT(bits.size(), 18u);
  std::string out = run("/usr/bin/python3 " KV_TOOLS_DIR "/wmfcheck/wmfcheck.py '" + file + "'; echo status $?");
  EXPECT_NE(out.find("status 0"), std::string::npos) << out;
  EXPECT_NE(run("file -b '" + file + "'").find("etafile"), std::string::npos);
  // Played at the picture's size the file shows what the report's
  // enhanced picture shows.
  HENHMETAFILE picture = rzMetafileRender(c.window, 1, 0, 0);
  ASSERT_TRUE(picture);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(picture, sizeof header, &header);
  RECT at = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
  HMETAFILE written = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
  ASSERT_TRUE(written);
  canvastest::Canvas want(at.right, at.bottom), got(at.right, at.bottom);
  PlayEnhMetaFile(want.dc(), picture, &at);
  SetMapMode(got.dc(), MM_ANISOTROPIC);
  SetViewportOrgEx(got.dc(), at.left, at.top, nullptr);
  SetViewportExtEx(got.dc(), at.right - at.left, at.bottom - at.top, nullptr);
  PlayMetaFile(got.dc(), written);
  int differing = 0, inked = 0;
  for (int y = 0; y < at.bottom; ++y)
    for (int x = 0; x < at.right; ++x) {
      differing += want.at(x, y) != got.at(x, y);
      inked += want.at(x, y) != 0xFFFFFF;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 0) << "the rows' texts";
  DeleteMetaFile(written);
  DeleteEnhMetaFile(picture);
}

TEST_F(SaveAs, TheRequestOfTheControlWindowSaves) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(2)));
  std::string file = path("rows.txt");
  EXPECT_EQ(SendMessageA(c.window, 1305, static_cast<WPARAM>(-2), reinterpret_cast<LPARAM>(file.c_str())), 2);
  std::string text = read_file(file);
  EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), "a\tn");
}

// The save dialog: the entry it opens on, and the format and headers the
// entry chosen gives.
struct DialogAnswer {
  DWORD opened = 0;
  std::string folder;
  DWORD choose = 0;
  std::string file;
  bool accept = true;
};
BOOL CALLBACK answer(int kind, LPOPENFILENAMEA ofn, void* ctx) {
  auto* a = static_cast<DialogAnswer*>(ctx);
  a->opened = ofn->nFilterIndex;
  a->folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  if (!a->accept) return FALSE;
  // The entry is chosen in the dialog's list of file types.
  HWND dialog = FindWindowA(nullptr, "Save As");
  if (dialog) SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, a->choose - 1, 0);
  snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", a->file.c_str());
  return kind == KVPLAT_FILE_SAVE;
}

TEST_F(SaveAs, TheDialogChoosesTheFileAndTheFormat) {
  Control c(Source(rowstest::kTextNumber, rowstest::Numbered(2)));
  struct Case {
    int32_t format;
    const char* given;  // the file name given, or null
    DWORD opened;
    DWORD choose;
    std::string first_line;  // of the file written
  } cases[] = {
      {0, nullptr, 16, 2, "a,n"},          // text with headers opens; CSV with headers chosen
      {3, "", 1, 15, "r1\t1"},             // CSV; text without headers chosen
      {-4, "", 14, 16, "a\tn"},            // SYLK with headers
      {10, "", 12, 16, "a\tn"},            // SQL opens on its entry
      {14, "", 10, 1, "r1,1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    DialogAnswer a;
    a.choose = k.choose;
    a.file = path("chosen.out");
    unlink(a.file.c_str());
    kvplat_set_file_dialog_responder(answer, &a);
    EXPECT_EQ(rzSaveAs(c.in(), k.given, k.format), 2);
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    EXPECT_EQ(a.opened, k.opened);
    std::string text = read_file(a.file);
    EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), k.first_line);
  }
  // The dialog opens in the folder of a name without format; cancelled: -2.
  DialogAnswer a;
  a.accept = false;
  kvplat_set_file_dialog_responder(answer, &a);
  EXPECT_EQ(rzSaveAs(c.in(), path("x.csv").c_str(), 0), -2);
  kvplat_set_file_dialog_responder(nullptr, nullptr);
  EXPECT_EQ(a.folder, dir_);
}

}  // namespace
