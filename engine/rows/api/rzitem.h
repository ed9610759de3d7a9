/* Item values of a row store. Readers of an item take its value with
 * rzItemLoad and hand it back with rzItemRelease; writers hand a fresh value
 * block of the column's type to rzItemStore, which owns it from then on;
 * removing an item is rzItemFreeStored. The storage mode decides whether a
 * cell holds the value's address (memory) or its spill-file offset (disk);
 * column 0 and blob and OLE columns always hold addresses. */
#ifndef RZ_ROWS_API_RZITEM_H
#define RZ_ROWS_API_RZITEM_H

#include <stdint.h>

#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsapi.h"

/* Results of the typed item functions. */
#define RZ_ITEM_BAD_ROW (-1)
#define RZ_ITEM_BAD_COLUMN (-2)
#define RZ_ITEM_NULL (-6)

/* The value of a cell ready for use, or null for a null item (or a failed
 * read in disk storage). */
RZROWS void* rzItemLoad(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int16_t column, uint16_t mode,
                        RZ_ITEM_CELL cell);
/* Releases a value obtained from rzItemLoad with the same column and mode; 1. */
RZROWS int rzItemRelease(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t column, int16_t mode, void* value);
/* Stores the value (null: a null item) into rows[row] cell column, taking
 * ownership of it; in disk storage the value is written to the spill file and
 * freed. When the write fails the store returns to memory storage with all
 * its values (rzStorageModeSet) and the cell keeps the value itself. 1. */
RZROWS int rzItemStore(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t mode, RZ_ROW** rows, int32_t row,
                       int16_t column, void* value);
/* Frees what the cell owns: the value block in memory storage; in disk
 * storage only column 0 and blob and OLE cells. */
RZROWS void rzItemFreeStored(RZ_ROW_STORE* store, KVSTG_POOL* pool, int16_t column, int16_t mode,
                             RZ_ITEM_CELL cell);

/* Stores a value into primary row `row` (0-based), appending a row first when
 * the row number equals the primary count; the cell of an existing row is
 * overwritten without freeing its old content. The value block passes to
 * the store. The appended row gets a level record for level 0 from the row
 * shape, below the previous row unless it shares that row's line. 1, or 0
 * (the value stays the caller's) for a row beyond the count, a column outside
 * 1 to the column count, or when no memory is left. */
RZROWS int rzLoadItem(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t row, int16_t column,
                      void* value);
/* rzLoadItem for a caller storing many items that has looked up the control
 * of the row shape's window once (rzInstanceFromWindow; may be null). */
RZROWS int rzLoadItemOwned(struct RZ_INSTANCE* owner, RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                           int32_t row, int16_t column, void* value);

/* A new value block of the type holding a copy of source: a text of its
 * length + 1 bytes (char), 32 bytes with the text cut at 31 (timestamp), a
 * double, float, 32-bit integer, SH_DEC or SH_TIME; a date loses its time
 * (hour 255, minutes, seconds and microseconds 0), a time its date (year
 * -32767, month and day 0) and its last byte. Null for a null source, for
 * blob, OLE and trailer types, or when no memory is left. */
RZROWS void* rzItemValueCopy(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint8_t type, const void* source);

/* A new value block of the column's type read from a text: the text itself
 * (char; a timestamp cut at 31 bytes), a number in the C locale's form
 * (integer types take the integral part and refuse a value outside their
 * range; a decimal is rounded to the column's precision), or a date, time
 * or date-time as the date parser reads it. Null when the text is no value
 * of the type, for blob types, or when no memory is left. */
RZROWS void* rzItemValueFromText(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const struct RZ_COLUMN* column,
                                 const char* text);

/* Sets the item of row `row` (0-based) of the buffer to a copy of value
 * (rzItemValueCopy by the column's type; null makes the item null; for a blob
 * or OLE column the cell record pointer itself, which passes to the store),
 * freeing the old content. The row's flags and original values stay as they
 * are. 1, RZ_ITEM_BAD_ROW for a bad buffer or row, RZ_ITEM_BAD_COLUMN for a
 * column outside 1 to the column count, 0 when no memory is left. */
RZROWS int rzItemSet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, int32_t row,
                     int16_t column, const void* value);
/* Copies the item into dest: at most size bytes of a fixed-size value, a text
 * cut to size - 1 bytes and terminated (nothing when size is 0), a blob or OLE
 * cell's record pointer. The value's length (a text's without terminator),
 * RZ_ITEM_NULL for a null item, RZ_ITEM_BAD_ROW or RZ_ITEM_BAD_COLUMN. */
RZROWS int32_t rzItemGet(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_BUFFER buffer, int32_t row,
                         int16_t column, void* dest, uint32_t size);

#endif
