// Data sharing between controls compiled from source texts with inline
// rows: attaching and detaching, the level records of the owner's rows,
// and row operations carried out through a sharing control.
#include <gtest/gtest.h>

#include "rows/api/rzrowops.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

const std::string kThree = Source(rowstest::kTextNumber, rowstest::Numbered(3));
const std::string kOther = Source(rowstest::kTextNumber, "\"own\", 9");

// The windows named by each primary row's level records, by level.
std::vector<std::vector<HWND>> LevelWindows(const Control& owner) {
  std::vector<std::vector<HWND>> out;
  for (int32_t r = 0; r < owner.store()->primaryCount; ++r) {
    std::vector<HWND> row;
    RZ_ROW_LEVEL** levels = rzRowTrailer(owner.store()->primaryRows[r])->levels;
    for (int16_t l = 0; l < owner.store()->levelCount; ++l)
      row.push_back(levels[l] ? levels[l]->window : nullptr);
    out.push_back(row);
  }
  return out;
}

TEST(ShareData, RefusesWhatCannotShare) {
  Control a(kThree);
  struct Case {
    const char* what;
    std::string other;
    int16_t result;
  } cases[] = {
      {"text against number", Source("column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=n dbname=\"n\")", ""), -5},
      {"another column count", Source("column=(type=char(10) name=a dbname=\"a\")", ""), -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Control b(k.other);
    EXPECT_EQ(rzShareData(a.window, b.window), k.result);
    EXPECT_EQ(b.store()->shareOwner, nullptr);
  }
  EXPECT_EQ(rzShareData(a.window, a.window), -5);
  EXPECT_EQ(rzShareData(nullptr, a.window), -5);
  EXPECT_EQ(a.store()->shareList, nullptr);
  EXPECT_EQ(a.store()->levelCount, 1);
}

TEST(ShareData, TheSecondaryShowsTheOwnersRowsAndKeepsNoneOfItsOwn) {
  Control owner(kThree), b(kOther), c(Source("column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\")", ""));
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  EXPECT_EQ(rzShareData(owner.window, b.window), 0);  // already sharing
  // Sharing with a sharing control shares its owner.
  ASSERT_EQ(rzShareData(b.window, c.window), 0);
  EXPECT_EQ(c.store()->shareOwner, owner.window);
  EXPECT_EQ(b.store()->shareOwner, owner.window);
  EXPECT_EQ(owner.store()->levelCount, 3);
  EXPECT_EQ(b.store()->levelIndex, 1);
  EXPECT_EQ(c.store()->levelIndex, 2);
  EXPECT_EQ(b.Texts(), (Texts{"r1", "r2", "r3"}));
  EXPECT_EQ(b.store()->primaryRows, owner.store()->primaryRows);
  for (const auto& row : LevelWindows(owner))
    EXPECT_EQ(row, (std::vector<HWND>{owner.window, b.window, c.window}));
}

TEST(ShareData, RowOperationsThroughAnyControlChangeTheOwnersRows) {
  Control owner(kThree), b(kOther);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  EXPECT_EQ(rzInsertRow(owner.in(), 0), 4);
  EXPECT_EQ(b.store()->primaryCount, 4);
  EXPECT_EQ(LevelWindows(owner)[3], (std::vector<HWND>{owner.window, b.window}));
  EXPECT_EQ(rzInsertRow(b.in(), 1), 1);  // through the sharing control
  EXPECT_EQ(owner.Texts(), (Texts{"-", "r1", "r2", "r3", "-"}));
  EXPECT_EQ(rzRowsDiscard(b.window, 1, 2, 0), 0);
  EXPECT_EQ(owner.Texts(), (Texts{"r2", "r3", "-"}));
  EXPECT_EQ(b.Texts(), owner.Texts());
  ASSERT_EQ(rzRowsMove(b.window, 1, 1, 0, b.window, 1, 1, 1), 0);
  EXPECT_EQ(owner.Texts(RZ_DELETE), (Texts{"r2"}));
  EXPECT_EQ(b.Texts(RZ_DELETE), (Texts{"r2"}));
}

TEST(ShareData, ARefreshGivesRowsAppendedMeanwhileTheSharingControlsRecords) {
  Control owner(kThree), b(kOther);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  char* text = kvstg_strdup(owner.in()->pool, "r4", nullptr);
  ASSERT_EQ(rzLoadItem(owner.store(), owner.in()->pool, nullptr, 3, 1, text), 1);
  rzShareRefreshAll(owner.in(), 1);
  EXPECT_EQ(b.Texts(), (Texts{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(LevelWindows(owner)[3], (std::vector<HWND>{owner.window, b.window}));
}

TEST(ShareData, RowsCopiedIntoTheOwnerGetTheSharingControlsRecords) {
  Control owner(kThree), b(kOther), source(kOther);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  ASSERT_EQ(rzRowsMove(source.window, 1, 1, 0, owner.window, 2, 0, 2), 0);
  EXPECT_EQ(b.Texts(), (Texts{"r1", "own", "r2", "r3"}));
  for (const auto& row : LevelWindows(owner))
    EXPECT_EQ(row, (std::vector<HWND>{owner.window, b.window}));
}

TEST(ShareDataOff, TheOwnerEndsEverySharingAndEachKeepsNoRows) {
  Control owner(kThree), b(kOther), c(kOther);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  ASSERT_EQ(rzShareData(owner.window, c.window), 0);
  EXPECT_EQ(rzShareDataOff(owner.window), 0);
  EXPECT_EQ(owner.store()->shareList, nullptr);
  EXPECT_EQ(owner.store()->levelCount, 1);
  for (const Control* s : {&b, &c}) {
    EXPECT_EQ(s->store()->shareOwner, nullptr);
    EXPECT_EQ(s->store()->primaryCount, 0);
    EXPECT_EQ(s->store()->primaryRows, nullptr);
  }
  EXPECT_EQ(owner.Texts(), (Texts{"r1", "r2", "r3"}));
  for (const auto& row : LevelWindows(owner))
    EXPECT_EQ(row, (std::vector<HWND>{owner.window}));
  EXPECT_EQ(rzShareDataOff(nullptr), -5);
}

TEST(ShareDataOff, DetachingOneRenumbersTheOthersAndTheirLevelRecords) {
  Control owner(kThree), b(kOther), c(kOther), d(kOther);
  for (const Control* s : {&b, &c, &d})
    ASSERT_EQ(rzShareData(owner.window, s->window), 0);
  ASSERT_EQ(rzShareDataOff(c.window), 0);
  EXPECT_EQ(owner.store()->levelCount, 3);
  EXPECT_EQ(b.store()->levelIndex, 1);
  EXPECT_EQ(d.store()->levelIndex, 2);
  EXPECT_EQ(c.store()->shareOwner, nullptr);
  EXPECT_EQ(c.store()->primaryCount, 0);
  for (const auto& row : LevelWindows(owner))
    EXPECT_EQ(row, (std::vector<HWND>{owner.window, b.window, d.window}));
  // A new row gets records for the controls left, at their new indexes.
  EXPECT_EQ(rzInsertRow(owner.in(), 0), 4);
  EXPECT_EQ(LevelWindows(owner)[3], (std::vector<HWND>{owner.window, b.window, d.window}));
  EXPECT_EQ(d.store()->primaryCount, 4);
}

TEST(ShareData, AChangeThroughAControlWhoseOwnerIsGoneIsRefused) {
  Control b(kOther);
  {
    Control owner(kThree);
    ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  }
  EXPECT_EQ(rzRowsDiscard(b.window, 1, 1, 0), -5);
  EXPECT_EQ(rzRowsMove(b.window, 1, 1, 0, b.window, 1, 1, 1), -5);
  EXPECT_EQ(rzInsertRow(b.in(), 0), -1);
}

}  // namespace
