// The generated objects of a dynamic crosstab after a Modify of their model
// object: their attribute statements freed and made again from the model,
// shared with the first group's clone where the model's slot is constant.
#include <vector>

#include "api/api/rzmodify.h"
#include "clone_local.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "persist/api/rzcrosstabgob.h"
#include "shlist.h"

using namespace rzclone;

namespace {

struct Gob {
  RZ_MODIFY_CONTEXT c{};
  RZ_INSTANCE* in;
  explicit Gob(RZ_INSTANCE* instance) : in(instance) {
    c.pool = in->pool;
    c.target = c.caller = in;
    c.parse_context = in->parse_context;
  }
  void free_slot(RZ_STATEMENT*& s) {
    rzFreeAttrExpr(&c, s);
    s = nullptr;
  }
};

// Font, background and the four single slots a column and a compute have
// alike, by the sharing rule.
template <class T>
void cell_slots(Gob& g, T* gob, const T* model, const T* first) {
  rzFreeFontExprs(&g.c, gob->font);
  rzFreeBackgroundExprs(&g.c, &gob->background);
  for (RZ_STATEMENT** s : {&gob->color, &gob->alignment, &gob->border, &gob->format}) g.free_slot(*s);
  if (first) {
    gob->font = share_font(first->font);
    share_background(g.in, &gob->background, model->background, first->background);
  } else {
    gob->font = copy_font(g.in, model->font);
    copy_background(g.in, &gob->background, model->background);
  }
  gob->color = first ? share_or_copy(g.in, model->color, first->color) : rzCloneStatement(g.in, model->color);
  gob->alignment =
      first ? share_or_copy(g.in, model->alignment, first->alignment) : rzCloneStatement(g.in, model->alignment);
  gob->border = first ? share_or_copy(g.in, model->border, first->border) : rzCloneStatement(g.in, model->border);
  gob->format = first ? share_or_copy(g.in, model->format, first->format) : rzCloneStatement(g.in, model->format);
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
  g.c.work = kvstg_new_pool(in->pool);
  kvstg_set_pool_name(in->pool, g.c.work, "rzModifyCrosstabGob");
  g.free_slot(gob->pointer);
  const bool cell = gob->kind == RZ_OBJ_COLUMN || gob->kind == RZ_OBJ_COMPUTE;
  if (first && cell) {
    g.free_slot(gob->visible);
    gob->visible = share_or_copy(in, model->visible, first->visible);
    gob->pointer = share_or_copy(in, model->pointer, first->pointer);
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
      // UNFINISHED: a record of its own for the generated column (texts
      // and expressions of the edit-style record copied by its style
      // flags) waits for a copy of the edit-style records; until then it
      // refers to the model's record as the regeneration's clones do.
      c->edit_style = m->edit_style;
      c->style_record = m->style_record;
      c->limit = m->limit;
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
