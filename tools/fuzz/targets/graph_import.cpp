// Any bytes imported into graphs as tab-separated rows, by every data type
// of the category and value axes and in a scatter graph, from the first and
// the second row: the answer is a row count or an import code, and every
// point the graph holds is whole.
#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "rows/api/rzimport.h"

namespace {

void check(BgrGraph* g, int32_t answer) {
  if (answer < -8) __builtin_trap();
  for (int32_t s = 1; s <= g->SeriesCount(); s++) {
    BgrSeries* series = g->SeriesAt(s);
    if (!series || !series->name || !series->name->text) __builtin_trap();
    for (int32_t p = 1; p <= series->Count(); p++) {
      BgrDataItem* item = series->Item(p);
      if (item && !item->isNull && !item->y && !item->x) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();  // the engine's start also starts its graphs
  FuzzText text(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  const struct {
    int32_t type;
    uint32_t category, value;
  } kinds[] = {{6, 1, 2}, {6, 3, 2}, {6, 4, 5}, {6, 5, 3}, {13, 2, 2}, {12, 1, 2}};
  for (const auto& k : kinds) {
    for (int32_t first : {1, 2}) {
      BgrGraph* g = BGR_CreateGraph(nullptr, pool, nullptr, 200, 150);
      BGR_SetGraphType(g, k.type);
      BGR_SetCategoryDataType(g, k.category);
      BGR_SetValueDataType(g, k.value);
      RZ_IMPORT_REQUEST r{};
      r.source = text.get();
      r.kind = RZ_IMPORT_TEXT;
      r.firstRow = first;
      check(g, BGR_Import(g, &r));
      BGR_DestroyGraph(g);
    }
  }
  kvstg_end(pool);
  return 0;
}
