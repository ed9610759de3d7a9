// The rows of nested-report children in the nested-data storage: one
// stream per parent row and report object, written with the parent's rows
// and read when the child is made for that row.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rzentries.h"
#include "datastream_local.h"
#include "persist/api/rzdatastream.h"
#include "present/api/rzcontrol.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzsort.h"

using namespace rzds;

namespace {

constexpr size_t kKeptPrefix = 8;

// "<prefix>_<row + 1>_<number>", then "_" and the child's report chain,
// then, when its parent is a nested child itself, "_" and the parent rows
// of the parent's chain.
std::string stream_name(const char* prefix, RZ_INSTANCE* child, int32_t row, uint16_t number) {
  char head[64];
  snprintf(head, sizeof head, "%s_%ld_%d", prefix, static_cast<long>(row + 1), number);
  std::string name = head;
  if (char* chain = rzNestedPathName(child, nullptr, child)) {
    name += std::string("_") + chain;
    kvstg_fee(child->pool, chain);
  }
  RZ_INSTANCE* parent = child->nested_child ? child->nested_child->parent : nullptr;
  if (is_nested_window(parent))
    if (char* rows = rzNestedPathNameL(parent, nullptr, child)) {
      name += std::string("_") + rows;
      kvstg_fee(child->pool, rows);
    }
  return name;
}

}  // namespace

extern "C" char* rzNestedStreamName(const char* prefix, RZ_INSTANCE* child, int32_t row, uint16_t number) {
  return kvstg_strdup(child->pool, stream_name(prefix, child, row, number).c_str(), child->sub);
}

extern "C" int16_t rzSaveNestedData(IStorage* storage, RZ_NESTED_SLOT_ARRAY* list, int32_t row) {
  if (!storage || !list) return RZ_DS_OK;
  for (uint32_t i = 0; i < list->count; ++i) {
    RZ_NESTED_CHILD_RECORD* rec = list->records[i];
    RZ_INSTANCE* child = rec ? rec->head.child : nullptr;
    if (!child || !child->nested_child || !child->row_store || !rec->report) continue;
    child->nested_child->parent_row = row;
    const uint16_t number = reinterpret_cast<RZ_REPORT_OBJ*>(rec->report)->report_number;
    const WideName name(stream_name("datanest", child, row, number).c_str());
    IStream* stream = nullptr;
    if (!name.ok || storage->lpVtbl->CreateStream(storage, name.text, 0x1012, 0, 0, &stream) != S_OK)
      return RZ_DS_FAILED;
    // A nested crosstab's source rows are read back from the stream of
    // its parent row and report number.
    const std::string cross = stream_name("crossnest", child, row, number);
    RZ_ROW_STORE* s = child->row_store;
    RZ_RETRIEVE_ARGS* kept = s->retrieveArgs;
    s->retrieveArgs = static_cast<RZ_RETRIEVE_ARGS*>(rec->retrieve_args);
    const int16_t result = rzWriteDataStream(stream, storage, child, static_cast<RZ_ROW**>(rec->primary_rows),
                                             rec->primary_count, cross.c_str(), 0);
    s->retrieveArgs = kept;
    stream->lpVtbl->Release(stream);
    if (result != RZ_DS_OK) return result;
  }
  return RZ_DS_OK;
}

extern "C" int16_t rzLoadNestedData(IStorage* storage, RZ_INSTANCE* child, uint16_t number, int32_t row) {
  if (!storage || !child || !child->row_store || !child->nested_child) return RZ_DS_FAILED;
  std::string name = stream_name("datanest", child, row, number);
  IStream* stream = nullptr;
  WideName wide(name.c_str());
  if (!wide.ok || storage->lpVtbl->OpenStream(storage, wide.text, nullptr, 0x10, 0, &stream) != S_OK) {
    std::vector<char> bare(name.begin(), name.end());
    bare.push_back(0);
    rzNameStripUnderscores(bare.data() + kKeptPrefix);
    const WideName again(bare.data());
    if (!again.ok || storage->lpVtbl->OpenStream(storage, again.text, nullptr, 0x10, 0, &stream) != S_OK)
      return RZ_DS_FAILED;
  }
  rzReset(child);
  const int16_t result = rzReadDataStream(stream, child, storage, storage, RZ_PRIMARY);
  stream->lpVtbl->Release(stream);
  rzSortRows(child);
  return result;
}
