// Layout units and screen pixels: 384 units to the inch horizontally and
// 1024/3 vertically, against the screen's logical resolution.
#ifndef KV_SFUNITS_H
#define KV_SFUNITS_H

#include <stdint.h>

namespace sf {

// The conversion modes: pixels to units and units to pixels, each
// horizontally and vertically.
enum UnitMode : int32_t { kXPixelsToUnits = 1, kYPixelsToUnits, kXUnitsToPixels, kYUnitsToPixels };

// v converted by the mode at the given pixels per inch, rounded to the
// nearest integer with halves away from zero, in wrapping 32-bit
// arithmetic; 0 for any other mode.
int32_t convert_units(int32_t v, int32_t mode, int32_t dpi_x, int32_t dpi_y);

}  // namespace sf

#endif
