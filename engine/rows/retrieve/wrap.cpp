// The retrieval under the wait cursor, then the order and the layout of
// the rows it brought.
#include "retrieve_local.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzsort.h"

using namespace rzretrieve;

namespace {

// The second state word's bit the presentation sets while rows are
// rebuilt.
constexpr uint32_t kRowsRebuilding = 0x00008000u;

bool from_database(uint8_t kind) {
  return kind == RZ_SOURCE_SELECT || kind == RZ_SOURCE_PROCEDURE || kind == RZ_SOURCE_UNBOUND;
}

}  // namespace

extern "C" int16_t rzRetrieveWrap(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* args, int32_t display, int32_t rowEvent,
                                  int32_t crosstabOff) {
  WaitCursor wait;
  RZ_ROW_STORE* store = in->row_store;
  const int16_t result =
      from_database(store->sourceKind) ? rzRetrieveCore(in, args, display, rowEvent, crosstabOff) : 0;
  rzSortRows(in);
  regroup(in, true);
  in->state2 &= ~kRowsRebuilding;
  // The own connection was kept for the nested reports' retrieval.
  if (in->state2 & RZ_SF2_HAS_NESTED) release_own(in);
  return result;
}
