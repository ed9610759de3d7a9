// Helpers shared by the sources of the row store.
#ifndef RZ_ROWS_STORE_STORE_LOCAL_H
#define RZ_ROWS_STORE_STORE_LOCAL_H

#include <stdint.h>

#include "rows/api/rzrowstore.h"

// A cell holding an address, and the address as a cell.
inline void* rzCellValue(RZ_ITEM_CELL cell) { return reinterpret_cast<void*>(static_cast<uintptr_t>(cell)); }
inline RZ_ITEM_CELL rzValueCell(const void* value) {
  return static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(value));
}

// Whether a cell of the column always holds an address: column 0 (the
// trailer) and blob and OLE cells, in either storage mode.
inline bool rzCellIsPointer(const RZ_ROW_STORE* store, int16_t column) {
  const uint8_t type = store->column[column].type;
  return column == 0 || type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE;
}

// Whether a stored cell holds a memory block of the store's (not a spill-file
// offset): any value in memory storage, and the columns holding addresses.
inline bool rzCellHoldsBlock(const RZ_ROW_STORE* store, int16_t mode, int16_t column, RZ_ITEM_CELL cell) {
  return cell != 0 && (mode == RZ_STORAGE_MEMORY || rzCellIsPointer(store, column));
}

// Whether a value is kept in its cell as it is (no spill-file record): a
// null, every value in memory storage, and the columns holding addresses.
inline bool rzValueStaysInCell(const RZ_ROW_STORE* store, int16_t mode, int16_t column, const void* value) {
  return !value || mode == RZ_STORAGE_MEMORY || rzCellIsPointer(store, column);
}

// Bytes of a fixed-size value of the type; 0 for texts, blobs and the trailer.
uint32_t rzTypeValueSize(uint8_t type);

// Whether values of the type are texts (char and timestamp columns).
inline bool rzTypeIsText(uint8_t type) { return type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP; }

// Whether the array is the row array of one of the store's buffers.
bool rzIsBufferArray(const RZ_ROW_STORE* store, RZ_ROW** rows);

// Writes the values of a row (its original values, then its cells) to the
// spill file and puts their offsets in place of the memory blocks, which
// are freed; all or nothing: false when a write failed, the row then as it
// was. Reads them back into memory blocks in place of the offsets.
bool rzRowSpill(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_ROW* row);
void rzRowLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row);

// A new row with level records for the first `levels` levels of the store
// (the rest of its level array null) and the next row identity; null when no
// memory is left (nothing is then kept, and no identity is used).
RZ_ROW* rzRowMake(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t levels);

// Grows a full buffer by its growth rule; 1, or 0 when no memory is left.
int rzBufferMakeRoom(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, const RZ_BUFFER_FIELDS* fields);

#endif
