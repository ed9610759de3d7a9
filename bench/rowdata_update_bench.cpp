// The update of a control's rows against SQLite's own calls on the same
// file, in the same run: 10,000 changed rows written by the Update message
// as bound UPDATE statements in the application's transaction, against a
// prepared UPDATE ... WHERE id = ? stepped for the same rows in one
// transaction through the sqlite3 C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvdbi.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzupdate.h"

namespace {

constexpr int kRows = 10000;
constexpr UINT kUpdateMessage = 1304;
constexpr const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable("
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "retrieve=\"SELECT id, qty, name FROM t\" update=\"t\" updatewhere=0)\r\n";

std::string g_file;

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

void make_file() {
  char dir[] = "/tmp/kvrowupdXXXXXX";
  if (!mkdtemp(dir)) abort();
  g_file = std::string(dir) + "/bench.db";
  sqlite3* db = nullptr;
  sqlite3_open(g_file.c_str(), &db);
  exec(db, "create table t(id integer primary key, qty double, name text)");
  exec(db, "begin");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into t values(?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_double(st, 2, i);
    sqlite3_bind_text(st, 3, "name", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "commit");
  sqlite3_close(db);
}

// The driver binds with "?" markers: request 242 is answered here, every
// other request goes on to the SQLite driver.
DBI_ENTRY g_inner = nullptr;
int KVAPI binding_entry(DBI_TRANSACTION* t) {
  if (t->request == RZ_DBATTR_BIND_MODE) {
    t->result = 2;
    t->error = 0;
    return 0;
  }
  return g_inner(t);
}

// The new quantity of a row in a run: each run writes other values.
double quantity(int row, int64_t run) { return row * 0.5 + static_cast<double>(run); }

void BM_rowdata_update(benchmark::State& state) {
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
  DBI_Connect(t, g_file.c_str(), "", "", "");
  if (t->error) abort();
  g_inner = t->entry;
  t->entry = binding_entry;
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
  HWND window = in ? rzCreateWindow(nullptr, "control", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, in)
                   : nullptr;
  if (!window) abort();
  RZ_ROW_STORE* s = in->row_store;
  auto number = [&](double v) {
    auto* p = static_cast<double*>(kvstg_alc(in->pool, sizeof v, in->sub));
    *p = v;
    return p;
  };
  for (int r = 0; r < kRows; ++r) {
    rzLoadItem(s, in->pool, in->sub, r, 1, number(r));
    rzLoadItem(s, in->pool, in->sub, r, 2, number(r));
    rzLoadItem(s, in->pool, in->sub, r, 3, kvstg_strdup(in->pool, "name", in->sub));
  }
  s->transaction = t;
  int64_t run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++run;
    for (int r = 0; r < kRows; ++r) rzSetItemValue(in, r, 2, number(quantity(r, run)));
    state.ResumeTiming();
    DBI_StartTran(t);
    if (rzSendMessage(window, kUpdateMessage, 0, 0) != 0) abort();
    DBI_Commit(t);
  }
  DestroyWindow(window);
  t->entry = g_inner;
  DBI_Disconnect(t);
  kvstg_end(pool);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_sqlite_update(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Opened as the driver opens its connections.
  sqlite3_open_v2(g_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  int64_t run = 0;
  for (auto _ : state) {
    ++run;
    exec(db, "begin");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE t SET qty = ? WHERE id = ?", -1, &st, nullptr);
    for (int r = 0; r < kRows; ++r) {
      sqlite3_bind_double(st, 1, quantity(r, run));
      sqlite3_bind_double(st, 2, r);
      if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(db) != 1) abort();
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "commit");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_rowdata_update)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_update)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  make_file();
  const int result = run_engine_benchmarks(argc, argv, {{"BM_rowdata_update", "BM_sqlite_update"}});
  unlink(g_file.c_str());
  return result;
}
