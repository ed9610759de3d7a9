// Repeated-value suppression of the sparse objects: in a row that may
// leave values blank, each object of the list in turn is marked while its
// value repeats the row above and every object before it repeated too.
#include <string.h>
#include <windows.h>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "groups_local.h"
#include "rows/api/rzitem.h"
#include "shdec.h"

namespace {

// BothNull is kept apart from Equal because the caller then leaves the object's mark alone instead
// of setting it.
enum class Same { Equal, Different, BothNull };

// The object's values in rows r and r - 1 compared.
Same compare_column(RZ_INSTANCE* in, uint16_t column, int32_t r) {
  RZ_ROW_STORE* store = in->row_store;
  // A column number outside 1 to cellCount - 1 counts as a repeat, so it does not end the hiding
  // of the objects after it.
  if (column < 1 || column >= store->cellCount) return Same::Equal;
  const int16_t c = static_cast<int16_t>(column);
  void* a = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, store->primaryRows[r][c]);
  void* b = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, store->primaryRows[r - 1][c]);
  Same same = Same::Equal;
  if (!a || !b) {
    same = !a && !b ? Same::BothNull : Same::Different;
  } else {
    // Stays true for a column type without a case below, so two present values of such a type
    // count as a repeat.
    bool equal = true;
    switch (store->column[c].type) {
      case RZ_TYPE_CHAR:
      case RZ_TYPE_TIMESTAMP: equal = lstrcmpA(static_cast<char*>(a), static_cast<char*>(b)) == 0; break;
      case RZ_TYPE_NUMBER: equal = *static_cast<double*>(a) == *static_cast<double*>(b); break;
      case RZ_TYPE_REAL: equal = *static_cast<float*>(a) == *static_cast<float*>(b); break;
      case RZ_TYPE_DATETIME:
        equal = rzCompareDateTime(static_cast<SH_TIME*>(a), static_cast<SH_TIME*>(b)) == 0;
        break;
      case RZ_TYPE_DATE: equal = rzCompareDate(static_cast<SH_TIME*>(a), static_cast<SH_TIME*>(b)) == 0; break;
      case RZ_TYPE_TIME: equal = rzCompareTime(static_cast<SH_TIME*>(a), static_cast<SH_TIME*>(b)) == 0; break;
      case RZ_TYPE_DECIMAL:
        equal = CompareDecimal(static_cast<SH_DEC*>(a), static_cast<SH_DEC*>(b)) == 0;
        break;
      case RZ_TYPE_LONG:
      case RZ_TYPE_ULONG: equal = *static_cast<uint32_t*>(a) == *static_cast<uint32_t*>(b); break;
      default: break;
    }
    same = equal ? Same::Equal : Same::Different;
  }
  // Released only now, as the comparison above reads through both pointers.
  if (a) rzItemRelease(store, in->pool, c, store->storageMode, a);
  if (b) rzItemRelease(store, in->pool, c, store->storageMode, b);
  return same;
}

// Moves the control's eval_row and leaves it there; the caller restores it and frees the text.
char* display_text(RZ_INSTANCE* in, RZ_OBJECT* compute, int32_t row) {
  in->eval_row = row;
  int32_t length = 0;
  return rzComputeDisplayText(in, compute, &length);
}

// Compares what the reader would see, not the underlying values: upper(a) over 'A' and 'a' gives
// the same text, so the second row is a repeat.
Same compare_compute(RZ_INSTANCE* in, RZ_OBJECT* compute, int32_t r) {
  const int32_t kept = in->eval_row;
  char* a = display_text(in, compute, r);
  char* b = display_text(in, compute, r - 1);
  in->eval_row = kept;
  Same same = !a || !b ? (!a && !b ? Same::BothNull : Same::Different)
                       : lstrcmpA(a, b) == 0 ? Same::Equal : Same::Different;
  kvstg_fee(in->pool, a);
  kvstg_fee(in->pool, b);
  return same;
}

uint32_t line_of(const RZ_ROW_STORE* store, int32_t r) {
  const RZ_ROW_LEVEL* level = rzgroups::level_at(store, r);
  return level ? level->line : 0;
}

uint32_t page_of(const RZ_ROW_STORE* store, int32_t r) {
  const RZ_ROW_LEVEL* level = rzgroups::level_at(store, r);
  return level ? level->page : 0;
}

// A row shows every value: the first row shown, a row that starts a group
// (but in a crosstab), the first row of a line across and the first row of
// a page.
bool may_suppress(const RZ_INSTANCE* in, int32_t r) {
  const RZ_ROW_STORE* store = in->row_store;
  // Ruling out row 0 here also keeps r - 1 a valid index in the checks below and in the value
  // comparisons.
  if (r <= 0 || r == store->firstVisible) return false;
  const RZ_ROW_LEVEL* level = rzgroups::level_at(store, r);
  // Only a header counts: a row that merely ends a run has a break record too, with just its
  // trailer set, and may still hide values.
  if (level && level->groupBreak && level->groupBreak->header && in->presentation_style != RZ_STYLE_CROSSTAB)
    return false;
  if (in->rows_per_detail > 1 && line_of(store, r) != line_of(store, r - 1)) return false;
  // With pages 1, 1, 2 on three equal rows, the second may hide its values and the third shows
  // them all.
  if (in->groups && page_of(store, r) != page_of(store, r - 1)) return false;
  return true;
}

}  // namespace

// The marks lie on the objects, not on the rows, so they describe the last row checked; the check
// has to run for a row before its marks are read. A row out of range leaves them untouched.
extern "C" void rzSuppressRepeatCheck(RZ_INSTANCE* in, int32_t r) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || r < 0 || r >= store->primaryCount || !in->sparse_columns) return;
  const bool may = may_suppress(in, r);
  bool still_equal = true;
  auto** objects = static_cast<RZ_OBJECT**>(in->sparse_columns);
  for (int16_t i = 0; i < in->sparse_count; ++i) {
    RZ_OBJECT* o = objects[i];
    if (!o) continue;
    // Once one object differs, the rest are shown without being compared: after x, p, 1 the row x,
    // q, 1 hides only x, although the 1 repeats as well.
    if (!may || !still_equal) {
      o->flags &= static_cast<uint16_t>(~RZ_OBJF_REPEAT_HIDDEN);
      continue;
    }
    // An object that is neither a column nor a compute keeps this value and is hidden as a repeat.
    Same same = Same::Equal;
    if (o->kind == RZ_OBJ_COLUMN)
      same = compare_column(in, rzObjectColumn(o), r);
    else if (o->kind == RZ_OBJ_COMPUTE)
      same = compare_compute(in, o, r);
    switch (same) {
      case Same::Equal: o->flags |= RZ_OBJF_REPEAT_HIDDEN; break;
      case Same::Different:
        o->flags &= static_cast<uint16_t>(~RZ_OBJF_REPEAT_HIDDEN);
        still_equal = false;
        break;
      // still_equal holds too, so later objects can still be hidden: with null, p in two rows
      // running, the first object stays shown if it was, and p is hidden.
      case Same::BothNull: break;  // the mark stays as it was
    }
  }
}
