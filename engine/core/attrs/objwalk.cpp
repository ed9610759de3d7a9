// The walks over every object of an instance, band by band in a fixed
// order, forward or from the last object of each band.
#include "core/api/rzattrs.h"

namespace {

// Calls the callback for the band's objects that pass the filter; the
// object it answered nonzero for, or null.
RZ_OBJECT* walk_band(RZ_INSTANCE* in, const RZ_BAND* band, void* argument, RZ_OBJECT_CALLBACK callback,
                     uint16_t filter, bool reverse) {
  if (!band) return nullptr;
  for (RZ_OBJECT* o = reverse ? band->last_object : band->first_object; o; o = reverse ? o->previous : o->next) {
    if (filter && o->kind != (filter & 0xFF)) continue;
    if (callback(in, o, argument)) return o;
  }
  return nullptr;
}

RZ_OBJECT* walk(RZ_INSTANCE* in, void* argument, RZ_OBJECT_CALLBACK callback, uint16_t filter, bool reverse) {
  RZ_OBJECT* found = walk_band(in, in->foreground_band, argument, callback, filter, reverse);
  for (const RZ_BAND* b = in->header_bands; b && !found; b = b->next)
    found = walk_band(in, b, argument, callback, filter, reverse);
  const RZ_BAND* middle[] = {in->detail_band, in->footer_band, in->summary_band};
  for (const RZ_BAND* b : middle)
    if (!found) found = walk_band(in, b, argument, callback, filter, reverse);
  for (const RZ_GROUP* g = in->groups; g && !found; g = g->next) {
    found = walk_band(in, g->header, argument, callback, filter, reverse);
    if (!found) found = walk_band(in, g->trailer, argument, callback, filter, reverse);
  }
  if (!found) found = walk_band(in, in->background_band, argument, callback, filter, reverse);
  return found;
}

}  // namespace

extern "C" RZ_OBJECT* rzForEachObject(RZ_INSTANCE* in, void* argument, RZ_OBJECT_CALLBACK callback,
                                      uint16_t filter) {
  return walk(in, argument, callback, filter, false);
}

extern "C" RZ_OBJECT* rzForEachObjectReverse(RZ_INSTANCE* in, void* argument, RZ_OBJECT_CALLBACK callback,
                                             uint16_t filter) {
  return walk(in, argument, callback, filter, true);
}
