// CSV export of 1,000,000 rows of five columns (text, number, decimal, date,
// datetime) through the CSV writer, against the sqlite3 shell writing the
// same rows from a database as CSV in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvplat_base.h"
#include "ossave.h"
#include "ratio_reporter.h"
#include "shdec.h"
#include "shdt.h"

namespace {

constexpr int kRows = 1000000;
std::string g_dir;

// Parallel vectors: index i in each of the five is one row, so every vector must gain exactly one
// entry per pass of the filling loop.
struct Rows {
  std::vector<std::string> text;
  std::vector<double> number;
  std::vector<SH_DEC> decimal;
  std::vector<SH_TIME> date, stamp;
};

// Built on the first call and kept until exit. The references and pointers into it that both
// writers use stay valid because nothing changes it afterwards.
const Rows& rows() {
  static Rows r = [] {
    Rows x;
    x.text.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      x.text.push_back("name " + std::to_string(i));
      x.number.push_back(i * 1.5);
      SH_DEC d;
      // The fraction runs from 10 to 99, so there are always two decimal places: i = 95 gives
      // "95.15".
      ConvAsciiToDecimal(&d, (std::to_string(i % 100000) + "." + std::to_string(10 + i % 90)).c_str());
      x.decimal.push_back(d);
      SH_TIME t;
      // Days stop at 28, so every month and year combination is a real date.
      shdtBuildTime(&t, 2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0, 0);
      x.date.push_back(t);
      shdtBuildTime(&t, 2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0);
      x.stamp.push_back(t);
    }
    return x;
  }();
  return r;
}

// The same rows in a database, the rendered values stored as the CSV shows them.
void make_database(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The transaction opened here spans all the inserts; without it SQLite would commit each row by
  // itself.
  sqlite3_exec(db, "create table t(name text, qty real, price text, day text, stamp text); begin", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into t values(?,?,?,?,?)", -1, &st, nullptr);
  const Rows& r = rows();
  for (int i = 0; i < kRows; ++i) {
    char dec[40], day[20], stamp[40];
    ConvDecimalToAscii(dec, &r.decimal[i]);
    // The month field counts from zero here, hence the + 1. Row 13 gives "2/14/13", and its stamp
    // "2/14/13 13:13:13".
    snprintf(day, sizeof day, "%d/%d/%02d", r.date[i].month + 1, r.date[i].day, r.date[i].year % 100);
    snprintf(stamp, sizeof stamp, "%s %02d:%02d:%02d", day, r.stamp[i].hour, r.stamp[i].minute, r.stamp[i].second);
    sqlite3_bind_text(st, 1, r.text[i].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 2, r.number[i]);
    // dec, day and stamp are rewritten on each pass, so SQLite takes copies; the name above lives
    // in the static rows and needs none.
    sqlite3_bind_text(st, 3, dec, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, stamp, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_OsSaveCsv(benchmark::State& state) {
  const Rows& r = rows();
  std::string out = g_dir + "/ours.csv";
  for (auto _ : state) {
    KVSTG_POOL* pool = kvstg_begin(0);
    // The row and column counts given here must agree with the five column calls and the item loop
    // below.
    OS_SAVE_CONTEXT* ctx = osSaveCsvBegin(pool, nullptr, out.c_str(), kRows, 5, 0);
    osSaveCsvColumn(ctx, "name", 20, OS_SAVE_TEXT);
    osSaveCsvColumn(ctx, "qty", 8, OS_SAVE_NUMBER);
    osSaveCsvColumn(ctx, "price", 2, OS_SAVE_DECIMAL);
    osSaveCsvColumn(ctx, "day", 10, OS_SAVE_DATE);
    osSaveCsvColumn(ctx, "stamp", 20, OS_SAVE_DATETIME);
    for (int i = 0; i < kRows; ++i) {
      // Items go in row by row, in the order the columns were declared, each pointer matching its
      // column's kind.
      osSaveCsvItem(ctx, r.text[i].c_str());
      osSaveCsvItem(ctx, &r.number[i]);
      osSaveCsvItem(ctx, &r.decimal[i]);
      osSaveCsvItem(ctx, &r.date[i]);
      osSaveCsvItem(ctx, &r.stamp[i]);
    }
    if (osSaveCsvEnd(ctx) != 1) state.SkipWithError("the CSV save failed");
    kvstg_end(pool);
  }
}
BENCHMARK(BM_OsSaveCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Sqlite3ShellCsv(benchmark::State& state) {
  // The peer's time also covers starting the shell process and reading the database file.
  std::string cmd = "sqlite3 -csv '" + g_dir + "/rows.db' 'select * from t' > '" + g_dir + "/peer.csv'";
  for (auto _ : state)
    if (system(cmd.c_str()) != 0) state.SkipWithError("the sqlite3 shell failed");
}
BENCHMARK(BM_Sqlite3ShellCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A writable array, since mkdtemp replaces the X's in place.
  char dir[] = "/tmp/export_csv_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  setenv("KVROOT", dir, 1);
  kvplat_reset_settings();
  // Runs before the benchmarks, which also fills rows(), so neither side's time includes
  // generating the data.
  make_database(g_dir + "/rows.db");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The "/iterations:1" suffix comes from Iterations(1) at registration; the names must change
  // together.
  reporter.print_ratio("BM_OsSaveCsv/iterations:1", "BM_Sqlite3ShellCsv/iterations:1");
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
