// Helpers the files of the update share: the statement buffer, the values
// of a row's cells and the kinds of columns statements take.
#ifndef RZ_ROWS_UPDATE_UPDATE_LOCAL_H
#define RZ_ROWS_UPDATE_UPDATE_LOCAL_H

#include <initializer_list>

#include "core/api/rztext.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "rows/api/rzupdate.h"

namespace rzupdate {

// The row flag of a row whose statement succeeded in the current or last
// update.
constexpr uint16_t kWritten = RZ_ROW_STATUS_ONLY;

inline void clear(RZ_UPDATE_CONTEXT* c) {
  c->length = 0;
  if (c->text) c->text[0] = 0;
}

inline bool append(RZ_UPDATE_CONTEXT* c, const char* text) {
  return rzTextAppend(c->pool, c->sub, &c->text, &c->capacity, &c->length, text) != 0;
}

inline const RZ_COLUMN& column(const RZ_UPDATE_CONTEXT* c, int16_t n) { return c->store->column[n]; }

inline bool computed(const RZ_COLUMN& col) { return col.compute.text != nullptr; }

// A column no statement writes a value of: a blob, or a cell held as one.
inline bool blob_like(const RZ_COLUMN& col) {
  return col.type == RZ_TYPE_BLOB || (col.flags & RZ_COL_NOT_WRITTEN);
}

// The cell of the row's value: the original when asked and kept, else the
// current one.
inline RZ_ITEM_CELL cell(RZ_ROW** rows, int32_t row, int16_t n, bool original) {
  const RZ_ROW* r = rows[row];
  const RZ_ITEM_CELL* kept = rzRowTrailer(r)->original;
  if (original && kept && kept[n] != RZ_ORIGINAL_UNCHANGED) return kept[n];
  return r[n];
}

// A cell's value for reading, handed back by the destructor.
struct Value {
  RZ_UPDATE_CONTEXT* c;
  int16_t n;
  void* value;
  Value(RZ_UPDATE_CONTEXT* context, RZ_ROW** rows, int32_t row, int16_t column, bool original)
      : c(context), n(column) {
    RZ_ROW_STORE* s = c->store;
    const RZ_ITEM_CELL at = cell(rows, row, column, original);
    value = at ? rzItemLoad(s, c->pool, c->sub, column, s->storageMode, at) : nullptr;
  }
  ~Value() {
    if (value) rzItemRelease(c->store, c->pool, n, static_cast<int16_t>(c->store->storageMode), value);
  }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
};

// Stores a new value into the row's cell, freeing the old one.
void replace_value(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t column, void* value);

// Stores a new value into the row's cell, freeing the old one, and shows
// the change (the row's change count, its display object, the sharing
// controls).
void store_value(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t column, void* value);

// The literal of a real: the shortest text that reads back as the same
// float, in the locale's and the driver's form, in room of 256 bytes.
void real_text(RZ_UPDATE_CONTEXT* c, float value, char* room);

// A pointer as a word of the notification arguments.
inline int32_t word_of(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// Raises the notification at the target with the first argument words (the
// others 0): the host's answer. A host that destroys the control abandons
// the update at the window procedure's recovery point.
int32_t raise(RZ_INSTANCE* target, int16_t code, std::initializer_list<int32_t> words);

// SQLPreview of the statement buffer (kind 1 select, 2 insert, 3 delete, 4
// update) at the target when it asks for the event, else 0: the host's
// answer. The host may put a text of its own into the preview fields
// meanwhile; the buffer takes it over and the fields are cleared.
int32_t preview(RZ_UPDATE_CONTEXT* c, RZ_INSTANCE* target, int32_t kind);

}  // namespace rzupdate

#endif
