// A drop-down child column's texts: the data value of a typed display
// text, and the display text of an item through the child's rows.
#include <string.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "codetable_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"

namespace {

// Room of the data column's item.
constexpr int16_t kValueRoom = 256;
// Column numbers above this name computed fields.
constexpr int16_t kLastTableColumn = 1000;

// The room of a buffer as the item getter takes it.
int16_t item_room(size_t size) { return static_cast<int16_t>(size > 32767 ? 32767 : size); }

}  // namespace

extern "C" char* rzDropChildDataValue(RZ_INSTANCE* in, RZ_OBJECT* column, char* text) {
  RZ_DDRZ* record = codetable::child_record(column);
  const int32_t row = rzDropChildFindRow(in, text, column, 1);
  if (!row) return text;
  HWND child = codetable::child_window(in, column);
  const int16_t data = codetable::child_column(child, record, false);
  if (!data) return text;
  char value[kValueRoom];
  const int32_t answer = rzGetItemString(child, row, data, value, kValueRoom, 0, 0);
  if (answer == -6) {
    kvstg_fee(in->pool, text);
    return nullptr;
  }
  if (answer != 0) return text;
  char* copy = kvstg_strdup(in->pool, value, in->sub);
  if (!copy) return text;
  kvstg_fee(in->pool, text);
  return copy;
}

namespace codetable {

// The display text of the item of (row, column object) whose plain text
// is given (null: not readable) through the child's rows.
void child_display_text(RZ_INSTANCE* in, HWND child, RZ_OBJECT* object, int32_t row, const char* plain,
                        bool use_format, char* buffer) {
  RZ_DDRZ* record = child_record(object);
  RZ_INSTANCE* other = rzInstanceFromWindow(child);
  const int32_t own_size = rzTextScratchSize(in);
  const int32_t child_size = other ? rzTextScratchSize(other) : 0;
  std::vector<char> text(static_cast<size_t>(own_size > child_size ? own_size : child_size) + 1);
  text[0] = 0;
  const int16_t column = table_column(in, object);
  const int16_t own_type = column ? in->row_store->column[column].type : -1;
  const int16_t display = record && other ? child_column(child, record, true) : 0;
  const int16_t display_type = display ? rzGetItemType(child, display) : -1;
  const bool formatted = use_format && own_type >= 0 && display > 0 && display <= kLastTableColumn &&
                         display_type == own_type;
  const int32_t found = plain && record && other ? find_in_child(child, record, plain, false) : 0;
  if (found && display) {
    if (formatted)
      rzItemFormatWithObject(other, found - 1, display, static_cast<uint8_t>(display_type), object, text.data(),
                             static_cast<int32_t>(text.size()));
    else if (rzGetItemString(child, found, display, text.data(), item_room(text.size()), 0, 0) != 0)
      text[0] = 0;
  } else if (formatted) {
    rzItemFormatWithObject(in, row, column, static_cast<uint8_t>(own_type), object, text.data(),
                           static_cast<int32_t>(text.size()));
  } else if (plain) {
    copy_cut(text.data(), text.size(), plain);
  }
  copy_cut(buffer, static_cast<size_t>(own_size), text.data());
}

}  // namespace codetable

extern "C" int32_t rzDropChildDisplayText(RZ_INSTANCE* in, char* buffer, int32_t row, RZ_OBJECT* column,
                                          int useFormat) {
  buffer[0] = 0;
  char* plain = rzDropChildCellText(in, row, static_cast<int16_t>(rzObjectColumn(column)));
  codetable::child_display_text(in, codetable::child_window(in, column), column, row, plain, useFormat != 0, buffer);
  if (plain) kvstg_fee(in->pool, plain);
  return 0;
}
