// The transaction pool: its entries are searched and changed only under the
// object manager's lock of the outermost context, log-ins of new entries
// run outside it, and a semaphore bounds how many connections are handed
// out.
#include <string.h>
#include <strings.h>

#include <windows.h>

#include "dbi_request_codes.h"
#include "esql_pool.h"
#include "core/api/obext.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"

namespace esql {
namespace {

struct Entry {
  DBI_TRANSACTION* block;
  KVSTG_POOL* pool;  // "otdbwork: Transaction connection"
  int32_t in_use;
  char* userid;      // the connect user id, compared after a wait
  Entry* next;
};

struct Pool {
  int32_t maximum, minimum;
  DWORD timeout;  // milliseconds
  HANDLE semaphore;
  Entry* entries;
  int32_t count;
};

// The pool reference of a context: 0 none, kClosed after the end of a run.
struct PoolRef {
  Pool* pool;
};
const OB_EXT_KIND kPoolKind = {sizeof(PoolRef), nullptr, nullptr};
const int g_slot = ob_ext_register_fixed(OB_EXT_SQL_POOL, &kPoolKind);
Pool* const kClosed = reinterpret_cast<Pool*>(static_cast<intptr_t>(-1));

// The outermost context's pool reference; null for a context made before
// the runtime registered its block, which keeps no pool.
Pool** ref(obThis* ctx) {
  auto* block = static_cast<PoolRef*>(ob_ext_block(ob_root_context(ctx), g_slot));
  return block ? &block->pool : nullptr;
}
Pool* open_pool(obThis* ctx) {
  Pool** at = ref(ctx);
  Pool* p = at ? *at : nullptr;
  return p == kClosed ? nullptr : p;
}

bool missing(const char* s) { return !s || !*s; }
// Log-on and user ids and passwords match exactly; a value missing on one
// side matches only a missing one.
bool same_exact(const char* a, const char* b) {
  if (missing(a) || missing(b)) return missing(a) && missing(b);
  return strcmp(a, b) == 0;
}
// Other values ignore case; one the block does not hold matches anything.
bool same_loose(const char* wanted, const char* held) { return missing(held) || strcasecmp(wanted ? wanted : "", held) == 0; }

bool matches(const Entry& e, const PoolKey& k) {
  const DBI_TRANSACTION* t = e.block;
  return same_loose(k.dbms, t->dbms) && same_loose(k.servername, t->servername) && same_exact(k.logid, t->logid) &&
         same_exact(k.logpass, t->logpass) && same_loose(k.dbparm, t->dbparm) &&
         same_loose(k.database, t->database) && same_exact(k.userid, e.userid) && same_exact(k.dbpass, t->dbpass) &&
         same_loose(k.lock, t->lock);
}

// Under the lock: a free matching entry marked in use, told it is reused.
DBI_TRANSACTION* take_match(obThis* ctx, Pool* p, const PoolKey& key) {
  for (Entry* e = p->entries; e; e = e->next) {
    if (e->in_use || !matches(*e, key)) continue;
    e->in_use = 1;
    e->block->request = DBI_REQ_POOL_REUSED;
    e->block->entry(e->block);
    return e->block;
  }
  return nullptr;
}

void end_entry(obThis* ctx, Entry* e) {
  if (e->block) {
    DBI_Disconnect(e->block);
  }
  if (e->userid) kvstg_fee(ob_pool(ctx), e->userid);
  KVSTG_POOL* own = e->pool;
  kvstg_fee(ob_pool(ctx), e);
  if (own) kvstg_end(own);
}

void unlink(Pool* p, Entry* e) {
  for (Entry** at = &p->entries; *at; at = &(*at)->next)
    if (*at == e) {
      *at = e->next;
      --p->count;
      return;
    }
}

Entry* entry_of(Pool* p, DBI_TRANSACTION* t) {
  for (Entry* e = p ? p->entries : nullptr; e; e = e->next)
    if (e->block == t) return e;
  return nullptr;
}

}  // namespace

bool pool_open(obThis* ctx) { return open_pool(ctx) != nullptr; }

bool pool_full(obThis* ctx) {
  Pool* p = ctx->parent ? open_pool(ctx->parent) : nullptr;
  return p && p->count == p->maximum;
}

DBI_TRANSACTION* pool_acquire(obThis* ctx, const PoolKey& key, OB_OBJECT* trans, bool* fresh, bool* reported) {
  Pool* p = open_pool(ctx);
  *fresh = false;
  *reported = false;
  ob_enter_critical_section(ctx);
  DBI_TRANSACTION* found = take_match(ctx, p, key);
  ob_leave_critical_section(ctx);
  if (found) return found;
  if (WaitForSingleObject(p->semaphore, p->timeout) != WAIT_OBJECT_0) return nullptr;
  ob_enter_critical_section(ctx);
  found = take_match(ctx, p, key);
  Entry* replaced = nullptr;
  if (!found && p->count >= p->maximum) {
    for (Entry* e = p->entries; e && !replaced; e = e->next)
      if (!e->in_use) replaced = e;
    if (replaced) unlink(p, replaced);
  }
  const bool room = !found && (replaced || p->count < p->maximum);
  ob_leave_critical_section(ctx);
  if (found) return found;
  if (replaced) end_entry(ctx, replaced);
  if (!room) {
    ReleaseSemaphore(p->semaphore, 1, nullptr);
    return nullptr;
  }
  // The log-in runs outside the lock, in the entry's own memory pool.
  auto* e = static_cast<Entry*>(kvstg_alc(ob_pool(ctx), sizeof(Entry), nullptr));
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  e->pool = kvstg_begin(0);
  kvstg_set_pool_name(e->pool, nullptr, "otdbwork: Transaction connection");
  DBI_LogIn(e->pool, key.dbms, key.servername, key.logid, key.logpass, key.dbparm, &e->block);
  *fresh = true;
  if (!e->block || e->block->error != 0) {
    // The failed log-in is reported here; its block and pool end with it.
    if (e->block) {
      outcome(ctx, e->block, trans, false);
      DBI_TerminateSQL(e->block);
    } else {
      own_outcome(ctx, trans, -1, DBI_ERROR_RUNTIME, 0, kPoolFull);
    }
    kvstg_end(e->pool);
    kvstg_fee(ob_pool(ctx), e);
    ReleaseSemaphore(p->semaphore, 1, nullptr);
    *reported = true;
    return nullptr;
  }
  const size_t n = strlen(key.userid ? key.userid : "") + 1;
  e->userid = static_cast<char*>(kvstg_alc(ob_pool(ctx), static_cast<DWORD>(n), nullptr));
  if (e->userid) memcpy(e->userid, key.userid ? key.userid : "", n);
  e->in_use = 1;
  ob_enter_critical_section(ctx);
  Entry** at = &p->entries;
  while (*at) at = &(*at)->next;
  *at = e;
  ++p->count;
  ob_leave_critical_section(ctx);
  return e->block;
}

bool pool_holds(obThis* ctx, DBI_TRANSACTION* t) { return entry_of(open_pool(ctx), t) != nullptr; }

void pool_release(obThis* ctx, DBI_TRANSACTION* t) {
  Pool* p = open_pool(ctx);
  ob_enter_critical_section(ctx);
  Entry* e = entry_of(p, t);
  Entry* ended = nullptr;
  if (e && e->in_use) {
    t->request = DBI_REQ_POOL_RELEASED;
    t->entry(t);
    e->in_use = 0;
    ReleaseSemaphore(p->semaphore, 1, nullptr);
    if (p->count > p->minimum) {
      unlink(p, e);
      ended = e;
    }
  }
  ob_leave_critical_section(ctx);
  if (ended) end_entry(ctx, ended);
}

void pool_discard(obThis* ctx, DBI_TRANSACTION* t) {
  Pool* p = open_pool(ctx);
  ob_enter_critical_section(ctx);
  Entry* e = entry_of(p, t);
  if (e) {
    unlink(p, e);
    if (e->in_use) ReleaseSemaphore(p->semaphore, 1, nullptr);
  }
  ob_leave_critical_section(ctx);
  if (e) end_entry(ctx, e);
}

void pool_close(obThis* ctx) {
  if (ctx->parent) return;
  Pool* p = open_pool(ctx);
  if (p) {
    ob_enter_critical_section(ctx);
    while (Entry* e = p->entries) {
      p->entries = e->next;
      ReleaseSemaphore(p->semaphore, 1, nullptr);
      end_entry(ctx, e);
    }
    ob_leave_critical_section(ctx);
    CloseHandle(p->semaphore);
    kvstg_fee(ob_pool(ctx), p);
  }
  if (Pool** at = ref(ctx)) *at = kClosed;
}

}  // namespace esql

using namespace esql;

// SetTransPool(minimum, maximum, seconds): only in an outermost context
// without connected transactions, with 1 <= minimum <= maximum.
extern "C" OBEXPORT int32_t OBAPI rtdb_set_trans_pool(obThis* ctx, uint32_t argc) {
  int32_t null_min = 0, null_max = 0, null_time = 0;
  const int32_t minimum = argc == 3 ? ot_get_intarg(ctx, &null_min) : 0;
  const int32_t maximum = argc == 3 ? ot_get_intarg(ctx, &null_max) : 0;
  const int32_t seconds = argc == 3 ? ot_get_intarg(ctx, &null_time) : 0;
  int16_t result = -1;
  Pool** at = ref(ctx);
  if (argc == 3 && !null_min && !null_max && !null_time && !ctx->parent && !first_connection(ctx) && at && !*at &&
      minimum >= 1 && minimum <= maximum) {
    ob_enter_critical_section(ctx);
    auto* p = static_cast<Pool*>(kvstg_alc(ob_pool(ctx), sizeof(Pool), nullptr));
    if (p) {
      memset(p, 0, sizeof *p);
      p->minimum = minimum;
      p->maximum = maximum;
      p->timeout = static_cast<DWORD>(seconds < 0 ? 0 : seconds) * 1000u;
      p->semaphore = CreateSemaphoreA(nullptr, maximum, maximum, nullptr);
      *at = p;
      result = 1;
    }
    ob_leave_critical_section(ctx);
  }
  const OT_DATA_NODE item{static_cast<uint16_t>(result), 0x0500, OT_INTEGER};
  ot_set_return_val(ctx, &item);
  return 1;
}
