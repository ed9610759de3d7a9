// Moving a named object into another band, in front of or behind the
// band's other objects.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzcompile.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzservices.h"
#include "kvcrt.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"

namespace {

// Object names are compared whole, up to this many bytes.
constexpr size_t kNameMax = 127;

void unlink(RZ_OBJECT* o) {
  RZ_BAND* band = o->band;
  if (o->previous) o->previous->next = o->next;
  if (o->next) o->next->previous = o->previous;
  if (band && band->first_object == o) band->first_object = o->next;
  if (band && band->last_object == o) band->last_object = o->previous;
  o->next = o->previous = nullptr;
}

// In front: last in the band's chain, drawn last; behind: first.
void link(RZ_BAND* band, RZ_OBJECT* o, bool front) {
  if (front) {
    o->previous = band->last_object;
    if (band->last_object) band->last_object->next = o;
    band->last_object = o;
    if (!band->first_object) band->first_object = o;
  } else {
    o->next = band->first_object;
    if (band->first_object) band->first_object->previous = o;
    band->first_object = o;
    if (!band->last_object) band->last_object = o;
  }
  o->band = band;
}

// A band made for the control that has none of the kind: cleared, not
// scrolling, the two words after its place in the header list 0 and 1.
RZ_BAND* made_band(RZ_INSTANCE* in, RZ_BAND** slot) {
  if (!*slot && (*slot = rzNewBand(in, 0)) != nullptr) {
    (*slot)->scrolling = 0;
    (*slot)->made = 1;
  }
  return *slot;
}

// The group of the level (0-based), null for none.
RZ_GROUP* group_of_level(RZ_INSTANCE* in, long level) {
  for (RZ_GROUP* g = in->groups; g; g = g->next)
    if (g->level == level) return g;
  return nullptr;
}

// "header." or "trailer." and a number n name the group of level n - 1.
RZ_BAND* group_band(RZ_INSTANCE* in, const char* name, const char* prefix, bool header) {
  const size_t length = strlen(prefix);
  if (_strnicmp(name, prefix, length) != 0) return nullptr;
  char* end = nullptr;
  const long n = strtol(name + length, &end, 10);
  if (end == name + length || *end) return nullptr;
  RZ_GROUP* g = group_of_level(in, n - 1);
  return g ? (header ? g->header : g->trailer) : nullptr;
}

// The band the name names; the object's own band for a name that names
// none.
RZ_BAND* target_band(RZ_INSTANCE* in, const char* name, RZ_BAND* own) {
  if (!name) return own;
  uint16_t level = 0;
  const bool levelled = rzParseBandName(name, &level) != 0;
  // The level is read off; the name is compared without its bracket.
  const size_t length = levelled ? static_cast<size_t>(strchr(name, '[') - name) : strlen(name);
  auto is = [&](const char* word) { return strlen(word) == length && _strnicmp(name, word, length) == 0; };
  RZ_BAND* band = nullptr;
  if (is("header")) band = levelled ? rzFindGroupBand(in->header_bands, level) : in->header_bands;
  else if (levelled) band = nullptr;
  else if (is("detail")) band = in->detail_band;
  else if (is("footer")) band = in->footer_band;
  else if (is("summary")) band = in->summary_band;
  else if (is("background")) band = made_band(in, &in->background_band);
  else if (is("foreground")) band = made_band(in, &in->foreground_band);
  else if (!(band = group_band(in, name, "trailer.", false))) band = group_band(in, name, "header.", true);
  return band ? band : own;
}

}  // namespace

extern "C" int32_t KVAPI rzPosition(HWND window, const char* object_name, const char* band_name, int32_t front) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !object_name || (in->state2 & RZ_SF2_NESTED)) return kNoInstance;
  RZ_OBJECT* object = rzObjectByName(in, object_name, kNameMax);
  if (!object) return kNoInstance;
  const bool summary_empty = !in->summary_band || !in->summary_band->first_object;
  rzInvalidateObject(in, object, -1, 1);
  RZ_BAND* own = object->band;
  unlink(object);
  if (RZ_BAND* band = target_band(in, band_name, own)) link(band, object, front != 0);
  rzInvalidateObject(in, object, -1, 1);
  if (summary_empty != (!in->summary_band || !in->summary_band->first_object)) {
    rzSetExtent(in, in->client_width, in->client_height);
    if (!(in->state2 & RZ_SF2_NESTED)) rzLayout(in, 0);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  }
  return 0;
}
