// Item values: typed round trips per column type, null items, rows appended
// by the item loader, the inline rows a data entry keeps, and storage modes.
#include <string.h>

#include <string>
#include <vector>

#include "rows/api/rzspill.h"
#include "rows/store/store_fixture.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Turns a value into a byte vector, so that whole values are compared, padding and terminators
// included.
std::vector<uint8_t> bytes(const void* p, size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

// The spare field is set to 0 because these values are compared byte by byte.
SH_TIME when(int year, int month, int day, int hour, int minute, int second, long us) {
  SH_TIME t;
  shdtBuildTime(&t, year, month, day, hour, minute, second, us);
  t.spare = 0;
  return t;
}

// One row serves all cases. The two char cases share a column, so the second also replaces a
// stored value.
TEST_F(RowStoreTest, TypedItemsRoundTrip) {
  SH_TIME full = when(2026, 12, 30, 13, 45, 7, 250000);
  // A non-zero spare shows where the field survives: datetime and date keep it, time clears it.
  full.spare = 9;
  SH_TIME dateOnly = full;
  dateOnly.hour = SH_NO_TIME;
  dateOnly.minute = dateOnly.second = 0;
  dateOnly.microsecond = 0;
  SH_TIME timeOnly = full;
  timeOnly.year = SH_NO_DATE;
  timeOnly.month = timeOnly.day = 0;
  timeOnly.spare = 0;
  SH_DEC dec;
  ASSERT_NE(ConvAsciiToDecimal(&dec, "-12345.67"), nullptr);
  double number = -0.1;
  float real = 3.25f;
  // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int.
  int32_t along = -2147483647 - 1;
  uint32_t ulong = 0xFFFFFFFFu;
  // "ソ表×" in code page 932: trail bytes 0x5C and 0x7E stay as they are.
  const char sjis[] = "\x83\x5C\x95\x5C\x81\x7E";
  const char stamp[] = "2026-12-30 13:45:07.250000 extra text";
  // The first 31 characters: the 26 of the timestamp and then " extr", leaving one byte of the 32
  // for the zero.
  std::string stampCut(stamp, RZ_TIMESTAMP_SIZE - 1);

  // For texts the expected bytes include the terminating zero but the length does not: the code
  // page 932 text has 7 bytes and length 6.
  const struct {
    const char* what;
    int16_t column;
    const void* value;
    std::vector<uint8_t> expected;
    int32_t length;
  } kCases[] = {
      {"char", COL_CHAR, sjis, bytes(sjis, sizeof sjis), 6},
      {"empty char", COL_CHAR, "", bytes("", 1), 0},
      {"number", COL_NUMBER, &number, bytes(&number, 8), 8},
      {"datetime", COL_DATETIME, &full, bytes(&full, 12), 12},
      {"date drops its time", COL_DATE, &full, bytes(&dateOnly, 12), 12},
      {"time drops its date", COL_TIME, &full, bytes(&timeOnly, 12), 12},
      {"timestamp cut to its buffer", COL_TIMESTAMP, stamp, bytes(stampCut.c_str(), stampCut.size() + 1),
       RZ_TIMESTAMP_SIZE - 1},
      {"decimal", COL_DECIMAL, &dec, bytes(&dec, 16), 16},
      {"real", COL_REAL, &real, bytes(&real, 4), 4},
      {"long", COL_LONG, &along, bytes(&along, 4), 4},
      {"ulong", COL_ULONG, &ulong, bytes(&ulong, 4), 4},
  };
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  for (const auto& c : kCases) {
    ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, c.column, c.value), 1) << c.what;
    // The filler makes a byte that rzItemGet failed to write show up in the comparison.
    std::vector<uint8_t> out(64, 0xEE);
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, c.column, out.data(), out.size()), c.length)
        << c.what;
    // Drops the filler after the value, so only the bytes that should have been written are
    // compared.
    out.resize(c.expected.size());
    EXPECT_EQ(out, c.expected) << c.what;
    // The store holds its own copy, not the caller's value.
    EXPECT_NE(reinterpret_cast<const void*>(static_cast<uintptr_t>(store_->primaryRows[0][c.column])), c.value)
        << c.what;
  }
}

TEST_F(RowStoreTest, TextCutToTheCallersBuffer) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, "abcdef"), 1);
  // Filled with non-zero characters, so the string comparison passes only if the terminator is
  // written in the last byte.
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, out, sizeof out), 6);
  EXPECT_STREQ(out, "abc");
  // A null buffer of size 0 asks for the length alone.
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, nullptr, 0), 6);
}

// The cell holds the address of the record, and the same address must come back rather than a copy
// of the record's bytes.
TEST_F(RowStoreTest, BlobAndOleCellsKeepTheirRecord) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  for (int16_t column : {COL_BLOB, COL_OLE}) {
    void* record = kvstg_alc(pool_, 24, nullptr);
    ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, column, record), 1);
    void* out = nullptr;
    // The 4 is sizeof(void*), so this expectation holds for a 32-bit build.
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, column, &out, sizeof out), 4);
    EXPECT_EQ(out, record);
  }
}

TEST_F(RowStoreTest, NullItems) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  char out[16];
  // A newly made row has null in every column, from 1 up to and including COL_COUNT.
  for (int16_t c = 1; c <= COL_COUNT; ++c)
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, c, out, sizeof out), RZ_ITEM_NULL) << c;
  int32_t value = 5;
  // Measured before the value is set, so the later comparison shows that setting null gives the
  // value's block back to the pool.
  DWORD before = inUse();
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_LONG, &value), 1);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_LONG, nullptr), 1);
  EXPECT_EQ(store_->primaryRows[0][COL_LONG], 0u);
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_LONG, out, sizeof out), RZ_ITEM_NULL);
  EXPECT_EQ(inUse(), before);
  // A cell of 0 is null to the loader itself, before the mode or the column's type matters.
  EXPECT_EQ(rzItemLoad(store_, pool_, nullptr, COL_LONG, RZ_STORAGE_MEMORY, 0), nullptr);
}

TEST_F(RowStoreTest, BadRowOrColumn) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  int32_t value = 1;
  // The buffer is held as an int so that 7, which names no buffer, can stand in the table. Row 1
  // is the first past the single row, and the delete buffer has no rows at all.
  const struct {
    int buffer;
    int32_t row;
    int16_t column;
    int result;
  } kCases[] = {{RZ_PRIMARY, 1, COL_LONG, RZ_ITEM_BAD_ROW},       {RZ_PRIMARY, -1, COL_LONG, RZ_ITEM_BAD_ROW},
                {RZ_DELETE, 0, COL_LONG, RZ_ITEM_BAD_ROW},        {7, 0, COL_LONG, RZ_ITEM_BAD_ROW},
                {RZ_PRIMARY, 0, 0, RZ_ITEM_BAD_COLUMN},           {RZ_PRIMARY, 0, COL_COUNT + 1, RZ_ITEM_BAD_COLUMN},
                {RZ_PRIMARY, 0, -3, RZ_ITEM_BAD_COLUMN}};
  for (const auto& c : kCases) {
    auto buffer = static_cast<RZ_BUFFER>(c.buffer);
    EXPECT_EQ(rzItemSet(store_, pool_, nullptr, buffer, c.row, c.column, &value), c.result)
        << c.buffer << " " << c.row << " " << c.column;
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, buffer, c.row, c.column, &value, sizeof value), c.result)
        << c.buffer << " " << c.row << " " << c.column;
  }
}

// A value block of the pool as producers hand it to the loader.
void* longValue(KVSTG_POOL* pool, int32_t v) { return rzItemValueCopy(pool, nullptr, RZ_TYPE_LONG, &v); }

// Gives -999 for an item that is null or cannot be read, so that a missing item is not mistaken
// for a stored 0.
int32_t longAt(RZ_ROW_STORE* store, KVSTG_POOL* pool, int32_t row) {
  int32_t v = 0;
  return rzItemGet(store, pool, nullptr, RZ_PRIMARY, row, COL_LONG, &v, sizeof v) == 4 ? v : -999;
}

// A row equal to the count appends, and a lower one fills the existing row: the first two loads
// share row 0 and the third makes row 1.
TEST_F(RowStoreTest, LoaderAppendsRowAtTheCount) {
  ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, 0, COL_LONG, longValue(pool_, 10)), 1);
  ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, 0, COL_CHAR, rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "a")),
            1);
  ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, 1, COL_LONG, longValue(pool_, 11)), 1);
  EXPECT_EQ(store_->primaryCount, 2);
  // The first growth from an empty buffer is the minimum of 100 slots.
  EXPECT_EQ(store_->primaryCapacity, 100);
  EXPECT_EQ(longAt(store_, pool_, 0), 10);
  EXPECT_EQ(longAt(store_, pool_, 1), 11);

  // Beyond the count nothing is stored and the value stays the caller's.
  void* value = longValue(pool_, 12);
  EXPECT_EQ(rzLoadItem(store_, pool_, nullptr, 3, COL_LONG, value), 0);
  EXPECT_EQ(rzLoadItem(store_, pool_, nullptr, -1, COL_LONG, value), 0);
  // Row 2 equals the count and would be appended, but the column is checked first, so no empty row
  // is left behind.
  EXPECT_EQ(rzLoadItem(store_, pool_, nullptr, 2, 0, value), 0);
  EXPECT_EQ(rzLoadItem(store_, pool_, nullptr, 2, COL_COUNT + 1, value), 0);
  EXPECT_EQ(store_->primaryCount, 2);
  // Reading the value after the refused loads shows that none of them freed or changed it.
  EXPECT_EQ(*static_cast<int32_t*>(value), 12);

  RZ_ROW_TRAILER* first = rzRowTrailer(store_->primaryRows[0]);
  RZ_ROW_TRAILER* second = rzRowTrailer(store_->primaryRows[1]);
  // Each loaded item counts as one change, so row 0 has two and row 1 has one. The unary plus
  // hands the macro a plain value instead of a reference to the field.
  EXPECT_EQ(+first->changes, 2u);
  EXPECT_EQ(+second->changes, 1u);
  EXPECT_EQ(+second->identity, first->identity + 1);
  // Loaded rows are retrieved rows: neither new nor modified.
  EXPECT_EQ(rzRowStatus(store_, store_->primaryRows[1], 0), RZ_NOT_MODIFIED);
  EXPECT_EQ(rzRowStatus(store_, store_->primaryRows[1], COL_LONG), RZ_NOT_MODIFIED);
}

// Loading 250 rows grows the buffer three times, 100, 200 and 300, since a tenth of those
// capacities stays below the minimum step.
TEST_F(RowStoreTest, LoaderGrowsThePrimaryBuffer) {
  for (int32_t r = 0; r < 250; ++r)
    ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, r, COL_LONG, longValue(pool_, r)), 1) << r;
  EXPECT_EQ(store_->primaryCount, 250);
  EXPECT_EQ(store_->primaryCapacity, 300);
  // The slots beyond the count must be null after a growth.
  for (int32_t r = 250; r < 300; ++r)
    ASSERT_EQ(store_->primaryRows[r], nullptr) << r;
  EXPECT_EQ(longAt(store_, pool_, 0), 0);
  EXPECT_EQ(longAt(store_, pool_, 249), 249);
}

// With 3 across, rows 0 to 2 share top 0; row 3 starts a new line because 3 % 3 is 0, giving 0 +
// 20, and row 4 stays at 20. An across of 0 stacks like 1.
TEST_F(RowStoreTest, LoadedRowsStackByLinesAcross) {
  const struct {
    int16_t across;
    std::vector<int32_t> tops;
  } kCases[] = {{0, {0, 20, 40, 60}}, {1, {0, 20, 40, 60}}, {3, {0, 0, 0, 20, 20}}};
  for (const auto& c : kCases) {
    // Each case must start again at row 0, since a row's top is derived from the row before it.
    ASSERT_EQ(rzBufferEmpty(store_, pool_, RZ_PRIMARY), 1);
    // Set before loading, because a row takes its height and window when it is made.
    store_->rowShape = {reinterpret_cast<HWND>(0x42), 20, 1, c.across};
    std::vector<int32_t> tops;
    for (size_t r = 0; r < c.tops.size(); ++r) {
      ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, r, COL_LONG, longValue(pool_, r)), 1);
      RZ_ROW_LEVEL* level = rzRowTrailer(store_->primaryRows[r])->levels[0];
      EXPECT_EQ(level->height, 20);
      EXPECT_EQ(level->window, reinterpret_cast<HWND>(0x42));
      tops.push_back(level->top);
    }
    EXPECT_EQ(tops, c.tops) << c.across;
  }
}

TEST_F(RowStoreTest, InlineRowsKeptAndLoaded) {
  RZ_COLUMN computed = store_->column[COL_NUMBER];
  // The compute text makes rzInlineRowsLoad pass over this column.
  computed.compute.text = kvstg_strdup(pool_, "long * 2", nullptr);
  ASSERT_EQ(rzRowStoreSetColumn(store_, COL_NUMBER, &computed), 1);
  // Round 0 keeps two rows with the values 0 and 1; round 1 keeps three with 100 to 102. Both the
  // count and the values then tell which round's rows were loaded.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(rzBufferEmpty(store_, pool_, RZ_PRIMARY), 1);
    for (int32_t r = 0; r < 2 + round; ++r) {
      ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, r, COL_LONG, longValue(pool_, 100 * round + r)), 1);
      // Loads a null item, to show that null survives the keeping and the loading.
      ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, r, COL_CHAR, nullptr), 1);
    }
    rzInlineRowsKeep(store_, pool_);
    EXPECT_EQ(store_->keptRowCount, 2 + round);
    EXPECT_EQ(store_->primaryCount, 0);
    EXPECT_EQ(store_->primaryRows, nullptr);
  }
  // A second data entry's rows replace the first's.
  EXPECT_EQ(rzInlineRowsLoad(store_, pool_, nullptr), 3);
  // Loading uses the kept rows up, so they cannot be added a second time.
  EXPECT_EQ(store_->keptRowCount, 0);
  EXPECT_EQ(store_->keptRows, nullptr);
  ASSERT_EQ(store_->primaryCount, 3);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(longAt(store_, pool_, r), 100 + r);
    char out[8];
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, r, COL_CHAR, out, sizeof out), RZ_ITEM_NULL);
  }
  // With nothing kept the loop does not run, and no rows are added.
  EXPECT_EQ(rzInlineRowsLoad(store_, pool_, nullptr), 0);
}

TEST_F(RowStoreTest, SpillFileCloseFreesRecordAndName) {
  auto* spill = static_cast<RZ_SPILL_FILE*>(kvstg_alc(pool_, sizeof(RZ_SPILL_FILE), nullptr));
  // Measured after the record is allocated but before the name is. Freeing the name alone would
  // only bring the use back to this figure, so falling below it shows that the record went too.
  DWORD before = inUse();
  *spill = {nullptr, 4, kvstg_strdup(pool_, "/tmp/KVRZ0001.tmp", nullptr)};
  store_->spillFile = spill;
  store_->storageMode = RZ_STORAGE_DISK;
  // A non-null share owner marks the file as another control's, so the first close must leave it;
  // clearing the owner lets the second close free it.
  store_->shareOwner = reinterpret_cast<HWND>(0x99);
  rzSpillFileClose(store_, pool_);
  EXPECT_EQ(store_->spillFile, spill) << "a sharing control's store leaves the owner's file alone";
  store_->shareOwner = nullptr;
  rzSpillFileClose(store_, pool_);
  EXPECT_EQ(store_->spillFile, nullptr);
  EXPECT_LT(inUse(), before);
}

// With disk mode set but no spill file, the write fails and rzItemStore takes its way back to
// memory storage.
TEST_F(RowStoreTest, DiskStorageWithoutFileFallsBackToMemory) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  store_->storageMode = RZ_STORAGE_DISK;
  double number = 1.5, got = 0;
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_NUMBER, &number), 1);
  EXPECT_EQ(store_->storageMode, RZ_STORAGE_MEMORY) << "a write without a file returns to memory storage";
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_NUMBER, &got, sizeof got), 8);
  EXPECT_EQ(got, 1.5) << "and keeps the value";
  // The mode is set again because the number's fallback changed it. A blob's pointer stays in its
  // cell in either mode, so this store needs no file.
  store_->storageMode = RZ_STORAGE_DISK;
  void* record = kvstg_alc(pool_, 16, nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_BLOB, record), 1);
  void* out = nullptr;
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_BLOB, &out, sizeof out), 4);
  EXPECT_EQ(out, record);
}

}  // namespace
