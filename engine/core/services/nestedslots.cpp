// The slots of nested-report records in a row, in their least form: rows
// keep no slot blocks until the presentation's nested reports are built.
#include "present/api/rzpresent.h"

namespace {

// The band kind code answered when the band has no slot.
constexpr uint16_t kNoSlot = 1;

}  // namespace

extern "C" int rzRowBandSlotGet(RZ_INSTANCE*, RZ_BAND*, int32_t, RZ_NESTED_SLOT_ARRAY** slot, int) {
  if (slot) *slot = nullptr;
  return 0;
}

extern "C" uint16_t rzRowBandSlotSet(RZ_INSTANCE*, RZ_BAND*, int32_t, RZ_NESTED_SLOT_ARRAY*) { return kNoSlot; }
