// A control's retrieval against SQLite's own calls, in the same run: 1M
// rows (id, text, number, date) of a file retrieved through the SQLite
// driver into a control's primary buffer and sorted on two columns (text
// ascending, number descending), against SQLite running the SELECT with
// the same ORDER BY over an in-memory copy of the file, with the engine's
// text comparison as the collation, reading every column of every row.
// The same pair without the order shows the retrieval's own share.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "engine_bench.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "sqlite_bench_file.h"

namespace {

constexpr int kRows = 1000000;
constexpr const char kSelect[] = "SELECT id, t, n, d FROM big";
constexpr const char kOrdered[] =
    "SELECT id, t, n, d FROM big ORDER BY t COLLATE kv, n DESC NULLS FIRST";

std::string g_dir, g_file;

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

// The file: 1M rows; 5,000 texts, so that the number decides within each,
// a null number now and then, dates over 30 years.
void make_file() {
  char dir[] = "/tmp/kvretrievebenchXXXXXX";
  if (!mkdtemp(dir)) abort();
  g_dir = dir;
  g_file = g_dir + "/bench.db";
  sqlite3* db = nullptr;
  sqlite3_open(g_file.c_str(), &db);
  exec(db, "create table big(id integer, t varchar(20), n double, d date)");
  exec(db, "begin");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into big values(?, ?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    char text[32], date[16];
    snprintf(text, sizeof text, "name %05d", (i % 5000) * 7919 % 5000);
    snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, text, -1, SQLITE_TRANSIENT);
    if (i % 101 == 7) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, (i % 997) * 1.25 - 300);
    sqlite3_bind_text(st, 4, date, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "commit");
  sqlite3_close(db);
}

// A control over the file's table, sorted on the text and the number or
// not at all, on a connection of its own.
struct Control {
  RZ_INSTANCE* in = nullptr;
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  explicit Control(bool sorted) {
    const std::string source =
        "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
        "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=long name=id dbname=\"id\")"
        " column=(type=char(20) name=t dbname=\"t\") column=(type=number name=n dbname=\"n\")"
        " column=(type=date name=d dbname=\"d\") retrieve=\"" +
        std::string(kSelect) + "\"" + (sorted ? " sort=\"t A n D\"" : "") + ")\r\n";
    in = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    if (!in) abort();
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, g_file.c_str(), "", "", "");
    if (!t || t->error) abort();
    in->row_store->transaction = t;
  }
  ~Control() {
    rzFree(in);
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
};

void rowdata_retrieve(benchmark::State& state, bool sorted) {
  Control c(sorted);
  for (auto _ : state) {
    // The rows of the previous round go outside the time.
    state.PauseTiming();
    rzReset(c.in);
    state.ResumeTiming();
    if (rzRetrieveRun(c.in, 0, nullptr) != kRows) abort();
  }
  benchmark::DoNotOptimize(c.in->row_store->primaryRows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_rowdata_retrieve_sort(benchmark::State& state) { rowdata_retrieve(state, true); }
void BM_rowdata_retrieve(benchmark::State& state) { rowdata_retrieve(state, false); }

int kv_collation(void*, int na, const void* a, int nb, const void* b) {
  // The texts are not terminated; lstrcmpA takes terminated ones.
  char x[64], y[64];
  memcpy(x, a, static_cast<size_t>(na));
  memcpy(y, b, static_cast<size_t>(nb));
  x[na] = 0;
  y[nb] = 0;
  return lstrcmpA(x, y);
}

void sqlite_select(benchmark::State& state, const char* select) {
  sqlite3* db = bench_memory_copy(g_file);
  sqlite3_create_collation(db, "kv", SQLITE_UTF8, nullptr, kv_collation);
  int64_t sum = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    int rows = 0;
    char text[64], date[16];
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int32_t id = sqlite3_column_int(st, 0);
      const int nt = sqlite3_column_bytes(st, 1), nd = sqlite3_column_bytes(st, 3);
      memcpy(text, sqlite3_column_text(st, 1), static_cast<size_t>(nt) + 1);
      const double n = sqlite3_column_double(st, 2);
      memcpy(date, sqlite3_column_text(st, 3), static_cast<size_t>(nd) + 1);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(date);
      sum += id + text[0];
      ++rows;
    }
    if (rows != kRows) abort();
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_sqlite_order_by(benchmark::State& state) { sqlite_select(state, kOrdered); }
void BM_sqlite_select(benchmark::State& state) { sqlite_select(state, kSelect); }

BENCHMARK(BM_rowdata_retrieve_sort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_sqlite_order_by)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_rowdata_retrieve)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_sqlite_select)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  make_file();
  const int answer = run_engine_benchmarks(
      argc, argv,
      {{"BM_rowdata_retrieve_sort/iterations:3", "BM_sqlite_order_by/iterations:3"},
       {"BM_rowdata_retrieve/iterations:3", "BM_sqlite_select/iterations:3"}});
  unlink(g_file.c_str());
  rmdir(g_dir.c_str());
  return answer;
}
