// Applying a partner's change blob: its layout checked against the
// control's, the row-identity tables merged, then each section's records
// decoded whole and applied to the local row they name (found through an
// identity index), to a new row, or moved between buffers.
#include <string.h>

#include <unordered_map>
#include <vector>

#include "changes_local.h"
#include "kvcrt.h"
#include "present/api/rzblob.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"

namespace {

constexpr int32_t kMalformed = -1, kConflict = -2, kOtherColumns = -3;
// The bytes of a record without its columns.
constexpr uint32_t kRecordHead = 18;

struct Item {
  void* value = nullptr;
  int originalKind = RZ_ORIGINAL_NONE;
  void* original = nullptr;
};

struct Record {
  uint16_t status = 0;
  uint32_t identity = 0, origin = 0, owner = 0;
  bool statusOnly = false;
  std::vector<Item> items;  // by column number, 0 unused
};

// Where each row stands, and the rows by the identities records name them
// with: their own identity, and a partner's row by owner and origin. The
// first row in buffer order wins, as a search of the buffers would find it.
class RowIndex {
 public:
  explicit RowIndex(RZ_ROW_STORE* store) : store_(store) {
    for (RZ_BUFFER b : {RZ_PRIMARY, RZ_DELETE, RZ_FILTER}) {
      RZ_BUFFER_FIELDS f;
      rzBufferFields(store, b, &f);
      for (int32_t i = 0; i < *f.count; ++i) add((*f.rows)[i], b, i);
    }
  }
  void add(RZ_ROW* row, RZ_BUFFER buffer, int32_t index) {
    // The trailer is packed: its fields are read by value.
    const RZ_ROW_TRAILER* t = rzRowTrailer(row);
    const uint32_t identity = t->identity, owner = t->owner, origin = t->originIdentity;
    byIdentity_.emplace(identity, row);
    if (owner) byOrigin_.emplace(key(owner, origin), row);
    where_[row] = {buffer, index};
  }
  // The row a record of the mapped owner names, or null.
  RZ_ROW* find(uint32_t owner, const Record& r) const {
    if (owner) {
      auto it = byOrigin_.find(key(owner, r.identity));
      return it == byOrigin_.end() ? nullptr : it->second;
    }
    auto it = byIdentity_.find(r.origin);
    return it == byIdentity_.end() ? nullptr : it->second;
  }
  RZ_BUFFER buffer(RZ_ROW* row) const { return where_.at(row).buffer; }
  int32_t index(RZ_ROW* row) const { return where_.at(row).index; }
  // Moves the row into the buffer at index at, the rows behind both places
  // keeping their positions; false without memory.
  bool move(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row, RZ_BUFFER to, int32_t at);

 private:
  struct Place {
    RZ_BUFFER buffer;
    int32_t index;
  };
  static uint64_t key(uint32_t owner, uint32_t origin) { return (static_cast<uint64_t>(owner) << 32) | origin; }
  void renumber(RZ_BUFFER b, int32_t from) {
    RZ_BUFFER_FIELDS f;
    rzBufferFields(store_, b, &f);
    for (int32_t i = from; i < *f.count; ++i) where_[(*f.rows)[i]] = {b, i};
  }
  RZ_ROW_STORE* store_;
  std::unordered_map<uint32_t, RZ_ROW*> byIdentity_;
  std::unordered_map<uint64_t, RZ_ROW*> byOrigin_;
  std::unordered_map<RZ_ROW*, Place> where_;
};

bool RowIndex::move(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_ROW* row, RZ_BUFFER to, int32_t at) {
  RZ_BUFFER_FIELDS dst;
  rzBufferFields(store_, to, &dst);
  if (*dst.count >= *dst.capacity) {
    const int32_t step = *dst.capacity / 10 > 100 ? *dst.capacity / 10 : 100;
    auto* grown = static_cast<RZ_ROW**>(kvstg_realc(pool, *dst.rows, (*dst.capacity + step) * sizeof(RZ_ROW*), sub));
    if (!grown) return false;
    memset(grown + *dst.capacity, 0, step * sizeof(RZ_ROW*));
    *dst.rows = grown;
    *dst.capacity += step;
  }
  const Place from = where_.at(row);
  RZ_BUFFER_FIELDS src;
  rzBufferFields(store_, from.buffer, &src);
  RZ_ROW** s = *src.rows;
  memmove(s + from.index, s + from.index + 1, (*src.count - from.index - 1) * sizeof(RZ_ROW*));
  s[--*src.count] = nullptr;
  renumber(from.buffer, from.index);
  if (at > *dst.count) at = *dst.count;
  RZ_ROW** d = *dst.rows;
  memmove(d + at + 1, d + at, (*dst.count - at) * sizeof(RZ_ROW*));
  d[at] = row;
  ++*dst.count;
  renumber(to, at);
  return true;
}

void free_record(RZ_INSTANCE* in, Record& r) {
  for (Item& item : r.items) {
    kvstg_fee(in->pool, item.value);
    kvstg_fee(in->pool, item.original);
  }
  r.items.clear();
}

// One column of a record, in the current or the older layout.
bool read_column(RZ_INSTANCE* in, DataIter* s, uint8_t type, bool older, Item& item) {
  uint8_t marker;
  if (type == RZ_TYPE_TIMESTAMP) return !older || shmi_DataIter_GetByte(s, &marker) == SHMI_OK;
  if (shmi_DataIter_GetByte(s, &marker) != SHMI_OK) return false;
  const bool blob = type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE;
  // A blob or OLE value: a Long length and its bytes (an original is read
  // over: cells keep none).
  auto skip_bytes = [s]() {
    uint32_t n;
    return shmi_DataIter_GetULong(s, &n) == SHMI_OK && shmi_DataIter_Advance(s, n) == SHMI_OK;
  };
  if (marker == kValue) {
    if (blob ? shmi_DataIter_GetShBlob(s, in->pool, in->sub, &item.value) != SHMI_OK
             : !rzChangesReadValue(in, s, type, &item.value))
      return false;
  } else if (!older && marker != kNullValue) {
    return false;
  }
  if (shmi_DataIter_GetByte(s, &marker) != SHMI_OK) return false;
  const bool hasOriginal = older ? marker == 0 : marker == kOriginal;
  if (hasOriginal) {
    item.originalKind = RZ_ORIGINAL_VALUE;
    if (blob ? !skip_bytes() : !rzChangesReadValue(in, s, type, &item.original)) return false;
    if (blob) item.originalKind = RZ_ORIGINAL_NONE;
  } else if (!older && marker == kNullOriginal) {
    item.originalKind = RZ_ORIGINAL_NULL;
  } else if (!older && marker != kNoOriginal) {
    return false;
  }
  return true;
}

bool read_record(RZ_INSTANCE* in, RZ_ROW_STORE* store, DataIter* s, bool older, Record& r) {
  int32_t identity, origin, owner;
  if (shmi_DataIter_GetUShort(s, &r.status) != SHMI_OK || shmi_DataIter_GetLong(s, &identity) != SHMI_OK ||
      shmi_DataIter_GetLong(s, &origin) != SHMI_OK)
    return false;
  uint32_t changes;
  if (shmi_DataIter_GetULong(s, &changes) != SHMI_OK || shmi_DataIter_GetLong(s, &owner) != SHMI_OK) return false;
  r.identity = static_cast<uint32_t>(identity);
  r.origin = static_cast<uint32_t>(origin);
  r.owner = static_cast<uint32_t>(owner);
  if (r.status & RZ_ROW_STATUS_ONLY) {
    r.statusOnly = true;
    uint8_t end;
    return shmi_DataIter_GetByte(s, &end) == SHMI_OK;
  }
  r.items.resize(store->cellCount);
  for (int16_t c = 1; c < store->cellCount; ++c)
    if (!read_column(in, s, store->column[c].type, older, r.items[c])) return false;
  return true;
}

bool is_blob(const RZ_ROW_STORE* store, int16_t c) {
  return store->column[c].type == RZ_TYPE_BLOB || store->column[c].type == RZ_TYPE_OLE;
}

// A blob or OLE item of the partner replaces the row's cell: a new cell
// holding the bytes (to be written by the update when the row changed), or
// none.
void apply_blob(RZ_INSTANCE* in, RZ_BUFFER buffer, int32_t index, int16_t c, void* bytes, uint16_t status) {
  RZ_BUFFER_FIELDS f;
  rzBufferFields(in->row_store, buffer, &f);
  RZ_ITEM_CELL& item = (*f.rows)[index][c];
  if (RZ_OLE_CELL* old = rzOleCellOf(item)) {
    rzOleCellFree(in, old);
    kvstg_fee(in->pool, old);
  }
  item = 0;
  if (!bytes) return;
  RZ_OLE_CELL* cell = rzOleCellLoad(in, buffer, index, c, static_cast<const DBI_BLOB*>(bytes));
  kvstg_fee(in->pool, bytes);
  if (!cell) return;
  if (status & RZ_ROW_MODIFIED) cell->flags |= RZ_OLECELL_CHANGED;
  item = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
}

struct Apply {
  RZ_INSTANCE* in;
  RZ_ROW_STORE* store;
  DataIter* s;
  const uint32_t* map;
  uint32_t mapCount;
  bool older;
  bool wasEmpty;
  bool statusOnly = false;
  RowIndex index;
};

// The records of one section; false for a short or malformed record.
bool apply_section(Apply& a, RZ_BUFFER section, int32_t count) {
  RZ_INSTANCE* in = a.in;
  RZ_BUFFER_FIELDS f;
  rzBufferFields(a.store, section, &f);
  const int32_t before = *f.count;
  for (int32_t k = 0; k < count; ++k) {
    Record r;
    if (!read_record(in, a.store, a.s, a.older, r) || r.owner >= a.mapCount) {
      free_record(in, r);
      return false;
    }
    const uint32_t owner = a.map[r.owner];
    if (r.statusOnly) a.statusOnly = true;
    RZ_ROW* row = a.older || !a.wasEmpty ? a.index.find(owner, r) : nullptr;
    if (row && r.statusOnly && a.index.buffer(row) != section) row = nullptr;
    const bool made = !row;
    if (made) {
      row = rzBufferRowAppend(a.store, in->pool, in->sub, RZ_PRIMARY);
      if (!row) {
        free_record(in, r);
        return false;
      }
      RZ_ROW_TRAILER* t = rzRowTrailer(row);
      t->originIdentity = r.origin;
      t->owner = owner;
      t->status = r.status;
      a.index.add(row, RZ_PRIMARY, a.store->primaryCount - 1);
    }
    const RZ_BUFFER at = a.index.buffer(row);
    if (made || at == section) {
      for (size_t c = 1; c < r.items.size(); ++c) {
        Item& item = r.items[c];
        if (is_blob(a.store, static_cast<int16_t>(c))) {
          apply_blob(in, at, a.index.index(row), static_cast<int16_t>(c), item.value, r.status);
          item.value = nullptr;
          continue;
        }
        rzSetItemWithOriginal(in, at, a.index.index(row), static_cast<int16_t>(c), item.value, item.originalKind,
                              item.original);
        item.value = item.original = nullptr;
      }
    }
    free_record(in, r);
    if (a.index.buffer(row) != section && !a.index.move(in->pool, in->sub, row, section, before)) return false;
    rzRowTrailer(row)->status = static_cast<uint16_t>(r.status & ~RZ_ROW_STATUS_ONLY);
  }
  return true;
}

// The header, the layout and the row-identity table; 0 or the failure.
int32_t read_head(RZ_INSTANCE* in, DataIter* s, bool* older, bool wasEmpty, uint32_t** map, uint32_t* mapCount) {
  char* title = nullptr;
  char* version = nullptr;
  int32_t result = 0;
  if (shmi_DataIter_GetString(s, in->pool, in->sub, &title) != SHMI_OK || !title ||
      _mbsicmp(reinterpret_cast<const unsigned char*>(title), reinterpret_cast<const unsigned char*>(kBlobTitle)) != 0 ||
      shmi_DataIter_GetString(s, in->pool, in->sub, &version) != SHMI_OK || !version)
    result = kMalformed;
  else if (strcmp(version, kVersion75) == 0)
    *older = false;
  else if (strcmp(version, kVersion70) == 0)
    *older = true;
  else
    result = kMalformed;
  kvstg_fee(in->pool, title);
  kvstg_fee(in->pool, version);
  if (result) return result;
  RZ_ROW_STORE* store = in->row_store;
  int32_t columns, type;
  if (shmi_DataIter_GetLong(s, &columns) != SHMI_OK) return kMalformed;
  if (columns != store->cellCount) return kOtherColumns;
  for (int32_t c = -1; c < columns; ++c) {
    if (shmi_DataIter_GetLong(s, &type) != SHMI_OK) return kMalformed;
    const int32_t local = c < 0 ? RZ_TYPE_TRAILER : c == 0 ? 4 : store->column[c].type;
    const bool dates = c > 0 && (type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE) &&
                       (local == RZ_TYPE_DATETIME || local == RZ_TYPE_DATE);
    if (type != local && !dates) return kOtherColumns;
  }
  const uint32_t before = shmi_DataIter_GetCurrentPosition(s);
  const int32_t read = rzStateReadRowIds(in, s, map, RZ_ROWIDS_READ_BLOB, wasEmpty);
  if (read != 1) return read;
  shmi_DataIter_MoveTo(s, before);
  uint32_t n = 0;
  shmi_DataIter_GetULong(s, &n);
  shmi_DataIter_Advance(s, n * 12);
  *mapCount = n + 1;
  return 0;
}

}  // namespace

int32_t rzSetChanges(HWND window, const void* blob) {
  RZ_INSTANCE* in = rzChangesInstance(window);
  if (!in || !in->row_store || !blob) return -5;
  RZ_ROW_STORE* store = in->row_store;
  uint32_t length;
  memcpy(&length, blob, 4);
  if (length == 0) return kMalformed;
  const bool wasEmpty = store->primaryCount + store->deleted.count + store->filtered.count == 0;
  DataBlob* stream = shmi_CreateDataBlob();
  if (!stream) return kMalformed;
  shmi_DataBlob_addShBlob(stream, blob);
  DataIter* s = shmi_DataBlob_GetDataIterator(stream);
  uint32_t skipped;
  int32_t result = s && !shmi_DataBlob_Failed(stream) && shmi_DataIter_GetULong(s, &skipped) == SHMI_OK ? 0 : kMalformed;
  bool older = false;
  uint32_t* map = nullptr;
  uint32_t mapCount = 0;
  if (result == 0) result = read_head(in, s, &older, wasEmpty, &map, &mapCount);
  if (result == 0) {
    Apply a{in, store, s, map, mapCount, older, wasEmpty, false, RowIndex(store)};
    const RZ_BUFFER buffers[3] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
    for (int i = 0; i < 3 && result == 0; ++i) {
      char* name = nullptr;
      int32_t count;
      if (shmi_DataIter_GetString(s, in->pool, in->sub, &name) != SHMI_OK || !name ||
          _stricmp(name, kSectionNames[i]) != 0 || shmi_DataIter_GetLong(s, &count) != SHMI_OK || count < 0 ||
          static_cast<uint32_t>(count) > (shmi_DataIter_GetSize(s) - shmi_DataIter_GetCurrentPosition(s)) / kRecordHead)
        result = kMalformed;
      kvstg_fee(in->pool, name);
      if (result == 0 && !apply_section(a, buffers[i], count)) result = kMalformed;
    }
    // UNFINISHED: status-only records clear every original value of the
    // control (rzClearOriginalValues) once the update of the database
    // brings it.
    if (result == 0) rzRowsRedisplay(in);
  }
  kvstg_fee(in->pool, map);
  if (s) shmi_DataIter_Release(s);
  shmi_DataBlob_Release(stream);
  return result;
}
