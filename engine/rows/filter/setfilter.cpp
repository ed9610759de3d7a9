// Setting a control's filter expression: from a text, or from the filter
// dialog when no text is given.
#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzrowstore.h"

extern "C" int32_t rzSetFilter(RZ_INSTANCE* in, const char* text) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store) return -1;
  char* asked = nullptr;
  if (!text) {
    if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return -1;
    asked = rzFilterDialog(in);
    if (!asked) return -1;
    text = asked;
  }
  RZ_STATEMENT* filter = nullptr;
  if (*text) {
    // The parser reports a text that does not compile; the old filter stays.
    filter = rzParseExpr(in, text, RZX_STMT_BOOL);
    if (!filter) {
      kvstg_fee(in->pool, asked);
      return -1;
    }
  }
  kvstg_fee(in->pool, asked);
  if (store->filter) rzExprFree(in, store->filter);
  store->filter = filter;
  store->filterState = RZ_FILTER_CHANGED;
  in->state1 |= RZ_SF1_CHANGED;
  return 0;
}
