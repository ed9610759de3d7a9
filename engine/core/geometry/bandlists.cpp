// Band lists: their heights with one pixel per band for the separating
// line, the bands of the header list by number, and the number in a band
// name's brackets.
#include <ctype.h>

#include "core/api/rzunits.h"
#include "geometry_local.h"

namespace {

// Heights are added by walking the singly linked next pointers; each band is converted to pixels
// on its own before its extra pixel is added, so a total is a sum of rounded bands. The lookups
// walk the same links and end at null, while the name parser works on the text alone.
int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band) { return rzUnitsToPixelsY(in, band->height) + 1; }

}  // namespace

extern "C" int32_t rzBandListHeight(RZ_INSTANCE* in, RZ_BAND* first) {
  int32_t sum = 0;
  for (const RZ_BAND* b = first; b; b = b->next) sum += band_pixels(in, b);
  return sum;
}

extern "C" int32_t rzBandListOffset(RZ_INSTANCE* in, RZ_BAND* first, RZ_BAND* stop) {
  int32_t sum = 0;
  for (const RZ_BAND* b = first; b && b != stop; b = b->next) sum += band_pixels(in, b);
  return sum;
}

// Adds up the bands after the given one; the last band gives 0, as does a band that the list
// doesn't hold.
extern "C" int32_t rzBandEntryOffset(RZ_INSTANCE* in, RZ_BAND* first, RZ_BAND* band) {
  const RZ_BAND* b = first;
  while (b && b != band) b = b->next;
  return b ? rzBandListHeight(in, b->next) : 0;
}

extern "C" RZ_BAND* rzFindGroupBand(RZ_BAND* first, int32_t level) {
  for (RZ_BAND* b = first; b; b = b->next)
    if (b->header_index + 1 == level) return b;
  return nullptr;
}

extern "C" int rzParseBandName(const char* name, uint16_t* level) {
  if (!name || !*name) return 0;
  *level = 0;
  // Unsigned bytes keep isdigit in its defined range for characters above 127.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  while (*p && *p != '[') p += IsDBCSLeadByte(*p) && p[1] ? 2 : 1;
  if (!*p || !isdigit(p[1])) return 0;
  uint32_t n = 0;
  for (++p; isdigit(*p); ++p) n = n * 10 + (*p - '0');
  if (*p != ']') return 0;
  *level = static_cast<uint16_t>(n);
  return 1;
}

extern "C" int rzIsInHeaderList(RZ_INSTANCE* in, RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return 1;
  return 0;
}
