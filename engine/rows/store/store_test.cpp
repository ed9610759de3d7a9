// The row store: making it, rows with their trailers and levels, row status,
// the buffers and freeing rows.
#include <string.h>

#include "rows/store/store_fixture.h"

namespace {

// The fixture asks for 12 columns and the store has 13 cells, because cell 0 of every row belongs
// to the trailer and columns count from 1. Descriptor 0 therefore describes the trailer, and code
// that walks the columns starts at 1.
TEST_F(RowStoreTest, MadeWithTrailerDescriptorAndOneLevel) {
  EXPECT_EQ(store_->cellCount, COL_COUNT + 1);
  EXPECT_EQ(store_->column[0].type, RZ_TYPE_TRAILER);
  EXPECT_EQ(store_->column[0].length, RZ_TRAILER_SIZE);
  EXPECT_EQ(store_->levelCount, 1);
  EXPECT_EQ(store_->sourceKind, RZ_SOURCE_NONE);
  EXPECT_EQ(store_->currentRow, -1);
  EXPECT_EQ(store_->currentColumn, -1);
  EXPECT_EQ(store_->storageMode, RZ_STORAGE_MEMORY);
  EXPECT_EQ(store_->primaryCount, 0);
  EXPECT_EQ(store_->column[COL_DECIMAL].precision, 2);
}

// Both ends of the range are tried: no columns at all is a valid table with one cell, and
// RZ_MAX_COLUMNS itself is still accepted, while one more or a negative count gives null.
TEST_F(RowStoreTest, ColumnCountLimits) {
  const struct {
    int32_t columns;
    bool made;
  } kCases[] = {{0, true}, {RZ_MAX_COLUMNS, true}, {RZ_MAX_COLUMNS + 1, false}, {-1, false}};
  for (const auto& c : kCases) {
    RZ_ROW_STORE* store = rzRowStoreMake(pool_, nullptr, c.columns);
    EXPECT_EQ(store != nullptr, c.made) << c.columns;
    if (store) {
      EXPECT_EQ(store->cellCount, c.columns + 1);
    }
  }
}

// Setting a column changes descriptor 0 too, but only with the criteria dialog flag: the column
// keeps both of its flags, while the key flag does not reach descriptor 0.
TEST_F(RowStoreTest, CriteriaDialogColumnMarksDescriptorZero) {
  EXPECT_FALSE(store_->column[0].flags & RZ_COL_CRITERIA_DIALOG);
  RZ_COLUMN column = store_->column[COL_LONG];
  column.flags = RZ_COL_CRITERIA_DIALOG | RZ_COL_KEY;
  ASSERT_EQ(rzRowStoreSetColumn(store_, COL_LONG, &column), 1);
  EXPECT_EQ(store_->column[COL_LONG].flags, RZ_COL_CRITERIA_DIALOG | RZ_COL_KEY);
  EXPECT_EQ(store_->column[0].flags, RZ_COL_CRITERIA_DIALOG);
  // Valid numbers are 1 to 12 here. Descriptor 0 cannot be set through this call, and 13 lies past
  // the last cell.
  EXPECT_EQ(rzRowStoreSetColumn(store_, 0, &column), 0);
  EXPECT_EQ(rzRowStoreSetColumn(store_, COL_COUNT + 1, &column), 0);
}

// Checks the memory layout of a row, which code reaching the trailer by offset depends on: 13
// cells of 4 bytes, then the trailer at byte 52, then the level parts, all in one block.
TEST_F(RowStoreTest, RowBlockHoldsCellsThenPackedTrailer) {
  store_->levelCount = 2;
  // The height 17, the window and the 3 aggregate slots must turn up again in each level record
  // made below.
  store_->rowShape = {reinterpret_cast<HWND>(0x1234), 17, 3, 1};
  RZ_ROW* rows[2] = {};
  rzRowAlloc(store_, pool_, nullptr, rows, 1);
  RZ_ROW* row = rows[1];
  ASSERT_NE(row, nullptr);
  auto* block = reinterpret_cast<uint8_t*>(row);
  // At least 13 * 4 + 26 = 78 bytes, before the level array and its records are counted.
  EXPECT_GE(kvstg_sz(pool_, row), (COL_COUNT + 1) * 4u + 26u);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(rzRowTrailer(row)), block + (COL_COUNT + 1) * 4);
  for (int c = 1; c <= COL_COUNT; ++c)
    EXPECT_EQ(row[c], 0u) << c;
  RZ_ROW_TRAILER* t = rzRowTrailer(row);
  EXPECT_EQ(t->original, nullptr);
  EXPECT_EQ(t->status, 0);
  // The unary plus hands the macro a copy of the value, so no reference is bound to a packed field
  // that may lie unaligned.
  EXPECT_EQ(+t->identity, 1u);
  EXPECT_EQ(+t->changes, 0u);
  EXPECT_EQ(+t->owner, 0u);
  for (int l = 0; l < 2; ++l) {
    RZ_ROW_LEVEL* level = t->levels[l];
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->height, 17);
    EXPECT_EQ(level->window, reinterpret_cast<HWND>(0x1234));
    // Each record lies whole in the row's block, the records apart.
    EXPECT_TRUE(rzRowHolds(row, level));
    // A record takes 38 bytes and 4 for each of the 3 aggregates, 50 in all, and its end may not
    // pass the end of the block.
    EXPECT_LE(reinterpret_cast<uint8_t*>(level) + 38 + 3 * 4, block + kvstg_sz(pool_, row));
    if (l == 1) {
      EXPECT_GE(reinterpret_cast<uint8_t*>(level) - reinterpret_cast<uint8_t*>(t->levels[0]), 38 + 3 * 4);
    }
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(+level->aggregates[g], nullptr);
  }
  // Identities follow the order of creation, not the place in the array: index 1 was made first
  // and has 1, so index 0 gets 2.
  rzRowAlloc(store_, pool_, nullptr, rows, 0);
  EXPECT_EQ(+rzRowTrailer(rows[0])->identity, 2u);
}

// A row is one block with its level array and records; a widened row takes
// them along, and level parts a sharing control made stay its own blocks.
TEST_F(RowStoreTest, OneBlockARowWidenedWithItsLevels) {
  store_->levelCount = 2;
  store_->rowShape = {reinterpret_cast<HWND>(0x1234), 17, 3, 1};
  const DWORD before = inUse();
  RZ_ROW* rows[1] = {};
  rzRowAlloc(store_, pool_, nullptr, rows, 0);
  ASSERT_NE(rows[0], nullptr);
  // The growth equals the size of the row block alone, which proves that the level array and both
  // records took no allocation of their own.
  EXPECT_EQ(inUse() - before, kvstg_sz(pool_, rows[0])) << "one block";
  double number = 2.5;
  RZ_ITEM_CELL* values = rows[0];
  // In memory storage a cell holds the address of its value, so the copy is put in directly; from
  // here on the row owns it and frees it.
  values[COL_NUMBER] = static_cast<RZ_ITEM_CELL>(
      reinterpret_cast<uintptr_t>(rzItemValueCopy(pool_, nullptr, RZ_TYPE_NUMBER, &number)));
  RZ_ROW_TRAILER* t = rzRowTrailer(rows[0]);
  t->status = RZ_ROW_MODIFIED;
  t->levels[0]->top = 40;
  // The second level as a sharing control makes it: a block of its own.
  auto* own = static_cast<RZ_ROW_LEVEL*>(kvstg_alc(pool_, sizeof(RZ_ROW_LEVEL) + 3 * 4, nullptr));
  memset(own, 0, sizeof(RZ_ROW_LEVEL) + 3 * 4);
  own->height = 9;
  RZ_ROW_LEVEL* embedded = t->levels[1];
  t->levels[1] = own;
  EXPECT_FALSE(rzRowHolds(rows[0], own));
  const DWORD withOwn = inUse();
  // The embedded record is an address inside the row's block and not a block the pool handed out,
  // so this call has to recognise it and leave it alone.
  rzRowPartFree(pool_, rows[0], embedded);
  EXPECT_EQ(inUse(), withOwn) << "a record in the row's block is not freed on its own";

  const DWORD narrow = kvstg_sz(pool_, rows[0]);
  // Widening replaces the block and frees the old one, so t, values and embedded are dead after
  // this call and the array slot must take the new address.
  RZ_ROW* wider = rzRowWiden(store_, pool_, nullptr, rows[0]);
  ASSERT_NE(wider, nullptr);
  rows[0] = wider;
  EXPECT_EQ(inUse(), withOwn - narrow + kvstg_sz(pool_, wider)) << "the narrow block is freed";
  RZ_ROW_TRAILER* w = rzRowTrailer(wider);
  // With one cell more the trailer moves from byte 52 to byte 56.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(w), reinterpret_cast<uint8_t*>(wider) + (COL_COUNT + 2) * 4);
  EXPECT_EQ(wider[COL_COUNT + 1], 0u);
  EXPECT_EQ(*reinterpret_cast<double*>(static_cast<uintptr_t>(wider[COL_NUMBER])), 2.5);
  EXPECT_EQ(w->status, RZ_ROW_MODIFIED);
  EXPECT_EQ(+w->identity, 1u);
  // The level array and its embedded record must point into the new block; addresses copied over
  // unchanged would lead into the freed one.
  EXPECT_TRUE(rzRowHolds(wider, w->levels));
  EXPECT_TRUE(rzRowHolds(wider, w->levels[0]));
  EXPECT_EQ(w->levels[0]->top, 40);
  EXPECT_EQ(w->levels[0]->height, 17);
  // A record with its own block does not move, so its address is carried over as it was.
  EXPECT_EQ(w->levels[1], own);

  // Freeing the row gives back the row, its value and the record of its own
  // (the store's cell count grows only after its rows were widened).
  rzRowsFreeRange(store_, pool_, rows, 0, 0);
  EXPECT_EQ(inUse(), before);
  EXPECT_EQ(rows[0], nullptr);
}

TEST_F(RowStoreTest, TableWithoutColumnsHasTrailerCell) {
  RZ_ROW_STORE* empty = rzRowStoreMake(pool_, nullptr, 0);
  RZ_ROW* row = rzBufferRowAppend(empty, pool_, nullptr, RZ_PRIMARY);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(rzRowTrailer(row)), reinterpret_cast<uint8_t*>(row) + 4);
  EXPECT_EQ(+rzRowTrailer(row)->identity, 1u);
}

// Asks for the status with column 0, which means the whole row, and then for single columns. A row
// that is not new is judged by its original values, a new one by which cells hold a value.
TEST_F(RowStoreTest, StatusFromFlagsAndOriginalValues) {
  RZ_ROW* row = rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY);
  ASSERT_NE(row, nullptr);
  double one = 1;
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_NUMBER, &one), 1);
  RZ_ROW_TRAILER* t = rzRowTrailer(row);
  auto* original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(pool_, (COL_COUNT + 1) * 4, nullptr));
  // All bits set marks an entry as unchanged, which is why a zero can stand for an original value
  // that was null. COL_LONG thus counts as modified and the others do not.
  memset(original, 0xFF, (COL_COUNT + 1) * 4);
  original[COL_LONG] = 0;  // a null before its first change
  const struct {
    uint16_t flags;
    bool originals;
    RZ_ROW_STATUS row, number, along, other;
  } kCases[] = {
      {0, false, RZ_NOT_MODIFIED, RZ_NOT_MODIFIED, RZ_NOT_MODIFIED, RZ_NOT_MODIFIED},
      {RZ_ROW_MODIFIED, true, RZ_DATA_MODIFIED, RZ_NOT_MODIFIED, RZ_DATA_MODIFIED, RZ_NOT_MODIFIED},
      {RZ_ROW_NEW, false, RZ_NEW, RZ_NOT_MODIFIED, RZ_NOT_MODIFIED, RZ_NOT_MODIFIED},
      {RZ_ROW_NEW | RZ_ROW_MODIFIED, false, RZ_NEW_MODIFIED, RZ_DATA_MODIFIED, RZ_NOT_MODIFIED,
       RZ_NOT_MODIFIED},
  };
  for (const auto& c : kCases) {
    t->status = c.flags;
    t->original = c.originals ? original : nullptr;
    EXPECT_EQ(rzRowStatus(store_, row, 0), c.row) << c.flags;
    EXPECT_EQ(rzRowStatus(store_, row, COL_NUMBER), c.number) << c.flags;
    EXPECT_EQ(rzRowStatus(store_, row, COL_LONG), c.along) << c.flags;
    EXPECT_EQ(rzRowStatus(store_, row, COL_CHAR), c.other) << c.flags;
  }
  t->original = nullptr;
}

// Inserting at index 1 of a, b gives a, c, b. Slots past the count stay null up to the capacity.
TEST_F(RowStoreTest, InsertPlacesRowAndShiftsTheRest) {
  RZ_ROW* a = rzBufferRowAppend(store_, pool_, nullptr, RZ_FILTER);
  RZ_ROW* b = rzBufferRowAppend(store_, pool_, nullptr, RZ_FILTER);
  RZ_ROW* c = rzBufferRowInsert(store_, pool_, nullptr, RZ_FILTER, 1);
  ASSERT_TRUE(a && b && c);
  ASSERT_EQ(store_->filtered.count, 3);
  EXPECT_EQ(store_->filtered.rows[0], a);
  EXPECT_EQ(store_->filtered.rows[1], c);
  EXPECT_EQ(store_->filtered.rows[2], b);
  EXPECT_EQ(store_->filtered.capacity, 100);
  for (int i = 3; i < store_->filtered.capacity; ++i)
    ASSERT_EQ(store_->filtered.rows[i], nullptr) << i;
  EXPECT_EQ(store_->primaryCount, 0);
}

// A refused insert must leave no trace: neither the row count nor the identity counter moves.
TEST_F(RowStoreTest, BadBufferOrIndexInsertsNothing) {
  const struct {
    int buffer;
    int32_t index;
  } kCases[] = {{3, 0}, {-1, 0}, {RZ_PRIMARY, 1}, {RZ_PRIMARY, -1}};
  for (const auto& c : kCases)
    EXPECT_EQ(rzBufferRowInsert(store_, pool_, nullptr, static_cast<RZ_BUFFER>(c.buffer), c.index), nullptr)
        << c.buffer << " " << c.index;
  EXPECT_EQ(store_->primaryCount, 0);
  EXPECT_EQ(store_->rowIdentity, 0u);
}

// The delete buffer grows from 10 to 20, the primary one to 200 at its 101st row. Later growth is
// by a tenth: 1100 becomes 1210.
TEST_F(RowStoreTest, BuffersGrowByTheirRule) {
  const struct {
    RZ_BUFFER buffer;
    int32_t rows;
    int32_t capacity;
  } kCases[] = {{RZ_DELETE, 1, 10}, {RZ_DELETE, 11, 20}, {RZ_PRIMARY, 101, 200}, {RZ_PRIMARY, 1001, 1100},
                {RZ_PRIMARY, 1101, 1210}};
  for (const auto& c : kCases) {
    RZ_BUFFER_FIELDS f;
    ASSERT_EQ(rzBufferFields(store_, c.buffer, &f), 1);
    // Rows of earlier cases stay in, so the cases of one buffer must come in ascending order.
    while (*f.count < c.rows)
      ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, c.buffer), nullptr);
    EXPECT_EQ(*f.capacity, c.capacity) << c.buffer << " " << c.rows;
    for (int32_t i = *f.count; i < *f.capacity; ++i)
      ASSERT_EQ((*f.rows)[i], nullptr) << i;
  }
}

TEST_F(RowStoreTest, FreeingARowGivesBackAllItsMemory) {
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  RZ_ROW* last = store_->primaryRows[1];
  // Taken after two appends, so the row array is already counted and only the inserted row can
  // make a difference.
  DWORD before = inUse();
  store_->rowShape.groupLevels = 2;
  RZ_ROW* row = rzBufferRowInsert(store_, pool_, nullptr, RZ_PRIMARY, 1);
  ASSERT_NE(row, nullptr);
  double number = 2.5;
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 1, COL_CHAR, "text"), 1);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 1, COL_NUMBER, &number), 1);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 1, COL_BLOB, kvstg_alc(pool_, 40, nullptr)), 1);
  auto* original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(pool_, (COL_COUNT + 1) * 4, nullptr));
  memset(original, 0xFF, (COL_COUNT + 1) * 4);
  // The original value is a block separate from the one in the cell, so freeing the row has to
  // release both, while skipping the entries marked unchanged.
  original[COL_NUMBER] = static_cast<RZ_ITEM_CELL>(
      reinterpret_cast<uintptr_t>(rzItemValueCopy(pool_, nullptr, RZ_TYPE_NUMBER, &number)));
  rzRowTrailer(row)->original = original;
  EXPECT_GT(inUse(), before);

  ASSERT_EQ(rzBufferRowFree(store_, pool_, RZ_PRIMARY, 1), 1);
  EXPECT_EQ(inUse(), before);
  EXPECT_EQ(store_->primaryCount, 2);
  // The insert had pushed this row to index 2; the free moves it back to 1 and clears the slot it
  // left.
  EXPECT_EQ(store_->primaryRows[1], last);
  EXPECT_EQ(store_->primaryRows[2], nullptr);
  EXPECT_EQ(rzBufferRowFree(store_, pool_, RZ_PRIMARY, 2), 0);
  EXPECT_EQ(rzBufferRowFree(store_, pool_, RZ_DELETE, 0), 0);
}

TEST_F(RowStoreTest, EmptyingFreesEveryRowAndKeepsTheArray) {
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_DELETE), nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_DELETE, 2, COL_CHAR, "x"), 1);
  RZ_ROW** rows = store_->deleted.rows;
  // Measured with the three rows still held, so a lower figure after emptying shows that their
  // memory went back.
  DWORD arrayOnly = inUse();
  ASSERT_EQ(rzBufferEmpty(store_, pool_, RZ_DELETE), 1);
  EXPECT_LT(inUse(), arrayOnly);
  EXPECT_EQ(store_->deleted.count, 0);
  // The same array serves on, and its used slots are nulled so that no freed row can be reached
  // through it.
  EXPECT_EQ(store_->deleted.rows, rows);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(rows[i], nullptr);
  EXPECT_EQ(rzBufferEmpty(store_, pool_, static_cast<RZ_BUFFER>(4)), 0);
}

}  // namespace
