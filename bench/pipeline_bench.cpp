// A data pipeline copying a SQLite table of 100,000 rows x 5 columns into a
// new PostgreSQL table (DP_RTRunPipe, type create, commit interval 100)
// against a loop doing the same by hand in the same run: the rows read with
// the sqlite3 C API, the table created and the rows inserted through libpq
// (PQprepare once, PQexecPrepared per row with text values), committing
// every 100 rows. Both sides start from a dropped table; the drop is not
// timed.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "foundation/api/fdhooks.h"
#include "kvdbi.h"
#include "kvdbipipe.h"
#include "pg_bench_server.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRows = 100000;
constexpr const char kDatabase[] = "kvpipebench";
constexpr const char kSelect[] = "select a, b, c, d, e from src";
constexpr const char kCreate[] =
    "create table copied(a integer not null, b integer, c double precision, d varchar(40), e varchar(20),"
    " primary key (a))";

const PgServer* g_server = nullptr;
std::string g_source;  // the SQLite file
KVSTG_POOL* g_pool = nullptr;

KVSTG_POOL* KVAPI bench_pool(const obThis*) { return g_pool; }
const FD_SESSION_HOOKS kHooks = {bench_pool, nullptr};
void KVAPI no_notes(DP_STATUS*, DWORD) {}

// The pipeline: the source's five columns, the key the first; the
// destination made with the same columns.
const std::string kColumns =
    "COLUMN(type=long,name=\"a\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
    "COLUMN(type=long,name=\"b\",dbtype=\"integer\",nulls_allowed=yes)"
    "COLUMN(type=double,name=\"c\",dbtype=\"double\",nulls_allowed=yes)"
    "COLUMN(type=varchar,name=\"d\",dbtype=\"varchar(40)\",nulls_allowed=yes)"
    "COLUMN(type=varchar,name=\"e\",dbtype=\"varchar(20)\",nulls_allowed=yes)";
const std::string kDefinition = "PIPELINE(source_connect=s,destination_connect=d,type=create,commit=100,errors=100)"
                                "SOURCE(name=\"src\"," + kColumns + ")RETRIEVE(statement=\"" + kSelect +
                                "\")DESTINATION(name=\"copied\"," + kColumns + ")";

// The source file: two integers, a double and two texts per row.
void make_source() {
  char dir[] = "/tmp/kvpipebenchXXXXXX";
  if (!mkdtemp(dir)) pgbench::fail("no temporary directory");
  g_source = std::string(dir) + "/source.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(g_source.c_str(), &db) != SQLITE_OK) pgbench::fail("the source file cannot be made");
  char* error = nullptr;
  sqlite3_exec(db,
               "create table src(a integer not null primary key, b integer, c double, d varchar(40), e varchar(20));"
               "begin;"
               "with recursive g(x) as (select 0 union all select x + 1 from g where x < 99999)"
               " insert into src select x, x % 97, x * 0.5, 'row ' || x, 'constant text' from g;"
               "commit;",
               nullptr, nullptr, &error);
  if (error) pgbench::fail(error);
  sqlite3_close(db);
}

void remove_source() {
  if (g_source.empty()) return;
  unlink(g_source.c_str());
  rmdir(g_source.substr(0, g_source.rfind('/')).c_str());
}

// The destination table dropped before each copy, from a connection of its
// own; answers the rows the last copy left.
std::string drop_copy() {
  return g_server->psql(kDatabase, "select count(*) from copied; drop table if exists copied");
}

void BM_pipeline_run(benchmark::State& state) {
  g_pool = kvstg_begin(0);
  const FD_SESSION_HOOKS* previous = fd_set_session_hooks(&kHooks);
  DBI_TRANSACTION* s = nullptr;
  DBI_TRANSACTION* d = nullptr;
  DBI_LogIn(g_pool, "SQLite", "", "", "", "", &s);
  DBI_Connect(s, g_source.c_str(), "", "", "");
  DBI_LogIn(g_pool, "PostgreSQL", g_server->servername().c_str(), g_server->user().c_str(),
            g_server->password().c_str(), "", &d);
  DBI_Connect(d, kDatabase, "", "", "");
  if (s->error || d->error) pgbench::fail(std::string("no connection: ") + s->message + d->message);
  DBI_StartTran(d);
  // The pipeline's owner only names the session, whose pool is the run's.
  DP_PIPE* pipe = DP_RTCreatePipe((obThis*)&g_pool, no_notes);
  if (!pipe) pgbench::fail("no pipeline");
  for (auto _ : state) {
    state.PauseTiming();
    drop_copy();
    state.ResumeTiming();
    pipe->source = s;
    pipe->dest = d;
    const int32_t result = DP_RTRunPipe(pipe, kDefinition.c_str());
    if (result != 0 || pipe->status->rowswritten != (DWORD)kRows)
      pgbench::fail("the pipeline answered " + std::to_string(result) + " after " +
                    std::to_string(pipe->status->rowswritten) + " rows: " +
                    (pipe->status->dbtext ? pipe->status->dbtext : d->message));
  }
  const std::string left = drop_copy();
  if (left.rfind(std::to_string(kRows), 0) != 0) pgbench::fail("the copy holds " + left);
  DP_RTClosePipe(pipe);
  DBI_Disconnect(s);
  DBI_Disconnect(d);
  fd_set_session_hooks(previous);
  kvstg_end(g_pool);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// A libpq command that must succeed.
void must(PGconn* c, PGresult* r, ExecStatusType wanted = PGRES_COMMAND_OK) {
  if (PQresultStatus(r) != wanted) pgbench::fail(std::string("libpq: ") + PQerrorMessage(c));
  PQclear(r);
}

void BM_sqlite_libpq_loop(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(g_source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    pgbench::fail("the source file cannot be read");
  const std::string info = "host=" + g_server->servername().substr(0, g_server->servername().rfind(':')) +
                           " port=" + g_server->servername().substr(g_server->servername().rfind(':') + 1) +
                           " user=" + g_server->user() + " password=" + g_server->password() +
                           " dbname=" + kDatabase;
  PGconn* c = PQconnectdb(info.c_str());
  if (PQstatus(c) != CONNECTION_OK) pgbench::fail(std::string("libpq: ") + PQerrorMessage(c));
  for (auto _ : state) {
    state.PauseTiming();
    drop_copy();
    state.ResumeTiming();
    must(c, PQexec(c, "begin"));
    must(c, PQexec(c, kCreate));
    must(c, PQexec(c, "commit"));
    must(c, PQexec(c, "begin"));
    must(c, PQprepare(c, "put", "insert into copied (a, b, c, d, e) values ($1, $2, $3, $4, $5)", 5, nullptr));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Integers and the double as text, as libpq's text format takes them.
      char a[24], b[24], cv[40];
      snprintf(a, sizeof a, "%d", sqlite3_column_int(st, 0));
      const bool bnull = sqlite3_column_type(st, 1) == SQLITE_NULL;
      snprintf(b, sizeof b, "%d", sqlite3_column_int(st, 1));
      const bool cnull = sqlite3_column_type(st, 2) == SQLITE_NULL;
      snprintf(cv, sizeof cv, "%.17g", sqlite3_column_double(st, 2));
      const char* values[5] = {a, bnull ? nullptr : b, cnull ? nullptr : cv, (const char*)sqlite3_column_text(st, 3),
                               (const char*)sqlite3_column_text(st, 4)};
      must(c, PQexecPrepared(c, "put", 5, values, nullptr, nullptr, 0));
      if (++rows % 100 == 0) {
        must(c, PQexec(c, "commit"));
        must(c, PQexec(c, "begin"));
      }
    }
    sqlite3_finalize(st);
    must(c, PQexec(c, "commit"));
    must(c, PQexec(c, "deallocate put"));
    if (rows != kRows) pgbench::fail("the loop copied " + std::to_string(rows) + " rows");
  }
  PQfinish(c);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_pipeline_run)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_sqlite_libpq_loop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_server = pgbench::start_server("pipeline");
  if (!g_server) return 0;
  const std::string made = g_server->psql("postgres", std::string("create database ") + kDatabase);
  if (!made.empty()) pgbench::fail(made);
  make_source();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_pipeline_run/iterations:1/repeats:5", "BM_sqlite_libpq_loop/iterations:1/repeats:5");
  benchmark::Shutdown();
  remove_source();
  return 0;
}
