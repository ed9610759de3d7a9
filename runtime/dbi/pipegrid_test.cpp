// The pipeline's error grid: the column description, style and modify
// commands it is made with, values of failed rows as it shows them, the
// check of corrected numbers, and a grid of the engine filled with failed
// rows and read back as a repair reads it.
#include <gtest/gtest.h>
#include <math.h>

#include <set>
#include <string>

#include "kvrzcoldesc.h"
#include "pipe_testing.h"
#include "pipegrid.h"
#include "shell/api/fnrzbind.h"

namespace {

// Pins the error grid from two sides: the text builders are checked by their exact output without
// a window, then a real grid is filled with DP_AddErrorRow, edited through the engine's entries
// and read back with DP_LoadNextErrorRow. The fixtures stack: the first prepares a transfer state
// with its pipe and number masks, the second adds a parent window, binds the engine and closes the
// grid the state still holds. Helpers and tests share state_, so a test that closes the grid
// itself must also clear state_.grid.
class PipeGrid : public PipeFixture {
 public:
  void SetUp() override {
    PipeFixture::SetUp();
    // Date masks are allocated through state_.pipe when a date is first shown, so it has to be set
    // before any value is formatted.
    state_.pipe = pipe_;
    // Number masks are compiled here because the formatting never compiles them: with a null mask
    // a number would show as an empty text. The date masks may stay null.
    state_.general = mask("[GENERAL]");
    state_.exponent = mask("0.0##############e+##0");
  }
  SH_FORMAT* mask(const char* text) {
    auto* f = (SH_FORMAT*)kvstg_alc(pool_, SH_FORMAT_SIZE, nullptr);
    memset(f, 0, SH_FORMAT_SIZE);
    // EXPECT and not ASSERT: a fatal assertion can only stand in a function that returns void.
    EXPECT_EQ(shformatCmplNumericMask(f, text, SH_FORMAT_SIZE - 1), 0) << text;
    return f;
  }
  // A destination table of columns of these type codes and buffer lengths.
  DP_TABLE* table(std::initializer_list<std::pair<int32_t, int32_t>> columns) {
    DP_TABLE* t = dp::new_table(pipe_, (int)columns.size());
    int j = 0;
    for (const auto& [type, buflen] : columns) {
      DP_COLUMN& c = t->columns[j];
      c.type = type;
      c.buflen = buflen;
      DP_SetBindType(&c, type);
      // The index moves on inside the name, after c was bound to its column, so columns[0] is
      // named "c1".
      c.name = dp::copy(pipe_, "c" + std::to_string(++j));
    }
    t->ncolumns = (int16_t)j;
    return t;
  }
  DP_TRANSFER_STATE state_{};
};

// Column 1 the message (length 256, the given heading), then the
// destination's columns named by number, their texts' lengths or 44.
TEST_F(PipeGrid, TheColumnDescriptionHasTheMessageThenTheDestinationColumns) {
  // The five cases: a text with a length, a text of length 0 that falls back to 44, a number whose
  // 9 is ignored, a long text, and a date.
  DP_TABLE* db = table({{1, 11}, {2, 0}, {3, 9}, {14, 300}, {9, 44}});
  BYTE* block = dp::grid_columns(pool_, pipe_->sub, db, "heading");
  ASSERT_NE(block, nullptr);
  // 64 x 5 + 134 = 454 bytes, checked as a lower bound.
  EXPECT_EQ(kvstg_sz(pool_, block) >= 64u * 5 + 134, true);
  EXPECT_EQ(*(uint32_t*)block, 0u);
  uint16_t count;
  memcpy(&count, block + 4, sizeof count);
  EXPECT_EQ(count, 6);
  struct Want {
    const char* name;
    uint32_t length;
    const char* heading;
  } wants[] = {{"column_1", 256, "heading"}, {"column_2", 11, "c1"}, {"column_3", 44, "c2"},
               {"column_4", 44, "c3"},       {"column_5", 300, "c4"}, {"column_6", 44, "c5"}};
  for (int k = 0; k < 6; ++k) {
    // The entry is read by raw offsets, not through the descriptor's struct, so a change in
    // packing fails here. The heading at 46 and the decimals at 50 leave four bytes for the
    // pointer.
    const BYTE* e = block + 6 + 64 * k;
    SCOPED_TRACE(wants[k].name);
    EXPECT_STREQ((const char*)e, wants[k].name);
    EXPECT_EQ(e[41], 1);
    uint32_t length;
    memcpy(&length, e + 42, sizeof length);
    EXPECT_EQ(length, wants[k].length);
    const char* heading;
    memcpy(&heading, e + 46, sizeof heading);
    EXPECT_STREQ(heading, wants[k].heading);
    int16_t decimals;
    memcpy(&decimals, e + 50, sizeof decimals);
    EXPECT_EQ(decimals, 0);
  }
  // The count and six entries end at 6 + 384 = 390, which leaves 64 of the 454 bytes, the length
  // of one more entry.
  const BYTE* after = block + 6 + 64 * 6;
  EXPECT_EQ(std::count(after, after + 64, 0), 64) << "the block ends zero-filled";
}

// Every destination column is configured once, at most 100 per command,
// after the control's and the message column's commands.
TEST_F(PipeGrid, TheModifyCommandsConfigureColumnsInBatchesOfAHundred) {
  const std::string color = std::to_string((long)GetSysColor(COLOR_WINDOW));
  // The counts lie around the batch limit: 99 and 100 fill one command, 101 needs two and 250
  // three.
  for (const int n : {1, 99, 100, 101, 250}) {
    SCOPED_TRACE(n);
    const std::vector<std::string> commands = dp::grid_modify_commands(n);
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "rowscriber.SELECTED.MOUSE=NO rowscriber.GRID.COLUMNMOVE=NO");
    EXPECT_EQ(commands[1], "#1.Edit.DisplayOnly=yes #1.width=2500 #1.background.mode=1");
    EXPECT_EQ(commands.size(), 2u + (size_t)(n + 99) / 100);
    // A multiset keeps repeats, so a column configured twice is noticed and not merged.
    std::multiset<int> seen;
    for (size_t i = 2; i < commands.size(); ++i) {
      int in_batch = 0;
      size_t at = 0;
      const std::string& c = commands[i];
      while ((at = c.find(".width=1000", at)) != std::string::npos) {
        // Goes back from the width to the '#' that opens this column's run, then compares all
        // three attributes in their order.
        const size_t hash = c.rfind('#', at);
        const int k = std::stoi(c.substr(hash + 1));
        const std::string one = "#" + std::to_string(k) + ".width=1000 #" + std::to_string(k) +
                                ".background.mode=0 #" + std::to_string(k) + ".background.color=" + color;
        EXPECT_EQ(c.compare(hash, one.size(), one), 0) << c.substr(hash, one.size());
        seen.insert(k);
        // One step past the match is enough to keep the next find from returning the same place.
        ++in_batch, ++at;
      }
      EXPECT_LE(in_batch, 100);
    }
    // With n entries in all and each number from 2 to n + 1 found once, no other column can have
    // been configured.
    ASSERT_EQ(seen.size(), (size_t)n);
    for (int k = 2; k <= n + 1; ++k) EXPECT_EQ(seen.count(k), 1u) << k;
  }
}

TEST_F(PipeGrid, TheStyleTextHasTheButtonFaceColour) {
  EXPECT_EQ(dp::grid_style(), "rowscriber(color= " + std::to_string((long)GetSysColor(COLOR_BTNFACE)) +
                                  " units=2 processing=1 row.resize=0) ");
}

// Values by bind type as the grid shows them; the decimal's full stop
// becomes the configured separator.
TEST_F(PipeGrid, ValuesAreShownByTheirBindType) {
  // 12.5 goes by the general mask; 3.0e10 is beyond 2147483647 and goes by the exponent mask.
  const double small = 12.5, big = 3.0e10;
  const float real = 2.5f;
  const int32_t whole = -42;
  // Above the signed range: read as a signed long it would show as -294967296. It also exceeds the
  // exponent limit, yet must keep its plain digits because the type is not floating.
  const uint32_t unsigned_ = 4000000000u;
  SH_DEC dec{};
  ASSERT_NE(ConvAsciiToDecimal(&dec, "12.5"), nullptr);
  SH_TIME when{};
  shdtBuildTime(&when, 2026, 12, 31, 23, 59, 1, 0);
  char general[64] = "", exponent[64] = "";
  // The expected texts come from the same masks; the two asserts then make sure that the masks
  // really gave a plain and an exponent form.
  shformatDouble(general, 63, state_.general, small, SHFMT_VALUE);
  shformatDouble(exponent, 63, state_.exponent, big, SHFMT_VALUE);
  ASSERT_STREQ(general, "12.5");
  ASSERT_NE(std::string(exponent).find('e'), std::string::npos) << exponent;
  struct Case {
    int32_t bindtype;
    const void* value;
    BYTE decimal;
    std::string shown;
  } cases[] = {
      {1, "text", 0, "text"},
      {18, "2026-12-31 23:59:01.000000", 0, "2026-12-31 23:59:01.000000"},
      {3, &small, 0, "12.5"},
      {3, &big, 0, exponent},
      {21, &real, 0, "2.5"},
      {22, &whole, 0, "-42"},
      {20, &unsigned_, 0, "4000000000"},
      {4, &dec, 0, "12.5"},
      {4, &dec, ',', "12,5"},
      {3, nullptr, 0, ""},
      {15, "blob", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bindtype);
    // Set anew for each case, so that the comma of one decimal does not reach the next value.
    state_.separator = c.decimal;
    EXPECT_EQ(dp::grid_value(&state_, c.bindtype, c.value), c.shown);
  }
  // Dates by their masks: a date without its time, a time without its date.
  state_.separator = 0;
  // The layout is left to the masks, so only parts are looked for: the hour 23 occurs nowhere in
  // the date, and its absence shows that the time was dropped.
  const std::string date = dp::grid_value(&state_, 7, &when), time = dp::grid_value(&state_, 8, &when),
                    both = dp::grid_value(&state_, 9, &when);
  EXPECT_NE(date.find("31"), std::string::npos) << date;
  EXPECT_EQ(date.find("23"), std::string::npos) << date;
  EXPECT_NE(time.find("23"), std::string::npos) << time;
  EXPECT_EQ(time.find("2026"), std::string::npos) << time;
  // The combined mask is the two single ones with a blank between, so the texts must join the same
  // way.
  EXPECT_EQ(both, date + " " + time);
}

TEST_F(PipeGrid, MessagesAreFlattenedToOneLine) {
  // Each character is replaced on its own: the carriage return and line feed become two blanks and
  // the length stays the same.
  char text[] = "line 1\r\nline\t2\n";
  DP_FlattenMessage(text);
  EXPECT_STREQ(text, "line 1  line 2 ");
}

// A text for a numeric column enters a statement only as a number; other
// columns take any text (their literals are quoted).
TEST_F(PipeGrid, CorrectedNumbersMustBeNumbers) {
  // Blanks may surround a number but not follow its sign, and the comma counts only when
  // configured. The text refused for type 3 passes for type 1, which is not numeric.
  struct Case {
    int32_t type;
    const char* text;
    BYTE decimal;
    bool fits;
  } cases[] = {
      {3, "12", 0, true},         {3, " -3.5 ", 0, true},     {4, "+1.5e3", 0, true},
      {17, "1,5", ',', true},     {22, ".5", 0, true},        {3, "1,5", 0, false},
      {3, "1); DROP TABLE t; --", 0, false},                  {4, "", 0, false},
      {5, "abc", 0, false},       {21, "1e", 0, false},       {20, "1.2.3", 0, false},
      {6, "- 1", 0, false},       {16, "0x10", 0, false},     {11, "1 2", 0, false},
      {1, "1); DROP TABLE t; --", 0, true},                   {9, "anything", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dp::repair_text_fits(c.type, c.text, c.decimal), c.fits) << c.type << " '" << c.text << "'";
  }
}

}  // namespace

namespace {

// The engine library built beside the program makes the grid.
class PipeGridEngine : public PipeGrid {
 public:
  void SetUp() override {
    PipeGrid::SetUp();
    // Kind 1 with a child style gives a visible grid under the parent; the data store test
    // switches to kind 2.
    state_.errorkind = 1;
    state_.errorstyle = WS_CHILD;
    parent_ = CreateWindowExA(0, "static", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    state_.parent = (DWORD)(uintptr_t)parent_;
    FN_RZBindEngine();
  }
  void TearDown() override {
    if (state_.grid) {
      // DP_rzCloseError finds the grid through the pipe's status, so a local one is lent for the
      // call and taken back before it goes out of scope.
      DP_STATUS status{};
      status.grid = state_.grid;
      pipe_->status = &status;
      DP_rzCloseError(pipe_);
      pipe_->status = nullptr;
    }
    // The grid goes first: destroying the parent would take its child window along before the grid
    // is closed.
    DestroyWindow(parent_);
    PipeGrid::TearDown();
  }
  // A source block of one row per text, of text columns.
  DP_TABLE* rows(int ncolumns, std::vector<std::vector<const char*>> values) {
    DP_TABLE* sb = dp::new_table(pipe_, ncolumns);
    sb->ncolumns = (int16_t)ncolumns;
    sb->bindrows = (int32_t)values.size();
    for (int j = 0; j < ncolumns; ++j) {
      DP_COLUMN& c = sb->columns[j];
      c.bindtype = 1;
      // A slot is a four-byte indicator, 0 or -1 for null, and then the text: 39 characters and
      // the terminator fit.
      c.itemsize = 4 + 40;
      c.bindbuffer = dp::alloc(pipe_, (DWORD)(c.itemsize * sb->bindrows));
      for (int32_t r = 0; r < sb->bindrows; ++r) {
        BYTE* slot = (BYTE*)c.bindbuffer + r * c.itemsize;
        const char* v = values[(size_t)r][(size_t)j];
        *(int32_t*)slot = v ? 0 : -1;
        if (v) strcpy((char*)slot + 4, v);
      }
    }
    return sb;
  }
  std::string item(int32_t row, int16_t column) {
    char text[300] = "";
    const int32_t answer = DP_RZ(nullptr, rzGetItemString)(grid(), row, column, text, sizeof text - 1, 0, 0);
    // -6 is the engine's answer for a null item; naming it keeps a null apart from an empty text.
    return answer == -6 ? "(null)" : text;
  }
  HWND grid() const { return state_.grid ? (HWND)(uintptr_t)((DP_ERROR_GRID*)state_.grid)->window : nullptr; }
  HWND parent_ = nullptr;
};

TEST_F(PipeGridEngine, FailedRowsAreShownWithTheirMessages) {
  ASSERT_NE(GetModuleHandleA(FN_RZ_LIBRARY), nullptr) << "the engine library beside the program";
  DP_TABLE* db = table({{2, 21}, {3, 0}, {2, 11}});
  db->columns[2].defaultbind = dp::copy(pipe_, "dflt");
  DP_TABLE* sb = rows(2, {{"first", "1.5"}, {"second", nullptr}});
  strcpy(dest_->message, "CHECK failed\r\non row");
  // The second source row fails first, so it becomes grid row 1: grid rows count from 1 in order
  // of failure, source rows from 0.
  DP_AddErrorRow(sb, db, dest_, &state_, pool_, pipe_->sub, 1);
  ASSERT_NE(state_.grid, nullptr);
  ASSERT_TRUE(IsWindow(grid()));
  EXPECT_EQ(GetParent(grid()), parent_);
  EXPECT_EQ(GetDlgCtrlID(grid()), DP_GRID_ID);
  EXPECT_EQ((DWORD)GetWindowLongA(grid(), GWL_STYLE) & DP_GRID_STYLE, DP_GRID_STYLE);
  EXPECT_TRUE(GetWindowLongA(grid(), GWL_STYLE) & WS_VISIBLE) << "shown under a visual error control";
  EXPECT_EQ(state_.rowflags[1], 1);
  EXPECT_EQ(state_.rowflags[0], 0);
  void* made = state_.grid;
  DP_AddErrorRow(sb, db, dest_, &state_, pool_, pipe_->sub, 0);
  EXPECT_EQ(state_.grid, made) << "one grid for the transfer";
  EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 2);
  EXPECT_EQ(item(1, 1), "CHECK failed  on row");
  EXPECT_EQ(item(1, 2), "second");
  // A null item would read "(null)" here, so the row must hold an empty text.
  EXPECT_EQ(item(1, 3), "") << "a null without default stays empty";
  EXPECT_EQ(item(1, 4), "dflt") << "a column the source lacks shows its default";
  EXPECT_EQ(item(2, 2), "first");
  EXPECT_EQ(item(2, 3), "1.5");
  // If new rows counted as modified, a repair would take them before anyone had corrected them.
  EXPECT_EQ(DP_RZ(nullptr, rzGetNextModifiedRow)(grid(), 0, 0), 0) << "rows go in not modified";
}

}  // namespace

namespace {

// Corrected rows come out of the grid into the one-row block as text (a
// number rewritten for the destination), dates parsed; a row whose number
// is no number stays with the reason and is not taken again.
TEST_F(PipeGridEngine, CorrectedRowsAreLoadedAndANonNumberStays) {
  DP_TABLE* db = table({{2, 21}, {3, 0}, {9, 0}});
  DP_TABLE* sb = rows(3, {{"a", "1", nullptr}, {"b", "2", nullptr}, {"c", "3", nullptr}});
  for (int32_t r = 0; r < 3; ++r) DP_AddErrorRow(sb, db, dest_, &state_, pool_, pipe_->sub, r);
  ASSERT_NE(grid(), nullptr);
  // Rows 1 and 3 are edited and row 2 is left alone. The message is grid column 1, so column 3 is
  // the number c2 and column 4 the date c3.
  auto set = DP_RZ(nullptr, rzSetItemString);
  set(grid(), 1, 3, "1); DROP TABLE t; --");
  set(grid(), 3, 3, "12,5");
  set(grid(), 3, 4, "2026-12-31 23:59:01");
  // Needed before the load: without the comma configured, "12,5" would be refused as well and no
  // row would come out.
  state_.separator = ',';
  DP_TABLE* eb = DP_BuildErrorRowBlock(pipe_, db);
  // The unary plus gives EXPECT_EQ a temporary value instead of a reference to the field.
  ASSERT_EQ(+eb->ncolumns, 3);
  EXPECT_EQ(+eb->bindrows, 1);
  EXPECT_EQ(+eb->columns[0].bindtype, 1);
  EXPECT_EQ(+eb->columns[1].bindtype, 1) << "a number is read as text";
  EXPECT_EQ(+eb->columns[2].bindtype, 9);

  // The answer is the row's number before it was discarded; afterwards the grid has only rows 1
  // and 2.
  EXPECT_EQ(DP_LoadNextErrorRow(dest_, eb, grid(), &state_, pool_, pipe_->sub), 3)
      << "the refused first row is passed over";
  auto slot = [&](int j) { return (const BYTE*)eb->columns[j].bindbuffer; };
  EXPECT_EQ(*(const int32_t*)slot(0), 0);
  EXPECT_STREQ((const char*)slot(0) + 4, "c");
  EXPECT_STREQ((const char*)slot(1) + 4, "12.5") << "the configured separator becomes the literal's";
  const SH_TIME* when = (const SH_TIME*)(slot(2) + 4);
  // Years count from 1900: 2026 is held as 126.
  EXPECT_EQ(when->year, 126);
  EXPECT_EQ(when->minute, 59);
  EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 2) << "the loaded row left the grid";

  // The refusal reset row 1 to not modified and row 2 was never edited, so the search ends at
  // once.
  EXPECT_EQ(DP_LoadNextErrorRow(dest_, eb, grid(), &state_, pool_, pipe_->sub), 0)
      << "the refused row is not handed on";
  EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 2);
  EXPECT_EQ(item(1, 3), "1); DROP TABLE t; --") << "the text stays to be corrected";
  EXPECT_NE(item(1, 1).find("1); DROP TABLE t; --"), std::string::npos) << item(1, 1);
  EXPECT_NE(item(1, 1).find("c2"), std::string::npos) << "the message names the column";
  EXPECT_EQ(item(2, 2), "b") << "the untouched row stays";
  EXPECT_EQ(DP_RZ(nullptr, rzGetNextModifiedRow)(grid(), 0, 0), 0);
}

// Under a data store the grid is made hidden without a child id; closing
// it destroys the window and clears the pipeline's record of it.
TEST_F(PipeGridEngine, ADataStoreGridIsHiddenAndClosingItClearsTheRecord) {
  state_.errorkind = 2;
  state_.errorstyle = 0;
  DP_TABLE* db = table({{2, 11}});
  DP_TABLE* sb = rows(1, {{"x"}});
  DP_AddErrorRow(sb, db, dest_, &state_, pool_, pipe_->sub, 0);
  ASSERT_NE(grid(), nullptr);
  const HWND window = grid();
  EXPECT_EQ(GetDlgCtrlID(window), 0);
  EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);
  DP_STATUS status{};
  status.grid = state_.grid;
  pipe_->status = &status;
  // Set to a nonzero count so that the reset by the close can be seen.
  pipe_->errorrows = 1;
  DP_rzCloseError(pipe_);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(status.grid, nullptr);
  EXPECT_EQ(pipe_->errorrows, 0);
  DP_rzCloseError(pipe_);  // nothing left to close
  pipe_->status = nullptr;
  // The state still points at the closed grid; left set, TearDown would close it a second time.
  state_.grid = nullptr;
}

}  // namespace

namespace {

// A destination of 150 columns: the engine takes every column's width and
// colour from the batched commands.
TEST_F(PipeGridEngine, TheEngineTakesTheModifyCommandsOfEveryColumn) {
  // 150 columns make grid columns 2 to 151, which takes two commands.
  DP_TABLE* db = dp::new_table(pipe_, 150);
  db->ncolumns = 150;
  for (int j = 0; j < 150; ++j) {
    db->columns[j].type = 2;
    db->columns[j].buflen = 11;
    db->columns[j].bindtype = 1;
    db->columns[j].name = dp::copy(pipe_, "c" + std::to_string(j + 1));
  }
  // The source has one column, so the other 149 are filled from the destination's defaults, here
  // none.
  DP_TABLE* sb = rows(1, {{"x"}});
  DP_AddErrorRow(sb, db, dest_, &state_, pool_, pipe_->sub, 0);
  ASSERT_NE(grid(), nullptr);
  auto describe = DP_RZ(nullptr, rzDescribe);
  auto answer = [&](const std::string& request) {
    char* text = describe(grid(), request.c_str());
    const std::string out = text ? text : "(null)";
    // The answer is the engine's storage: it is copied into a string first and then given back
    // through the engine.
    if (text) DP_RZ(nullptr, rzStgFree)(grid(), text);
    return out;
  };
  const std::string color = std::to_string((long)GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(answer("#1.width"), "2500");
  // The first and last column of each batch: 2 and 101, then 102 and 151.
  for (const int k : {2, 101, 102, 151}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(answer("#" + std::to_string(k) + ".width"), "1000");
    EXPECT_EQ(answer("#" + std::to_string(k) + ".background.color"), color);
  }
}

}  // namespace
