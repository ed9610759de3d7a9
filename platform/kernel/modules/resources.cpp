// FindResource, LoadResource and friends over the resource table a module
// exports (kvplat_resources.h).
#include <link.h>

#include <string.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "cp932_text.h"
#include "datafile_modules.h"
#include "errhandlingapi.h"
#include "kvplat_resources.h"
#include "libloaderapi.h"
#include "loaded_modules.h"
#include "winerror.h"

namespace {

const WORD kLangJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// How many modules the process has loaded and unloaded so far: while both
// counts stand, every handle names the module it named before.
struct LoadCounts {
  unsigned long long adds = 0, subs = 0;
  bool operator==(const LoadCounts&) const = default;
};
LoadCounts load_counts() {
  LoadCounts counts;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* c = static_cast<LoadCounts*>(data);
        c->adds = info->dlpi_adds;
        c->subs = info->dlpi_subs;
        return 1;  // the first module carries the counts
      },
      &counts);
  return counts;
}

// The tables found last, by the handle asked with, valid while the load
// counts stand. Finding a table asks the dynamic loader about every loaded
// module, and a process start loads hundreds of strings from a few.
struct FoundTable {
  HMODULE handle;
  const KVPLAT_RESOURCE_TABLE* table;
};
constexpr size_t kFoundTables = 4;
std::mutex g_found_lock;
LoadCounts g_found_counts;
FoundTable g_found[kFoundTables];
size_t g_found_count = 0, g_found_next = 0;

const KVPLAT_RESOURCE_TABLE* found_table(HMODULE hModule, const LoadCounts& counts) {
  std::lock_guard<std::mutex> hold(g_found_lock);
  if (!(counts == g_found_counts)) return nullptr;
  for (size_t i = 0; i < g_found_count; ++i) {
    if (g_found[i].handle == hModule) return g_found[i].table;
  }
  return nullptr;
}

void keep_table(HMODULE hModule, const KVPLAT_RESOURCE_TABLE* table, const LoadCounts& counts) {
  std::lock_guard<std::mutex> hold(g_found_lock);
  if (!(counts == g_found_counts)) {
    g_found_counts = counts;
    g_found_count = g_found_next = 0;
  }
  g_found[g_found_next] = FoundTable{hModule, table};
  g_found_next = (g_found_next + 1) % kFoundTables;
  if (g_found_count < kFoundTables) ++g_found_count;
}

// The module's table, looked up in the module; NULL with the last error
// set when it has none.
const KVPLAT_RESOURCE_TABLE* lookup_table(HMODULE hModule) {
  void* symbol;
  if (!kvmod_module_symbol((uintptr_t)hModule, KVPLAT_RESOURCE_TABLE_SYMBOL, &symbol)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto* table = (const KVPLAT_RESOURCE_TABLE*)symbol;
  if (table == nullptr || table->magic != KVPLAT_RESOURCE_MAGIC || table->version != KVPLAT_RESOURCE_VERSION) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return table;
}

// The module's table; NULL with the last error set when it has none. A
// table found is kept until a module is loaded or unloaded.
const KVPLAT_RESOURCE_TABLE* module_table(HMODULE hModule) {
  // A module loaded as data has its table read with it; it is never kept,
  // since freeing such a module leaves the load counts as they stand.
  const KVPLAT_RESOURCE_TABLE* data_table;
  if (kvmod_data_table((uintptr_t)hModule, &data_table)) {
    if (data_table == nullptr) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return data_table;
  }
  const LoadCounts counts = load_counts();
  if (const KVPLAT_RESOURCE_TABLE* table = found_table(hModule, counts)) return table;
  const KVPLAT_RESOURCE_TABLE* table = lookup_table(hModule);
  if (table) keep_table(hModule, table, counts);
  return table;
}

// A type or name as the caller gives it: an integer id, "#id", or a name.
struct ResId {
  WORD id = 0;
  std::string name; // upper case; empty for an id
};

ResId parse_id(LPCSTR p) {
  ResId r;
  if (IS_INTRESOURCE(p)) {
    r.id = (WORD)(ULONG_PTR)p;
  } else if (p[0] == '#' && p[1] >= '0' && p[1] <= '9') {
    r.id = (WORD)strtoul(p + 1, nullptr, 10);
  } else {
    r.name = kvmod_cp932_upper(p);
  }
  return r;
}

// In line: a look-up tests every entry of the module's table, and most ask
// for an id.
[[gnu::always_inline]] inline bool id_matches(const ResId& want, const char* name, WORD id) {
  if (want.name.empty()) return name == nullptr && id == want.id;
  return name != nullptr && want.name == name;
}

// Preference of an entry's language for a wanted one: lower is better, -1
// is no match.
int language_rank(WORD want, WORD have) {
  if (have == want) return 0;
  if (want != LANG_NEUTRAL) {
    if (PRIMARYLANGID(have) == PRIMARYLANGID(want)) return 1;
    return PRIMARYLANGID(have) == LANG_NEUTRAL ? 2 : -1;
  }
  return have == kLangJapanese ? 1 : 2;
}

// The entry behind a resource handle, when it is one of the module's.
const KVPLAT_RESOURCE_ENTRY* entry_of(HMODULE hModule, HRSRC hResInfo) {
  const KVPLAT_RESOURCE_TABLE* table = module_table(hModule);
  if (table == nullptr) return nullptr;
  uintptr_t first = (uintptr_t)table->entries, p = (uintptr_t)hResInfo;
  if (p < first || p >= first + table->count * sizeof(KVPLAT_RESOURCE_ENTRY) ||
      (p - first) % sizeof(KVPLAT_RESOURCE_ENTRY) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return (const KVPLAT_RESOURCE_ENTRY*)hResInfo;
}

} // namespace

HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  if (lpType == nullptr || lpName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const KVPLAT_RESOURCE_TABLE* table = module_table(hModule);
  if (table == nullptr) return nullptr;
  ResId type = parse_id(lpType), name = parse_id(lpName);
  bool type_seen = false, name_seen = false;
  const KVPLAT_RESOURCE_ENTRY* best = nullptr;
  int best_rank = -1;
  for (DWORD i = 0; i < table->count; ++i) {
    const KVPLAT_RESOURCE_ENTRY& e = table->entries[i];
    if (!id_matches(type, e.type_name, e.type_id)) continue;
    type_seen = true;
    if (!id_matches(name, e.res_name, e.name_id)) continue;
    name_seen = true;
    int rank = language_rank(wLanguage, e.language);
    if (rank >= 0 && (best == nullptr || rank < best_rank)) {
      best = &e;
      best_rank = rank;
    }
  }
  if (best == nullptr)
    SetLastError(!type_seen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                            : !name_seen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_LANG_NOT_FOUND);
  return (HRSRC)best;
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  return FindResourceExA(hModule, lpType, lpName, LANG_NEUTRAL);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  const KVPLAT_RESOURCE_ENTRY* e = entry_of(hModule, hResInfo);
  return e != nullptr ? (HGLOBAL)e->data : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const KVPLAT_RESOURCE_ENTRY* e = entry_of(hModule, hResInfo);
  return e != nullptr ? e->size : 0;
}

BOOL WINAPI FreeResource(HGLOBAL hResData) { return FALSE; }

BOOL WINAPI EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam) {
  if (lpType == nullptr || lpEnumFunc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const KVPLAT_RESOURCE_TABLE* table = module_table(hModule);
  if (table == nullptr) return FALSE;
  const ResId type = parse_id(lpType);
  // Each name once, in the table's order, whatever its languages.
  std::vector<const KVPLAT_RESOURCE_ENTRY*> named;
  for (DWORD i = 0; i < table->count; ++i) {
    const KVPLAT_RESOURCE_ENTRY& e = table->entries[i];
    if (!id_matches(type, e.type_name, e.type_id)) continue;
    bool seen = false;
    for (const KVPLAT_RESOURCE_ENTRY* n : named)
      seen = seen || (n->res_name ? e.res_name && strcmp(n->res_name, e.res_name) == 0
                                  : !e.res_name && n->name_id == e.name_id);
    if (!seen) named.push_back(&e);
  }
  if (named.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (const KVPLAT_RESOURCE_ENTRY* n : named) {
    LPSTR name = n->res_name ? const_cast<LPSTR>(n->res_name) : MAKEINTRESOURCEA(n->name_id);
    if (!lpEnumFunc(hModule, const_cast<LPSTR>(lpType), name, lParam)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}
