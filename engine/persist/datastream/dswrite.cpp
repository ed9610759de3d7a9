// Writing a row buffer as a data stream, and the original values of its
// rows.
#include <string.h>

#include <string>

#include "core/api/rzcrosstab.h"
#include "core/api/rztext.h"
#include "datastream_local.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzdatastream.h"
#include "present/api/rzblob.h"
#include "present/api/rznested.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzresults.h"

using namespace rzds;

namespace {

// Writes a control's rows, or the original values of those rows, in the layout that load_rows and
// rzLoadOriginalValues read back. rzWriteDataStream sends a crosstab through write_crosstab_rows,
// which puts the source store in place of the displayed one, and everything else straight to
// write_rows. There the header, column records, row count, rows and arguments follow each other in
// one stream, while the rows of nested children go to streams of their own in the nested storage.
// That step can recurse, because rzSaveNestedData calls rzWriteDataStream for each child it saves.
// The helpers work on in->row_store, so it must stay the store being written until write_rows
// returns.
bool is_cell_type(uint8_t type) { return type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE; }

// Every column name fits its record's name field.
bool names_fit(const RZ_ROW_STORE* s) {
  // Column 0 is the pseudo column, whose record is written without a name.
  for (int16_t c = 1; c < s->cellCount; ++c)
    if (s->column[c].name && strlen(s->column[c].name) > RZ_DS_NAME_MAX) return false;
  return true;
}

// The reader takes one record of the same size per column, so column 0 gets one too, filled with
// the trailer's length and type.
void write_columns(Writer* out, const RZ_ROW_STORE* s) {
  for (int16_t c = 0; c < s->cellCount; ++c) {
    uint8_t record[kColumnRecord] = {};
    uint32_t length = kTrailerLength;
    uint8_t type = RZ_TYPE_TRAILER, size = 0;
    if (c > 0) {
      // The copy has no bound of its own: write_rows must have passed names_fit first.
      if (s->column[c].name) strcpy(reinterpret_cast<char*>(record), s->column[c].name);
      length = static_cast<uint32_t>(s->column[c].length);
      type = s->column[c].type;
      size = s->column[c].precision;
    }
    memcpy(record + kNameField, &length, 4);
    record[kNameField + 4] = type;
    record[kNameField + 5] = size;
    out->bytes(record, sizeof record);
  }
}

// One block is 2 + 4 * 4 = 18 bytes, in the order read_status takes them.
void write_status(Writer* out, RZ_ROW_TRAILER* t) {
  // This changes the row itself, not just the stream. A row with identity 7 and owner 0 is written
  // with origin 7; loading sets owner to 1, so a later write keeps 7 as the origin even if the
  // identity has changed.
  if (t->owner == 0) t->originIdentity = t->identity;
  out->u16(t->status);
  out->u32(t->identity);
  out->u32(t->originIdentity);
  out->u32(t->changes);
  out->u32(t->owner);
}

// A blob or OLE cell's contents from its temporary file, as {u32 n, n
// bytes}; a cell whose file cannot be read is a null item.
void write_cell(Writer* out, RZ_INSTANCE* in, RZ_ITEM_CELL item) {
  RZ_OLE_CELL* cell = rzOleCellOf(item);
  uint32_t* block = cell && cell->temp_file ? rzReadWholeFile(in->pool, in->sub, cell->temp_file) : nullptr;
  if (!block) {
    out->u32(kNull);
    return;
  }
  // The item includes its own count word: contents of 10 bytes give the length 14, then the count
  // 10, then the 10 bytes.
  out->u32(block[0] + 4);
  out->bytes(block, block[0] + 4);
  kvstg_fee(in->pool, block);
}

void write_item(Writer* out, RZ_INSTANCE* in, RZ_ROW* row, int16_t c) {
  RZ_ROW_STORE* s = in->row_store;
  const uint8_t type = s->column[c].type;
  if (is_cell_type(type)) {
    if (row[c])
      write_cell(out, in, row[c]);
    else
      out->u32(kNull);
    return;
  }
  // A zero cell is a null item and is not loaded; a loaded value is handed back to rzItemRelease
  // once its bytes are written.
  void* value = row[c] ? rzItemLoad(s, in->pool, in->sub, c, s->storageMode, row[c]) : nullptr;
  const uint32_t length = value ? value_length(type, value) : kNull;
  out->u32(length);
  if (length != kNull) out->bytes(value, length);
  if (value) rzItemRelease(s, in->pool, c, static_cast<int16_t>(s->storageMode), value);
}

void write_arguments(Writer* out, const RZ_RETRIEVE_ARGS* args) {
  out->u16(static_cast<uint16_t>(args->count));
  for (int16_t i = 0; i < args->count; ++i) {
    const RZ_RETRIEVE_ARG& a = args->entry[i];
    // A negative listCount marks a single value. An array argument writes its count with a null
    // length, and its values are left out.
    const uint16_t count = a.listCount < 0 ? kSingle : static_cast<uint16_t>(a.listCount);
    const int32_t size = argument_size(a.type);
    uint32_t length = kNull;
    if (count == kSingle && a.value && size >= 0)
      length = size > 0 ? static_cast<uint32_t>(size) : static_cast<uint32_t>(strlen(static_cast<char*>(a.value)) + 1);
    out->u8(a.type);
    out->u16(count);
    out->u32(length);
    if (length != kNull) out->bytes(a.value, length);
  }
}

// The rows of the row's nested-report children, each band kind's in
// turn, into the nested-data storage.
bool write_nested(IStorage* nested, const RZ_ROW_STORE* s, RZ_ROW* row, int32_t r) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(row)->levels;
  // The row's levels are indexed by the store's levelIndex, so the index is checked against
  // levelCount first; a row without that level has no children to write.
  const RZ_ROW_LEVEL* level = levels && s->levelIndex >= 0 && s->levelIndex < s->levelCount ? levels[s->levelIndex] : nullptr;
  if (!level || !level->nested) return true;
  for (int k = 0; k < RZ_NESTED_SLOT_COUNT; ++k)
    if (rzSaveNestedData(nested, level->nested->slot[k], r) != RZ_DS_OK) return false;
  return true;
}

}  // namespace

namespace {

// With rowsOnly the column records and arguments are left out, which is the form walk_stream
// expects for a buffer other than the primary one.
int16_t write_rows(IStream* stream, IStorage* nested, RZ_INSTANCE* in, RZ_ROW** rows, int32_t count,
                   int16_t rowsOnly) {
  RZ_ROW_STORE* s = in->row_store;
  if (!rowsOnly && !names_fit(s)) return RZ_DS_FAILED;
  Buffer buffer;
  if (!buffer.bytes()) return RZ_DS_FAILED;
  Writer out(stream, buffer.bytes());
  const bool withArguments = s->retrieveArgs != nullptr;
  out.header(s, withArguments);
  if (!rowsOnly) write_columns(&out, s);
  out.u32(static_cast<uint32_t>(count));
  const bool status = (in->state3 & RZ_SF3_ROW_STATUS_IN_STREAM) != 0;
  for (int32_t r = 0; r < count && out.ok(); ++r) {
    RZ_ROW* row = rows[r];
    if (status) write_status(&out, rzRowTrailer(row));
    // The child streams are named after r, the position in this write, so row 0 goes to
    // "datanest_1_...".
    if (nested && !write_nested(nested, s, row, r)) return RZ_DS_FAILED;
    // Column 0 carries no value, but its null length must be there: read_item refuses anything
    // else for it.
    out.u32(kNull);
    for (int16_t c = 1; c < s->cellCount && out.ok(); ++c) write_item(&out, in, row, c);
  }
  if (!rowsOnly && withArguments) write_arguments(&out, s->retrieveArgs);
  if (!out.finish()) return RZ_DS_FAILED;
  return rzSaveDropDownRows(in, nested);
}

// A crosstab writes its source rows: those of its installed source store,
// or, between computations, the rows kept in its temporary storage, read
// back into a source store of their own for the write ("data", or the
// name given for a nested child).
int16_t write_crosstab_rows(IStream* stream, IStorage* nested, RZ_INSTANCE* in, const char* crossName,
                            int16_t rowsOnly) {
  RZ_CROSSTAB_SOURCE* kept = in->crosstab_source;
  if (!kept || !kept->sourceStore) return RZ_DS_FAILED;
  RZ_ROW_STORE* shown = in->row_store;
  in->row_store = kept->sourceStore;
  // An empty source store means that its rows have to be read back from the temporary storage.
  const bool read_back = in->row_store->primaryCount == 0;
  int16_t result = RZ_DS_OK;
  if (read_back) {
    // A nested crosstab without a crossName has no stream to read from, and the write fails.
    const char* name = (in->state2 & RZ_SF2_NESTED) ? crossName : "data";
    std::string copy = name ? name : "";
    RZ_GROUP* groups = in->groups;
    RZ_AGGR_LIST* object_list = in->object_aggr_list;
    RZ_AGGR_LIST* page_list = in->page_aggr_list;
    in->groups = nullptr;
    in->object_aggr_list = in->page_aggr_list = nullptr;
    // The flag makes load_crosstab_rows stop once the source rows are in, leaving them in
    // in->row_store without computing displayed rows.
    in->state2 |= RZ_SF2_LOADING_CROSSTAB_SOURCE;
    result = name && kept->tempStorage
                 ? rzLoadDataStream(static_cast<IStorage*>(kept->tempStorage), in->window, copy.data())
                 : RZ_DS_FAILED;
    in->groups = groups;
    in->object_aggr_list = object_list;
    in->page_aggr_list = page_list;
  }
  // After a read-back in->row_store is the newly filled store, no longer kept->sourceStore, so the
  // rows are taken through it.
  if (result == RZ_DS_OK)
    result = write_rows(stream, nested, in, in->row_store->primaryRows, in->row_store->primaryCount, rowsOnly);
  if (read_back) {
    in->state2 &= ~RZ_SF2_LOADING_CROSSTAB_SOURCE;
    // The store the rows were read into, unless the read failed before it.
    if (in->row_store != kept->sourceStore) rzCrosstabFreeStore(in);
  } else if (shown != kept->sourceStore) {
    rzCrosstabFreeRows(in);
  }
  // Every path after the swap ends here, so the control gets its own store back on failure too.
  in->row_store = shown;
  return result;
}

}  // namespace

// For a crosstab the rows and count passed in are checked but not used; its source store supplies
// them.
extern "C" int16_t rzWriteDataStream(IStream* stream, IStorage* nested, RZ_INSTANCE* in, RZ_ROW** rows,
                                     int32_t count, const char* crossName, int16_t rowsOnly) {
  if (!stream || !in || !in->row_store || count < 0 || (count > 0 && !rows)) return RZ_DS_FAILED;
  if (in->presentation_style == RZ_STYLE_CROSSTAB) return write_crosstab_rows(stream, nested, in, crossName, rowsOnly);
  return write_rows(stream, nested, in, rows, count, rowsOnly);
}

// Each row gets one length word per column, with no column records or status blocks. kNull says
// the item is unchanged and kNullOriginal that its original value was null, so the two must stay
// distinct.
extern "C" int16_t rzWriteOriginalValues(IStream* stream, RZ_INSTANCE* in, RZ_ROW** rows, int32_t count) {
  if (!stream || !in || !in->row_store || count < 0 || (count > 0 && !rows)) return RZ_DS_FAILED;
  RZ_ROW_STORE* s = in->row_store;
  Buffer buffer;
  if (!buffer.bytes()) return RZ_DS_FAILED;
  Writer out(stream, buffer.bytes());
  out.header(s, false);
  out.u32(static_cast<uint32_t>(count));
  for (int32_t r = 0; r < count && out.ok(); ++r) {
    const RZ_ITEM_CELL* original = rzRowTrailer(rows[r])->original;
    for (int16_t c = 0; c < s->cellCount && out.ok(); ++c) {
      const uint8_t type = s->column[c].type;
      const RZ_ITEM_CELL entry = original ? original[c] : RZ_ORIGINAL_UNCHANGED;
      // Blob and OLE columns are written as unchanged, since walk_originals refuses any other
      // entry for them.
      if (c == 0 || entry == RZ_ORIGINAL_UNCHANGED || fixed_size(type) < 0 || is_cell_type(type)) {
        out.u32(kNull);
      } else if (entry == 0) {
        out.u32(kNullOriginal);
      } else {
        void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, entry);
        const uint32_t length = value ? value_length(type, value) : kNullOriginal;
        out.u32(length);
        if (value) {
          out.bytes(value, length);
          rzItemRelease(s, in->pool, c, static_cast<int16_t>(s->storageMode), value);
        }
      }
    }
  }
  return out.finish() ? RZ_DS_OK : RZ_DS_FAILED;
}
