// What the group operations share: a row's level record at the control's
// level, and the orders of two values of each kind with whether a missing
// value decided them (such an order is not reversed by a descending key).
#ifndef KV_ROWS_GROUPS_LOCAL_H
#define KV_ROWS_GROUPS_LOCAL_H

#include "core/api/rzexpr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"

namespace rzgroups {

inline RZ_ROW_LEVEL* level_of(const RZ_ROW_STORE* store, const RZ_ROW* row) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(row)->levels;
  // A sharing control's level lies past its own store's level count, which
  // only the owner's store keeps.
  if (!levels || store->levelIndex < 0) return nullptr;
  return levels[store->levelIndex];
}

inline RZ_ROW_LEVEL* level_at(const RZ_ROW_STORE* store, int32_t r) { return level_of(store, store->primaryRows[r]); }

struct Order {
  int value = 0;
  bool by_missing = false;
};

Order order_of_numbers(double a, double b);
// Releases both texts.
Order order_of_texts(RZ_INSTANCE* in, RZ_COUNTED_TEXT* a, RZ_COUNTED_TEXT* b);
Order order_of_times(const SH_TIME& a, const SH_TIME& b);
SH_TIME time_of(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context);

}  // namespace rzgroups

#endif
