// The shared steps of the regeneration's cloning files.
#ifndef KV_PERSIST_CROSSTAB_CLONE_LOCAL_H
#define KV_PERSIST_CROSSTAB_CLONE_LOCAL_H

#include <stddef.h>

#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "regen_local.h"

namespace rzclone {

// Declares the steps the cloning files combine and holds the part that columns and computes have
// in common. The pattern is the same throughout: with no first clone each slot gets its own copy,
// and with one the slot may point at the first clone's statement, whose mark is then set. The
// horizontal slots are left to the caller, since they differ from one grid column to the next.
char* dup_text(RZ_INSTANCE* in, const char* text);
RZ_STATEMENT* share_or_copy(RZ_INSTANCE* in, RZ_STATEMENT* model, RZ_STATEMENT* first);
RZ_STATEMENT* copy_coordinate(RZ_INSTANCE* in, const RZ_STATEMENT* slot, uint16_t unit_kind);
void set_coordinate(RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t units, bool horizontal);
int32_t units_of(const RZ_STATEMENT* slot);
RZ_FONT* copy_font(RZ_INSTANCE* in, const RZ_FONT* font);
RZ_FONT* share_font(RZ_FONT* font);
void copy_background(RZ_INSTANCE* in, RZ_BACKGROUND* to, const RZ_BACKGROUND& from);
void share_background(RZ_INSTANCE* in, RZ_BACKGROUND* to, const RZ_BACKGROUND& model, const RZ_BACKGROUND& first);
void copy_pen(RZ_INSTANCE* in, RZ_PEN* pen);
void copy_brush(RZ_INSTANCE* in, RZ_BRUSH* brush);
RZ_HTML_LINK* copy_link(RZ_INSTANCE* in, const RZ_HTML_LINK* link);
void* copy_edit_style(RZ_INSTANCE* in, uint32_t edit_style, const void* record);
RZ_OBJECT* copy_into(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_BAND* band, size_t size);
RZ_OBJECT* clone_base(RZ_INSTANCE* in, RZ_OBJECT* model, size_t size);
bool lead_byte(unsigned char c);
void fill_plain_text(RZ_INSTANCE* in, RZ_OBJECT* o, RZ_OBJECT* model);

// The statement marked as belonging to another object.
inline RZ_STATEMENT* mark_shared(RZ_STATEMENT* s) {
  // The pointer comes back unchanged, so a slot can be marked and assigned in one step; null stays
  // null.
  if (uint16_t* mark = rzStatementSharedMark(s)) *mark = 1;
  return s;
}

// What a column and a compute have alike: the vertical slots, the font,
// the background and the attribute statements, own or shared with the
// first clone.
template <class T>
void cell_parts(RZ_INSTANCE* in, T* clone, const T* model, const T* first) {
  // The first column group has nothing to share with and makes the copies that later groups point
  // at, so it must be cloned first.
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
  // Shared without looking at the model's tree: copy_coordinate has already turned integer
  // coordinates into constants, and every clone of a model has the same vertical place.
  clone->y = mark_shared(first->y);
  clone->height = mark_shared(first->height);
  clone->font = share_font(first->font);
  // From here on each slot is judged alone: a constant in the model is shared, an expression is
  // copied for this clone.
  share_background(in, &clone->background, model->background, first->background);
  clone->color = share_or_copy(in, model->color, first->color);
  clone->alignment = share_or_copy(in, model->alignment, first->alignment);
  clone->border = share_or_copy(in, model->border, first->border);
  clone->format = share_or_copy(in, model->format, first->format);
  clone->value_is_html = share_or_copy(in, model->value_is_html, first->value_is_html);
}

// The control's crosstab model.
inline RZ_INSTANCE* model_of(RZ_INSTANCE* in) { return in->crosstab_definition; }

}  // namespace rzclone

#endif
