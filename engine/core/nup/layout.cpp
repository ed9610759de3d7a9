// The label layout: one copy of every detail object per label cell.
#include "core/api/rzgeometry.h"
#include "core/api/rzparser.h"
#include "core/api/rzunits.h"
#include "core/nup/nup_local.h"

namespace {

// A statement every copy may hold: marked shared, so that giving a copy
// back leaves it.
RZ_STATEMENT* shared_statement(RZ_INSTANCE* in, const char* text) {
  RZ_STATEMENT* s = rzParseExpr(in, text, RZX_STMT_INT);
  if (s && s->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(s)->shared = 1;
  return s;
}

}  // namespace

extern "C" int32_t rzBuildLabelLayout(RZ_INSTANCE* in) {
  in->state1 |= RZ_SF1_PRINT_PREVIEW;
  const int32_t flat = rzPixelsToUnitsY(in, 0);
  if (in->summary_band) in->summary_band->height = flat;
  if (in->footer_band) in->footer_band->height = flat;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) b->height = flat;
  const int32_t group_height = in->header_bands ? in->header_bands->height : flat;
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    if (g->header) g->header->height = group_height;
    if (g->trailer) g->trailer->height = group_height;
  }

  const int32_t n = nup::label_cells(in);
  in->rows_per_detail = n > 0 ? n : 1;
  // Shown while the copy's row exists: getrow() of a copy reads its own
  // row offset. One pair serves every build, so that laying the labels
  // out again does not grow the pool.
  if (!in->label_shown) in->label_shown = shared_statement(in, "1\tif(getrow()>rowcount(),0,1)");
  if (!in->label_never) in->label_never = shared_statement(in, "0");
  RZ_STATEMENT* shown = in->label_shown;
  RZ_STATEMENT* never = in->label_never;

  if (RZ_BAND* detail = in->detail_band) {
    RZ_OBJECT* next = nullptr;
    for (RZ_OBJECT* o = detail->first_object; o && !(o->flags & RZ_OBJF_GENERATED); o = next) {
      o->visible = nullptr;
      for (int32_t k = 0; k < n; ++k) rzLabelCloneObject(in, o, k, shown, never);
      o->visible = never;
      next = o->next;
    }
    const RZ_LABEL_SETTINGS& l = in->label;
    detail->height = (l.rows_spacing + l.height) * l.rows;
  }
  return rzComputeContentWidth(in);
}
