// The rows of a report file, each pair in one run: rzSaveData of 100,000
// rows of six columns (text, number, decimal, date, datetime, long) from a
// control into a storage file, against a prepared INSERT of the same rows
// stepped in one transaction through the sqlite3 C API into a database file
// (goal: at most its time); and rzLoadData of that file into a control,
// against sqlite3_step over a SELECT of the same rows reading every column
// (goal: at most its time). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shdt.h"

namespace {

constexpr int32_t kRows = 100000;
std::string g_dir;

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(20) name=name dbname=\"name\") column=(type=number name=qty dbname=\"qty\") "
    "column=(type=decimal(2) name=price dbname=\"price\") column=(type=date name=day dbname=\"day\") "
    "column=(type=datetime name=stamp dbname=\"stamp\") column=(type=long name=n dbname=\"n\"))\r\n";

// Row i of both sides.
struct Values {
  char name[24];
  double qty;
  SH_DEC price;
  SH_TIME day, stamp;
  int32_t n;
};
void row_values(int32_t i, Values* v) {
  snprintf(v->name, sizeof v->name, "%c%d", "ABCD"[i % 4], i % 9973);
  v->qty = i % 20 + 0.25;
  ConvAsciiToDecimal(&v->price, (std::to_string(i % 100000) + "." + std::to_string(10 + i % 90)).c_str());
  shdtBuildTime(&v->day, 2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0, 0);
  v->day.hour = SH_NO_TIME;
  shdtBuildTime(&v->stamp, 2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0);
  v->n = i;
}

// A control window over a compiled instance of the six columns, showing no
// user interface; the window owns the instance.
struct Control {
  RZ_INSTANCE* in;
  HWND window;
  Control() {
    in = rzCompile(kSource, nullptr, nullptr, 0);
    in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    window = rzCreateWindow(nullptr, "bench", 0, 0, 0, 300, 200, nullptr, nullptr, nullptr, in);
  }
  ~Control() { DestroyWindow(window); }
  void fill() {
    RZ_ROW_STORE* s = in->row_store;
    Values v;
    for (int32_t i = 0; i < kRows; ++i) {
      row_values(i, &v);
      const void* values[] = {v.name, &v.qty, &v.price, &v.day, &v.stamp, &v.n};
      for (int16_t c = 1; c <= 6; ++c)
        rzLoadItem(s, in->pool, in->sub, i, c, rzItemValueCopy(in->pool, in->sub, s->column[c].type, values[c - 1]));
    }
  }
};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string report_file() { return g_dir + "/rows.txr"; }

// An empty storage file the rows are written into.
void make_report_file() {
  IStorage* root = nullptr;
  const std::u16string name = wide(report_file());
  if (KVStgCreateDocfile(name.c_str(), 0x1012, 0, &root) != S_OK) abort();
  root->lpVtbl->Release(root);
}

void persist_save_rows(benchmark::State& state) {
  Control c;
  c.fill();
  const std::u16string name = wide(report_file());
  for (auto _ : state) {
    state.PauseTiming();
    make_report_file();
    state.ResumeTiming();
    if (rzSaveData(name.c_str(), c.window) != 0) state.SkipWithError("the rows were not saved");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(persist_save_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

void persist_load_rows(benchmark::State& state) {
  {
    Control c;
    c.fill();
    make_report_file();
    const std::u16string name = wide(report_file());
    if (rzSaveData(name.c_str(), c.window) != 0) abort();
  }
  const std::u16string name = wide(report_file());
  Control c;
  for (auto _ : state) {
    if (rzLoadData(name.c_str(), c.window) != 0 || c.in->row_store->primaryCount != kRows)
      state.SkipWithError("the rows were not loaded");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(persist_load_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

std::string database_file() { return g_dir + "/rows.db"; }

// The rows as a prepared INSERT stepped in one transaction; the values the
// database has no type for go as texts.
void insert_rows(sqlite3* db) {
  exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?)", -1, &st, nullptr);
  Values v;
  for (int32_t i = 0; i < kRows; ++i) {
    row_values(i, &v);
    char price[40], day[20], stamp[40];
    ConvDecimalToAscii(price, &v.price);
    snprintf(day, sizeof day, "%04d-%02d-%02d", v.day.year + 1900, v.day.month + 1, v.day.day);
    snprintf(stamp, sizeof stamp, "%s %02d:%02d:%02d", day, v.stamp.hour, v.stamp.minute, v.stamp.second);
    sqlite3_bind_text(st, 1, v.name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, v.qty);
    sqlite3_bind_text(st, 3, price, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, stamp, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 6, v.n);
    if (sqlite3_step(st) != SQLITE_DONE) abort();
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "COMMIT");
}

sqlite3* fresh_database() {
  unlink(database_file().c_str());
  sqlite3* db = nullptr;
  sqlite3_open(database_file().c_str(), &db);
  exec(db, "CREATE TABLE t(name TEXT, qty REAL, price TEXT, day TEXT, stamp TEXT, n INTEGER)");
  return db;
}

void sqlite_insert_rows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = fresh_database();
    state.ResumeTiming();
    insert_rows(db);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(sqlite_insert_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

void sqlite_step_rows(benchmark::State& state) {
  sqlite3* db = fresh_database();
  insert_rows(db);
  sqlite3_close(db);
  for (auto _ : state) {
    sqlite3_open(database_file().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, qty, price, day, stamp, n FROM t", -1, &st, nullptr);
    int64_t rows = 0, bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c : {0, 2, 3, 4}) bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr);
      bytes += static_cast<int64_t>(sqlite3_column_double(st, 1)) + sqlite3_column_int(st, 5);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rows != kRows) state.SkipWithError("the rows were not read");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(sqlite_step_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/persist_rows_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  const int result = run_engine_benchmarks(argc, argv,
                                           {{"persist_save_rows/iterations:5", "sqlite_insert_rows/iterations:5"},
                                            {"persist_load_rows/iterations:5", "sqlite_step_rows/iterations:5"}});
  std::filesystem::remove_all(dir);
  return result;
}
