// The slide cache of an object and the memo pass of a band: while a band
// is painted or laid out for one row, every position computed for its
// objects is kept until the pass ends.
#include "core/api/rzinstance.h"
#include "placement_local.h"
#include "present/api/rzlayout.h"

namespace {

constexpr uint16_t kSliding = RZ_OBJF_SLIDE_LEFT | RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY;

}  // namespace

extern "C" RZ_LAYOUT_CACHE* rzObjSlideCacheEnsure(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (object->layout_cache) return static_cast<RZ_LAYOUT_CACHE*>(object->layout_cache);
  rzLayoutCacheMake(in, object);
  return nullptr;
}

extern "C" int rzBandHasSliding(RZ_INSTANCE* in, RZ_BAND* band, int prepare) {
  if (!band) return 0;
  uint32_t& word = band->presentation_a;
  if (!prepare) {
    word &= ~rzplace::kPassActive;
    for (RZ_OBJECT* o = band->first_object; o; o = o->next)
      if (RZ_LAYOUT_CACHE* c = rzplace::cache_of(o)) c->state = 0;
    return 0;
  }
  if (word & rzplace::kPassActive) return 0;
  word &= ~rzplace::kHoldsSliding;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (!(o->flags & kSliding)) continue;
    word |= rzplace::kHoldsSliding;
    rzplace::ensure(in, o);
  }
  word |= rzplace::kPassActive;
  if (word & rzplace::kHoldsSliding)
    for (RZ_OBJECT* o = band->first_object; o; o = o->next)
      if (RZ_LAYOUT_CACHE* c = rzplace::cache_of(o)) c->state = RZ_LC_ENABLED;
  return 1;
}
