// Writing the full state of a control: its definition (the source text
// as Describe gives it and a copy compiled from it), the copy's
// row-identity table, the OLE and child-definition branches and every row
// buffer with its statuses and original values.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "kvrzentries.h"
#include "kvrzimage.h"
#include "kvstg.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzfullstate.h"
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

// An object whose data or definition the state has no branch for yet.
int has_child_definition(RZ_INSTANCE*, RZ_OBJECT* object, void*) {
  if (object->kind == RZ_OBJ_REPORT) return 1;
  if (object->kind != RZ_OBJ_COLUMN) return 0;
  const auto* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  return (column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ;
}

int count_object(RZ_INSTANCE*, RZ_OBJECT*, void* argument) {
  ++*static_cast<uint32_t*>(argument);
  return 0;
}

// The compiled image of the copy into the stream, its records collected
// in a sub-pool of the copy's pool (an address table of 21 entries per
// column and object): 1, or 0.
int32_t write_image(IStream* stream, RZ_INSTANCE* copy) {
  uint32_t objects = 0;
  rzForEachObject(copy, &objects, count_object, 0);
  const uint32_t columns = copy->row_store ? static_cast<uint32_t>(copy->row_store->cellCount) : 0;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(copy->pool);
  if (!sub) return 0;
  kvstg_set_pool_name(copy->pool, sub, "rzSaveStorage");
  rzImageWriter w;
  const int32_t result = rzImageWriterBegin(&w, copy->pool, sub, 21 * (columns + objects)) &&
                                 rzImageWriteInstance(&w, copy) == 1 &&
                                 rzImageWriteStream(&w, reinterpret_cast<OS_STREAM*>(stream))
                             ? 1
                             : 0;
  kvstg_free_pool(copy->pool, sub);
  return result;
}

int is_ole_object(RZ_INSTANCE*, RZ_OBJECT* object, void*) { return object->kind == RZ_OBJ_OLE; }

// Writes one buffer's rows (the status blocks with them) into its data
// stream beside its nested-data storage: 0, -8 or the writer's result.
int16_t write_buffer(IStorage* storage, RZ_INSTANCE* in, const BufferNames& names, RZ_ROW** rows, int32_t count) {
  IStream* data = nullptr;
  IStorage* nested = nullptr;
  if (!rzStgCreateStreamNamed(storage, names.data, &data) || !create_storage(storage, names.nested, &nested)) {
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
  IStorage* nested = nullptr;
  IStorage* ole = nullptr;
  const bool made = create_storage(storage, kNested, &nested) && create_storage(storage, kOle, &ole);
  release(nested);
  release(ole);
  return written && made ? RZ_DS_OK : RZ_DS_FAILED;
}

}  // namespace

int32_t rzSaveStateDefinition(IStorage* storage, const char* text, RZ_INSTANCE* copy, uint32_t, uint32_t) {
  IStorage* ole = nullptr;
  if (!create_storage(storage, kOle, &ole)) return RZ_DS_FAILED;
  release(ole);
  IStream* stream = nullptr;
  if (!rzStgCreateStreamNamed(storage, kSource, &stream)) return 0;
  const bool written = write_all(stream, text, static_cast<uint32_t>(strlen(text)));
  release(stream);
  if (!written || !rzStgCreateStreamNamed(storage, kObject, &stream)) return 0;
  const int32_t result = write_image(stream, copy);
  release(stream);
  write_row_ids(storage, copy);
  return result;
}

int32_t rzSaveStateOle(IStorage* storage, HWND window) {
  RZ_INSTANCE* in = control_of(window);
  if (!in) return RZ_DS_NO_CONTROL;
  IStorage* ole = nullptr;
  if (!rzStgOpenStorageNamed(storage, kOle, &ole)) return RZ_DS_FAILED;
  release(ole);
  // UNFINISHED: each OLE object's data is written into "olestg" once
  // report files keep OLE data; until then a control with OLE objects
  // has no full state, rather than one that loses their data.
  return rzForEachObject(in, nullptr, is_ole_object, RZ_OBJ_OLE) ? RZ_DS_FAILED : RZ_DS_OK;
}

int32_t rzSaveStateObjects(IStorage*, HWND window) {
  RZ_INSTANCE* in = control_of(window);
  if (!in) return RZ_DS_NO_CONTROL;
  // UNFINISHED: the definitions of drop-down children and nested reports
  // go into "rzstg" once report files keep child definitions; until then
  // a control with children has no full state, rather than one whose
  // children cannot be rebuilt.
  return rzForEachObject(in, nullptr, has_child_definition, 0) ? RZ_DS_FAILED : RZ_DS_OK;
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
    if (in->state2 & RZ_SF2_HAS_OLE) passes = rzSaveStateOle(storage, window) == RZ_DS_OK;
    passes = passes && rzSaveStateObjects(storage, window) == RZ_DS_OK;
    passes = passes && rzSaveStateData(storage, window) == RZ_DS_OK;
    result = passes ? in->row_store->primaryCount : -1;
  }
  if (copy) rzFree(copy);
  rzStgFree(window, text);
  return result;
}
