// The SQLite driver ("SQLite", and by the name rule any DBMS value beginning
// "SQL"): the requests of the transaction block turned into SQLite calls.
// A connection (the handle at 263) is one database file, shared by the
// cursor clones of its block and counted; each block has its own statement
// state at 519. Every prepare goes through the block's statement cache.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include "dbi_request_codes.h"
#include "kvdbitext.h"
#include "kvplat_base.h"
#include "sqlattributes.h"
#include "sqlcatalog.h"
#include "sqlliterals.h"
#include "sqlsyntax.h"
#include "sqlvalues.h"

namespace {

using sqldrv::to_cp932;
using sqldrv::to_utf8;

// The runtime library's own failure texts.
constexpr UINT kMsgNotSupported = 138, kMsgNotConnected = 139, kMsgNoStatement = 140;
constexpr DWORD kTextBufferLength = 256;

struct Conn;

struct Stmt {
  sqlite3_stmt* st = nullptr;
  DBI_SQLCACHE_ENTRY* entry = nullptr;
  DBI_TRANSACTION* owner = nullptr;
  Conn* conn = nullptr;
  std::string sql;  // code page 932, without leading blanks
  SH_LIST* parms = nullptr;
  bool pending = false;  // a row stepped to and not yet fetched
  bool done = false;
};

struct Conn {
  sqlite3* db = nullptr;
  int refs = 0;
  std::vector<Stmt*> stmts;
};

struct Block {
  Conn* conn = nullptr;
  Stmt* current = nullptr;  // prepare, describe, execute, fetch
  Stmt* parmed = nullptr;   // the parameterised statement of 243 to 246
  DBI_SELECT_INFO* selinfo = nullptr;
  DWORD selcount = 0;
  DWORD rows = 0;
  std::string literal;  // the answer of the last literal request
};

template <typename T>
T* ptr(DWORD w) {
  return (T*)(uintptr_t)w;
}

Block* block(DBI_TRANSACTION* t) {
  if (!t->driverstate) t->driverstate = (DWORD)(uintptr_t) new Block;
  return ptr<Block>(t->driverstate);
}

// Outcomes.
void ok(DBI_TRANSACTION* t) {
  t->error = 0;
  t->dbcode = 0;
  t->message[0] = 0;
}
void no_more_rows(DBI_TRANSACTION* t) {
  t->error = DBI_ERROR_NO_MORE_ROWS;
  t->dbcode = DBI_DBCODE_NO_DATA;
  t->message[0] = 0;
}
void sql_failed(DBI_TRANSACTION* t, sqlite3* db) {
  t->error = -sqlite3_extended_errcode(db);
  t->dbcode = DBI_DBCODE_FAILED;
  kvdbi_copy_cut(t->message, sizeof t->message, to_cp932(sqlite3_errmsg(db)).c_str());
}
void own_failure(DBI_TRANSACTION* t, UINT id) {
  HMODULE runtime = GetModuleHandleA("kvvm70j.dll");
  if (!runtime) runtime = GetModuleHandleA(nullptr);  // a program that carries the runtime itself
  char text[sizeof t->message];
  LoadStringA(runtime, id, text, (int)sizeof text);
  kvdbi_copy_cut(t->message, sizeof t->message, text);
  t->error = DBI_ERROR_RUNTIME;
  t->dbcode = DBI_DBCODE_FAILED;
}

const char* trimmed(const char* sql) {
  while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n') ++sql;
  return sql;
}

void finalize(Stmt* s) {
  Conn* c = s->conn;
  c->stmts.erase(std::remove(c->stmts.begin(), c->stmts.end(), s), c->stmts.end());
  sqlite3_finalize(s->st);
  delete s;
}

// A statement leaves its slot: reset and back into the cache, or finalized
// when the block has none.
void release(DBI_TRANSACTION* t, Stmt*& slot) {
  Stmt* s = slot;
  slot = nullptr;
  if (!s) return;
  if (s->st) sqlite3_reset(s->st), sqlite3_clear_bindings(s->st);
  s->pending = s->done = false;
  s->parms = nullptr;
  if (s->entry && t->cache)
    DBI_SQLCacheMakeSQLStatementAvailable(t, s->entry, t->cache);
  else
    finalize(s);
}

// Prepares the text into the slot, from the cache when it holds it.
bool prepare(DBI_TRANSACTION* t, Block* b, const char* sql, Stmt*& slot) {
  release(t, slot);
  if (!b->conn) return own_failure(t, kMsgNotConnected), false;
  sql = trimmed(sql ? sql : "");
  DBI_SQLCACHE_ENTRY* entry = nullptr;
  if (t->cache) DBI_SQLCacheRequestSqlStatement(t, t->cache, sql, &entry);
  if (entry) {
    slot = ptr<Stmt>(entry->statement);
    return true;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(b->conn->db, to_utf8(sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
    return sql_failed(t, b->conn->db), false;
  auto* s = new Stmt;
  s->st = st;
  s->owner = t;
  s->conn = b->conn;
  s->sql = sql;
  b->conn->stmts.push_back(s);
  if (t->cache) DBI_SQLCacheRegisterSQLStatement(t, sql, (DWORD)(uintptr_t)s, &s->entry);
  slot = s;
  return true;
}

// Runs the statement to its first row or its end.
void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) {
  if (!s) return own_failure(t, kMsgNoStatement);
  b->rows = 0;
  if (!s->st) return ok(t);  // a text without a statement
  sqlite3_reset(s->st);
  s->pending = s->done = false;
  const sqlite3_int64 before = sqlite3_total_changes64(b->conn->db);
  switch (sqlite3_step(s->st)) {
    case SQLITE_ROW:
      s->pending = true;
      return ok(t);
    case SQLITE_DONE:
      s->done = true;
      if (sqlite3_column_count(s->st) == 0) b->rows = (DWORD)(sqlite3_total_changes64(b->conn->db) - before);
      return ok(t);
    default:
      sql_failed(t, b->conn->db);
      sqlite3_reset(s->st);
  }
}

// Steps to the next row; false with the outcome set when there is none.
bool next_row(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  if (!s || !s->st) return own_failure(t, kMsgNoStatement), false;
  b->rows = 0;
  if (s->pending) {
    s->pending = false;
  } else if (s->done) {
    return no_more_rows(t), false;
  } else {
    const int rc = sqlite3_step(s->st);
    if (rc == SQLITE_DONE) return s->done = true, no_more_rows(t), false;
    if (rc != SQLITE_ROW) return sql_failed(t, b->conn->db), false;
  }
  b->rows = 1;
  ok(t);
  return true;
}

// The described columns of the current statement, from the cache entry when
// it kept them.
void describe(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  if (!s || !s->st) return own_failure(t, kMsgNoStatement);
  SH_LIST* list = s->entry ? DBI_SQLCacheRequestDescribe(t, s->entry) : nullptr;
  if (!list) {
    list = shlist_new(t->pool, nullptr);
    const int n = sqlite3_column_count(s->st);
    for (int i = 0; i < n; ++i) {
      auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
      memset(c, 0, sizeof *c);
      const std::string name = to_cp932(sqlite3_column_name(s->st, i));
      c->name = kvstg_strdup(t->pool, name.c_str(), nullptr);
      c->sqlname = kvstg_strdup(t->pool, name.c_str(), nullptr);
      const char* decl = sqlite3_column_decltype(s->st, i);
      c->nativetypetext = kvstg_strdup(t->pool, decl ? decl : "", nullptr);
      c->type = sqldrv::column_type(s->st, i);
      c->length = sqldrv::column_length(s->st, i, c->type);
      c->nulls = DBI_NULLS_ALLOWED;
      c->position = (DWORD)i + 1;
      if (!decl) c->colflags = DBI_COLFLAG_EXPRESSION;
      shlist_insert(list, c);
    }
    if (s->entry) DBI_SQLCacheRegisterDescribe(t, s->entry, list);
  }
  t->columns = list;
  ok(t);
}

void select_info(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  if (!s || !s->st) return own_failure(t, kMsgNoStatement);
  auto* info = ptr<DBI_SELECT_INFO>(t->selbuf1);
  const DWORD asked = t->selbuf2, columns = (DWORD)sqlite3_column_count(s->st);
  const DWORD n = asked < columns ? asked : columns;
  for (DWORD i = 0; i < n; ++i) {
    info[i].described = sqldrv::column_type(s->st, (int)i);
    info[i].type = info[i].described;
    info[i].length = sqldrv::column_length(s->st, (int)i, info[i].type);
    info[i].nulls = DBI_NULLS_ALLOWED;
    kvdbi_copy_cut(info[i].name, sizeof info[i].name, to_cp932(sqlite3_column_name(s->st, (int)i)).c_str());
  }
  ok(t);
}

// A fetch into the select buffer bound by request 55.
void fetch_select(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  sqlite3_stmt* st = b->current->st;
  const DWORD n = std::min<DWORD>(b->selcount, (DWORD)sqlite3_column_count(st));
  for (DWORD i = 0; i < n; ++i) {
    DBI_SELECT_INFO& c = b->selinfo[i];
    int32_t spare = 0;
    sqldrv::deliver(st, (int)i, c.type, c.data, c.data ? c.length : 0, c.indicator ? c.indicator : &spare);
  }
}

// A fetch into the value buffers of the described columns: the indicator,
// then the value.
void fetch_values(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  sqlite3_stmt* st = b->current->st;
  // The list's nodes walked directly: a fetch per row must not move the
  // list's current position, which the caller may hold.
  SH_LIST* list = t->columns;
  int i = 0;
  for (SH_LIST_NODE* n = list ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next, ++i) {
    auto* c = (DBI_COLUMN*)n->item;
    if (!c->valuebuffer) continue;
    sqldrv::deliver(st, i, c->type, c->valuebuffer + 4, c->valuesize ? c->valuesize : c->length,
                    (int32_t*)c->valuebuffer);
  }
}

// The text from the first WHERE outside quotes on, or the empty text.
std::string where_part(const char* text) {
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\'') quoted = !quoted;
    if (!quoted && strncasecmp(p, "where", 5) == 0 && (p == text || p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\n' ||
                                                      p[-1] == '\r'))
      return std::string(" ") + p;
  }
  return std::string();
}

// A statement used for one request only, with the list at argument G bound
// from the given parameter index on.
sqlite3_stmt* one_off(DBI_TRANSACTION* t, Block* b, const std::string& sql, int first) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(b->conn->db, to_utf8(sql.c_str()).c_str(), -1, &st, nullptr) != SQLITE_OK)
    return sql_failed(t, b->conn->db), nullptr;
  if (SH_LIST* list = ptr<SH_LIST>(t->argg); list && sqldrv::bind_params(st, list, first) != SQLITE_OK) {
    sql_failed(t, b->conn->db);
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

void read_blob(DBI_TRANSACTION* t, Block* b) {
  t->result = 0;
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  const char* column = ptr<const char>(t->argd);
  sqlite3_stmt* st = one_off(t, b, std::string("SELECT ") + column + " " + ptr<const char>(t->arga), 1);
  if (!st) return;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) != SQLITE_NULL) {
      const DWORD n = (DWORD)sqlite3_column_bytes(st, 0);
      auto* blob = (DBI_BLOB*)kvstg_alc(ptr<KVSTG_POOL>(t->argf), n + 5, ptr<KVSTG_SUBPOOL>(t->argh));
      blob->length = n;
      if (n) memcpy(blob->data, sqlite3_column_blob(st, 0), n);
      blob->data[n] = 0;
      t->result = (DWORD)(uintptr_t)blob;
    }
    b->rows = 1;
    ok(t);
  } else if (rc == SQLITE_DONE) {
    no_more_rows(t);
  } else {
    sql_failed(t, b->conn->db);
  }
  sqlite3_finalize(st);
}

void write_blob(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  const std::string sql = std::string("UPDATE ") + ptr<const char>(t->arge) + " SET " + ptr<const char>(t->argd) +
                          " = ?" + where_part(ptr<const char>(t->arga));
  sqlite3_stmt* st = one_off(t, b, sql, 2);
  if (!st) return;
  sqldrv::bind_blob(st, 1, ptr<const DBI_BLOB>(t->argc));
  const sqlite3_int64 before = sqlite3_total_changes64(b->conn->db);
  if (sqlite3_step(st) == SQLITE_DONE) {
    b->rows = (DWORD)(sqlite3_total_changes64(b->conn->db) - before);
    ok(t);
  } else {
    sql_failed(t, b->conn->db);
  }
  sqlite3_finalize(st);
}

void run_plain(DBI_TRANSACTION* t, Block* b, const char* sql) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  if (sqlite3_exec(b->conn->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
    ok(t);
  else
    sql_failed(t, b->conn->db);
}

void open(DBI_TRANSACTION* t, Block* b) {
  if (b->conn) return ok(t);  // a clone shares its parent's connection
  char host[1024];
  if (!t->database || kvplat_path_to_host(t->database, host, sizeof host) < 0) return own_failure(t, kMsgNotConnected);
  sqlite3* db = nullptr;
  // A connection serves the one thread of its blocks at a time: no mutex.
  if (sqlite3_open_v2(host, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sql_failed(t, db);
    sqlite3_close(db);
    return;
  }
  sqlite3_extended_result_codes(db, 1);
  b->conn = new Conn;
  b->conn->db = db;
  b->conn->refs = 1;
  t->dbhandle = (DWORD)(uintptr_t)b->conn;
  ok(t);
}

// The block lets go of the connection: its statements are finalized, and
// with the last block the file is closed.
void close(DBI_TRANSACTION* t, Block* b) {
  Conn* c = b->conn;
  b->current = b->parmed = nullptr;
  if (!c) return;
  for (Stmt* s : std::vector<Stmt*>(c->stmts))
    if (s->owner == t || c->refs == 1) finalize(s);
  b->conn = nullptr;
  t->dbhandle = 0;
  if (--c->refs == 0) {
    sqlite3_close(c->db);
    delete c;
  }
}

// A literal text in the block's own buffer, handed out in the result word;
// a numeric text that is no number is refused.
void literal(DBI_TRANSACTION* t, Block* b) {
  b->literal = sqldrv::literal_text(t);
  if (b->literal.empty()) return t->result = 0, own_failure(t, kMsgNotSupported);
  t->result = (DWORD)(uintptr_t)b->literal.c_str();
  ok(t);
}

void clone_begin(DBI_TRANSACTION* t) {
  auto* parent = ptr<DBI_TRANSACTION>(t->argc);
  Block* b = new Block;
  b->conn = parent && parent->driverstate ? ptr<Block>(parent->driverstate)->conn : nullptr;
  if (b->conn) ++b->conn->refs;
  t->driverstate = (DWORD)(uintptr_t)b;
  ok(t);
}

// Answers of the capability requests (result word, success).
DWORD capability(int code) {
  switch (code) {
    // A prepared statement is described already: it need not run first.
    case DBI_REQ_CAN_CLONE: case DBI_REQ_CAN_CLONE_CURSOR: case DBI_REQ_BINDS_PARAMETERS:
    case DBI_REQ_DESCRIBE_OUTPUT_BEGIN: case DBI_REQ_DESCRIBE_AFTER_PREPARE:
      return 1;
    case DBI_REQ_TEXT_BUFFER_LENGTH:
      return kTextBufferLength;
    default:
      return 0;
  }
}

// A catalogue or attribute request, answered from the open file.
void catalogue(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  sqlite3* db = b->conn->db;
  switch (sqldrv::is_catalogue(t->request) ? sqldrv::catalogue(t, db) : sqldrv::attributes(t, db)) {
    case sqldrv::kAnswered: return ok(t);
    case sqldrv::kFailed: return sql_failed(t, b->conn->db);
    case sqldrv::kNotSupported: return own_failure(t, kMsgNotSupported);
  }
}

void dispatch(DBI_TRANSACTION* t) {
  Block* b = block(t);
  const char* text = ptr<const char>(t->arga);
  if (sqldrv::is_catalogue(t->request) || sqldrv::is_attribute(t->request)) return catalogue(t, b);
  switch (t->request) {
    case DBI_REQ_LOGIN: case DBI_REQ_CURSOR_CONNECT_BEGIN: case DBI_REQ_CURSOR_CONNECTED: case DBI_REQ_CONNECTED:
    case DBI_REQ_POOL_REUSED: case DBI_REQ_POOL_RELEASED: case DBI_REQ_NEW_DBPARM: case DBI_REQ_DESCRIBE_INPUT:
      return ok(t);
    case DBI_REQ_CONNECT: return open(t, b);
    case DBI_REQ_DISCONNECT: close(t, b); return ok(t);
    case DBI_REQ_CLONE_BEGIN: return clone_begin(t);
    case DBI_REQ_START_TRAN:
      if (b->conn && !sqlite3_get_autocommit(b->conn->db)) return ok(t);
      return run_plain(t, b, "BEGIN");
    case DBI_REQ_COMMIT: case DBI_REQ_ROLLBACK:
      b->rows = 0;
      if (!b->conn || sqlite3_get_autocommit(b->conn->db)) return ok(t);
      return run_plain(t, b, t->request == DBI_REQ_COMMIT ? "COMMIT" : "ROLLBACK");
    case DBI_REQ_PREPARE: case DBI_REQ_PREPARE_TEXT:
      if (prepare(t, b, text, b->current)) ok(t);
      return;
    case DBI_REQ_PREPARE_WITH_PARMS: {
      // The list is taken first: the prepare sends requests of its own.
      auto* parms = ptr<SH_LIST>(t->argc);
      if (!prepare(t, b, text, b->current)) return;
      b->current->parms = parms;
      [[fallthrough]];
    }
    case DBI_REQ_BIND:
      if (b->current && b->current->st && b->current->parms) {
        sqlite3_reset(b->current->st);
        if (sqldrv::bind_params(b->current->st, b->current->parms, 1) != SQLITE_OK) return sql_failed(t, b->conn->db);
      }
      return ok(t);
    case DBI_REQ_RUNTIME_EXECUTE:
      if (prepare(t, b, text, b->current)) execute(t, b, b->current);
      return;
    case DBI_REQ_EXECUTE: case DBI_REQ_EXECUTE_PREPARED:
      // The prepared statement; a text only when none is prepared.
      if (!b->current && text && !prepare(t, b, text, b->current)) return;
      return execute(t, b, b->current);
    case DBI_REQ_EXECUTE_DIRECT:
      // A text other than the prepared statement's is prepared first.
      if (text && (!b->current || b->current->sql != trimmed(text)) && !prepare(t, b, text, b->current)) return;
      return execute(t, b, b->current);
    case DBI_REQ_DESCRIBE: case DBI_REQ_DESCRIBE_OUTPUT: return describe(t, b);
    case DBI_REQ_FETCH_NEXT: return fetch_values(t, b);
    case DBI_REQ_RUNTIME_FETCH_NEXT: case DBI_REQ_MKORV_FETCH_NEXT: return fetch_select(t, b);
    case DBI_REQ_SELECT_ITEMS:
      if (!b->current || !b->current->st) return own_failure(t, kMsgNoStatement);
      t->result = (DWORD)sqlite3_column_count(b->current->st);
      return ok(t);
    case DBI_REQ_SELECT_INFO: return select_info(t, b);
    case DBI_REQ_BIND_SELECT_BUFFER:
      b->selinfo = ptr<DBI_SELECT_INFO>(t->selbuf1);
      b->selcount = t->selbuf2;
      return ok(t);
    case DBI_REQ_ROWS: t->result = b->rows; return ok(t);
    case DBI_REQ_CANCEL: release(t, b->current); return ok(t);
    case DBI_REQ_PREPARE_PARMS:
      if (prepare(t, b, text, b->parmed)) ok(t);
      return;
    case DBI_REQ_BIND_PARMS:
      if (!b->parmed || !b->parmed->st) return own_failure(t, kMsgNoStatement);
      sqlite3_reset(b->parmed->st);
      if (sqldrv::bind_params(b->parmed->st, ptr<SH_LIST>(t->argc), 1) != SQLITE_OK) return sql_failed(t, b->conn->db);
      return ok(t);
    case DBI_REQ_EXECUTE_PARMS: return execute(t, b, b->parmed);
    case DBI_REQ_CLOSE_PARMS: release(t, b->parmed); return ok(t);
    case DBI_REQ_RELEASE_STATEMENT:
      if (auto* e = ptr<DBI_SQLCACHE_ENTRY>(t->argc); e && e->statement) finalize(ptr<Stmt>(e->statement));
      return ok(t);
    case DBI_REQ_READ_BLOB: return read_blob(t, b);
    case DBI_REQ_WRITE_BLOB: return write_blob(t, b);
    case DBI_REQ_PARAMETER_MARKER:
      strcpy(ptr<char>(t->argc), "?");
      t->result = t->argc;
      return ok(t);
    case DBI_REQ_DATE_STRING: case DBI_REQ_DECIMAL_STRING: case DBI_REQ_DOUBLE_STRING: case DBI_REQ_NUMERIC_STRING:
      return literal(t, b);
    case DBI_REQ_DELIMIT_WORD:
      sqldrv::delimit_word(t);
      return ok(t);
    // The SQL text parser's questions: the parser's own rules stand, with
    // SQLite's words; names are refused where SQLite would need quotes.
    case DBI_REQ_SYNTAX_QUERY: return sqldrv::check_name(t);
    case DBI_REQ_CLAUSE_END_WORDS: case DBI_REQ_WORDS_AFTER_TABLE: case DBI_REQ_WORDS_BEFORE_TABLE:
      ok(t);
      t->result = (DWORD)(uintptr_t)sqldrv::word_list(t->request);
      return;
    case DBI_REQ_PARSE_WORD: case DBI_REQ_PARSE_STATEMENT:
      t->result = 0;
      return ok(t);
    case DBI_REQ_OUTER_JOIN_SYNTAX: case DBI_REQ_FOREIGN_KEY_OPTIONS: case DBI_REQ_PRIMARY_KEY_SYNTAX:
    case DBI_REQ_ALTER_PRIMARY_KEY: case DBI_REQ_FOREIGN_KEY_SYNTAX: case DBI_REQ_ALTER_FOREIGN_KEY:
      if (sqldrv::syntax_request(t)) return ok(t);
      return own_failure(t, kMsgNotSupported);
    case DBI_REQ_TERMINATE:
      close(t, b);
      delete b;
      t->driverstate = 0;
      return ok(t);
    case DBI_REQ_CAN_CLONE: case DBI_REQ_CAN_CLONE_CURSOR: case DBI_REQ_BINDS_PARAMETERS:
    case DBI_REQ_DESCRIBE_OUTPUT_BEGIN: case DBI_REQ_TEXT_BUFFER_LENGTH: case DBI_REQ_DESCRIBE_INPUT_BEGIN:
    case DBI_REQ_DESCRIBE_AFTER_PREPARE: case DBI_REQ_POSITIONED_UPDATE: case DBI_REQ_CONNECTION_INFO:
    case DBI_REQ_LATE_DESCRIBE: case DBI_REQ_CAN_FETCH_FIRST: case DBI_REQ_CAN_FETCH_PRIOR: case DBI_REQ_CAN_FETCH_LAST:
    case DBI_REQ_NEEDS_CURSOR_CONNECTION: case DBI_REQ_TXN_SERVER_CAPABLE: case DBI_REQ_PROC_BINDS_PARAMETERS:
    case DBI_REQ_RPC_CAPABILITIES: case DBI_REQ_DECIMAL_LITERALS: case DBI_REQ_NUMERIC_LITERALS:
      t->result = capability(t->request);
      return ok(t);
    default:
      // Positioned updates, scroll fetches, procedures and the rest SQLite lacks.
      return own_failure(t, kMsgNotSupported);
  }
}

}  // namespace

KVEXPORT int KVAPI KV_DB_Rout(DBI_TRANSACTION* t) {
  dispatch(t);
  return 0;
}
