// The common parts of cloning a crosstab model's objects into the
// displayed control: statements, fonts, attribute sets and links copied
// or shared with the first group's clone (a shared one carries its shared
// mark and is freed once by the next regeneration's cleanup), the record
// appended to the band of the same role, the clone's model link and its
// model's clone list, and unique names.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "clone_local.h"
#include "core/api/rzeditstyle.h"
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

namespace rzclone {

// Builds a clone in steps that the placing code combines. clone_base finds the control's band
// matching the model's and copy_into appends a raw copy there; the caller then replaces each
// pointer the copy still has in common with the model. A slot gets either its own copy through
// rzCloneStatement or the first clone's statement with its shared mark set. That mark carries
// ownership: whoever sets it leaves the freeing to the next cleanup. rzCloneRegister ties clone
// and model together afterwards, and the cleanup relies on that link to find edit-style records.
char* dup_text(RZ_INSTANCE* in, const char* text) { return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr; }

// The first clone's statement, marked shared, when the model's is a
// constant; otherwise a copy of the model's.
RZ_STATEMENT* share_or_copy(RZ_INSTANCE* in, RZ_STATEMENT* model, RZ_STATEMENT* first) {
  if (!model) return nullptr;
  // A null first clone, or one of a kind without a mark field, gives a null mark, and the model is
  // copied instead. Sharing needs the mark, since it is what keeps two owners from freeing one
  // statement.
  uint16_t* mark = rzStatementSharedMark(first);
  // The model decides whether the slot is constant (no tree), but the first clone's statement is
  // what gets shared, never the model's own, which belongs to another control.
  if (!model->tree && first && mark) {
    *mark = 1;
    return first;
  }
  return rzCloneStatement(in, model);
}

// A coordinate of its own: the model's current value as a constant.
RZ_STATEMENT* copy_coordinate(RZ_INSTANCE* in, const RZ_STATEMENT* slot, uint16_t unit_kind) {
  // Statements of another kind, and null, take the general copy and keep their expression if they
  // have one.
  if (!slot || slot->kind != RZX_STMT_INT) return rzCloneStatement(in, slot);
  const auto* from = reinterpret_cast<const RZ_STMT_INT_T*>(slot);
  auto* s = static_cast<RZ_STMT_INT_T*>(kvstg_alc(in->pool, sizeof(RZ_STMT_INT_T), in->sub));
  if (!s) return nullptr;
  // Zeroing leaves the tree null and the shared mark at 0, so the new statement is a constant
  // owned by its clone even when the slot copied from was shared or had an expression.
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
  // Expects a statement the clone owns alone: the value is changed in place, so a shared one would
  // move every clone that uses it.
  if (!slot || slot->kind != RZX_STMT_INT) return;
  auto* s = reinterpret_cast<RZ_STMT_INT_T*>(slot);
  s->constant = units;
  // The cached value is in pixels while the constant is in control units, so both have to change
  // together.
  s->cached = horizontal ? rzUnitsToPixelsX(in, units) : rzUnitsToPixelsY(in, units);
  char text[24];
  snprintf(text, sizeof text, "%ld", static_cast<long>(units));
  // The source text is kept in step with the value. "950" fits over "1200" and reuses its memory;
  // "1200" does not fit over "95", so the old text is freed and a new one made.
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
  // Each slot is copied on its own; the zeroed record has shared at 0, so this font is freed with
  // its clone.
  for (int i = 0; i < 12; ++i) to[i] = rzCloneStatement(in, from[i]);
  f->width_ratio = font->width_ratio;
  return f;
}

// The first clone's font shared: the record and its statements marked so
// that neither clone frees them.
RZ_FONT* share_font(RZ_FONT* font) {
  if (!font) return nullptr;
  // Setting the marks again for a third or later clone changes nothing, as they are flags and not
  // counts of users.
  font->shared = 1;
  RZ_STATEMENT** slots = &font->charset;
  for (int i = 0; i < 12; ++i)
    if (uint16_t* mark = rzStatementSharedMark(slots[i])) *mark = 1;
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
  // The pen comes in holding the pointers copied from the model, and each is replaced in place by
  // a copy of what it points at.
  pen->style = rzCloneStatement(in, pen->style);
  pen->width = rzCloneStatement(in, pen->width);
  pen->color = rzCloneStatement(in, pen->color);
  // The cache pointer came along with the copied bytes and belongs to the model; dropping it keeps
  // the clone from using or releasing it.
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
  // Brings over the plain fields and the argument count. Every pointer in the copied bytes is
  // still the model's, so the link, the target, the text and each argument are replaced below.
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

// A record of the column's own in place of the model column's edit-style
// record, by the style its flags name: texts copied as texts, expressions
// deep-copied. Null when the style keeps no record.
void* copy_edit_style(RZ_INSTANCE* in, uint32_t edit_style, const void* record) {
  if (!record) return nullptr;
  auto made = [in](size_t size) {
    void* r = kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub);
    // Fields a case below does not copy therefore stay null or zero.
    if (r) memset(r, 0, size);
    return r;
  };
  // The style bits choose the type the untyped record is cast to, so edit_style and record must
  // come from the same column.
  switch (edit_style & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT: {
      const auto* from = static_cast<const RZ_EDITFIELD*>(record);
      auto* to = static_cast<RZ_EDITFIELD*>(made(sizeof(RZ_EDITFIELD)));
      if (!to) return nullptr;
      to->format = rzCloneStatement(in, from->format);
      to->focus_rectangle = from->focus_rectangle;
      return to;
    }
    case RZ_STYLE_CHECKBOX: {
      const auto* from = static_cast<const RZ_CHECKBOX*>(record);
      auto* to = static_cast<RZ_CHECKBOX*>(made(sizeof(RZ_CHECKBOX)));
      if (!to) return nullptr;
      to->text = dup_text(in, from->text);
      to->on = dup_text(in, from->on);
      to->off = dup_text(in, from->off);
      to->other = dup_text(in, from->other);
      return to;
    }
    case RZ_STYLE_DDRZ: {
      // The presentation's own words start empty for the copy.
      const auto* from = static_cast<const RZ_DDRZ*>(record);
      auto* to = static_cast<RZ_DDRZ*>(made(sizeof(RZ_DDRZ)));
      if (!to) return nullptr;
      to->name = dup_text(in, from->name);
      to->display_column = dup_text(in, from->display_column);
      to->data_column = dup_text(in, from->data_column);
      to->percent_width = from->percent_width;
      to->lines = from->lines;
      return to;
    }
    case RZ_STYLE_EDITMASK: {
      const auto* from = static_cast<const RZ_EDITMASK*>(record);
      auto* to = static_cast<RZ_EDITMASK*>(made(sizeof(RZ_EDITMASK)));
      if (!to) return nullptr;
      to->mask = rzCloneStatement(in, from->mask);
      to->spin_range = dup_text(in, from->spin_range);
      to->focus_rectangle = from->focus_rectangle;
      to->spin_increment = from->spin_increment;
      return to;
    }
    // With null the clone's column drops the model's record pointer it got from the raw copy,
    // instead of holding a record it doesn't own.
    default: return nullptr;
  }
}

// The common steps: a record of the model's kind appended to the target
// band, without links, name, visible, tag and pointer slots.
RZ_OBJECT* copy_into(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_BAND* band, size_t size) {
  auto* o = static_cast<RZ_OBJECT*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!o) return nullptr;
  // size must be that of the structure for the model's kind. The slots peculiar to the kind still
  // point into the model after this and must all be replaced by the caller.
  memcpy(o, model, size);
  o->next = nullptr;
  // The cache is the model's; rzCloneRegister makes one for the clone.
  o->layout_cache = nullptr;
  o->visible = o->tag = o->pointer = nullptr;
  o->name = nullptr;
  o->band = band;
  // Appending at the tail fixes the order in which clones are placed: with A and B in the band, a
  // new C gets B as its previous, and that is where the placing code looks for the preceding cell.
  // In an empty band C becomes both first and last.
  o->previous = band->last_object;
  if (band->last_object) {
    band->last_object->next = o;
  } else {
    band->first_object = o;
  }
  band->last_object = o;
  return o;
}

RZ_OBJECT* clone_base(RZ_INSTANCE* in, RZ_OBJECT* model, size_t size) {
  RZ_BAND* band = rzCloneTargetBand(in, model);
  return band ? copy_into(in, model, band, size) : nullptr;
}

// These are the lead byte ranges of Shift-JIS. Text scans step over two bytes at a time there
// because a second byte can equal an ASCII character: in 0x83 0x40 the 0x40 is not an "@".
bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A text's own copies of every slot of the model text.
void fill_plain_text(RZ_INSTANCE* in, RZ_OBJECT* o, RZ_OBJECT* model) {
  // The text must already be a raw copy made by copy_into, and what its slots hold is overwritten
  // without being freed, as it is the model's.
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
}

}  // namespace rzclone

extern "C" uint16_t* rzStatementSharedMark(RZ_STATEMENT* s) {
  if (!s) return nullptr;
  // The kind tells which structure the header begins, and so where the mark lies. A null answer
  // means the statement cannot be marked, and share_or_copy then copies it.
  switch (s->kind) {
    case RZX_STMT_INT: return &reinterpret_cast<RZ_STMT_INT_T*>(s)->shared;
    case RZX_STMT_STR: return &reinterpret_cast<RZ_STMT_STR_T*>(s)->shared;
    case RZX_STMT_FORMAT: return &reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->shared;
    case RZX_STMT_POINTER: return &reinterpret_cast<RZ_STMT_POINTER_T*>(s)->shared;
    default: return nullptr;
  }
}

extern "C" RZ_STATEMENT* rzCloneStatement(RZ_INSTANCE* in, const RZ_STATEMENT* s) {
  if (!s) return nullptr;
  if (void* copy = rzExprCopy(in, s, nullptr)) return static_cast<RZ_STATEMENT*>(copy);
  // A statement with an expression that could not be copied gives null; copying its bytes would
  // leave two statements owning one tree.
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
      // The copy has one owner even if the original is shared; a mark carried over would keep it
      // from being freed with its clone.
      t->shared = 0;
      // The field still holds the original's pointer from the raw copy, so this reads the
      // original's text and stores a new one.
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
      // The record belongs to the original and is not copied.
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
  // Single bands are matched by role. Header bands are matched by position and groups by walking
  // both lists in step, so the control's lists must already follow the model's order.
  if (band == m->detail_band) return in->detail_band;
  if (band == m->footer_band) return in->footer_band;
  if (band == m->background_band) return in->background_band;
  if (band == m->foreground_band) return in->foreground_band;
  if (band == m->summary_band) return in->summary_band;
  int position = 0;
  for (RZ_BAND* b = m->header_bands; b; b = b->next, ++position)
    if (b == band) {
      // A model band at position 2, the third, is reached by two steps along the control's list; a
      // shorter list ends in null.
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
    // The list is created with the first clone, from the model's pool, because it hangs on the
    // model's cache.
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
  // Both pointers are taken as they are, constant or expression, unlike share_or_copy. The
  // counterpart's slots must therefore be filled before later clones are made.
  clone->visible = counterpart->visible;
  clone->pointer = counterpart->pointer;
  if (uint16_t* mark = rzStatementSharedMark(clone->visible)) *mark = 1;
  if (uint16_t* mark = rzStatementSharedMark(clone->pointer)) *mark = 1;
}

extern "C" char* rzCrosstabUniqueName(RZ_INSTANCE* in, const char* base, int number) {
  if (!base) return nullptr;
  auto taken = [in](const std::string& name) {
    // The name is only looked up, not entered, so a clone must be in the name hash before the next
    // name is asked for. Without a hash the first candidate is accepted.
    return in->name_hash && shhash_search(in->name_hash, const_cast<char*>(name.c_str())) != nullptr;
  };
  int k = number > 0 ? number : 1;
  // With base "total" and number 2 the candidates are "total_2", "total_3" and so on; with number
  // 0 they are "total", "total_1", "total_2".
  std::string name = number > 0 ? std::string(base) + "_" + std::to_string(k) : std::string(base);
  while (taken(name)) name = std::string(base) + "_" + std::to_string(number > 0 ? ++k : k++);
  return dup_text(in, name.c_str());
}

