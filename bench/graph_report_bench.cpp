// A report graph's build from rows against SQLite's own grouping, in the
// same run: 100,000 rows (10 series by 1,000 categories) retrieved through
// the SQLite driver, then a graph object of range 0 with the values
// sum(x for graph) built from them (every row's keys, the groups, one
// aggregate and one point per group), against SQLite stepping GROUP BY s, c
// over an in-memory copy of the same rows and reading every result column
// (goal: at most 1.5 times its time). The same build over 10,000 rows, so
// that the cost per row at 100,000 can be set against it (goal: within 1.5
// times).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrreport.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "sqlite_bench_file.h"

namespace {

constexpr int kSeries = 10;
BenchSqliteFile* g_file = nullptr;

// Tables r<n> of n rows: series and categories spread over the rows.
void make_file() {
  g_file = new BenchSqliteFile;
  sqlite3* db = nullptr;
  sqlite3_open(g_file->path.c_str(), &db);
  bench_exec(db, "begin");
  for (int n : {10000, 100000}) {
    const std::string table = "r" + std::to_string(n);
    bench_exec(db, ("create table " + table + "(s varchar(8), c varchar(8), x double)").c_str());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("insert into " + table + " values(?, ?, ?)").c_str(), -1, &st, nullptr);
    const int categories = n / 100;
    for (int i = 0; i < n; ++i) {
      char s[16], c[16];
      snprintf(s, sizeof s, "s%d", (i * 7) % kSeries);
      snprintf(c, sizeof c, "c%04d", (i * 7919) % categories);
      sqlite3_bind_text(st, 1, s, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, c, -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, (i % 997) * 1.25);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  bench_exec(db, "commit");
  sqlite3_close(db);
}

// A control with one summary graph over the table's rows, retrieved.
struct Report {
  RZ_INSTANCE* in = nullptr;
  HWND window = nullptr;
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  RZ_OBJECT* graph = nullptr;
  explicit Report(int rows) {
    const std::string source =
        "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=200)\r\n"
        "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(8) name=s dbname=\"s\") "
        "column=(type=char(8) name=c dbname=\"c\") column=(type=number name=x dbname=\"x\") "
        "retrieve=\"SELECT s, c, x FROM r" + std::to_string(rows) + "\")\r\n"
        "graph(band=summary x=\"0\" y=\"0\" height=\"150\" width=\"300\" name=gr graphtype=\"7\" series=\"s\" "
        "category=\"c\" values=\"sum(x for graph)\" range=0)\r\n";
    in = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    if (!in) abort();
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    window = rzCreateWindow(nullptr, "report", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, in);
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, g_file->path.c_str(), "", "", "");
    if (!window || !t || t->error) abort();
    in->row_store->transaction = t;
    if (rzRetrieve(window, nullptr, 0) != rows) abort();
    graph = rzObjectByName(in, "gr", 49);
  }
  ~Report() {
    DeleteDC(dc);
    DestroyWindow(window);
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
};

void build(benchmark::State& state, int rows) {
  Report r(rows);
  for (auto _ : state) {
    state.PauseTiming();
    rzDiscardAllGraphs(r.in);
    state.ResumeTiming();
    if (!rzBuildGraph(r.in, r.graph, 0, 300, 150, r.dc)) abort();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_graph_build_100000(benchmark::State& state) { build(state, 100000); }
void BM_graph_build_10000(benchmark::State& state) { build(state, 10000); }

void BM_sqlite_group_by(benchmark::State& state) {
  sqlite3* db = g_file->memory_copy();
  double sum = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT s, c, sum(x) FROM r100000 GROUP BY s, c", -1, &st, nullptr);
    int groups = 0;
    char s[16], c[16];
    while (sqlite3_step(st) == SQLITE_ROW) {
      memcpy(s, sqlite3_column_text(st, 0), static_cast<size_t>(sqlite3_column_bytes(st, 0)) + 1);
      memcpy(c, sqlite3_column_text(st, 1), static_cast<size_t>(sqlite3_column_bytes(st, 1)) + 1);
      sum += sqlite3_column_double(st, 2);
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
      ++groups;
    }
    if (groups == 0) abort();
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * 100000);
}

BENCHMARK(BM_graph_build_100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_sqlite_group_by)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_graph_build_10000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  make_file();
  BGR_Init(GetModuleHandleA(nullptr));
  // The second ratio is of whole builds: ten times the rows, so 10 is the
  // same cost per row.
  const int answer = run_engine_benchmarks(
      argc, argv,
      {{"BM_graph_build_100000/iterations:3", "BM_sqlite_group_by/iterations:3"},
       {"BM_graph_build_100000/iterations:3", "BM_graph_build_10000/iterations:10"}});
  delete g_file;
  return answer;
}
