// The tab order: the tab list sorted by the columns' tab sequences, empty
// entries last, and a column's tab sequence set by message 1330.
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

extern "C" int32_t rzSetTabOrder(RZ_INSTANCE* in, int32_t column, int32_t order) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount || !s->tabOrder) return -1;
  RZ_COLUMN_OBJ* found = nullptr;
  const LONG entries = tab_entries(in, s);
  for (LONG i = 0; i < entries && !found; ++i) {
    RZ_COLUMN_OBJ* c = column_obj(s->tabOrder[i]);
    if (c && c->column == column) found = c;
  }
  if (!found) return -1;
  const int32_t old = found->tab_sequence;
  found->tab_sequence = static_cast<uint16_t>(order);
  rzTabOrderSort(in);
  return old;
}

extern "C" LRESULT rzPmSetTabOrder(RZ_INSTANCE* in, HWND, WPARAM column, LPARAM order) {
  return rzSetTabOrder(in, static_cast<int32_t>(column), static_cast<int32_t>(order));
}
