// The names a crosstab gives the columns of its source ("sourcenames"), and
// the release of a source store with its rows.
#include <string.h>

#include <initializer_list>
#include <windows.h>

#include <kvcrt.h>

#include "core/api/rzgeometry.h"
#include "core/api/rzlibrary.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzrowstore.h"
#include "xtab_local.h"

namespace {

constexpr LONG kNameBuckets = 17;
constexpr size_t kLongestStart = 41;

bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool trail_byte(unsigned char c) { return (c >= 64 && c <= 126) || (c >= 128 && c <= 252); }
bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name: a letter or a byte of 128 and above first, then letters,
// digits, "_", "$" and such bytes, double-byte pairs whole; no character
// starting after the 41st byte; none of the reserved words.
bool valid_name(const char* name, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  if (length == 0 || (!letter(p[0]) && p[0] < 0x80)) return false;
  for (size_t i = 0; i < length; ++i) {
    // The limit is on where a character starts, not where it ends: a pair starting at index 40
    // still passes, so a name can be 42 bytes long.
    if (i >= kLongestStart) return false;
    const unsigned char c = p[i];
    if (lead_byte(c)) {
      // A trail byte may equal an ASCII letter or sign such as "|", so it is tested here and
      // skipped with its lead byte; a lead byte at the very end fails.
      if (i + 1 >= length || !trail_byte(p[i + 1])) return false;
      ++i;
      continue;
    }
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c < 0x80) return false;
  }
  // The lengths must agree as well, so "DATA" is refused while "data1" passes.
  for (const char* word : {"column", "rowscriber", "data"})
    if (strlen(word) == length && _strnicmp(name, word, length) == 0) return false;
  return true;
}

// The hash entries are the lowered texts themselves, so each one is its own key.
void* KVAPI own_key(void* item) { return item; }

RZ_CROSSTAB_OBJ* crosstab_of(RZ_INSTANCE* in) {
  for (RZ_OBJECT* o = in->foreground_band ? in->foreground_band->first_object : nullptr; o; o = o->next)
    if (o->kind == RZ_OBJ_CROSSTAB) return reinterpret_cast<RZ_CROSSTAB_OBJ*>(o);
  return nullptr;
}

}  // namespace

// The names must come from the instance's pool. A null list is accepted, which lets the refresh
// pass on whatever the build returned.
extern "C" KVEXPORT void KVAPI rzDeleteCrosstabSourceList(RZ_INSTANCE* in, SH_LIST* list) {
  if (!in || !list) return;
  for (char* name = static_cast<char*>(shlist_get_first(list)); name; name = static_cast<char*>(shlist_get_next(list)))
    kvstg_fee(in->pool, name);
  shlist_delete(list);
}

// All or nothing: one bad or repeated name gives null instead of a shorter list. A list that is
// returned belongs to the caller, to be released with rzDeleteCrosstabSourceList.
extern "C" SH_LIST* rzBuildCrosstabSourceList(RZ_INSTANCE* in) {
  const RZ_CROSSTAB_OBJ* object = crosstab_of(in);
  if (!object || !object->source_names) return nullptr;
  SH_HASH* seen = shhash_new(kNameBuckets, own_key, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  SH_LIST* list = shlist_new(in->pool, in->sub);
  bool ok = seen && list;
  const char* p = object->source_names;
  while (ok && *p) {
    // A comma is byte 44, below the lowest trail byte 64, so this search cannot cut a valid pair
    // in two.
    const char* comma = strchr(p, ',');
    const size_t length = comma ? static_cast<size_t>(comma - p) : strlen(p);
    if (!valid_name(p, length)) {
      ok = false;
      break;
    }
    // Two copies per name: the lowered one serves only the duplicate check, the other keeps the
    // spelling for the list.
    char* lower = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(length + 1), in->sub));
    char* copy = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(length + 1), in->sub));
    if (!lower || !copy) {
      if (lower) kvstg_fee(in->pool, lower);
      if (copy) kvstg_fee(in->pool, copy);
      ok = false;
      break;
    }
    memcpy(lower, p, length);
    lower[length] = 0;
    _mbslwr(reinterpret_cast<unsigned char*>(lower));
    memcpy(copy, p, length);
    copy[length] = 0;
    // "Region,REGION" ends here, as both lower to "region". Neither container has taken the texts
    // yet, so both are freed by hand.
    if (shhash_insert(seen, lower) != SHHASH_INSERTED) {
      kvstg_fee(in->pool, lower);
      kvstg_fee(in->pool, copy);
      ok = false;
      break;
    }
    shlist_insert(list, copy);
    if (!comma) break;
    // Spaces are skipped only after a comma. "a, b" gives two names and "a," gives one, but "a,,b"
    // and "a ,b" fail in valid_name.
    p = comma + 1;
    while (*p == ' ') ++p;
  }
  if (seen) {
    for (void* key = shhash_get_first(seen); key; key = shhash_get_next(seen)) kvstg_fee(in->pool, key);
    shhash_delete(seen);
  }
  if (list && (!ok || shlist_get_count(list) == 0)) {
    rzDeleteCrosstabSourceList(in, list);
    return nullptr;
  }
  return list;
}

// Renames the columns of the installed store, so the source store must already be in row_store, as
// rzCrosstabInstallSource arranges.
extern "C" void rzRefreshCrosstabSourceList(RZ_INSTANCE* in) {
  SH_LIST* list = rzBuildCrosstabSourceList(in);
  RZ_ROW_STORE* store = in->row_store;
  // Columns count from 1, so a cellCount of 4 needs exactly three names; with any other number the
  // old names stay.
  if (list && store && static_cast<int32_t>(shlist_get_count(list)) == store->cellCount - 1) {
    int16_t c = 1;
    for (char* name = static_cast<char*>(shlist_get_first(list)); name;
         name = static_cast<char*>(shlist_get_next(list)), ++c) {
      // The list and its texts go at the end, so the store needs its own copy. It is made before
      // the old name is freed, so a failed allocation leaves that name in place.
      char* copy = kvstg_strdup(in->pool, name, in->sub);
      if (!copy) break;
      if (store->column[c].name) kvstg_fee(in->pool, store->column[c].name);
      store->column[c].name = copy;
    }
  }
  rzDeleteCrosstabSourceList(in, list);
}

extern "C" void rzCrosstabStart(void) {
  // Static because the library keeps a pointer to it after this function returns.
  static const RZ_COMPILE_HOOKS hooks = {rzRefreshCrosstabSourceList};
  rzLibrary()->compile_hooks = &hooks;
}

// Empties the store but keeps it and its columns; the counts go back to zero along with the
// pointer, so none describes freed rows.
extern "C" void rzCrosstabFreeRows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  if (store->primaryRows) {
    // The last index is inclusive, hence the count less one; an empty store skips the call and
    // frees just the array.
    if (store->primaryCount > 0) rzRowsFreeRange(store, in->pool, store->primaryRows, 0, store->primaryCount - 1);
    kvstg_fee(in->pool, store->primaryRows);
  }
  store->primaryRows = nullptr;
  store->primaryCount = 0;
  store->primaryCapacity = 0;
  store->nestedRowCount = 0;
  store->flags &= static_cast<uint16_t>(~RZ_STORE_CANCEL);
}

extern "C" void rzCrosstabFreeData(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  if (!store->crosstabData) return;
  for (uint16_t i = 0; i < store->crosstabData->count; ++i)
    if (store->crosstabData->text[i]) kvstg_fee(in->pool, store->crosstabData->text[i]);
  kvstg_fee(in->pool, store->crosstabData);
  store->crosstabData = nullptr;
}

// The source store shares its transactions, arguments and statement with
// the displayed store it was made from: only what it made itself goes.
extern "C" void rzCrosstabFreeStore(RZ_INSTANCE* in) {
  // Works on the installed store only: to free another, put it in row_store first, as
  // rzCrosstabReloadSource does.
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  rzCrosstabFreeRows(in);
  rzBuffersRelease(store, in->pool);
  rzCrosstabFreeData(in, store);
  for (int16_t c = 1; c < store->cellCount; ++c) {
    RZ_COLUMN& column = store->column[c];
    for (char* text : {column.name, column.dbName, column.initial, column.values})
      if (text) kvstg_fee(in->pool, text);
  }
  kvstg_fee(in->pool, store);
  // The instance is left without a store, so the caller has to install the next one.
  in->row_store = nullptr;
}
