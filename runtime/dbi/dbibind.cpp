// Binding a transaction block to its DBMS driver library: the library's file
// name, loading and freeing it, its entry point, and the new block.
#include <string.h>

#include <windows.h>

#include "dbiint.h"
#include "dbiparm.h"
#include "kvcrt.h"
#include "kvdbitext.h"
#include "ole/api/kvroimodule.h"

namespace {

constexpr const char kTraceLibrary[] = "kvtra70j.dll";
constexpr size_t kNameChars = 3;

bool names_a_path(const char* name, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':' || name[i] == '.') return true;
  return false;
}

// The DBMS value in the block: at most 127 bytes, cut on a character boundary.
void store_dbms(DBI_TRANSACTION* t, const char* dbms) { kvdbi_copy_cut(t->dbms, sizeof t->dbms, dbms); }

bool loaded(HMODULE module) { return (uintptr_t)module >= 32; }

}  // namespace

// At most three bytes of the DBMS value, never half a double-byte character;
// a value whose first characters could lead the name out of the library
// folder names no library (the empty text), so that its load fails.
int KVAPI DBI_LibraryName(KVSTG_POOL* pool, DWORD flags, char* buffer, const char* dbms, const char* dbparm) {
  const char* name = dbms ? dbms : "";
  size_t n = kvdbi_cut_length(name, kNameChars);
  if (names_a_path(name, n)) {
    buffer[0] = 0;
    return 0;
  }
  memcpy(buffer, "kv", 2);
  memcpy(buffer + 2, name, n);
  memcpy(buffer + 2 + n, "70j.dll", sizeof "70j.dll");
  return 0;
}

DBI_ENTRY KVAPI KVGetDBIProc(char* library, HMODULE module) {
  _mbslwr((unsigned char*)library);
  const char* entry = strcmp(library, kTraceLibrary) == 0 ? "TraceMainDispatcher" : "KV_DB_Rout";
  return (DBI_ENTRY)(void*)GetProcAddress(module, entry);
}

HMODULE KVAPI DBI_LoadDBInterface(const char* file, DWORD* flags) {
  if (KVROI_TxnServerWhich() != TXN_SERVER_NONE) *flags &= ~DBI_FLAG_OWN_INSTANCE;
  if (!file || !*file) return nullptr;
  if (!(*flags & DBI_FLAG_OWN_INSTANCE)) {
    HMODULE present = GetModuleHandleA(file);
    if (present) return present;
  }
  return LoadLibraryA(file);
}

int KVAPI DBI_FreeDBInterface(HMODULE module, DWORD flags) {
  if (KVROI_TxnServerWhich() == TXN_SERVER_NONE && (flags & DBI_FLAG_OWN_INSTANCE) && loaded(module))
    FreeLibrary(module);
  return 0;
}

DBI_TRANSACTION* KVAPI DBI_NewTransaction(KVSTG_POOL* pool, const char* dbms, const char* servername,
                                          const char* logid, const char* logpass, const char* dbparm, DWORD flags) {
  auto* t = (DBI_TRANSACTION*)kvstg_alc(pool, sizeof(DBI_TRANSACTION), nullptr);
  memset(t, 0, sizeof *t);
  t->pool = pool;
  t->flags = flags;
  if (dbparm) {
    t->dbparm = dbi::copy(t, dbparm);
    dbi::read_switches(t);
  }
  char library[16];
  DBI_LibraryName(pool, flags, library, dbms, dbparm);
  store_dbms(t, dbms ? dbms : "");
  HMODULE module = DBI_LoadDBInterface(library, &t->flags);
  if (!loaded(module)) {
    dbi::fail_resource(t, dbi::kMsgDriverMissing, t->dbms);
    // The runtime votes for the component (no context object): a server
    // transaction whose connection could not be made may not commit.
    if (!t->usecontextobject && dbi::in_server_txn()) KVROI_TxnServerDisableCommit();
    return t;
  }
  t->entry = KVGetDBIProc(library, module);
  t->module = module;
  t->logpass = dbi::copy(t, logpass);
  t->logid = dbi::copy(t, logid);
  t->servername = dbi::copy(t, servername);
  return t;
}

int KVAPI DBI_DummyConnect(KVSTG_POOL* pool, DWORD flags, const char* dbms, const char* dbparm,
                           DBI_TRANSACTION** out) {
  *out = nullptr;
  char library[16];
  DBI_LibraryName(pool, flags, library, dbms, dbparm);
  HMODULE module = library[0] ? LoadLibraryA(library) : nullptr;
  if (!loaded(module)) return 0;
  auto* t = (DBI_TRANSACTION*)kvstg_alc(pool, sizeof(DBI_TRANSACTION), nullptr);
  memset(t, 0, sizeof *t);
  *out = t;
  t->entry = KVGetDBIProc(library, module);
  t->module = module;
  t->flags = flags;
  store_dbms(t, dbms ? dbms : "");
  t->pool = pool;
  return 0;
}
