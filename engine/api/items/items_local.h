// What the item entries share: the rows a control shows and the repaint of
// one of them.
#ifndef KV_ITEMS_LOCAL_H
#define KV_ITEMS_LOCAL_H

#include <stdint.h>

#include <optional>

#include "core/api/rzinstance.h"
#include "present/api/rznested.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"

// The entries' answers.
constexpr int32_t kBadRow = -1;
constexpr int32_t kBadColumn = -2;
constexpr int32_t kNotPossible = -3;
constexpr int32_t kBadType = -4;
constexpr int32_t kNoInstance = -5;
constexpr int32_t kNullItem = -6;

// The cell of the item: the original the row keeps for it when asked for
// and there is one, else the current value.
inline RZ_ITEM_CELL items_cell(const RZ_ROW* row, int16_t column, bool original) {
  const RZ_ITEM_CELL* kept = rzRowTrailer(row)->original;
  if (original && kept && kept[column] != RZ_ORIGINAL_UNCHANGED) return kept[column];
  return row[column];
}

// The primary row count of the control, 0 without a row store.
inline int32_t items_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

struct RZ_COMPUTE_OBJ;
// The compute object registered under the number (1001 and up) by a
// look-up of its name, or null.
RZ_COMPUTE_OBJ* items_computed_field(const RZ_INSTANCE* in, int32_t number);
// The column type a computed field's result kind reads as: -2 for none.
int16_t items_computed_type(const RZ_INSTANCE* in, int32_t number);

// A text handed out into the caller's buffer of size bytes: at most size
// bytes copied, the rest of the buffer zeroed; a text of size bytes or
// more fills it without a terminator.
void items_copy_padded(char* buffer, int32_t size, const char* text);

// Row (from 1) of the buffer into *out: 0; -5 without a store or for a
// buffer other than 0 to 2, -1 for a row outside the buffer.
int32_t items_buffer_row(RZ_ROW_STORE* store, int16_t buffer, int32_t row, RZ_ROW** out);

// The frame of an entry that reads an item: the control's nested context
// entered and query mode off while the frame lives, and the buffer's row
// (from 1). refused is 0, or the entry's answer: -5 without an instance
// or store, for a failed enter or a bad buffer; -1 for a row outside the
// buffer.
class ItemsReadFrame {
 public:
  ItemsReadFrame(HWND window, int32_t row, int16_t buffer) : in(rzInstanceFromWindow(window)) {
    if (!in) return;
    nested_.emplace(in);
    if (!nested_->ok()) return;
    query_.emplace(in, false);
    store = in->row_store;
    refused = items_buffer_row(store, buffer, row, &at);
  }
  RZ_INSTANCE* in;
  RZ_ROW_STORE* store = nullptr;
  RZ_ROW* at = nullptr;
  int32_t refused = kNoInstance;

 private:
  std::optional<RzNestedScope> nested_;
  std::optional<RzQueryModeOff> query_;
};

// Stores the new value block (null: a null item) into primary row (from
// 1) as an edit would, recomputes what depends on it, repaints the item
// when asked, and writes a nested child's rows back into its parent row.
void items_store(RZ_INSTANCE* in, int32_t row, int16_t column, void* value, bool repaint);

// Paints again what shows the item (row 0-based) after it was set: its
// column's object and the objects depending on the column at the row, the
// edit when it is the current cell (reloaded), the whole control when the
// row's height follows the item; the sharing controls are told.
void items_item_refresh(RZ_INSTANCE* in, int32_t row, int16_t column);

// Invalidates the row (0-based) when it is among the rows shown and has a
// rectangle on screen, one pixel more upwards (not above the client area)
// so that a line drawn on the row's top edge goes too.
void items_row_invalidate(RZ_INSTANCE* in, int32_t row);

#endif
