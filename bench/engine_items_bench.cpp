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

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"

namespace {

constexpr int32_t kRows = 100000;

// A control window over an instance holding `count` rows, showing no user
// interface.
struct Items {
  RZ_INSTANCE* instance;
  HWND window;

  explicit Items(int32_t count) {
    instance = rzCompile(
        "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
        "column=(type=decimal(2) name=d dbname=\"d\") column=(type=char(20) name=t dbname=\"t\"))\r\n",
        nullptr, nullptr, 0);
    instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
    RZ_ROW_STORE* store = instance->row_store;
    for (int32_t i = 0; i < count; ++i) {
      const double n = i * 0.5;
      const int32_t l = i;
      SH_DEC d;
      ConvAsciiToDecimal(&d, (std::to_string(i % 1000) + ".25").c_str());
      const std::string t = "text " + std::to_string(i);
      const void* values[] = {&n, &l, &d, t.c_str()};
      for (int16_t c = 1; c <= 4; ++c)
        rzLoadItem(store, instance->pool, instance->sub, i, c,
                   rzItemValueCopy(instance->pool, instance->sub, store->column[c].type, values[c - 1]));
    }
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
  char text[32];
  for (auto _ : state) {
    for (int32_t r = 1; r <= kRows; ++r) {
      double v = 0;
      for (int16_t c = 1; c <= 3; ++c) {
        rzGetItemDouble(w, r, c, &v, 0, 0);
        sum += v;
      }
      char* into = text;
      rzGetItemText(w, r, 4, &into, sizeof text, 0, 0, nullptr, nullptr, nullptr);
      sum += text[5];
    }
  }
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

// Every item of the rows written once.
void write_rows(HWND w, int32_t count, int32_t round) {
  for (int32_t r = 1; r <= count; ++r) {
    const double n = r + round;
    const int32_t l = r - round;
    SH_DEC d;
    ConvLongToDecimal(&d, r);
    rzSetItemDouble(w, r, 1, &n);
    rzSetItemLong(w, r, 2, &l);
    rzSetItemDecimal(w, r, 3, &d);
    rzSetItemString(w, r, 4, round % 2 ? "odd" : "even");
  }
}

void engine_write(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  HWND w = items(count).window;
  int32_t round = 0;
  for (auto _ : state) write_rows(w, count, ++round);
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
