// Pipeline runs from a SQLite source into SQLite and PostgreSQL: the table
// created and every row copied with its nulls and names that need
// delimiting; commits at the interval as a second connection sees them;
// cancel from a notification; refresh, append and update; failed rows
// against the error limit; the results of runs that cannot start. The
// tables are read back by Python's sqlite3 and by psql.
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "dbidriver_testing.h"
#include "dialog_driver.h"
#include "foundation/api/fdhooks.h"
#include "kvdbipipe.h"
#include "dbi_request_codes.h"
#include "pipe_databases_testing.h"

namespace {

struct Note {
  DWORD kind, subcode, read, written, errors;
};

KVSTG_POOL* g_pool = nullptr;
std::vector<Note> g_notes;
std::function<void(DP_STATUS*)> g_on_note;

KVSTG_POOL* KVAPI test_pool(const obThis*) { return g_pool; }

// A destination whose driver offers no placeholders: every row goes as a
// literal statement.
DBI_ENTRY g_driver_entry = nullptr;
int KVAPI no_placeholders(DBI_TRANSACTION* t) {
  if (t->request == DBI_REQ_NATIVE_TYPE_IDS || t->request == DBI_REQ_PIPE_242) {
    t->result = 0;
    t->error = 0;
    return 0;
  }
  if (t->request == DBI_REQ_PREPARE_PARMS) ADD_FAILURE() << "a statement with placeholders: " << (const char*)(uintptr_t)t->arga;
  return g_driver_entry(t);
}
const FD_SESSION_HOOKS kHooks = {test_pool, nullptr};

void KVAPI record(DP_STATUS* s, DWORD data) {
  (void)data;
  g_notes.push_back({s->kind, s->subcode, s->rowsread, s->rowswritten, s->rowsinerror});
  if (g_on_note) g_on_note(s);
}

// The source table: 250 rows of every column kind, every fifth value null.
const char* const kSourceRows =
    "c.execute('create table t(\"Order Id\" integer not null, \"select\" varchar(20), MiXed char(8),"
    " dbl double, dec decimal(12,2), small smallint, d date, tm time, dt datetime, s text, r real, b bit,"
    " m money(12,2), u unsigned smallint, ul unsigned integer, pic blob)')\n"
    "for i in range(1, 251):\n"
    "    n = (i % 5 == 0)\n"
    "    c.execute('insert into t values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)', (i, None if n else \"it's %d\" % i,"
    " None if n else 'm%d' % i, None if n else i / 8.0, None if n else '%d.25' % i, None if n else i % 300,"
    " None if n else '2026-02-%02d' % (i % 28 + 1), None if n else '10:%02d:00' % (i % 60),"
    " None if n else '2026-03-01 12:%02d:30' % (i % 60), None if n else 'text %d' % i, None if n else i * 0.5,"
    " None if n else i % 2, None if n else '%d.75' % i, None if n else i * 200, None if n else i * 16000000,"
    " None if i % 3 == 0 else bytes([i % 256, 0, 255]) * i))\n"
    "c.commit()";

// The blob column of the source table, copied row by row by its key.
std::string blob_section(const std::string& table) {
  return "BLOB(source_table=\"" + table + "\",keylist=\"Order Id\",SOURCE_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\")"
         "DESTINATION_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\"))";
}

// The pipeline's columns, as both sides give them.
const char* const kColumns =
    "COLUMN(type=long,name=\"Order Id\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
    "COLUMN(type=varchar,name=\"select\",dbtype=\"varchar(20)\",nulls_allowed=yes)"
    "COLUMN(type=char,name=\"MiXed\",dbtype=\"char(8)\",nulls_allowed=yes)"
    "COLUMN(type=double,name=\"dbl\",dbtype=\"double\",nulls_allowed=yes)"
    "COLUMN(type=decimal,name=\"dec\",dbtype=\"decimal(12,2)\",nulls_allowed=yes)"
    "COLUMN(type=int,name=\"small\",dbtype=\"smallint\",nulls_allowed=yes)"
    "COLUMN(type=date,name=\"d\",dbtype=\"date\",nulls_allowed=yes)"
    "COLUMN(type=time,name=\"tm\",dbtype=\"time\",nulls_allowed=yes)"
    "COLUMN(type=datetime,name=\"dt\",dbtype=\"datetime\",nulls_allowed=yes)"
    "COLUMN(type=string,name=\"s\",dbtype=\"text\",nulls_allowed=yes)"
    "COLUMN(type=real,name=\"r\",dbtype=\"real\",nulls_allowed=yes)"
    "COLUMN(type=bit,name=\"b\",dbtype=\"bit\",nulls_allowed=yes)"
    "COLUMN(type=money,name=\"m\",dbtype=\"money(12,2)\",nulls_allowed=yes)"
    "COLUMN(type=uint,name=\"u\",dbtype=\"unsigned smallint\",nulls_allowed=yes)"
    "COLUMN(type=ulong,name=\"ul\",dbtype=\"unsigned integer\",nulls_allowed=yes)";

const char* const kSelect = "select ~\"Order Id~\", ~\"select~\", MiXed, dbl, dec, small, d, tm, dt, s, r, b, m, u, ul from t";

class PipeRun : public PipeDatabases {
 protected:
  void SetUp() override {
    pool_ = g_pool = kvstg_begin(0);
    previous_ = fd_set_session_hooks(&kHooks);
    g_notes.clear();
    g_on_note = nullptr;
    if (postgres() && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    source_ = connect_sqlite(src_.path());
    dest_ = postgres() ? connect_postgres() : connect_sqlite(dst_.path());
    ASSERT_EQ(+dest_->error, 0) << dest_->message;
    DBI_StartTran(dest_);
    pipe_ = DP_RTCreatePipe((obThis*)this, record);
    ASSERT_NE(pipe_, nullptr);
  }
  void TearDown() override {
    if (pipe_ && pipe_->status) {
      DP_rzCloseError(pipe_);
      DP_RTClosePipe(pipe_);
    }
    if (dest_) literal_statements(false);
    g_on_note = nullptr;
    disconnect();
  }
  // SQLite's real columns hold doubles: the source reads them as such.
  // A source read from another database gives its own column types.
  std::string definition(const char* kind, int commit, int errors, const std::string& statement = kSelect,
                         const std::string& columns = kColumns, const std::string& table = "Copy Of",
                         std::string source = "") {
    if (source.empty()) {
      source = columns;
      const size_t real = source.find("type=real");
      if (real != std::string::npos) source.replace(real, 9, "type=double");
    }
    return std::string("PIPELINE(source_connect=s,destination_connect=d,type=") + kind +
           ",commit=" + std::to_string(commit) + ",errors=" + std::to_string(errors) + ")SOURCE(name=\"t\"," + source +
           ")RETRIEVE(statement=\"" + statement + "\")DESTINATION(name=\"" + table + "\"," + columns + ")";
  }
  // The grid an earlier run left is the caller's: closed before the next.
  int32_t run(const std::string& text) {
    DP_rzCloseError(pipe_);
    pipe_->source = source_;
    pipe_->dest = dest_;
    return DP_RTRunPipe(pipe_, text.c_str());
  }
  // A query on the destination from a connection of its own: rows as
  // "a|b" lines.
  std::string dest_rows(const std::string& query) {
    if (postgres()) return pg_->psql(query);
    return dst_.python("for r in c.execute('''" + query + "'''): print('|'.join('' if v is None else str(v) for v in r))");
  }
  std::string dest_count(const std::string& table = "\"Copy Of\"") {
    std::string out = dest_rows("select count(*) from " + table);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // The numbers of a line "a|b|...".
  static std::vector<double> numbers(const std::string& line) {
    std::vector<double> out;
    for (size_t at = 0; at < line.size();) {
      size_t end = line.find_first_of("|\n", at);
      if (end == std::string::npos) end = line.size();
      out.push_back(strtod(line.substr(at, end - at).c_str(), nullptr));
      at = end + 1;
    }
    return out;
  }
  // Rows written as literal statements, or through placeholders as the
  // driver offers them.
  void literal_statements(bool on) {
    if (on && dest_->entry != no_placeholders) g_driver_entry = dest_->entry, dest_->entry = no_placeholders;
    if (!on && dest_->entry == no_placeholders) dest_->entry = g_driver_entry;
  }
  std::vector<DWORD> subcodes(DWORD kind) const {
    std::vector<DWORD> out;
    for (const Note& n : g_notes)
      if (n.kind == kind) out.push_back(n.subcode);
    return out;
  }

};

INSTANTIATE_TEST_SUITE_P(Destinations, PipeRun, ::testing::Values("SQLite", "PostgreSQL"));

TEST_P(PipeRun, CreateCopiesEveryRowAndColumn) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  ASSERT_EQ(run(definition("create", 100, 100) + blob_section("t")), 0) << pipe_->status->dbtext;
  EXPECT_EQ(pipe_->status->rowsread, 250u);
  EXPECT_EQ(pipe_->status->rowswritten, 250u);
  EXPECT_EQ(pipe_->status->rowsinerror, 0u);
  EXPECT_EQ(subcodes(DP_NOTIFY_START), std::vector<DWORD>{1});
  EXPECT_EQ(subcodes(DP_NOTIFY_END), std::vector<DWORD>{2});
  EXPECT_EQ(subcodes(DP_NOTIFY_METER), (std::vector<DWORD>{50, 51, 50, 51, 50, 51}));
  // Per column: the values present and a sum or the extremes of each, as
  // each database computes them over source and copy.
  const std::string per_column =
      "select count(*), count(\"select\"), count(\"MiXed\"), sum(\"Order Id\"), sum(dbl), sum(dec), sum(small),"
      " count(d), count(tm), count(dt), count(s), sum(r), count(pic), sum(length(pic)), sum(b), sum(m), sum(u),"
      " sum(ul) from ";
  const std::string source = src_.python(
      "for r in c.execute('''" + per_column + "t'''): print('|'.join(str(v) for v in r))");
  const std::vector<double> expected = numbers(source);
  ASSERT_EQ(expected.size(), 18u) << source;
  EXPECT_EQ(expected[12], 167);
  EXPECT_EQ(expected[0], 250);
  EXPECT_EQ(expected[1], 200);
  // Unsigned values past the signed ranges of their widths.
  EXPECT_EQ(expected[16], 200.0 * 25000);
  EXPECT_EQ(expected[17], 16e6 * 25000);
  EXPECT_EQ(numbers(dest_rows(per_column + "\"Copy Of\"")), expected);
  // Values whole: texts with their quotes, padded chars, dates and times.
  const std::string row7 = dest_rows(
      "select \"select\", trim(\"MiXed\"), cast(d as text), cast(tm as text), cast(dt as text), s from \"Copy Of\""
      " where \"Order Id\" = 7");
  EXPECT_EQ(row7, "it's 7|m7|2026-02-08|10:07:00|2026-03-01 12:07:30|text 7\n");
  EXPECT_EQ(dest_rows("select count(*) from \"Copy Of\" where \"select\" is null and \"Order Id\" % 5 = 0"), "50\n");
  if (!postgres()) return;
  // And back: PostgreSQL's copy replaces a SQLite table of the same name.
  kvtest::SqliteFile back("back.db");
  ASSERT_EQ(back.python("c.execute('create table \"Copy Of\"(x integer)')\nc.commit()"), "");
  DBI_TRANSACTION* b = connect_sqlite(back.path());
  DBI_StartTran(b);
  pipe_->source = dest_;
  pipe_->dest = b;
  const std::string from_copy =
      "select ~\"Order Id~\", ~\"select~\", ~\"MiXed~\", dbl, dec, small, d, tm, dt, s, r, b, m, u, ul"
      " from ~\"Copy Of~\"";
  // PostgreSQL gives a bit as smallint, money as numeric, the unsigned
  // kinds as integer and bigint.
  std::string from_pg = kColumns;
  for (const auto& [was, is] : std::vector<std::pair<std::string, std::string>>{
           {"type=real", "type=double"}, {"type=bit", "type=int"}, {"type=money", "type=decimal"},
           {"type=uint", "type=long"}, {"type=ulong", "type=decimal"}})
    from_pg.replace(from_pg.find(was), was.size(), is);
  EXPECT_EQ(DP_RTRunPipe(pipe_, (definition("replace", 100, 100, from_copy, kColumns, "Copy Of", from_pg) +
                                 blob_section("Copy Of"))
                                    .c_str()),
            0)
      << pipe_->status->dbtext;
  pipe_->source = pipe_->dest = nullptr;
  DBI_Disconnect(b);
  EXPECT_EQ(numbers(back.python("for r in c.execute('''" + per_column +
                                "\"Copy Of\"'''): print('|'.join(str(v) for v in r))")),
            expected);
  EXPECT_EQ(back.rows("select \"select\", trim(\"MiXed\"), d, tm, dt, s from \"Copy Of\" where \"Order Id\" = 7"),
            "it's 7|m7|2026-02-08|10:07:00|2026-03-01 12:07:30|text 7\n");
}

TEST_P(PipeRun, CommitsAtTheIntervalAsASecondConnectionSeesThem) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  const struct {
    int commit;
    std::vector<std::string> seen;  // at each fetched block's notification
    std::string after;              // when the run has ended
  } cases[] = {
      {100, {"0", "100", "200"}, "250"},
      {0, {"0", "0", "0"}, "250"},
      {-1, {"0", "0", "0"}, "0"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commit);
    g_notes.clear();
    std::vector<std::string> seen;
    g_on_note = [&](DP_STATUS* s) {
      if (s->kind == DP_NOTIFY_METER && s->subcode == 50) seen.push_back(dest_count());
    };
    ASSERT_EQ(run(definition(first ? "create" : "replace", c.commit, 100)), 0) << pipe_->status->dbtext;
    first = false;
    g_on_note = nullptr;
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(dest_count(), c.after);
    // Without the pipeline's transactions the caller commits.
    DBI_Commit(dest_);
    DBI_StartTran(dest_);
    EXPECT_EQ(dest_count(), "250");
  }
}

// A cancel from a script event, a quit message found while the run pumps
// the thread's messages, or a disconnect of the destination from a script
// event (the block ends when the run returns) stops the run after the block: the end carries
// sub-code 52 and the rows since the last commit go back (the block written
// when the cancel came still commits at its interval).
TEST_P(PipeRun, CancelFromANotificationRollsBack) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  const struct {
    const char* how;
    const char* kind;
    int commit;
    std::string kept;
  } cases[] = {{"cancel", "create", 0, "0"},
               {"quit", "replace", 0, "0"},
               {"cancel", "replace", 100, "200"},
               {"disconnect", "replace", 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    g_notes.clear();
    g_on_note = [&](DP_STATUS* s) {
      if (s->kind != DP_NOTIFY_METER || s->subcode != 51 || s->rowswritten != 200) return;
      // Runs and closes while running are refused.
      EXPECT_EQ(DP_RTRunPipe(pipe_, "x"), -15);
      EXPECT_EQ(DP_RTClosePipe(pipe_), -14);
      EXPECT_EQ(pipe_->status->result, -14);
      const std::string how = c.how;
      if (how == "quit") PostQuitMessage(0);
      else if (how == "cancel") DP_RTCancelPipe(pipe_);
      else {
        DBI_Disconnect(dest_);
        EXPECT_EQ(+dest_->endpending, 1);
      }
    };
    EXPECT_EQ(run(definition(c.kind, c.commit, 100)), 0);
    g_on_note = nullptr;
    if (std::string(c.how) == "disconnect") {
      EXPECT_EQ(pipe_->dest, nullptr);
      EXPECT_EQ(pipe_->source, source_);
      dest_ = nullptr;
    } else {
      EXPECT_EQ(+dest_->busy, 0);
    }
    EXPECT_EQ(pipe_->status->result, 0);
    EXPECT_EQ(subcodes(DP_NOTIFY_END), std::vector<DWORD>{52});
    EXPECT_EQ(pipe_->status->rowswritten, 200u);
    EXPECT_EQ(pipe_->running, 0);
    EXPECT_EQ(dest_count(), c.kept);
    // The quit message was taken.
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_P(PipeRun, RefreshAppendAndUpdate) {
  ASSERT_EQ(src_.python("c.execute('create table t(k integer, v varchar(10))')"), "");
  const std::string columns =
      "COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=yes)"
      "COLUMN(type=varchar,name=\"v\",dbtype=\"varchar(10)\",nulls_allowed=yes)";
  const std::string select = "select k, v from t order by k";
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal statements" : "placeholders");
    literal_statements(literal);
    const std::string u = literal ? "ul" : "u";
    ASSERT_EQ(src_.python("c.execute('delete from t')\n"
                          "c.executemany('insert into t values(?,?)', [(1,'a'),(2,'b'),(None,'n')])\nc.commit()"),
              "");
    // Refresh and append need the table; update needs a key.
    EXPECT_EQ(run(definition("append", 100, 100, select, columns, u)), -4);
    ASSERT_EQ(run(definition("create", 100, 100, select, columns, u)), 0) << pipe_->status->dbtext;
    EXPECT_EQ(run(definition("create", 100, 100, select, columns, u)), -3);
    EXPECT_EQ(run(definition("append", 100, 100, select, columns, u)), 0);
    EXPECT_EQ(dest_count(u), "6");
    EXPECT_EQ(run(definition("refresh", 100, 100, select, columns, u)), 0);
    EXPECT_EQ(dest_count(u), "3");
    // Update: rows by key changed, new keys inserted, the null key through
    // " IS NULL".
    ASSERT_EQ(src_.python("c.execute(\"update t set v = v || '2'\")\n"
                          "c.execute(\"insert into t values(3, 'c')\")\nc.commit()"),
              "");
    EXPECT_EQ(run(definition("update", 100, 100, select, columns, u)), 0) << pipe_->status->dbtext;
    EXPECT_EQ(dest_rows("select coalesce(cast(k as text), '-'), v from " + u + " order by k"),
              postgres() ? "1|a2\n2|b2\n3|c\n-|n2\n" : "-|n2\n1|a2\n2|b2\n3|c\n");
    // A key of every column: a row whose key exists is left alone.
    const std::string all_key =
        "COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=yes)"
        "COLUMN(type=varchar,name=\"v\",dbtype=\"varchar(10)\",key=yes,nulls_allowed=yes)";
    ASSERT_EQ(src_.python("c.execute(\"insert into t values(4, 'd')\")\nc.commit()"), "");
    EXPECT_EQ(run(definition("update", 100, 100, select, all_key, u)), 0) << pipe_->status->dbtext;
    EXPECT_EQ(dest_count(u), "5");
    const std::string keyless =
        "COLUMN(type=long,name=\"k\",dbtype=\"integer\",nulls_allowed=yes)"
        "COLUMN(type=varchar,name=\"v\",dbtype=\"varchar(10)\",nulls_allowed=yes)";
    EXPECT_EQ(run(definition("update", 100, 100, select, keyless, u)), -13);
  }
}

TEST_P(PipeRun, FailedRowsCountAgainstTheErrorLimit) {
  // Four rows the check refuses, and a null for the not-null column that
  // has no default: written as NULL, the database refuses it as well.
  ASSERT_EQ(src_.python("c.execute('create table t(k integer, v integer)')\n"
                        "c.executemany('insert into t values(?,?)', [(i, -1 if i in (7, 9, 11, 13) else i)"
                        " for i in range(1, 21)] + [(21, None)])\nc.commit()"),
            "");
  const std::string columns =
      "COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=long,name=\"v\",dbtype=\"integer\",nulls_allowed=no,initial_value=\"none\")";
  const std::string select = "select k, v from t order by k";
  ASSERT_EQ(run(definition("create", 100, 100, select, columns, "w")), 0);
  dest_rows("delete from w");
  const char* check = "alter table w add constraint positive check (v > 0)";
  if (postgres()) {
    ASSERT_EQ(pg_->psql(check), "");
  } else {
    // SQLite adds no constraint to a table: the table is made anew.
    ASSERT_EQ(dst_.python("c.execute('drop table w')\n"
                          "c.execute('create table w(k integer not null, v integer not null check (v > 0))')"),
              "");
  }
  const struct {
    int limit;
    int32_t result;
    DWORD errors;
    std::string arrived;
  } cases[] = {{100, 0, 5, "16"}, {3, -10, 3, "0"}};
  for (bool literal : {false, true}) {
    literal_statements(literal);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(literal ? "literal statements, limit " : "placeholders, limit ") +
                   std::to_string(c.limit));
      g_notes.clear();
      EXPECT_EQ(run(definition("refresh", 100, c.limit, select, columns, "w")), c.result);
      EXPECT_EQ(pipe_->status->rowsinerror, c.errors);
      EXPECT_EQ(pipe_->status->rowswritten, c.result == 0 ? 21u : 11u);
      EXPECT_EQ(dest_count("w"), c.arrived);
      EXPECT_NE(pipe_->status->grid, nullptr) << "the failed rows' grid";
    }
  }
}

TEST_P(PipeRun, RunsThatCannotStart) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  pipe_->source = source_;
  pipe_->dest = nullptr;
  EXPECT_EQ(DP_RTRunPipe(pipe_, definition("create", 100, 100).c_str()), -5);
  EXPECT_EQ(pipe_->status->result, -5);
  EXPECT_EQ(run("PIPELINE(nonsense"), -1);
  // A destination connected through the connect dialog's option.
  dest_->dialogoption = 1;
  EXPECT_EQ(run(definition("create", 100, 100)), -18);
  dest_->dialogoption = 0;
  // The select's columns are not the pipeline's.
  EXPECT_EQ(run(definition("create", 100, 100, "select dbl from t")), -7);
  // A source failure reaches the caller as -16 with the database's text.
  std::string text;
  g_on_note = [&](DP_STATUS* s) {
    if (s->kind == DP_NOTIFY_DBERROR) text = s->dbtext ? s->dbtext : "";
  };
  EXPECT_EQ(run(definition("create", 100, 100, "select a from missing", "COLUMN(type=long,name=\"a\",dbtype=\"integer\")",
                           "other")),
            -16);
  EXPECT_NE(text.find("missing"), std::string::npos) << text;
}

// Retrieval arguments of the caller go into the source statement; without
// them the user is asked, and the dialog cancelled fails the run with -6
// before a row moves (the table made first).
TEST_P(PipeRun, RetrievalArgumentsSelectTheRows) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  const std::string columns =
      "COLUMN(type=long,name=\"Order Id\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=varchar,name=\"select\",dbtype=\"varchar(20)\",nulls_allowed=yes)";
  std::string text = definition("create", 100, 100, "select ~\"Order Id~\", ~\"select~\" from t where ~\"Order Id~\" <= :upto"
                                " and ~\"select~\" <> :not", columns, "args");
  text.replace(text.find(")DESTINATION"), 1, ",arguments((upto, Number),(not, String)))");
  {
    int asked = 0;
    kvtest::DialogDriver cancel(101, [&](HWND, LONG_PTR* value) {
      ++asked;
      *value = IDCANCEL;
      return KVPLAT_MODAL_CLICK;
    });
    EXPECT_EQ(run(text), -6);
    EXPECT_EQ(asked, 1);
  }
  EXPECT_EQ(dest_count("args"), "0");
  double upto = 20;
  char quoted[] = "it's 7";
  BYTE block[2 + 2 * sizeof(DP_ARGVALUE)] = {};
  auto* values = (DP_ARGVALUES*)block;
  values->count = 2;
  const DP_ARGVALUE v[2] = {{DP_VALUE_NUMBER, -1, &upto}, {DP_VALUE_STRING, -1, quoted}};
  memcpy(values->values, v, sizeof v);
  pipe_->argvalues = values;
  text.replace(text.find("type=create"), 11, "type=replace");
  EXPECT_EQ(run(text), 0) << pipe_->status->dbtext;
  pipe_->argvalues = nullptr;
  // Rows 1 to 20 but the nulls (5, 10, 15, 20) and the one excluded.
  EXPECT_EQ(dest_count("args"), "15");
}

// A long text bound to a placeholder grows its buffer up to the destination
// column's length and is cut there.
TEST_P(PipeRun, LongTextsAreCutToTheDestinationColumn) {
  ASSERT_EQ(src_.python("c.execute('create table t(k integer, v varchar(2000))')\n"
                        "c.executemany('insert into t values(?,?)', [(1, 'x' * 1500), (2, 'short'), (3, 'y' * 300)])\n"
                        "c.commit()"),
            "");
  const std::string source =
      "COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=varchar,name=\"v\",dbtype=\"varchar(2000)\",nulls_allowed=yes)";
  std::string text = definition("create", 100, 100, "select k, v from t order by k", source, "cut");
  const std::string longer = "varchar(2000)";
  text.replace(text.rfind(longer), longer.size(), "varchar(10)");
  ASSERT_EQ(run(text), 0) << pipe_->status->dbtext;
  EXPECT_EQ(dest_rows("select k, v from cut order by k"), "1|xxxxxxxxxx\n2|short\n3|yyyyyyyyyy\n");
}

// A blob's key list must name selected columns: else the run fails with -19
// before a row moves. A good one finds its keys and the select tail that
// reads a row's blob.
TEST_P(PipeRun, BlobKeysAreSourceColumns) {
  ASSERT_EQ(src_.python(kSourceRows), "");
  const struct {
    const char* keylist;  // null: none given
    int32_t result;
  } cases[] = {{"order id/S", 0}, {"Order Id/nope", -19}, {"Order Id//s", -19}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keylist ? c.keylist : "(none)");
    const std::string blob = std::string("BLOB(source_table=\"t\",") +
                             (c.keylist ? std::string("keylist=\"") + c.keylist + "\"," : "") +
                             "SOURCE_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\")"
                             "DESTINATION_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\"))";
    g_notes.clear();
    EXPECT_EQ(run(definition(first ? "create" : "replace", 100, 100) + blob), c.result);
    first = false;
    ASSERT_NE(pipe_->blobs, nullptr);
    const auto* b = (const DP_BLOB*)shlist_get_first(pipe_->blobs);
    if (c.result != 0) {
      EXPECT_EQ(subcodes(DP_NOTIFY_START), std::vector<DWORD>{});
      continue;
    }
    EXPECT_EQ(+b->nkeys, 2);
    EXPECT_EQ(+b->keys[0], 0);
    EXPECT_EQ(+b->keys[1], 9);
    EXPECT_STREQ(b->texts[0], " FROM t WHERE ");
    EXPECT_STREQ(b->source.rawname, "pic");
  }
}

}  // namespace
