// A crosstab's model: the hidden control compiled from the control's own
// design, kept for the control's life, and the order of its grid
// columns' objects that a regeneration clones; the column references a
// group's clones shift to their group.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabregen.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"

using namespace rzxtab;

namespace {

// Crosstab-function computes whose level reaches this bound match none of the ordering passes in
// model_entries, so they never enter the regeneration list.
constexpr uint16_t kNoLevel = 10000;

// Two separate opcode ranges count as crosstab functions: the eight codes starting at RZX_XTABSUM,
// and the range from RZX_XTABSUM3 on. Only nodes of the second range carry the level that
// function_level reads.
bool is_xtab_function(const void* node) {
  const uint16_t op = *static_cast<const uint16_t*>(node);
  return (op >= RZX_XTABSUM && op <= RZX_XTABSUM + 7) || (op >= RZX_XTABSUM3 && op <= RZX_XTABMAX3_TIME);
}

// The crosstab-function nodes and the column references of an expression.
void collect(RZ_INSTANCE* m, const RZ_STATEMENT* s, std::vector<void*>* functions, std::vector<RZ_COLUMN_REF*>* columns) {
  // A missing statement or an unparsed one adds nothing, so callers see empty vectors rather than
  // an error.
  if (!s || !s->tree) return;
  RZ_EXPR_COLLECTOR c{m->pool, m->sub, shlist_new(m->pool, m->sub)};
  if (!c.list) return;
  if (functions) {
    rzCollectCrosstabFunctions(&c, s->tree);
    for (void* n = shlist_get_first(c.list); n; n = shlist_get_next(c.list))
      if (is_xtab_function(n)) functions->push_back(n);
  }
  if (columns) {
    // The collector has a single list, so the function nodes are dropped before the references are
    // gathered. The vectors keep pointers to the tree's own nodes, which outlive the list;
    // rzCrosstabShiftColumnRefs relies on that to edit the expression in place.
    shlist_delete(c.list);
    c.list = shlist_new(m->pool, m->sub);
    if (!c.list) return;
    rzCollectColumnRefs(&c, s->tree);
    for (void* n = shlist_get_first(c.list); n; n = shlist_get_next(c.list)) {
      const uint16_t op = *static_cast<uint16_t*>(n);
      if (op >= RZX_COL_NUM && op <= RZX_COL_DATETIME) columns->push_back(static_cast<RZ_COLUMN_REF*>(n));
    }
  }
  shlist_delete(c.list);
}

// The last node that carries a level decides when several do. Without one the result is 0, which
// model_entries takes to mean that the compute belongs to no column group.
uint16_t function_level(const std::vector<void*>& nodes) {
  uint16_t level = 0;
  for (void* n : nodes) {
    const uint16_t op = *static_cast<uint16_t*>(n);
    if (op >= RZX_XTABSUM3 && op <= RZX_XTABMAX3_TIME) memcpy(&level, static_cast<char*>(n) + 6, sizeof level);
  }
  return level;
}


// The model's entries in regeneration order, each with the stacked
// objects of its grid column.
ModelEntries model_entries(RZ_INSTANCE* m, RZ_CROSSTAB_DEF* record) {
  ModelEntries all;
  if (!m->grid_columns) rzGridColsBuild(m);
  const auto* t = static_cast<const RZ_GRID_COLUMNS*>(m->grid_columns);
  const int columns = list_count(record->object->columns);
  for (int16_t i = 0; t && i < t->column_count; ++i) {
    RZ_OBJECT* o = t->entries[i].object;
    if (!o) continue;
    ModelEntry e{o, i, 0, 0, 0, std::vector<uint16_t>(columns + 2, 0), 0, kRow, {}};
    // The entry's own object is left out, so that stacked holds just the others sharing its grid
    // column.
    for (void* item = shlist_get_first(t->entries[i].objects); item; item = shlist_get_next(t->entries[i].objects))
      if (item != o) e.stacked.push_back(static_cast<RZ_OBJECT*>(item));
    if (o->kind == RZ_OBJ_COLUMN) {
      // Store columns 1 to rowLevels hold the row expressions. With one row level, column 1 is a
      // row part and column 2 a value column.
      e.part = rzObjectColumn(o) > record->rowLevels ? kValueColumn : kRow;
    } else if (o->kind == RZ_OBJ_COMPUTE) {
      RZ_STATEMENT* s = rzCrosstabComputeExpression(o);
      e.kind = s ? s->kind : 0;
      std::vector<void*> functions;
      std::vector<RZ_COLUMN_REF*> refs;
      collect(m, s, &functions, &refs);
      bool dependent = false;
      if (!functions.empty()) {
        e.level = function_level(functions);
        dependent = e.level != 0;
      } else {
        // A compute without crosstab functions depends on a group as soon as one reference lies
        // beyond the row columns; otherwise it is cloned once with the row part.
        for (RZ_COLUMN_REF* r : refs) dependent = dependent || r->column > record->rowLevels;
      }
      if (!functions.empty()) {
        e.part = dependent ? kFunction : kTrailing;
      } else {
        e.part = dependent ? kDependent : kRow;
        e.rebind = dependent ? 1 : 0;
      }
    } else {
      continue;
    }
    all.push_back(e);
  }
  ModelEntries ordered;
  // One pass per part keeps the grid order inside each part.
  for (Part p : {kRow, kValueColumn, kDependent})
    for (const ModelEntry& e : all)
      if (e.part == p) ordered.push_back(e);
  std::vector<ModelEntry> functions;
  for (const ModelEntry& e : all)
    if (e.part == kFunction && e.level < kNoLevel) functions.push_back(e);
  // The sort must be stable: computes of equal level stay in grid order.
  std::stable_sort(functions.begin(), functions.end(),
                   [](const ModelEntry& a, const ModelEntry& b) { return a.level < b.level; });
  ordered.insert(ordered.end(), functions.begin(), functions.end());
  for (const ModelEntry& e : all)
    if (e.part == kTrailing) ordered.push_back(e);
  int16_t dependents = 0;
  for (const ModelEntry& e : ordered) dependents += e.part == kDependent ? 1 : 0;
  record->dependentComputes = dependents;
  // The model objects' clone lists start again.
  auto drop_clones = [](RZ_OBJECT* o) {
    auto* cache = static_cast<RZ_LAYOUT_CACHE*>(o->layout_cache);
    // The pointer is cleared along with the list, so an object met again, or a later reader of the
    // cache, does not reach a deleted list.
    if (cache && cache->clones) {
      shlist_delete(cache->clones);
      cache->clones = nullptr;
    }
  };
  for (const ModelEntry& e : ordered) {
    drop_clones(e.object);
    for (RZ_OBJECT* o : e.stacked) drop_clones(o);
  }
  return ordered;
}

// The model of the control, made from its own syntax when it has none.
RZ_INSTANCE* prepare_model(RZ_INSTANCE* in) {
  // The model is compiled once and then reused until it is dropped or replaced.
  if (in->crosstab_definition) return in->crosstab_definition;
  if (!in->window) return nullptr;
  char* text = rzDescribe(in->window, "rowscriber.syntax");
  if (!text) return nullptr;
  char errors[256] = "";
  RZ_INSTANCE* m = rzCompile(text, errors, in->runtime_context, 0);
  if (m) {
    // The model inherits its host's suppression of message boxes.
    m->state2 |= in->state2 & RZ_SF2_NO_USER_INTERFACE;
    HWND window = rzCreateWindow("kvrz70", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, m);
    // A model without its window is not kept. The null stored below makes the next call try again.
    if (!window) {
      rzFree(m);
      m = nullptr;
    }
  }
  rzStgFree(in->window, text);
  in->crosstab_definition = m;
  return m;
}

}  // namespace

extern "C" RZ_STATEMENT* rzCrosstabComputeExpression(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression : nullptr;
}

extern "C" void rzCrosstabPrepareModel(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  RZ_INSTANCE* m = prepare_model(in);
  if (!m) return;
  // The new list is complete before the old one is deleted. The record holds the pointer, and
  // without a model its earlier list stays as it was.
  auto* entries = new ModelEntries(model_entries(m, record));
  delete static_cast<ModelEntries*>(record->modelEntries);
  record->modelEntries = entries;
}

extern "C" void rzCrosstabShiftColumnRefs(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_STATEMENT* expression,
                                          int16_t last) {
  const int values = list_count(record->object->values);
  if (!expression || last < values) return;
  std::vector<RZ_COLUMN_REF*> refs;
  collect(in, expression, nullptr, &refs);
  // The first group's columns map to the group ending at last. With one row level, two values and
  // last 5, column 2 becomes 2 + 4 - 2 = 4 and column 3 becomes 5; with last 3 nothing moves. The
  // expression must still hold model numbers, since a second call would shift it again.
  for (RZ_COLUMN_REF* r : refs)
    if (r->column > record->rowLevels)
      r->column = static_cast<uint16_t>(r->column + (last - values + 1) - (record->rowLevels + 1));
}

extern "C" uint16_t rzCrosstabFunctionLevel(RZ_INSTANCE*, RZ_CROSSTAB_DEF*, SH_LIST* nodes, RZ_OBJECT*) {
  std::vector<void*> list;
  for (void* n = shlist_get_first(nodes); n; n = shlist_get_next(nodes)) list.push_back(n);
  return function_level(list);
}

extern "C" void rzCrosstabDropModel(RZ_INSTANCE* in) {
  RZ_INSTANCE* m = in->crosstab_definition;
  // The control lets go of the model before the teardown, so nothing that runs meanwhile can find
  // it through the control.
  in->crosstab_definition = nullptr;
  if (!m || !rzInstanceIsLive(m)) return;
  // A model with a window ends through that window, and only one without is freed directly; doing
  // both would end it twice.
  if (m->window && IsWindow(m->window)) {
    DestroyWindow(m->window);
  } else {
    rzFree(m);
  }
}

extern "C" void rzCrosstabSetModel(RZ_INSTANCE* in, RZ_INSTANCE* model) {
  // Setting the model already in place changes nothing and requests no rebuild. Otherwise the
  // control takes the new model over, and null is accepted to leave it without one.
  if (!in || model == in->crosstab_definition) return;
  // The clones of the old model go before it does: nothing of the
  // control refers to the old model afterwards.
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(first_crosstab(in));
  if (object && in->crosstab_definition) {
    if (RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, "rzCrosstabSetModel", kPurposeComputation, object)) {
      rzGridColsAlloc(in, 0);
      rzCrosstabCleanupDynamic(in, record);
      rzCrosstabRecordFree(record);
      // The name hash is remade once the clones are gone, so that it lists just the objects that
      // remain.
      rzCrosstabRebuildNames(in);
    }
  }
  in->state2 &= ~RZ_SF2_CROSSTAB_SHARED_CLONES;
  rzCrosstabDropModel(in);
  in->crosstab_definition = model;
  if (model) model->state2 |= in->state2 & RZ_SF2_NO_USER_INTERFACE;
  // The next computation sees this flag and regenerates from the new model.
  in->state2 |= RZ_SF2_CROSSTAB_REBUILD;
}
