// Writing the change blob: the column layout, the row-identity table, then
// the changed rows of the primary, delete and filter buffers.
#include "changes_local.h"
#include "core/api/rztext.h"
#include "present/api/rzblob.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"

namespace {

int32_t changed_rows(RZ_ROW_STORE* store, RZ_BUFFER buffer) {
  RZ_BUFFER_FIELDS f;
  int32_t n = 0;
  if (rzBufferFields(store, buffer, &f))
    for (int32_t r = 0; r < *f.count; ++r)
      if (rzRowTrailer((*f.rows)[r])->status) ++n;
  return n;
}

// One column of a row: the value with its marker, then the original.
void write_column(RZ_INSTANCE* in, RZ_ROW_STORE* store, DataBlob* s, const RZ_ROW* row, int16_t c) {
  const uint8_t type = store->column[c].type;
  if (type == RZ_TYPE_TIMESTAMP) return;
  if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) {
    // A blob or OLE cell travels as a Long length and the bytes of its
    // temporary file; a cell without contents goes as null.
    const RZ_OLE_CELL* cell = rzOleCellOf(row[c]);
    uint32_t* block = cell && cell->temp_file ? rzReadWholeFile(in->pool, in->sub, cell->temp_file) : nullptr;
    shmi_DataBlob_addByte(s, block ? kValue : kNullValue);
    if (block) shmi_DataBlob_addShBlob(s, block);
    kvstg_fee(in->pool, block);
    shmi_DataBlob_addByte(s, kNoOriginal);
    return;
  }
  const uint16_t mode = store->storageMode;
  void* value = rzItemLoad(store, in->pool, in->sub, c, mode, row[c]);
  if (value) {
    shmi_DataBlob_addByte(s, kValue);
    rzChangesWriteValue(s, type, value);
    rzItemRelease(store, in->pool, c, mode, value);
  } else {
    shmi_DataBlob_addByte(s, kNullValue);
  }
  const RZ_ITEM_CELL* original = rzRowTrailer(row)->original;
  if (!original || original[c] == RZ_ORIGINAL_UNCHANGED) {
    shmi_DataBlob_addByte(s, kNoOriginal);
  } else if (original[c] == 0) {
    shmi_DataBlob_addByte(s, kNullOriginal);
  } else {
    void* was = rzItemLoad(store, in->pool, in->sub, c, mode, original[c]);
    shmi_DataBlob_addByte(s, was ? kOriginal : kNullOriginal);
    if (was) {
      rzChangesWriteValue(s, type, was);
      rzItemRelease(store, in->pool, c, mode, was);
    }
  }
}

// The changed rows of one buffer; the status-only mark of a primary or
// filter row is cleared once its record is written.
void write_rows(RZ_INSTANCE* in, RZ_ROW_STORE* store, RZ_BUFFER buffer, DataBlob* s) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(store, buffer, &f)) return;
  for (int32_t r = 0; r < *f.count; ++r) {
    RZ_ROW* row = (*f.rows)[r];
    RZ_ROW_TRAILER* t = rzRowTrailer(row);
    if (!t->status) continue;
    if (t->owner == 0) t->originIdentity = t->identity;
    shmi_DataBlob_addUShort(s, t->status);
    shmi_DataBlob_addLong(s, static_cast<int32_t>(t->identity));
    shmi_DataBlob_addLong(s, static_cast<int32_t>(t->originIdentity));
    shmi_DataBlob_addULong(s, t->changes);
    shmi_DataBlob_addLong(s, static_cast<int32_t>(t->owner));
    if (t->status & RZ_ROW_STATUS_ONLY) {
      shmi_DataBlob_addByte(s, kStatusOnlyByte);
      if (buffer != RZ_DELETE) t->status &= static_cast<uint16_t>(~RZ_ROW_STATUS_ONLY);
      continue;
    }
    for (int16_t c = 1; c < store->cellCount; ++c) write_column(in, store, s, row, c);
  }
}

bool delete_rows_marked(RZ_ROW_STORE* store) {
  for (int32_t r = 0; r < store->deleted.count; ++r)
    if (rzRowTrailer(store->deleted.rows[r])->status & RZ_ROW_STATUS_ONLY) return true;
  return false;
}

// The column count and types of the store: the pseudo column 0 as 16 and
// 4, then each column's type.
void write_layout(RZ_ROW_STORE* store, DataBlob* s) {
  shmi_DataBlob_addLong(s, store->cellCount);
  shmi_DataBlob_addLong(s, RZ_TYPE_TRAILER);
  shmi_DataBlob_addLong(s, 4);
  for (int16_t c = 1; c < store->cellCount; ++c) shmi_DataBlob_addLong(s, store->column[c].type);
}

}  // namespace

int32_t rzGetChanges(HWND window, void** blob, int32_t* count) {
  RZ_INSTANCE* in = rzChangesInstance(window);
  if (!in || !in->row_store) return -5;
  if (blob) *blob = nullptr;
  if (count) *count = 0;
  RZ_ROW_STORE* store = in->row_store;
  const int32_t counts[3] = {changed_rows(store, RZ_PRIMARY), changed_rows(store, RZ_DELETE),
                             changed_rows(store, RZ_FILTER)};
  if (counts[0] + counts[1] + counts[2] == 0) return -1;
  DataBlob* s = shmi_CreateDataBlob();
  if (!s) return -1;
  shmi_DataBlob_addString(s, kBlobTitle);
  shmi_DataBlob_addString(s, kVersion75);
  write_layout(store, s);
  rzStateWriteRowIds(in, s, RZ_ROWIDS_WRITE_BLOB);
  const RZ_BUFFER buffers[3] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
  const bool clearOriginals = delete_rows_marked(store);
  for (int i = 0; i < 3; ++i) {
    shmi_DataBlob_addString(s, kSectionNames[i]);
    shmi_DataBlob_addLong(s, counts[i]);
    write_rows(in, store, buffers[i], s);
  }
  void* out = nullptr;
  const int32_t length = rzChangesCopyOut(in, s, &out);
  shmi_DataBlob_Release(s);
  if (length < 0) return -1;
  if (blob) *blob = out;
  else kvstg_fee(in->pool, out);
  if (count) *count = counts[0] + counts[1] + counts[2];
  if (clearOriginals) {
    for (int32_t r = 0; r < store->deleted.count; ++r)
      rzRowTrailer(store->deleted.rows[r])->status &= static_cast<uint16_t>(~RZ_ROW_STATUS_ONLY);
    // UNFINISHED: every original value of the control is cleared
    // (rzClearOriginalValues) once the update of the database brings it.
  }
  return length;
}
