// Data sharing between controls compiled from source texts with inline
// rows: attaching and detaching, the level records of the owner's rows,
// and row operations carried out through a sharing control.
#include <gtest/gtest.h>

#include "present/api/rzedit.h"
#include "present/api/rzinput.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzshare.h"
#include "image_library.h"
#include "rows_fixture.h"
#include "state_dir.h"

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

// Rows a retrieval loads reach the sharing controls row by row, however
// often the growing buffer moves.
TEST(ShareData, LoadedRowsReachTheSharingControlsAsTheyArrive) {
  Control owner(kThree), b(kOther), c(kOther);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  ASSERT_EQ(rzShareData(owner.window, c.window), 0);
  Texts expected = owner.Texts();
  for (int32_t row = 3; row < 200; ++row) {
    const std::string name = "r" + std::to_string(row + 1);
    ASSERT_EQ(rzLoadItem(owner.store(), owner.in()->pool, nullptr, row, 1,
                         kvstg_strdup(owner.in()->pool, name.c_str(), nullptr)),
              1);
    expected.push_back(name);
    for (const Control* s : {&b, &c}) {
      ASSERT_EQ(s->store()->primaryRows, owner.store()->primaryRows);
      ASSERT_EQ(s->store()->primaryCount, row + 1);
      ASSERT_EQ(s->store()->primaryCapacity, owner.store()->primaryCapacity);
    }
  }
  EXPECT_EQ(b.Texts(), expected);
  for (const auto& levels : LevelWindows(owner))
    EXPECT_EQ(levels, (std::vector<HWND>{owner.window, b.window, c.window}));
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

// The owner's teardown detaches the controls sharing its rows: they go on
// with rows of their own, never with the freed owner's.
TEST(ShareData, AControlWhoseOwnerIsGoneWorksOnItsOwnRows) {
  Control b(kOther);
  {
    Control owner(kThree);
    ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  }
  EXPECT_EQ(b.store()->shareOwner, nullptr);
  EXPECT_EQ(rzInsertRow(b.in(), 0), b.store()->primaryCount);
  EXPECT_EQ(rzRowsDiscard(b.window, 1, 1, 0), 0);
}

// Whether the window waits to be painted; afterwards it does not.
bool Pending(HWND window) {
  RECT update;
  const bool pending = GetUpdateRect(window, &update, FALSE) != 0;
  ValidateRect(window, nullptr);
  return pending;
}

// Which controls draw a changed item again: every presenting control but
// the one that changed it, and in each only when one of its objects shows
// the column or reads it.
TEST(ShareItemChanged, TheOtherControlsDrawTheColumnsObjectsAgain) {
  const std::string showsA = "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";
  const std::string readsN = "compute(band=detail name=c x=\"1\" y=\"1\" height=\"10\" width=\"40\" expression=\"n * 2\")\r\n";
  Control owner(Source(rowstest::kTextNumber, rowstest::Numbered(3), showsA + readsN));
  Control plain(kOther), a(Source(rowstest::kTextNumber, "", showsA)), n(Source(rowstest::kTextNumber, "", readsN));
  for (const Control* s : {&plain, &a, &n})
    ASSERT_EQ(rzShareData(owner.window, s->window), 0);
  const Control* controls[] = {&owner, &plain, &a, &n};
  for (const Control* c : controls) ShowWindow(c->window, SW_SHOWNA);
  struct Case {
    const char* what;
    const Control* changer;
    int16_t column;
    bool drawn[4];  // owner, plain, a, n
  } cases[] = {
      {"text through the owner", &owner, 1, {false, false, true, false}},
      {"number through the owner", &owner, 2, {false, false, false, true}},
      {"text through a sharing control", &a, 1, {true, false, false, false}},
      {"number through a sharing control", &plain, 2, {true, false, false, true}},
      {"a column outside the table", &plain, 3, {false, false, false, false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const Control* c : controls) ValidateRect(c->window, nullptr);
    rzShareItemChanged(owner.window, k.changer->window, 1, k.column);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pending(controls[i]->window), k.drawn[i]) << i;
  }
  // A control that shares nothing names itself as the owner: nothing else
  // presents its rows.
  Control alone(Source(rowstest::kTextNumber, rowstest::Numbered(2), showsA));
  ShowWindow(alone.window, SW_SHOWNA);
  ValidateRect(alone.window, nullptr);
  rzShareItemChanged(alone.window, alone.window, 0, 1);
  EXPECT_FALSE(Pending(alone.window));
}

// A sharing control editing the changed item shows its new text; an edit
// on another row or column keeps what was typed.
TEST(ShareItemChanged, TheCellBeingEditedShowsTheNewText) {
  const std::string tabbed =
      "column(band=detail id=1 name=a tabsequence=10 x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n"
      "column(band=detail id=2 name=n tabsequence=20 x=\"50\" y=\"1\" height=\"10\" width=\"40\")\r\n";
  struct Case {
    int32_t row;
    int16_t tab;
    const char* shown;
    bool changed;
  } cases[] = {{1, 0, "new", false}, {2, 0, "typed", true}, {1, 1, "typed", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.row) + "/" + std::to_string(k.tab));
    Control owner(Source(rowstest::kTextNumber, rowstest::Numbered(3), tabbed)),
        b(Source(rowstest::kTextNumber, "", tabbed));
    ASSERT_EQ(rzShareData(owner.window, b.window), 0);
    rzEditShow(b.in(), k.row, k.tab, 0);
    ASSERT_NE(b.in()->edit_window, nullptr);
    SetWindowTextA(b.in()->edit_window, "typed");
    b.in()->state1 |= RZ_SF1_EDIT_CHANGED;  // as typing leaves it
    rzSetItemValue(owner.in(), 1, 1, kvstg_strdup(owner.in()->pool, "new", nullptr));
    rzShareItemChanged(owner.window, owner.window, 1, 1);
    char text[32] = {};
    GetWindowTextA(b.in()->edit_window, text, sizeof text);
    EXPECT_STREQ(text, k.shown);
    EXPECT_EQ((b.in()->state1 & RZ_SF1_EDIT_CHANGED) != 0, k.changed);
  }
}

// A control that comes to share rows has its edit on the first cell of
// them, or none when there are none; a refresh asked to show no edit puts
// it away.
TEST(ShareRefresh, TheEditGoesToTheFirstCell) {
  const std::string tabbed =
      "column(band=detail id=1 name=a tabsequence=10 x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";
  Control owner(Source(rowstest::kTextNumber, rowstest::Numbered(3), tabbed)),
      b(Source(rowstest::kTextNumber, "", tabbed)), empty(Source(rowstest::kTextNumber, "", tabbed)),
      c(Source(rowstest::kTextNumber, "", tabbed));
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  EXPECT_EQ(b.store()->currentRow, 0);
  ASSERT_NE(b.in()->edit_window, nullptr);
  char text[32] = {};
  GetWindowTextA(b.in()->edit_window, text, sizeof text);
  EXPECT_STREQ(text, "r1");
  ASSERT_EQ(rzShareData(empty.window, c.window), 0);
  EXPECT_EQ(c.store()->currentRow, -1);
  rzShareRefreshOne(b.window, owner.store(), 0);
  EXPECT_EQ(b.store()->currentRow, -1);
}

// A drop-down child shows its values in its parent's column: its changed
// item has the parent draw that column again.
TEST(ShareItemChanged, ADropDownChildRedrawsItsParentsColumn) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string library = dir + "/children.kvl";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(
      library, {{"d_child.rzo", Source("column=(type=char(10) name=code dbname=\"code\")", "\"c1\"")}}));
  const char* list[] = {library.c_str(), nullptr};
  rztest::Compiled parent(Source(rowstest::kTextNumber, rowstest::Numbered(2),
                                 "column(band=detail id=1 name=a tabsequence=10 x=\"1\" y=\"1\" height=\"18\" "
                                 "width=\"60\" ddrz.name=d_child ddrz.displaycolumn=code ddrz.datacolumn=code)\r\n")
                              .c_str());
  ASSERT_NE(parent.instance, nullptr);
  parent.instance->library_list = const_cast<char**>(list);
  parent.instance->library_count = 1;
  HWND window = rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                               parent.instance);
  ASSERT_NE(window, nullptr);
  RZ_OBJECT* a = parent.instance->detail_band->first_object;
  const RZ_EDITCTL* record = rzEditRecord(parent.instance, rzEditRecordIndex(parent.instance, a));
  ASSERT_TRUE(record && record->dropdown);
  Pending(window);
  rzShareItemChanged(record->dropdown, nullptr, 0, 1);
  EXPECT_TRUE(Pending(window));
  // A control that is no drop-down child leaves the parent alone.
  Control other(kThree);
  rzShareItemChanged(other.window, nullptr, 0, 1);
  EXPECT_FALSE(Pending(window));
  DestroyWindow(window);
}

TEST(ShareAcceptText, EverySharingControlAcceptsAndIsPaintedAtOnce) {
  Control owner(kThree), b(kOther), c(kOther);
  EXPECT_EQ(rzShareAcceptText(owner.in()), 1);
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  ASSERT_EQ(rzShareData(owner.window, c.window), 0);
  for (const Control* k : {&owner, &b, &c}) {
    ShowWindow(k->window, SW_SHOWNA);
    InvalidateRect(k->window, nullptr, TRUE);
  }
  EXPECT_EQ(rzShareAcceptText(owner.in()), 1);
  EXPECT_FALSE(Pending(b.window));
  EXPECT_FALSE(Pending(c.window));
  // The owner's own text is its caller's business.
  EXPECT_TRUE(Pending(owner.window));
}

// A value whose height follows it lays the other controls' rows out again.
TEST(ShareItemChanged, AnAutosizedValueLaysTheRowsOutAgain) {
  const std::string grows =
      "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"16\" width=\"40\" height.autosize=yes)\r\n";
  const std::string autosized = "detail(height=20 height.autosize=yes)";
  auto source = [&](const std::string& data) {
    std::string text = Source(rowstest::kTextNumber, data, grows);
    text.replace(text.find("detail(height=20)"), strlen("detail(height=20)"), autosized);
    return text;
  };
  Control owner(source(rowstest::Numbered(3))), b(source(""));
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  auto height = [&](int32_t row) { return rzRowTrailer(owner.store()->primaryRows[row])->levels[1]->height; };
  const int32_t before = height(1);
  rzSetItemValue(owner.in(), 1, 1, kvstg_strdup(owner.in()->pool, "one\r\ntwo\r\nthree\r\nfour", nullptr));
  rzShareItemChanged(owner.window, owner.window, 1, 1);
  EXPECT_GT(height(1), before);
  EXPECT_EQ(height(0), before);
}

// The sharing controls' scroll bars follow the owner's row count.
TEST(ShareData, TheSharingControlsScrollBarsFollowTheRows) {
  Control owner(kThree), b(kOther);
  b.in()->style |= WS_VSCROLL;
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  auto range = [&] {
    INT low = 0, high = 0;
    GetScrollRange(b.window, SB_VERT, &low, &high);
    return high;
  };
  const int32_t three = b.in()->vscroll_max;
  for (int32_t row = 3; row < 40; ++row)
    ASSERT_EQ(rzLoadItem(owner.store(), owner.in()->pool, nullptr, row, 2, nullptr), 1);
  rzShareRefreshAll(owner.in(), 1);
  const int32_t grown = b.in()->vscroll_max;
  EXPECT_EQ(grown, b.in()->document_height - b.in()->detail_area_height);
  EXPECT_GT(grown, three);
  // The bar shows the rows that reach below the window.
  EXPECT_EQ(range(), RZ_SB_RANGE);
}

}  // namespace
