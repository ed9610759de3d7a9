// The sparse entry: the names of the columns whose repeated values are
// hidden, kept as written for the presentation to resolve.
#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

extern "C" uint16_t rzCompileSparse(RZ_COMPILE_STATE* cs) {
  char* names = nullptr;
  bool ok = true;
  uint16_t id;
  while (ok) {
    int next = rzCompileAttribute(cs, rzSparseKeywords, rzSparseKeywordsCount, &id);
    if (next == 0) break;
    ok = next > 0 && id == RZ_KW_SPARSE_NAMES;
    if (ok) {
      kvstg_fee(cs->pool, names);
      names = rzCompileString(cs);
      ok = names != nullptr;
    }
  }
  if (!ok || !names) {
    kvstg_fee(cs->pool, names);
    return 1;
  }
  RZ_INSTANCE* in = cs->instance;
  kvstg_fee(cs->pool, in->sparse_names);
  in->sparse_names = names;
  return 0;
}
