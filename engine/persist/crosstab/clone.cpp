// Clones of a crosstab model's objects in the displayed control: placed
// clones of columns, computes and texts for the grid columns (one pixel
// after the previous column, or over an anchor, sharing what the model
// holds as constants with the clone of the first column group), and plain
// clones of the other kinds. A clone owns every statement it does not share;
// a shared statement or font carries its shared mark and is freed once by
// the cleanup of the next regeneration.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"

namespace {

char* dup_text(RZ_INSTANCE* in, const char* text) { return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr; }

// The shared mark of the statement kinds that have one.
uint16_t* shared_word(RZ_STATEMENT* s) {
  if (!s) return nullptr;
  switch (s->kind) {
    case RZX_STMT_INT: return &reinterpret_cast<RZ_STMT_INT_T*>(s)->shared;
    case RZX_STMT_STR: return &reinterpret_cast<RZ_STMT_STR_T*>(s)->shared;
    case RZX_STMT_FORMAT: return &reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->shared;
    case RZX_STMT_POINTER: return &reinterpret_cast<RZ_STMT_POINTER_T*>(s)->shared;
    default: return nullptr;
  }
}

// The first clone's statement, marked shared, when the model's is a
// constant; otherwise a copy of the model's.
RZ_STATEMENT* share_or_copy(RZ_INSTANCE* in, RZ_STATEMENT* model, RZ_STATEMENT* first) {
  if (!model) return nullptr;
  uint16_t* mark = shared_word(first);
  if (!model->tree && first && mark) {
    *mark = 1;
    return first;
  }
  return rzCloneStatement(in, model);
}

// A coordinate of its own: the model's current value as a constant.
RZ_STATEMENT* copy_coordinate(RZ_INSTANCE* in, const RZ_STATEMENT* slot, uint16_t unit_kind) {
  if (!slot || slot->kind != RZX_STMT_INT) return rzCloneStatement(in, slot);
  const auto* from = reinterpret_cast<const RZ_STMT_INT_T*>(slot);
  auto* s = static_cast<RZ_STMT_INT_T*>(kvstg_alc(in->pool, sizeof(RZ_STMT_INT_T), in->sub));
  if (!s) return nullptr;
  memset(s, 0, sizeof *s);
  s->h.kind = RZX_STMT_INT;
  s->h.flags = 1;
  s->h.source = dup_text(in, slot->source);
  s->cached = from->cached;
  s->constant = from->constant;
  s->unit_kind = unit_kind;
  return &s->h;
}

// Writes a new constant value (control units) into the coordinate.
void set_coordinate(RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t units, bool horizontal) {
  if (!slot || slot->kind != RZX_STMT_INT) return;
  auto* s = reinterpret_cast<RZ_STMT_INT_T*>(slot);
  s->constant = units;
  s->cached = horizontal ? rzUnitsToPixelsX(in, units) : rzUnitsToPixelsY(in, units);
  char text[24];
  snprintf(text, sizeof text, "%ld", static_cast<long>(units));
  if (s->h.source && strlen(s->h.source) >= strlen(text)) {
    strcpy(s->h.source, text);
  } else {
    if (s->h.source) kvstg_fee(in->pool, s->h.source);
    s->h.source = dup_text(in, text);
  }
}

int32_t units_of(const RZ_STATEMENT* slot) { return rzSlotConstant(slot); }

RZ_FONT* copy_font(RZ_INSTANCE* in, const RZ_FONT* font) {
  if (!font) return nullptr;
  auto* f = static_cast<RZ_FONT*>(kvstg_alc(in->pool, sizeof(RZ_FONT), in->sub));
  if (!f) return nullptr;
  memset(f, 0, sizeof *f);
  RZ_STATEMENT* const* from = &font->charset;
  RZ_STATEMENT** to = &f->charset;
  for (int i = 0; i < 12; ++i) to[i] = rzCloneStatement(in, from[i]);
  f->width_ratio = font->width_ratio;
  return f;
}

// The first clone's font shared: the record and its statements marked so
// that neither clone frees them.
RZ_FONT* share_font(RZ_FONT* font) {
  if (!font) return nullptr;
  font->shared = 1;
  RZ_STATEMENT** slots = &font->charset;
  for (int i = 0; i < 12; ++i)
    if (uint16_t* mark = shared_word(slots[i])) *mark = 1;
  return font;
}

void copy_background(RZ_INSTANCE* in, RZ_BACKGROUND* to, const RZ_BACKGROUND& from) {
  to->mode = rzCloneStatement(in, from.mode);
  to->color = rzCloneStatement(in, from.color);
}

void share_background(RZ_INSTANCE* in, RZ_BACKGROUND* to, const RZ_BACKGROUND& model, const RZ_BACKGROUND& first) {
  to->mode = share_or_copy(in, model.mode, first.mode);
  to->color = share_or_copy(in, model.color, first.color);
}

void copy_pen(RZ_INSTANCE* in, RZ_PEN* pen) {
  pen->style = rzCloneStatement(in, pen->style);
  pen->width = rzCloneStatement(in, pen->width);
  pen->color = rzCloneStatement(in, pen->color);
  pen->cache = nullptr;
}

void copy_brush(RZ_INSTANCE* in, RZ_BRUSH* brush) {
  brush->hatch = rzCloneStatement(in, brush->hatch);
  brush->color = rzCloneStatement(in, brush->color);
  brush->cache = nullptr;
}

RZ_HTML_LINK* copy_link(RZ_INSTANCE* in, const RZ_HTML_LINK* link) {
  if (!link) return nullptr;
  const size_t size = RZ_HTML_LINK_SIZE(link->arg_count);
  auto* l = static_cast<RZ_HTML_LINK*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!l) return nullptr;
  memcpy(l, link, size);
  l->link = rzCloneStatement(in, link->link);
  l->target = rzCloneStatement(in, link->target);
  l->args_text = dup_text(in, link->args_text);
  for (int16_t i = 0; i < link->arg_count; ++i) {
    l->args[i].name = dup_text(in, link->args[i].name);
    l->args[i].value = rzCloneStatement(in, link->args[i].value);
  }
  return l;
}

// The common steps: a record of the model's kind appended to the target
// band, without links, name, visible, tag and pointer slots.
RZ_OBJECT* clone_base(RZ_INSTANCE* in, RZ_OBJECT* model, size_t size) {
  RZ_BAND* band = rzCloneTargetBand(in, model);
  if (!band) return nullptr;
  auto* o = static_cast<RZ_OBJECT*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!o) return nullptr;
  memcpy(o, model, size);
  o->next = nullptr;
  o->layout_cache = nullptr;
  o->visible = o->tag = o->pointer = nullptr;
  o->name = nullptr;
  o->band = band;
  o->previous = band->last_object;
  if (band->last_object) {
    band->last_object->next = o;
  } else {
    band->first_object = o;
  }
  band->last_object = o;
  return o;
}

// The last column or compute before the object in its band.
RZ_OBJECT* previous_cell(RZ_OBJECT* o) {
  for (RZ_OBJECT* p = o->previous; p; p = p->previous)
    if (p->kind == RZ_OBJ_COLUMN || p->kind == RZ_OBJ_COMPUTE) return p;
  return nullptr;
}

// The x and width slots of a placed column or compute.
void place(RZ_INSTANCE* in, RZ_OBJECT* clone, RZ_STATEMENT** x, RZ_STATEMENT** width, RZ_STATEMENT* model_x,
           RZ_STATEMENT* model_width, RZ_OBJECT* anchor, RZ_STATEMENT* anchor_x, RZ_STATEMENT* anchor_width) {
  RZ_OBJECT* p = previous_cell(clone);
  if (anchor) {
    *x = copy_coordinate(in, p ? anchor_x : model_x, RZ_UNIT_HORIZONTAL);
    *width = copy_coordinate(in, anchor_width, RZ_UNIT_HORIZONTAL);
    return;
  }
  *width = copy_coordinate(in, model_width, RZ_UNIT_HORIZONTAL);
  RZ_STATEMENT *px = nullptr, *pw = nullptr;
  if (p && p->kind == RZ_OBJ_COLUMN) {
    px = reinterpret_cast<RZ_COLUMN_OBJ*>(p)->x;
    pw = reinterpret_cast<RZ_COLUMN_OBJ*>(p)->width;
  } else if (p) {
    px = reinterpret_cast<RZ_COMPUTE_OBJ*>(p)->x;
    pw = reinterpret_cast<RZ_COMPUTE_OBJ*>(p)->width;
  }
  *x = copy_coordinate(in, p ? px : model_x, RZ_UNIT_HORIZONTAL);
  if (p) set_coordinate(in, *x, rzPixelsToUnitsX(in, 1) + units_of(px) + units_of(pw), true);
}

// What a column and a compute have alike: the vertical slots, the font,
// the background and the attribute statements, own or shared with the
// first clone.
template <class T>
void cell_parts(RZ_INSTANCE* in, T* clone, const T* model, const T* first) {
  if (!first) {
    clone->y = copy_coordinate(in, model->y, RZ_UNIT_VERTICAL);
    clone->height = copy_coordinate(in, model->height, RZ_UNIT_VERTICAL);
    clone->font = copy_font(in, model->font);
    copy_background(in, &clone->background, model->background);
    clone->color = rzCloneStatement(in, model->color);
    clone->alignment = rzCloneStatement(in, model->alignment);
    clone->border = rzCloneStatement(in, model->border);
    clone->format = rzCloneStatement(in, model->format);
    clone->value_is_html = rzCloneStatement(in, model->value_is_html);
    return;
  }
  auto shared_slot = [](RZ_STATEMENT* s) {
    if (uint16_t* mark = shared_word(s)) *mark = 1;
    return s;
  };
  clone->y = shared_slot(first->y);
  clone->height = shared_slot(first->height);
  clone->font = share_font(first->font);
  share_background(in, &clone->background, model->background, first->background);
  clone->color = share_or_copy(in, model->color, first->color);
  clone->alignment = share_or_copy(in, model->alignment, first->alignment);
  clone->border = share_or_copy(in, model->border, first->border);
  clone->format = share_or_copy(in, model->format, first->format);
  clone->value_is_html = share_or_copy(in, model->value_is_html, first->value_is_html);
}

RZ_INSTANCE* model_of(RZ_INSTANCE* in) { return in->crosstab_definition; }

}  // namespace

extern "C" RZ_STATEMENT* rzCloneStatement(RZ_INSTANCE* in, const RZ_STATEMENT* s) {
  if (!s) return nullptr;
  if (void* copy = rzExprCopy(in, s, nullptr)) return static_cast<RZ_STATEMENT*>(copy);
  if (s->tree) return nullptr;
  // A constant made without parsing: its fields, with texts of its own.
  const uint32_t size = rzExprNodeSize(s);
  if (size < sizeof(RZ_STATEMENT)) return nullptr;
  auto* c = static_cast<RZ_STATEMENT*>(kvstg_alc(in->pool, size, in->sub));
  if (!c) return nullptr;
  memcpy(c, s, size);
  c->source = dup_text(in, s->source);
  switch (s->kind) {
    case RZX_STMT_STR: {
      auto* t = reinterpret_cast<RZ_STMT_STR_T*>(c);
      t->shared = 0;
      t->cached = dup_text(in, t->cached);
      t->constant = dup_text(in, t->constant);
      break;
    }
    case RZX_STMT_FORMAT: {
      auto* t = reinterpret_cast<RZ_STMT_FORMAT_T*>(c);
      t->shared = 0;
      t->resolved = dup_text(in, t->resolved);
      t->constant = dup_text(in, t->constant);
      break;
    }
    case RZX_STMT_POINTER: {
      auto* t = reinterpret_cast<RZ_STMT_POINTER_T*>(c);
      t->shared = 0;
      t->cached = dup_text(in, t->cached);
      t->constant = dup_text(in, t->constant);
      t->pointer_record = nullptr;
      break;
    }
    case RZX_STMT_BITMAP: reinterpret_cast<RZ_STMT_BITMAP_T*>(c)->cached = nullptr; break;
    case RZX_STMT_INT: reinterpret_cast<RZ_STMT_INT_T*>(c)->shared = 0; break;
    default: break;
  }
  return c;
}

extern "C" RZ_BAND* rzCloneTargetBand(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_INSTANCE* m = model_of(in);
  RZ_BAND* band = model ? model->band : nullptr;
  if (!m || !band) return nullptr;
  if (band == m->detail_band) return in->detail_band;
  if (band == m->footer_band) return in->footer_band;
  if (band == m->background_band) return in->background_band;
  if (band == m->foreground_band) return in->foreground_band;
  if (band == m->summary_band) return in->summary_band;
  int position = 0;
  for (RZ_BAND* b = m->header_bands; b; b = b->next, ++position)
    if (b == band) {
      RZ_BAND* mine = in->header_bands;
      for (int i = 0; mine && i < position; ++i) mine = mine->next;
      return mine;
    }
  RZ_GROUP* mine = in->groups;
  for (RZ_GROUP* g = m->groups; g; g = g->next, mine = mine ? mine->next : nullptr) {
    if (g->header == band) return mine ? mine->header : nullptr;
    if (g->trailer == band) return mine ? mine->trailer : nullptr;
  }
  return nullptr;
}

extern "C" void rzCloneRegister(RZ_INSTANCE* in, RZ_OBJECT* clone, RZ_OBJECT* model) {
  RZ_INSTANCE* m = model_of(in);
  if (!clone || !model || !m) return;
  // The cache is made when missing (the call answers null then).
  rzObjSlideCacheEnsure(m, model);
  if (auto* own = static_cast<RZ_LAYOUT_CACHE*>(model->layout_cache)) {
    if (!own->clones) own->clones = shlist_new(m->pool, m->sub);
    if (own->clones) shlist_insert(own->clones, clone);
  }
  rzObjSlideCacheEnsure(in, clone);
  if (auto* cache = static_cast<RZ_LAYOUT_CACHE*>(clone->layout_cache)) cache->model = model;
}

extern "C" void rzCloneCommonSlots(RZ_INSTANCE* in, RZ_OBJECT* clone, RZ_OBJECT* model, RZ_OBJECT* counterpart) {
  if (!clone || !model) return;
  if (!counterpart) {
    clone->visible = rzCloneStatement(in, model->visible);
    clone->pointer = rzCloneStatement(in, model->pointer);
    return;
  }
  clone->visible = counterpart->visible;
  clone->pointer = counterpart->pointer;
  if (uint16_t* mark = shared_word(clone->visible)) *mark = 1;
  if (uint16_t* mark = shared_word(clone->pointer)) *mark = 1;
}

extern "C" char* rzCrosstabUniqueName(RZ_INSTANCE* in, const char* base, int number) {
  if (!base) return nullptr;
  auto taken = [in](const std::string& name) {
    return in->name_hash && shhash_search(in->name_hash, const_cast<char*>(name.c_str())) != nullptr;
  };
  int k = number > 0 ? number : 1;
  std::string name = number > 0 ? std::string(base) + "_" + std::to_string(k) : std::string(base);
  while (taken(name)) name = std::string(base) + "_" + std::to_string(number > 0 ? ++k : k++);
  return dup_text(in, name.c_str());
}

extern "C" RZ_OBJECT* rzCloneColumn(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                                    RZ_CROSSTAB_DEF*, uint16_t column, int) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COLUMN_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COLUMN_OBJ*>(model);
  const auto* a = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor);
  place(in, o, &c->x, &c->width, m->x, m->width, anchor, a ? a->x : nullptr, a ? a->width : nullptr);
  c->column = column;
  cell_parts(in, c, m, reinterpret_cast<const RZ_COLUMN_OBJ*>(first));
  c->protect = first ? share_or_copy(in, m->protect, reinterpret_cast<const RZ_COLUMN_OBJ*>(first)->protect)
                     : rzCloneStatement(in, m->protect);
  c->html_link = copy_link(in, m->html_link);
  c->edit_name = dup_text(in, m->edit_name);
  return o;
}

extern "C" RZ_OBJECT* rzCloneCompute(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                                     RZ_CROSSTAB_DEF*, const char* name, int number, int) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COMPUTE_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COMPUTE_OBJ*>(model);
  const auto* a = reinterpret_cast<const RZ_COMPUTE_OBJ*>(anchor);
  RZ_STATEMENT *ax = nullptr, *aw = nullptr;
  if (anchor && anchor->kind == RZ_OBJ_COLUMN) {
    ax = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor)->x;
    aw = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor)->width;
  } else if (a) {
    ax = a->x;
    aw = a->width;
  }
  place(in, o, &c->x, &c->width, m->x, m->width, anchor, ax, aw);
  cell_parts(in, c, m, reinterpret_cast<const RZ_COMPUTE_OBJ*>(first));
  // The expression is set when the regeneration ends (its compute list).
  c->expression = rzCloneStatement(in, m->expression);
  c->html_link = copy_link(in, m->html_link);
  const char* base = name ? name : model->name;
  o->name = number >= 1 ? rzCrosstabUniqueName(in, base, number) : dup_text(in, base);
  return o;
}

extern "C" RZ_OBJECT* rzCloneText(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* counterpart,
                                  const char* label, int group) {
  if (!anchor) return nullptr;
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_TEXT_OBJ));
  if (!o) return nullptr;
  auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_TEXT_OBJ*>(model);
  o->name = group == 0 ? dup_text(in, model->name) : rzCrosstabUniqueName(in, model->name, group);
  RZ_STATEMENT* anchor_x = anchor->kind == RZ_OBJ_COLUMN    ? reinterpret_cast<RZ_COLUMN_OBJ*>(anchor)->x
                           : anchor->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<RZ_COMPUTE_OBJ*>(anchor)->x
                           : anchor->kind == RZ_OBJ_TEXT    ? reinterpret_cast<RZ_TEXT_OBJ*>(anchor)->x
                                                            : m->x;
  t->x = copy_coordinate(in, anchor_x, RZ_UNIT_HORIZONTAL);
  t->y = copy_coordinate(in, m->y, RZ_UNIT_VERTICAL);
  t->height = copy_coordinate(in, m->height, RZ_UNIT_VERTICAL);
  t->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  const auto* cp = reinterpret_cast<const RZ_TEXT_OBJ*>(counterpart);
  if (cp) {
    t->font = share_font(cp->font);
    share_background(in, &t->background, m->background, cp->background);
    t->color = share_or_copy(in, m->color, cp->color);
    t->alignment = share_or_copy(in, m->alignment, cp->alignment);
    t->border = share_or_copy(in, m->border, cp->border);
    t->value_is_html = share_or_copy(in, m->value_is_html, cp->value_is_html);
  } else {
    t->font = copy_font(in, m->font);
    copy_background(in, &t->background, m->background);
    t->color = rzCloneStatement(in, m->color);
    t->alignment = rzCloneStatement(in, m->alignment);
    t->border = rzCloneStatement(in, m->border);
    t->value_is_html = rzCloneStatement(in, m->value_is_html);
  }
  t->html_link = copy_link(in, m->html_link);
  t->text = m->text ? static_cast<RZ_STATEMENT*>(rzExprCopy(in, m->text, label)) : nullptr;
  if (m->text && !t->text) t->text = rzCloneStatement(in, m->text);
  return o;
}

namespace {

RZ_OBJECT* plain_column(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COLUMN_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COLUMN_OBJ*>(model);
  c->x = copy_coordinate(in, m->x, RZ_UNIT_HORIZONTAL);
  c->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  cell_parts(in, c, m, static_cast<const RZ_COLUMN_OBJ*>(nullptr));
  c->protect = rzCloneStatement(in, m->protect);
  c->html_link = copy_link(in, m->html_link);
  c->edit_name = dup_text(in, m->edit_name);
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
  c->expression = rzCloneStatement(in, m->expression);
  c->html_link = copy_link(in, m->html_link);
  return o;
}

RZ_OBJECT* plain_text(RZ_INSTANCE* in, RZ_OBJECT* model) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_TEXT_OBJ));
  if (!o) return nullptr;
  auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_TEXT_OBJ*>(model);
  t->x = copy_coordinate(in, m->x, RZ_UNIT_HORIZONTAL);
  t->y = copy_coordinate(in, m->y, RZ_UNIT_VERTICAL);
  t->height = copy_coordinate(in, m->height, RZ_UNIT_VERTICAL);
  t->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  t->font = copy_font(in, m->font);
  copy_background(in, &t->background, m->background);
  t->color = rzCloneStatement(in, m->color);
  t->alignment = rzCloneStatement(in, m->alignment);
  t->border = rzCloneStatement(in, m->border);
  t->text = rzCloneStatement(in, m->text);
  t->value_is_html = rzCloneStatement(in, m->value_is_html);
  t->html_link = copy_link(in, m->html_link);
  return o;
}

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
  for (RZ_STATEMENT** s : {&b->file_name, &b->stretch, &b->invert, &b->border, &b->transparent_color, &b->rotation,
                           &b->page})
    *s = rzCloneStatement(in, *s);
  b->html_link = copy_link(in, b->html_link);
  return o;
}

}  // namespace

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
    // UNFINISHED: graphs and nested reports of a crosstab model are not
    // cloned yet (their attribute sets and argument lists wait for a copy
    // of their own); like table blobs, crosstabs, OLE objects, buttons and
    // group boxes they give no clone.
    default: break;
  }
  if (!clone) return nullptr;
  if (model->kind == RZ_OBJ_COMPUTE && computes) {
    const auto* mc = reinterpret_cast<const RZ_COMPUTE_OBJ*>(model);
    if (RZ_STATEMENT* copy = rzCloneStatement(in, mc->expression))
      computes->push_back({clone, nullptr, copy, mc->expression->kind});
  }
  rzCloneCommonSlots(in, clone, model, nullptr);
  clone->name = group == 0 ? dup_text(in, model->name) : rzCrosstabUniqueName(in, model->name, group);
  rzCloneRegister(in, clone, model);
  return clone;
}

extern "C" void rzCloneSortKeys(RZ_INSTANCE* in) {
  RZ_INSTANCE* m = model_of(in);
  const RZ_SORT_KEYS* keys = m && m->row_store ? m->row_store->sortKeys : nullptr;
  if (!keys || !in->row_store) return;
  const size_t size = offsetof(RZ_SORT_KEYS, keys) + sizeof(RZ_SORT_KEY) * (keys->count ? keys->count : 1);
  auto* copy = static_cast<RZ_SORT_KEYS*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!copy) return;
  memset(copy, 0, size);
  copy->count = keys->count;
  for (uint16_t i = 0; i < keys->count; ++i) {
    copy->keys[i].statement = rzCloneStatement(in, keys->keys[i].statement);
    copy->keys[i].descending = keys->keys[i].descending;
  }
  in->row_store->sortKeys = copy;
}
