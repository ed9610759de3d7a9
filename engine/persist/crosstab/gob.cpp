// The generated objects of a dynamic crosstab after a Modify of their model
// object: their attribute statements freed and made again from the model,
// shared with the first group's clone where the model's slot is constant,
// copied expressions referring to the generated object where the model's
// referred to the model object; a generated column's edit-style record a
// copy of its own.
#include <string.h>

#include <vector>

#include <windows.h>

#include "api/api/rzmodify.h"
#include "clone_local.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "persist/api/rzcrosstabgob.h"
#include "shlist.h"

using namespace rzclone;
using rzxtab::is_column_ref;
using rzxtab::is_name_ref;

namespace {

// The nodes of the statement's tree the collector takes.
std::vector<void*> nodes_of(RZ_INSTANCE* in, const RZ_STATEMENT* s, void (*take)(RZ_EXPR_COLLECTOR*, const void*)) {
  std::vector<void*> out;
  if (!s || !s->tree) return out;
  RZ_EXPR_COLLECTOR c{in->pool, in->sub, shlist_new(in->pool, in->sub)};
  if (!c.list) return out;
  take(&c, s->tree);
  for (void* n = shlist_get_first(c.list); n; n = shlist_get_next(c.list)) out.push_back(n);
  shlist_delete(c.list);
  return out;
}

struct Gob {
  RZ_MODIFY_CONTEXT c{};
  RZ_INSTANCE* in;
  RZ_OBJECT* gob = nullptr;
  RZ_OBJECT* model = nullptr;
  explicit Gob(RZ_INSTANCE* instance) : in(instance) {
    c.pool = in->pool;
    c.target = c.caller = in;
    c.parse_context = in->parse_context;
  }
  void free_slot(RZ_STATEMENT*& s) {
    rzFreeAttrExpr(&c, s);
    s = nullptr;
  }
  // A slot by the sharing rule with renaming: the first clone's statement
  // (marked shared) when the model's is a constant, else a copy of the
  // model's referring to this object where the model's referred to the
  // model object.
  RZ_STATEMENT* renamed(RZ_STATEMENT* model_slot, RZ_STATEMENT* first_slot) {
    RZ_STATEMENT* s = share_or_copy(in, model_slot, first_slot);
    if (!s || s == first_slot || !s->tree) return s;
    if (gob->kind == RZ_OBJ_COLUMN)
      rzGobRetargetColumns(in, s, rzObjectColumn(model), rzObjectColumn(gob));
    else
      rzGobRetargetNames(in, s, model->name, gob->name);
    return s;
  }
  // The font set by the sharing rule: the first clone's when none of the
  // model's slots is an expression, else one of its own slot by slot.
  RZ_FONT* font(const RZ_FONT* model_font, RZ_FONT* first_font) {
    if (!model_font || !first_font) return copy_font(in, model_font);
    RZ_STATEMENT* const* from = &model_font->charset;
    bool expression = false;
    for (int i = 0; i < 12; ++i) expression = expression || (from[i] && from[i]->tree);
    if (!expression) return share_font(first_font);
    auto* f = static_cast<RZ_FONT*>(kvstg_alc(in->pool, sizeof(RZ_FONT), in->sub));
    if (!f) return nullptr;
    memset(f, 0, sizeof *f);
    RZ_STATEMENT** first = &first_font->charset;
    RZ_STATEMENT** to = &f->charset;
    for (int i = 0; i < 12; ++i) to[i] = renamed(from[i], first[i]);
    f->width_ratio = model_font->width_ratio;
    return f;
  }
};

// Font, background and the four single slots a column and a compute have
// alike: by the sharing rule with renaming after the first group, copies
// of the model's for the first group's clone.
template <class T>
void cell_slots(Gob& g, T* gob, const T* model, const T* first) {
  rzFreeFontExprs(&g.c, gob->font);
  rzFreeBackgroundExprs(&g.c, &gob->background);
  RZ_STATEMENT** own[] = {&gob->color, &gob->alignment, &gob->border, &gob->format};
  RZ_STATEMENT* const from[] = {model->color, model->alignment, model->border, model->format};
  for (RZ_STATEMENT** s : own) g.free_slot(*s);
  if (!first) {
    gob->font = copy_font(g.in, model->font);
    copy_background(g.in, &gob->background, model->background);
    for (size_t i = 0; i < 4; ++i) *own[i] = rzCloneStatement(g.in, from[i]);
    return;
  }
  RZ_STATEMENT* const shared[] = {first->color, first->alignment, first->border, first->format};
  gob->font = g.font(model->font, first->font);
  gob->background.mode = g.renamed(model->background.mode, first->background.mode);
  gob->background.color = g.renamed(model->background.color, first->background.color);
  for (size_t i = 0; i < 4; ++i) *own[i] = g.renamed(from[i], shared[i]);
}

// The generated column's own texts and edit-style record, copied from the
// model column's.
void column_style(Gob& g, RZ_COLUMN_OBJ* gob, const RZ_COLUMN_OBJ* model) {
  rzModifyFreeEditStyle(&g.c, &gob->header);
  if (gob->edit_name) kvstg_fee(g.in->pool, gob->edit_name);
  gob->edit_name = dup_text(g.in, model->edit_name);
  gob->edit_style = model->edit_style;
  gob->limit = model->limit;
  gob->style_record = copy_edit_style(g.in, model->edit_style, model->style_record);
}

template <class T>
T* as(RZ_OBJECT* o) {
  return reinterpret_cast<T*>(o);
}

void text_slots(Gob& g, RZ_TEXT_OBJ* gob, const RZ_TEXT_OBJ* model, RZ_TEXT_OBJ* first) {
  rzFreeFontExprs(&g.c, gob->font);
  rzFreeBackgroundExprs(&g.c, &gob->background);
  for (RZ_STATEMENT** s : {&gob->color, &gob->alignment, &gob->border}) g.free_slot(*s);
  if (!first) {
    gob->font = copy_font(g.in, model->font);
    copy_background(g.in, &gob->background, model->background);
    gob->color = rzCloneStatement(g.in, model->color);
    gob->alignment = rzCloneStatement(g.in, model->alignment);
    gob->border = rzCloneStatement(g.in, model->border);
    return;
  }
  // Everything the first clone's: the statements marked shared so that
  // freeing this object leaves them to that clone.
  gob->font = share_font(first->font);
  gob->background.mode = mark_shared(first->background.mode);
  gob->background.color = mark_shared(first->background.color);
  gob->color = mark_shared(first->color);
  gob->alignment = mark_shared(first->alignment);
  gob->border = mark_shared(first->border);
}

// Pen, brush and background of a drawing: always the model's, copied.
template <class T>
void drawing_slots(Gob& g, T* gob, const T* model) {
  rzFreePenExprs(&g.c, &gob->pen);
  rzFreeBackgroundExprs(&g.c, &gob->background);
  gob->pen = model->pen;
  copy_pen(g.in, &gob->pen);
  copy_background(g.in, &gob->background, model->background);
}

}  // namespace

extern "C" void rzModifyCrosstabGob(RZ_INSTANCE* in, RZ_OBJECT* gob, RZ_OBJECT* model, RZ_OBJECT* first) {
  if (!in || !gob || !model || gob->kind != model->kind) return;
  Gob g(in);
  g.gob = gob;
  g.model = model;
  g.c.work = kvstg_new_pool(in->pool);
  kvstg_set_pool_name(in->pool, g.c.work, "rzModifyCrosstabGob");
  g.free_slot(gob->pointer);
  const bool cell = gob->kind == RZ_OBJ_COLUMN || gob->kind == RZ_OBJ_COMPUTE;
  if (first && cell) {
    g.free_slot(gob->visible);
    gob->visible = g.renamed(model->visible, first->visible);
    gob->pointer = g.renamed(model->pointer, first->pointer);
  } else if (first) {
    gob->pointer = mark_shared(first->pointer);
  } else {
    gob->pointer = rzCloneStatement(in, model->pointer);
  }
  if (gob->pointer) in->state1 |= RZ_SF1_TAKES_MOUSE;
  switch (gob->kind) {
    case RZ_OBJ_COLUMN:
    {
      auto* c = as<RZ_COLUMN_OBJ>(gob);
      const auto* m = as<RZ_COLUMN_OBJ>(model);
      cell_slots(g, c, m, first ? as<RZ_COLUMN_OBJ>(first) : nullptr);
      column_style(g, c, m);
      break;
    }
    case RZ_OBJ_COMPUTE:
      cell_slots(g, as<RZ_COMPUTE_OBJ>(gob), as<RZ_COMPUTE_OBJ>(model),
                 first ? as<RZ_COMPUTE_OBJ>(first) : nullptr);
      break;
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: {
      auto* s = as<RZ_SHAPE_OBJ>(gob);
      const auto* m = as<RZ_SHAPE_OBJ>(model);
      drawing_slots(g, s, m);
      rzFreeBrushExprs(&g.c, &s->brush);
      s->brush = m->brush;
      copy_brush(in, &s->brush);
      break;
    }
    case RZ_OBJ_LINE: drawing_slots(g, as<RZ_LINE_OBJ>(gob), as<RZ_LINE_OBJ>(model)); break;
    case RZ_OBJ_TEXT:
      text_slots(g, as<RZ_TEXT_OBJ>(gob), as<RZ_TEXT_OBJ>(model), first ? as<RZ_TEXT_OBJ>(first) : nullptr);
      break;
    default: break;
  }
  if (g.c.work) kvstg_free_pool(in->pool, g.c.work);
}

extern "C" int rzModifyCrosstabClones(RZ_INSTANCE* in, RZ_OBJECT* model) {
  auto* cache = model ? static_cast<RZ_LAYOUT_CACHE*>(model->layout_cache) : nullptr;
  if (!in || !cache || !cache->clones) return 0;
  std::vector<RZ_OBJECT*> clones;
  for (void* o = shlist_get_first(cache->clones); o; o = shlist_get_next(cache->clones))
    clones.push_back(static_cast<RZ_OBJECT*>(o));
  for (size_t i = 0; i < clones.size(); ++i) rzModifyCrosstabGob(in, clones[i], model, i ? clones[0] : nullptr);
  return static_cast<int>(clones.size());
}

extern "C" void rzGobRetargetColumns(RZ_INSTANCE* in, RZ_STATEMENT* s, uint16_t model_column, uint16_t column) {
  if (!in || !model_column || model_column == column) return;
  for (void* n : nodes_of(in, s, rzCollectColumnRefs)) {
    auto* ref = static_cast<RZ_COLUMN_REF*>(n);
    if (is_column_ref(n) && ref->column == model_column) ref->column = column;
  }
}

extern "C" void rzGobRetargetNames(RZ_INSTANCE* in, RZ_STATEMENT* s, const char* model_name, const char* name) {
  if (!in || !model_name || !name || lstrcmpA(model_name, name) == 0) return;
  for (void* n : nodes_of(in, s, rzCollectCrosstabRefs)) {
    char** slot = is_name_ref(n) ? reinterpret_cast<char**>(static_cast<char*>(n) + 4) : nullptr;
    if (!slot || !*slot || lstrcmpA(*slot, model_name) != 0) continue;
    if (char* copy = dup_text(in, name)) {
      kvstg_fee(in->pool, *slot);
      *slot = copy;
    }
  }
}
