/* The data stream of a row buffer ("DAT071"): a 12-byte header (the mark
 * "DAT071", a byte-order byte, 1 when retrieval arguments follow, the u32
 * column count with the pseudo column 0), 268-byte column records, the u32
 * row count, each row's items (a u32 length, 0xFFFFFFFF for a null item,
 * then the value bytes by the column's type) and the retrieval arguments.
 * Written little-endian; a stream of the other byte order is swapped on
 * reading. The same layout without column records carries a buffer's
 * original values. Readers check the whole stream before any row changes. */
#ifndef RZ_PERSIST_API_RZDATASTREAM_H
#define RZ_PERSIST_API_RZDATASTREAM_H

#include <stdint.h>

#include "kvapi.h"
#include "objidl.h"
#include "rows/api/rzrow.h"

struct RZ_INSTANCE;
struct RZ_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the data-stream functions. */
#define RZ_DS_OK 0
#define RZ_DS_NO_CONTROL (-5)
#define RZ_DS_FAILED (-8)

/* The instance's third state word: each row's status block (status, row
 * identity, owner identity, change count, identity-table index) goes with
 * its column 0; writer and reader must agree, the stream does not say. */
#define RZ_SF3_ROW_STATUS_IN_STREAM 0x10000000u

/* The longest column name a column record holds (its NUL fills the 262nd
 * byte); a longer name fails the write. */
#define RZ_DS_NAME_MAX 261

/* Writes count rows of the array as a data stream. rowsOnly is the
 * buffer's number: 0 writes the column records and the retrieval
 * arguments, 1 (delete) and 2 (filter) the rows alone. nested is the
 * storage that takes the rows of the rows' child controls, crossName the
 * name of a nested crosstab's source stream (may be null). 0, or -8 when
 * a write falls short, a name is too long or no buffer memory is left. */
int16_t rzWriteDataStream(IStream* stream, IStorage* nested, struct RZ_INSTANCE* instance, RZ_ROW** rows,
                          int32_t count, const char* crossName, int16_t rowsOnly);

/* Appends the rows of a data stream to buffer 0 (primary: column records
 * and retrieval arguments as announced), 1 (delete) or 2 (filter: rows
 * alone). 0, or -8 for a stream whose columns differ from the control's,
 * a short or damaged stream (nothing changed), or no memory. */
int16_t rzReadDataStream(IStream* stream, struct RZ_INSTANCE* instance, IStorage* nested, IStorage* holder,
                         int16_t buffer);

/* Writes the original values of count rows: 0, or -8. */
int16_t rzWriteOriginalValues(IStream* stream, struct RZ_INSTANCE* instance, RZ_ROW** rows, int32_t count);

/* Gives the first rows of the array (count of them) the original values of
 * the stream, row by row: 0, or -8 for a stream of another column count,
 * more rows than count, a damaged entry (nothing changed) or no memory. */
int16_t rzLoadOriginalValues(IStream* stream, struct RZ_INSTANCE* instance, RZ_ROW** rows, int32_t count,
                             IStorage* storage);

/* Stores one loaded value (a pool block of the column's type, or null) at
 * row n, column c of the buffer, appending the row when n is the buffer's
 * count; the row's change count rises. 1, or 0 (the value stays the
 * caller's) for a bad buffer, row or column or no memory. */
int rzLoadBufferItem(struct RZ_INSTANCE* instance, int16_t buffer, int32_t row, int16_t column, void* value);

/* Swaps a value of column c in place by the column's type. */
void rzFlipItem(struct RZ_INSTANCE* instance, int16_t column, void* value);

/* The primary rows of the control into the stream name of the open
 * storage, row statuses left out: 0, -5 (no storage or no control), -8. */
int16_t rzSaveDataStream(IStorage* storage, HWND window, const char* name);

/* The rows of the stream name of the open storage into the control (a
 * name not found is tried once more without the underscores after its
 * first eight characters; the name is changed in place then): 0, -5, -8. */
int16_t rzLoadDataStream(IStorage* storage, HWND window, char* name);

/* The name of a nested child's stream: "<prefix>_<row + 1>_<number>",
 * then "_" and the child's report chain, then, when its parent is a nested
 * child itself, "_" and the parent rows of the parent's chain; a pool text
 * of the child. */
char* rzNestedStreamName(const char* prefix, struct RZ_INSTANCE* child, int32_t row, uint16_t number);

/* Writes the rows of each nested-report child of the slot array's
 * records (a parent row's children of one band kind) into its stream
 * "datanest_<row + 1>_<report number>" of the storage, named further by
 * the child's report chain and, in a nested parent, by the parent rows of
 * its chain. 0, or -8 when a stream cannot be made or written. */
int16_t rzSaveNestedData(IStorage* storage, struct RZ_NESTED_SLOT_ARRAY* list, int32_t row);

/* The rows of the child of report number for parent row row, from its
 * stream of the storage, into the child's primary buffer (emptied first):
 * 0, or -8 when the stream is missing (the name is tried once more without
 * the underscores of its qualified part) or cannot be read. */
int16_t rzLoadNestedData(IStorage* storage, struct RZ_INSTANCE* child, uint16_t number, int32_t row);

/* The primary rows of the drop-down child control of each column into
 * its stream "dataddrz_<depth>_<column>_<row in detail>" of the storage
 * (nothing without a storage): 0, or -8 when a stream cannot be made or
 * written. */
int16_t rzSaveDropDownRows(struct RZ_INSTANCE* instance, IStorage* storage);

/* The drop-down child control of a column object with its window, or
 * null (the window may still be set). */
struct RZ_INSTANCE* rzDropDownChild(struct RZ_INSTANCE* instance, struct RZ_OBJECT* object, HWND* window);

/* The drop-down children's rows from their streams of the storage: 0, or
 * -8 when a child's stream is missing or cannot be read. */
int16_t rzLoadDropDownRows(struct RZ_INSTANCE* instance, IStorage* storage);

#ifdef __cplusplus
}
#endif

#endif
