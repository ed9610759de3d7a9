// A crosstab's retrieval against SQLite's own grouping, in the same run:
// 200,000 rows of a file (2,000 row values by 20 column values) retrieved
// through the SQLite driver into a static crosstab of a sum and a count
// (the source rows fetched, grouped into 2,000 result rows of 20 column
// groups and put away in the control's temporary storage), against SQLite
// stepping the same GROUP BY over an in-memory copy of the file and reading
// every result column (goal: at most twice its time). The same retrieval
// into a dynamic crosstab, whose design is regenerated from its model with
// one column group per value found (same goal); and the time per column
// group of a regeneration of 200 groups against one of 20 (goal: at most
// 1.3 times), both over a table of two row values.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "sqlite_bench_file.h"

namespace {

constexpr int kRows = 200000;
constexpr int kRowValues = 2000;
constexpr int kColumnValues = 20;
constexpr const char kSelect[] = "SELECT r, c, a FROM big";
constexpr const char kGroupBy[] = "SELECT r, c, sum(a), count(a) FROM big GROUP BY r, c";
constexpr int kFewGroups = 20;
constexpr int kManyGroups = 200;

BenchSqliteFile* g_file = nullptr;

std::string column_value(int i) {
  char text[16];
  snprintf(text, sizeof text, "c%02d", i);
  return text;
}

// The rows: row values spread over the file, column values in runs of three.
void make_file() {
  g_file = new BenchSqliteFile;
  sqlite3* db = nullptr;
  sqlite3_open(g_file->path.c_str(), &db);
  bench_exec(db, "create table big(r varchar(12), c varchar(4), a double)");
  bench_exec(db, "begin");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into big values(?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    char row[16];
    snprintf(row, sizeof row, "row %04d", (i * 7919) % kRowValues);
    sqlite3_bind_text(st, 1, row, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, column_value((i / 3) % kColumnValues).c_str(), -1, SQLITE_TRANSIENT);
    if (i % 101 == 7) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, (i % 997) * 1.25 - 300);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  // Two row values by n column values, one row each.
  for (int n : {kFewGroups, kManyGroups}) {
    const std::string table = "g" + std::to_string(n);
    bench_exec(db, ("create table " + table + "(r varchar(12), c varchar(8), a double)").c_str());
    for (int i = 0; i < 2 * n; ++i) {
      char row[160];
      snprintf(row, sizeof row, "insert into %s values('row %d', 'k%03d', %d)", table.c_str(), i % 2, i / 2, i);
      bench_exec(db, row);
    }
  }
  bench_exec(db, "commit");
  sqlite3_close(db);
}

// A static crosstab over the file: one row column and a sum and a count
// column per column value, their labels in the crosstab data.
struct Crosstab {
  RZ_INSTANCE* in = nullptr;
  HWND window = nullptr;
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  Crosstab() {
    std::string table = "column=(type=char(12) name=r dbname=\"r\")";
    std::string labels;
    for (int k = 0; k < kColumnValues; ++k) {
      for (int v = 0; v < 2; ++v) {
        const std::string n = std::to_string(k * 2 + v + 1);
        table += " column=(type=number name=v" + n + " dbname=\"v" + n + "\")";
        labels += (labels.empty() ? "" : "\t") + column_value(k);
      }
    }
    const std::string source =
        "release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
        "footer(height=0)\r\ndetail(height=20)\r\ntable(" + table + " retrieve=\"" + kSelect +
        "\" crosstabdata=\"" + labels +
        "\")\r\ncrosstab(band=foreground crosstabonly=yes columns=\"c\" rows=\"r\" values=\"sum(a for crosstab), "
        "count(a for crosstab)\")\r\n";
    in = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    if (!in) abort();
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    window = rzCreateWindow(nullptr, "crosstab", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, in);
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, g_file->path.c_str(), "", "", "");
    if (!window || !t || t->error) abort();
    in->row_store->transaction = t;
  }
  ~Crosstab() {
    DestroyWindow(window);
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
};

// A dynamic crosstab of the select: a control whose crosstab object holds
// the lists defines it (its one placeholder group regenerated after every
// retrieval).
struct Dynamic {
  RZ_INSTANCE* source = nullptr;
  HWND source_window = nullptr;
  RZ_INSTANCE* in = nullptr;
  HWND window = nullptr;
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  Dynamic(const char* select, const char* values) {
    const std::string text =
        std::string("release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
                    "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(12) name=r dbname=\"r\") "
                    "column=(type=char(8) name=c dbname=\"c\") column=(type=number name=a dbname=\"a\") retrieve=\"") +
        select +
        "\")\r\ncrosstab(band=foreground columns=\"c\" rows=\"r\" values=\"" + values + "\")\r\n";
    source = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
    if (!source) abort();
    source->state2 |= RZ_SF2_NO_USER_INTERFACE;
    source_window = rzCreateWindow(nullptr, "source", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, source);
    window = source_window ? rzCrosstabDefDynamic(source, &in) : nullptr;
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, g_file->path.c_str(), "", "", "");
    if (!window || !in || !t || t->error) abort();
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    in->row_store->transaction = t;
  }
  ~Dynamic() {
    DestroyWindow(window);
    DestroyWindow(source_window);
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
};

void BM_crosstab_retrieve_dynamic(benchmark::State& state) {
  Dynamic x(kSelect, "sum(a for crosstab), count(a for crosstab)");
  for (auto _ : state)
    if (rzRetrieve(x.window, nullptr, 0) != kRowValues) abort();
  // Row, then a sum and a count per column value.
  if (x.in->row_store->cellCount != 2 + 2 * kColumnValues) abort();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The time of a retrieval of a few rows into n column groups of one value
// (a sum), per group: the regeneration's share grows with the groups.
void regenerate_groups(benchmark::State& state, int groups) {
  const std::string select = "SELECT r, c, a FROM g" + std::to_string(groups);
  Dynamic x(select.c_str(), "sum(a for crosstab)");
  for (auto _ : state) {
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (rzRetrieve(x.window, nullptr, 0) != 2) abort();
    QueryPerformanceCounter(&end);
    state.SetIterationTime(static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / groups);
  }
  if (x.in->row_store->cellCount != 2 + groups) abort();
}

void BM_regenerate_200_groups(benchmark::State& state) { regenerate_groups(state, kManyGroups); }
void BM_regenerate_20_groups(benchmark::State& state) { regenerate_groups(state, kFewGroups); }

void BM_crosstab_retrieve(benchmark::State& state) {
  Crosstab x;
  for (auto _ : state) {
    state.PauseTiming();
    rzReset(x.in);
    state.ResumeTiming();
    if (rzRetrieve(x.window, nullptr, 0) != kRowValues) abort();
  }
  benchmark::DoNotOptimize(x.in->row_store->primaryRows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_sqlite_group_by(benchmark::State& state) {
  sqlite3* db = g_file->memory_copy();
  double sum = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kGroupBy, -1, &st, nullptr);
    int rows = 0;
    char row[32], column[16];
    while (sqlite3_step(st) == SQLITE_ROW) {
      memcpy(row, sqlite3_column_text(st, 0), static_cast<size_t>(sqlite3_column_bytes(st, 0)) + 1);
      memcpy(column, sqlite3_column_text(st, 1), static_cast<size_t>(sqlite3_column_bytes(st, 1)) + 1);
      sum += sqlite3_column_double(st, 2) + sqlite3_column_int(st, 3);
      benchmark::DoNotOptimize(row);
      benchmark::DoNotOptimize(column);
      ++rows;
    }
    if (rows == 0) abort();
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_crosstab_retrieve)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_sqlite_group_by)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_crosstab_retrieve_dynamic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_regenerate_200_groups)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_regenerate_20_groups)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  make_file();
  const int answer = run_engine_benchmarks(
      argc, argv,
      {{"BM_crosstab_retrieve/iterations:3", "BM_sqlite_group_by/iterations:3"},
       {"BM_crosstab_retrieve_dynamic/iterations:3", "BM_sqlite_group_by/iterations:3"},
       {"BM_regenerate_200_groups/iterations:5/manual_time", "BM_regenerate_20_groups/iterations:5/manual_time"}});
  delete g_file;
  return answer;
}
