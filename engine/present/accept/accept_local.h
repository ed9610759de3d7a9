// What the acceptance of typed text shares between its files: the current
// cell, the edit style's required and nil-is-null options, items loaded
// for reading, the notifications it raises and the entries of a column's
// values list.
#ifndef KV_ACCEPT_LOCAL_H
#define KV_ACCEPT_LOCAL_H

#include <stdint.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace rzaccept {

// The column object of the current cell, or null without one.
RZ_COLUMN_OBJ* current_column(const RZ_INSTANCE* in);
// The object of the table column the edit serves: the current column
// object when it shows the column, else the column's display object.
RZ_COLUMN_OBJ* column_object(const RZ_INSTANCE* in, int16_t column);
// The edit-style word the cell uses now (query mode's own kinds included).
uint32_t style_of(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object);
uint32_t style_kind(uint32_t word);
bool is_required(uint32_t word);
bool is_nil_is_null(uint32_t word);
// "null!" in any case.
bool is_null_text(const char* text);

// A pool copy of the text (null for null).
char* copy(RZ_INSTANCE* in, const char* text);
void drop(RZ_INSTANCE* in, char* text);
// The text cut to at most size - 1 bytes without splitting a double-byte
// character.
std::string cut(const char* text, size_t size);

// The item of a cell of the primary buffer loaded for reading (in disk
// storage a fresh copy, released with the guard); null for a null item or
// a row or column outside the buffer.
class Item {
 public:
  Item(RZ_INSTANCE* in, int32_t row, int16_t column);
  ~Item();
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  const void* value() const { return value_; }

 private:
  RZ_INSTANCE* in_;
  int16_t column_ = 0;
  void* value_ = nullptr;
};

// After a call-out that may have let the host run: whether the control
// (its window, or the instance itself for a control without one) is still
// there. When it is not and the recovery point was armed (as read before
// the call) the operation is abandoned there.
bool survived(const RZ_INSTANCE* in, HWND window, int32_t armed);

// Raises the notification with the row (0-based), the script object of
// the column object (of the table column when there is none) and the text
// in words 0, 1 (and 6) and 2. False when the
// control was destroyed meanwhile (the instance is then gone); the host's
// answer in *answer otherwise.
bool notify_item(RZ_INSTANCE* in, int16_t code, int32_t row, RZ_OBJECT* object, int16_t column, const char* text,
                 int32_t* answer);

// Whether an entry of the column's code table (an entry without a data
// value standing for its display text) has the text as data value,
// compared as written, "null!" in any case; its display text in *display
// when given.
bool values_data_entry(RZ_INSTANCE* in, int16_t column, const char* data, std::string* display);

}  // namespace rzaccept

#endif
