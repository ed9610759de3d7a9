// The text families: golden bytes for their edge cases, and what Python's
// csv module and sqlite3 read back from them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include "kvplat_base.h"
#include "savecommon.h"
#include "shintl.h"
#include "savetest_support.h"

namespace {

using savetest::Col;
using savetest::family;
using savetest::Value;
using savetest::when;
using savetest::run;

// Saves small tables through the writer families into a temporary directory made for each test and
// compares the whole file with expected bytes. Expected dates and times come from the same
// formatter the writers use, so they follow the machine's settings. Some tests also feed the files
// to Python or sqlite3 to see that other readers get the same values. The stem test needs no
// directory and opens contexts directly.
class TextFamilies : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = savetest::temp_dir(); }
  void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) { return dir_ + "/" + name; }
  // Checks begin and end itself; a column or item call that failed shows up as a difference in the
  // returned bytes. A test may reuse a name, as the file is read back right after each save.
  std::string saved(int format, const char* name, DWORD flags, const std::vector<Col>& cols,
                    const std::vector<std::vector<Value>>& rows) {
    savetest::Result r = savetest::save(family(format), path(name), flags, cols, rows);
    EXPECT_TRUE(r.begun);
    EXPECT_EQ(1, r.end);
    return kvtest::read_file(path(name));
  }
  // The writer's rendering of a value, through the formatter it uses.
  static std::string date_text(const SH_TIME& t, const char* mask) {
    SH_FORMAT f[20];
    shformatCmplDateTimeMask(f, mask, 19);
    char buf[300];
    shformatDateTime(buf, 299, f, &t, SHFMT_VALUE);
    return buf;
  }
  std::string dir_;
};

TEST_F(TextFamilies, TextAndCsvQuoteWhatWouldEndAFieldOrARow) {
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER}};
  struct Case {
    const char* text;
    const char* in_text;
    const char* in_csv;
  };
  // The separator decides the quoting: a TAB forces quotes in text but not in CSV, and a comma the
  // reverse. A double quote forces them at the start of a value, not inside it, so say "hi" stays
  // as it is.
  const Case cases[] = {
      {"a\tb", "\"a\tb\"", "a\tb"},
      {"\"q\" x", "\"\"\"q\"\" x\"", "\"\"\"q\"\" x\""},
      {"a,b", "a,b", "\"a,b\""},
      {"say \"hi\"", "say \"hi\"", "say \"hi\""},
      {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
      {"plain", "plain", "plain"},
      // A '\' or ',' never hides in the second byte of a double-byte character: 0x95 0x5C.
      {"\x95\x5C,", "\x95\x5C,", "\"\x95\x5C,\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The second row is all nulls, which leave empty fields: just the separator and the line end
    // remain.
    std::vector<std::vector<Value>> rows = {{std::string(c.text), 12.5}, {Value{}, Value{}}};
    EXPECT_EQ(std::string(c.in_text) + "\t12.5\r\n\t\r\n", saved(2, "t.txt", 0, cols, rows));
    EXPECT_EQ(std::string(c.in_csv) + ",12.5\r\n,\r\n", saved(3, "t.csv", 0, cols, rows));
  }
  // Header names: as they are in text, by the data rule in CSV.
  const std::vector<Col> named = {{"a,b", 5, OS_SAVE_TEXT}, {"q\"", 8, OS_SAVE_NUMBER}};
  // The name q" stays bare in CSV too, because its quote is not the first character.
  EXPECT_EQ("a,b\tq\"\r\nx\t1\r\n", saved(2, "h.txt", OS_SAVE_HEADERS, named, {{std::string("x"), 1.0}}));
  EXPECT_EQ("\"a,b\",q\"\r\nx,1\r\n", saved(3, "h.csv", OS_SAVE_HEADERS, named, {{std::string("x"), 1.0}}));
}

TEST_F(TextFamilies, TimesGetTheFractionOfASecondWithoutTrailingZeros) {
  const std::vector<Col> cols = {{"t", 8, OS_SAVE_TIME}};
  struct Case {
    long us;
    const char* suffix;
  };
  // The fraction is six digits with trailing zeros dropped: 120000 gives :12, 1 keeps its leading
  // zeros as :000001, and 0 adds nothing, not even the colon.
  for (const Case& c : {Case{500000, ":5"}, Case{120000, ":12"}, Case{1, ":000001"}, Case{0, ""}}) {
    SH_TIME t = when(2024, 3, 7, 12, 34, 56, c.us);
    EXPECT_EQ(date_text(t, "[TIME]") + c.suffix + "\r\n", saved(2, "t.txt", 0, cols, {{t}})) << c.us;
  }
}

TEST_F(TextFamilies, TheSqlScriptHasTheExampleLinesAndRunsInSqlite) {
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER}};
  EXPECT_EQ("CREATE TABLE stem (\r\n\tname char(10),\r\n\tqty float);\r\nINSERT INTO stem VALUES (\r\n\t'abc',\r\n\t5);\r\n",
            saved(10, "stem.sql", 0, cols, {{std::string("abc"), 5.0}}));
  // Without rows the script is the CREATE TABLE statement and the line end written by the end
  // call.
  EXPECT_EQ("CREATE TABLE one (\r\n\tname char(10));\r\n", saved(10, "one.sql", 0, {cols[0]}, {}));
  // Names that are no plain identifiers are quoted; text quotes are doubled;
  // dates arrive as ready literals; nulls are NULL.
  const std::vector<Col> odd = {{"my col", 10, OS_SAVE_TEXT}, {"d", 2, OS_SAVE_DECIMAL}, {"w", 0, OS_SAVE_DATE},
                                {"n", 8, OS_SAVE_NUMBER}};
  // The date is given as a string that already has its single quotes, since the SQL writer copies
  // dates unchanged. The table name comes from the file name and is quoted for its blank.
  std::string script = saved(10, "order items.sql", 0, odd,
                             {{std::string("it's"), savetest::dec("1.25"), std::string("'2024-03-07'"), Value{}},
                              {Value{}, Value{}, Value{}, 2.5}});
  EXPECT_EQ("CREATE TABLE \"order items\" (\r\n\t\"my col\" char(10),\r\n\td decimal(16, 2),\r\n\tw date,\r\n\tn float);"
            "\r\nINSERT INTO \"order items\" VALUES (\r\n\t'it''s',\r\n\t1.25,\r\n\t'2024-03-07',\r\n\tNULL);"
            "\r\nINSERT INTO \"order items\" VALUES (\r\n\tNULL,\r\n\tNULL,\r\n\tNULL,\r\n\t2.5);\r\n",
            script);
  // The skip leaves the test here, after the byte comparisons have run.
  if (system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 is missing";
  // The first sqlite3 run takes the script alone and should print nothing; an error message would
  // land in the output and fail the comparison. The second run gets the script again, joined by
  // cat with the query, because a :memory: database ends with its process.
  std::string cmd = "sqlite3 :memory: < '" + path("order items.sql") +
                    "' 2>&1; printf 'select quote(\"my col\"),d,w,n from \"order items\";' | cat '" +
                    path("order items.sql") + "' - | sqlite3 :memory: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  // quote() shows the first column as an SQL literal, so its null prints as NULL, while the other
  // nulls print as empty fields.
  EXPECT_EQ("'it''s'|1.25|2024-03-07|\nNULL|||2.5\n", out);
}

TEST_F(TextFamilies, DifAndSylkKeepEveryValueInsideItsRecord) {
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER}, {"d", 2, OS_SAVE_DECIMAL}};
  // The text holds a quote, a semicolon and a line break followed by C;E, which would read as a
  // new SYLK record if the break were kept.
  const std::vector<std::vector<Value>> rows = {{std::string("a\"b;\r\nC;E"), 12.5, savetest::dec("1.25")},
                                                {Value{}, Value{}, Value{}}};
  // DIF doubles the quote and turns CR and LF into one blank each, but leaves semicolons single.
  // VECTORS carries the 3 columns and TUPLES the 2 rows. The labels appear although the header
  // flag is not set, and nulls become an empty text, 0 and 0.0.
  EXPECT_EQ("TABLE\r\n0,1\r\n\"" + path("d.dif") +
                "\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\n"
                "LABEL\r\n1,1\r\n\"name\"\r\nLABEL\r\n2,1\r\n\"qty\"\r\nLABEL\r\n3,1\r\n\"d\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
                "-1,0\r\nBOT\r\n1,0\r\n\"a\"\"b;  C;E\"\r\n0,12.5\r\nV\r\n0,1.25\r\nV\r\n"
                "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n0,0\r\nV\r\n0,0.0\r\nV\r\n-1,0\r\nEOD\r\n",
            saved(7, "d.dif", 0, cols, rows));
  // SYLK doubles the semicolons as well. With headers the names take Y1 and the data starts at Y2;
  // the Y part appears in the first cell of a row and is left out after it.
  EXPECT_EQ("ID;PKV\r\nB;Y2;X3\r\n"
            "C;Y1;X1;K\"name\"\r\nC;X2;K\"qty\"\r\nC;X3;K\"d\"\r\n"
            "C;Y2;X1;K\"a\"\"b;;  C;;E\"\r\nC;X2;K12.5\r\nC;X3;K1.25\r\n"
            "C;Y3;X1;K\"\"\r\nC;X2;K0\r\nC;X3;K0.0\r\nE\r\n",
            saved(4, "s.slk", OS_SAVE_HEADERS, cols, rows));
  // Without headers the first data row is Y1.
  EXPECT_EQ("ID;PKV\r\nB;Y1;X1\r\nC;Y1;X1;K\"x\"\r\nE\r\n", saved(4, "s.slk", 0, {cols[0]}, {{std::string("x")}}));
}

TEST(SaveContext, TheStemIsTheNameWithoutDirectoryAndExtension) {
  struct Case {
    std::string file;
    std::string stem;
  };
  // The stem ends at the first dot after the directory, so one.two.sql gives one. A slash, a
  // backslash and a drive's colon all end the directory part, and a longer name is cut to 259
  // bytes.
  const Case cases[] = {
      {"rows.txt", "rows"},
      {"plain", "plain"},
      {"sub/one.two.sql", "one"},
      {"C:\\data\\rows.txt", "rows"},
      {"D:orders.xls", "orders"},
      // 0x95 0x5C is one character: its second byte separates nothing.
      {"\x95\x5C" "abc.sql", "\x95\x5C" "abc"},
      {"dir\\\x95\x5C.txt", "\x95\x5C"},
      {std::string(300, 'x'), std::string(259, 'x')},
  };
  KVSTG_POOL* pool = kvstg_begin(0);
  for (const Case& c : cases) {
    // The stem is already set when the context is opened, so no column, item or end call is
    // needed.
    OS_SAVE_CONTEXT* ctx = osSaveOpenContext(pool, nullptr, c.file.c_str(), 0, 1, OS_SAVE_NO_FILE);
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(c.stem, ctx->stem) << c.file;
    osSaveFreeContext(ctx);
  }
  kvstg_end(pool);
}

}  // namespace

namespace {

std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  // The unsigned type matters: a byte such as 0x93 in a signed char would be widened to a negative
  // int and print as more than two digits.
  for (unsigned char c : s) {
    snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// Python's csv module and sqlite3's importer read the rows as they were given.
TEST_F(TextFamilies, CsvReadsBackAsTheSameRowsInPythonAndSqlite) {
  const std::vector<Col> cols = {{"text", 20, OS_SAVE_TEXT},  {"num", 8, OS_SAVE_NUMBER},
                                 {"dec", 2, OS_SAVE_DECIMAL}, {"day", 10, OS_SAVE_DATE},
                                 {"at", 8, OS_SAVE_TIME},     {"stamp", 20, OS_SAVE_DATETIME}};
  const SH_TIME t = when(2024, 3, 7, 12, 34, 56, 500000);
  // Each text is a different risk for a CSV reader; the fourth, with its line break, is looked up
  // again by row number below.
  const std::string texts[] = {"a,b", "\"lead", "in\"ner", "cr\r\nlf", "tab\there",
                               "\x93\xfa\x96\x7b\x8c\xea",  // Japanese in code page 932
                               "plain"};
  std::vector<std::vector<Value>> rows;
  std::vector<std::vector<std::string>> want;
  for (const std::string& x : texts) {
    rows.push_back({x, 12.5, savetest::dec("1.25"), t, t, t});
    want.push_back({x, "12.5", "1.25", date_text(t, "[SHORTDATE]"), date_text(t, "[TIME]") + ":5",
                    date_text(t, "[SHORTDATE] [TIME]") + ":5"});
  }
  rows.push_back({Value{}, Value{}, Value{}, Value{}, Value{}, Value{}});
  want.push_back({"", "", "", "", "", ""});
  saved(3, "rows.csv", OS_SAVE_HEADERS, cols, rows);
  // Makes sure the expected time itself shows seconds and fraction, so that the comparison below
  // really covers them.
  EXPECT_NE(std::string::npos, want[0][4].find(":56:5"));

  // Fields are compared in hex, so commas, quotes and line breaks inside a value can't be mistaken
  // for the separators of the printed list.
  std::string expect = hex("text") + "," + hex("num") + "," + hex("dec") + "," + hex("day") + "," + hex("at") + "," +
                       hex("stamp") + "\n";
  for (const auto& r : want) {
    for (size_t i = 0; i < r.size(); ++i) expect += (i ? "," : "") + hex(r[i]);
    expect += "\n";
  }
  // Opening with newline='' keeps the CR LF inside a quoted field as it was written. Code page 932
  // decodes the Japanese bytes and encodes them back for the hex.
  std::string got = run("/usr/bin/python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1],encoding='cp932',"
                        "newline='')): print(','.join(f.encode('cp932').hex() for f in r))\" '" +
                        path("rows.csv") + "'");
  EXPECT_EQ(expect, got);

  if (system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 is missing";
  // The table t doesn't exist yet, so .import takes the header row as column names and the count
  // covers the 8 data rows. Rowids start at 1, so rowid 4 is texts[3].
  std::string q = run("printf '.mode csv\\n.import %s t\\nselect count(*) from t;\\nselect hex(text) from t where "
                      "rowid=4;\\n' '" + path("rows.csv") + "' | sqlite3 :memory:");
  EXPECT_EQ(std::to_string(rows.size()) + "\n" + [&] {
              std::string h = hex(texts[3]);
              // sqlite3's hex() prints capital letters, while the helper above prints small ones.
              for (char& c : h) c = static_cast<char>(toupper(c));
              return h;
            }() + "\n",
            q);
}

// Failures: nothing is created for a path that cannot be written.
TEST_F(TextFamilies, AnUnwritablePathGivesNoContextAndNoFile) {
  const std::vector<Col> cols = {{"a", 1, OS_SAVE_TEXT}};
  // The parent directory is missing, so begin must return null for each of these formats; save
  // then makes no further calls.
  for (int format : {1, 2, 3, 4, 5, 7, 8, 9, 10, 15}) {
    savetest::Result r = savetest::save(family(format), path("missing/dir/x.out"), 0, cols, {{std::string("x")}});
    EXPECT_FALSE(r.begun) << format;
  }
  struct stat st;
  // The missing parent must not have been created on the way either.
  EXPECT_NE(0, stat(path("missing").c_str(), &st));
}

}  // namespace

namespace {

// Under a decimal comma CSV quotes the number and SQL keeps a full stop.
TEST_F(TextFamilies, ADecimalCommaNeitherSplitsACsvFieldNorAnSqlValue) {
  std::string ini = std::string(kvplat_windows_dir()) + "/win.ini";
  kvtest::write_file(ini, "[intl]\r\nsDecimal=,\r\nsThousand=.\r\n");
  // The settings are reset after win.ini is written, so that the decimal comma takes effect for
  // the two saves below.
  kvplat_reset_settings();
  kvshr_intl();
  const std::vector<Col> cols = {{"n", 8, OS_SAVE_NUMBER}, {"d", 2, OS_SAVE_DECIMAL}};
  const std::vector<std::vector<Value>> rows = {{12.5, savetest::dec("1.25")}};
  std::string csv = saved(3, "c.csv", 0, cols, rows);
  std::string sql = saved(10, "c.sql", 0, cols, rows);
  // The file is removed and the settings are reset before the checks, so a failed check can't
  // leave the decimal comma to later tests. Both results are already held in strings.
  unlink(ini.c_str());
  kvplat_reset_settings();
  kvshr_intl();
  EXPECT_EQ("\"12,5\",\"1,25\"\r\n", csv);
  // The comma after 12.5 separates the values; the decimal commas have become full stops.
  EXPECT_NE(std::string::npos, sql.find("\r\n\t12.5,\r\n\t1.25);")) << sql;
}

}  // namespace
