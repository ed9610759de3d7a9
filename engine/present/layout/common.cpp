// The rows and bands as the layout reads them.
#include "core/api/rzunits.h"
#include "layout_local.h"
#include "rows/api/rzrowstore.h"

namespace rzlayout {

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

// Needs a row store and a row from 0 to row_count - 1; neither is checked here.
RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  return rzRowTrailer(store->primaryRows[row])->levels[store->levelIndex];
}

// The result follows the device's resolution: 1000 thousandths of an inch give 300 pixels at 300
// dpi, 96 at 96.
int32_t band_height(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

bool printing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINTER_DC) != 0; }

}  // namespace rzlayout
