// The edit form of compiled date/time formats: the rewrite of each field
// code, literal text left alone, and whether anything was replaced.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzservices.h"

namespace {

using Bytes = std::basic_string<SH_FORMAT>;

TEST(FormatEditCodes, RewritesFieldCodesAndLeavesLiteralsAndOthers) {
  const struct {
    Bytes in, out;
    int rewritten;
  } cases[] = {
      {{1, 3, 4}, {2, 2, 2}, 1},
      {{5, 7, 8}, {6, 6, 6}, 1},
      {{9, 11, 13, 14}, {10, 12, 12, 12}, 1},
      {{15, 17}, {16, 18}, 1},
      {{19, 20, 21, 22}, {' ', ' ', ' ', ' '}, 1},
      {{162, 164}, {163, 165}, 1},
      // Codes already in their edit form, and any other code, stay.
      {{2, 6, 10, 12, 16, 18, 25, 163, 165, 200}, {2, 6, 10, 12, 16, 18, 25, 163, 165, 200}, 0},
      // Literal text between 23 and 24 is not rewritten, even where its
      // bytes look like codes; the codes after it are.
      {{23, 1, 5, 9, 24, 1}, {23, 1, 5, 9, 24, 2}, 1},
      {{23, 'a', '/', 24}, {23, 'a', '/', 24}, 0},
      // A literal that is never closed runs to the end.
      {{3, 23, 1, 5}, {2, 23, 1, 5}, 1},
      // The byte after 26 becomes 6 whatever it was, and that alone is no
      // rewrite; the byte is not read as a code of its own.
      {{26, 1}, {26, 6}, 0},
      {{26, 23, 1}, {26, 6, 2}, 1},
      {{26}, {26}, 0},
      {{}, {}, 0},
  };
  for (const auto& c : cases) {
    Bytes codes = c.in;
    codes.push_back(0);
    EXPECT_EQ(rzFormatToEditCodes(codes.data()), c.rewritten) << testing::PrintToString(c.in);
    EXPECT_EQ(codes.substr(0, codes.size() - 1), c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(codes.back(), 0);
  }
  EXPECT_EQ(rzFormatToEditCodes(nullptr), 0);
}

TEST(FormatEditCodes, ACompiledShortFormatTakesTheFullFormsCodes) {
  SH_FORMAT format[SH_FORMAT_SIZE] = {}, full[SH_FORMAT_SIZE] = {};
  ASSERT_EQ(shformatCmplDateTimeMask(format, "yy/m/d h:m:s", sizeof format), SHFMT_OK);
  ASSERT_EQ(shformatCmplDateTimeMask(full, "yyyy/mm/dd hh:mm:ss", sizeof full), SHFMT_OK);
  EXPECT_NE(Bytes(format), Bytes(full));
  EXPECT_EQ(rzFormatToEditCodes(format), 1);
  EXPECT_EQ(Bytes(format), Bytes(full));
  // The full forms are edit codes already.
  EXPECT_EQ(rzFormatToEditCodes(full), 0);
}

}  // namespace
