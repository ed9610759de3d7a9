// An item of the primary buffer set from text, converted to its column's
// type as an edit would set it: the row keeps the retrieved value as the
// item's original and is marked modified.
#include "items_local.h"
#include "kvstg.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzsetitem.h"

extern "C" int32_t KVAPI rzSetItemString(HWND window, int32_t row, int16_t column, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  if (!store || row < 1 || row > store->primaryCount || column < 1 || column >= store->cellCount) return kBadRow;
  const RZ_COLUMN& c = store->column[column];
  if (c.type == RZ_TYPE_BLOB || c.type == RZ_TYPE_OLE) return kBadType;
  // A null text makes the item null; a text that is no value of the type
  // changes nothing. The rows of query mode take each column's criterion
  // as a text.
  void* value = nullptr;
  if (text) {
    value = (in->state1 & RZ_SF1_QUERY_MODE) ? kvstg_strdup(in->pool, text, in->sub)
                                             : rzItemValueFromText(in->pool, in->sub, &c, text);
    if (!value) return kBadType;
  }
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    rzSetItemValue(in, row - 1, column, value);
    items_row_invalidate(in, row - 1);
    return 0;
  }
  items_store(in, row, column, value, true);
  return 0;
}
