// An office suite's import filters read every format they know back to the
// same values: each file is converted to CSV and compared.
#include <gtest/gtest.h>

#include "savetest_support.h"

namespace {

using savetest::Col;
using savetest::Value;

TEST(SaveOffice, ImportFiltersReadTheSameValuesFromEveryFormatTheyKnow) {
  if (system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "soffice is missing: tools/setup.sh installs libreoffice-calc-nogui when it can";
  const std::string dir = savetest::temp_dir();
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER}, {"price", 2, OS_SAVE_DECIMAL}};
  const std::vector<std::vector<Value>> rows = {{std::string("abc"), 12.5, savetest::dec("1.25")},
                                                {std::string("x,y"), -2.0, savetest::dec("0.5")}};
  // The comma inside x,y forces quotes in the CSV, and -2.0 comes back as -2.
  const std::string values = "abc,12.5,1.25\n\"x,y\",-2,0.5\n";
  struct Case {
    int format;
    const char* file;
    bool header_row;  // DIF's column labels are no cells to the importer
  };
  const Case cases[] = {{3, "csv.csv", true},   {4, "sylk.slk", true}, {7, "dif.dif", false},
                        {1, "biff2.xls", true}, {15, "book5.xls", true}, {5, "wk.wks", true}};
  std::string files;
  for (const Case& c : cases) {
    DWORD flags = 0;
    // The negated number makes osSaveFamilyOf set OS_SAVE_HEADERS in flags, which puts the column
    // names into the first row.
    const OS_SAVE_FAMILY_OPS* ops = osSaveFamilyOf(-c.format, &flags);
    ASSERT_NE(nullptr, ops);
    savetest::Result r = savetest::save(*ops, dir + "/" + c.file, flags, cols, rows);
    ASSERT_EQ(1, r.end) << c.file;
    files += std::string(" '") + c.file + "'";
  }
  // HOME and the profile lie in the temporary directory, so the run neither uses nor changes the
  // user's own settings. 44 and 34 are the character codes of the comma and the double quote,
  // matching the expected text. One run converts all files, as starting the suite is slow.
  std::string cmd = "cd '" + dir + "' && HOME='" + dir + "' soffice -env:UserInstallation=file://" + dir +
                    "/profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir out" +
                    files + " >/dev/null 2>&1";
  ASSERT_EQ(0, system(cmd.c_str()));
  for (const Case& c : cases) {
    std::string stem = c.file;
    // The converter names its output after the stem, book5.xls becoming book5.csv. The cases
    // therefore need distinct stems, or one result would overwrite another.
    stem = stem.substr(0, stem.find('.'));
    EXPECT_EQ((c.header_row ? "name,qty,price\n" : "") + values, kvtest::read_file(dir + "/out/" + stem + ".csv"))
        << c.file;
  }
  system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
