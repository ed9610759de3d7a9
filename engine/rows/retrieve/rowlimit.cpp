// How many rows a retrieval by need fetches at once: what fills the data
// area, plus one, unless something needs every row.
#include "core/api/rzunits.h"
#include "kvrzrte.h"
#include "retrieve_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzshare.h"
#include "shlist.h"

using namespace rzretrieve;

namespace {

bool has_graphs(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_HAS_GRAPHS) != 0; }

// Whether a control sharing the rows needs all of them.
bool sharing_needs_all(const RZ_ROW_STORE* store) {
  SH_LIST* list = store->shareList;
  for (SH_LIST_NODE* n = list ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next) {
    RZ_INSTANCE* other = rzInstanceFromWindow(static_cast<HWND>(n->item));
    // Its graphs and its page or table aggregates need every row.
    if (other && (has_graphs(other) || rzAggrAnyPresent(other))) return true;
  }
  return false;
}

}  // namespace

extern "C" int32_t rzRetrieveRowLimit(RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || !(store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) || nested_child(in)) return RZ_RETRIEVE_ALL_ROWS;
  const int32_t height = in->detail_band ? rzUnitsToPixelsY(in, in->detail_band->height) : 0;
  const bool richtext = in->presentation_style == RZ_STYLE_RICHTEXT;
  if ((store->sortKeys && store->sortKeys->count > 0) || store->filter || has_graphs(in) || rzAggrAnyPresent(in) ||
      (height < 1 && !richtext) || sharing_needs_all(store))
    return RZ_RETRIEVE_ALL_ROWS;
  // The rich-text control tells how many rows it shows.
  if (richtext) {
    const LRESULT shown = in->window ? SendMessageA(in->window, RZRTE_MSG_ROWS_SHOWN, 0, 0) : 0;
    return shown < 1 ? 1 : static_cast<int32_t>(shown);
  }
  const int32_t area = (in->state1 & RZ_SF1_PRINT_PREVIEW) ? in->page_height : in->detail_area_height;
  const int32_t across = store->rowShape.across > 1 ? store->rowShape.across : 1;
  return area / height * across + 1;
}
