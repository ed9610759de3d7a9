// What the object setters of Modify share: the two slide attributes, the
// content width an object's new extent may widen, and the list of column
// objects whose edit controls are built again after the command text.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "shlist.h"
#include "kvcrt.h"
#include "windows.h"

namespace {

// The value of an integer slot for the extent: its constant, or for an
// expression the value last evaluated.
int32_t slot_value(const RZ_STATEMENT* s) {
  if (!s || s->kind != RZX_STMT_INT) return 0;
  const auto* n = reinterpret_cast<const RZ_STMT_INT_T*>(s);
  return s->tree ? n->cached : n->constant;
}

void note_edge(RZ_MODIFY_CONTEXT* c, int32_t edge) {
  RZ_INSTANCE* in = c->target;
  if (edge <= in->widest_right_edge) return;
  in->widest_right_edge = edge;
  c->scroll_bars = 1;
}

}  // namespace

extern "C" void rzModifyNoteExtent(RZ_MODIFY_CONTEXT* c, RZ_STATEMENT* x, RZ_STATEMENT* width,
                                   RZ_STATEMENT* border) {
  note_edge(c, slot_value(x) + slot_value(width) + rzPixelsToUnitsX(c->target, rzBorderPixels(slot_value(border))));
}

extern "C" void rzModifyNoteLineExtent(RZ_MODIFY_CONTEXT* c, RZ_STATEMENT* x1, RZ_STATEMENT* x2) {
  const int32_t a = slot_value(x1), b = slot_value(x2);
  note_edge(c, a > b ? a : b);
}

extern "C" int rzModifyIsEditObject(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  auto* list = static_cast<SH_LIST*>(c->edit_objects);
  for (void* o = list ? shlist_get_first(list) : nullptr; o; o = shlist_get_next(list))
    if (o == object) return 1;
  return 0;
}

extern "C" void rzModifyNoteEditObject(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object || c->crosstab || rzModifyIsEditObject(c, object)) return;
  if (!c->edit_objects && !(c->edit_objects = shlist_new(c->pool, c->work))) return;
  shlist_insert(static_cast<SH_LIST*>(c->edit_objects), object);
}

extern "C" int rzModifyReadSlideUp(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  char word[32];
  if (!object || !rzModifyReadWord(c, word, sizeof word)) return 1;
  uint16_t flags = object->flags & ~(RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY);
  if (!_stricmp(word, "allabove")) {
    flags |= RZ_OBJF_SLIDE_UP_ALL;
  } else if (!_stricmp(word, "directlyabove")) {
    flags |= RZ_OBJF_SLIDE_UP_DIRECTLY;
  } else if (_stricmp(word, "no") && _stricmp(word, "false") && _stricmp(word, "off") && strcmp(word, "0")) {
    return 1;
  }
  object->flags = flags;
  RZ_INSTANCE* in = c->target;
  if (in->detail_band && in->detail_band->height_autosize) c->relayout = 1;
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
  return 0;
}

extern "C" int rzModifyReadSlideLeft(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object) return 1;
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return 1;
  if (yes) {
    object->flags |= RZ_OBJF_SLIDE_LEFT;
  } else {
    object->flags &= ~RZ_OBJF_SLIDE_LEFT;
  }
  return 0;
}
