// Reading a data stream into a row buffer, and original values onto its
// rows. Each stream is read whole and walked twice: the first walk checks
// every count, length and item against the control's columns, the second
// changes the rows, so that a damaged stream changes nothing.
#include <string.h>

#include <vector>

#include "core/api/rzcrosstab.h"
#include "datastream_local.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzdatastream.h"
#include "present/api/rzblob.h"
#include "present/api/rzcontrol.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzspill.h"
#include "shflip.h"

using namespace rzds;

namespace {

// A private message of the rich-text presentation: its document is
// rebuilt from the rows.
constexpr UINT kRichTextRowsLoaded = 0x0BEB;

bool is_cell_type(uint8_t type) { return type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE; }

// The column records equal the control's columns in type, length word and
// size from column 1 on; names are not compared.
bool columns_match(Reader* in, const RZ_ROW_STORE* s, bool current) {
  const size_t record = current ? kColumnRecord : kOldColumnRecord;
  const size_t field = current ? kNameField : kOldNameField;
  for (int16_t c = 0; c < s->cellCount; ++c) {
    const uint8_t* p = in->take(record);
    if (!p) return false;
    if (c == 0) continue;
    uint32_t length;
    memcpy(&length, p + field, 4);
    if (in->swapped()) shFlipLong(&length);
    if (p[field + 4] != s->column[c].type || length != static_cast<uint32_t>(s->column[c].length) ||
        p[field + 5] != s->column[c].precision)
      return false;
  }
  return true;
}

struct StatusBlock {
  uint16_t status;
  uint32_t identity, owner, changes, index;
};

bool read_status(Reader* in, StatusBlock* b) {
  return in->u16(&b->status) && in->u32(&b->identity) && in->u32(&b->owner) && in->u32(&b->changes) &&
         in->u32(&b->index);
}

// The item of column c: its length, then bytes fitting the column's type
// (null bytes for a null item). Column 0 carries no value. The check pass
// gives each column's fixed size (fixed_size) so that an item of a fixed
// size is checked by its length alone; the apply pass gives none and takes
// the bytes that pass accepted as they are.
bool read_item(Reader* in, const RZ_ROW_STORE* s, int16_t c, const int32_t* fixed, const uint8_t** bytes,
               uint32_t* length) {
  *bytes = nullptr;
  if (!in->u32(length)) return false;
  if (*length == kNull) return true;
  if (c == 0) return false;
  *bytes = in->take(*length);
  if (!*bytes || !fixed) return *bytes != nullptr;
  if (fixed[c] > 0) return *length == static_cast<uint32_t>(fixed[c]);
  return item_fits(s->column[c].type, *bytes, *length, in->swapped());
}

RZ_ROW* buffer_row(RZ_ROW_STORE* s, int16_t buffer, int32_t n) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(s, static_cast<RZ_BUFFER>(buffer), &f) || n >= *f.count) return nullptr;
  return (*f.rows)[n];
}

int32_t buffer_count(RZ_ROW_STORE* s, int16_t buffer) {
  RZ_BUFFER_FIELDS f;
  return rzBufferFields(s, static_cast<RZ_BUFFER>(buffer), &f) ? *f.count : 0;
}

// A blob or OLE item: a new cell of row n loaded with the block; the row
// is made first when the item is its first.
bool load_cell(RZ_INSTANCE* in, int16_t buffer, int32_t n, int16_t c, void* block) {
  RZ_ROW_STORE* s = in->row_store;
  if (n >= buffer_count(s, buffer) && !rzLoadBufferItem(in, buffer, n, c, nullptr)) return false;
  RZ_OLE_CELL* cell = rzOleCellLoad(in, static_cast<RZ_BUFFER>(buffer), n, c, static_cast<DBI_BLOB*>(block));
  kvstg_fee(in->pool, block);
  // A column without a tableblob object keeps its contents in the cell's
  // temporary file; one with it in its control, loaded.
  buffer_row(s, buffer, n)[c] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
  return true;
}

// rzLoadBufferItem with the control of a primary store's row shape looked
// up once by a caller that stores many items.
int store_item(RZ_INSTANCE* in, RZ_INSTANCE* owner, int16_t buffer, int32_t n, int16_t c, void* value) {
  RZ_ROW_STORE* s = in->row_store;
  if (buffer == RZ_PRIMARY) return rzLoadItemOwned(owner, s, in->pool, in->sub, n, c, value);
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(s, static_cast<RZ_BUFFER>(buffer), &f) || n < 0 || n > *f.count || c < 1 ||
      c >= s->cellCount)
    return 0;
  if (n == *f.count && !rzBufferRowAppend(s, in->pool, in->sub, static_cast<RZ_BUFFER>(buffer))) return 0;
  rzItemStore(s, in->pool, s->storageMode, *f.rows, n, c, value);
  RZ_ROW* row = (*f.rows)[n];
  ++rzRowTrailer(row)->changes;
  rzRowIdsNoteChange(in, row);
  return 1;
}

// Room in the buffer's row array for the counted rows, taken once instead
// of growing by a tenth as they arrive. The rows of a store other controls
// share grow as before: those take each grown array with its next row.
bool reserve_rows(RZ_INSTANCE* in, int16_t buffer, uint32_t rows) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_BUFFER_FIELDS f;
  if (s->shareList || !rzBufferFields(s, static_cast<RZ_BUFFER>(buffer), &f)) return true;
  const uint64_t need = static_cast<uint64_t>(*f.count) + rows;
  if (need <= static_cast<uint64_t>(*f.capacity)) return true;
  if (need > INT32_MAX / sizeof(RZ_ROW*)) return false;
  auto* grown = static_cast<RZ_ROW**>(
      kvstg_realc(in->pool, *f.rows, static_cast<DWORD>(need * sizeof(RZ_ROW*)), in->sub));
  if (!grown) return false;
  memset(grown + *f.capacity, 0, (need - *f.capacity) * sizeof(RZ_ROW*));
  *f.rows = grown;
  *f.capacity = static_cast<int32_t>(need);
  return true;
}

// The rows: checked (apply false) or appended to the buffer. False for a
// damaged row, or when no memory is left while appending.
bool walk_rows(Reader* in, RZ_INSTANCE* instance, int16_t buffer, uint32_t rows, bool status, bool apply) {
  RZ_ROW_STORE* s = instance->row_store;
  const uint64_t least = 4ull * s->cellCount + (status ? kStatusBlock : 0);
  if (rows * least > in->left()) return false;
  if (apply && !reserve_rows(instance, buffer, rows)) return false;
  RZ_INSTANCE* owner = apply && buffer == RZ_PRIMARY ? rzInstanceFromWindow(s->rowShape.window) : nullptr;
  std::vector<int32_t> fixed;
  if (!apply) {
    fixed.resize(s->cellCount);
    // A timestamp's text must also hold its NUL: item_fits checks it.
    for (int16_t c = 1; c < s->cellCount; ++c)
      fixed[c] = s->column[c].type == RZ_TYPE_TIMESTAMP ? 0 : fixed_size(s->column[c].type);
  }
  for (uint32_t r = 0; r < rows; ++r) {
    const int32_t n = buffer_count(s, buffer);
    StatusBlock block{};
    if (status && !read_status(in, &block)) return false;
    for (int16_t c = 0; c < s->cellCount; ++c) {
      const uint8_t* bytes;
      uint32_t length;
      if (!read_item(in, s, c, apply ? nullptr : fixed.data(), &bytes, &length)) return false;
      if (!apply || c == 0) continue;
      void* value = bytes ? value_copy(instance, c, bytes, length, in->swapped()) : nullptr;
      if (bytes && !value) return false;
      if (is_cell_type(s->column[c].type) && value) {
        if (!load_cell(instance, buffer, n, c, value)) return false;
      } else if (!store_item(instance, owner, buffer, n, c, value)) {
        kvstg_fee(instance->pool, value);
        return false;
      }
    }
    if (!apply) continue;
    // A table of the pseudo column alone still gets its row.
    if (s->cellCount == 1 && !rzBufferRowAppend(s, instance->pool, instance->sub, static_cast<RZ_BUFFER>(buffer)))
      return false;
    if (status) {
      RZ_ROW_TRAILER* t = rzRowTrailer(buffer_row(s, buffer, n));
      t->status = block.status;
      t->identity = block.identity;
      t->originIdentity = block.owner;
      t->changes = block.changes;
      t->owner = 1;
    }
  }
  return true;
}

size_t arguments_size(int16_t count) {
  return offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * (count > 0 ? count : 1);
}

// The retrieval arguments: checked, or made the store's. An array argument
// carries its count but no values: it reads back as an empty list.
bool walk_arguments(Reader* in, RZ_INSTANCE* instance, bool apply) {
  uint16_t raw;
  if (!in->u16(&raw)) return false;
  const auto count = static_cast<int16_t>(raw);
  if (count < 0 || static_cast<size_t>(count) * 7 > in->left()) return false;
  RZ_RETRIEVE_ARGS* args = nullptr;
  if (apply) {
    args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(instance->pool, arguments_size(count), instance->sub));
    if (!args) return false;
    memset(args, 0, arguments_size(count));
  }
  bool ok = true;
  for (int16_t i = 0; i < count && ok; ++i) {
    uint8_t kind;
    uint16_t values;
    uint32_t length;
    ok = in->u8(&kind) && in->u16(&values) && in->u32(&length);
    const int32_t size = argument_size(kind);
    ok = ok && size >= 0;
    const uint8_t* bytes = nullptr;
    if (ok && length != kNull) {
      bytes = in->take(length);
      ok = values == kSingle && bytes &&
           (size > 0 ? length == static_cast<uint32_t>(size) : length >= 1 && bytes[length - 1] == 0);
    }
    if (!ok || !apply) continue;
    RZ_RETRIEVE_ARG& a = args->entry[i];
    a.type = kind;
    a.listCount = values == kSingle ? -1 : 0;
    ++args->count;
    if (!bytes) continue;
    a.value = kvstg_alc(instance->pool, length, instance->sub);
    ok = a.value != nullptr;
    if (!ok) break;
    memcpy(a.value, bytes, length);
    if (in->swapped() && kind == RZ_ARG_NUMBER) shFlipDouble(a.value);
    if (in->swapped() && size == static_cast<int32_t>(sizeof(SH_TIME))) shFlipSHTime(a.value, 0);
  }
  if (!apply) return ok;
  if (!ok) {
    rzRetrieveArgsFree(instance, args);
    return false;
  }
  rzRetrieveArgsFree(instance, instance->row_store->retrieveArgs);
  instance->row_store->retrieveArgs = args;
  return true;
}

// The stream after its header: columns, rows and, for the primary buffer
// when announced, the retrieval arguments.
bool walk_stream(Reader* in, RZ_INSTANCE* instance, int16_t buffer, const Header& h, bool apply) {
  RZ_ROW_STORE* s = instance->row_store;
  if (buffer == RZ_PRIMARY && !columns_match(in, s, h.current)) return false;
  uint32_t rows;
  if (!in->u32(&rows)) return false;
  const bool status = (instance->state3 & RZ_SF3_ROW_STATUS_IN_STREAM) != 0;
  if (!walk_rows(in, instance, buffer, rows, status, apply)) return false;
  return buffer != RZ_PRIMARY || !h.arguments || walk_arguments(in, instance, apply);
}

}  // namespace

extern "C" int rzLoadBufferItem(RZ_INSTANCE* in, int16_t buffer, int32_t n, int16_t c, void* value) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s) return 0;
  return store_item(in, buffer == RZ_PRIMARY ? rzInstanceFromWindow(s->rowShape.window) : nullptr, buffer, n, c,
                    value);
}

namespace {

// A crosstab's new source store for the stream's column records (after
// the header): names, length words, types and sizes from the records, the
// displayed store's connection and statement (a short record is left to
// the walk to refuse). Null when no memory is left.
RZ_ROW_STORE* source_store_of(Reader* in, RZ_INSTANCE* instance, const Header& h) {
  const RZ_ROW_STORE* display = instance->row_store;
  const size_t record = h.current ? kColumnRecord : kOldColumnRecord;
  const size_t field = h.current ? kNameField : kOldNameField;
  if (h.columns < 1 || h.columns > RZ_MAX_COLUMNS + 1u) return nullptr;
  RZ_ROW_STORE* source = rzRowStoreMake(instance->pool, instance->sub, static_cast<int32_t>(h.columns - 1));
  if (!source) return nullptr;
  for (uint32_t c = 0; c < h.columns; ++c) {
    const uint8_t* p = in->take(record);
    if (!p) return source;
    if (c == 0) continue;
    RZ_COLUMN column{};
    column.number = static_cast<int32_t>(c);
    memcpy(&column.length, p + field, 4);
    if (in->swapped()) shFlipLong(reinterpret_cast<uint32_t*>(&column.length));
    column.type = p[field + 4];
    column.precision = p[field + 5];
    column.name = static_cast<char*>(kvstg_alc(instance->pool, static_cast<DWORD>(field + 1), instance->sub));
    if (column.name) {
      memcpy(column.name, p, field);
      column.name[field] = 0;
    }
    rzRowStoreSetColumn(source, static_cast<int16_t>(c), &column);
  }
  source->transaction = display->transaction;
  source->retrieveTrans = display->retrieveTrans;
  source->argDefs = display->argDefs;
  source->argRefs = display->argRefs;
  source->select = display->select;
  source->sourceKind = display->sourceKind;
  return source;
}

// The rows of a crosstab's stream go into a source store of the stream's
// own columns; the displayed rows are computed from them, unless the
// source rows are being read back to be written.
int16_t load_crosstab_rows(Reader* reader, RZ_INSTANCE* in, const Header& h, void (*before)(RZ_INSTANCE*)) {
  RZ_ROW_STORE* display = in->row_store;
  const size_t start = reader->at();
  RZ_ROW_STORE* source = source_store_of(reader, in, h);
  if (!source) return RZ_DS_FAILED;
  reader->seek(start);
  in->row_store = source;
  if (!walk_stream(reader, in, RZ_PRIMARY, h, false)) {
    rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_DISCARD);
    return RZ_DS_FAILED;
  }
  if (before) {
    in->row_store = display;
    before(in);
    in->row_store = source;
  }
  reader->seek(start);
  const bool ok = walk_stream(reader, in, RZ_PRIMARY, h, true);
  if (!ok || (in->state2 & RZ_SF2_LOADING_CROSSTAB_SOURCE)) {
    if (!ok) rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_DISCARD);
    return ok ? RZ_DS_OK : RZ_DS_FAILED;
  }
  // The source store kept from an earlier computation gives way.
  if (RZ_CROSSTAB_SOURCE* kept = in->crosstab_source)
    if (RZ_ROW_STORE* old = kept->sourceStore) {
      kept->sourceStore = nullptr;
      in->row_store = old;
      rzCrosstabFreeStore(in);
      in->row_store = source;
    }
  rzCrosstabCalcData(in, display);
  return RZ_DS_OK;
}

}  // namespace

int16_t rzds::load_rows(IStream* stream, RZ_INSTANCE* in, int16_t buffer, void (*before)(RZ_INSTANCE*)) {
  if (!stream || !in || !in->row_store || buffer < RZ_PRIMARY || buffer > RZ_FILTER) return RZ_DS_FAILED;
  const bool crosstab = in->presentation_style == RZ_STYLE_CROSSTAB;
  if (crosstab && buffer != RZ_PRIMARY) return RZ_DS_FAILED;
  Reader reader(stream, in->pool);
  if (!reader.ok()) return RZ_DS_FAILED;
  Header h;
  if (!read_header(&reader, &h)) {
    // An empty data section: the rows are gone.
    if (before) before(in);
    return RZ_DS_FAILED;
  }
  if (crosstab) return load_crosstab_rows(&reader, in, h, before);
  if (h.columns != static_cast<uint32_t>(in->row_store->cellCount)) return RZ_DS_FAILED;
  const size_t start = reader.at();
  if (!walk_stream(&reader, in, buffer, h, false)) return RZ_DS_FAILED;
  if (before) before(in);
  reader.seek(start);
  if (!walk_stream(&reader, in, buffer, h, true)) return RZ_DS_FAILED;
  if (in->presentation_style == RZ_STYLE_RICHTEXT && in->window)
    SendMessageA(in->window, kRichTextRowsLoaded, 0, 0);
  return RZ_DS_OK;
}

extern "C" int16_t rzReadDataStream(IStream* stream, RZ_INSTANCE* in, IStorage* nested, IStorage* holder,
                                    int16_t buffer) {
  const int16_t result = load_rows(stream, in, buffer, nullptr);
  if (result != RZ_DS_OK) return result;
  // The drop-down children's rows lie beside a nested child's own stream.
  return rzLoadDropDownRows(in, is_nested_window(in) ? holder : nested);
}

namespace {

// The original values of the stream's rows: checked, or given to the rows.
bool walk_originals(Reader* in, RZ_INSTANCE* instance, RZ_ROW** rows, uint32_t count, bool apply) {
  RZ_ROW_STORE* s = instance->row_store;
  const size_t size = sizeof(RZ_ITEM_CELL) * s->cellCount;
  for (uint32_t r = 0; r < count; ++r) {
    RZ_ROW_TRAILER* t = apply ? rzRowTrailer(rows[r]) : nullptr;
    for (int16_t c = 0; c < s->cellCount; ++c) {
      uint32_t length;
      if (!in->u32(&length)) return false;
      if (length == kNull) continue;
      const uint8_t type = s->column[c].type;
      const uint8_t* bytes = nullptr;
      if (c == 0 || is_cell_type(type)) return false;
      if (length != kNullOriginal && (!(bytes = in->take(length)) || !item_fits(type, bytes, length, in->swapped())))
        return false;
      if (!apply) continue;
      if (!t->original) {
        t->original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(instance->pool, size, instance->sub));
        if (!t->original) return false;
        memset(t->original, 0xFF, size);
      }
      if (t->original[c] != RZ_ORIGINAL_UNCHANGED)
        rzItemFreeStored(s, instance->pool, c, s->storageMode, t->original[c]);
      t->original[c] = 0;
      if (!bytes) continue;
      void* value = value_copy(instance, c, bytes, length, in->swapped());
      if (!value) return false;
      RZ_ITEM_CELL cell = 0;
      if (s->storageMode == RZ_STORAGE_DISK && (cell = rzSpillWriteValue(s, value, c)) != 0) {
        kvstg_fee(instance->pool, value);
      } else {
        if (s->storageMode == RZ_STORAGE_DISK) rzStorageModeSet(s, instance->pool, instance->sub, RZ_STORAGE_MEMORY);
        cell = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(value));
      }
      t->original[c] = cell;
    }
  }
  return true;
}

}  // namespace

extern "C" int16_t rzLoadOriginalValues(IStream* stream, RZ_INSTANCE* in, RZ_ROW** rows, int32_t count,
                                        IStorage* storage) {
  (void)storage;
  if (!stream || !in || !in->row_store || count < 0 || (count > 0 && !rows)) return RZ_DS_FAILED;
  Reader reader(stream, in->pool);
  Header h;
  uint32_t streamRows;
  if (!reader.ok() || !read_header(&reader, &h) || h.columns != static_cast<uint32_t>(in->row_store->cellCount) ||
      !reader.u32(&streamRows) || streamRows > static_cast<uint32_t>(count))
    return RZ_DS_FAILED;
  const size_t start = reader.at();
  if (!walk_originals(&reader, in, rows, streamRows, false)) return RZ_DS_FAILED;
  reader.seek(start);
  return walk_originals(&reader, in, rows, streamRows, true) ? RZ_DS_OK : RZ_DS_FAILED;
}
