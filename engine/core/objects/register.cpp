// The lists of objects to repaint when the data, the row count, the clock
// or the current row change, and the registration of objects with them by
// the band they lie in and their kind.
#include <string.h>

#include "core/api/rzobjects.h"
#include "kvstg.h"

namespace {

bool in_header_list(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return true;
  return false;
}

void register_chain(RZ_INSTANCE* in, const RZ_BAND* band) {
  if (!band) return;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) rzObjectRegisterExprs(in, o);
}

}  // namespace

extern "C" RZ_EXPR_LIST_NODE** rzExprList(RZ_INSTANCE* in, int list) {
  return reinterpret_cast<RZ_EXPR_LIST_NODE**>(&in->expr_registrations[list]);
}

extern "C" void rzExprListAdd(RZ_INSTANCE* in, RZ_EXPR_LIST_NODE** list, RZ_OBJECT* object, uint16_t flags) {
  RZ_EXPR_LIST_NODE* first = *list;
  if (first && first->object == object) {
    first->flags |= flags;
    return;
  }
  RZ_EXPR_LIST_NODE* node =
      static_cast<RZ_EXPR_LIST_NODE*>(kvstg_alc(in->pool, sizeof(RZ_EXPR_LIST_NODE), in->sub));
  if (!node) return;
  memset(node, 0, sizeof *node);
  node->object = object;
  node->flags = flags;
  node->next = first;
  if (first) first->previous = node;
  *list = node;
}

// UNFINISHED: the walk of the objects' statements (column references,
// aggregates, the clock, the current row and the computed fields they
// read) and the dependents lists of the table columns wait for the
// expression trees' operand walk.
extern "C" void rzObjectRegisterExprs(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!object) return;
  RZ_EXPR_LIST_NODE** data_change = rzExprList(in, RZ_EXPR_LIST_DATA_CHANGE);
  if (object->kind == RZ_OBJ_GRAPH) rzExprListAdd(in, rzExprList(in, RZ_EXPR_LIST_ROW_COUNT), object, 0);
  if (object->kind == RZ_OBJ_COLUMN && (in_header_list(in, object->band) || object->band == in->footer_band))
    rzExprListAdd(in, data_change, object, 0);
  if (object->band && object->band == in->background_band) rzExprListAdd(in, data_change, object, 0);
}

extern "C" void rzRegisterBandObjects(RZ_INSTANCE* in) {
  register_chain(in, in->background_band);
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) register_chain(in, b);
  register_chain(in, in->detail_band);
  register_chain(in, in->footer_band);
  register_chain(in, in->summary_band);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    register_chain(in, g->header);
    register_chain(in, g->trailer);
  }
  register_chain(in, in->foreground_band);
}
