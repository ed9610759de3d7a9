// What the item entries share: the rows a control shows and the repaint of
// one of them.
#ifndef KV_ITEMS_LOCAL_H
#define KV_ITEMS_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rznested.h"
#include "rows/api/rzrowstore.h"

// The entries' answers.
constexpr int32_t kBadRow = -1;
constexpr int32_t kBadColumn = -2;
constexpr int32_t kNotPossible = -3;
constexpr int32_t kBadType = -4;
constexpr int32_t kNoInstance = -5;
constexpr int32_t kNullItem = -6;

// An entry's time in a nested child's context: entered when the entry
// starts (bound to parent row 0), left when it returns; ok is false when
// the child cannot be entered, and the entry answers kNoInstance.
class ItemsNested {
 public:
  explicit ItemsNested(RZ_INSTANCE* in) : in_(in && (in->state2 & RZ_SF2_NESTED) ? in : nullptr) {
    if (in_ && rzNestedEnter(in_) != 0) {
      in_ = nullptr;
      ok_ = false;
    }
  }
  ~ItemsNested() {
    if (in_ && rzInstanceIsLive(in_)) rzNestedLeave(in_, 0);
  }
  bool ok() const { return ok_; }
  ItemsNested(const ItemsNested&) = delete;
  ItemsNested& operator=(const ItemsNested&) = delete;

 private:
  RZ_INSTANCE* in_;
  bool ok_ = true;
};

// The primary row count of the control, 0 without a row store.
inline int32_t items_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

// Invalidates the row (0-based) when it is among the rows shown and has a
// rectangle on screen, one pixel more upwards (not above the client area)
// so that a line drawn on the row's top edge goes too.
void items_row_invalidate(RZ_INSTANCE* in, int32_t row);

#endif
