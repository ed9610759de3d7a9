// The step of the finishing pass that removes the computed columns from the
// table: every column object that shows a computed column becomes a compute
// object in its place; the column itself is dropped and the columns behind
// it move up, the objects showing them following them to their new numbers.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rztable.h"
#include "shlist.h"
#include "table_local.h"

using namespace rztable;

namespace {

// Column numbers kept elsewhere follow their columns to their new numbers
// (0 for a dropped column).
void renumber_references(RZ_ROW_STORE* store, const int16_t* moved) {
  if (RZ_KEY_COLUMNS* keys = store->keyColumns)
    for (uint16_t i = 0; i < keys->count; ++i) keys->column[i] = static_cast<uint16_t>(moved[keys->column[i]]);
  if (RZ_METHODS* methods = store->methods) {
    RZ_METHOD* all[] = {methods->deleteMethod, methods->insertMethod, methods->updateMethod};
    for (RZ_METHOD* method : all) {
      if (!method || !method->arguments) continue;
      for (uint16_t i = 0; i < method->arguments->count; ++i) {
        RZ_METHOD_ARG* arg = &method->arguments->arg[i];
        if (arg->kind == RZ_MARG_COLUMN) arg->column = static_cast<uint16_t>(moved[arg->column]);
      }
    }
  }
}

// The cells of the kept inline rows follow their columns (a computed
// column's cell is always null); the cells behind the last kept column are
// cleared.
void move_cells(RZ_ROW_STORE* store, const int16_t* moved, int16_t cells, int16_t kept) {
  for (int32_t r = 0; r < store->keptRowCount; ++r) {
    RZ_ROW* row = store->keptRows[r];
    for (int16_t c = 1; c < cells; ++c)
      if (moved[c] && moved[c] != c) row[moved[c]] = row[c];
    for (int16_t c = kept; c < cells; ++c) row[c] = 0;
  }
}

// What the object walk needs: the compile, the store before the columns
// move and where each column goes.
struct ObjectWalk {
  RZ_COMPILE_STATE* cs;
  const RZ_ROW_STORE* store;
  const int16_t* moved;
  uint8_t* taken;  // 1 once a compute holds the column's statement
};

// The expression of a compute made for the computed column: the column's
// statement for the first; a further object showing the column compiles
// the column's text again, so that no two objects own one statement.
RZ_STATEMENT* compute_expression(const ObjectWalk& walk, uint16_t c) {
  RZ_STATEMENT* statement = walk.store->column[c].compute.statement;
  if (!walk.taken[c]) {
    walk.taken[c] = 1;
    return statement;
  }
  return statement->source ? rzCompileStatementText(walk.cs, statement->source, RZX_NOT_BUILTIN) : nullptr;
}

// A column object of a computed column becomes its compute; one of any
// other column takes the column's new number.
void column_object(const ObjectWalk& walk, RZ_OBJECT* object) {
  RZ_COLUMN_OBJ* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (o->column < 1 || o->column >= walk.store->cellCount) return;
  if (!walk.store->column[o->column].compute.statement) {
    o->column = static_cast<uint16_t>(walk.moved[o->column]);
    return;
  }
  RZ_STATEMENT* expression = compute_expression(walk, o->column);
  if (expression) rzColumnObjectToCompute(walk.cs, object, expression);
}

int band_object(RZ_INSTANCE*, RZ_OBJECT* object, void* argument) {
  const ObjectWalk& walk = *static_cast<const ObjectWalk*>(argument);
  if (object->kind == RZ_OBJ_COLUMN) {
    column_object(walk, object);
  } else if (object->kind == RZ_OBJ_TABLEBLOB) {
    RZ_TABLEBLOB_OBJ* blob = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(object);
    if (blob->column < walk.store->cellCount) blob->column = static_cast<uint16_t>(walk.moved[blob->column]);
  }
  return 0;
}

// The column objects of the rich-text presentation lie on its column
// chain; one of a computed column leaves it for the compute chain. It was
// counted among the named objects already.
void richtext_columns(const ObjectWalk& walk) {
  RZ_INSTANCE* in = walk.cs->instance;
  RZ_RICHTEXT_SETTINGS* rt = in->richtext;
  RZ_OBJECT* next = nullptr;
  for (RZ_OBJECT* object = rt ? static_cast<RZ_OBJECT*>(rt->column_list) : nullptr; object; object = next) {
    next = object->next;
    column_object(walk, object);
    if (object->kind != RZ_OBJ_COMPUTE) continue;
    if (object->previous)
      object->previous->next = next;
    else
      rt->column_list = next;
    if (next) next->previous = object->previous;
    if (object->name) in->named_objects -= 1;
    rzAddRichTextCompute(walk.cs, object);
  }
}

}  // namespace

extern "C" void rzComputedColumnsToComputes(RZ_COMPILE_STATE* cs) {
  RZ_ROW_STORE* store = cs->instance->row_store;
  if (!store || store->computedColumns == 0) return;
  int16_t cells = store->cellCount;
  int16_t* moved = static_cast<int16_t*>(kvstg_alc(cs->pool, cells * sizeof(int16_t), cs->sub));
  uint8_t* taken = static_cast<uint8_t*>(kvstg_alc(cs->pool, cells, cs->sub));
  if (!moved || !taken) {
    if (moved) kvstg_fee(cs->pool, moved);
    return;
  }
  memset(taken, 0, cells);
  moved[0] = 0;
  int16_t target = 1;
  for (int16_t c = 1; c < cells; ++c) moved[c] = store->column[c].compute.text ? 0 : target++;
  // The objects first, while the computed columns still hold their
  // statements and every column its old number.
  const ObjectWalk walk = {cs, store, moved, taken};
  rzForEachObject(cs->instance, const_cast<ObjectWalk*>(&walk), band_object, 0);
  richtext_columns(walk);
  for (int16_t c = 1; c < cells; ++c) {
    if (!moved[c]) continue;
    // What a dropped column holds stays in the instance pool: its
    // statements now belong to the computes made for it.
    if (moved[c] != c) memcpy(&store->column[moved[c]], &store->column[c], sizeof store->column[c]);
    store->column[moved[c]].number = moved[c];
  }
  renumber_references(store, moved);
  move_cells(store, moved, cells, target);
  kvstg_fee(cs->pool, moved);
  kvstg_fee(cs->pool, taken);
  store->cellCount = target;
  store->computedColumns = 0;
  if (cs->parse_context) fill_parse_columns(cs, cs->parse_context, store);
}

