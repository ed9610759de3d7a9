// Writing the full state of a control: its definition (the source text
// as Describe gives it and a copy compiled from it), the copy's
// row-identity table, the OLE and child-definition branches and every row
// buffer with its statuses and original values.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "kvrzentries.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzfullstate.h"
#include "persist/api/rzreportfile.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzrowstore.h"
#include "shmi.h"
#include "state_local.h"

using namespace rzstate;

namespace {

RZ_INSTANCE* control_of(HWND window) {
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  return in && in->row_store ? in : nullptr;
}

// The copy's row-identity table as raw words into "RSM".
void write_row_ids(IStorage* storage, RZ_INSTANCE* copy) {
  IStream* stream = nullptr;
  if (!rzStgCreateStreamNamed(storage, kRowIds, &stream)) return;
  if (DataBlob* blob = shmi_CreateDataBlob()) {
    rzStateWriteRowIds(copy, blob, RZ_ROWIDS_WRITE_RAW);
    DataIter* words = shmi_DataBlob_Failed(blob) ? nullptr : shmi_DataBlob_GetDataIterator(blob);
    if (words) {
      write_all(stream, shmi_DataIter_GetBlockPointer(words), shmi_DataIter_GetSize(words) - SHMI_HEADER_SIZE);
      shmi_DataIter_Release(words);
    }
    shmi_DataBlob_Release(blob);
  }
  release(stream);
}

// Writes one buffer's rows (the status blocks with them) into its data
// stream beside its nested-data storage: 0, -8 or the writer's result.
int16_t write_buffer(IStorage* storage, RZ_INSTANCE* in, const BufferNames& names, RZ_ROW** rows, int32_t count) {
  IStream* data = nullptr;
  IStorage* nested = nullptr;
  if (!rzStgCreateStreamNamed(storage, names.data, &data) || !(nested = rzstg::create_storage(storage, names.nested))) {
    release(data);
    return RZ_DS_FAILED;
  }
  in->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  const int16_t result = rzWriteDataStream(data, nested, in, rows, count, nullptr, names.buffer);
  in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
  release(nested);
  release(data);
  return result;
}

int16_t write_originals(IStorage* storage, RZ_INSTANCE* in, const BufferNames& names, RZ_ROW** rows, int32_t count) {
  IStream* stream = nullptr;
  if (!rzStgCreateStreamNamed(storage, names.originals, &stream)) return RZ_DS_FAILED;
  in->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  const int16_t result = rzWriteOriginalValues(stream, in, rows, count);
  in->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
  release(stream);
  return result;
}

// The rows of no control: a zero row count, an empty "neststg" and
// "olestg".
int32_t write_no_rows(IStorage* storage) {
  IStream* data = nullptr;
  if (!rzStgCreateStreamNamed(storage, kData, &data)) return RZ_DS_FAILED;
  const uint32_t zero = 0;
  const bool written = write_all(data, &zero, sizeof zero);
  release(data);
  IStorage* nested = rzstg::create_storage(storage, kNested);
  IStorage* ole = nested ? rzstg::create_storage(storage, kOle) : nullptr;
  const bool made = ole != nullptr;
  release(nested);
  release(ole);
  return written && made ? RZ_DS_OK : RZ_DS_FAILED;
}

}  // namespace

int32_t rzSaveStateDefinition(IStorage* storage, const char* text, RZ_INSTANCE* copy, uint32_t, uint32_t) {
  IStorage* ole = rzstg::create_storage(storage, kOle);
  if (!ole) return RZ_DS_FAILED;
  release(ole);
  // "source" and the copy's image in "object".
  const int32_t result = rzSaveStorage(storage, text, copy, 0, 0);
  if (result == 1) write_row_ids(storage, copy);
  return result;
}

int32_t rzSaveStateOle(IStorage* storage, HWND window) {
  RZ_INSTANCE* in = control_of(window);
  if (!in) return RZ_DS_NO_CONTROL;
  IStorage* ole = rzstg::open_storage(storage, kOle, rzstg::kOpenUpdate);
  if (!ole) return RZ_DS_FAILED;
  RZ_OLE_STG_REF reference{ole, RZ_TOP_DEFINITION};
  if (rzHasOleObjects(in)) rzForEachObject(in, &reference, rzSaveOleObject, RZ_OBJ_OLE);
  release(ole);
  return RZ_DS_OK;
}

int32_t rzSaveStateObjects(IStorage* storage, HWND window) {
  RZ_INSTANCE* in = control_of(window);
  if (!in) return RZ_DS_NO_CONTROL;
  IStorage* ole = rzstg::open_storage(storage, kOle, rzstg::kOpenUpdate);
  if (!ole) return RZ_DS_FAILED;
  const int16_t result = rzSaveChildDefinitions(in, storage, ole);
  release(ole);
  return result;
}

int32_t rzSaveStateData(IStorage* storage, HWND window) {
  if (!window) return write_no_rows(storage);
  RZ_INSTANCE* in = control_of(window);
  if (!in) return RZ_DS_NO_CONTROL;
  RZ_ROW_STORE* s = in->row_store;
  const struct {
    RZ_ROW** rows;
    int32_t count;
  } buffers[3] = {{s->primaryRows, s->primaryCount}, {s->deleted.rows, s->deleted.count},
                  {s->filtered.rows, s->filtered.count}};
  for (int b = 0; b < 3; ++b) {
    if (b > 0 && buffers[b].count == 0) continue;
    const int16_t result = write_buffer(storage, in, kBuffers[b], buffers[b].rows, buffers[b].count);
    if (result != RZ_DS_OK) return result;
  }
  // The original values: the primary rows', then the filter's and the
  // delete buffer's.
  for (int b : {0, 2, 1}) {
    if (b > 0 && buffers[b].count == 0) continue;
    const int16_t result = write_originals(storage, in, kBuffers[b], buffers[b].rows, buffers[b].count);
    if (result != RZ_DS_OK) return result;
  }
  return RZ_DS_OK;
}

int32_t rzSaveStateStorage(HWND window, IStorage* storage) {
  RZ_INSTANCE* in = control_of(window);
  if (!in || !storage) return RZ_DS_NO_CONTROL;
  char* text = rzDescribe(window, "rowscriber.syntax");
  if (!text) return -1;
  RZ_INSTANCE* copy = rzCompile(text, nullptr, in->runtime_context, 0);
  int32_t result = -1;
  if (copy && rzSaveStateDefinition(storage, text, copy, 0, 0) == 1) {
    // A pass that fails makes the whole state fail: a state without the
    // rows, OLE data or children it was asked for would load as a control
    // that lost them.
    bool passes = true;
    if (rzHasOleObjects(in)) passes = rzSaveStateOle(storage, window) == RZ_DS_OK;
    passes = passes && rzSaveStateObjects(storage, window) == RZ_DS_OK;
    passes = passes && rzSaveStateData(storage, window) == RZ_DS_OK;
    result = passes ? in->row_store->primaryCount : -1;
  }
  if (copy) rzFree(copy);
  rzStgFree(window, text);
  return result;
}
