// The row data over 1,000,000 rows of a control in memory storage, each pair
// in one run: the filter `qty > 10 and name like 'A%'` against SQLite
// stepping the same WHERE over an in-memory table of the same rows (goal:
// at most twice its time), and the save as CSV against the sqlite3 shell
// writing the same rows from a database file as CSV (goal: at most its
// time). And the update of 10,000 changed rows written by the Update message
// as bound UPDATE statements in the application's transaction, against a
// prepared UPDATE ... WHERE id = ? stepped for the same rows in one
// transaction through the sqlite3 C API on the same file (goal: at most 1.5
// times its time). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "kvdbi.h"
#include "kvstg.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzupdate.h"
#include "shdec.h"
#include "shdt.h"

namespace {

constexpr int32_t kRows = 1000000;
std::string g_dir;

const char* const kFilter = "qty > 10 and name like 'A%'";
const char* const kWhere = "SELECT rowid FROM m.t WHERE qty > 10 AND name LIKE 'A%'";

// Row i of both sides.
struct Values {
  char name[24];
  double qty;
  SH_DEC price;
  SH_TIME day, stamp;
};
void row_values(int32_t i, Values* v) {
  snprintf(v->name, sizeof v->name, "%c%d", "ABCD"[i % 4], i % 9973);
  v->qty = i % 20;
  ConvAsciiToDecimal(&v->price, (std::to_string(i % 100000) + "." + std::to_string(10 + i % 90)).c_str());
  shdtBuildTime(&v->day, 2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0, 0);
  v->day.hour = SH_NO_TIME;
  shdtBuildTime(&v->stamp, 2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0);
}

// A compiled instance whose table has the five columns, holding every row
// (appended as retrieval loads them) and showing no user interface.
struct Rows {
  RZ_INSTANCE* instance;
  RZ_ROW_STORE* store;

  Rows() {
    instance = rzCompile(
        "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=char(20) name=name dbname=\"name\") column=(type=number name=qty dbname=\"qty\") "
        "column=(type=decimal(2) name=price dbname=\"price\") column=(type=date name=day dbname=\"day\") "
        "column=(type=datetime name=stamp dbname=\"stamp\"))\r\n",
        nullptr, nullptr, 0);
    instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
    store = instance->row_store;
    Values v;
    for (int32_t i = 0; i < kRows; ++i) {
      row_values(i, &v);
      const void* values[] = {v.name, &v.qty, &v.price, &v.day, &v.stamp};
      for (int16_t c = 1; c <= 5; ++c)
        rzLoadItem(store, instance->pool, instance->sub, i, c,
                   rzItemValueCopy(instance->pool, instance->sub, store->column[c].type, values[c - 1]));
    }
  }
  ~Rows() { rzFree(instance); }
};

Rows& rows() {
  static Rows* r = new Rows;
  return *r;
}

// The same rows in a database file, the values the CSV shows as texts.
sqlite3* database() {
  static sqlite3* d = [] {
    sqlite3* db = nullptr;
    sqlite3_open((g_dir + "/rows.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; CREATE TABLE t(name TEXT, qty REAL, price TEXT, day TEXT, stamp TEXT);"
                     "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
    Values v;
    for (int32_t i = 0; i < kRows; ++i) {
      row_values(i, &v);
      char price[40], day[20], stamp[40];
      ConvDecimalToAscii(price, &v.price);
      snprintf(day, sizeof day, "%d/%d/%02d", v.day.month + 1, v.day.day, v.day.year % 100);
      snprintf(stamp, sizeof stamp, "%s %02d:%02d:%02d", day, v.stamp.hour, v.stamp.minute, v.stamp.second);
      sqlite3_bind_text(st, 1, v.name, -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, v.qty);
      sqlite3_bind_text(st, 3, price, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, stamp, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
  }();
  return d;
}

void engine_filter(benchmark::State& state) {
  RZ_INSTANCE* in = rows().instance;
  int32_t kept = 0;
  for (auto _ : state) {
    if (rzSetFilter(in, kFilter) != 0) state.SkipWithError("the filter does not compile");
    rzFilterApply(in, 0, 0);
    kept = in->row_store->primaryCount;
    // The rows come back for the next round, outside the time.
    state.PauseTiming();
    rzSetFilter(in, "");
    rzFilterApply(in, 0, 0);
    state.ResumeTiming();
  }
  state.counters["kept"] = kept;
}
BENCHMARK(engine_filter)->Iterations(3)->Unit(benchmark::kMillisecond);

void sqlite_filter(benchmark::State& state) {
  sqlite3* db = database();
  sqlite3_exec(db, "ATTACH ':memory:' AS m; CREATE TABLE m.t AS SELECT * FROM main.t", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kWhere, -1, &st, nullptr);
  int32_t kept = 0;
  for (auto _ : state) {
    kept = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++kept;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "DETACH m", nullptr, nullptr, nullptr);
  state.counters["kept"] = kept;
}
BENCHMARK(sqlite_filter)->Iterations(3)->Unit(benchmark::kMillisecond);

void engine_saveas_csv(benchmark::State& state) {
  RZ_INSTANCE* in = rows().instance;
  std::string file = g_dir + "/ours.csv";
  for (auto _ : state)
    if (rzSaveAs(in, file.c_str(), 3) != kRows) state.SkipWithError("the save failed");
}
BENCHMARK(engine_saveas_csv)->Iterations(1)->Unit(benchmark::kMillisecond);

void sqlite_shell_csv(benchmark::State& state) {
  database();
  std::string command = "sqlite3 -csv '" + g_dir + "/rows.db' 'SELECT * FROM t' > '" + g_dir + "/peer.csv'";
  for (auto _ : state)
    if (system(command.c_str()) != 0) state.SkipWithError("the sqlite3 shell failed");
}
BENCHMARK(sqlite_shell_csv)->Iterations(1)->Unit(benchmark::kMillisecond);

// The update pair.
constexpr int kUpdateRows = 10000;
constexpr UINT kUpdateMessage = 1304;
constexpr const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable("
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "retrieve=\"SELECT id, qty, name FROM t\" update=\"t\" updatewhere=0)\r\n";

std::string g_file;  // the update pair's database

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

void make_file() {
  g_file = g_dir + "/update.db";
  sqlite3* db = nullptr;
  sqlite3_open(g_file.c_str(), &db);
  exec(db, "create table t(id integer primary key, qty double, name text)");
  exec(db, "begin");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into t values(?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < kUpdateRows; ++i) {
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
  for (int r = 0; r < kUpdateRows; ++r) {
    rzLoadItem(s, in->pool, in->sub, r, 1, number(r));
    rzLoadItem(s, in->pool, in->sub, r, 2, number(r));
    rzLoadItem(s, in->pool, in->sub, r, 3, kvstg_strdup(in->pool, "name", in->sub));
  }
  s->transaction = t;
  int64_t run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++run;
    for (int r = 0; r < kUpdateRows; ++r) rzSetItemValue(in, r, 2, number(quantity(r, run)));
    state.ResumeTiming();
    DBI_StartTran(t);
    if (rzSendMessage(window, kUpdateMessage, 0, 0) != 0) abort();
    DBI_Commit(t);
  }
  DestroyWindow(window);
  t->entry = g_inner;
  DBI_Disconnect(t);
  kvstg_end(pool);
  state.SetItemsProcessed(state.iterations() * kUpdateRows);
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
    for (int r = 0; r < kUpdateRows; ++r) {
      sqlite3_bind_double(st, 1, quantity(r, run));
      sqlite3_bind_double(st, 2, r);
      if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(db) != 1) abort();
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "commit");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kUpdateRows);
}

BENCHMARK(BM_rowdata_update)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_update)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/rowdata_update_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  make_file();
  int result = run_engine_benchmarks(
      argc, argv, {{"engine_filter/iterations:3", "sqlite_filter/iterations:3"},
                   {"engine_saveas_csv/iterations:1", "sqlite_shell_csv/iterations:1"},
                   {"BM_rowdata_update", "BM_sqlite_update"}});
  std::filesystem::remove_all(dir);
  return result;
}
