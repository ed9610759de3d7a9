// Modify of a graph object: its type, position, colours, data lists, 3D
// settings and its three axes by the reader's rows; its size-to-display
// flag and range, which change what is drawn for the whole control or the
// graph's rows; the values list's aggregates; and the display attributes of
// its nine text parts behind their prefixes.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzentries.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzkeyword.h"
#include "modify_local.h"

namespace {

constexpr int kFail = 1;

uint32_t object_aggregates(const RZ_INSTANCE* in) {
  return in->object_aggr_list ? static_cast<uint32_t>(in->object_aggr_list->count) : 0;
}

// The values list: with an aggregate it is bound, the aggregates it added
// to the object range's list recorded as the graph's index range;
// without one the range is 0 and 0.
int values(RZ_MODIFY_CONTEXT* c, RZ_GRAPH_OBJ* g) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_LIST, &error);
  if (error) return kFail;
  RZ_INSTANCE* in = c->target;
  auto* list = s && s->kind == RZX_LIST ? reinterpret_cast<RZ_STMT_LIST_T*>(s) : nullptr;
  bool aggregate = false;
  for (uint16_t i = 0; list && i < list->count; ++i) {
    const RZ_STATEMENT* e = list->elements[i];
    if (e && e->tree && rzExprHasAggregate(e->tree)) aggregate = true;
  }
  if (aggregate) {
    c->aggregates = 1;
    g->registered_before = object_aggregates(in);
    for (uint16_t i = 0; i < list->count; ++i)
      if (RZ_STATEMENT* e = list->elements[i]) e->tree = rzBindExprIfAny(in, e->tree);
    g->registered_after = object_aggregates(in);
  } else {
    g->registered_before = g->registered_after = 0;
  }
  rzModifyStoreStatement(c, &g->h, &g->values, s, 1);
  return 0;
}

// A new range: the graph's expressions registered again over it.
int range(RZ_MODIFY_CONTEXT* c, RZ_GRAPH_OBJ* g) {
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) return kFail;
  if (static_cast<int16_t>(value) == g->range) return 0;
  g->range = static_cast<int16_t>(value);
  rzObjectUnregisterExprs(c->target, &g->h);
  rzObjectRegisterExprs(c->target, &g->h);
  rzModifyInvalidateObject(c, &g->h);
  return 0;
}

int size_to_display(RZ_MODIFY_CONTEXT* c, RZ_GRAPH_OBJ* g) {
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) return kFail;
  g->h.flags = static_cast<uint16_t>(value ? g->h.flags | RZ_OBJF_SIZE_TO_DISPLAY : g->h.flags & ~RZ_OBJF_SIZE_TO_DISPLAY);
  rzInvalidate(c->target, nullptr, 1);
  return 0;
}

}  // namespace

extern "C" int rzModifyGraphDispAttr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name, RZ_DISPATTR* group) {
  uint16_t kind = 0, unit_kind = 0;
  RZ_STATEMENT** slot = rzDispattrSlot(group, name, &kind, &unit_kind);
  if (!slot) return kFail;
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadSlot(c, kind, unit_kind, &error);
  if (error) return kFail;
  rzModifyStoreStatement(c, o, slot, s, 1);
  return 0;
}

extern "C" int rzModifyGraph(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name) {
  auto* g = reinterpret_cast<RZ_GRAPH_OBJ*>(o);
  const RZ_OBJECT_KIND_DESC* d = rzGraphKindDesc();
  const uint16_t id = rzModifyChangeableId(d, name, nullptr, 0);
  if (id == RZ_KEYWORD_NONE) {
    // A name of no row (nor one no setter changes) may be a text part's
    // display attribute behind its prefix.
    const char* rest = nullptr;
    RZ_DISPATTR* group = rzGraphDispattrOf(g, name, &rest);
    return group ? rzModifyGraphDispAttr(c, o, rest, group) : kFail;
  }
  if (!strcmp(name, "values")) return values(c, g);
  if (!strcmp(name, "range")) return range(c, g);
  if (!strcmp(name, "sizetodisplay")) return size_to_display(c, g);
  return rzModifyObjectRow(c, o, d, id, name);
}
