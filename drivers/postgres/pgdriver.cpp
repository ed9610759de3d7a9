// The PostgreSQL driver ("PostgreSQL"): the requests of the transaction
// block turned into libpq calls. A connection (the handle at 263) is one
// server session, shared by the cursor clones of its block while it is in a
// transaction and counted; each block has its own statement state at 519.
//
// Statements are named prepared statements of the session, kept in the
// block's statement cache and deallocated when the cache lets them go. A
// statement that yields rows runs as a cursor (a portal) read in batches,
// so that a result never lies whole in this process and an open cursor
// leaves the session free for other statements. Inside a transaction each command runs
// under a savepoint: a failing statement fails alone and leaves the
// transaction usable, as the interface's callers expect. Texts are code page
// 932 in the block and UTF-8 in the session.
#include <ctype.h>
#include <libpq-fe.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbi_request_codes.h"
#include "drvcatalog.h"
#include "drvoutcome.h"
#include "drvroad.h"
#include "drvvalues.h"
#include "kvdbitext.h"
#include "pgcatalog.h"
#include "pgliterals.h"
#include "pgparse.h"
#include "pgpipe.h"
#include "pgsyntax.h"
#include "pgmarkers.h"
#include "pgvalues.h"

namespace {

using kvdrv::kMsgNoStatement;
using kvdrv::kMsgNotConnected;
using kvdrv::kMsgNotSupported;
using kvdrv::no_more_rows;
using kvdrv::ok;
using kvdrv::own_failure;
using kvdrv::ptr;
using kvdrv::to_cp932;
using kvdrv::to_utf8;
using kvdrv::trimmed;
using pgdrv::Param;
using pgdrv::ParamArrays;

constexpr DWORD kTextBufferLength = 256;
// The placeholder style of the pipeline's prepared statements: "?". The
// other placeholder request (242) answers 0: the engine's update reads it as
// its bind mode and writes its statements as literals, and the pipeline
// asks it only when this one answers 0.
constexpr DWORD kPlaceholderQuestionMark = 2;
// The bytes of a delimited name with its terminator that a caller's buffer
// is known to hold.
constexpr size_t kDelimitedRoom = 256;
// Rows a cursor hands over at a time.
constexpr int kBatchRows = 1000;

struct Conn;

// A portal and the batch of rows read from it last (or the whole result of
// a statement that returns rows without a cursor, such as RETURNING).
struct Rows {
  std::string cursor;  // empty: no portal, the batch is everything
  bool hold = false;   // a cursor that outlives its transaction
  unsigned serial = 0; // the session's transaction the cursor lives in
  PGresult* batch = nullptr;
  int next = 0;        // the row the next fetch delivers
  bool last = true;    // no batch follows this one
  int row = -1;        // the row fetched last
};

struct Stmt {
  std::string name;    // the prepared statement's name in the session
  std::string sql;     // code page 932, without leading blanks
  std::string pgsql;   // UTF-8, with numbered markers
  int markers = 0;
  bool cursorable = false;  // a query a cursor can run
  PGresult* desc = nullptr; // the described result columns
  DBI_SQLCACHE_ENTRY* entry = nullptr;
  DBI_TRANSACTION* owner = nullptr;
  Conn* conn = nullptr;
  SH_LIST* parms = nullptr;
  std::vector<Param> bound;
  Rows rows;
};

// The rows of a parameterised statement run one after another under one
// savepoint instead of one each: the values of those run since it was made,
// to be run again when a later one fails and the savepoint takes the
// transaction back.
struct Region {
  Stmt* stmt = nullptr;  // none open
  unsigned serial = 0;   // the transaction it lives in
  std::vector<std::vector<Param>> rows;
};

struct Conn {
  PGconn* pg = nullptr;
  int refs = 0;
  unsigned names = 0;   // statements and cursors named so far
  unsigned serial = 1;  // transactions ended by this driver so far, plus 1
  std::vector<Stmt*> stmts;
  Region region;
  // Rows reported written that a later failed row took back with it (they
  // no longer ran as before): the transaction may no longer commit.
  bool undone = false;
};

struct Block {
  Conn* conn = nullptr;
  bool cursor_connection = false;  // a clone that needs a session of its own
  Stmt* current = nullptr;  // prepare, describe, execute, fetch
  Stmt* parmed = nullptr;   // the parameterised statement of 243 to 246
  DBI_SELECT_INFO* selinfo = nullptr;
  DWORD selcount = 0;
  DWORD rows = 0;
  std::string literal;  // the last literal text handed out
};

// A failure the server (or libpq) reports: 259 is minus the SQLSTATE read
// as a decimal number when it is five digits, else 99999, and the message
// starts with "SQLSTATE xxxxx: ".
void failure(DBI_TRANSACTION* t, const char* sqlstate, const char* text) {
  if (!sqlstate || strlen(sqlstate) != 5) sqlstate = "99999";
  const bool digits = strspn(sqlstate, "0123456789") == 5;
  t->error = -(digits ? atoi(sqlstate) : 99999);
  t->dbcode = DBI_DBCODE_FAILED;
  std::string message = std::string("SQLSTATE ") + sqlstate + ": " + (text ? text : "");
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  kvdbi_copy_cut(t->message, sizeof t->message, to_cp932(message.c_str()).c_str());
}

void failed_result(DBI_TRANSACTION* t, Conn* c, const PGresult* r) {
  if (!r) return failure(t, "08006", PQerrorMessage(c->pg));
  failure(t, PQresultErrorField(r, PG_DIAG_SQLSTATE), PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
}

bool succeeded(const PGresult* r) {
  const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

bool in_transaction(Conn* c) { return PQtransactionStatus(c->pg) != PQTRANS_IDLE; }

// A command without parameters whose outcome only matters as success.
bool command(Conn* c, const char* sql) {
  PGresult* r = PQexec(c->pg, sql);
  const bool done = succeeded(r);
  PQclear(r);
  return done;
}

// Runs one command (send answers its result); inside a transaction under a
// savepoint that is rolled back when the command fails, so that the
// transaction stays as it was before it. Answers the result, null with the
// outcome set on failure.
// The results of one query of a pipeline: the last one it gave (the others
// cleared), null when none came.
PGresult* pipeline_result(Conn* c) {
  PGresult* last = nullptr;
  for (PGresult* r; (r = PQgetResult(c->pg)) != nullptr;) {
    PQclear(last);
    last = r;
  }
  return last;
}

bool region_open(Conn* c) { return c->region.stmt && c->region.serial == c->serial && in_transaction(c); }

// Any other statement ends the rows' savepoint first: a later failure of a
// row must not take that statement back with it.
void close_region(Conn* c) {
  if (region_open(c)) command(c, "RELEASE SAVEPOINT kv_rows");
  c->region.stmt = nullptr;
  c->region.rows.clear();
}

template <typename Send>
PGresult* guarded(DBI_TRANSACTION* t, Conn* c, Send send) {
  close_region(c);
  const bool inside = in_transaction(c);
  if (inside && !command(c, "SAVEPOINT kv_statement")) {
    failed_result(t, c, nullptr);
    return nullptr;
  }
  PGresult* r = send();
  if (succeeded(r)) {
    if (inside) command(c, "RELEASE SAVEPOINT kv_statement");
    return r;
  }
  failed_result(t, c, r);
  PQclear(r);
  if (inside) command(c, "ROLLBACK TO SAVEPOINT kv_statement"), command(c, "RELEASE SAVEPOINT kv_statement");
  return nullptr;
}

// A statement under the savepoint as guarded() runs it, the savepoint, the
// statement and the release sent together in one pipeline (one round trip
// where there were three); send queues the statement (PQsendQuery...).
// Outside a transaction, or where no pipeline can be had, as guarded().
template <typename Queue, typename Send>
PGresult* guarded_pipelined(DBI_TRANSACTION* t, Conn* c, Queue queue, Send send) {
  close_region(c);
  if (!in_transaction(c) || PQpipelineStatus(c->pg) != PQ_PIPELINE_OFF || !PQenterPipelineMode(c->pg))
    return guarded(t, c, send);
  const bool sent = PQsendQueryParams(c->pg, "SAVEPOINT kv_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                    queue() &&
                    PQsendQueryParams(c->pg, "RELEASE SAVEPOINT kv_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                    PQpipelineSync(c->pg);
  PGresult* savepoint = nullptr;
  PGresult* r = nullptr;
  PGresult* release = nullptr;
  if (sent) {
    savepoint = pipeline_result(c);
    r = pipeline_result(c);
    release = pipeline_result(c);
    PQclear(pipeline_result(c));  // the sync
  }
  PQexitPipelineMode(c->pg);
  // The release's own outcome does not matter, as in guarded() (a COMMIT
  // has ended the savepoint with the transaction).
  const bool done = sent && succeeded(savepoint) && succeeded(r);
  PQclear(savepoint);
  PQclear(release);
  if (done) return r;
  // The statement failed (or never went): as guarded(), the transaction goes
  // back to the savepoint where one was made.
  failed_result(t, c, r && PQresultStatus(r) != PGRES_PIPELINE_ABORTED ? r : nullptr);
  const bool made = savepoint != nullptr;
  PQclear(r);
  if (made) command(c, "ROLLBACK TO SAVEPOINT kv_statement"), command(c, "RELEASE SAVEPOINT kv_statement");
  return nullptr;
}

std::string quoted_name(const std::string& name) { return "\"" + name + "\""; }

// A clean-up command whose failure does not matter (a cursor that the end of
// its transaction closed already): inside a transaction under a savepoint,
// so that a failure leaves the transaction usable.
void quietly(Conn* c, const std::string& sql) {
  if (!c->pg) return;
  if (!in_transaction(c)) {
    command(c, sql.c_str());
    return;
  }
  command(c, "SAVEPOINT kv_cleanup");
  if (!command(c, sql.c_str())) command(c, "ROLLBACK TO SAVEPOINT kv_cleanup");
  command(c, "RELEASE SAVEPOINT kv_cleanup");
}

void close_rows(Conn* c, Rows& rows) {
  PQclear(rows.batch);
  rows.batch = nullptr;
  rows.next = 0;
  rows.row = -1;
  rows.last = true;
  if (rows.cursor.empty()) return;
  // A cursor of a transaction the driver saw end is gone with it; one that
  // ended otherwise (a COMMIT of the statements' own) is closed quietly.
  if (rows.hold || (rows.serial == c->serial && in_transaction(c))) quietly(c, "CLOSE " + quoted_name(rows.cursor));
  rows.cursor.clear();
}

void finalize(Stmt* s) {
  Conn* c = s->conn;
  if (c->region.stmt == s) close_region(c);
  close_rows(c, s->rows);
  c->stmts.erase(std::remove(c->stmts.begin(), c->stmts.end(), s), c->stmts.end());
  if (!s->name.empty()) quietly(c, "DEALLOCATE " + quoted_name(s->name));
  PQclear(s->desc);
  delete s;
}

// Ends the statement's run: its rows closed, its values dropped.
void reset(Stmt* s) {
  close_rows(s->conn, s->rows);
  s->bound.clear();
}

// Whether a cursor can run the statement: a query, by its first word.
bool cursorable(const std::string& sql) {
  const char* p = trimmed(sql.c_str());
  while (*p == '(') p = trimmed(p + 1);
  for (const char* word : {"select", "with", "values", "table"}) {
    const size_t n = strlen(word);
    if (strncasecmp(p, word, n) == 0 && !isalnum((unsigned char)p[n]) && p[n] != '_') return true;
  }
  return false;
}

// A statement for a text the cache does not hold: prepared under a name of
// its own and described.
Stmt* prepare_new(DBI_TRANSACTION* t, Block* b, const char* sql) {
  Conn* c = b->conn;
  auto* s = new Stmt;
  s->pgsql = pgdrv::number_markers(to_utf8(sql), &s->markers);
  s->name = "kv_s" + std::to_string(++c->names);
  PGresult* r = guarded_pipelined(
      t, c, [&] { return PQsendPrepare(c->pg, s->name.c_str(), s->pgsql.c_str(), 0, nullptr) != 0; },
      [&] { return PQprepare(c->pg, s->name.c_str(), s->pgsql.c_str(), 0, nullptr); });
  if (!r) {
    delete s;
    return nullptr;
  }
  PQclear(r);
  s->desc = PQdescribePrepared(c->pg, s->name.c_str());
  s->cursorable = PQnfields(s->desc) > 0 && cursorable(s->pgsql);
  s->owner = t;
  s->conn = c;
  c->stmts.push_back(s);
  return s;
}

// Reads the next batch of the statement's cursor; false with the outcome
// set when that fails.
bool read_batch(DBI_TRANSACTION* t, Conn* c, Rows& rows) {
  PQclear(rows.batch);
  rows.batch = nullptr;
  rows.next = 0;
  const std::string fetch = "FETCH FORWARD " + std::to_string(kBatchRows) + " FROM " + quoted_name(rows.cursor);
  rows.batch = guarded(t, c, [&] { return PQexec(c->pg, fetch.c_str()); });
  if (!rows.batch) return false;
  rows.last = PQntuples(rows.batch) < kBatchRows;
  return true;
}

// Opens the statement's rows: a cursor over the query with the bound values,
// its first batch read, so that a failure shows at the execute.
bool open_cursor(DBI_TRANSACTION* t, Block* b, Stmt* s) {
  Conn* c = b->conn;
  Rows& rows = s->rows;
  // In autocommit a cursor needs a transaction: a cursor connection begins
  // one, which lasts as long as the connection; on the main session the
  // cursor is held past the end of the statement's own.
  if (!in_transaction(c) && b->cursor_connection && !command(c, "BEGIN")) return failed_result(t, c, nullptr), false;
  rows.hold = !in_transaction(c);
  rows.cursor = "kv_c" + std::to_string(++c->names);
  const std::string declare = "DECLARE " + quoted_name(rows.cursor) + " NO SCROLL CURSOR " +
                              (rows.hold ? "WITH HOLD " : "") + "FOR " + s->pgsql;
  const ParamArrays a(s->bound);
  PGresult* r = guarded(t, c, [&] {
    return PQexecParams(c->pg, declare.c_str(), (int)s->bound.size(), a.types.data(), a.values.data(),
                        a.lengths.data(), a.formats.data(), 0);
  });
  if (!r) return rows.cursor.clear(), false;
  PQclear(r);
  rows.serial = c->serial;
  return read_batch(t, c, rows);
}

// A row of the parameterised statement inside a transaction, under the
// savepoint of the rows before it (made for the first). When it fails the
// transaction goes back to the savepoint and the rows before it run again,
// so that only the failed row is undone, as under a savepoint of its own.
// A savepoint holds at most kRegionRows rows, which bounds what a failure
// runs again. Null when it failed (the outcome set).
constexpr size_t kRegionRows = 256;

PGresult* region_row(DBI_TRANSACTION* t, Conn* c, Stmt* s, const ParamArrays& a) {
  Region& region = c->region;
  if (region.stmt != s || !region_open(c) || region.rows.size() >= kRegionRows) {
    close_region(c);
    if (!command(c, "SAVEPOINT kv_rows")) return failed_result(t, c, nullptr), nullptr;
    region.stmt = s;
    region.serial = c->serial;
  }
  const auto run = [&](const ParamArrays& values) {
    return PQexecPrepared(c->pg, s->name.c_str(), (int)values.values.size(), values.values.data(),
                          values.lengths.data(), values.formats.data(), 0);
  };
  PGresult* r = run(a);
  if (succeeded(r)) {
    region.rows.push_back(s->bound);
    return r;
  }
  failed_result(t, c, r);
  PQclear(r);
  command(c, "ROLLBACK TO SAVEPOINT kv_rows");
  bool again = true;
  for (const std::vector<Param>& row : region.rows) {
    PGresult* x = run(ParamArrays(row));
    again = succeeded(x);
    PQclear(x);
    if (!again) break;
  }
  // Rows that no longer run as they did (another session changed what
  // they met) are gone with the failed one: the transaction is left as at
  // the savepoint, the failure names the row that failed first, and the
  // commit of the transaction fails instead of keeping it without them.
  if (!again) command(c, "ROLLBACK TO SAVEPOINT kv_rows"), c->undone = true;
  command(c, "RELEASE SAVEPOINT kv_rows");
  region.stmt = nullptr;
  region.rows.clear();
  return nullptr;
}

// Runs the statement; a query's rows wait for the fetches.
void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) {
  b->rows = 0;
  Conn* c = b->conn;
  close_rows(c, s->rows);
  if (s->markers != (int)s->bound.size()) s->bound.resize((size_t)s->markers);
  if (s->cursorable) {
    if (open_cursor(t, b, s)) ok(t);
    return;
  }
  const ParamArrays a(s->bound);
  const bool row = s == b->parmed && in_transaction(c) && PQpipelineStatus(c->pg) == PQ_PIPELINE_OFF;
  PGresult* r = row ? region_row(t, c, s, a) : guarded_pipelined(
      t, c,
      [&] {
        return PQsendQueryPrepared(c->pg, s->name.c_str(), (int)s->bound.size(), a.values.data(), a.lengths.data(),
                                   a.formats.data(), 0) != 0;
      },
      [&] {
        return PQexecPrepared(c->pg, s->name.c_str(), (int)s->bound.size(), a.values.data(), a.lengths.data(),
                              a.formats.data(), 0);
      });
  if (!r) return;
  if (PQresultStatus(r) == PGRES_TUPLES_OK) {
    s->rows.batch = r;  // rows of a statement no cursor can run: few, all at once
  } else {
    b->rows = (DWORD)atol(PQcmdTuples(r));
    PQclear(r);
  }
  ok(t);
}

// Moves to the next row; false with the outcome set when there is none.
bool next_row(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  if (!s || !s->desc) return own_failure(t, kMsgNoStatement), false;
  b->rows = 0;
  Rows& rows = s->rows;
  if (!rows.batch) return no_more_rows(t), false;
  if (rows.next >= PQntuples(rows.batch)) {
    if (rows.last || !read_batch(t, b->conn, rows)) {
      if (rows.last) no_more_rows(t);
      return false;
    }
    if (PQntuples(rows.batch) == 0) return no_more_rows(t), false;
  }
  rows.row = rows.next++;
  b->rows = 1;
  ok(t);
  return true;
}

void open(DBI_TRANSACTION* t, Block* b);
void close(DBI_TRANSACTION* t, Block* b);
void clone_begin(DBI_TRANSACTION* t);
DWORD capability(DBI_TRANSACTION* t, Block* b);

// The driver's operations on the statement road.
struct Ops {
  static Stmt* prepare_new(DBI_TRANSACTION* t, Block* b, const char* sql) { return ::prepare_new(t, b, sql); }
  static bool has_statement(Stmt* s) { return s->desc != nullptr; }
  static DWORD column_count(Stmt* s) { return (DWORD)PQnfields(s->desc); }
  static void bind(DBI_TRANSACTION* t, Block*, Stmt* s, SH_LIST* list) {
    s->bound.clear();
    if (list) pgdrv::params_of(list, s->bound);
    ok(t);
  }
  static void execute(DBI_TRANSACTION* t, Block* b, Stmt* s) { ::execute(t, b, s); }
  static void reset(Stmt* s) { ::reset(s); }
  static void finalize(Stmt* s) { ::finalize(s); }
  static void open(DBI_TRANSACTION* t, Block* b) { ::open(t, b); }
  static void close(DBI_TRANSACTION* t, Block* b) { ::close(t, b); }
  static void clone_begin(DBI_TRANSACTION* t) { ::clone_begin(t); }
  static DWORD capability(DBI_TRANSACTION* t, Block* b) { return ::capability(t, b); }
};
using road = kvdrv::Road<Ops, Block, Stmt>;

// Delivers column col of the fetched row; false with the outcome set when
// the value does not fit the type asked for.
bool deliver(DBI_TRANSACTION* t, Stmt* s, int col, DWORD type, BYTE* out, DWORD room, int32_t* indicator) {
  const PGresult* r = s->rows.batch;
  const int row = s->rows.row;
  if (pgdrv::deliver(PQgetvalue(r, row, col), PQgetlength(r, row, col), PQgetisnull(r, row, col), type, out, room,
                     indicator))
    return true;
  const std::string text = "the value of column " + std::to_string(col + 1) + " (" + PQgetvalue(r, row, col) +
                           ") does not fit its type";
  failure(t, "22003", text.c_str());
  return false;
}

// A fetch into the select buffer bound by request 55.
void fetch_select(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  Stmt* s = b->current;
  const DWORD n = std::min<DWORD>(b->selcount, (DWORD)PQnfields(s->rows.batch));
  for (DWORD i = 0; i < n; ++i) {
    DBI_SELECT_INFO& c = b->selinfo[i];
    int32_t spare = 0;
    if (!deliver(t, s, (int)i, c.type, c.data, c.data ? c.length : 0, c.indicator ? c.indicator : &spare)) return;
  }
}

// A fetch into the value buffers of the described columns: the indicator,
// then the value.
void fetch_values(DBI_TRANSACTION* t, Block* b) {
  if (!next_row(t, b)) return;
  Stmt* s = b->current;
  road::each_value_column(t, [&](int i, DBI_COLUMN* c) {
    return i >= PQnfields(s->rows.batch) || deliver(t, s, i, c->type, c->valuebuffer + 4,
                                                    c->valuesize ? c->valuesize : c->length, (int32_t*)c->valuebuffer);
  });
}

// The described columns of the current statement.
void describe(DBI_TRANSACTION* t, Block* b) {
  Stmt* s = b->current;
  road::describe(t, s, [&](SH_LIST* list) {
    const PGresult* d = s->desc;
    for (int i = 0; i < PQnfields(d); ++i) {
      auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
      memset(c, 0, sizeof *c);
      const std::string name = to_cp932(PQfname(d, i));
      c->name = kvstg_strdup(t->pool, name.c_str(), nullptr);
      c->sqlname = kvstg_strdup(t->pool, name.c_str(), nullptr);
      const Oid type = PQftype(d, i);
      const int modifier = PQfmod(d, i);
      c->nativetype = type;
      c->nativetypetext = kvstg_strdup(t->pool, pgdrv::type_name(type), nullptr);
      c->type = pgdrv::column_type(type);
      c->length = pgdrv::column_length(type, modifier, c->type);
      if (type == pgdrv::kNumeric && modifier >= 4) {
        c->precision = (DWORD)((modifier - 4) >> 16) & 0xFFFF;
        c->scale = (DWORD)(modifier - 4) & 0xFFFF;
      }
      c->nulls = DBI_NULLS_ALLOWED;
      c->position = (DWORD)i + 1;
      if (PQftable(d, i) == InvalidOid) c->colflags = DBI_COLFLAG_EXPRESSION;
      if (type == pgdrv::kBytea) c->colflags |= DBI_COLFLAG_BLOB;
      shlist_insert(list, c);
    }
  });
}

void select_info(DBI_TRANSACTION* t, Block* b) {
  const PGresult* d = b->current ? b->current->desc : nullptr;
  road::select_info(t, b->current, [&](DWORD i, DWORD& type, DWORD& length, std::string& name) {
    type = pgdrv::column_type(PQftype(d, (int)i));
    length = pgdrv::column_length(PQftype(d, (int)i), PQfmod(d, (int)i), type);
    name = to_cp932(PQfname(d, (int)i));
  });
}

// Runs a statement used for one request only (the blob requests): the text
// with its markers numbered, the first values given and then those of the
// list at argument G.
PGresult* one_off(DBI_TRANSACTION* t, Block* b, const std::string& sql, std::vector<Param> params, int format) {
  if (SH_LIST* list = ptr<SH_LIST>(t->argg)) pgdrv::params_of(list, params);
  int markers = 0;
  const std::string text = pgdrv::number_markers(to_utf8(sql.c_str()), &markers);
  params.resize((size_t)markers);
  const ParamArrays a(params);
  Conn* c = b->conn;
  return guarded(t, c, [&] {
    return PQexecParams(c->pg, text.c_str(), markers, a.types.data(), a.values.data(), a.lengths.data(),
                        a.formats.data(), format);
  });
}

void read_blob(DBI_TRANSACTION* t, Block* b) {
  t->result = 0;
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  const std::string sql = std::string("SELECT ") + ptr<const char>(t->argd) + " " + ptr<const char>(t->arga);
  PGresult* r = one_off(t, b, sql, {}, 1);
  if (!r) return;
  if (PQntuples(r) > 0 && PQnfields(r) > 0) {
    if (!PQgetisnull(r, 0, 0)) {
      const DWORD n = (DWORD)PQgetlength(r, 0, 0);
      auto* blob = (DBI_BLOB*)kvstg_alc(ptr<KVSTG_POOL>(t->argf), n + 5, ptr<KVSTG_SUBPOOL>(t->argh));
      blob->length = n;
      if (n) memcpy(blob->data, PQgetvalue(r, 0, 0), n);
      blob->data[n] = 0;
      t->result = (DWORD)(uintptr_t)blob;
    }
    b->rows = 1;
    ok(t);
  } else {
    no_more_rows(t);
  }
  PQclear(r);
}

void write_blob(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  const std::string sql = std::string("UPDATE ") + ptr<const char>(t->arge) + " SET " + ptr<const char>(t->argd) +
                          " = ?" + kvdrv::where_part(ptr<const char>(t->arga));
  PGresult* r = one_off(t, b, sql, {pgdrv::blob_param(ptr<const DBI_BLOB>(t->argc))}, 0);
  if (!r) return;
  b->rows = (DWORD)atol(PQcmdTuples(r));
  PQclear(r);
  // A condition that finds no row wrote nothing: no data.
  if (b->rows == 0)
    no_more_rows(t);
  else
    ok(t);
}

// A command of the transaction requests on the block's session.
void run_plain(DBI_TRANSACTION* t, Block* b, const char* sql) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  PGresult* r = PQexec(b->conn->pg, sql);
  if (succeeded(r))
    ok(t);
  else
    failed_result(t, b->conn, r);
  PQclear(r);
}

void end_transaction(DBI_TRANSACTION* t, Block* b, const char* sql) {
  b->rows = 0;
  if (!b->conn || !in_transaction(b->conn)) return ok(t);
  Conn* c = b->conn;
  const bool refused = c->undone && strcmp(sql, "COMMIT") == 0;
  c->undone = false;
  run_plain(t, b, refused ? "ROLLBACK" : sql);
  ++c->serial;
  if (refused)
    failure(t, "40003",
            "the transaction was rolled back: rows written in it were undone with a later row that failed");
}

// The server's address: "host", "host:port" or empty (the default).
void split_server(const char* server, std::string& host, std::string& port) {
  host = server ? server : "";
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']') == std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
}

void open(DBI_TRANSACTION* t, Block* b) {
  if (b->conn) return ok(t);  // a clone shares its parent's session
  std::string host, port;
  split_server(t->servername, host, port);
  const std::string user = to_utf8(t->logid ? t->logid : ""), password = to_utf8(t->logpass ? t->logpass : ""),
                    database = to_utf8(t->database ? t->database : "");
  // Keyword and value arrays: no value can change the meaning of another.
  std::vector<const char*> keys, values;
  auto add = [&](const char* key, const std::string& value) {
    if (!value.empty()) keys.push_back(key), values.push_back(value.c_str());
  };
  add("host", host);
  add("port", port);
  add("user", user);
  add("password", password);
  add("dbname", database);
  keys.push_back("client_encoding"), values.push_back("UTF8");
  keys.push_back(nullptr), values.push_back(nullptr);
  PGconn* pg = PQconnectdbParams(keys.data(), values.data(), 0);
  if (PQstatus(pg) != CONNECTION_OK) {
    failure(t, "08001", pg ? PQerrorMessage(pg) : "out of memory");
    PQfinish(pg);
    return;
  }
  // Dates and times in the order the value texts are read back.
  PQclear(PQexec(pg, "SET DateStyle = ISO, YMD"));
  // A backslash in a quoted literal is an ordinary character: literals are
  // written with their quotes doubled and nothing else escaped.
  PQclear(PQexec(pg, "SET standard_conforming_strings = on"));
  auto* c = new Conn;
  c->pg = pg;
  road::adopt(t, b, c);
}

// The block lets go of the session: its statements are finalized, and with
// the last block the session ends (first: its statements end with it).
void close(DBI_TRANSACTION* t, Block* b) {
  Conn* c = b->conn;
  if (c && c->refs == 1) {
    PQfinish(c->pg);
    c->pg = nullptr;
  }
  delete road::let_go(t, b);
}

// A clone shares its parent's session while that is in a transaction, where
// its cursors can live; in autocommit it connects a session of its own.
void clone_begin(DBI_TRANSACTION* t) {
  auto* parent = ptr<DBI_TRANSACTION>(t->argc);
  Block* b = new Block;
  Conn* shared = parent && parent->driverstate ? ptr<Block>(parent->driverstate)->conn : nullptr;
  if (shared && in_transaction(shared)) {
    b->conn = shared;
    ++shared->refs;
  } else {
    b->cursor_connection = true;
  }
  t->driverstate = (DWORD)(uintptr_t)b;
  ok(t);
}


// Answers of the capability requests (result word, success).
DWORD capability(DBI_TRANSACTION* t, Block* b) {
  switch (t->request) {
    // A prepared statement is described already: it need not run first.
    case DBI_REQ_CAN_CLONE: case DBI_REQ_CAN_CLONE_CURSOR: case DBI_REQ_DESCRIBE_OUTPUT_BEGIN:
    case DBI_REQ_DESCRIBE_AFTER_PREPARE:
      return 1;
    // Host variables as parameters behind "?" markers, which the driver
    // numbers itself (1 would ask for ":n" markers).
    case DBI_REQ_BINDS_PARAMETERS:
      return 2;
    case DBI_REQ_TEXT_BUFFER_LENGTH:
      return kTextBufferLength;
    // The pipeline's questions: outer joins in the standard form; prepared
    // statements with "?" markers; DDL inside the transaction. A key of a
    // created table is a unique index (request 140): the primary-key
    // request takes the design tools' key record, not the pipeline's.
    case DBI_REQ_SELECT_SYNTAX_207: case DBI_REQ_DDL_APPLY:
      return 1;
    case DBI_REQ_NATIVE_TYPE_IDS:
      return kPlaceholderQuestionMark;
    // A cursor of the engine needs a session of its own where autocommit
    // gives it no transaction.
    case DBI_REQ_NEEDS_CURSOR_CONNECTION:
      return b->conn && !in_transaction(b->conn);
    // Remote procedure calls with scalar parameters and blobs, without
    // limits: the capability record at 447 says so.
    case DBI_REQ_RPC_CAPABILITIES:
      if (auto* caps = ptr<DBI_RPC_CAPS>(t->argc)) {
        memset(caps, 0, sizeof *caps);
        caps->word[DBI_RPC_CAP_BLOBS] = 1;
      }
      return 1;
    default:
      return 0;
  }
}

// The bytes a value of the type code takes in a procedure's parameter or
// result buffer, where the record gives no length.
DWORD value_size(DWORD type) {
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_UINT: return 2;
    case DBI_TYPE_LONG: case DBI_TYPE_ULONG: case DBI_TYPE_REAL: return 4;
    default: return 8;
  }
}

// A procedure's output value into its buffer, at most room bytes: a decimal
// as its text, everything else as a fetched value of the type code.
bool deliver_output(const PGresult* r, int col, DWORD type, BYTE* out, DWORD room, int32_t* indicator) {
  const bool null = PQgetisnull(r, 0, col);
  if (type == DBI_TYPE_DECIMAL && !null) {
    *indicator = 0;
    kvdbi_copy_cut((char*)out, room, PQgetvalue(r, 0, col));
    return true;
  }
  return pgdrv::deliver(PQgetvalue(r, 0, col), PQgetlength(r, 0, col), null, type, out, room, indicator);
}

// The modes of the arguments of the procedure of the name for a call with
// count arguments, from the catalogue (not found: every argument an input,
// a by-reference one also an output); false when the query failed.
bool call_modes(DBI_TRANSACTION* t, Conn* c, const char* name, size_t count, pgdrv::ProcModes* out) {
  std::string schema, bare;
  pgdrv::procedure_name(name, schema, bare);
  const char* values[] = {bare.c_str(), schema.c_str()};
  PGresult* r = guarded(t, c, [&] { return PQexecParams(c->pg, pgdrv::kProcModesSql, 2, nullptr, values, nullptr, nullptr, 0); });
  if (!r) return false;
  *out = pgdrv::procedure_modes(r, count);
  PQclear(r);
  return true;
}

// A remote procedure call (request 248): the procedure at 451 with the
// parameter records of the list at 447, the result into the buffer that the
// record at 455 names. A function is called by SELECT name(...) when it has
// no output parameters and its result is wanted, else by SELECT * FROM
// name(...), whose row holds its OUT and INOUT parameters in order; it takes
// only its IN and INOUT parameters as arguments. A procedure is called by
// CALL name(...) with every parameter, and its row holds its OUT and INOUT
// ones. A routine the catalogue does not know is called with every
// parameter, its by-reference ones its outputs.
void rpc_call(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  Conn* c = b->conn;
  const char* name = ptr<const char>(t->argd);
  auto* list = ptr<SH_LIST>(t->argc);
  const auto* result = ptr<const DBI_RPC_RECORD>(t->arge);
  std::vector<DBI_RPC_PARAM*> records;
  for (auto* p = list ? (DBI_RPC_PARAM*)shlist_get_first(list) : nullptr; p; p = (DBI_RPC_PARAM*)shlist_get_next(list))
    records.push_back(p);
  pgdrv::ProcModes modes;
  if (!call_modes(t, c, name, records.size(), &modes)) return;
  const bool function = modes.found && !modes.procedure;
  std::vector<Param> params;
  std::vector<DBI_RPC_PARAM*> outputs;
  std::string args;
  for (size_t i = 0; i < records.size(); ++i) {
    const char mode = modes.found ? modes.modes[i] : records[i]->byref ? 'b' : 'i';
    if (mode == 'o' || mode == 'b') outputs.push_back(records[i]);
    if (function && mode == 'o') continue;
    params.push_back(pgdrv::rpc_param(records[i]));
    args += (args.empty() ? "$" : ", $") + std::to_string(params.size());
  }
  const bool wanted = result && result->b;
  const std::string call = to_utf8(name ? name : "") + "(" + args + ")";
  std::string sql;
  if (function || (!modes.found && wanted))
    sql = (outputs.empty() ? "SELECT " : "SELECT * FROM ") + call;
  else
    sql = "CALL " + call;
  const ParamArrays a(params);
  PGresult* r = guarded(t, c, [&] {
    return PQexecParams(c->pg, sql.c_str(), (int)params.size(), a.types.data(), a.values.data(), a.lengths.data(),
                        a.formats.data(), 0);
  });
  if (!r) return;
  // The rows the call touched, for the caller's row-count check: the server
  // counts none of a routine's own statements, so a call that returned rows
  // counts those and a CALL that ran counts one.
  b->rows = PQresultStatus(r) == PGRES_TUPLES_OK ? (DWORD)PQntuples(r) : 1;
  bool fits = true;
  const int columns = PQntuples(r) > 0 ? PQnfields(r) : 0;
  int col = 0;
  // An output the script passes by value takes its column and is not written.
  for (DBI_RPC_PARAM* p : outputs) {
    if (col >= columns) break;
    if (p->byref)
      fits = fits && deliver_output(r, col, p->type, p->value, p->length ? p->length : value_size(p->type), &p->indicator);
    ++col;
  }
  if (wanted && outputs.empty() && columns > 0) {
    int32_t indicator = 0;
    fits = fits && deliver_output(r, 0, result->a, ptr<BYTE>(result->b), result->c, &indicator);
  }
  PQclear(r);
  if (!fits) return failure(t, "22003", "an output value of the procedure does not fit its type");
  ok(t);
}

// A literal text, kept by the block until the next one, in the result word.
void literal(DBI_TRANSACTION* t, Block* b, const std::string& text) {
  b->literal = text;
  t->result = (DWORD)(uintptr_t)b->literal.c_str();
  ok(t);
}

// The word at 419 delimited into the buffer at 447 when it needs it; the
// buffer stays as it is (empty) when not, or when the delimited form would
// not fit the room a name has.
void delimit(DBI_TRANSACTION* t) {
  const char* word = ptr<const char>(t->arga);
  char* out = ptr<char>(t->argc);
  const std::string text = word ? pgdrv::delimited(word) : std::string();
  if (out && !text.empty() && text.size() < kDelimitedRoom) memcpy(out, text.c_str(), text.size() + 1);
  ok(t);
}

// A catalogue or attribute request, its statements run as any command is.
void catalogue(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  Conn* c = b->conn;
  const pgdrv::Query query = [&](const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return guarded(t, c, [&] {
      return PQexecParams(c->pg, sql.c_str(), (int)values.size(), nullptr, values.data(), nullptr, nullptr, 0);
    });
  };
  if (kvdrv::is_catalogue(t->request) ? pgdrv::catalogue(t, query) : pgdrv::attributes(t, query)) ok(t);
}

// The parameters of the procedure named at 447 (request 30), read from the
// catalogue into the block's described columns.
void proc_describe(DBI_TRANSACTION* t, Block* b) {
  if (!b->conn) return own_failure(t, kMsgNotConnected);
  std::string schema, name;
  pgdrv::procedure_name(ptr<const char>(t->argc), schema, name);
  const char* values[] = {name.c_str(), schema.c_str()};
  Conn* c = b->conn;
  PGresult* r = guarded(t, c, [&] { return PQexecParams(c->pg, pgdrv::kProcParamsSql, 2, nullptr, values, nullptr, nullptr, 0); });
  if (!r) return;
  pgdrv::procedure_params(t, r);
  PQclear(r);
  ok(t);
}

void dispatch(DBI_TRANSACTION* t) {
  Block* b = road::block(t);
  if (road::request(t, b) || kvdrv::parser_request(t, pgdrv::parser_words())) return;
  if (kvdrv::is_catalogue(t->request) || kvdrv::is_attribute(t->request)) return catalogue(t, b);
  switch (t->request) {
    case DBI_REQ_START_TRAN:
      if (b->conn && in_transaction(b->conn)) return ok(t);
      return run_plain(t, b, "BEGIN");
    case DBI_REQ_COMMIT: return end_transaction(t, b, "COMMIT");
    case DBI_REQ_ROLLBACK: return end_transaction(t, b, "ROLLBACK");
    case DBI_REQ_DESCRIBE: case DBI_REQ_DESCRIBE_OUTPUT: return describe(t, b);
    case DBI_REQ_FETCH_NEXT: return fetch_values(t, b);
    case DBI_REQ_RUNTIME_FETCH_NEXT: case DBI_REQ_MKORV_FETCH_NEXT: return fetch_select(t, b);
    case DBI_REQ_SELECT_INFO: return select_info(t, b);
    case DBI_REQ_READ_BLOB: return read_blob(t, b);
    case DBI_REQ_WRITE_BLOB: return write_blob(t, b);
    case DBI_REQ_DATE_STRING: return literal(t, b, pgdrv::date_literal(ptr<const SH_TIME>(t->argc)));
    case DBI_REQ_DECIMAL_STRING: return literal(t, b, kvdrv::decimal_text(ptr<const SH_DEC>(t->argc)));
    case DBI_REQ_DOUBLE_STRING: return literal(t, b, pgdrv::double_literal(*ptr<const double>(t->argc)));
    // The number's text, its separator already a point.
    case DBI_REQ_NUMERIC_STRING: return literal(t, b, ptr<const char>(t->argc));
    case DBI_REQ_DELIMIT_WORD: return delimit(t);
    case DBI_REQ_TYPE_LIST: case DBI_REQ_DDL_CREATE_TABLE: case DBI_REQ_DDL_DROP_TABLE: case DBI_REQ_DDL_INDEX:
    case DBI_REQ_DDL_ATTRIBUTES:
      pgdrv::pipe_request(t);
      return;
    case DBI_REQ_RPC_CALL: return rpc_call(t, b);
    case DBI_REQ_PROC_DESCRIBE: return proc_describe(t, b);
    case DBI_REQ_OUTER_JOIN_SYNTAX: case DBI_REQ_FOREIGN_KEY_OPTIONS: case DBI_REQ_PRIMARY_KEY_SYNTAX:
    case DBI_REQ_ALTER_PRIMARY_KEY: case DBI_REQ_FOREIGN_KEY_SYNTAX:
    case DBI_REQ_ALTER_FOREIGN_KEY:
      if (pgdrv::syntax_request(t)) return ok(t);
      return own_failure(t, kMsgNotSupported);
    default:
      // Positioned updates, scroll fetches, procedures and the rest the
      // driver does not offer.
      return own_failure(t, kMsgNotSupported);
  }
}

}  // namespace

KVEXPORT int KVAPI KV_DB_Rout(DBI_TRANSACTION* t) {
  dispatch(t);
  return 0;
}
