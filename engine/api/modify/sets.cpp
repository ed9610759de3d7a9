// The attribute sets several object kinds share, as Modify changes them:
// background, font, brush and pen. Each answers -1 for a name that is not
// the set's, 0 for a value it refused and 1 once the value is in place. A
// font set shared by several objects is copied for the object on its first
// change, so the others keep their font.
#include <stddef.h>
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"

namespace {

RZ_STATEMENT** at(void* set, const RZ_SET_SLOT* slot) {
  return reinterpret_cast<RZ_STATEMENT**>(static_cast<char*>(set) + slot->offset);
}

// A cached font or brush gives up the set's reference; the painter builds
// a new one on demand.
template <typename Cache>
void drop_cache(void** cache) {
  if (!*cache) return;
  --static_cast<Cache*>(*cache)->references;
  *cache = nullptr;
}

void mark_shared(RZ_STATEMENT* s) {
  if (!s) return;
  if (s->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(s)->shared = 1;
  if (s->kind == RZX_STMT_STR) reinterpret_cast<RZ_STMT_STR_T*>(s)->shared = 1;
}

// The object's own copy of a shared font: the same twelve statements,
// each marked shared so that neither set releases it; no cached font.
RZ_FONT* private_copy(RZ_MODIFY_CONTEXT* c, RZ_FONT* shared) {
  RZ_INSTANCE* in = c->caller ? c->caller : c->target;
  auto* copy = static_cast<RZ_FONT*>(kvstg_alc(in->pool, sizeof(RZ_FONT), in->sub));
  if (!copy) return nullptr;
  memset(copy, 0, sizeof *copy);
  RZ_STATEMENT** from = &shared->charset;
  RZ_STATEMENT** to = &copy->charset;
  for (int k = 0; k < 12; ++k) {
    mark_shared(from[k]);
    to[k] = from[k];
  }
  copy->width_ratio = shared->width_ratio;
  return copy;
}

}  // namespace

extern "C" RZ_STATEMENT* rzModifyReadSlot(RZ_MODIFY_CONTEXT* c, uint16_t kind, uint16_t unit_kind, uint16_t* error) {
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, kind, error);
  if (s && s->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(s)->unit_kind = unit_kind;
  return s;
}

extern "C" void rzModifyStoreStatement(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_STATEMENT** slot,
                                       RZ_STATEMENT* statement, int repaint) {
  if (repaint) rzModifyInvalidateObject(c, object);
  if (*slot != statement) rzFreeAttrExpr(c, *slot);
  *slot = statement;
  if (repaint) rzModifyInvalidateObject(c, object);
  if (!object) return;
  rzObjectUnregisterExprs(c->target, object);
  rzObjectRegisterExprs(c->target, object);
}

namespace {

// The value of the set's named attribute read and stored, the set's cached
// resource given up and its changed marker set first when it has them:
// -1 not the set's name, 0 refused, 1 applied. Storing repaints where the
// object was and where it is now (a wider pen reaches further).
template <typename Cache>
int apply(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint8_t which, void* set, const char* name, void** cache,
          uint16_t* changed) {
  const RZ_SET_SLOT* slot = rzSetSlot(which, name);
  if (!slot) return -1;
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadSlot(c, slot->kind, slot->unit, &error);
  if (error) return 0;
  if (cache) drop_cache<Cache>(cache);
  rzModifyStoreStatement(c, object, at(set, slot), s, 1);
  if (changed) *changed = 1;
  return 1;
}

}  // namespace

extern "C" int rzModifyBackground(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_BACKGROUND* set, const char* name) {
  if (!object) return -1;
  const int r = apply<RZ_BRUSH_CACHE>(c, object, RZ_SUB_BACKGROUND, set, name, nullptr, nullptr);
  if (r > 0 && object->kind == RZ_OBJ_COLUMN) rzModifyNoteEditObject(c, object);
  return r;
}

extern "C" RZ_FONT* rzModifyFont(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_FONT* set, const char* name,
                                 int* result) {
  if (!rzSetSlot(RZ_SUB_FONT, name)) {
    *result = -1;
    return set;
  }
  *result = 0;
  if (!object || !set) return set;
  if (set->shared) {
    RZ_FONT* copy = private_copy(c, set);
    if (!copy) return set;
    set = copy;
  }
  // Storing re-registers the object's expressions, which walk its font:
  // the object holds the set the value goes into first.
  RZ_OBJECT_SLOTS slots;
  if (rzObjectSlots(object, &slots) && slots.font) *slots.font = set;
  *result = apply<RZ_FONT_CACHE>(c, object, RZ_SUB_FONT, set, name, &set->cache_entry, nullptr);
  return set;
}

extern "C" int rzModifyBrush(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_BRUSH* set, const char* name) {
  return apply<RZ_BRUSH_CACHE>(c, object, RZ_SUB_BRUSH, set, name, &set->cache, &set->changed);
}

extern "C" int rzModifyPen(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_PEN* set, const char* name) {
  return apply<RZ_BRUSH_CACHE>(c, object, RZ_SUB_PEN, set, name, nullptr, &set->changed);
}
