// Binding the one child control of a report object to a parent row: the
// row's record lends the child its buffers and pages while the child is
// entered, and takes them back only when the changer stores them back.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzservices.h"
#include "kvstg.h"
#include "nested_local.h"
#include "present/api/rzlayout.h"
#include "present/api/rzscroll.h"

namespace rznested {

void record_to_child(RZ_NESTED_CHILD_RECORD* rec, RZ_INSTANCE* child, bool own_retrieve) {
  RZ_ROW_STORE* s = child->row_store;
  RZ_NESTED_CHILD* ctx = child->nested_child;
  s->primaryCount = rec->primary_count;
  s->primaryCapacity = rec->primary_capacity;
  s->primaryRows = static_cast<RZ_ROW**>(rec->primary_rows);
  child->pages = static_cast<RZ_PAGE_RECORD*>(rec->pages);
  child->page_last = rec->pages ? rec->page_last : -1;
  child->page_counter = rec->last_page;
  ctx->parent_row = rec->parent_row;
  ctx->extra_height = rec->extra_height;
  ctx->x = rec->x;
  ctx->y_display = rec->y_display;
  ctx->y_device = rec->y_device;
  ctx->band_kind = rec->band_kind;
  ctx->height = rec->height;
  if (own_retrieve) return;
  s->filtered.count = static_cast<int32_t>(rec->filter_buffer[0]);
  s->filtered.capacity = static_cast<int32_t>(rec->filter_buffer[1]);
  s->filtered.rows = reinterpret_cast<RZ_ROW**>(static_cast<uintptr_t>(rec->filter_buffer[2]));
  s->filterState = static_cast<uint16_t>(rec->filter_buffer[3]);
  s->deleted.count = rec->delete_count;
  s->deleted.capacity = rec->delete_capacity;
  s->deleted.rows = static_cast<RZ_ROW**>(rec->delete_rows);
  s->retrieveArgs = static_cast<RZ_RETRIEVE_ARGS*>(rec->retrieve_args);
}

void child_to_record(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD* rec) {
  RZ_ROW_STORE* s = child->row_store;
  rec->primary_count = s->primaryCount;
  rec->primary_capacity = s->primaryCapacity;
  rec->primary_rows = s->primaryRows;
  rec->filter_buffer[0] = static_cast<uint32_t>(s->filtered.count);
  rec->filter_buffer[1] = static_cast<uint32_t>(s->filtered.capacity);
  rec->filter_buffer[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s->filtered.rows));
  rec->filter_buffer[3] = s->filterState;
  rec->delete_count = s->deleted.count;
  rec->delete_capacity = s->deleted.capacity;
  rec->delete_rows = s->deleted.rows;
  // The record owns the arguments (the store forgets them when the child
  // is left). Arguments the store replaced while it held the record's
  // were freed by the replacement.
  if (s->retrieveArgs) rec->retrieve_args = s->retrieveArgs;
}

void child_empty(RZ_INSTANCE* child) {
  RZ_ROW_STORE* s = child->row_store;
  if (s) {
    s->primaryCount = s->primaryCapacity = 0;
    s->primaryRows = nullptr;
    s->deleted = RZ_ROW_BUFFER{0, 0, nullptr};
    s->filtered = RZ_ROW_BUFFER{0, 0, nullptr};
    s->filterState = 0;
    s->retrieveArgs = nullptr;
    s->firstVisible = s->lastVisible = -1;
  }
  child->pages = nullptr;
  child->page_last = -1;
  child->page_counter = 0;
}

}  // namespace rznested

using namespace rznested;

extern "C" RZ_INSTANCE* rzNestedSwitchTo(RZ_INSTANCE* parent, int32_t index, int32_t row, RZ_BAND* band,
                                         RZ_OBJECT*) {
  if (!parent || row == -1) return nullptr;
  RZ_NESTED_CHILD_RECORD* rec = record_at(parent, index, row, band);
  if (!rec || !rec->head.child || !rzInstanceIsLive(rec->head.child)) return nullptr;
  RZ_INSTANCE* child = rec->head.child;
  RZ_NESTED_CHILD* ctx = child->nested_child;
  if (!ctx || !child->row_store) return nullptr;
  // A child still fetching is used as it is; leaving it changes nothing
  // (rzNestedLeave), so the buffers the fetch fills stay.
  if (fetching(child)) return child;
  if (ctx->enter_count > 0) {
    if (ctx->parent_row != row || ctx->report != rec->report) return nullptr;
    ++ctx->enter_count;
    return child;
  }
  record_to_child(rec, child, (ctx->flags & RZ_NCX_OWN_RETRIEVE) != 0);
  ctx->parent_row = row;
  ctx->enter_count = 1;
  return child;
}

extern "C" RZ_NESTED_ROW* rzNestedChildGet(RZ_INSTANCE* parent, int32_t index, int32_t row, RZ_BAND* band,
                                           RZ_OBJECT*) {
  if (row == -1) return nullptr;
  RZ_NESTED_CHILD_RECORD* rec = record_at(parent, index, row, band);
  return rec ? &rec->head : nullptr;
}

extern "C" void rzNestedLeave(RZ_INSTANCE* child, int32_t) {
  if (!child || !child->nested_child) return;
  RZ_NESTED_CHILD* ctx = child->nested_child;
  if (fetching(child) || ctx->enter_count <= 0 || --ctx->enter_count > 0) return;
  child_empty(child);
}

extern "C" void rzNestedLeaveOutward(RZ_INSTANCE* child) {
  for (RZ_INSTANCE* in = child; in && is_child(in); in = in->nested_child->parent)
    if (in->nested_child->enter_count != 0) rzNestedLeave(in, in->nested_child->parent_row);
}

extern "C" int16_t rzNestedEnter(RZ_INSTANCE* child) {
  RZ_NESTED_CHILD* ctx = child ? child->nested_child : nullptr;
  if (!ctx || !ctx->parent || !ctx->report) return -5;
  const int32_t index = report_of(ctx->report)->report_number - 1;
  return rzNestedSwitchTo(ctx->parent, index, 0, ctx->report->band, ctx->report) ? 0 : -5;
}

namespace {

void store_back(RZ_INSTANCE* child, int32_t row) {
  RZ_NESTED_CHILD* ctx = child->nested_child;
  if (!ctx || !ctx->parent || !ctx->report) return;
  const int32_t index = report_of(ctx->report)->report_number - 1;
  RZ_NESTED_CHILD_RECORD* rec = record_at(ctx->parent, index, row, ctx->report->band);
  if (!rec) return;
  child_to_record(child, rec);
  RZ_INSTANCE* top = top_of(child);
  rzMarkNestedChildren(top);
  rzLayout(top, nullptr);
  rzVisibleRowsCompute(top);
  rzScrollBarsUpdate(top);
  if (top->window) {
    SendMessageA(top->window, WM_VSCROLL, SB_TOP, 0);
    InvalidateRect(top->window, nullptr, TRUE);
  }
}

}  // namespace

extern "C" void rzNestedStoreBack(RZ_INSTANCE* child) { store_back(child, 0); }

extern "C" void rzNestedStoreBackRow(RZ_INSTANCE* child, int32_t row) {
  rzNestedLeaveOutward(child);
  store_back(child, row);
}

extern "C" int rzNestedChildPlace(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, RZ_NESTED_PLACE* place) {
  if (!report || report->kind != RZ_OBJ_REPORT) return 0;
  RZ_NESTED_CHILD_RECORD* rec = record_at(parent, report_of(report)->report_number - 1, row, report->band);
  if (!rec || !rec->head.child) return 0;
  place->x = rec->x;
  place->y = (parent->state1 & RZ_SF1_PRINT_PREVIEW) ? rec->y_display : rec->y_device;
  place->rows = rec->primary_count;
  return 1;
}

extern "C" void rzNestedChildClear(RZ_INSTANCE* child) {
  RZ_NESTED_CHILD* ctx = child ? child->nested_child : nullptr;
  if (!ctx || !ctx->parent || !ctx->report) return;
  RZ_NESTED_CHILD_RECORD* rec =
      record_at(ctx->parent, report_of(ctx->report)->report_number - 1, ctx->parent_row, ctx->report->band);
  if (!rec) return;
  if (rec->pages && rec->pages != child->pages) kvstg_fee(child->pool, rec->pages);
  rec->pages = nullptr;
  rec->page_last = -1;
  rec->last_page = 0;
  rec->extra_height = 0;
}
