// One label copy of a detail object: its own record, layout cache and
// constant position slots, moved into its label cell, tied to its row
// offset and cut to the cell.
#include <math.h>
#include <string.h>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzentries.h"
#include "core/nup/nup_local.h"
#include "kvstg.h"

namespace {

// The record size of each kind, the header included; 0 for an unknown
// kind.
uint32_t record_size(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_BITMAP: return sizeof(RZ_BITMAP_OBJ);
    case RZ_OBJ_COLUMN: return sizeof(RZ_COLUMN_OBJ);
    case RZ_OBJ_COMPUTE: return sizeof(RZ_COMPUTE_OBJ);
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: return sizeof(RZ_SHAPE_OBJ);
    case RZ_OBJ_LINE: return sizeof(RZ_LINE_OBJ);
    case RZ_OBJ_TEXT: return sizeof(RZ_TEXT_OBJ);
    case RZ_OBJ_TABLEBLOB: return sizeof(RZ_TABLEBLOB_OBJ);
    case RZ_OBJ_GRAPH: return sizeof(RZ_GRAPH_OBJ);
    case RZ_OBJ_CROSSTAB: return sizeof(RZ_CROSSTAB_OBJ);
    case RZ_OBJ_REPORT: return sizeof(RZ_REPORT_OBJ);
    case RZ_OBJ_OLE: return sizeof(RZ_OLE_OBJ);
    case RZ_OBJ_BUTTON: return sizeof(RZ_BUTTON_OBJ);
    case RZ_OBJ_GROUPBOX: return sizeof(RZ_GROUPBOX_OBJ);
    default: return 0;
  }
}

// The slot's value in units for the evaluation row: an expression
// evaluated (null takes the constant), else the constant.
int32_t value_units(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  if (!slot || slot->kind != RZX_STMT_INT) return 0;
  int32_t constant = reinterpret_cast<RZ_STMT_INT_T*>(slot)->constant;
  if (!slot->tree) return constant;
  RZ_EVAL_CONTEXT context = {in, in->eval_row, in->row_store};
  double value = rzEvalNumber(slot, &context);
  return value == RZ_NULL_NUMBER ? constant : static_cast<int32_t>(trunc(value));
}

// Replaces the slot by the copy's own constant holding its value for row 0
// moved by shift units. False when no copy could be made.
bool own_slot(RZ_INSTANCE* in, RZ_STATEMENT** slot, bool horizontal, int32_t shift) {
  RZ_STATEMENT* before = *slot;
  int32_t units = value_units(in, before);
  rzCopySlotXY(in, slot, horizontal);
  if (*slot == before) return false;
  nup::set_slot_units(in, *slot, units + shift);
  return true;
}

// A shared copy of the statement reading row offset k, in its place.
// False when the statement could not be copied.
bool own_expression(RZ_INSTANCE* in, RZ_STATEMENT** slot, int16_t k) {
  if (!*slot) return true;
  void* copy = rzExprCopyShared(in, *slot);
  *slot = static_cast<RZ_STATEMENT*>(copy);
  if (!copy) return false;
  rzExprSetRowOffset(in, copy, k);
  return true;
}

}  // namespace

extern "C" void rzLabelCloneObject(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t k, RZ_STATEMENT* shown,
                                   RZ_STATEMENT* never) {
  RZ_BAND* band = in->detail_band;
  uint32_t size = record_size(object->kind);
  if (!band || !size) return;
  RZ_OBJECT* clone = static_cast<RZ_OBJECT*>(kvstg_alc(in->pool, size, in->sub));
  if (!clone) return;
  memcpy(clone, object, size);
  clone->next = clone->previous = nullptr;
  clone->band = band;
  clone->flags |= RZ_OBJF_GENERATED;
  clone->layout_cache = nullptr;
  if (rzLayoutCacheMake(in, clone)) static_cast<RZ_LAYOUT_CACHE*>(clone->layout_cache)->label = uint16_t(k + 1);
  if (clone->kind != RZ_OBJ_COLUMN && !clone->visible) clone->visible = shown;

  int32_t row, column;
  nup::cell_of(in, k, &row, &column);
  const RZ_LABEL_SETTINGS& l = in->label;
  const int32_t across = (l.width + l.columns_spacing) * column;
  const int32_t down = (l.height + l.rows_spacing) * row;
  const bool line = clone->kind == RZ_OBJ_LINE;

  // Every pointer the copy is to own is replaced by its own copy; after a
  // failure the ones not yet replaced are cleared, so that giving the copy
  // back frees only what is its own.
  RZ_OBJECT_SLOTS slots;
  const bool geometry = rzObjectSlots(clone, &slots) != 0;
  RZ_STATEMENT** expression =
      clone->kind == RZ_OBJ_COMPUTE ? &reinterpret_cast<RZ_COMPUTE_OBJ*>(clone)->expression : nullptr;
  const int32_t saved_row = in->eval_row;
  in->eval_row = 0;
  bool owned = true;
  for (int i = 0; geometry && i < 4; ++i) {
    // x, y, width, height: even slots across, odd ones down; a line moves
    // both of its ends.
    const bool horizontal = i % 2 == 0;
    const int32_t shift = i < 2 || line ? (horizontal ? across : down) : 0;
    if (owned) owned = own_slot(in, slots.position[i], horizontal, shift);
    if (!owned) *slots.position[i] = nullptr;
  }
  in->eval_row = saved_row;
  if (expression) {
    if (owned) owned = own_expression(in, expression, int16_t(k));
    else *expression = nullptr;
  }
  if (owned) owned = own_expression(in, &clone->visible, int16_t(k));
  else clone->visible = nullptr;
  if (!owned) {
    rzLabelCloneFree(in, clone);
    return;
  }

  if (clone->kind == RZ_OBJ_COLUMN) reinterpret_cast<RZ_COLUMN_OBJ*>(clone)->row_in_detail = k;
  if (clone->kind == RZ_OBJ_TABLEBLOB) reinterpret_cast<RZ_TABLEBLOB_OBJ*>(clone)->index = uint16_t(k);
  if (geometry && line)
    rzLabelClipLine(in, clone, row, column, *slots.position[0], *slots.position[1], *slots.position[2],
                    *slots.position[3]);
  else if (geometry)
    rzLabelClipObject(in, clone, row, column, *slots.position[0], *slots.position[1], *slots.position[2],
                      *slots.position[3], never);

  clone->previous = band->last_object;
  if (band->last_object) band->last_object->next = clone;
  else band->first_object = clone;
  band->last_object = clone;
}
