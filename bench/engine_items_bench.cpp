// The item functions over rows of four columns (number, long, decimal,
// text) of a control in memory storage, each against a peer in the same
// run: every item read (rzGetItemDouble for the numbers, rzGetItemText
// for the text) against SQLite stepping a SELECT of an in-memory table of
// the same rows, and every item written by the typed setters against a
// prepared UPDATE ... WHERE rowid = ? stepped for every row in one
// transaction (goal: at most their time). A write's cost at 10,000 rows
// against 100,000 shows that a setter's work does not grow with the rows
// (goal: equal). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>

#include <string>

#include "engine_bench.h"
#include "items_rows.h"

namespace {

constexpr int32_t kRows = 100000;

// A control window over an instance holding `count` rows, showing no user
// interface.
struct Items {
  RZ_INSTANCE* instance;
  HWND window;

  explicit Items(int32_t count) {
    instance = items_instance(count);
    window = rzCreateWindow(nullptr, "items", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, instance);
  }
};

Items& items(int32_t count) {
  static Items* small = nullptr;
  static Items* large = nullptr;
  Items*& which = count == kRows ? large : small;
  if (!which) which = new Items(count);
  return *which;
}

sqlite3* database() {
  static sqlite3* d = [] {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t(n REAL, l INTEGER, d TEXT, t TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &st, nullptr);
    for (int32_t i = 0; i < kRows; ++i) {
      sqlite3_bind_double(st, 1, i * 0.5);
      sqlite3_bind_int(st, 2, i);
      sqlite3_bind_text(st, 3, (std::to_string(i % 1000) + ".25").c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, ("text " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
  }();
  return d;
}

void engine_read(benchmark::State& state) {
  HWND w = items(kRows).window;
  double sum = 0;
  for (auto _ : state) sum += read_items(w, kRows);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

void sqlite_read(benchmark::State& state) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(database(), "SELECT n, l, d, t FROM t", -1, &st, nullptr);
  double sum = 0;
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_double(st, 2);
      sum += sqlite3_column_text(st, 3)[5];
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

void engine_write(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  HWND w = items(count).window;
  int32_t round = 0;
  for (auto _ : state) write_items(w, count, ++round);
  state.SetItemsProcessed(state.iterations() * count * 4);
}

void sqlite_write(benchmark::State& state) {
  sqlite3* db = database();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t SET n = ?, l = ?, d = ?, t = ? WHERE rowid = ?", -1, &st, nullptr);
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int32_t r = 1; r <= kRows; ++r) {
      sqlite3_bind_double(st, 1, r + round);
      sqlite3_bind_int(st, 2, r - round);
      sqlite3_bind_text(st, 3, std::to_string(r).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, round % 2 ? "odd" : "even", -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 5, r);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

BENCHMARK(engine_read)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_read)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_write)->Arg(kRows)->Arg(kRows / 10)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_write)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv,
                               {{"engine_read", "sqlite_read"},
                                {"engine_write/100000", "sqlite_write"}});
}
