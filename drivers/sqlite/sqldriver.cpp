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
#include "drvoutcome.h"
#include "drvroad.h"
#include "drvvalues.h"
#include "kvdbitext.h"
#include "kvplat_base.h"
#include "drvcatalog.h"
#include "sqlattributes.h"
#include "sqlcatalog.h"
#include "sqlliterals.h"
#include "sqlpipe.h"
#include "sqlsyntax.h"
#include "sqlvalues.h"

namespace {

using kvdrv::kMsgNoStatement;
using kvdrv::kMsgNotConnected;
using kvdrv::kMsgNotSupported;
using kvdrv::kMsgValueDoesNotFit;
using kvdrv::no_more_rows;
using kvdrv::ok;
using kvdrv::own_failure;
using kvdrv::ptr;
using kvdrv::to_cp932;
using kvdrv::to_utf8;

constexpr DWORD kTextBufferLength = 256;
// The placeholder style of the pipeline's prepared statements: "?". The
// other placeholder request (242) answers 0: the engine's update reads it as
// its bind mode and writes its statements as literals, and the pipeline
// asks it only when this one answers 0.
constexpr DWORD kPlaceholderQuestionMark = 2;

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

// A failure of SQLite's.
void sql_failed(DBI_TRANSACTION* t, sqlite3* db) {
  t->error = -sqlite3_extended_errcode(db);
  t->dbcode = DBI_DBCODE_FAILED;
  kvdbi_copy_cut(t->message, sizeof t->message, to_cp932(sqlite3_errmsg(db)).c_str());
}

void finalize(Stmt* s) {
  Conn* c = s->conn;
  c->stmts.erase(std::remove(c->stmts.begin(), c->stmts.end(), s), c->stmts.end());
  sqlite3_finalize(s->st);
  delete s;
}

// Ends the statement's run: back to its start, its values unbound.
void reset(Stmt* s) {
  if (s->st) sqlite3_reset(s->st), sqlite3_clear_bindings(s->st);
  s->pending = s->done = false;
}

// A statement for a text the cache does not hold.
Stmt* prepare_new(DBI_TRANSACTION* t, Block* b, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(b->conn->db, to_utf8(sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
    return sql_failed(t, b->conn->db), nullptr;
  auto* s = new Stmt;
  s->st = st;
  s->owner = t;
  s->conn = b->conn;
  b->conn->stmts.push_back(s);
  return s;
}

// Runs the statement to its first row or its end.
void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) {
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

void open(DBI_TRANSACTION* t, Block* b);
void close(DBI_TRANSACTION* t, Block* b);
void clone_begin(DBI_TRANSACTION* t);
DWORD capability(int code);

void bind(DBI_TRANSACTION* t, Block* b, Stmt* s, SH_LIST* list) {
  sqlite3_reset(s->st);
  if (sqldrv::bind_params(s->st, list, 1) != SQLITE_OK) return sql_failed(t, b->conn->db);
  ok(t);
}

// The driver's operations on the statement road.
struct Ops {
  static Stmt* prepare_new(DBI_TRANSACTION* t, Block* b, const char* sql) { return ::prepare_new(t, b, sql); }
  static bool has_statement(Stmt* s) { return s->st != nullptr; }
  static DWORD column_count(Stmt* s) { return (DWORD)sqlite3_column_count(s->st); }
  static void bind(DBI_TRANSACTION* t, Block* b, Stmt* s, SH_LIST* list) { ::bind(t, b, s, list); }
  static void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) { ::execute(t, b, s); }
  static void reset(Stmt* s) { ::reset(s); }
  static void finalize(Stmt* s) { ::finalize(s); }
  static void open(DBI_TRANSACTION* t, Block* b) { ::open(t, b); }
  static void close(DBI_TRANSACTION* t, Block* b) { ::close(t, b); }
  static void clone_begin(DBI_TRANSACTION* t) { ::clone_begin(t); }
  static DWORD capability(DBI_TRANSACTION* t, Block*) { return ::capability(t->request); }
};
using road = kvdrv::Road<Ops, Block, Stmt>;

// The described columns of the current statement, from the cache entry when
// it kept them.
void describe(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  road::describe(t, s, [&](SH_LIST* list) {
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
  });
}

void select_info(DBI_TRANSACTION* t, Block* b) {
  sqlite3_stmt* st = b->current ? b->current->st : nullptr;
  road::select_info(t, b->current, [&](DWORD i, DWORD& type, DWORD& length, std::string& name) {
    type = sqldrv::column_type(st, (int)i);
    length = sqldrv::column_length(st, (int)i, type);
    name = to_cp932(sqlite3_column_name(st, (int)i));
  });
}

// A fetch into the select buffer bound by request 55.
void fetch_select(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  sqlite3_stmt* st = b->current->st;
  const DWORD n = std::min<DWORD>(b->selcount, (DWORD)sqlite3_column_count(st));
  for (DWORD i = 0; i < n; ++i) {
    DBI_SELECT_INFO& c = b->selinfo[i];
    int32_t spare = 0;
    if (!sqldrv::deliver(st, (int)i, c.type, c.data, c.data ? c.length : 0, c.indicator ? c.indicator : &spare))
      return own_failure(t, kMsgValueDoesNotFit);
  }
}

// A fetch into the value buffers of the described columns: the indicator,
// then the value.
void fetch_values(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  sqlite3_stmt* st = b->current->st;
  road::each_value_column(t, [&](int i, DBI_COLUMN* c) {
    if (sqldrv::deliver(st, i, c->type, c->valuebuffer + 4, c->valuesize ? c->valuesize : c->length,
                        (int32_t*)c->valuebuffer))
      return true;
    own_failure(t, kMsgValueDoesNotFit);
    return false;
  });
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
                          " = ?" + kvdrv::where_part(ptr<const char>(t->arga));
  sqlite3_stmt* st = one_off(t, b, sql, 2);
  if (!st) return;
  sqldrv::bind_blob(st, 1, ptr<const DBI_BLOB>(t->argc));
  const sqlite3_int64 before = sqlite3_total_changes64(b->conn->db);
  if (sqlite3_step(st) == SQLITE_DONE) {
    b->rows = (DWORD)(sqlite3_total_changes64(b->conn->db) - before);
    // A condition that finds no row wrote nothing: no data.
    if (b->rows == 0)
      no_more_rows(t);
    else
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
  auto* c = new Conn;
  c->db = db;
  road::adopt(t, b, c);
}

// The block lets go of the connection: its statements are finalized, and
// with the last block the file is closed.
void close(DBI_TRANSACTION* t, Block* b) {
  if (Conn* c = road::let_go(t, b)) {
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
    // The pipeline's questions: outer joins in the standard form; prepared
    // statements with "?" markers; tables named without owner (SQLite's
    // schemas are attached files, not the owners another DBMS names); DDL
    // inside the transaction; a key added as a unique index, since a
    // primary key cannot be added to a table.
    case DBI_REQ_SELECT_SYNTAX_207: case DBI_REQ_OWNER_IN_NAMES: case DBI_REQ_DDL_APPLY:
      return 1;
    case DBI_REQ_NATIVE_TYPE_IDS:
      return kPlaceholderQuestionMark;
    default:
      return 0;
  }
}

// A catalogue or attribute request, answered from the open file.
void catalogue(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  sqlite3* db = b->conn->db;
  switch (kvdrv::is_catalogue(t->request) ? sqldrv::catalogue(t, db) : sqldrv::attributes(t, db)) {
    case sqldrv::kAnswered: return ok(t);
    case sqldrv::kFailed: return sql_failed(t, b->conn->db);
    case sqldrv::kNotSupported: return own_failure(t, kMsgNotSupported);
  }
}

void dispatch(DBI_TRANSACTION* t) {
  Block* b = road::block(t);
  if (road::request(t, b) || kvdrv::parser_request(t, sqldrv::parser_words())) return;
  if (kvdrv::is_catalogue(t->request) || kvdrv::is_attribute(t->request)) return catalogue(t, b);
  switch (t->request) {
    case DBI_REQ_START_TRAN:
      if (b->conn && !sqlite3_get_autocommit(b->conn->db)) return ok(t);
      return run_plain(t, b, "BEGIN");
    case DBI_REQ_COMMIT: case DBI_REQ_ROLLBACK:
      b->rows = 0;
      if (!b->conn || sqlite3_get_autocommit(b->conn->db)) return ok(t);
      return run_plain(t, b, t->request == DBI_REQ_COMMIT ? "COMMIT" : "ROLLBACK");
    case DBI_REQ_DESCRIBE: case DBI_REQ_DESCRIBE_OUTPUT: return describe(t, b);
    case DBI_REQ_FETCH_NEXT: return fetch_values(t, b);
    case DBI_REQ_RUNTIME_FETCH_NEXT: case DBI_REQ_MKORV_FETCH_NEXT: return fetch_select(t, b);
    case DBI_REQ_SELECT_INFO: return select_info(t, b);
    case DBI_REQ_READ_BLOB: return read_blob(t, b);
    case DBI_REQ_WRITE_BLOB: return write_blob(t, b);
    case DBI_REQ_DATE_STRING: case DBI_REQ_DECIMAL_STRING: case DBI_REQ_DOUBLE_STRING: case DBI_REQ_NUMERIC_STRING:
      return literal(t, b);
    case DBI_REQ_DELIMIT_WORD:
      sqldrv::delimit_word(t);
      return ok(t);
    case DBI_REQ_TYPE_LIST: case DBI_REQ_DDL_CREATE_TABLE: case DBI_REQ_DDL_DROP_TABLE: case DBI_REQ_DDL_INDEX:
    case DBI_REQ_DDL_ATTRIBUTES:
      sqldrv::pipe_request(t);
      return;
    case DBI_REQ_OUTER_JOIN_SYNTAX: case DBI_REQ_FOREIGN_KEY_OPTIONS: case DBI_REQ_PRIMARY_KEY_SYNTAX:
    case DBI_REQ_ALTER_PRIMARY_KEY: case DBI_REQ_FOREIGN_KEY_SYNTAX: case DBI_REQ_ALTER_FOREIGN_KEY:
      if (sqldrv::syntax_request(t)) return ok(t);
      return own_failure(t, kMsgNotSupported);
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
