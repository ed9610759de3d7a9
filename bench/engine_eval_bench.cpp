// A computed column evaluated over 1,000,000 rows of a row store in memory
// storage, against SQLite stepping the same expression over the same rows of
// an in-memory table in the same run. Two pairs: a number
//   if(qty > 10, price * qty * 0.9, price * qty) + len(name)
// against CASE WHEN ... END + length(name), and a text
//   upper(left(name, 3)) + string(qty, "0000")
// against upper(substr(name,1,3)) || printf('%04d', qty). Goal for both: at
// most twice SQLite's time (the ratios are printed at the end).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

#include "core/api/rzeval.h"
#include "core/api/rzinstance.h"
#include "core/api/rzparser.h"
#include "engine_bench.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int32_t kRows = 1000000;

const char* const kNumberExpr = "if(qty > 10, price * qty * 0.9, price * qty) + len(name)";
const char* const kNumberSql =
    "SELECT CASE WHEN qty > 10 THEN price*qty*0.9 ELSE price*qty END + length(name) FROM t";
const char* const kTextExpr = "upper(left(name, 3)) + string(qty, \"0000\")";
const char* const kTextSql = "SELECT upper(substr(name,1,3)) || printf('%04d', qty) FROM t";

// Row i of both sides.
void row_values(int32_t i, double* qty, double* price, char* name, size_t size) {
  *qty = i % 20;
  *price = 1 + (i % 100) * 0.25;
  snprintf(name, size, "item%d", i % 9973);
}

// An instance over a store of the three columns (qty and price numbers,
// name text) holding every row, quiet about parse failures.
struct Rows {
  RZ_INSTANCE instance;
  RZ_ROW_STORE* store;

  Rows() {
    memset(&instance, 0, sizeof instance);
    instance.pool = kvstg_begin_nofast(0);
    instance.state2 = RZ_SF2_NO_USER_INTERFACE;
    store = rzRowStoreMake(instance.pool, nullptr, 3);
    const char* names[] = {"qty", "price", "name"};
    const uint8_t types[] = {RZ_TYPE_NUMBER, RZ_TYPE_NUMBER, RZ_TYPE_CHAR};
    for (int16_t c = 1; c <= 3; ++c) {
      RZ_COLUMN column{};
      column.name = kvstg_strdup(instance.pool, names[c - 1], nullptr);
      column.type = types[c - 1];
      column.number = c;
      column.length = c == 3 ? 20 : 8;
      rzRowStoreSetColumn(store, c, &column);
    }
    instance.row_store = store;
    char name[24];
    for (int32_t i = 0; i < kRows; ++i) {
      double qty, price;
      row_values(i, &qty, &price, name, sizeof name);
      rzBufferRowAppend(store, instance.pool, nullptr, RZ_PRIMARY);
      rzItemSet(store, instance.pool, nullptr, RZ_PRIMARY, i, 1, &qty);
      rzItemSet(store, instance.pool, nullptr, RZ_PRIMARY, i, 2, &price);
      rzItemSet(store, instance.pool, nullptr, RZ_PRIMARY, i, 3, name);
    }
    rzInitParseContext(&instance);
  }
  ~Rows() { kvstg_end(instance.pool); }
};

Rows& rows() {
  static Rows* r = new Rows;
  return *r;
}

sqlite3* table() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(":memory:", &d);
    sqlite3_exec(d, "CREATE TABLE t(qty INTEGER, price REAL, name TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
    char name[24];
    for (int32_t i = 0; i < kRows; ++i) {
      double qty, price;
      row_values(i, &qty, &price, name, sizeof name);
      sqlite3_bind_int(insert, 1, static_cast<int>(qty));
      sqlite3_bind_double(insert, 2, price);
      sqlite3_bind_text(insert, 3, name, -1, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    return d;
  }();
  return db;
}

// Evaluates the expression as a statement of the kind for every row, each
// value handed to take, which gives a number from it (RZ_NULL_NUMBER for a
// null value) for the sum. A null value in the first row ends the run: the
// figure would not measure the expression.
template <typename Take>
void evaluate_rows(benchmark::State& state, const char* text, uint16_t kind, Take take) {
  Rows& r = rows();
  RZ_STATEMENT* s = rzParseExpr(&r.instance, text, kind);
  if (!s) {
    state.SkipWithError("the expression does not parse");
    return;
  }
  const RZ_EVAL_CONTEXT first{&r.instance, 0, r.store};
  if (take(s, &first) == RZ_NULL_NUMBER) {
    state.SkipWithError("the expression gives null");
    return;
  }
  for (auto _ : state) {
    double total = 0;
    for (int32_t i = 0; i < kRows; ++i) {
      const RZ_EVAL_CONTEXT context{&r.instance, i, r.store};
      total += take(s, &context);
    }
    benchmark::DoNotOptimize(total);
  }
}

void engine_number(benchmark::State& state) {
  evaluate_rows(state, kNumberExpr, RZX_STMT_NUM,
                [](const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context) { return rzEvalNumber(s, context); });
}

void engine_text(benchmark::State& state) {
  evaluate_rows(state, kTextExpr, RZX_STMT_STR, [](const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context) {
    RZ_COUNTED_TEXT* text = rzEvalString(s, context);
    const double first = text ? text->text[0] : RZ_NULL_NUMBER;
    rzCountedTextRelease(context->instance, text);
    return first;
  });
}

void sqlite_number(benchmark::State& state) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(table(), kNumberSql, -1, &select, nullptr);
  for (auto _ : state) {
    double total = 0;
    while (sqlite3_step(select) == SQLITE_ROW) total += sqlite3_column_double(select, 0);
    sqlite3_reset(select);
    benchmark::DoNotOptimize(total);
  }
  sqlite3_finalize(select);
}

void sqlite_text(benchmark::State& state) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(table(), kTextSql, -1, &select, nullptr);
  for (auto _ : state) {
    size_t bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW) bytes += sqlite3_column_text(select, 0)[0];
    sqlite3_reset(select);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(select);
}

BENCHMARK(engine_number)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_number)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_text)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_text)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv, {{"engine_number", "sqlite_number"}, {"engine_text", "sqlite_text"}});
}
