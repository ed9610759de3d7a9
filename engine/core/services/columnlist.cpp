// The resolved repeat-suppression list: the objects whose repeated values
// are hidden, from the tab-separated names or column numbers as written.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzservices.h"
#include "fjstr.h"
#include "rows/api/rzrowstore.h"

namespace {

// The list grows by this many entries at a time.
constexpr int kGrowth = 10;

struct List {
  RZ_INSTANCE* in;
  RZ_OBJECT** entries = nullptr;
  int16_t count = 0;
  int16_t capacity = 0;

  void append(RZ_OBJECT* object) {
    if (count == capacity) {
      const DWORD size = static_cast<DWORD>(sizeof(RZ_OBJECT*) * (capacity + kGrowth));
      void* grown = kvstg_realc(in->pool, entries, size, in->sub);
      if (!grown) return;
      entries = static_cast<RZ_OBJECT**>(grown);
      capacity = static_cast<int16_t>(capacity + kGrowth);
    }
    entries[count++] = object;
  }
};

// Column n of the table (1 to the column count): the object that shows it.
RZ_OBJECT* by_number(const RZ_INSTANCE* in, const char* entry) {
  const RZ_ROW_STORE* store = in->row_store;
  const long n = atol(entry);
  if (!store || n < 1 || n >= store->cellCount) return nullptr;
  return store->column[n].displayObject;
}

RZ_OBJECT* by_name(const RZ_INSTANCE* in, char* entry) {
  if (!in->name_hash) return nullptr;
  fjstrlwr(entry);
  return static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, entry));
}

}  // namespace

extern "C" void rzResolveColumnList(RZ_INSTANCE* in) {
  kvstg_fee(in->pool, in->sparse_columns);
  in->sparse_columns = nullptr;
  in->sparse_count = 0;
  if (!in->sparse_names) return;
  char* names = kvstg_strdup(in->pool, in->sparse_names, in->sub);
  if (!names) return;
  List list{in};
  for (char* entry = names; entry;) {
    char* tab = strchr(entry, '\t');
    if (tab) *tab = 0;
    RZ_OBJECT* object = isdigit(static_cast<unsigned char>(*entry)) ? by_number(in, entry) : by_name(in, entry);
    if (object) list.append(object);
    entry = tab ? tab + 1 : nullptr;
  }
  kvstg_fee(in->pool, names);
  in->sparse_columns = list.entries;
  in->sparse_count = list.count;
}
