// Templates: the input as a dialog template, a menu template and an
// accelerator table, each walked through to its last text and item.
#include <vector>

#include "../fuzz_target.h"
#include "kvplat_templates.h"

namespace {

size_t touch(const char* s) { return s != nullptr ? strlen(s) : 0; }

size_t walk(const KVMENU_ITEM* items, DWORD count) {
  size_t n = 0;
  for (DWORD i = 0; i < count; ++i) n += touch(items[i].text) + walk(items[i].items, items[i].count);
  return n;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it shows.
  std::vector<uint8_t> copy(data, data + size);
  const DWORD n = static_cast<DWORD>(size);
  volatile size_t sink = 0;
  if (KVDLG_TEMPLATE* d = kvplat_dlgtemplate_read(copy.data(), n)) {
    sink = sink + touch(d->title) + touch(d->face) + touch(d->menu.name) + touch(d->cls.name);
    for (DWORD i = 0; i < d->count; ++i) {
      const KVDLG_ITEM& it = d->items[i];
      sink = sink + touch(it.cls.name) + touch(it.title.name) + (it.data_size ? it.data[it.data_size - 1] : 0);
    }
    kvplat_dlgtemplate_free(d);
  }
  if (KVMENU_TEMPLATE* m = kvplat_menutemplate_read(copy.data(), n)) {
    sink = sink + walk(m->items, m->count);
    kvplat_menutemplate_free(m);
  }
  KVACCEL_ENTRY entries[4];
  sink = sink + static_cast<size_t>(kvplat_acceltable_read(copy.data(), n, entries, 4) + 1);
  return 0;
}
