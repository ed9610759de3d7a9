// The database interface over the SQLite driver against SQLite's own calls
// on the same file, in the same run:
// - fetch: 1M rows of 5 columns through DBI_Prepare, DBI_Describe,
//   DBI_Execute and DBI_FetchNext into value buffers (the pipeline's road),
//   against a sqlite3_step / sqlite3_column_* loop copying into the same
//   kind of buffers;
// - insert: 100k prepared inserts through the parameter requests 243 to 245
//   in one transaction, against sqlite3_bind / sqlite3_step / sqlite3_reset.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbi_fetch_road.h"
#include "kvdbi.h"
#include "ratio_reporter.h"

namespace {

// Rows that make_file writes to big; both fetch benchmarks abort on any other count, so a short
// read cannot pass as a fast one.
constexpr int kRows = 1000000;
constexpr int kInserts = 100000;
constexpr const char kSelect[] = "select a, b, c, d, e from big";
constexpr const char kInsert[] = "insert into ins values(?, ?, ?)";

// Set by make_file before any benchmark runs; the benchmarks open the database by this path, and
// main derives the directory to remove from it.
std::string g_file;

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

// The file: 1M rows of an integer, a second integer, a real and two texts,
// and an empty table for the inserts.
void make_file() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/kvdbifetchXXXXXX";
  if (!mkdtemp(dir)) abort();
  g_file = std::string(dir) + "/bench.db";
  sqlite3* db = nullptr;
  sqlite3_open(g_file.c_str(), &db);
  exec(db, "create table big(a integer, b integer, c double, d text, e varchar(20))");
  exec(db, "create table ins(a integer, b double, c text)");
  // One transaction for the whole load; otherwise SQLite would commit each of the million inserts
  // separately.
  exec(db, "begin");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into big values(?, ?, ?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    char text[32];
    snprintf(text, sizeof text, "row %d", i);
    // Row 100, for example, holds 100, 3 (100 % 97), 50.0, "row 100" and "constant text".
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_int(st, 2, i % 97);
    sqlite3_bind_double(st, 3, i * 0.5);
    // SQLite must take its own copy, since text is a local of this pass; the literal bound next
    // outlives the statement and needs none.
    sqlite3_bind_text(st, 4, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, "constant text", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "commit");
  sqlite3_close(db);
}

struct Connection {
  // Initialized before the constructor body runs, which hands the pool to DBI_LogIn.
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  Connection() {
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, g_file.c_str(), "", "", "");
    if (t->error) abort();
  }
  ~Connection() {
    // Disconnects while the pool that the login was given still exists.
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
};

void BM_dbi_fetch(benchmark::State& state) {
  Connection c;
  DBI_TRANSACTION* t = c.t;
  int64_t sum = 0;
  for (auto _ : state) {
    // Statement preparation is inside the timed loop here, as it is in the SQLite loop.
    if (dbi_fetch_all(t, kSelect, &sum) != kRows) abort();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_sqlite_fetch(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Opened as the driver opens its connections.
  sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  int64_t sum = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    int32_t a, b;
    double cval;
    // The copies below have no bounds check; they fit because make_file writes texts of at most 13
    // characters.
    char d[257], e[257];
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      a = sqlite3_column_int(st, 0);
      b = sqlite3_column_int(st, 1);
      cval = sqlite3_column_double(st, 2);
      // The texts copied into buffers as the interface does.
      const int nd = sqlite3_column_bytes(st, 3), ne = sqlite3_column_bytes(st, 4);
      // The byte count leaves out the terminating zero, so one more byte is copied.
      memcpy(d, sqlite3_column_text(st, 3), (size_t)nd + 1);
      memcpy(e, sqlite3_column_text(st, 4), (size_t)ne + 1);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(cval);
      benchmark::DoNotOptimize(e);
      // The same sum as dbi_fetch_all forms: row 5 adds 5 + 'r' (114) = 119.
      sum += a + d[0];
      ++rows;
    }
    // The loop also ends when a step fails, and the row count catches that.
    if (rows != kRows) abort();
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Builds a parameter with its own value buffer and adds it to the list. Both allocations come from
// the pool and are not freed one by one.
DP_PARAM* param(KVSTG_POOL* pool, SH_LIST* list, DWORD type, DWORD capacity) {
  auto* p = (DP_PARAM*)kvstg_alc(pool, sizeof(DP_PARAM), nullptr);
  memset(p, 0, sizeof *p);
  p->type = type;
  p->value = (BYTE*)kvstg_alc(pool, capacity, nullptr);
  p->capacity = capacity;
  shlist_insert(list, p);
  return p;
}

// Callers fill the argument fields of t first; the request number then goes through DBI_AttrInfo,
// and an error ends the program.
void send(DBI_TRANSACTION* t, int code) {
  t->request = code;
  DBI_AttrInfo(t);
  if (t->error) abort();
}

void BM_dbi_insert(benchmark::State& state) {
  Connection c;
  DBI_TRANSACTION* t = c.t;
  SH_LIST* list = shlist_new(c.pool, nullptr);
  DP_PARAM* a = param(c.pool, list, DBI_TYPE_LONG4, 4);
  DP_PARAM* b = param(c.pool, list, DBI_TYPE_DOUBLE, 8);
  DP_PARAM* text = param(c.pool, list, DBI_TYPE_VARCHAR, 32);
  for (auto _ : state) {
    // Emptying the table stays out of the measured time, so each iteration inserts into an empty
    // table.
    state.PauseTiming();
    DBI_RuntimeExecute(t, nullptr, 0, "delete from ins");
    DBI_Cancel(t);
    state.ResumeTiming();
    DBI_StartTran(t);
    t->arga = (DWORD)(uintptr_t)kInsert;
    // Request 243 goes out once with the statement text, 244 and 245 once per row, and 246 once
    // after the last row.
    send(t, 243);
    for (int i = 0; i < kInserts; ++i) {
      const double v = i * 0.25;
      // The same three parameters serve all rows; only their buffers and the text's length fields
      // change.
      memcpy(a->value, &i, 4);
      memcpy(b->value, &v, 8);
      const int n = snprintf((char*)text->value, 32, "text %d", i);
      text->textlength = (DWORD)n;
      text->indicator = n;
      t->argc = (DWORD)(uintptr_t)list;
      send(t, 244);
      send(t, 245);
    }
    send(t, 246);
    DBI_Commit(t);
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

void BM_sqlite_insert(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Opened as the driver opens its connections.
  sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    exec(db, "delete from ins");
    state.ResumeTiming();
    exec(db, "begin");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr);
    for (int i = 0; i < kInserts; ++i) {
      char text[32];
      const int n = snprintf(text, sizeof text, "text %d", i);
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_double(st, 2, i * 0.25);
      sqlite3_bind_text(st, 3, text, n, SQLITE_TRANSIENT);
      // An insert yields no rows, so success is SQLITE_DONE rather than SQLITE_ROW.
      if (sqlite3_step(st) != SQLITE_DONE) abort();
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "commit");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kInserts);
}

// With no fixed iteration count, the run names carry no suffix and match the plain names main
// gives to print_ratio.
BENCHMARK(BM_dbi_fetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_fetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dbi_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_insert)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  make_file();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_dbi_fetch", "BM_sqlite_fetch");
  reporter.print_ratio("BM_dbi_insert", "BM_sqlite_insert");
  benchmark::Shutdown();
  // The file goes first, as rmdir removes only an empty directory.
  unlink(g_file.c_str());
  rmdir(g_file.substr(0, g_file.rfind('/')).c_str());
  return 0;
}
