// The rows of drop-down child controls in the nested-data storage: one
// stream per column whose edit style shows another definition's rows,
// named by the nesting depth of the control, the column and its row in
// the detail band.
#include <stdio.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "datastream_local.h"
#include "persist/api/rzdatastream.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rznested.h"

using namespace rzds;

namespace {

// "dataddrz_<depth>_<column>_<row in detail>", then "_" and the parent
// rows of the chain of a nested control's outer control.
std::string stream_name(RZ_INSTANCE* in, RZ_OBJECT* object, HWND window) {
  RZ_INSTANCE* outer = in;
  if (is_nested_window(in))
    if (RZ_INSTANCE* up = rzInstanceFromWindow(GetParent(window))) outer = up;
  const auto* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  char head[64];
  snprintf(head, sizeof head, "dataddrz_%d_%d_%ld", static_cast<int>(rzNestedDepth(outer, 0)), column->column,
           static_cast<long>(column->row_in_detail));
  std::string name = head;
  if (is_nested_window(outer))
    if (char* rows = rzNestedPathNameL(outer, nullptr, in)) {
      name += std::string("_") + rows;
      kvstg_fee(in->pool, rows);
    }
  return name;
}

// The column's drop-down child and its stream of the storage, made
// (create) or opened; false when the column has no such child. *stream is
// null when the stream cannot be had.
bool child_stream(RZ_INSTANCE* in, RZ_OBJECT* object, IStorage* storage, bool create, RZ_INSTANCE** child,
                  IStream** stream) {
  HWND window = nullptr;
  *stream = nullptr;
  *child = storage ? rzDropDownChild(in, object, &window) : nullptr;
  if (!*child) return false;
  const WideName name(stream_name(in, object, window).c_str());
  if (!name.ok) return true;
  const HRESULT hr = create ? storage->lpVtbl->CreateStream(storage, name.text, 0x1012, 0, 0, stream)
                            : storage->lpVtbl->OpenStream(storage, name.text, nullptr, 0x10, 0, stream);
  if (hr != S_OK) *stream = nullptr;
  return true;
}

int save_column(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* storage = static_cast<IStorage*>(argument);
  RZ_INSTANCE* child;
  IStream* stream;
  if (!child_stream(in, object, storage, true, &child, &stream)) return 0;
  if (!stream) return 1;
  RZ_ROW_STORE* s = child->row_store;
  const int16_t result = rzWriteDataStream(stream, storage, child, s->primaryRows, s->primaryCount, nullptr, 0);
  stream->lpVtbl->Release(stream);
  return result == RZ_DS_OK ? 0 : 1;
}

int load_column(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* storage = static_cast<IStorage*>(argument);
  RZ_INSTANCE* child;
  IStream* stream;
  if (!child_stream(in, object, storage, false, &child, &stream)) return 0;
  if (!stream) return 1;
  const int16_t result = rzReadDataStream(stream, child, storage, nullptr, RZ_PRIMARY);
  stream->lpVtbl->Release(stream);
  return result == RZ_DS_OK ? 0 : 1;
}

}  // namespace

extern "C" RZ_INSTANCE* rzDropDownChild(RZ_INSTANCE* in, RZ_OBJECT* object, HWND* window) {
  const int16_t index = rzEditRecordIndex(in, object);
  const RZ_EDITCTL* record = index >= 0 ? rzEditRecord(in, index) : nullptr;
  *window = record ? record->dropdown : nullptr;
  RZ_INSTANCE* child = *window ? rzInstanceFromWindow(*window) : nullptr;
  return child && child != in && (child->style & RZ_WS_DROPDOWN_CHILD) && child->row_store ? child : nullptr;
}

extern "C" int16_t rzSaveDropDownRows(RZ_INSTANCE* in, IStorage* storage) {
  if (!storage) return RZ_DS_OK;
  return rzForEachObject(in, storage, save_column, RZ_OBJ_COLUMN) ? RZ_DS_FAILED : RZ_DS_OK;
}

extern "C" int16_t rzLoadDropDownRows(RZ_INSTANCE* in, IStorage* storage) {
  if (!storage) return RZ_DS_OK;
  return rzForEachObject(in, storage, load_column, RZ_OBJ_COLUMN) ? RZ_DS_FAILED : RZ_DS_OK;
}
