// The runtime library cache of a session: the libraries of a running
// application stay open, and where each entry was found is remembered.
#include <cstring>
#include <map>
#include <mutex>

#include "foundation/api/fdhooks.h"
#include "lmiint.h"

namespace {

// Keeps one state per session context: a copied library list, a table of open libraries by path,
// and a table of entry names with the library each was found in. LMI_StartRuntimeSession builds it
// and must come before the work-unit calls. LMI_SearchForRuntimeLibrary asks the entry table
// first, then tries the list through LMI_OpenRuntimeLibrary, which reuses or opens a file. Ending
// a work unit closes file handles but keeps the libraries cached; LMI_StopRuntimeSession releases
// the state. Searching and opening also work without a session, then uncached.
#define LMI_BUCKETS 17

// The session context has no slot for the state yet: the states are kept
// here by context until the object manager carries them itself.
std::mutex g_lock;
// g_lock guards this map, not the states it points to.
std::map<const obThis*, LMI_RUNTIME_STATE*> g_states;
LMI_LIBLIST_FN g_source = nullptr;

// The lock is gone when the pointer is returned; the pointer stays valid until
// LMI_StopRuntimeSession frees the state.
LMI_RUNTIME_STATE* state_of(const obThis* context) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_states.find(context);
  return it == g_states.end() ? nullptr : it->second;
}

KVSTG_POOL* pool_of(const obThis* context) { return fd_session_pool(context); }

// Pool copies of the session's current library list.
void take_list(obThis* context, LMI_RUNTIME_STATE* st) {
  int count = 0;
  const char* const* list = g_source ? g_source(context, &count) : nullptr;
  // Overwrites libs without freeing it, so a state that already holds a list needs free_list
  // first.
  st->libs = nullptr;
  st->nlibs = 0;
  if (!list || count <= 0) return;
  st->libs = static_cast<char**>(kvstg_alc(st->pool, sizeof(char*) * count, nullptr));
  if (!st->libs) return;
  // Null names are left out, so nlibs can end up below count.
  for (int i = 0; i < count; ++i)
    if (list[i]) st->libs[st->nlibs++] = kvstg_strdup(st->pool, list[i], nullptr);
}

void free_list(LMI_RUNTIME_STATE* st) {
  for (int i = 0; i < st->nlibs; ++i) kvstg_fee(st->pool, st->libs[i]);
  if (st->libs) kvstg_fee(st->pool, st->libs);
  st->libs = nullptr;
  st->nlibs = 0;
}

// Remembers where the entry lies ("" for no library).
void remember(LMI_RUNTIME_STATE* st, const std::string& name, const std::string& path) {
  // One block holds both texts, each with its terminator: "a.srw" and "/x.kvl" take 5 + 6 + 2 = 13
  // bytes. The name stands first because the item itself serves as its hash key.
  DWORD size = static_cast<DWORD>(name.size() + path.size() + 2);
  char* item = static_cast<char*>(kvstg_alc(st->pool, size, nullptr));
  if (!item) return;
  memcpy(item, name.c_str(), name.size() + 1);
  memcpy(item + name.size() + 1, path.c_str(), path.size() + 1);
  // An item the table did not take still belongs to this function.
  if (shhash_insert(st->entries, item) != SHHASH_INSERTED) kvstg_fee(st->pool, item);
}

void close_pair(LMI_RUNTIME_STATE* st, LMI_RUNTIME_LIBRARY* pair) {
  pair->lib->cached = 0;
  LM_CloseFile(pair->lib);
  kvstg_fee(st->pool, pair->path);
  kvstg_fee(st->pool, pair);
}

// Opens the entry in a library of the cache; the library is closed again
// when that fails.
LMI_LIBRARY* open_in(obThis* context, KVSTG_POOL* pool, const char* path, const std::string& name, int mode,
                     const char* comment) {
  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(context, pool, path);
  if (!lib) return nullptr;
  if (LMI_OpenEntry(lib, name.c_str(), mode, comment) == 0) return lib;
  LMI_CloseLibrary(lib);
  return nullptr;
}

}  // namespace

KVEXPORT void KVAPI LMI_SetLibraryListSource(LMI_LIBLIST_FN source) { g_source = source; }

KVEXPORT void* KVAPI LM_RuntimeHashKey(void* pair) { return static_cast<LMI_RUNTIME_LIBRARY*>(pair)->path; }

KVEXPORT int KVAPI LMI_StartRuntimeSession(obThis* context, int flag) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!context || !flag || !pool_of(context)) return LMI_E_NULLCONTEXT;
    // A second start would replace the map entry and lose the first state.
    if (state_of(context)) return LMI_E_IO;
    KVSTG_POOL* pool = pool_of(context);
    LMI_RUNTIME_STATE* st = static_cast<LMI_RUNTIME_STATE*>(kvstg_alc(pool, sizeof(LMI_RUNTIME_STATE), nullptr));
    if (!st) return LMI_E_IO;
    memset(st, 0, sizeof *st);
    st->pool = pool;
    st->entries = shhash_new(LMI_BUCKETS, nullptr, 1, SHHASH_KEY_TEXT, pool, nullptr);
    st->libraries = shhash_new(LMI_BUCKETS, LM_RuntimeHashKey, 1, SHHASH_KEY_TEXT, pool, nullptr);
    if (!st->entries || !st->libraries) {
      if (st->entries) shhash_delete(st->entries);
      if (st->libraries) shhash_delete(st->libraries);
      kvstg_fee(pool, st);
      return LMI_E_IO;
    }
    // The source callback runs before g_lock is taken; the mutex isn't recursive, so a callback
    // that reached state_of under it would deadlock.
    take_list(context, st);
    std::lock_guard<std::mutex> hold(g_lock);
    g_states[context] = st;
    return 0;
  });
}

KVEXPORT int KVAPI LMI_StartRuntimeWorkUnit(obThis* context, int flag) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!context || !flag) return LMI_E_NULLCONTEXT;
    return state_of(context) ? 0 : LMI_E_IO;
  });
}

KVEXPORT int KVAPI LMI_StopRuntimeWorkUnit(obThis* context, int flag) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!context || !flag) return LMI_E_NULLCONTEXT;
    LMI_RUNTIME_STATE* st = state_of(context);
    if (!st) return LMI_E_IO;
    // The pairs stay in the table; the next LMI_OpenRuntimeLibrary for such a path reopens the
    // file.
    for (void* p = shhash_get_first(st->libraries); p; p = shhash_get_next(st->libraries))
      LM_CloseHandle(static_cast<LMI_RUNTIME_LIBRARY*>(p)->lib);
    return 0;
  });
}

KVEXPORT int KVAPI LMI_StopRuntimeSession(obThis* context, int flag) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!context || !flag) return LMI_E_NULLCONTEXT;
    LMI_RUNTIME_STATE* st = state_of(context);
    if (!st) return LMI_E_IO;
    LMI_StopRuntimeWorkUnit(context, flag);
    for (void* p = shhash_get_first(st->libraries); p; p = shhash_get_next(st->libraries))
      close_pair(st, static_cast<LMI_RUNTIME_LIBRARY*>(p));
    // The items are reached through the table, so they are freed before it.
    for (void* p = shhash_get_first(st->entries); p; p = shhash_get_next(st->entries)) kvstg_fee(st->pool, p);
    shhash_delete(st->libraries);
    shhash_delete(st->entries);
    free_list(st);
    {
      std::lock_guard<std::mutex> hold(g_lock);
      // Taken out of the map before st is freed, so state_of can't hand out a freed state.
      g_states.erase(context);
    }
    kvstg_fee(st->pool, st);
    return 0;
  });
}

KVEXPORT LMI_LIBRARY* KVAPI LMI_OpenRuntimeLibrary(obThis* context, KVSTG_POOL* pool, const char* path) {
  return kv_guarded<LMI_LIBRARY*>(nullptr, [&]() -> LMI_LIBRARY* {
    LMI_RUNTIME_STATE* st = context ? state_of(context) : nullptr;
    if (!st) return LMI_OpenLibrary(pool, path, LM_MODE_READ, 0);
    std::string p;
    if (!lmi::library_path(path, p)) return nullptr;
    auto* pair = static_cast<LMI_RUNTIME_LIBRARY*>(shhash_search_unique(st->libraries, p.c_str()));
    if (pair) {
      if ((pair->lib->file == nullptr || pair->lib->file == INVALID_HANDLE_VALUE) && lmi::reopen_file(pair->lib) < 0)
        return nullptr;
      return pair->lib;
    }
    // Opened from the session's pool, not the caller's, because the cached library outlives this
    // call.
    LMI_LIBRARY* lib = lmi::open_file(st->pool, p, LM_MODE_READ, 0);
    if (!lib) return nullptr;
    pair = static_cast<LMI_RUNTIME_LIBRARY*>(kvstg_alc(st->pool, sizeof(LMI_RUNTIME_LIBRARY), nullptr));
    char* key = kvstg_strdup(st->pool, p.c_str(), nullptr);
    if (!pair || !key) {
      if (pair) kvstg_fee(st->pool, pair);
      if (key) kvstg_fee(st->pool, key);
      return lib;  // served uncached: the caller's close closes it
    }
    pair->path = key;
    pair->lib = lib;
    lib->cached = 1;
    shhash_insert(st->libraries, pair);
    return lib;
  });
}

KVEXPORT LMI_LIBRARY* KVAPI LMI_SearchForRuntimeLibrary(obThis* context, KVSTG_POOL* pool, const char* name,
                                                        int mode, const char* comment) {
  return kv_guarded<LMI_LIBRARY*>(nullptr, [&]() -> LMI_LIBRARY* {
    std::string n;
    if (!context || !lmi::entry_name(name, n)) return nullptr;
    LMI_RUNTIME_STATE* st = state_of(context);
    if (st) {
      // No item means the name was not looked for yet; an item with an empty path means that an
      // earlier search failed, and answers null without trying a library.
      const char* item = static_cast<const char*>(shhash_search_unique(st->entries, n.c_str()));
      if (item) {
        const char* path = item + strlen(item) + 1;
        return *path ? open_in(context, pool, path, n, mode, comment) : nullptr;
      }
    }
    LMI_RUNTIME_STATE fresh{};
    // Without a session the list is taken for this one search and freed at the end.
    if (!st) {
      fresh.pool = pool;
      take_list(context, &fresh);
    }
    const LMI_RUNTIME_STATE* list = st ? st : &fresh;
    LMI_LIBRARY* found = nullptr;
    // The first library in list order that opens the entry wins.
    for (int i = 0; i < list->nlibs && !found; ++i) {
      found = open_in(context, pool, list->libs[i], n, mode, comment);
      if (found && st) remember(st, n, found->path);
    }
    if (!found && st) remember(st, n, "");
    if (!st) free_list(&fresh);
    return found;
  });
}

KVEXPORT int KVAPI LMI_RemoveLibraryHashEntry(obThis* context, const char* path) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    LMI_RUNTIME_STATE* st = context ? state_of(context) : nullptr;
    std::string p;
    if (!st || !lmi::library_path(path, p)) return 0;
    // shhash_remove takes no key: it removes the item this search stopped at, so no other use of
    // the table may come between them.
    if (!shhash_search(st->libraries, p.c_str())) return 0;
    close_pair(st, static_cast<LMI_RUNTIME_LIBRARY*>(shhash_remove(st->libraries)));
    return 0;
  });
}

KVEXPORT int KVAPI LMI_RefreshRuntimeLibraryList(obThis* context) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    LMI_RUNTIME_STATE* st = context ? state_of(context) : nullptr;
    if (!st) return LMI_E_NULLCONTEXT;
    free_list(st);
    take_list(context, st);
    return 0;
  });
}

KVEXPORT int KVAPI LMI_LibraryEntryExists(KVSTG_POOL* pool, const char* name, const char* path) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!path || !name) return LMI_E_NAME;
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path, LM_MODE_READ, 0);
    if (!lib) return LMI_E_NULLLIB;
    // 0 means the entry is there; any other answer of the lookup becomes LMI_E_IO, so callers
    // can't tell a missing entry from a failed read.
    int r = LMI_EntryExists(lib, name);
    LMI_CloseLibrary(lib);
    return r == 0 ? 0 : LMI_E_IO;
  });
}
