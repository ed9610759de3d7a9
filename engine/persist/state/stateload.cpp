// Loading the rows of a full state into a control: its row-identity
// table, the three buffers with their statuses, the original values and
// the child controls' rows, then the display brought up to date without
// filtering again (the filter buffer comes back as it was).
#include <string.h>

#include <vector>

#include "present/api/rzpaint.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzfullstate.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"
#include "shmi.h"
#include "state_local.h"

using namespace rzstate;

namespace {

// A window style bit that keeps the scroll state as it is.
constexpr uint32_t kKeepScrollState = 0x400;

// The stored row-identity table becomes the control's: true, or false for
// a missing or damaged one.
bool read_row_ids(IStorage* storage, RZ_INSTANCE* in) {
  IStream* stream = rzstg::open_stream(storage, kRowIds, rzstg::kOpenRead);
  if (!stream) return false;
  std::vector<uint8_t> bytes;
  const bool read = read_all(stream, &bytes);
  release(stream);
  if (!read) return false;
  DataBlob* blob = shmi_CreateDataBlob();
  if (!blob) return false;
  bool ok = false;
  if (shmi_DataBlob_Reserve(blob, static_cast<uint32_t>(bytes.size())) == 0) {
    if (!bytes.empty()) memcpy(shmi_DataBlob_GetBlockPointer(blob, static_cast<uint32_t>(bytes.size())), bytes.data(), bytes.size());
    shmi_DataBlob_Advance(blob, static_cast<uint32_t>(bytes.size()));
    if (DataIter* words = shmi_DataBlob_GetDataIterator(blob)) {
      uint32_t* map = nullptr;
      // The control takes the stored table as its own.
      ok = rzStateReadRowIds(in, words, &map, RZ_ROWIDS_READ_RAW, 1) == 1;
      kvstg_fee(in->pool, map);
      shmi_DataIter_Release(words);
    }
  }
  shmi_DataBlob_Release(blob);
  return ok;
}

RZ_ROW** rows_of(RZ_ROW_STORE* s, int16_t buffer, int32_t* count) {
  switch (buffer) {
    case RZ_DELETE: *count = s->deleted.count; return s->deleted.rows;
    case RZ_FILTER: *count = s->filtered.count; return s->filtered.rows;
    default: *count = s->primaryCount; return s->primaryRows;
  }
}

// The stored buffers, statuses and original values: 0, or the first
// failure. The primary "neststg" is handed back open.
int16_t read_rows(IStorage* storage, RZ_INSTANCE* in, IStorage** primaryNested) {
  IStream* data = rzstg::open_stream(storage, kData, rzstg::kOpenRead);
  if (!data) return RZ_DS_FAILED;
  rzReset(in);
  int16_t result = RZ_DS_OK;
  for (const BufferNames& names : kBuffers) {
    IStream* stream = names.buffer == RZ_PRIMARY ? data : rzstg::open_stream(storage, names.data, rzstg::kOpenRead);
    if (!stream) continue;
    IStorage* nested = nullptr;
    rzStgOpenStorageNamed(storage, names.nested, &nested);
    in->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
    result = rzReadDataStream(stream, in, nested, storage, names.buffer);
    in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
    if (names.buffer == RZ_PRIMARY) *primaryNested = nested;
    else release(nested), release(stream);
    if (result != RZ_DS_OK) break;
  }
  // The original values: the primary rows', then the filter's and the
  // delete buffer's, each where its stream was written.
  for (int b : {0, 2, 1}) {
    if (result != RZ_DS_OK) break;
    IStream* stream = nullptr;
    if (!rzStgOpenStreamNamed(storage, kBuffers[b].originals, &stream)) continue;
    int32_t count;
    RZ_ROW** rows = rows_of(in->row_store, kBuffers[b].buffer, &count);
    in->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
    result = rzLoadOriginalValues(stream, in, rows, count, storage);
    in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
    release(stream);
  }
  release(data);
  return result;
}

// The edit child controls of the detail band's drop-down columns whose
// definition is named, so that their rows can be loaded.
int make_dropdown_children(RZ_INSTANCE* in, RZ_OBJECT* object, void*) {
  auto* column = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (object->band != in->detail_band || (column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ) return 0;
  const auto* record = static_cast<const RZ_DDRZ*>(column->style_record);
  if (record && record->name && *record->name) rzEditCreateControls(in, object, 1);
  return 0;
}

// The display after the rows came back: aggregates, order, group breaks
// and the layout, the scroll bars and the controls sharing the rows.
void refresh(RZ_INSTANCE* in, IStorage* nested) {
  RZ_ROW_STORE* s = in->row_store;
  rzAggrRecalc(in);
  if (s->sortKeys) rzSortRows(in);
  if (s->sortKeys || s->filter || in->groups || (in->detail_band && in->detail_band->height_autosize) ||
      (in->state1 & RZ_SF1_PRINT_PREVIEW) || (in->state2 & RZ_SF2_HAS_NESTED)) {
    rzGroupsRecalc(in);
    // Nested-report children made by the layout read their rows from the
    // state's "neststg".
    RZ_NESTED_CHILD* context =
        nested && !(in->nested_child && (in->style & RZ_WS_NESTED_WINDOW)) ? rzNestedContext(in) : nullptr;
    if (context) context->data_storage = nested;
    rzLayout(in, nullptr);
    if (context) context->data_storage = nullptr;
  }
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  if (!(in->style & kKeepScrollState)) {
    in->state2 &= ~(RZ_SF2_HPANE_BARS | RZ_SF2_VSCROLL_STATE);
    rzScrollBarsUpdate(in);
  }
  rzShareRefreshAll(in, 1);
  if (in->window) {
    rzInvalidate(in, nullptr, 1);
    UpdateWindow(in->window);
  }
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzLoadDataStorage(IStorage* storage, HWND window) {
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  if (!storage || !in || !in->row_store) return RZ_DS_NO_CONTROL;
  IStorage* nested = nullptr;
  // Child definitions are read from the state's "rzstg": those made while
  // the rows load and the display is brought up to date, and those made
  // later. The store holds the state with a reference of its own until the
  // next state load or the instance's end; the state it held before goes.
  if (RZ_NESTED_DEF_STORE* store = in->report_document) {
    storage->lpVtbl->AddRef(storage);
    if (store->root) store->root->lpVtbl->Release(store->root);
    store->root = storage;
  }
  // Without its row-identity table a state is not loaded.
  int16_t result = read_row_ids(storage, in) ? read_rows(storage, in, &nested) : RZ_DS_FAILED;
  rzForEachObject(in, nullptr, make_dropdown_children, RZ_OBJ_COLUMN);
  if (nested) rzLoadDropDownRows(in, nested);
  refresh(in, nested);
  release(nested);
  // The loaded control has no changes of its own to hand out.
  if (RZ_ROW_ID_TABLE* table = rzRowIds(in))
    for (uint32_t k = 0; k < table->count; ++k) table->records[k].syncedCount = table->records[k].changeCount;
  rzDiscardAllGraphs(in);
  return result;
}
