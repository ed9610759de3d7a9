// The reference renamer of one column group of a regeneration: every
// clone added collects the column references and the references by name
// its expressions hold; a reference to the model column a clone column was
// made from is turned to that clone column, a reference to a model compute
// by name to the name of that compute's clone in the same group. A node
// leaves its list once it is retargeted, so it is retargeted once.
#include <string.h>

#include <windows.h>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"

using rzxtab::is_column_ref;
using rzxtab::is_name_ref;

namespace {

// Slots added each time the entry table is full: capacity goes 0, 8, 16 and so on.
constexpr uint32_t kGrowth = 8;

// Adds the references of one expression to the entry's two lists. A null statement or one without
// a tree adds nothing, so callers pass optional slots unchecked.
void collect(RZ_REF_RENAME_ENTRY* e, const RZ_STATEMENT* s) {
  // What the clone shares with its first-group clone is that clone's.
  if (!s || !s->tree) return;
  const uint16_t* mark = rzStatementSharedMark(const_cast<RZ_STATEMENT*>(s));
  if (mark && *mark) return;
  rzCollectColumnRefs(&e->columns, s->tree);
  rzCollectCrosstabRefs(&e->names, s->tree);
}

void collect_font(RZ_REF_RENAME_ENTRY* e, const RZ_FONT* font) {
  if (!font || font->shared) return;
  // The font's expressions are walked as an array, so this relies on twelve consecutive
  // RZ_STATEMENT pointers in RZ_FONT starting at charset. A field inserted among them or a change
  // in their number must be matched here.
  RZ_STATEMENT* const* slots = &font->charset;
  for (int i = 0; i < 12; ++i) collect(e, slots[i]);
}

// Gathers the references of each expression slot listed for the clone's kind. An expression slot
// left out here is never retargeted and goes on naming the model's column or compute.
void collect_all(RZ_REF_RENAME_ENTRY* e) {
  RZ_OBJECT* o = e->object;
  collect(e, o->visible);
  collect(e, o->tag);
  collect(e, o->pointer);
  switch (o->kind) {
    case RZ_OBJ_COLUMN: {
      auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
      collect_font(e, c->font);
      for (RZ_STATEMENT* s : {c->background.mode, c->background.color, c->color, c->x, c->y, c->height, c->width,
                              c->alignment, c->border, c->format, c->protect, c->value_is_html})
        collect(e, s);
      break;
    }
    case RZ_OBJ_COMPUTE: {
      auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
      collect_font(e, c->font);
      for (RZ_STATEMENT* s : {c->background.mode, c->background.color, c->color, c->x, c->y, c->height, c->width,
                              c->format, c->alignment, c->border, c->value_is_html})
        collect(e, s);
      // The expressions that will become the compute's own stand for it.
      collect(e, e->substitute1);
      collect(e, e->substitute2);
      break;
    }
    case RZ_OBJ_TEXT: {
      auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
      collect_font(e, t->font);
      for (RZ_STATEMENT* s : {t->background.mode, t->background.color, t->color, t->alignment, t->border, t->x, t->y,
                              t->height, t->width, t->text, t->value_is_html})
        collect(e, s);
      break;
    }
    case RZ_OBJ_LINE: {
      auto* l = reinterpret_cast<RZ_LINE_OBJ*>(o);
      for (RZ_STATEMENT* s : {l->background.mode, l->background.color, l->pen.style, l->pen.width, l->pen.color, l->x1,
                              l->y1, l->x2, l->y2})
        collect(e, s);
      break;
    }
    case RZ_OBJ_ELLIPSE: case RZ_OBJ_RECTANGLE: case RZ_OBJ_ROUNDRECTANGLE: {
      auto* r = reinterpret_cast<RZ_SHAPE_OBJ*>(o);
      for (RZ_STATEMENT* s : {r->pen.style, r->pen.width, r->pen.color, r->brush.hatch, r->brush.color,
                              r->background.mode, r->background.color, r->x, r->y, r->height, r->width,
                              r->ellipse_height, r->ellipse_width})
        collect(e, s);
      break;
    }
    // Other kinds contribute just the visible, tag and pointer expressions collected above.
    default: break;
  }
}

// Fills one slot for a clone. The model is found through the clone's layout cache; without one,
// modelName stays null and modelColumn 0, and apply then finds nothing to turn to this clone. Both
// names are borrowed from the objects, not copied, so they must outlive the entry's use.
void entry_set(RZ_REF_RENAMER* r, RZ_REF_RENAME_ENTRY* e, uint32_t index, RZ_OBJECT* clone, RZ_STATEMENT* s1,
               RZ_STATEMENT* s2) {
  memset(e, 0, sizeof *e);
  e->closed = 1;
  e->index = index;
  e->object = clone;
  const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(clone->layout_cache);
  const RZ_OBJECT* model = cache ? cache->model : nullptr;
  e->modelName = model ? model->name : nullptr;
  e->ownName = clone->name;
  if (clone->kind == RZ_OBJ_COLUMN) {
    e->modelColumn = model ? rzObjectColumn(model) : 0;
    e->cloneColumn = rzObjectColumn(clone);
  } else if (clone->kind == RZ_OBJ_COMPUTE) {
    e->substitute1 = s1;
    e->substitute2 = s2;
  }
  e->columns = {r->pool, r->sub, shlist_new(r->pool, r->sub)};
  e->names = {r->pool, r->sub, shlist_new(r->pool, r->sub)};
  e->closed = 0;
  // Runs last because it reads object, the substitutes and both lists, all set above.
  if (e->columns.list && e->names.list) collect_all(e);
}

void entry_free(RZ_REF_RENAME_ENTRY* e) {
  if (e->columns.list) shlist_delete(e->columns.list);
  if (e->names.list) shlist_delete(e->names.list);
  e->columns.list = e->names.list = nullptr;
}

void entry_clear(RZ_REF_RENAME_ENTRY* e) {
  e->closed = 1;
  e->object = nullptr;
  e->columns.list = e->names.list = nullptr;
}

// Column numbers start at 1 and end below cellCount: with a cellCount of 5, numbers 1 to 4 have a
// name, while 0 and 5 give null.
const char* column_name(const RZ_ROW_STORE* store, uint32_t n) {
  return store && n >= 1 && n < static_cast<uint32_t>(store->cellCount) ? store->column[n].name : nullptr;
}

// A's references retargeted to B's clone.
void apply(RZ_REF_RENAME_ENTRY* a, RZ_INSTANCE* in, RZ_REF_RENAME_ENTRY* b) {
  if (a->closed || b->closed) return;
  RZ_INSTANCE* model = in->crosstab_definition;
  if (b->object->kind == RZ_OBJ_COLUMN) {
    SH_LIST* list = a->columns.list;
    // Columns are matched by name, not by number: the clone's model column is looked up in this
    // instance's row store, the reference's column in that of the crosstab definition. Without a
    // definition no column reference matches.
    const char* wanted = column_name(in->row_store, b->modelColumn);
    void* node = shlist_get_first(list);
    while (node) {
      if (!is_column_ref(node)) {
        node = shlist_get_next(list);
        continue;
      }
      auto* ref = static_cast<RZ_COLUMN_REF*>(node);
      const char* seen = model ? column_name(model->row_store, ref->column) : nullptr;
      // A reference that already holds the clone's number is left alone and stays in the list.
      if (ref->column != b->cloneColumn && seen && wanted && lstrcmpA(seen, wanted) == 0) {
        ref->column = static_cast<uint16_t>(b->cloneColumn);
        node = shlist_remove(list);
        // After a removal the walk resumes at the list's current node; calling shlist_get_next
        // here as well would advance once more.
        if (node) node = shlist_get_curr(list);
      } else {
        node = shlist_get_next(list);
      }
    }
    return;
  }
  // A clone that kept its model's name needs no renaming, since references by that name already
  // reach it.
  if (!b->modelName || !b->ownName || lstrcmpA(b->modelName, b->ownName) == 0) return;
  SH_LIST* list = a->names.list;
  void* node = shlist_get_first(list);
  while (node) {
    char** name = is_name_ref(node) ? reinterpret_cast<char**>(static_cast<char*>(node) + 4) : nullptr;
    if (name && *name && lstrcmpA(*name, b->modelName) == 0) {
      // The new name is duplicated before the old one is freed, so a failed allocation leaves the
      // node with its former name. The old string must belong to the instance's pool, as it is
      // returned there.
      char* copy = kvstg_strdup(in->pool, b->ownName, in->sub);
      if (copy) {
        kvstg_fee(in->pool, *name);
        *name = copy;
      }
      node = shlist_remove(list);
      if (node) node = shlist_get_curr(list);
    } else {
      node = shlist_get_next(list);
    }
  }
}

}  // namespace

extern "C" void rzRenamerInit(RZ_REF_RENAMER* r, RZ_INSTANCE* in, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  r->instance = in;
  r->pool = pool;
  r->sub = sub;
  r->entries = nullptr;
  r->capacity = 0;
  r->count = 0;
}

// Counts the references not yet retargeted, as apply takes out those it has turned; a closed entry
// counts 0.
extern "C" uint32_t rzRenameRefCount(const RZ_REF_RENAME_ENTRY* e) {
  if (e->closed) return 0;
  return (e->columns.list ? shlist_get_count(e->columns.list) : 0) + (e->names.list ? shlist_get_count(e->names.list) : 0);
}

// Adds a clone and settles its references against those already added, in both directions, so a
// reference is resolved whichever of the two clones comes first. The table may move when it grows,
// so pointers to entries do not survive this call. If the table cannot grow, the clone is not
// added and the old table stays as it was.
extern "C" void rzRenamerAdd(RZ_REF_RENAMER* r, RZ_OBJECT* clone, RZ_STATEMENT* s1, RZ_STATEMENT* s2) {
  if (!clone) return;
  if (r->count == r->capacity) {
    const uint32_t room = r->capacity + kGrowth;
    auto* table = static_cast<RZ_REF_RENAME_ENTRY*>(
        kvstg_alc(r->pool, static_cast<DWORD>(room * sizeof(RZ_REF_RENAME_ENTRY)), r->sub));
    if (!table) return;
    memset(table, 0, room * sizeof(RZ_REF_RENAME_ENTRY));
    if (r->entries) {
      memcpy(table, r->entries, r->count * sizeof(RZ_REF_RENAME_ENTRY));
      kvstg_fee(r->pool, r->entries);
    }
    // Zeroed memory would read as open entries, so the unused slots are closed explicitly.
    for (uint32_t i = r->count; i < room; ++i) table[i].closed = 1;
    r->entries = table;
    r->capacity = room;
  }
  RZ_REF_RENAME_ENTRY* e = &r->entries[r->count];
  entry_set(r, e, r->count, clone, s1, s2);
  r->count += 1;
  // A column or compute is kept even without references, because clones added later may refer to
  // its model. Other kinds without references are dropped and their slot is used by the next
  // clone.
  if (clone->kind != RZ_OBJ_COLUMN && clone->kind != RZ_OBJ_COMPUTE && rzRenameRefCount(e) == 0) {
    entry_free(e);
    entry_clear(e);
    r->count -= 1;
    return;
  }
  // The clone's own entry goes first: where an older entry came from the same model column, a
  // reference within this clone turns to itself, and its node is gone before the older one is
  // tried.
  apply(e, r->instance, e);
  // Stops before the new entry, the last one: with three entries it visits 0 and 1.
  for (uint32_t i = 0; i + 1 < r->count; ++i) {
    apply(e, r->instance, &r->entries[i]);
    apply(&r->entries[i], r->instance, e);
  }
}

extern "C" void rzRenamerFree(RZ_REF_RENAMER* r) {
  for (uint32_t i = 0; i < r->count; ++i)
    if (!r->entries[i].closed) entry_free(&r->entries[i]);
  if (r->entries) kvstg_fee(r->pool, r->entries);
  r->entries = nullptr;
  // With the table null and both counters 0, a second call does nothing and a later add allocates
  // afresh.
  r->capacity = r->count = 0;
}
