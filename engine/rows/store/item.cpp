// Item values: the access protocol over both storage modes, value blocks of
// a column's type, and typed setting and getting of items.
#include <string.h>

#include "rows/api/rzitem.h"
#include "rows/api/rzspill.h"
#include "rows/store/store_local.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// The cell of row `row` of a buffer for column `column`, checking both.
int itemCell(RZ_ROW_STORE* store, RZ_BUFFER buffer, int32_t row, int16_t column, RZ_ROW*** rows) {
  RZ_BUFFER_FIELDS f;
  // The row is checked before the column, so a call with both wrong reports the row.
  if (!rzBufferFields(store, buffer, &f) || row < 0 || row >= *f.count)
    return RZ_ITEM_BAD_ROW;
  // Column 0 is not an item; valid columns run from 1 to cellCount - 1.
  if (column < 1 || column >= store->cellCount)
    return RZ_ITEM_BAD_COLUMN;
  *rows = *f.rows;
  return 1;
}

}  // namespace

// Gives 0 for a type without a fixed size here, such as char and timestamp; callers work out those
// sizes themselves.
uint32_t rzTypeValueSize(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER:
      return sizeof(double);
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      return sizeof(SH_TIME);
    case RZ_TYPE_DECIMAL:
      return sizeof(SH_DEC);
    case RZ_TYPE_REAL:
      return sizeof(float);
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return sizeof(uint32_t);
    default:
      return 0;
  }
}

// In memory storage, and for pointer columns, the result is the stored block itself; otherwise it
// is a fresh block that must go back through rzItemRelease. Null stands for a null item as well as
// for a failed read or allocation.
void* rzItemLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t column, uint16_t mode,
                 RZ_ITEM_CELL cell) {
  if (cell == 0)
    return nullptr;
  if (mode == RZ_STORAGE_MEMORY || rzCellIsPointer(store, column))
    return rzCellValue(cell);
  uint8_t type = store->column[column].type;
  uint32_t length = rzTypeValueSize(type);
  // In disk storage the cell is a file offset. A text record starts with its 4-byte length: with
  // cell 100 and length 6 the text is read from 104 into a block of 7 bytes.
  uint32_t at = cell;
  if (rzTypeIsText(type)) {
    if (!rzSpillRead(store, store->spillFile, sizeof(length), cell, &length))
      return nullptr;
    at = cell + sizeof(length);
    // A length that runs past the file's end is no record of this file.
    if (length > store->spillFile->endOffset - at)
      return nullptr;
  }
  // A timestamp comes back in its 32-byte buffer.
  uint32_t size = rzTypeIsText(type) ? length + 1 : length;
  if (type == RZ_TYPE_TIMESTAMP && size < RZ_TIMESTAMP_SIZE)
    size = RZ_TIMESTAMP_SIZE;
  auto* value = static_cast<char*>(kvstg_alc(pool, size, sub));
  if (!value)
    return nullptr;
  // Only the text's own bytes are read from the file, so the clearing supplies the terminating
  // zero.
  if (rzTypeIsText(type))
    memset(value, 0, size);
  // An empty text skips the read and comes back as an empty string, not as null.
  if (length && !rzSpillRead(store, store->spillFile, length, at, value)) {
    kvstg_fee(pool, value);
    return nullptr;
  }
  return value;
}

// Mirrors the test in rzItemLoad, so it must get the same column and mode as the load. With
// another mode it could free a stored block or leak a loaded one.
int rzItemRelease(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t column, int16_t mode, void* value) {
  if (value && mode != RZ_STORAGE_MEMORY && !rzCellIsPointer(store, column))
    kvstg_fee(pool, value);
  return 1;
}

// Takes over the value block: it stays in the cell, or is freed once written to the file. The
// cell's former value is overwritten without being freed, so the caller must release that first.
int rzItemStore(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t mode, RZ_ROW** rows, int32_t row, int16_t column,
                void* value) {
  if (rzValueStaysInCell(store, mode, column, value)) {
    rows[row][column] = rzValueCell(value);
    return 1;
  }
  // Offset 0 means the write failed; it could not serve as an offset anyway, since a cell of 0 is
  // a null item.
  RZ_ITEM_CELL offset = rzSpillWriteValue(store, value, column);
  if (offset) {
    rows[row][column] = offset;
    kvstg_fee(pool, value);
    return 1;
  }
  // The file takes no more: rather than lose the value, the store goes back
  // to memory storage with every value it holds, and keeps this one there.
  rows[row][column] = 0;
  // A row outside the store's own buffer arrays is loaded separately, while the store is still in
  // disk mode and the row's cells are still read as offsets.
  if (!rzIsBufferArray(store, rows))
    rzRowLoad(store, pool, nullptr, rows[row]);
  rzStorageModeSet(store, pool, nullptr, RZ_STORAGE_MEMORY);
  // Set only after the switch, so that the block's address is not taken for a file offset during
  // the conversion.
  rows[row][column] = rzValueCell(value);
  return 1;
}

void rzItemFreeStored(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t column, int16_t mode, RZ_ITEM_CELL cell) {
  if (rzCellHoldsBlock(store, mode, column, cell))
    kvstg_fee(pool, rzCellValue(cell));
}

// The caller owns the copy. Null comes back for a null source, a type without a known size, or a
// failed allocation.
void* rzItemValueCopy(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint8_t type, const void* source) {
  if (!source)
    return nullptr;
  auto* text = static_cast<const char*>(source);
  uint32_t size = type == RZ_TYPE_CHAR ? strlen(text) + 1
                  : type == RZ_TYPE_TIMESTAMP ? RZ_TIMESTAMP_SIZE
                                              : rzTypeValueSize(type);
  if (size == 0)
    return nullptr;
  auto* value = static_cast<char*>(kvstg_alc(pool, size, sub));
  if (!value)
    return nullptr;
  if (type == RZ_TYPE_TIMESTAMP) {
    memset(value, 0, size);
    // Copies at most size - 1 characters into the cleared block, so a longer text is cut and still
    // terminated.
    strncpy(value, text, size - 1);
    return value;
  }
  memcpy(value, source, size);
  auto* time = reinterpret_cast<SH_TIME*>(value);
  // The unused half of a date or time is overwritten with fixed values, so whatever the caller
  // left there is not stored. A date keeps the spare field, while a time clears it.
  if (type == RZ_TYPE_DATE) {
    time->hour = SH_NO_TIME;
    time->minute = time->second = 0;
    time->microsecond = 0;
  } else if (type == RZ_TYPE_TIME) {
    time->year = SH_NO_DATE;
    time->month = time->day = 0;
    time->spare = 0;
  }
  return value;
}

// Returns 1 when stored, 0 when the copy fails, or the code from itemCell. The copy is made before
// the old value is freed, so a failed copy leaves the item intact.
int rzItemSet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, int32_t row,
              int16_t column, const void* value) {
  RZ_ROW** rows;
  int found = itemCell(store, buffer, row, column, &rows);
  if (found != 1)
    return found;
  void* block = nullptr;
  // Pointer columns store the caller's pointer itself, without a copy.
  if (rzCellIsPointer(store, column))
    block = const_cast<void*>(value);
  else if (value && !(block = rzItemValueCopy(pool, sub, store->column[column].type, value)))
    return 0;
  rzItemFreeStored(store, pool, column, store->storageMode, rows[row][column]);
  return rzItemStore(store, pool, store->storageMode, rows, row, column, block);
}

// Returns the value's full length even when less was copied, so a caller can detect a cut. Text
// lengths leave out the terminating zero.
int32_t rzItemGet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, int32_t row,
                  int16_t column, void* dest, uint32_t size) {
  RZ_ROW** rows;
  int found = itemCell(store, buffer, row, column, &rows);
  if (found != 1)
    return found;
  void* value = rzItemLoad(store, pool, sub, column, store->storageMode, rows[row][column]);
  if (!value)
    return RZ_ITEM_NULL;
  uint8_t type = store->column[column].type;
  uint32_t length;
  if (rzCellIsPointer(store, column)) {
    length = sizeof(void*);
    memcpy(dest, &value, size < length ? size : length);
  } else if (rzTypeIsText(type)) {
    length = strlen(static_cast<const char*>(value));
    // With size 0 nothing is written, so dest may be null; without this test size - 1 would wrap
    // around. "abcdef" into 4 bytes copies "abc" and a zero, and still returns 6.
    if (size) {
      uint32_t n = length < size - 1 ? length : size - 1;
      memcpy(dest, value, n);
      static_cast<char*>(dest)[n] = 0;
    }
  } else {
    length = rzTypeValueSize(type);
    memcpy(dest, value, size < length ? size : length);
  }
  // In disk storage the loaded value is a temporary block, which would leak without this.
  rzItemRelease(store, pool, column, store->storageMode, value);
  return static_cast<int32_t>(length);
}
