// The slot blocks of nested-report records in the rows: each row's level
// record of the control's view keeps one, made on first use.
#include <string.h>

#include "kvstg.h"
#include "nested_local.h"

using namespace rznested;

namespace {

// The level record of the control's view of a primary row, or null.
RZ_ROW_LEVEL* level_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount || !s->primaryRows || !s->primaryRows[row]) return nullptr;
  RZ_ROW_TRAILER* t = rzRowTrailer(s->primaryRows[row]);
  return t->levels ? t->levels[s->levelIndex] : nullptr;
}

}  // namespace

extern "C" int rzRowBandSlotGet(RZ_INSTANCE* in, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY** slot,
                                int create) {
  if (slot) *slot = nullptr;
  if (primary_count(in) <= 0) return 0;
  const BandKind k = band_kind(in, band);
  if (k.slot < 0) return 0;
  RZ_ROW_LEVEL* level = level_of(in, row);
  if (!level) return 0;
  if (!level->nested) {
    if (!create) return 0;
    auto* block = static_cast<RZ_NESTED_SLOTS*>(kvstg_alc(in->pool, sizeof(RZ_NESTED_SLOTS), in->sub));
    if (!block) return 0;
    memset(block, 0, sizeof *block);
    level->nested = block;
  }
  if (slot) *slot = level->nested->slot[k.slot];
  return 1;
}

extern "C" uint16_t rzRowBandSlotSet(RZ_INSTANCE* in, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY* array) {
  const BandKind k = band_kind(in, band);
  if (k.slot < 0) return 1;
  RZ_ROW_LEVEL* level = level_of(in, row);
  if (!level) return k.code;
  if (!level->nested) {
    if (!array) return k.code;
    RZ_NESTED_SLOT_ARRAY* none = nullptr;
    if (!rzRowBandSlotGet(in, band, row, &none, 1)) return k.code;
  }
  level->nested->slot[k.slot] = array;
  return k.code;
}
