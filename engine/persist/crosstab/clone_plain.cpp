// Plain clones of a crosstab model's objects: a faithful copy of each kind
// that can be cloned, for the objects outside the value part and the
// drawings of the background and foreground bands.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "clone_local.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzclone;

namespace {

// Builds a clone in two steps, as the other builders here do: clone_base makes an object of the
// kind's full size, then the parts held through pointers get copies of their own. A null from
// clone_base is passed straight up, and rzCloneObject then records nothing for the object.
RZ_OBJECT* plain_column(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COLUMN_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COLUMN_OBJ*>(model);
  c->x = copy_coordinate(in, m->x, RZ_UNIT_HORIZONTAL);
  c->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  // The cast gives the null third argument its object type, which a bare nullptr would not carry.
  cell_parts(in, c, m, static_cast<const RZ_COLUMN_OBJ*>(nullptr));
  c->protect = rzCloneStatement(in, m->protect);
  c->html_link = copy_link(in, m->html_link);
  c->edit_name = dup_text(in, m->edit_name);
  c->style_record = copy_edit_style(in, m->edit_style, m->style_record);
  return o;
}

RZ_OBJECT* plain_compute(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COMPUTE_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COMPUTE_OBJ*>(model);
  c->x = copy_coordinate(in, m->x, RZ_UNIT_HORIZONTAL);
  c->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  cell_parts(in, c, m, static_cast<const RZ_COMPUTE_OBJ*>(nullptr));
  // This copy belongs to the clone; rzCloneObject makes a second, separate one for the computes
  // list.
  c->expression = rzCloneStatement(in, m->expression);
  c->html_link = copy_link(in, m->html_link);
  return o;
}

// The text parts are filled in only after clone_base has succeeded; a null goes back to the caller
// as it is.
RZ_OBJECT* plain_text(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_TEXT_OBJ));
  if (o) fill_plain_text(in, o, model);
  return o;
}

// Serves ellipses, rectangles and round rectangles alike, so ellipse_height and ellipse_width are
// cloned for all three. The model's values are read through the clone itself: after clone_base its
// fields still hold what the model holds, and each assignment swaps the model's pointer for a
// copy.
RZ_OBJECT* plain_shape(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_SHAPE_OBJ));
  if (!o) return nullptr;
  auto* s = reinterpret_cast<RZ_SHAPE_OBJ*>(o);
  copy_pen(in, &s->pen);
  copy_brush(in, &s->brush);
  copy_background(in, &s->background, s->background);
  s->x = copy_coordinate(in, s->x, RZ_UNIT_HORIZONTAL);
  s->y = copy_coordinate(in, s->y, RZ_UNIT_VERTICAL);
  s->width = copy_coordinate(in, s->width, RZ_UNIT_HORIZONTAL);
  s->height = copy_coordinate(in, s->height, RZ_UNIT_VERTICAL);
  s->ellipse_height = rzCloneStatement(in, s->ellipse_height);
  s->ellipse_width = rzCloneStatement(in, s->ellipse_width);
  return o;
}

// A line has two end points in place of a corner and a size, so both x values are copied as
// horizontal units and both y values as vertical ones.
RZ_OBJECT* plain_line(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_LINE_OBJ));
  if (!o) return nullptr;
  auto* l = reinterpret_cast<RZ_LINE_OBJ*>(o);
  copy_pen(in, &l->pen);
  copy_background(in, &l->background, l->background);
  l->x1 = copy_coordinate(in, l->x1, RZ_UNIT_HORIZONTAL);
  l->y1 = copy_coordinate(in, l->y1, RZ_UNIT_VERTICAL);
  l->x2 = copy_coordinate(in, l->x2, RZ_UNIT_HORIZONTAL);
  l->y2 = copy_coordinate(in, l->y2, RZ_UNIT_VERTICAL);
  return o;
}

RZ_OBJECT* plain_bitmap(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_BITMAP_OBJ));
  if (!o) return nullptr;
  auto* b = reinterpret_cast<RZ_BITMAP_OBJ*>(o);
  b->x = copy_coordinate(in, b->x, RZ_UNIT_HORIZONTAL);
  b->y = copy_coordinate(in, b->y, RZ_UNIT_VERTICAL);
  b->width = copy_coordinate(in, b->width, RZ_UNIT_HORIZONTAL);
  b->height = copy_coordinate(in, b->height, RZ_UNIT_VERTICAL);
  // Taking the addresses lets one loop replace the pointers in place. A statement field missing
  // from this list would keep the model's own pointer, shared by both objects.
  for (RZ_STATEMENT** s : {&b->file_name, &b->stretch, &b->invert, &b->border, &b->transparent_color, &b->rotation,
                           &b->page})
    *s = rzCloneStatement(in, *s);
  b->html_link = copy_link(in, b->html_link);
  return o;
}

// Works in place on attributes that already hold the model's pointers, so it runs after clone_base
// and once for each set; a second run would clone the clones.
void copy_dispattr(RZ_INSTANCE* in, RZ_DISPATTR* d) {
  // The font's statements are walked as an array of twelve pointers beginning at charset, so the
  // loop depends on their order and number in the font structure: a member put among them shifts
  // what it reaches.
  RZ_STATEMENT** font = &d->font.charset;
  for (int i = 0; i < 12; ++i) font[i] = rzCloneStatement(in, font[i]);
  // The model's cached font is not carried over; the clone begins with no cache entry and is not
  // marked as shared.
  d->font.cache_entry = nullptr;
  d->font.shared = 0;
  for (RZ_STATEMENT** s : {&d->back_color, &d->text_color, &d->alignment, &d->format, &d->autosize,
                           &d->display_expression})
    *s = rzCloneStatement(in, *s);
}

RZ_OBJECT* plain_graph(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_GRAPH_OBJ));
  if (!o) return nullptr;
  auto* g = reinterpret_cast<RZ_GRAPH_OBJ*>(o);
  g->x = copy_coordinate(in, g->x, RZ_UNIT_HORIZONTAL);
  g->y = copy_coordinate(in, g->y, RZ_UNIT_VERTICAL);
  g->width = copy_coordinate(in, g->width, RZ_UNIT_HORIZONTAL);
  g->height = copy_coordinate(in, g->height, RZ_UNIT_VERTICAL);
  for (RZ_STATEMENT** s : {&g->graph_type, &g->color, &g->back_color, &g->shade_color, &g->series, &g->series_sort,
                           &g->category, &g->category_sort, &g->values, &g->title, &g->border, &g->perspective,
                           &g->rotation, &g->elevation, &g->depth, &g->spacing, &g->overlap_percent, &g->legend})
    *s = rzCloneStatement(in, *s);
  // Nine attribute sets are copied in all: these three, and two for each of the three axes below.
  // With 12 font statements and 6 others in a set, that makes 9 * 18 = 162 slots.
  for (RZ_DISPATTR* d : {&g->title_dispattr, &g->pie_dispattr, &g->legend_dispattr}) copy_dispattr(in, d);
  for (RZ_GRAPH_AXIS* a : {&g->category_axis, &g->series_axis, &g->values_axis}) {
    // The slot is taken by reference so that the cloned pointer is written back into the axis and
    // not into a loop variable.
    for (RZ_STATEMENT*& slot : a->slots) slot = rzCloneStatement(in, slot);
    copy_dispattr(in, &a->dispattr);
    copy_dispattr(in, &a->label_dispattr);
  }
  // The copy has built no graph yet.
  g->graph_flags = 0;
  g->graph_count = 0;
  // Left as copied, this pointer would have two objects holding the model's cache.
  g->graph_cache = nullptr;
  return o;
}

// A nested report: its own argument list and texts; the control holds
// nested reports from now on.
RZ_OBJECT* plain_report(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_REPORT_OBJ));
  if (!o) return nullptr;
  auto* r = reinterpret_cast<RZ_REPORT_OBJ*>(o);
  r->x = copy_coordinate(in, r->x, RZ_UNIT_HORIZONTAL);
  r->y = copy_coordinate(in, r->y, RZ_UNIT_VERTICAL);
  r->width = copy_coordinate(in, r->width, RZ_UNIT_HORIZONTAL);
  r->height = copy_coordinate(in, r->height, RZ_UNIT_VERTICAL);
  r->border = rzCloneStatement(in, r->border);
  r->criteria = dup_text(in, r->criteria);
  r->data_object = dup_text(in, r->data_object);
  if (const RZ_NEST_ARGS* args = reinterpret_cast<const RZ_REPORT_OBJ*>(model)->nest_args) {
    // The block ends in an array of statement pointers sized by count, with room for at least one:
    // a count of 3 takes the leading part plus three pointers, a count of 0 the leading part plus
    // one.
    const size_t size = offsetof(RZ_NEST_ARGS, args) + sizeof(RZ_STATEMENT*) * (args->count ? args->count : 1);
    auto* copy = static_cast<RZ_NEST_ARGS*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
    if (copy) {
      // Brings over the count along with the model's statement pointers, which the loop then
      // replaces one by one.
      memcpy(copy, args, size);
      for (uint16_t i = 0; i < args->count; ++i) copy->args[i] = rzCloneStatement(in, args->args[i]);
    }
    // Stored even when the allocation failed: the clone then has no arguments, and does not share
    // the model's block.
    r->nest_args = copy;
  }
  in->state2 |= RZ_SF2_HAS_NESTED;
  return o;
}

}  // namespace

// Picks the builder by the model's kind, then does what all kinds need, in order: list a compute's
// expression, clone the common slots, set the name, register. The result is null for a null model,
// a kind that has no builder, or a builder that failed.
extern "C" RZ_OBJECT* rzCloneObject(RZ_INSTANCE* in, RZ_CROSSTAB_DEF*, RZ_CROSSTAB_COMPUTES* computes,
                                    RZ_OBJECT* model, int group) {
  if (!model) return nullptr;
  RZ_INSTANCE* m = model_of(in);
  if (m) m->eval_row = 0;
  RZ_OBJECT* clone = nullptr;
  switch (model->kind) {
    case RZ_OBJ_BITMAP: clone = plain_bitmap(in, model); break;
    case RZ_OBJ_COLUMN: clone = plain_column(in, model); break;
    case RZ_OBJ_COMPUTE: clone = plain_compute(in, model); break;
    case RZ_OBJ_ELLIPSE: case RZ_OBJ_RECTANGLE: case RZ_OBJ_ROUNDRECTANGLE: clone = plain_shape(in, model); break;
    case RZ_OBJ_LINE: clone = plain_line(in, model); break;
    case RZ_OBJ_TEXT: clone = plain_text(in, model); break;
    case RZ_OBJ_GRAPH: clone = plain_graph(in, model); break;
    case RZ_OBJ_REPORT: clone = plain_report(in, model); break;
    // Table blobs, crosstabs, OLE objects, buttons and group boxes are
    // never cloned.
    default: break;
  }
  if (!clone) return nullptr;
  if (model->kind == RZ_OBJ_COMPUTE && computes) {
    const auto* mc = reinterpret_cast<const RZ_COMPUTE_OBJ*>(model);
    // A null copy adds no entry, and the kind is then not read from the model's expression.
    if (RZ_STATEMENT* copy = rzCloneStatement(in, mc->expression))
      computes->push_back({clone, nullptr, copy, mc->expression->kind});
  }
  rzCloneCommonSlots(in, clone, model, nullptr);
  // Group 0 keeps the model's name; any other group goes through rzCrosstabUniqueName, since
  // several clones of one model would otherwise share a name.
  clone->name = group == 0 ? dup_text(in, model->name) : rzCrosstabUniqueName(in, model->name, group);
  // Registered last, when the clone already has its final name and its common slots.
  rzCloneRegister(in, clone, model);
  return clone;
}


