// What the layout's files share: the rows of the primary buffer and their
// layout records, band heights in pixels, and whether the layout draws for
// a printer.
#ifndef KV_PRESENT_LAYOUT_LOCAL_H
#define KV_PRESENT_LAYOUT_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrow.h"

namespace rzlayout {

// The rows of the primary buffer (0 without a row store) and one row's
// layout record at the store's level.
int32_t row_count(const RZ_INSTANCE* in);
RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row);
// A band's height in pixels, 0 for none.
int32_t band_height(const RZ_INSTANCE* in, const RZ_BAND* band);
// Drawing for a printer (a print job, or print preview while it lays out).
bool printing(const RZ_INSTANCE* in);

}  // namespace rzlayout

#endif
