// The sparse entry: the names of the columns whose repeated values are
// hidden, kept as written for the presentation to resolve.
#include "core/api/rzcompile.h"
#include "core/api/rzkeyword.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"

extern "C" uint16_t rzCompileSparse(RZ_COMPILE_STATE* cs) {
  char* names = nullptr;
  bool ok = true;
  while (ok) {
    SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
    if (!word) break;
    uint16_t id = rzKeywordLookup(word->text, rzSparseKeywords, rzSparseKeywordsCount);
    rzTokenRelease(word);
    ok = id == RZ_KW_SPARSE_NAMES && rzCompileEquals(cs);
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
