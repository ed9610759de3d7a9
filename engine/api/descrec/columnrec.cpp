// The records of column and compute objects.
#include <string.h>

#include "core/api/rzeditstyle.h"
#include "core/api/rzshapes.h"
#include "descrec_local.h"

using namespace descrec;

namespace {

// The fields of the edit style: a drop-down child's definition and
// columns, an edit's format and focus rectangle, an edit mask's spin range,
// mask and focus rectangle; the first style bit that matches decides.
void style_fields(const RZ_COLUMN_OBJ* o, rzInfoColumnRecord* r) {
  // Without a style record the caller's zeros stand, ime_mode included, even when edit_style has a
  // bit set.
  if (!o->style_record) return;
  const uint32_t style = o->edit_style;
  if (style & RZ_STYLE_DDRZ) {
    const auto* d = static_cast<const RZ_DDRZ*>(o->style_record);
    r->dd_name = d->name;
    // The record shares this field with the edit mask's spin range, as the mask shares
    // edit_format_or_mask with the edit's format; a reader tells them apart by the record's
    // edit_style.
    r->dd_display_or_spin = d->display_column;
    r->dd_data_column = d->data_column;
    r->dd_percent_width = d->percent_width;
    r->dd_lines = d->lines;
  } else if (style & RZ_STYLE_EDIT) {
    const auto* e = static_cast<const RZ_EDITFIELD*>(o->style_record);
    r->edit_format_or_mask = text(e->format);
    r->focus_rectangle = static_cast<int16_t>(e->focus_rectangle);
  } else if (style & RZ_STYLE_EDITMASK) {
    const auto* m = static_cast<const RZ_EDITMASK*>(o->style_record);
    r->dd_display_or_spin = m->spin_range;
    r->edit_format_or_mask = text(m->mask);
    r->focus_rectangle = static_cast<int16_t>(m->focus_rectangle);
  } else {
    // Any other style leaves before the line below, so its ime_mode is reported as 0.
    return;
  }
  r->ime_mode = o->ime_mode;
}

}  // namespace

extern "C" {

KVEXPORT void KVAPI rzInfoColumn(rzInfoCursor*, RZ_OBJECT* object, rzInfoColumnRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(of_kind(object, RZ_OBJ_COLUMN));
  // The record is already cleared, so an object that of_kind turns down gives zeros throughout;
  // nothing is returned to tell the caller.
  if (!o) return;
  r->visible = text(o->header.visible);
  r->name = o->header.name;
  r->format = text(o->format);
  font_block(&r->font, o->font);
  background_block(&r->background, o->background);
  r->color = text(o->color);
  r->width = text(o->width);
  r->height = text(o->height);
  r->x = text(o->x);
  r->y = text(o->y);
  r->alignment = text(o->alignment);
  r->border = text(o->border);
  r->tag = text(o->header.tag);
  r->pointer = text(o->header.pointer);
  link_block(&r->link, o->html_link);
  r->edit_style = o->edit_style;
  r->edit_name = o->edit_name;
  style_fields(o, r);
  r->protect = text(o->protect);
  // Reported one higher than stored: 0 comes out as 1, 2 as 3.
  r->row_in_detail = o->row_in_detail + 1;
  r->limit = o->limit;
  r->column = o->column;
  // A tab value of 0 (kept as outside the tab order) reports ten times the
  // column number.
  const bool no_tab = o->tab_sequence == 0 || o->tab_sequence == RZ_TAB_NONE;
  // For column 7, a sequence of 0 or RZ_TAB_NONE gives 70, while a sequence of 20 stays 20. The
  // product is cut to 16 bits.
  r->tab_sequence = no_tab ? static_cast<uint16_t>(10 * o->column) : o->tab_sequence;
  r->picture_name = flag(o->column_flags & RZ_COLF_BITMAPNAME);
  r->accelerator = o->accelerator;
  layout_flags(&r->layout, o->header.flags);
  // Three of the bits come from column_flags, the right-to-left one from the header's object
  // flags, the same word layout_flags reads above.
  uint8_t bits = 0;
  if (o->column_flags & RZ_COLF_CRITERIA_REQUIRED) bits |= RZ_INFO_COLUMN_CRITERIA_REQUIRED;
  if (o->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT) bits |= RZ_INFO_COLUMN_CRITERIA_OVERRIDE_EDIT;
  if (o->column_flags & RZ_COLF_CROSSTAB_REPEAT) bits |= RZ_INFO_COLUMN_CROSSTAB_REPEAT;
  if (o->header.flags & RZ_OBJF_RIGHT_TO_LEFT) bits |= RZ_INFO_COLUMN_RIGHT_TO_LEFT;
  r->bits = bits;
}

KVEXPORT void KVAPI rzInfoCompute(rzInfoCursor*, RZ_OBJECT* object, rzInfoComputeRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_COMPUTE_OBJ*>(of_kind(object, RZ_OBJ_COMPUTE));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  font_block(&r->font, o->font);
  background_block(&r->background, o->background);
  r->color = text(o->color);
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->format = text(o->format);
  r->expression = text(o->expression);
  r->alignment = text(o->alignment);
  r->border = text(o->border);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  link_block(&r->link, o->html_link);
  // The engine's result kind is turned into the record's own type number: kind 1 (number) gives 2,
  // 6 (date) gives 3, 5 (time) stays 5 and any other gives 1.
  r->result_type = result_column_type(o->expression);
  layout_flags(&r->layout, o->h.flags);
  // A field of its own here, where a column's record carries it as a bit.
  r->crosstab_repeat = static_cast<int16_t>(o->crosstab_repeat);
}

}  // extern "C"
