// The x and width slots of an object, their values in pixels and units,
// the visibility the grid reads, and the texts it writes back.
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "gridcols_local.h"
#include "kvstg.h"

namespace rzgrid {

// Gives the grid code one way to read and write an object's x and width, and manages the column
// table's memory. Reading goes from object to slot to a value in pixels or units; writing puts a
// new number into the slot's source text. Tables, lists and texts come from the instance's pool,
// and a failed allocation leaves the existing data in place.
bool has_grid(const RZ_INSTANCE* in) {
  return in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB;
}

namespace {

// Returns the slot's address, so a caller can swap in another statement. Null means the object has
// no such slot, as for a crosstab.
RZ_STATEMENT** slot_at(RZ_OBJECT* o, int index) {
  if (o->kind == RZ_OBJ_CROSSTAB) return nullptr;
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return nullptr;
  return s.position[index];
}

RZ_STMT_INT_T* int_slot(RZ_STATEMENT* s) {
  return s && s->kind == RZX_STMT_INT ? reinterpret_cast<RZ_STMT_INT_T*>(s) : nullptr;
}

}  // namespace

RZ_STATEMENT** x_slot(RZ_OBJECT* o) { return slot_at(o, 0); }
RZ_STATEMENT** width_slot(RZ_OBJECT* o) { return slot_at(o, 2); }

int32_t pixels(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  if (!slot) return 0;
  if (int_slot(slot) && !slot->tree) return rzAttrPixels(in, slot);
  // An expression's result is taken as pixels already; units() relies on the same rule and
  // converts it back.
  return rzEvalAttrLong(in, slot);
}

int32_t units(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  RZ_STMT_INT_T* n = int_slot(slot);
  // Unlike pixels(), a slot that is not an integer statement is not evaluated and gives 0.
  if (!n) return 0;
  if (slot->tree) return rzPixelsToUnitsX(in, rzEvalAttrLong(in, slot));
  return n->constant;
}

bool hidden(RZ_INSTANCE* in, RZ_OBJECT* o) {
  // An expression never counts as hidden here, whatever it yields for a row.
  if (!o->visible || o->visible->tree) return false;
  // A slot hidden with its column reads 0 for painting, its constant kept.
  if (o->visible->kind == RZX_STMT_BOOL) return reinterpret_cast<RZ_STMT_BOOL_T*>(o->visible)->constant == 0;
  return rzEvalAttrLong(in, o->visible) == 0;
}

bool shown(RZ_INSTANCE* in, RZ_OBJECT* o) {
  RZ_STATEMENT* v = o->visible;
  if (!v) return true;
  // Reads cached where hidden() reads constant, so a slot with constant 1 and cached 0 is neither
  // hidden nor shown.
  if (v->kind == RZX_STMT_BOOL && !v->tree && !reinterpret_cast<RZ_STMT_BOOL_T*>(v)->dynamic)
    return reinterpret_cast<RZ_STMT_BOOL_T*>(v)->cached != 0;
  return rzEvalAttrBool(in, v) != 0;
}

void set_text(RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t value, bool tail) {
  const char* tab = tail && slot->source ? strchr(slot->source, '\t') : nullptr;
  // With tail set, only the number before the tab changes: "100", tab, expression becomes "120",
  // tab, expression. Without a tab the text stays as it is.
  if (tail && !tab) return;
  char number[16];
  snprintf(number, sizeof number, "%ld", static_cast<long>(value));
  const size_t length = strlen(number) + (tab ? strlen(tab) : 0);
  char* text = slot->source;
  // The current text's length is the only known room: 64 fits over "120", but 120 over "64" needs
  // a new block.
  if (!text || strlen(text) < length) {
    text = static_cast<char*>(kvstg_alc(in->pool, length + 1, in->sub));
    if (!text) return;
  }
  // The tail may lie in the text being written: keep it first.
  char kept[512] = "";
  if (tab) snprintf(kept, sizeof kept, "%s", tab);
  snprintf(text, length + 1, "%s%s", number, kept);
  if (text != slot->source) {
    kvstg_fee(in->pool, slot->source);
    slot->source = text;
  }
}

// The caller has to attach the table to the instance; capacity is at least 1 even for n of 0.
RZ_GRID_COLUMNS* make_table(RZ_INSTANCE* in, int32_t n) {
  if (n < 1) n = 1;
  auto* t = static_cast<RZ_GRID_COLUMNS*>(kvstg_alc(in->pool, sizeof(RZ_GRID_COLUMNS), in->sub));
  auto* e = static_cast<RZ_GRID_COLUMN*>(kvstg_alc(in->pool, n * sizeof(RZ_GRID_COLUMN), in->sub));
  if (!t || !e) {
    kvstg_fee(in->pool, t);
    kvstg_fee(in->pool, e);
    return nullptr;
  }
  memset(t, 0, sizeof *t);
  memset(e, 0, n * sizeof(RZ_GRID_COLUMN));
  t->entries = e;
  t->capacity = n;
  return t;
}

// The new column is counted as visible, and loops such as the position writer take the first
// visible_count entries as the visible ones. Appending behind hidden entries would therefore bring
// a hidden one into that range.
RZ_GRID_COLUMN* append(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t, RZ_OBJECT* defining) {
  if (t->column_count >= t->capacity) {
    const int32_t capacity = t->capacity + 10;
    auto* e = static_cast<RZ_GRID_COLUMN*>(kvstg_alc(in->pool, capacity * sizeof(RZ_GRID_COLUMN), in->sub));
    if (!e) return nullptr;
    memset(e, 0, capacity * sizeof(RZ_GRID_COLUMN));
    memcpy(e, t->entries, t->column_count * sizeof(RZ_GRID_COLUMN));
    // Growth moves the entries, so column pointers taken before an append may no longer be valid.
    kvstg_fee(in->pool, t->entries);
    t->entries = e;
    t->capacity = capacity;
  }
  RZ_GRID_COLUMN* c = &t->entries[t->column_count];
  c->object = defining;
  c->objects = shlist_new(in->pool, in->sub);
  c->visible = 1;
  ++t->column_count;
  ++t->visible_count;
  return c;
}

void free_table(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  for (int32_t i = 0; i < t->column_count; ++i)
    if (t->entries[i].objects) shlist_delete(t->entries[i].objects);
  kvstg_fee(in->pool, t->entries);
  kvstg_fee(in->pool, t);
  in->grid_columns = nullptr;
}

}  // namespace rzgrid

// Gives the slot its own statement before it is changed, so the other users of the shared one keep
// their values. The old statement is not freed, and a second call does nothing.
extern "C" void rzAttrUnshare(RZ_INSTANCE* in, RZ_STATEMENT** slot) {
  RZ_STATEMENT* s = *slot;
  if (!s || s->kind != RZX_STMT_INT || !reinterpret_cast<RZ_STMT_INT_T*>(s)->shared) return;
  const RZ_STMT_INT_T* old = reinterpret_cast<RZ_STMT_INT_T*>(s);
  auto* copy = static_cast<RZ_STMT_INT_T*>(kvstg_alc(in->pool, RZ_DEFAULT_STATEMENT_SIZE, in->sub));
  if (!copy) return;
  memset(copy, 0, RZ_DEFAULT_STATEMENT_SIZE);
  copy->h.kind = s->kind;
  // The text is duplicated too, because set_text overwrites or frees it.
  copy->h.source = s->source ? kvstg_strdup(in->pool, s->source, in->sub) : nullptr;
  copy->cached = old->cached;
  copy->constant = old->constant;
  copy->unit_kind = RZ_UNIT_HORIZONTAL;
  *slot = &copy->h;
}
