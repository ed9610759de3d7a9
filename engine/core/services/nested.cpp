// The upkeep of nested-report children: marking them for layout, and
// dropping them when their report's definition changed.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "present/api/rzpresent.h"
#include "core/api/rzservices.h"
#include "rows/api/rzrowstore.h"

namespace {

int32_t primary_rows(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

// The report's band-slot index: its number within its kind of band - 1.
int32_t slot_index(const RZ_REPORT_OBJ* report) { return static_cast<int32_t>(report->report_number) - 1; }

RZ_NESTED_CHILD_RECORD* record_of(RZ_INSTANCE* in, RZ_REPORT_OBJ* report, int32_t row) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  const int32_t i = slot_index(report);
  if (i < 0 || !rzRowBandSlotGet(in, report->h.band, row, &slot, 0) || !slot) return nullptr;
  return static_cast<uint32_t>(i) < slot->count ? slot->records[i] : nullptr;
}

// Takes the record out of its row's slot array, which closes up behind it
// (and is freed when empty), and stores the array again.
void remove_from_slot(RZ_INSTANCE* in, RZ_REPORT_OBJ* report, int32_t row, RZ_NESTED_CHILD_RECORD* record) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  if (!rzRowBandSlotGet(in, report->h.band, row, &slot, 0) || !slot) return;
  uint32_t i = 0;
  while (i < slot->count && slot->records[i] != record) ++i;
  if (i == slot->count) return;
  memmove(&slot->records[i], &slot->records[i + 1], sizeof slot->records[0] * (slot->count - i - 1));
  if (--slot->count == 0) {
    kvstg_fee(in->pool, slot);
    slot = nullptr;
  }
  rzRowBandSlotSet(in, report->h.band, row, slot);
}

// Dropping a record: freed and taken out of its row, or zeroed but for its
// report and row.
void drop(RZ_INSTANCE* in, RZ_REPORT_OBJ* report, int32_t row, RZ_NESTED_CHILD_RECORD* record, bool remove) {
  if (remove) {
    remove_from_slot(in, report, row, record);
    kvstg_fee(in->pool, record);
    return;
  }
  RZ_OBJECT* kept_report = record->report;
  const int32_t kept_row = record->parent_row;
  memset(record, 0, sizeof *record);
  record->report = kept_report;
  record->parent_row = kept_row;
}

// The shown record loses its child's window (which ends the child); kept,
// it is made again for the report's template row without retrieving.
void drop_shown(RZ_INSTANCE* in, RZ_REPORT_OBJ* report, int32_t row, RZ_NESTED_CHILD_RECORD* record, bool remove) {
  if (record->head.child && record->head.child->window) DestroyWindow(record->head.child->window);
  drop(in, report, row, record, remove);
  if (remove) return;
  record->head.state |= RZ_NESTED_ROW_PLACEHOLDER;
  record->parent_row = report->template_row;
}

// Every row of a detail report: the shown row's record is collected, the
// others' children are emptied for their row and dropped at once.
RZ_NESTED_CHILD_RECORD* discard_detail_rows(RZ_INSTANCE* in, RZ_REPORT_OBJ* report, bool remove,
                                            int32_t* shown_row) {
  RZ_NESTED_CHILD_RECORD* shown = nullptr;
  RZ_BAND* band = report->h.band;
  for (int32_t r = 0; r < primary_rows(in); ++r) {
    RZ_INSTANCE* child = rzNestedSwitchTo(in, slot_index(report), r, band, &report->h);
    if (!child) continue;
    RZ_NESTED_CHILD_RECORD* record = record_of(in, report, r);
    if (record && r == report->template_row) {
      shown = record;
      *shown_row = r;
    } else if (record && !(child->row_store && child->row_store->shareOwner)) {
      rzResetAll(child, 0);
      drop(in, report, r, record, remove);
    }
    rzNestedLeave(child, r);
  }
  return shown;
}

int mark(RZ_INSTANCE* in, RZ_OBJECT* object, void*) {
  if (object->band != in->detail_band) return 0;
  RZ_REPORT_OBJ* report = reinterpret_cast<RZ_REPORT_OBJ*>(object);
  for (int32_t r = 0; r < primary_rows(in); ++r) {
    RZ_NESTED_CHILD_RECORD* record = record_of(in, report, r);
    if (record && record->head.child) record->head.state |= RZ_NESTED_ROW_LAYOUT;
  }
  return 0;
}

}  // namespace

extern "C" void rzMarkNestedChildren(RZ_INSTANCE* in) { rzForEachObject(in, nullptr, mark, RZ_OBJ_REPORT); }

extern "C" void rzDiscardNestedChildren(RZ_INSTANCE* in, RZ_OBJECT* object, int remove) {
  if (!object || object->kind != RZ_OBJ_REPORT || !(in->state2 & RZ_SF2_HAS_NESTED)) return;
  RZ_REPORT_OBJ* report = reinterpret_cast<RZ_REPORT_OBJ*>(object);
  RZ_NESTED_CHILD_RECORD* shown = nullptr;
  int32_t row = -1;
  if (object->band == in->detail_band) {
    shown = discard_detail_rows(in, report, remove != 0, &row);
  } else if (in->row_store && in->row_store->currentRow >= 0) {
    row = in->row_store->currentRow;
    shown = record_of(in, report, row);
  }
  if (shown) drop_shown(in, report, row, shown, remove != 0);
}
