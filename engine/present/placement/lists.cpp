// The objects a sliding object moves against: for slide-left those of its
// band that end left of it on its line, for slide-up those above it (all of
// them, or only those directly above) of which one at least can shrink.
#include "placement_local.h"
#include "present/api/rzlayout.h"

namespace {

using rzplace::cache_of;

// Takes an object into the list of another: the band's pass is prepared
// and the object's memos are kept from now on. True when that started the
// band's pass.
bool take(RZ_INSTANCE* in, SH_LIST* list, RZ_OBJECT* o) {
  shlist_insert(list, o);
  const bool started = rzBandHasSliding(in, o->band, 1) != 0;
  if (RZ_LAYOUT_CACHE* c = rzplace::ensure(in, o)) c->state |= RZ_LC_ENABLED;
  return started;
}

// Removes the object from the list when it is there.
void remove_from(SH_LIST* list, RZ_OBJECT* object) {
  if (!list) return;
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
    if (item == object) {
      shlist_remove(list);
      return;
    }
}

}  // namespace

extern "C" int rzSlideLeftListBuild(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t design_x) {
  if (RZ_LAYOUT_CACHE* c = cache_of(object)) rzplace::drop_list(&c->slide_left);
  if (!(object->flags & RZ_OBJF_SLIDE_LEFT)) return 0;
  RZ_LAYOUT_CACHE* cache = rzplace::ensure(in, object);
  if (!cache) return 0;
  RECT me = rzplace::rect_of(in, object);
  me.left = 0;
  SH_LIST* list = rzplace::new_list(in);
  bool started = false;
  const uint16_t mark = cache->label;
  for (RZ_OBJECT* o = object->band->first_object; o; o = o->next) {
    if (o == object || !rzplace::visible(in, o) || rzplace::cell_mark(o) != mark) continue;
    const RECT r = rzplace::rect_of(in, o);
    if (r.right < design_x && r.right >= 0 && r.left <= me.right && r.bottom >= me.top && r.top <= me.bottom)
      started |= take(in, list, o);
  }
  cache->slide_left = list;
  return started;
}

extern "C" int rzSlideUpListBuild(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t y) {
  if (RZ_LAYOUT_CACHE* c = cache_of(object)) rzplace::drop_list(&c->slide_up);
  const bool all = (object->flags & RZ_OBJF_SLIDE_UP_ALL) != 0;
  if (!all && !(object->flags & RZ_OBJF_SLIDE_UP_DIRECTLY)) return 0;
  RZ_LAYOUT_CACHE* cache = rzplace::ensure(in, object);
  if (!cache) return 0;
  RECT me = rzplace::rect_of(in, object);
  me.top = 0;
  me.bottom -= rzplace::row_offset(in, object);
  SH_LIST* list = rzplace::new_list(in);
  bool started = false, shrinks = false;
  const uint16_t mark = cache->label;
  for (RZ_OBJECT* o = object->band->first_object; o; o = o->next) {
    if (o == object || !rzplace::visible(in, o) || rzplace::cell_mark(o) != mark) continue;
    RECT r = rzplace::rect_of(in, o);
    const int32_t offset = rzplace::row_offset(in, o);
    r.top -= offset;
    r.bottom -= offset;
    if (r.bottom > y) continue;
    if (!all && !(r.right >= me.left && me.right >= r.left && r.bottom >= 0 && me.bottom >= r.top)) continue;
    started |= take(in, list, o);
    if (RZ_LAYOUT_CACHE* oc = cache_of(o)) remove_from(static_cast<SH_LIST*>(oc->slide_up), object);
    if (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) shrinks = true;
  }
  // Nothing above can shrink: the object keeps its design place.
  if (shrinks)
    cache->slide_up = list;
  else
    shlist_delete(list);
  return started;
}
