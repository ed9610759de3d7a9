// Spreadsheet files: BIFF2 and Excel 5 read back by xlrd (and the workbook's
// compound file by olefile), the worksheet's bytes, and their edge cases.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include "kvplat_base.h"

#include "savetest_support.h"

namespace {

using savetest::Col;
using savetest::run;
using savetest::Value;
using savetest::when;

// The tests below also compare against the addresses of these tables to know which family a loop
// is running.
const OS_SAVE_FAMILY_OPS kExcel = {osSaveExcelBegin, osSaveExcelColumn, osSaveExcelItem, osSaveExcelEnd};
const OS_SAVE_FAMILY_OPS kExcel5 = {osSaveExcel5Begin, osSaveExcel5Column, osSaveExcel5Item, osSaveExcel5End};
const OS_SAVE_FAMILY_OPS kWk = {osSaveWkBegin, osSaveWkColumn, osSaveWkItem, osSaveWkEnd};

// Every cell xlrd sees: "row,col,type,value" lines (type 1 text, 2 number).
const char kXlrdCells[] =
    "/usr/bin/python3 -c \"import xlrd,sys\nb=xlrd.open_workbook(sys.argv[1],encoding_override='cp932')\n"
    "for s in b.sheets():\n print('sheet',s.name,s.nrows,s.ncols)\n"
    " for r in range(s.nrows):\n  for c in range(s.ncols):\n   x=s.cell(r,c)\n"
    "   if x.ctype: print(r,c,x.ctype,repr(x.value) if x.ctype!=1 or len(x.value)<40 else len(x.value.encode('cp932')))\" ";

// A fresh directory for each test, removed afterwards, lets the tests check that a file does not
// exist without finding one from an earlier test.
class Sheets : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = savetest::temp_dir(); }
  void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) { return dir_ + "/" + name; }
  std::string dir_;
};

// Some tests take single columns out of this list, so its order matters to them: 0 is the text and
// 1 the number.
const std::vector<Col> kCols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER}, {"price", 2, OS_SAVE_DECIMAL},
                                {"day", 10, OS_SAVE_DATE}};

// The rows cover double-byte text, a row of nulls, a text longer than the 255 bytes a label holds,
// and a negative number.
std::vector<std::vector<Value>> sample_rows() {
  return {{std::string("\x93\xfa\x96\x7b"), 12.5, savetest::dec("1.25"), when(2024, 3, 7)},
          {Value{}, Value{}, Value{}, Value{}},
          {std::string(300, 'x'), -2.0, Value{}, Value{}}};
}

TEST_F(Sheets, BiffAndExcel5ReadBackInXlrd) {
  if (!savetest::python_has("xlrd")) GTEST_SKIP() << "python3-xlrd is missing (tools/setup.sh installs it)";
  SH_FORMAT f[20];
  // The expected date is rendered through the same mask that the context sets by default, because
  // what [SHORTDATE] looks like can depend on the settings in force.
  shformatCmplDateTimeMask(f, "[SHORTDATE]", 19);
  char day[300];
  SH_TIME d = when(2024, 3, 7);
  shformatDateTime(day, 299, f, &d, SHFMT_VALUE);
  // Row 2 is missing because its values are all null and xlrd reports no cell for them; row 3
  // keeps its place all the same. The text of 300 bytes comes back as 255, printed as a length
  // because it is not under 40.
  const std::string cells = "0 0 1 'name'\n0 1 1 'qty'\n0 2 1 'price'\n0 3 1 'day'\n"
                            "1 0 1 '日本'\n1 1 2 12.5\n1 2 2 1.25\n1 3 1 '" + std::string(day) + "'\n"
                            "3 0 1 255\n3 1 2 -2.0\n";
  for (const OS_SAVE_FAMILY_OPS* ops : {&kExcel, &kExcel5}) {
    std::string file = path(ops == &kExcel ? "b2.xls" : "orders.xls");
    savetest::Result r = savetest::save(*ops, file, OS_SAVE_HEADERS, kCols, sample_rows());
    ASSERT_TRUE(r.begun);
    EXPECT_EQ(1, r.end);
    std::string got = run(kXlrdCells + ("'" + file + "'"));
    // BIFF2 has no name of its own to give, so xlrd reports "Sheet 1", while Excel 5 takes the
    // file's stem. The two numbers after the name are rows and columns: three data rows and the
    // header make 4.
    EXPECT_EQ((ops == &kExcel ? "sheet Sheet 1 4 4\n" : "sheet orders 4 4\n") + cells, got) << file;
  }
  // Without headers the data starts at row 0.
  savetest::save(kExcel, path("plain.xls"), 0, {kCols[1]}, {{3.0}});
  EXPECT_EQ("sheet Sheet 1 1 1\n0 0 2 3.0\n", run(kXlrdCells + ("'" + path("plain.xls") + "'")));
}

TEST_F(Sheets, TheWorkbookIsOneBookStreamWithItsSheetAtTheAnnouncedOffset) {
  // Points drive C at the test directory, so the file name can carry a drive and backslashes, and
  // the stem "orders" has to be found behind both. The settings are reset around the change so
  // that it takes effect and then goes away.
  setenv("KVDRIVE_C", dir_.c_str(), 1);
  kvplat_reset_settings();
  mkdir(path("out").c_str(), 0700);
  savetest::Result r = savetest::save(kExcel5, "C:\\out\\orders.xls", 0, {kCols[1], kCols[0]}, {});
  // Undone before the first assertion, because a failing ASSERT leaves the test at once and would
  // leave the variable set for the tests that follow.
  unsetenv("KVDRIVE_C");
  kvplat_reset_settings();
  ASSERT_TRUE(r.begun);
  EXPECT_EQ(1, r.end);
  std::string file = path("out/orders.xls");
  // The script walks the stream record by record, stepping over 4 header bytes and the length each
  // time. In record 0x85 the offset is at 4 and the name at 11, after the 7 fixed bytes. A wrong
  // record length would throw the walk off.
  std::string listing = run("/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
                            "print([(p,o.get_size(p)) for p in o.listdir()])\nb=o.openstream('Book').read()\n"
                            "import struct\ni=0\nwhile i<len(b):\n n,l=struct.unpack_from('<HH',b,i)\n"
                            " if n==0x85: print('sheet at',struct.unpack_from('<I',b,i+4)[0],b[i+11:i+4+l])\n"
                            " if n==0x200: print('dimensions',struct.unpack_from('<HHHHH',b,i+4))\n i+=4+l\" '" +
                            file + "'");
  if (!savetest::python_has("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  // 0 rows and 2 columns: DIMENSIONS holds 1 and 3; the book is 543 + 12 +
  // 14 + 14 + 4 bytes.
  EXPECT_EQ("[(['Book'], 587)]\nsheet at 543 b'orders'\ndimensions (0, 1, 0, 3, 0)\n", listing);
  // The wording of file(1) differs between versions, so both openings are accepted. rfind with
  // position 0 tests for a prefix.
  std::string kind = run("file -b '" + file + "'");
  EXPECT_TRUE(kind.rfind("Composite Document File V2 Document", 0) == 0 || kind.rfind("CDFV2", 0) == 0) << kind;
}

TEST_F(Sheets, AWorkbookOf65535RowsNeedsDifatSectorsAndStillOpens) {
  if (!savetest::python_has("xlrd") || !savetest::python_has("olefile")) GTEST_SKIP() << "xlrd or olefile is missing";
  // Each number takes 18 bytes, so 65535 rows of 8 come to 9,437,040. With sectors of 512 bytes
  // one allocation table sector covers 65,536 bytes, and the header lists only 109 of them, about
  // 7.1 million bytes. The rest must be listed in DIFAT sectors.
  std::vector<Col> cols(8, Col{"n", 8, OS_SAVE_NUMBER});
  // Drives the four functions directly and makes each value as it goes, instead of building more
  // than half a million values in memory first.
  KVSTG_POOL* pool = kvstg_begin(0);
  OS_SAVE_CONTEXT* ctx = osSaveExcel5Begin(pool, nullptr, path("big.xls").c_str(), 65535, 8, 0);
  ASSERT_NE(nullptr, ctx);
  for (const Col& c : cols) ASSERT_EQ(1, osSaveExcel5Column(ctx, c.name, c.width, c.kind));
  for (int row = 0; row < 65535; ++row)
    for (int c = 0; c < 8; ++c) {
      // No two cells hold the same value, so a misplaced sector would show. The last one is 65534
      // * 8 + 7 = 524279, which the script reads back.
      double v = row * 8 + c;
      ASSERT_EQ(1, osSaveExcel5Item(ctx, &v));
    }
  EXPECT_EQ(1, osSaveExcel5End(ctx));
  kvstg_end(pool);
  std::string bytes = kvtest::read_file(path("big.xls"));
  uint32_t difat = 0;
  // A compound file's header holds its number of DIFAT sectors at offset 72. At least one proves
  // that the file really reached that case.
  memcpy(&difat, bytes.data() + 72, 4);
  EXPECT_GE(difat, 1u);
  EXPECT_EQ("65535 8 524279.0\n",
            // xlrd keeps BIFF5 sheets to 16,384 rows, as the first readers of the
            // format did; its limit is raised to read what this writer allows.
            run("/usr/bin/python3 -c \"import xlrd,olefile,sys,xlrd.sheet\nassert olefile.OleFileIO(sys.argv[1]).listdir()==[['Book']]\n"
                "i=xlrd.sheet.Sheet.__init__\ndef j(self,*a,**k):\n i(self,*a,**k)\n self.utter_max_rows=65536\n"
                "xlrd.sheet.Sheet.__init__=j\n"
                "s=xlrd.open_workbook(sys.argv[1],encoding_override='cp932',ragged_rows=True).sheet_by_index(0)\nprint(s.nrows,s.ncols,s.cell_value(65534,7))\" '" +
                path("big.xls") + "'"));
}

TEST_F(Sheets, WorksheetBytesCutLongLabelsAt239WithTheirNul) {
  // The text column has width 0 and still keeps 239 bytes, so the cut does not come from the
  // column's width.
  const std::vector<Col> cols = {{"t", 0, OS_SAVE_TEXT}, {"n", 8, OS_SAVE_NUMBER}};
  savetest::Result r = savetest::save(kWk, path("w.wks"), OS_SAVE_HEADERS, cols,
                                      {{std::string(300, 'x'), Value{}}, {std::string("ab"), 1.5}});
  ASSERT_TRUE(r.begun);
  EXPECT_EQ(1, r.end);
  double one_half = 1.5;
  // A label's length counts one format byte, two bytes each of column and row, the quote, the text
  // and its NUL: 1 + 4 + 1 + 239 + 1 = 246 = 0xF6. The number record holds 1 + 4 + 8 = 13 bytes.
  // The null number leaves no record at all, and the explicit string lengths keep the embedded
  // NULs.
  std::string want = std::string("\x00\x00\x02\x00\x06\x04", 6) + std::string("\x06\x00\x08\x00\0\0\0\0\x02\x00\x02\x00", 12) +
                     std::string("\x0F\x00\x08\x00\x71\0\0\0\0'", 10) + "t" + std::string(1, '\0') +
                     std::string("\x0F\x00\x08\x00\x71\x01\0\0\0'", 10) + "n" + std::string(1, '\0') +
                     std::string("\x0F\x00\xF6\x00\x71\0\0\x01\0'", 10) + std::string(239, 'x') + std::string(1, '\0') +
                     std::string("\x0F\x00\x09\x00\x71\0\0\x02\0'", 10) + "ab" + std::string(1, '\0') +
                     std::string("\x0E\x00\x0D\x00\x71\x01\0\x02\0", 9) + std::string(reinterpret_cast<char*>(&one_half), 8) +
                     std::string("\x01\x00\x00\x00", 4);
  EXPECT_EQ(want, kvtest::read_file(path("w.wks")));
}

TEST_F(Sheets, TooManyRowsAreRefusedBeforeAnythingIsMade) {
  for (const OS_SAVE_FAMILY_OPS* ops : {&kExcel, &kExcel5}) {
    // 65536 is only the announced row count; no rows are passed. The refusal must therefore come
    // from Begin, ahead of creating the file.
    savetest::Result r = savetest::save(*ops, path("many.xls"), 0, {kCols[1]}, {}, 65536);
    EXPECT_FALSE(r.begun);
    EXPECT_NE(0, access(path("many.xls").c_str(), F_OK));
  }
}

}  // namespace

namespace {

// End gives back everything Begin and Column took from the pool, whether the
// save went through or stopped at a refused column.
TEST(SaveFamilies, EndFreesTheContextOnEveryPath) {
  const std::string dir = savetest::temp_dir();
  const std::vector<Col> ok = {{"a", 10, OS_SAVE_TEXT}, {"b", 8, OS_SAVE_NUMBER}};
  // Twenty columns are within the column limits of both dBase layouts, so Begin accepts them; it
  // is the 5000 bytes of record that get refused, midway through the columns.
  const std::vector<Col> too_wide(20, Col{"w", 250, OS_SAVE_TEXT});
  for (int format : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 15}) {
    DWORD flags = 0;
    // The negative number asks for headers, so the code that writes column names runs wherever a
    // family has it.
    const OS_SAVE_FAMILY_OPS* ops = osSaveFamilyOf(-format, &flags);
    ASSERT_NE(nullptr, ops);
    for (const auto* cols : {&ok, &too_wide}) {
      // Each run has its own pool and takes its first count before Begin, so a block left over can
      // only come from this save.
      KVSTG_POOL* pool = kvstg_begin(0);
      KVSTG_STAT before{}, after{};
      kvstg_stat(pool, &before);
      std::string file = dir + "/f" + std::to_string(format);
      OS_SAVE_CONTEXT* ctx = ops->begin(pool, nullptr, file.c_str(), 1, static_cast<LONG>(cols->size()), flags);
      ASSERT_NE(nullptr, ctx) << format;
      bool columns_ok = true;
      // After the first refusal the && makes no further Column call, leaving the context with only
      // some of its columns filled in.
      for (const Col& c : *cols) columns_ok = columns_ok && ops->column(ctx, c.name, c.width, c.kind) == 1;
      if (cols == &ok) {
        double two = 2;
        EXPECT_EQ(1, ops->item(ctx, "x"));
        EXPECT_EQ(1, ops->item(ctx, &two));
      }
      // Called after a refused column too, because End is what frees the context. Its answer is
      // not checked here, only the block count.
      ops->end(ctx);
      kvstg_stat(pool, &after);
      EXPECT_EQ(before.blocks_in_use, after.blocks_in_use) << "format " << format << (cols == &ok ? "" : ", too wide");
      // Only dBase refuses a record that wide.
      EXPECT_EQ(cols == &ok || (format != 8 && format != 9), columns_ok) << format;
      kvstg_end(pool);
    }
  }
  system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace

namespace {

// The workbook is written when it ends: a place gone by then fails the save.
TEST(SaveFamilies, Excel5EndAnswersZeroWhenTheWorkbookCannotBeWritten) {
  const std::string dir = savetest::temp_dir();
  KVSTG_POOL* pool = kvstg_begin(0);
  OS_SAVE_CONTEXT* ctx = osSaveExcel5Begin(pool, nullptr, (dir + "/sub.xls").c_str(), 1, 1, 0);
  ASSERT_NE(nullptr, ctx);
  EXPECT_EQ(1, osSaveExcel5Column(ctx, "n", 8, OS_SAVE_NUMBER));
  double v = 1;
  EXPECT_EQ(1, osSaveExcel5Item(ctx, &v));
  // The directory goes after Begin has created the file in it and Item has succeeded, so the
  // failure can only appear in End, when Commit writes the workbook.
  system(("rm -rf '" + dir + "'").c_str());
  // Even when it answers 0, End has freed the context; only the pool is left to close.
  EXPECT_EQ(0, osSaveExcel5End(ctx));
  kvstg_end(pool);
}

}  // namespace
