// The tab order: the tab list sorted by the columns' tab sequences, empty
// entries last.
#include "edit_local.h"
#include "kvstg.h"
#include "shgrwblk.h"

using namespace rzedit;

extern "C" KVEXPORT int KVAPI rzTabSortCmp(void* a, void* b) {
  const RZ_COLUMN_OBJ* x = column_obj(static_cast<RZ_OBJECT*>(a));
  const RZ_COLUMN_OBJ* y = column_obj(static_cast<RZ_OBJECT*>(b));
  if (!x && !y) return 0;
  if (!x) return 1;
  if (!y) return -1;
  return static_cast<int16_t>(x->tab_sequence) - static_cast<int16_t>(y->tab_sequence);
}

namespace {

// The entries of the tab list: the tab stops, the columns outside the tab
// order behind them and one empty entry, as far as the list's block holds
// them.
LONG tab_entries(RZ_INSTANCE* in, const RZ_ROW_STORE* s) {
  const LONG room = static_cast<LONG>(kvstg_sz(in->pool, s->tabOrder) / sizeof(RZ_OBJECT*));
  LONG n = s->tabOrderCount > 0 ? s->tabOrderCount : 0;
  while (n < room && s->tabOrder[n]) ++n;
  return n < room ? n + 1 : room;
}

}  // namespace

extern "C" void rzTabOrderSort(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || !s->tabOrder) return;
  sh_heapsort(reinterpret_cast<void**>(s->tabOrder), tab_entries(in, s), rzTabSortCmp);
}
