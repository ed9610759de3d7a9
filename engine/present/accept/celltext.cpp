// The texts the edit shows for items: the current cell's, an item of a
// column object, an item in its plain form; and the reload of the edit
// from its cell.
#include <string>

#include "accept_local.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzedit.h"
#include "present/api/rzinput.h"

namespace {

// The row of the primary buffer a column object's cell of the current
// row stands for.
int32_t absolute_row(const RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object) {
  const int32_t current = in->row_store->currentRow;
  return current < 0 ? -1 : current + object->row_in_detail;
}

}  // namespace

extern "C" char* rzItemFormatForDisplay(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* object) {
  const uint16_t column = rzObjectColumn(object);
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return rzaccept::copy(in, "");
  rzaccept::Item item(in, row, static_cast<int16_t>(column));
  if (in->state1 & RZ_SF1_QUERY_MODE)
    return rzaccept::copy(in, item.value() ? static_cast<const char*>(item.value()) : "");
  return rzValueToText(in, item.value(), store->column[column].type, object);
}

extern "C" char* rzDropChildCellText(RZ_INSTANCE* in, int32_t row, int16_t column) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return rzaccept::copy(in, "");
  rzaccept::Item item(in, row, column);
  return rzValueToEditText(in, item.value(), store->column[column].type);
}

extern "C" char* rzCurrentCellText(RZ_INSTANCE* in) {
  RZ_COLUMN_OBJ* object = rzaccept::current_column(in);
  if (!object) return nullptr;
  const int32_t row = absolute_row(in, object);
  RZ_ROW_STORE* store = in->row_store;
  if (row < 0 || row >= store->primaryCount) return nullptr;
  const auto column = static_cast<int16_t>(object->column);
  char* text = rzaccept::style_kind(rzaccept::style_of(in, object)) == RZ_STYLE_DDRZ
                   ? rzDropChildCellText(in, row, column)
                   : rzItemFormatForDisplay(in, row, &object->header);
  const bool null_item = rzaccept::Item(in, row, column).value() == nullptr;
  std::string display;
  if (null_item && column < store->cellCount &&
      rzaccept::values_data_entry(in, column, "null!", &display)) {
    rzaccept::drop(in, text);
    text = rzaccept::copy(in, display.c_str());
  }
  return text;
}

extern "C" void rzEditRefreshText(RZ_INSTANCE* in) {
  char* text = rzCurrentCellText(in);
  rzEditSetText(in, text);
  in->state1 &= ~RZ_SF1_EDIT_CHANGED;
  rzaccept::drop(in, text);
}
