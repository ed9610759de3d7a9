// The database interface over the PostgreSQL driver against psql on the
// same table of a private server (tools/pgtest.sh), in the same run: 1M rows
// of 5 columns through DBI_Prepare, DBI_Describe, DBI_Execute and
// DBI_FetchNext into value buffers (the pipeline's road), in a transaction,
// against `psql -At -c "select ..."` writing the same rows to /dev/null.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dbi_fetch_road.h"
#include "kvdbi.h"
#include "pg_bench_server.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRows = 1000000;
constexpr const char kSelect[] = "select a, b, c, d, e from big";
constexpr const char kDatabase[] = "kvbench";

const PgServer* g_server = nullptr;

// The server with a table of 1M rows: two integers, a double and two texts.
// False when no server can run here.
bool start_server() {
  g_server = pgbench::start_server("pg_fetch");
  if (!g_server) return false;
  std::string made = g_server->psql("postgres", std::string("create database ") + kDatabase);
  made += g_server->psql(kDatabase,
                         "create table big(a integer, b integer, c double precision, d text, e varchar(20));"
                         "insert into big select g, g % 97, g * 0.5, 'row ' || g, 'constant text' "
                         "from generate_series(0, 999999) g");
  made += g_server->psql(kDatabase, "vacuum analyze big");
  if (!made.empty()) pgbench::fail(made);
  return true;
}

void BM_dbi_pg_fetch(benchmark::State& state) {
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool, "PostgreSQL", g_server->servername().c_str(), g_server->user().c_str(),
            g_server->password().c_str(), "", &t);
  DBI_Connect(t, kDatabase, "", "", "");
  if (t->error) {
    state.SkipWithError(t->message);
    DBI_TerminateSQL(t);
    kvstg_end(pool);
    return;
  }
  int64_t sum = 0;
  for (auto _ : state) {
    DBI_StartTran(t);
    const int rows = dbi_fetch_all(t, kSelect, &sum);
    if (rows != kRows) pgbench::fail("the driver fetched " + std::to_string(rows) + " rows: " + t->message);
    DBI_Commit(t);
  }
  benchmark::DoNotOptimize(sum);
  DBI_Disconnect(t);
  kvstg_end(pool);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_psql_fetch(benchmark::State& state) {
  const std::string command = "psql " + g_server->psql_options() + " -d " + kDatabase + " -At -c \"" + kSelect +
                              "\" > /dev/null";
  for (auto _ : state)
    if (system(command.c_str()) != 0) pgbench::fail("psql failed");
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_dbi_pg_fetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_psql_fetch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!start_server()) return 0;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_dbi_pg_fetch", "BM_psql_fetch");
  benchmark::Shutdown();
  return 0;
}
