// The rows of a report file ("data" with the child rows under "neststg")
// and the rows of a named stream of an open storage.
#include <string.h>

#include "present/api/rzpaint.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "datastream_local.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzsort.h"

namespace {

using namespace rzstg;

// Underscores are kept in the first eight characters of a name tried once
// more without them.
constexpr size_t kKeptPrefix = 8;

// The control of the window, or null.
RZ_INSTANCE* control_of(HWND window) { return window ? rzInstanceFromWindow(window) : nullptr; }

// A "data" stream of a zero row count and an empty "neststg": the rows
// of no control.
int16_t write_empty_data(IStorage* root) {
  IStream* data = create_stream(root, "data");
  if (!data) return RZ_DS_FAILED;
  const uint8_t zero[4] = {};
  ULONG done = 0;
  const bool written = data->lpVtbl->Write(data, zero, sizeof zero, &done) == S_OK && done == sizeof zero;
  release(data);
  IStorage* nested = create_storage(root, "neststg");
  release(nested);
  return written ? RZ_DS_OK : RZ_DS_FAILED;
}

// The empty data section of a report file: the empty rows and an
// "olestg".
int16_t write_empty_section(IStorage* root) {
  if (write_empty_data(root) != RZ_DS_OK) return RZ_DS_FAILED;
  IStorage* ole = create_storage(root, "olestg");
  const bool made = ole != nullptr;
  release(ole);
  return made ? RZ_DS_OK : RZ_DS_FAILED;
}

// The primary rows into a new "data" beside the open "neststg".
int16_t write_primary(IStorage* root, IStorage* nested, RZ_INSTANCE* in) {
  IStream* data = create_stream(root, "data");
  if (!data) return RZ_DS_FAILED;
  RZ_ROW_STORE* s = in->row_store;
  const int16_t result = rzWriteDataStream(data, nested, in, s->primaryRows, s->primaryCount, nullptr, 0);
  release(data);
  return result;
}

void reset_rows(RZ_INSTANCE* in) { rzReset(in); }

// The display after rows were loaded: order, groups, filter, aggregates
// and the layout as the control needs them, then the rows shown.
void refresh(RZ_INSTANCE* in) {
  rzSortRows(in);
  if (in->window) rzGroupCalc(in->window);
  RZ_ROW_STORE* s = in->row_store;
  if (s->filter) rzFilterApply(in, 0, 0);
  rzAggrRecalc(in);
  if (s->sortKeys || s->filter || in->groups || (in->detail_band && in->detail_band->height_autosize) ||
      (in->state1 & RZ_SF1_PRINT_PREVIEW) || (in->state2 & RZ_SF2_HAS_NESTED)) {
    rzGroupsRecalc(in);
    rzLayout(in, 0);
  }
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    if (in->window) UpdateWindow(in->window);
    return;
  }
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzDiscardAllGraphs(in);
  rzShareRefreshAll(in, 1);
  if (!in->window) return;
  rzInvalidate(in, nullptr, 1);
  if (s->primaryCount > 0) rzEditShow(in, s->currentRow, s->currentColumn, 0);
  UpdateWindow(in->window);
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzSaveData(const WCHAR* file, HWND window) {
  if (!file) return RZ_DS_NO_CONTROL;
  RZ_INSTANCE* in = control_of(window);
  if (window && (!in || !in->row_store)) return RZ_DS_NO_CONTROL;
  IStorage* root = nullptr;
  if (KVStgOpenStorage(file, nullptr, kOpenUpdate, nullptr, 0, &root) != S_OK || !root) return RZ_DS_FAILED;
  int16_t result = RZ_DS_FAILED;
  if (!in) {
    result = write_empty_section(root);
  } else if (IStorage* nested = create_storage(root, "neststg")) {
    result = write_primary(root, nested, in);
    release(nested);
  }
  release(root);
  return result;
}

extern "C" KVEXPORT int16_t KVAPI rzSaveDataStorage(IStorage* storage, HWND window) {
  if (!storage) return RZ_DS_NO_CONTROL;
  RZ_INSTANCE* in = control_of(window);
  if (window && (!in || !in->row_store)) return RZ_DS_NO_CONTROL;
  if (!in) return write_empty_data(storage);
  IStorage* nested = open_storage(storage, "neststg", kOpenUpdate);
  if (!nested) return RZ_DS_FAILED;
  const int16_t result = write_primary(storage, nested, in);
  release(nested);
  return result;
}

extern "C" KVEXPORT int16_t KVAPI rzLoadData(const WCHAR* file, HWND window) {
  RZ_INSTANCE* in = control_of(window);
  if (!file || !in || !in->row_store) return RZ_DS_NO_CONTROL;
  IStorage* root = nullptr;
  // A file that cannot be opened loads nothing, and says so.
  if (KVStgOpenStorage(file, nullptr, kOpenFileRead, nullptr, 0, &root) != S_OK || !root) return RZ_DS_FAILED;
  int16_t result = RZ_DS_FAILED;
  IStorage* nested = nullptr;
  IStorage* children = nullptr;
  RZ_NESTED_DEF_STORE* store = nullptr;
  IStorage* held = nullptr;
  if (IStream* data = open_stream(root, "data", kOpenRead)) {
    nested = open_storage(root, "neststg", kOpenRead);
    // The child controls made while the rows load and the display comes
    // up read their definitions from the file's "rzstg".
    children = open_storage(root, "rzstg", kOpenRead);
    store = children ? in->report_document : nullptr;
    if (store) {
      held = store->root;
      store->root = root;
      store->rzstg = children;
    }
    // The rows load whether or not the file keeps the OLE objects' data.
    rzLoadOleObjects(in, root, RZ_TOP_DEFINITION);
    result = rzds::load_rows(data, in, RZ_PRIMARY, reset_rows);
    if (result == RZ_DS_OK) result = rzLoadDropDownRows(in, nested);
    release(data);
  }
  // The nested-report children made while the display is brought up to
  // date read their rows from "neststg".
  RZ_NESTED_CHILD* context = nested && (in->state2 & RZ_SF2_HAS_NESTED) && !rzds::is_nested_window(in)
                                 ? rzNestedContext(in)
                                 : nullptr;
  if (context) context->data_storage = nested;
  refresh(in);
  if (context) context->data_storage = nullptr;
  release(nested);
  // A state storage the store held stays its root.
  if (store) {
    store->root = held;
    store->rzstg = nullptr;
  }
  release(children);
  release(root);
  return result;
}

extern "C" int16_t rzSaveDataStream(IStorage* storage, HWND window, const char* name) {
  RZ_INSTANCE* in = control_of(window);
  if (!storage || !in || !in->row_store || !name) return RZ_DS_NO_CONTROL;
  IStream* stream = create_stream(storage, name);
  if (!stream) return RZ_DS_FAILED;
  const uint32_t status = in->state3 & RZ_SF3_ROW_STATUS_IN_STREAM;
  in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
  RZ_ROW_STORE* s = in->row_store;
  const int16_t result = rzWriteDataStream(stream, storage, in, s->primaryRows, s->primaryCount, nullptr, 0);
  in->state3 |= status;
  release(stream);
  return result;
}

extern "C" int16_t rzLoadDataStream(IStorage* storage, HWND window, char* name) {
  RZ_INSTANCE* in = control_of(window);
  if (!storage || !in || !in->row_store || !name) return RZ_DS_NO_CONTROL;
  IStream* stream = open_stream(storage, name, kOpenRead);
  if (!stream) {
    if (strlen(name) > kKeptPrefix) rzNameStripUnderscores(name + kKeptPrefix);
    stream = open_stream(storage, name, kOpenRead);
  }
  if (!stream) return RZ_DS_FAILED;
  const uint32_t status = in->state3 & RZ_SF3_ROW_STATUS_IN_STREAM;
  in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
  const int16_t result = rzReadDataStream(stream, in, nullptr, storage, RZ_PRIMARY);
  in->state3 |= status;
  release(stream);
  return result;
}
