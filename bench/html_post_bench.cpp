// A posted context of 10,000 ModifyRow records applied by rzSetHTMLAction
// (action NONE: parse, check every change, find each row by its key
// through the index, set the value) against 10,000 prepared
// "UPDATE t SET name = ? WHERE id = ?" in one sqlite3 transaction on a
// table of the same 10,000 rows. Goal: at most its time. The ratio is
// printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

namespace {

// Shared by both sides, so each handles the same number of updates per iteration; the keys run
// from 1 to kRows.
constexpr int32_t kRows = 10000;
// Set by main before the benchmarks run, since sqlite_update_rows puts its database file there.
std::string g_dir;

// The context whose records give row i the name "<round>-<i>", found by
// its key i + 1.
std::string context(int round) {
  // The second parenthesis opened here stays open around all the records and is closed by the
  // return statement.
  std::string text = "(htmlrz 0)(0 ";
  // With a one-digit round the longest record, that of key 10000, takes 47 characters: 36 fixed, 5
  // for the key and 6 for "1-9999". So 48 a row avoids regrowing the string.
  text.reserve(static_cast<size_t>(kRows) * 48);
  for (int32_t i = 0; i < kRows; ++i)
    text += "(ModifyRow -1 ((1 0 '" + std::to_string(i + 1) + "')) ((2 0 '" + std::to_string(round) + "-" +
            std::to_string(i) + "')))";
  return text + ")";
}

struct Control {
  RZ_INSTANCE* instance = nullptr;
  HWND window = nullptr;
  Control() {
    // Column order matters: id is column 1 and name is column 2, the numbers used both by the
    // records of context() and by the rzLoadItem calls below.
    const char source[] =
        "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=number name=id dbname=\"id\" key=yes update=yes) "
        "column=(type=char(20) name=name dbname=\"name\" update=yes))\r\n"
        "column(band=detail id=1 name=id tabsequence=0 x=\"0\" y=\"0\" height=\"18\" width=\"40\")\r\n"
        "column(band=detail id=2 name=name tabsequence=10 x=\"40\" y=\"0\" height=\"18\" width=\"60\")\r\n";
    instance = static_cast<RZ_INSTANCE*>(rzCompile(source, nullptr, nullptr, 0));
    if (!instance) abort();
    instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
    window = rzCreateWindow(nullptr, "control", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, instance);
    if (!window) abort();
    RZ_ROW_STORE* s = instance->row_store;
    // Rows count from 0 and columns from 1, so row 0 gets key 1 and name "r0".
    for (int32_t i = 0; i < kRows; ++i) {
      auto* id = static_cast<double*>(kvstg_alc(instance->pool, sizeof(double), instance->sub));
      *id = i + 1;
      rzLoadItem(s, instance->pool, instance->sub, i, 1, id);
      const std::string name = "r" + std::to_string(i);
      rzLoadItem(s, instance->pool, instance->sub, i, 2, kvstg_strdup(instance->pool, name.c_str(), instance->sub));
    }
  }
};

void html_post_modify_rows(benchmark::State& state) {
  // Built on the first entry, ahead of the timed loop, and kept for the rest of the process; a
  // further run would start from the names the last one left.
  static Control* control = new Control;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new round gives every row a value different from its current one: row 0 goes from "r0" to
    // "1-0", then "2-0". Building the text is kept out of the timing.
    const std::string text = context(++round);
    state.ResumeTiming();
    if (rzSetHTMLAction(control->window, "NONE", text.c_str()) != 0) state.SkipWithError("the post was refused");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(html_post_modify_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

void sqlite_update_rows(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open((g_dir + "/post.db").c_str(), &db);
  // An INTEGER PRIMARY KEY is SQLite's rowid, so the WHERE id = ? below is a direct key lookup,
  // not a scan.
  sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr);
  for (int32_t i = 0; i < kRows; ++i) {
    const std::string name = "r" + std::to_string(i);
    sqlite3_bind_int(insert, 1, i + 1);
    // SQLITE_TRANSIENT makes SQLite copy the text, as name is gone after this pass.
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  int round = 0;
  for (auto _ : state) {
    ++round;
    // The begin, the prepare and the commit are timed along with the 10,000 updates.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE t SET name = ? WHERE id = ?", -1, &update, nullptr);
    for (int32_t i = 0; i < kRows; ++i) {
      const std::string name = std::to_string(round) + "-" + std::to_string(i);
      sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(update, 2, i + 1);
      if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("the update failed");
      // A stepped statement must be reset before it can be bound again.
      sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(sqlite_update_rows)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/html_post_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  // The names must match the registered ones, including the suffix that Iterations(5) adds; a
  // changed count has to be changed here too.
  const int result = run_engine_benchmarks(
      argc, argv, {{"html_post_modify_rows/iterations:5", "sqlite_update_rows/iterations:5"}});
  std::filesystem::remove_all(dir);
  return result;
}
