// The statement cache: prepared statements a driver keeps per connection and
// finds again by their SQL text, most recently returned first.
#include "dbicache.h"

#include <stdio.h>
#include <string.h>

#include "dbiint.h"
#include "dbiparm.h"

namespace {

constexpr const char kAssertion[] = "assertion failed! pEntry && pListkvdbi6";

bool leading_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void* alloc_zero(DBI_TRANSACTION* t, size_t n) {
  void* p = kvstg_alc(t->pool, (DWORD)n, dbi::list_subpool(t));
  memset(p, 0, n);
  return p;
}

char* sub_copy(DBI_TRANSACTION* t, const char* text) {
  return text ? kvstg_strdup(t->pool, text, dbi::list_subpool(t)) : nullptr;
}

void free_text(DBI_TRANSACTION* t, char* text) {
  if (text) kvstg_fee(t->pool, text);
}

// The seven type words of a describe record and of a cached column.
DWORD* type_words(DBI_COLUMN* c) { return &c->type; }
DWORD* type_words(DBI_SQLCACHE_COLUMN* c) { return c->type; }

// What the cache keeps of a describe record, copied either way.
template <typename To, typename From>
void copy_kept(DBI_TRANSACTION* t, To* to, From* from) {
  to->name = sub_copy(t, from->name);
  to->sqlname = sub_copy(t, from->sqlname);
  memcpy(type_words(to), type_words(from), 7 * sizeof(DWORD));
  to->colflags = from->colflags;
  to->position = from->position;
  to->updatable = from->updatable;
  to->keycolumn = from->keycolumn;
  to->alignment = from->alignment;
}

void free_cached_columns(DBI_TRANSACTION* t, SH_LIST* columns) {
  if (!columns) return;
  for (auto* c = (DBI_SQLCACHE_COLUMN*)shlist_get_first(columns); c; c = (DBI_SQLCACHE_COLUMN*)shlist_get_next(columns)) {
    free_text(t, c->name);
    free_text(t, c->sqlname);
    kvstg_fee(t->pool, c);
  }
  shlist_delete(columns);
}

// The "SQLCache" number of the block's DBParm into the cache's limit; a
// DBParm without the key leaves the limit as it was.
void read_limit(DBI_TRANSACTION* t) {
  SH_LIST* list = dbi::parse_parms(t->pool, t->dbparm);
  if (DBI_PARM* e = dbi::find_parm(list, "SQLCache")) t->cache->limit = e->value ? 0 : (DWORD)e->number;
  dbi::free_parms(t->pool, list);
}

}  // namespace

namespace dbi {

KVSTG_SUBPOOL* list_subpool(DBI_TRANSACTION* t) {
  if (!t->subpool) t->subpool = kvstg_new_pool(t->pool);
  return t->subpool;
}

void size_cache(DBI_TRANSACTION* t) {
  if (!t->cache) DBI_SQLCacheBegin(t, 0, &t->cache);
  read_limit(t);
}

}  // namespace dbi

int KVAPI DBI_SQLCacheBegin(DBI_TRANSACTION* t, DWORD limit, DBI_SQLCACHE** out) {
  auto* cache = (DBI_SQLCACHE*)alloc_zero(t, sizeof(DBI_SQLCACHE));
  cache->entries = shlist_new(t->pool, dbi::list_subpool(t));
  cache->limit = limit;
  *out = cache;
  return 0;
}

int KVAPI DBI_SQLCacheEnd(DBI_TRANSACTION* t, DBI_SQLCACHE* cache) {
  if (!cache) return 0;
  for (auto* e = (DBI_SQLCACHE_ENTRY*)shlist_get_first(cache->entries); e;
       e = (DBI_SQLCACHE_ENTRY*)shlist_get_next(cache->entries))
    DBI_SQLCacheDiscardEntry(t, e, 1);
  shlist_delete(cache->entries);
  memset(cache, 0, sizeof *cache);
  kvstg_fee(t->pool, cache);
  return 0;
}

int KVAPI DBI_SQLCacheFlushEntries(DBI_TRANSACTION* t, SH_LIST** list) {
  SH_LIST* l = *list;
  while (auto* e = (DBI_SQLCACHE_ENTRY*)shlist_get_first(l)) {
    shlist_remove(l);
    DBI_SQLCacheDiscardEntry(t, e, 1);
  }
  return 0;
}

int KVAPI DBI_SQLCacheDiscardEntry(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry, int free_entry) {
  // A driver can come here in the middle of a request of its own (a prepare
  // that returns the statement before it): the words the release borrows
  // go back as they were.
  const int32_t request = t->request;
  const DWORD argb = t->argb, argc = t->argc;
  t->argb = 0;
  t->argc = dbi::word(entry);
  dbi::send(t, DBI_REQ_RELEASE_STATEMENT);
  t->request = request, t->argb = argb, t->argc = argc;
  free_text(t, entry->sql);
  free_cached_columns(t, entry->columns);
  memset(entry, 0, sizeof *entry);
  if (free_entry) kvstg_fee(t->pool, entry);
  return 0;
}

int KVAPI DBI_SQLCacheRegisterSQLStatement(DBI_TRANSACTION* t, const char* sql, DWORD statement,
                                           DBI_SQLCACHE_ENTRY** out) {
  while (leading_blank(*sql)) ++sql;
  auto* e = (DBI_SQLCACHE_ENTRY*)alloc_zero(t, sizeof(DBI_SQLCACHE_ENTRY));
  e->sql = sub_copy(t, sql);
  e->statement = statement;
  *out = e;
  return 0;
}

int KVAPI DBI_SQLCacheRegisterDescribe(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry, SH_LIST* columns) {
  if (!entry || !columns || shlist_get_count(columns) == 0) return 0;
  SH_LIST* cached = shlist_new(t->pool, dbi::list_subpool(t));
  for (auto* d = (DBI_COLUMN*)shlist_get_first(columns); d; d = (DBI_COLUMN*)shlist_get_next(columns)) {
    auto* c = (DBI_SQLCACHE_COLUMN*)alloc_zero(t, sizeof(DBI_SQLCACHE_COLUMN));
    copy_kept(t, c, d);
    shlist_insert(cached, c);
  }
  free_cached_columns(t, entry->columns);
  entry->columns = cached;
  return 0;
}

int KVAPI DBI_SQLCacheRequestSqlStatement(DBI_TRANSACTION* t, DBI_SQLCACHE* cache, const char* sql,
                                          DBI_SQLCACHE_ENTRY** out) {
  *out = nullptr;
  while (leading_blank(*sql)) ++sql;
  if (!cache) return 0;
  for (auto* e = (DBI_SQLCACHE_ENTRY*)shlist_get_first(cache->entries); e;
       e = (DBI_SQLCACHE_ENTRY*)shlist_get_next(cache->entries)) {
    if (strcmp(e->sql, sql) != 0) continue;
    shlist_remove(cache->entries);
    ++e->uses;
    ++cache->hits;
    *out = e;
    return 0;
  }
  ++cache->misses;
  return 0;
}

SH_LIST* KVAPI DBI_SQLCacheRequestDescribe(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry) {
  if (!entry || !entry->columns) return nullptr;
  SH_LIST* list = shlist_new(t->pool, dbi::list_subpool(t));
  for (auto* c = (DBI_SQLCACHE_COLUMN*)shlist_get_first(entry->columns); c;
       c = (DBI_SQLCACHE_COLUMN*)shlist_get_next(entry->columns)) {
    auto* d = (DBI_COLUMN*)alloc_zero(t, sizeof(DBI_COLUMN));
    copy_kept(t, d, c);
    shlist_insert(list, d);
  }
  return list;
}

int KVAPI DBI_SQLCacheMakeSQLStatementAvailable(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry, DBI_SQLCACHE* cache) {
  if (!cache) return 0;
  if (!entry) {
    const int32_t request = t->request, error = t->error;
    const DWORD result = t->result, argc = t->argc;
    t->argc = dbi::word(kAssertion);
    dbi::send(t, DBI_REQ_ASSERTION);
    t->request = request, t->error = error, t->result = result, t->argc = argc;
    return 0;
  }
  // With limit 0 this empties the cache, which then keeps only the entry
  // returned last.
  while (shlist_get_count(cache->entries) != 0 && shlist_get_count(cache->entries) >= cache->limit) {
    auto* last = (DBI_SQLCACHE_ENTRY*)shlist_get_last(cache->entries);
    shlist_remove(cache->entries);
    DBI_SQLCacheDiscardEntry(t, last, 1);
  }
  if (shlist_get_first(cache->entries))
    shlist_addbefore(cache->entries, entry);
  else
    shlist_insert(cache->entries, entry);
  return 0;
}

int KVAPI DBI_SQLCacheSetSelectCacheSize(DBI_TRANSACTION* t) {
  if (t->cache) read_limit(t);
  return 0;
}

const char* KVAPI DBI_SQLCacheStatistics(DBI_TRANSACTION* t, int store) {
  // One text per thread: the next call on the thread overwrites it.
  static thread_local char text[96];
  text[0] = 0;
  DBI_SQLCACHE* c = t->cache;
  if (c && (c->hits || c->misses))
    snprintf(text, sizeof text, "%lu Cache Hits,%lu Cache Misses,%lu entries in Cache", (unsigned long)c->hits,
             (unsigned long)c->misses, (unsigned long)shlist_get_count(c->entries));
  if (store) t->returntext = text;
  return text;
}
