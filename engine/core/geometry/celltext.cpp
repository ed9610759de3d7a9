// The display text of a column cell: the item in the column's display
// format.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzobjects.h"
#include "present/api/rzpresent.h"
#include "geometry_local.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shformat.h"

namespace {

// Room of a formatted value beyond the bytes of a text item.
constexpr size_t kFormatRoom = 256;

// The item of a column object's cell, loaded for reading; null value for a
// null item, a row outside the primary buffer or an object that is no
// column of the table.
struct Cell {
  RZ_ROW_STORE* store = nullptr;
  int16_t column = 0;
  uint8_t type = 0;
  void* value = nullptr;

  Cell(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* object) : in_(in) {
    RZ_ROW_STORE* s = in->row_store;
    const uint16_t c = rzObjectColumn(object);
    if (!s || c < 1 || c >= s->cellCount || row < 0 || row >= s->primaryCount) return;
    store = s;
    column = static_cast<int16_t>(c);
    type = s->column[c].type;
    value = rzItemLoad(s, in->pool, in->sub, column, s->storageMode, s->primaryRows[row][c]);
  }
  ~Cell() {
    if (value) rzItemRelease(store, in_->pool, column, store->storageMode, value);
  }
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

 private:
  RZ_INSTANCE* in_;
};

bool is_number(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG || type == RZ_TYPE_ULONG;
}

char* pool_copy(RZ_INSTANCE* in, const char* text) { return kvstg_strdup(in->pool, text, in->sub); }

// The value in the display format of the column object for the row.
char* format_cell(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* object, const Cell& cell) {
  if (!cell.value) return nullptr;
  const SH_FORMAT* format = nullptr;
  {
    RzEvalRow at(in, row);
    format = reinterpret_cast<const SH_FORMAT*>(rzEvalAttrFormat(in, reinterpret_cast<RZ_COLUMN_OBJ*>(object)->format));
  }
  const char* text =
      cell.type == RZ_TYPE_CHAR || cell.type == RZ_TYPE_TIMESTAMP ? static_cast<const char*>(cell.value) : nullptr;
  std::string out((text ? strlen(text) : 0) + kFormatRoom, '\0');
  const int room = static_cast<int>(out.size()) - 1;
  if (text)
    shformatString(&out[0], room, format, text, SHFMT_VALUE);
  else if (is_number(cell.type))
    shformatDouble(&out[0], room, format, rzItemToNumber(cell.value, cell.type), SHFMT_VALUE);
  else if (cell.type == RZ_TYPE_DECIMAL)
    shformatDecimal(&out[0], room, format, static_cast<const SH_DEC*>(cell.value), SHFMT_VALUE);
  else if (cell.type == RZ_TYPE_DATE || cell.type == RZ_TYPE_DATETIME || cell.type == RZ_TYPE_TIME)
    shformatDateTime(&out[0], room, format, static_cast<const SH_TIME*>(cell.value), SHFMT_VALUE);
  else
    return nullptr;  // blobs have no display text
  return pool_copy(in, out.c_str());
}

}  // namespace

extern "C" char* rzItemFormatForDisplay(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* column) {
  Cell cell(in, row, column);
  return format_cell(in, row, column, cell);
}
