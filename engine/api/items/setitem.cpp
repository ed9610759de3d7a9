// An item of the primary buffer set from text, converted to its column's
// type as an edit would set it: the row keeps the retrieved value as the
// item's original and is marked modified.
#include "items_local.h"
#include "kvstg.h"
#include "kvrzentries.h"
#include "kvrzrte.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzsetitem.h"

extern "C" int32_t KVAPI rzSetItemString(HWND window, int32_t row, int16_t column, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  // A control showing another's rows changes them through their owner.
  if (in->row_store && in->row_store->shareOwner && in->row_store->shareOwner != window)
    return rzSetItemString(in->row_store->shareOwner, row, column, text);
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  // The column, its type, then the row decide, in that order.
  if (!store || column < 1 || column >= store->cellCount) return kBadColumn;
  const RZ_COLUMN& c = store->column[column];
  if (c.type == RZ_TYPE_BLOB || c.type == RZ_TYPE_OLE) return kBadType;
  if (row < 1 || row > store->primaryCount) return kBadRow;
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
  // The rich-text control shows its fields itself: it is told which
  // item changed instead of a repaint.
  const bool rich_text = in->presentation_style == RZ_STYLE_RICHTEXT;
  items_store(in, row, column, value, !rich_text);
  if (rich_text) SendMessageA(window, RZRTE_MSG_ITEM_CHANGED, static_cast<WPARAM>(column), row);
  return 0;
}
