// The update of a control's rows through the Update message: the
// statements the trace driver receives (one per changed row, as literals and
// bound), the table Python's sqlite3 reads afterwards, the counts of
// UpdateEnd, the order of a changed key's DELETE and INSERT, a failed
// statement rolled back with the rows' flags kept, and the host skipping or
// stopping statements through SQLPreview.
#include <gtest/gtest.h>

#include "present/api/rzlayout.h"
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "answering_host.h"
#include "kvrzentries.h"
#include "core/api/rzmessage.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzselect.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzspill.h"
#include "rows/api/rzupdate.h"
#include "pg_server.h"
#include "sqlite_file.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace {

constexpr UINT kUpdate = 1304;

// What the host saw and how it answers.
struct Host {
  // Stays null until make() has created the control; until then host_answer_of passes messages on
  // to the default procedure.
  RZ_INSTANCE* instance = nullptr;
  std::vector<int32_t> preview_answers;  // by statement, 0 beyond the list
  std::vector<std::string> previews;
  std::vector<int32_t> preview_kinds;
  std::vector<std::string> dberrors;
  int32_t start_answer = 0;
  // Starting at -1 tells an UpdateEnd that never came from one that reported zeros.
  int32_t end_counts[3] = {-1, -1, -1};
  int end_seen = 0;
};
// The window procedure reaches the running test through this pointer. SetUp points it at the
// fixture's host, and TearDown clears it before destroying windows, so messages sent during
// destruction record nothing.
Host* g_host = nullptr;

LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The control notifies while it is being made (its first size), before
  // the test knows its instance.
  if (message != WM_COMMAND || !g_host || !g_host->instance) return DefWindowProcA(window, message, wparam, lparam);
  // The arguments of a notification are read from the instance, not from lparam. A text arrives as
  // a 32-bit word holding its address, which is why the lambda casts it back to a pointer.
  const RZ_NOTIFY_ARGS& a = g_host->instance->notify_args;
  auto text = [](int32_t word) {
    const char* p = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
    return std::string(p ? p : "");
  };
  switch (HIWORD(wparam)) {
    // A nonzero answer here refuses the update before a statement is sent, as
    // RefusedUpdatesSendNothing checks.
    case RZ_NOTIFY_UPDATESTART: return g_host->start_answer;
    case RZ_NOTIFY_UPDATEEND:
      for (int i = 0; i < 3; ++i) g_host->end_counts[i] = a.words[i];
      ++g_host->end_seen;
      return 0;
    case RZ_NOTIFY_SQL: {
      // Taken before the push, so the statement's own position picks its answer. With answers {2,
      // 0} the first statement gets 2, the second 0, and later ones the default 0.
      const size_t n = g_host->previews.size();
      g_host->previews.push_back(text(a.words[2]));
      g_host->preview_kinds.push_back(a.words[1]);
      return n < g_host->preview_answers.size() ? g_host->preview_answers[n] : 0;
    }
    case RZ_NOTIFY_DBERROR:
      g_host->dberrors.push_back(text(a.words[1]));
      return 1;  // taken: no message dialog
    default: return 0;
  }
}

// The bind mode the test gives the driver: request 242 is answered here,
// and 292 (numbers bound as texts) when asked for; every other request goes
// on to the trace driver.
DBI_ENTRY g_inner = nullptr;
// These globals outlive a test: make() sets the bind mode anew for an application transaction,
// while a test that turns on numbers as texts must turn it off again.
DWORD g_bind_mode = 0;
DWORD g_numbers_as_text = 0;
// The values of the text parameters the update bound (request 244).
std::vector<std::string> g_bound_texts;
// Takes the place of the transaction's entry after make() has connected. It records bound texts on
// the way through and forwards what it does not answer itself.
int KVAPI bind_entry(DBI_TRANSACTION* t) {
  if (t->request == RZ_REQ_BIND_PARMS && t->argc) {
    auto* list = reinterpret_cast<SH_LIST*>(static_cast<uintptr_t>(t->argc));
    // The walk ends at the list's last node rather than at a null link, so it does not depend on
    // what the last node's next holds.
    for (SH_LIST_NODE* n = list->first; n; n = n == list->last ? nullptr : n->next) {
      const auto* p = static_cast<const RZ_PARAM*>(n->item);
      // A negative indicator marks a null, whose value is not read. That is why a null note leaves
      // no entry in g_bound_texts.
      if (p->type == DBI_TYPE_VARCHAR && p->indicator >= 0)
        g_bound_texts.push_back(reinterpret_cast<const char*>(p->value));
    }
  }
  // The bind mode is always answered here, but the question about numbers as texts goes on to the
  // trace driver unless the test switched it on.
  if (t->request == RZ_DBATTR_BIND_MODE || (t->request == RZ_DBATTR_NUMBER_AS_TEXT && g_numbers_as_text)) {
    t->result = t->request == RZ_DBATTR_BIND_MODE ? g_bind_mode : g_numbers_as_text;
    // The inner driver does not run for an answered request, so the error must be cleared here.
    t->error = 0;
    return 0;
  }
  return g_inner(t);
}

// The column order gives the numbers the tests use: 1 is id, 2 name, 3 qty and 4 note. Just id is
// a key, and the four are updatable.
const char kColumns[] =
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "column=(type=char(20) name=note dbname=\"note\" update=yes)";

// An empty table name leaves the update property out altogether, which is one of the refusals
// tested below. The retrieve text names emp in any case.
std::string source(int where, bool keyInPlace, const std::string& table = "emp") {
  return std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") + kColumns +
         " retrieve=\"SELECT id, name, qty, note FROM emp\"" + (table.empty() ? "" : " update=\"" + table + "\"") +
         " updatewhere=" + std::to_string(where) + (keyInPlace ? " updatekeyinplace=yes" : "") + ")\r\n";
}

struct Row {
  double id;
  const char* name;
  double qty;
  const char* note;
};
// Must equal the rows SetUp inserts into the database. The where clauses compare these values with
// the table, so a difference would make statements miss their row.
const std::vector<Row> kRows = {{1, "a", 10, nullptr}, {2, "b's", 20, "x"}, {3, "c", 30, "y"}};

// Holds one database file, one parent window and at most one control at a time. SetUp makes the
// database and the parent; a test then calls make() with its source, edits rows through the
// helpers and sends the update.
class Update : public ::testing::Test {
 public:
  // A window class is registered once for the process, so this belongs to the suite and not to
  // SetUp, which restart() calls again.
  static void SetUpTestSuite() {
    kvtest::RegisterAnsweringHost<host_answer_of>("update_test_host");
  }
  void SetUp() override {
    db_ = std::make_unique<kvtest::SqliteFile>("u.db");
    log_ = db_->trace();
    // An empty answer from the script means success; any other text fails the assertion and is
    // shown.
    ASSERT_EQ(python("c.execute('create table emp (id integer primary key, name text, qty real, note text)')\n"
                     "c.executemany('insert into emp values (?, ?, ?, ?)', [(1, 'a', 10, None), (2, \"b's\", 20, 'x'), "
                     "(3, 'c', 30, 'y')])\n"
                     "c.commit()"),
              "");
    pool_ = kvstg_begin(0);
    parent_ = CreateWindowExA(0, "update_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    g_host = &host_;
  }
  void TearDown() override {
    // Cleared first, as destroying the windows below still sends messages to the host procedure.
    g_host = nullptr;
    // The window owns the instance: both go together.
    if (control_) DestroyWindow(control_);
    // Disconnected after the control is gone, since its row store points at this transaction, and
    // before the database file is released at the end.
    if (app_) DBI_Disconnect(app_);
    DestroyWindow(parent_);
    kvstg_end(pool_);
    db_.reset();
  }
  // A fresh control, database and trace for the next case of a table.
  void restart() {
    // TearDown leaves the members holding handles that are already destroyed. They are reset here,
    // so that a case without a connection of its own does not disconnect the old one a second
    // time.
    TearDown();
    host_ = Host();
    in_ = nullptr;
    control_ = nullptr;
    app_ = nullptr;
    SetUp();
  }
  std::string python(const std::string& body) { return db_->python(body); }
  // The table as Python's sqlite3 reads it, one "id|name|qty|note" line a
  // row by id.
  std::string table() {
    return db_->rows("select id, name, qty, note from emp order by id");
  }
  // The control with the database's rows loaded through the row store; its
  // own connection (literal values) or the application's transaction,
  // which answers the bind mode; on the SQLite file unless a PostgreSQL
  // database is named.
  void make(const std::string& text, int bindMode = -1, const PgDatabase* pg = nullptr) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(9),
                              nullptr, in_);
    ASSERT_NE(control_, nullptr);
    // From here on the host records notifications; those sent while the window was being created
    // went to the default procedure.
    host_.instance = in_;
    RZ_ROW_STORE* s = in_->row_store;
    // Loading puts the values in as retrieved ones, without marking the rows as changed. Edits go
    // through set_number and set_text instead, which leave an original value to compare with.
    for (size_t r = 0; r < kRows.size(); ++r) {
      const Row& row = kRows[r];
      ASSERT_EQ(rzLoadItem(s, in_->pool, in_->sub, static_cast<int32_t>(r), 1, number(row.id)), 1);
      rzLoadItem(s, in_->pool, in_->sub, static_cast<int32_t>(r), 2, text_value(row.name));
      rzLoadItem(s, in_->pool, in_->sub, static_cast<int32_t>(r), 3, number(row.qty));
      rzLoadItem(s, in_->pool, in_->sub, static_cast<int32_t>(r), 4, text_value(row.note));
    }
    const PgServer& server = PgServer::get();
    const std::string vendor = pg ? "Trace PostgreSQL" : "Trace SQLite";
    const std::string database = pg ? pg->name() : db_->path();
    const std::string servername = pg ? server.servername() : "";
    const std::string logid = pg ? server.user() : "", logpass = pg ? server.password() : "";
    // A negative mode gives the store the connection's names and no transaction, so the control
    // connects by itself during the update and sends literals.
    if (bindMode < 0) {
      s->dbVendor = dup(vendor.c_str());
      s->dbDatabase = dup(database.c_str());
      s->dbServer = dup(servername.c_str());
      s->dbLogid = dup(logid.c_str());
      s->dbLogpass = dup(logpass.c_str());
      s->dbUserid = s->dbDatabasepass = dup("");
      return;
    }
    DBI_LogIn(pool_, vendor.c_str(), servername.c_str(), logid.c_str(), logpass.c_str(), "", &app_);
    DBI_Connect(app_, database.c_str(), "", "", nullptr);
    // The unary plus hands the assertion a copy of the field's value instead of a reference to the
    // field.
    ASSERT_EQ(+app_->error, 0) << app_->message;
    // The login and the connect above ran on the trace driver directly. Its entry is saved before
    // the replacement, because bind_entry calls it for requests it does not answer.
    g_inner = app_->entry;
    g_bind_mode = static_cast<DWORD>(bindMode);
    app_->entry = bind_entry;
    s->transaction = app_;
  }
  char* dup(const char* text) { return kvstg_strdup(in_->pool, text, in_->sub); }
  // Allocated from the instance's pool, so make() must have run before the helpers for values are
  // used.
  void* number(double v) {
    auto* p = static_cast<double*>(kvstg_alc(in_->pool, sizeof v, in_->sub));
    *p = v;
    return p;
  }
  void* text_value(const char* t) { return t ? dup(t) : nullptr; }
  // Rows count from 0 and columns from 1: set_number(0, 3, 11.5) changes qty of the row with id 1.
  void set_number(int32_t row, int16_t column, double v) { rzSetItemValue(in_, row, column, number(v)); }
  void set_text(int32_t row, int16_t column, const char* t) { rzSetItemValue(in_, row, column, text_value(t)); }
  // A new row at the end with the values.
  void append(const Row& row) {
    // The answer counts rows from 1, so one is taken off for the row index. An answer of 0 becomes
    // -1 and fails the assertion.
    const int32_t r = rzInsertRow(in_, 0) - 1;
    ASSERT_GE(r, 0);
    set_number(r, 1, row.id);
    set_text(r, 2, row.name);
    set_number(r, 3, row.qty);
    set_text(r, 4, row.note);
  }
  // The update through the window, in a transaction of the test's own when
  // the application's transaction is used.
  LRESULT update(WPARAM noAccept = 0, LPARAM keepFlags = 0) {
    // With the application's transaction the control neither starts nor ends one, so the test does
    // both and commits on result 0 alone.
    if (app_) DBI_StartTran(app_);
    const LRESULT result = rzSendMessage(control_, kUpdate, noAccept, keepFlags);
    if (app_) result == 0 ? DBI_Commit(app_) : DBI_RollBack(app_);
    return result;
  }
  // The statement texts of the requests of that code in the trace log.
  std::vector<std::string> traced(int code) { return db_->traced(code); }
  size_t traced_count(int code) { return traced(code).size(); }
  // Returns a copy of the status words, so flags taken before an update can be compared with those
  // after it.
  std::vector<uint16_t> flags(RZ_BUFFER buffer = RZ_PRIMARY) {
    RZ_BUFFER_FIELDS f;
    std::vector<uint16_t> out;
    rzBufferFields(in_->row_store, buffer, &f);
    for (int32_t r = 0; r < *f.count; ++r) out.push_back(rzRowTrailer((*f.rows)[r])->status);
    return out;
  }

  std::unique_ptr<kvtest::SqliteFile> db_;
  std::string log_;
  KVSTG_POOL* pool_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  DBI_TRANSACTION* app_ = nullptr;
  Host host_;
};

const char kInitial[] = "1|a|10.0|None\n2|b's|20.0|x\n3|c|30.0|y\n";

// One row of the table of cases: the where choice and bind mode to build the control with, the
// edit to make, and what the trace, the table and UpdateEnd must show afterwards.
struct Case {
  const char* name;
  int where;
  bool keyInPlace;
  int bindMode;  // -1: the control's own connection, literals
  std::function<void(Update&)> edit;
  std::vector<std::string> statements;  // prepared, in order
  size_t executions;                    // of prepared statements (bound only)
  const char* table;
  std::vector<int32_t> counts;  // inserted, updated, deleted
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Joins the fixture to the cases, so the edit functions receive the running test and can use its
// helpers.
class UpdateCases : public Update, public ::testing::WithParamInterface<Case> {};

TEST_P(UpdateCases, SendsOneStatementPerChangedRowAndTheTableFollows) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(make(source(c.where, c.keyInPlace), c.bindMode));
  c.edit(*this);
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  // Literal statements show up as request 21 and bound ones as 243. The other road's requests must
  // be absent, so a control that fell back to the wrong road fails even if the table is right.
  if (c.bindMode < 0) {
    EXPECT_EQ(traced(21), c.statements);
    EXPECT_EQ(traced_count(243), 0u);
  } else {
    EXPECT_EQ(traced(243), c.statements);
    EXPECT_EQ(traced_count(245), c.executions);
    EXPECT_EQ(traced_count(244), c.executions);
    EXPECT_EQ(traced_count(21), 0u);
  }
  // The host is asked for each row's statement, not for each prepare. Three bound updates that
  // need two prepares still give three previews.
  EXPECT_EQ(host_.previews.size(), c.bindMode < 0 ? c.statements.size() : c.executions);
  EXPECT_EQ(table(), c.table);
  EXPECT_EQ(host_.end_seen, 1);
  EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), c.counts);
  // Written rows lose their changes: nothing is left to send.
  for (uint16_t f : flags()) EXPECT_EQ(f & (RZ_ROW_NEW | RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED), 0) << f;
  // A successful update also empties the delete buffer; otherwise the next update would send the
  // deletes again.
  EXPECT_EQ(in_->row_store->deleted.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, UpdateCases,
    ::testing::Values(
        Case{"delete_by_key", 0, false, -1, [](Update& u) { rzDeleteRow(u.in_, 1, 0); },
             {"DELETE FROM emp WHERE id = 2 "}, 0, "1|a|10.0|None\n3|c|30.0|y\n", {0, 0, 1}},
        Case{"delete_by_key_and_updatable_columns", 1, false, -1, [](Update& u) { rzDeleteRow(u.in_, 1, 0); },
             {"DELETE FROM emp WHERE id = 2 AND name = 'b''s' AND qty = 20 AND note = 'x' "}, 0,
             "1|a|10.0|None\n3|c|30.0|y\n", {0, 0, 1}},
        Case{"delete_of_a_null_column_is_null", 1, false, -1, [](Update& u) { rzDeleteRow(u.in_, 0, 0); },
             {"DELETE FROM emp WHERE id = 1 AND name = 'a' AND qty = 10 AND note IS NULL "}, 0,
             "2|b's|20.0|x\n3|c|30.0|y\n", {0, 0, 1}},
        Case{"update_by_key_and_modified_columns", 2, false, -1, [](Update& u) { u.set_number(0, 3, 11.5); },
             {"UPDATE emp SET qty = 11.5 WHERE id = 1 AND qty = 10 "}, 0,
             "1|a|11.5|None\n2|b's|20.0|x\n3|c|30.0|y\n", {0, 1, 0}},
        Case{"modified_column_null_when_retrieved", 2, false, -1, [](Update& u) { u.set_text(0, 4, "n"); },
             {"UPDATE emp SET note = 'n' WHERE id = 1 AND note IS NULL "}, 0,
             "1|a|10.0|n\n2|b's|20.0|x\n3|c|30.0|y\n", {0, 1, 0}},
        Case{"numbers_keep_every_digit", 0, false, -1,
             [](Update& u) {
               // Covers a long fraction, an exponent and a value without an exact decimal form.
               // 1.0 / 3 is sent as 0.3333333333333333, which reads back as the same double.
               u.set_number(0, 3, 12345678901.25);
               u.set_number(1, 3, 1e300);
               u.set_number(2, 3, 1.0 / 3);
             },
             {"UPDATE emp SET qty = 12345678901.25 WHERE id = 1 ", "UPDATE emp SET qty = 1e+300 WHERE id = 2 ",
              "UPDATE emp SET qty = 0.3333333333333333 WHERE id = 3 "},
             0, "1|a|12345678901.25|None\n2|b's|1e+300|x\n3|c|0.3333333333333333|y\n", {0, 3, 0}},
        Case{"update_with_quotes_doubled", 0, false, -1, [](Update& u) { u.set_text(2, 2, "it's"); },
             {"UPDATE emp SET name = 'it''s' WHERE id = 3 "}, 0, "1|a|10.0|None\n2|b's|20.0|x\n3|it's|30.0|y\n",
             {0, 1, 0}},
        Case{"insert_leaves_nulls_out", 0, false, -1, [](Update& u) { u.append({4, "d", -2.25, nullptr}); },
             {"INSERT INTO emp ( id, name, qty ) VALUES ( 4, 'd', -2.25 )"}, 0,
             "1|a|10.0|None\n2|b's|20.0|x\n3|c|30.0|y\n4|d|-2.25|None\n", {1, 0, 0}},
        Case{"deletes_first_then_rows_in_order", 0, false, -1,
             [](Update& u) {
               // The edits are made in the order update, insert, delete, while the statements
               // start with the delete. The changed row moves from index 2 to 1 by the deletion
               // and is still found by its key 3.
               u.set_number(2, 3, 0.1);
               u.append({9, "z", 1, "q"});
               rzDeleteRow(u.in_, 0, 0);
             },
             {"DELETE FROM emp WHERE id = 1 ", "UPDATE emp SET qty = 0.1 WHERE id = 3 ",
              "INSERT INTO emp ( id, name, qty, note ) VALUES ( 9, 'z', 1, 'q' )"},
             0, "2|b's|20.0|x\n3|c|0.1|y\n9|z|1.0|q\n", {1, 1, 1}},
        Case{"key_changed_deletes_before_inserting", 0, false, -1,
             [](Update& u) {
               // The changed key 3 becomes a DELETE of 3 ahead of the other rows and an INSERT of
               // 7 at the row's turn, with its unchanged columns included. Both together count as
               // one updated row, so the counts are {0, 2, 0}.
               u.set_text(0, 2, "first");
               u.set_number(2, 1, 7);
             },
             {"DELETE FROM emp WHERE id = 3 ", "UPDATE emp SET name = 'first' WHERE id = 1 ",
              "INSERT INTO emp ( id, name, qty, note ) VALUES ( 7, 'c', 30, 'y' )"},
             0, "1|first|10.0|None\n2|b's|20.0|x\n7|c|30.0|y\n", {0, 2, 0}},
        Case{"key_in_place_updates_the_key", 0, true, -1, [](Update& u) { u.set_number(2, 1, 7); },
             {"UPDATE emp SET id = 7 WHERE id = 3 "}, 0, "1|a|10.0|None\n2|b's|20.0|x\n7|c|30.0|y\n", {0, 1, 0}},
        Case{"bound_update", 1, false, 2, [](Update& u) { u.set_text(1, 2, "o'k"); },
             {"UPDATE emp SET name = ? WHERE id = ? AND name = ? AND qty = ? AND note = ? "}, 1,
             "1|a|10.0|None\n2|o'k|20.0|x\n3|c|30.0|y\n", {0, 1, 0}},
        Case{"bound_updates_of_equal_text_share_one_prepare", 0, false, 2,
             [](Update& u) {
               // The first two rows change qty and so share a text; the third changes name. That
               // makes two prepares and three executions.
               u.set_number(0, 3, 1);
               u.set_number(1, 3, 2);
               u.set_text(2, 2, "cc");
             },
             {"UPDATE emp SET qty = ? WHERE id = ? ", "UPDATE emp SET name = ? WHERE id = ? "}, 3,
             "1|a|1.0|None\n2|b's|2.0|x\n3|cc|30.0|y\n", {0, 3, 0}},
        Case{"bound_inserts_share_one_prepare", 0, false, 2,
             [](Update& u) {
               // One note is null and the other is not. Binding keeps the null column in the text,
               // so both rows can run on the same prepared INSERT.
               u.append({4, "d", 40, nullptr});
               u.append({5, "e", 50, "f"});
             },
             {"INSERT INTO emp ( id, name, qty, note ) VALUES ( ?, ?, ?, ? )"}, 2,
             "1|a|10.0|None\n2|b's|20.0|x\n3|c|30.0|y\n4|d|40.0|None\n5|e|50.0|f\n", {2, 0, 0}},
        Case{"named_markers_and_a_batch_of_deletes", 0, false, 1,
             [](Update& u) {
               // Row 0 is deleted twice because the remaining rows move up: the first call takes
               // id 1, the second id 2.
               rzDeleteRow(u.in_, 0, 0);
               rzDeleteRow(u.in_, 0, 0);
             },
             {"DELETE FROM emp WHERE id = :1 "}, 2, "3|c|30.0|y\n", {0, 0, 2}},
        Case{"deletes_whose_texts_differ_are_prepared_each", 2, false, 2,
             [](Update& u) {
               // Under choice 2 the where clause names the columns changed before the deletion:
               // qty for the first row, name for the second. The texts therefore differ and cannot
               // share a prepare. The original values 10 and b's are compared, not the edited 5
               // and bb.
               u.set_number(0, 3, 5);
               u.set_text(1, 2, "bb");
               rzDeleteRow(u.in_, 0, 0);
               rzDeleteRow(u.in_, 0, 0);
             },
             {"DELETE FROM emp WHERE id = ? AND qty = ? ", "DELETE FROM emp WHERE id = ? AND name = ? "}, 2,
             "3|c|30.0|y\n", {0, 0, 2}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An update without changes still opens its transaction, commits it and raises UpdateEnd with
// zeros, so a host waiting for that event gets it.
TEST_F(Update, NothingChangedCommitsAndCountsNothing) {
  ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
  EXPECT_EQ(update(), 0);
  EXPECT_EQ(traced_count(21), 0u);
  EXPECT_EQ(traced_count(58), 1u);  // own transaction: started and committed
  EXPECT_EQ(traced_count(1), 1u);
  EXPECT_EQ(host_.end_seen, 1);
  EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(table(), kInitial);
}

TEST_F(Update, AUniqueViolationRollsBackAndKeepsTheFlags) {
  ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
  set_text(0, 2, "changed");
  // The key 2 is already in the table, so this INSERT fails after the DELETE of id 3 and the
  // UPDATE of id 1 have succeeded.
  append({2, "dup", 1, nullptr});
  rzDeleteRow(in_, 2, 0);
  // Taken after the edits, so the comparison covers the new and modified marks that the failed
  // update has to leave in place.
  const std::vector<uint16_t> before = flags();
  EXPECT_EQ(update(), -1);
  EXPECT_EQ(table(), kInitial);
  EXPECT_EQ(flags(), before);
  // The deleted row's statement did succeed before the rollback, yet its status must not keep the
  // mark of a written row.
  EXPECT_EQ(flags(RZ_DELETE), std::vector<uint16_t>{0});
  ASSERT_EQ(host_.dberrors.size(), 1u);
  const std::string insert = "INSERT INTO emp ( id, name, qty ) VALUES ( 2, 'dup', 1 )";
  // Built from the same message table the control uses, so the test checks which message and
  // arguments are sent without repeating the wording.
  char* want = rzFormatMessage(in_->pool, in_->sub, RZ_MSG_UPDATE_FAILED, "UNIQUE constraint failed: emp.id",
                               insert.c_str());
  EXPECT_EQ(host_.dberrors[0], want);
  kvstg_fee(in_->pool, want);
  EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), (std::vector<int32_t>{0, 0, 0}));
  // The same update sends the same statements again.
  host_.dberrors.clear();
  EXPECT_EQ(update(), -1);
  // Each attempt sends the DELETE, the UPDATE and the failing INSERT, so two attempts make 6.
  EXPECT_EQ(traced(21).size(), 6u);
}

TEST_F(Update, APreviewAnsweredTwoSkipsItsRowAndOneStops) {
  struct Step {
    std::vector<int32_t> answers;
    LRESULT result;
    const char* table;
    size_t prepared;
  } steps[] = {
      {{2, 0}, 0, "1|a|10.0|None\n2|b's|20.0|x\n3|c|33.0|y\n", 1},
      {{0, 1}, -1, kInitial, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.result);
    // The first step uses what SetUp made; later steps need a fresh database and trace, or their
    // counts would add up.
    if (&step != steps) {
      ASSERT_NO_FATAL_FAILURE(restart());
    }
    ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
    host_.preview_answers = step.answers;
    set_text(0, 2, "skipped");
    set_number(2, 3, 33);
    EXPECT_EQ(update(), step.result);
    EXPECT_EQ(table(), step.table);
    EXPECT_EQ(traced_count(21), step.prepared);
    // The host was asked about both rows in both steps: a skipped or stopped statement is
    // previewed but not prepared.
    EXPECT_EQ(host_.previews.size(), 2u);
    EXPECT_EQ(host_.preview_kinds, (std::vector<int32_t>{4, 4}));
    // A skipped row counts as written; a stopped update keeps every change.
    EXPECT_EQ(flags()[0] & RZ_ROW_MODIFIED, step.result == 0 ? 0 : RZ_ROW_MODIFIED);
  }
}

// Numbers the driver takes as texts reach the table with every digit.
TEST_F(Update, NumbersBoundAsTextsKeepTheirValue) {
  g_numbers_as_text = 1;
  // The list is filled by bind_entry in any bound test, so texts from earlier tests are dropped
  // here.
  g_bound_texts.clear();
  ASSERT_NO_FATAL_FAILURE(make(source(0, false), 2));
  set_number(0, 3, 0.1);
  set_number(1, 3, -12345678901.25);
  append({4, "d", 1e-7, nullptr});
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  // Switched off before the comparisons, so that later tests find the driver's own behaviour
  // again.
  g_numbers_as_text = 0;
  // In statement order, with the new value before the key: 0.1 for id 1, then -12345678901.25 for
  // id 2, then the inserted row. Whole numbers carry no fraction, and the null note does not
  // appear.
  EXPECT_EQ(g_bound_texts, (std::vector<std::string>{"0.1", "1", "-12345678901.25", "2", "4", "d", "1e-07"}));
  EXPECT_EQ(table(), "1|a|0.1|None\n2|b's|-12345678901.25|x\n3|c|30.0|y\n4|d|1e-07|None\n");
}

// Values held in the spill file give the same statements as in memory.
TEST_F(Update, DiskStorageSendsTheSameStatements) {
  ASSERT_NO_FATAL_FAILURE(make(source(1, false)));
  // The rows are already loaded, so the switch has to move existing values; the edits that follow
  // then store new ones in disk mode.
  rzStorageModeSet(in_->row_store, in_->pool, in_->sub, RZ_STORAGE_DISK);
  ASSERT_EQ(in_->row_store->storageMode, RZ_STORAGE_DISK);
  set_text(0, 4, "it's");
  // A changed key under choice 1: the DELETE compares the original values of the whole row, and
  // the INSERT writes the unchanged name, qty and note read from storage along with the new key 8.
  set_number(2, 1, 8);
  append({5, "e", 2.5, nullptr});
  rzDeleteRow(in_, 1, 0);
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  EXPECT_EQ(traced(21), (std::vector<std::string>{
                            "DELETE FROM emp WHERE id = 2 AND name = 'b''s' AND qty = 20 AND note = 'x' ",
                            "DELETE FROM emp WHERE id = 3 AND name = 'c' AND qty = 30 AND note = 'y' ",
                            "UPDATE emp SET note = 'it''s' WHERE id = 1 AND name = 'a' AND qty = 10 AND note IS NULL ",
                            "INSERT INTO emp ( id, name, qty, note ) VALUES ( 8, 'c', 30, 'y' )",
                            "INSERT INTO emp ( id, name, qty ) VALUES ( 5, 'e', 2.5 )"}));
  EXPECT_EQ(table(), "1|a|10.0|it's\n5|e|2.5|None\n8|c|30.0|y\n");
  for (uint16_t f : flags()) EXPECT_EQ(f & (RZ_ROW_NEW | RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED), 0) << f;
}

// A row that another party changed after the retrieval is found by no
// statement: message 88, and nothing of the update stays.
TEST_F(Update, ARowChangedMeanwhileFailsWithMessage88) {
  ASSERT_NO_FATAL_FAILURE(make(source(1, false)));
  // Makes the table's qty 21 while the row still holds 20 as its original, so the condition qty =
  // 20 finds no row.
  ASSERT_EQ(python("c.execute('update emp set qty = 21 where id = 2')\nc.commit()"), "");
  // This DELETE of id 3 succeeds before the UPDATE fails. Its row is back in the table at the end
  // and still waits in the delete buffer.
  rzDeleteRow(in_, 2, 0);
  set_text(1, 2, "mine");
  EXPECT_EQ(update(), -1);
  ASSERT_EQ(host_.dberrors.size(), 1u);
  // The outer message takes this text as an argument, so it must stay allocated until the expected
  // text has been built.
  char* row_changed = rzFormatMessage(in_->pool, in_->sub, RZ_MSG_ROW_CHANGED);
  char* want = rzFormatMessage(in_->pool, in_->sub, RZ_MSG_UPDATE_FAILED, row_changed,
                               "UPDATE emp SET name = 'mine' WHERE id = 2 AND name = 'b''s' AND qty = 20 AND note = 'x' ");
  EXPECT_EQ(host_.dberrors[0], want);
  kvstg_fee(in_->pool, want);
  kvstg_fee(in_->pool, row_changed);
  EXPECT_EQ(table(), "1|a|10.0|None\n2|b's|21.0|x\n3|c|30.0|y\n");
  EXPECT_EQ(in_->row_store->deleted.count, 1);
}

// rzClearOriginalValues on a control sharing another's rows clears the
// owner's; a window without an instance answers -5.
TEST_F(Update, ClearingOriginalValuesWorksOnTheSharedRows) {
  ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
  RZ_INSTANCE* second = static_cast<RZ_INSTANCE*>(rzCompile(source(0, false).c_str(), nullptr, nullptr, 0));
  ASSERT_NE(second, nullptr);
  HWND window = rzCreateWindow(nullptr, "second", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(10),
                               nullptr, second);
  ASSERT_NE(window, nullptr);
  // After this the second control works on the first one's row store, so the call below goes
  // through one window and its effect is checked on the other's rows.
  ASSERT_EQ(rzShareData(control_, window), 0);
  set_number(0, 3, 5);
  rzDeleteRow(in_, 1, 0);
  EXPECT_EQ(rzClearOriginalValues(window), 0);
  EXPECT_EQ(flags()[0] & RZ_ROW_MODIFIED, 0);
  // The saved originals are gone along with the modified flag, so the value 5 now counts as the
  // retrieved one.
  EXPECT_EQ(rzRowTrailer(in_->row_store->primaryRows[0])->original, nullptr);
  EXPECT_EQ(in_->row_store->deleted.count, 0);
  EXPECT_EQ(rzClearOriginalValues(parent_), -5);
  rzShareDataOff(window);
  DestroyWindow(window);
}

// Rows the filter holds are written after the primary rows; a failure there
// undoes the primary rows' statements too and leaves every flag as it was.
TEST_F(Update, AFailureInTheFilteredRowsUndoesTheWholeUpdate) {
  ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
  set_text(0, 2, "kept");
  // The row with id 3 takes the key 1. Its DELETE succeeds, but the later INSERT collides with the
  // row that holds id 1.
  set_number(2, 1, 1);  // a key that another row holds
  // The row goes to the filter buffer as a filter would put it there.
  RZ_ROW_STORE* s = in_->row_store;
  s->filtered.rows = static_cast<RZ_ROW**>(kvstg_alc(in_->pool, 4 * sizeof(RZ_ROW*), in_->sub));
  s->filtered.capacity = 4;
  // The pointer moves from the primary to the filter buffer and the primary count drops by one, so
  // the row is in one buffer at a time and keeps its flags and original values.
  s->filtered.rows[s->filtered.count++] = s->primaryRows[2];
  --s->primaryCount;
  const std::vector<uint16_t> primary = flags(), filtered = flags(RZ_FILTER);
  EXPECT_EQ(update(), -1);
  // The filtered row's DELETE comes before the primary row's UPDATE, since deletes of changed keys
  // go first across the buffers. Its INSERT comes last and fails.
  EXPECT_EQ(traced(21), (std::vector<std::string>{"DELETE FROM emp WHERE id = 3 ",
                                                  "UPDATE emp SET name = 'kept' WHERE id = 1 ",
                                                  "INSERT INTO emp ( id, name, qty, note ) VALUES ( 1, 'c', 30, 'y' )"}));
  EXPECT_EQ(table(), kInitial);
  EXPECT_EQ(flags(), primary);
  EXPECT_EQ(flags(RZ_FILTER), filtered);
  // The key still counts as changed after the failed update, which shows that the original value 3
  // was kept.
  EXPECT_EQ(rzUpdateColumnChanged(nullptr, s->filtered.rows, 0, 1), 1);
}

// With a timestamp column the where clause holds the keys and tsequal, also
// for choice 1, and neither INSERT nor UPDATE writes the timestamp. The host
// skips the statements, which SQLite could not run.
TEST_F(Update, ATimestampColumnIsComparedByTsequal) {
  const std::string text = std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") +
                           kColumns + " column=(type=timestamp name=ts dbname=\"emp.ts\" update=yes)"
                           " retrieve=\"SELECT id, name, qty, note, ts FROM emp\" update=\"emp\" updatewhere=1)\r\n";
  ASSERT_NO_FATAL_FAILURE(make(text));
  RZ_ROW_STORE* s = in_->row_store;
  // Loaded as retrieved values for rows 0 and 1: 0x0001 and 0x0002. The statements below must
  // carry the stamp of their own row.
  for (int32_t r = 0; r < 2; ++r) {
    char* stamp = static_cast<char*>(kvstg_alc(in_->pool, RZ_TIMESTAMP_SIZE, in_->sub));
    memset(stamp, 0, RZ_TIMESTAMP_SIZE);
    snprintf(stamp, RZ_TIMESTAMP_SIZE, "0x%04d", r + 1);
    rzLoadItem(s, in_->pool, in_->sub, r, 5, stamp);
  }
  // An answer of 2 for the DELETE, the UPDATE and the INSERT lets the update succeed without one
  // of them reaching the database.
  host_.preview_answers = {2, 2, 2};
  rzDeleteRow(in_, 1, 0);
  set_text(0, 2, "n");
  append({4, "d", 1, nullptr});
  EXPECT_EQ(update(), 0);
  // The two blanks before AND come from the key condition's trailing blank and the leading one of
  // the tsequal part. Choice 1 would otherwise have compared name, qty and note as well.
  EXPECT_EQ(host_.previews, (std::vector<std::string>{"DELETE FROM emp WHERE id = 2  AND tsequal(timestamp, 0x0002) ",
                                                      "UPDATE emp SET name = 'n' WHERE id = 1  AND tsequal(timestamp, 0x0001) ",
                                                      "INSERT INTO emp ( id, name, qty ) VALUES ( 4, 'd', 1 )"}));
  EXPECT_EQ(traced_count(21), 0u);
}

// After the INSERT of a row the table's new timestamp is read back into the
// row, by a select of the key that SQLPreview does not see.
TEST_F(Update, AnInsertedRowReadsItsTimestampBack) {
  // SQLite has no timestamp type of this kind, so a column default plays the server's part: the
  // INSERT leaves the column out and the table fills in ts-7.
  ASSERT_EQ(python("c.execute(\"alter table emp add column timestamp text default 'ts-7'\")\nc.commit()"), "");
  const std::string text = std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") +
                           kColumns + " column=(type=timestamp name=ts dbname=\"timestamp\" update=yes)"
                           " retrieve=\"SELECT id, name, qty, note, timestamp FROM emp\" update=\"emp\")\r\n";
  ASSERT_NO_FATAL_FAILURE(make(text));
  append({4, "d", 1, nullptr});
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  // The second text is the select that reads the value back. It names the new row by its key 4, so
  // it has to follow the INSERT.
  EXPECT_EQ(traced(21), (std::vector<std::string>{"INSERT INTO emp ( id, name, qty ) VALUES ( 4, 'd', 1 )",
                                                  "select timestamp from emp where id = 4 "}));
  EXPECT_EQ(host_.previews.size(), 1u);
  // Row index 3 is the appended row and column 5 the timestamp. The values are held in memory
  // here, so the cell is the address of the text.
  const RZ_ITEM_CELL stamp = in_->row_store->primaryRows[3][5];
  ASSERT_NE(stamp, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(stamp)), "ts-7");
}

// The value read back is drawn again where it shows, and nothing else.
TEST_F(Update, AValueReadBackRepaintsItsItemOnly) {
  ASSERT_EQ(python("c.execute(\"alter table emp add column timestamp text default 'ts-7'\")\nc.commit()"), "");
  const std::string text = std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") +
                           kColumns + " column=(type=timestamp name=ts dbname=\"timestamp\" update=yes)"
                           " retrieve=\"SELECT id, name, qty, note, timestamp FROM emp\" update=\"emp\")\r\n"
                           "column(band=detail id=5 name=ts x=\"30\" y=\"2\" height=\"14\" width=\"40\")\r\n";
  ASSERT_NO_FATAL_FAILURE(make(text));
  append({4, "d", 1, nullptr});
  // Both windows must be visible, since a hidden window gathers no area to repaint.
  ShowWindow(parent_, SW_SHOWNA);
  ShowWindow(control_, SW_SHOWNA);
  MoveWindow(control_, 0, 0, 200, 150, TRUE);
  UpdateWindow(control_);
  RECT item{};
  // The place of the timestamp item in row index 3, taken before the update so that the repainted
  // area can be compared with it.
  ASSERT_TRUE(rzItemRect(in_, &item, 3, in_->row_store->column[5].displayObject, 0));
  // Removes what showing and resizing left to be painted, so an area found after the update was
  // caused by the update.
  ValidateRect(control_, nullptr);
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  RECT pending{};
  // GetUpdateRect gives the rectangle around the whole pending area. If it equals the item's,
  // nothing outside the item was marked for painting.
  ASSERT_TRUE(GetUpdateRect(control_, &pending, FALSE));
  EXPECT_TRUE(EqualRect(&pending, &item)) << pending.left << "," << pending.top << " " << pending.right << ","
                                          << pending.bottom;
}

TEST_F(Update, KeptFlagsSendTheSameStatementsAgain) {
  ASSERT_NO_FATAL_FAILURE(make(source(0, false)));
  set_number(0, 3, 12);
  rzDeleteRow(in_, 1, 0);
  // The second argument asks to keep the flags, so the statements are committed while the rows
  // still look changed.
  EXPECT_EQ(update(0, 1), 0);
  // The written row has both its modified flag and the mark of a successful statement; the
  // untouched row has neither. The deleted row likewise stays in its buffer with that mark.
  EXPECT_EQ(flags(), (std::vector<uint16_t>{RZ_ROW_MODIFIED | RZ_ROW_STATUS_ONLY, 0}));
  EXPECT_EQ(flags(RZ_DELETE), std::vector<uint16_t>{RZ_ROW_STATUS_ONLY});
  EXPECT_EQ(in_->row_store->deleted.count, 1);
  // After an update that kept the flags, this call is what drops them and empties the delete
  // buffer.
  EXPECT_EQ(rzClearOriginalValues(control_), 0);
  EXPECT_EQ(in_->row_store->deleted.count, 0);
  EXPECT_EQ(flags()[0] & RZ_ROW_MODIFIED, 0);
}

TEST_F(Update, RefusedUpdatesSendNothing) {
  struct Refusal {
    const char* name;
    std::string table;
    int32_t start_answer;
    // A refused update raises no UpdateEnd, so the host must not count on it after its own
    // refusal.
    int end_seen;
  } refusals[] = {
      {"no update table", "", 0, 0},
      {"a table name longer than a statement takes", std::string(RZ_UPDATE_TABLE_MAX + 1, 't'), 0, 0},
      {"the host refuses at UpdateStart", "emp", 1, 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    if (&r != refusals) {
      ASSERT_NO_FATAL_FAILURE(restart());
    }
    ASSERT_NO_FATAL_FAILURE(make(source(0, false, r.table)));
    host_.start_answer = r.start_answer;
    set_number(0, 3, 99);
    EXPECT_EQ(update(), -1);
    // Neither a statement nor the start of a transaction was traced: the refusal comes before the
    // database is touched.
    EXPECT_EQ(traced_count(21) + traced_count(58), 0u);
    EXPECT_EQ(host_.end_seen, r.end_seen);
    EXPECT_EQ(flags()[0] & RZ_ROW_MODIFIED, RZ_ROW_MODIFIED);
    EXPECT_EQ(table(), kInitial);
  }
}

// The methods of the procedure tests: the update calls upd_emp with the
// original id, the new name, which it hands back changed, an expression's
// text and an unused argument; the delete calls del_b without arguments.
std::string procedure_source() {
  // The delete and update methods are procedures and the insert has none, so inserts would still
  // use generated text.
  return std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") + kColumns +
         " retrieve=\"SELECT id, name, qty, note FROM emp\" update=\"emp\""
         " delete.method=\"del_b\" delete.method.type=sp delete.method.arguments=()"
         " update.method=\"upd_emp\" update.method.type=sp"
         " update.method.arguments=((\"pid\", column=(\"id\", orig, in)),"
         " (\"pname\", column=(\"name\", new, inout)), (\"ptag\", expression=(\"'!'\")), (\"pnone\", unused)))\r\n";
}

TEST_F(Update, AProcedureMethodOnADriverWithoutCallsFailsAndRollsBack) {
  const std::string text = std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(") +
                           kColumns +
                           " retrieve=\"SELECT id, name, qty, note FROM emp\" update=\"emp\""
                           " update.method=\"upd_emp\" update.method.type=sp"
                           " update.method.arguments=((\"pid\", column=(\"id\", orig, in)),"
                           " (\"pname\", column=(\"name\", new, inout))))\r\n";
  ASSERT_NO_FATAL_FAILURE(make(text));
  // The generated DELETE runs first and is undone with the rest.
  rzDeleteRow(in_, 2, 0);
  // Row 0 is the first to call the procedure and fails; the change to row 1 below must not lead to
  // a second call.
  set_number(0, 3, 1);
  set_text(1, 2, "later");
  EXPECT_EQ(update(), -1);
  EXPECT_EQ(traced(21), std::vector<std::string>{"DELETE FROM emp WHERE id = 3 "});
  ASSERT_EQ(host_.dberrors.size(), 1u);
  // The error names the call that failed, though no generated statement text exists for a
  // procedure method.
  EXPECT_NE(host_.dberrors[0].find("execute upd_emp "), std::string::npos) << host_.dberrors[0];
  EXPECT_EQ(traced_count(249), 1u);
  EXPECT_EQ(traced_count(248), 0u);
  EXPECT_EQ(traced_count(6), 1u);  // rolled back
  EXPECT_EQ(table(), kInitial);
  EXPECT_EQ(flags(RZ_DELETE), std::vector<uint16_t>{0});
}

// The main road on PostgreSQL, as literals and bound: a delete, a changed
// key, an update with quotes, an insert with a null; the server's table
// afterwards and one statement per changed row.
TEST_F(Update, ThePostgreSQLTableFollowsTheChangedRows) {
  const PgServer& server = PgServer::get();
  // Without a reachable server the test is skipped with the reason instead of failing.
  if (!server.available()) GTEST_SKIP() << server.reason();
  struct Road {
    int bindMode;
    std::vector<std::string> prepared;  // 21 for literals, 243 bound
    size_t executions;
  } roads[] = {
      {-1,
       {"DELETE FROM emp WHERE id = 2 AND name = 'b''s' AND qty = 20 AND note = 'x' ",
        "DELETE FROM emp WHERE id = 3 AND name = 'c' AND qty = 30 AND note = 'y' ",
        "UPDATE emp SET name = 'o''k' WHERE id = 1 AND name = 'a' AND qty = 10 AND note IS NULL ",
        "INSERT INTO emp ( id, name, qty, note ) VALUES ( 7, 'c', 30, 'y' )",
        "INSERT INTO emp ( id, name, qty ) VALUES ( 4, 'd', 0.1 )"},
       5},
      {2,
       {"DELETE FROM emp WHERE id = ? AND name = ? AND qty = ? AND note = ? ",
        "DELETE FROM emp WHERE id = ? AND name = ? AND qty = ? AND note = ? ",
        "UPDATE emp SET name = ? WHERE id = ? AND name = ? AND qty = ? AND note IS NULL ",
        "INSERT INTO emp ( id, name, qty, note ) VALUES ( ?, ?, ?, ? )"},
       5},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.bindMode);
    if (&road != roads) {
      ASSERT_NO_FATAL_FAILURE(restart());
    }
    // Each road gets its own database, which is dropped when the loop body ends.
    PgDatabase db;
    ASSERT_EQ(db.created(), "");
    ASSERT_EQ(db.psql("CREATE TABLE emp (id integer PRIMARY KEY, name text, qty double precision, note text); "
                      "INSERT INTO emp VALUES (1, 'a', 10, NULL), (2, 'b''s', 20, 'x'), (3, 'c', 30, 'y')"),
              "");
    ASSERT_NO_FATAL_FAILURE(make(source(1, false), road.bindMode, &db));
    set_text(0, 2, "o'k");
    set_number(2, 1, 7);
    append({4, "d", 0.1, nullptr});
    rzDeleteRow(in_, 1, 0);
    EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
    EXPECT_EQ(db.psql("SELECT id, name, qty, note FROM emp ORDER BY id"), "1|o'k|10|\n4|d|0.1|\n7|c|30|y\n");
    if (road.bindMode < 0) {
      EXPECT_EQ(traced(21), road.prepared);
    } else {
      EXPECT_EQ(traced(243), road.prepared);
      EXPECT_EQ(traced_count(245), road.executions);
    }
    // The changed key counts as one update, next to the changed name, and not as a delete plus an
    // insert.
    EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), (std::vector<int32_t>{1, 2, 1}));
    // Closed here because the database goes away at the end of the loop body, before TearDown
    // runs. The null below keeps TearDown and restart() from disconnecting again.
    if (app_) DBI_Disconnect(app_);
    app_ = nullptr;
  }
}

// Stored procedures on PostgreSQL: a method without arguments, and an INOUT
// argument whose output the row takes over without becoming modified again.
TEST_F(Update, PostgreSQLProceduresTakeTheRowsArgumentsAndHandOutputsBack) {
  const PgServer& server = PgServer::get();
  if (!server.available()) GTEST_SKIP() << server.reason();
  PgDatabase db;
  ASSERT_EQ(db.created(), "");
  ASSERT_EQ(db.psql("CREATE TABLE emp (id integer PRIMARY KEY, name text, qty double precision, note text); "
                    "INSERT INTO emp VALUES (1, 'a', 10, NULL), (2, 'b''s', 20, 'x'), (3, 'c', 30, 'y'); "
                    "CREATE PROCEDURE del_b() LANGUAGE sql AS $$ DELETE FROM emp WHERE id = 2 $$; "
                    "CREATE PROCEDURE upd_emp(pid integer, INOUT pname text, ptag text, pnone integer) "
                    "LANGUAGE plpgsql AS $$ BEGIN pname := pname || ptag; "
                    "UPDATE emp SET name = pname, note = coalesce(pnone::text, 'none') WHERE id = pid; END $$"),
            "");
  ASSERT_NO_FATAL_FAILURE(make(procedure_source(), -1, &db));
  set_text(0, 2, "grown");
  rzDeleteRow(in_, 1, 0);
  EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
  // One call for the deleted row and one for the changed row; the untouched third row causes none.
  EXPECT_EQ(traced_count(248), 2u);
  // The procedure appends the expression's "!" to the new name grown. Its unused argument arrives
  // as null, so coalesce writes none into the note.
  EXPECT_EQ(db.psql("SELECT id, name, note FROM emp ORDER BY id"), "1|grown!|none\n3|c|y\n");
  const RZ_ITEM_CELL name = in_->row_store->primaryRows[0][2];
  ASSERT_NE(name, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name)), "grown!");
  // Storing the output changes the row's value after its statement, so it must not leave a flag
  // that would send the row again with the next update.
  EXPECT_EQ(flags()[0] & (RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED), 0);
  EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), (std::vector<int32_t>{0, 1, 1}));
}

}  // namespace

namespace {

// The main road of a control on SQLite and on PostgreSQL: its rows
// retrieved, sorted and filtered, items set, a row inserted and one
// deleted, then updated; the database holds exactly the control's rows,
// the filtered one untouched.
TEST_F(Update, TheMainRoadRetrievesSortsFiltersChangesAndUpdates) {
  const PgServer& server = PgServer::get();
  // SQLite runs first, so its part is checked even where the missing server then ends the test as
  // skipped.
  for (bool postgres : {false, true}) {
    SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
    if (postgres) {
      if (!server.available()) GTEST_SKIP() << server.reason();
      ASSERT_NO_FATAL_FAILURE(restart());
    }
    std::unique_ptr<PgDatabase> db;
    // Created before make() connects to it. For SQLite the pointer stays null, which makes make()
    // use the file from SetUp.
    if (postgres) {
      db = std::make_unique<PgDatabase>();
      ASSERT_EQ(db->created(), "");
      ASSERT_EQ(db->psql("CREATE TABLE emp (id integer PRIMARY KEY, name text, qty double precision, note text); "
                         "INSERT INTO emp VALUES (1, 'a', 10, NULL), (2, 'b''s', 20, 'x'), (3, 'c', 30, 'y')"),
                "");
    }
    ASSERT_NO_FATAL_FAILURE(make(source(1, false), 2, db.get()));
    // The rows come from the database this time.
    ASSERT_EQ(rzSendMessage(control_, 1329, 0, 0), 1);
    ASSERT_EQ(rzSendMessage(control_, 1306, 0, 0), 3);
    ASSERT_EQ(rzSendMessage(control_, 1309, 0, reinterpret_cast<LPARAM>("qty D")), 1);
    ASSERT_EQ(rzSendMessage(control_, 1308, 0, 0), 1);
    // Row 1 has qty 10, so this condition moves it to the filter buffer. Having no change, it must
    // cause no statement and keep its place in the table.
    ASSERT_EQ(rzSendMessage(control_, 1311, 0, reinterpret_cast<LPARAM>("qty > 10")), 0);
    ASSERT_EQ(rzSendMessage(control_, 1310, 0, 0), 1);
    RZ_ROW_STORE* s = in_->row_store;
    ASSERT_EQ(s->primaryCount, 2);  // 3 and 2, by qty descending; 1 filtered
    char name[32];
    ASSERT_GT(rzItemGet(s, in_->pool, in_->sub, RZ_PRIMARY, 0, 2, name, sizeof name), 0);
    EXPECT_STREQ(name, "c");
    set_text(0, 4, "changed");
    // Its qty of 5 would not pass the filter, but the filter is not applied again, so the row
    // stays among the primary rows.
    append({9, "new", 5, nullptr});
    // The row with id 2 already carries the deleted flag when it is deleted. The trace below must
    // still show a single DELETE for it.
    rzRowTrailer(s->primaryRows[1])->status |= RZ_ROW_DELETED;
    rzDeleteRow(in_, 1, 0);
    EXPECT_EQ(update(), 0) << (host_.dberrors.empty() ? "" : host_.dberrors[0]);
    EXPECT_EQ(std::vector<int32_t>(host_.end_counts, host_.end_counts + 3), (std::vector<int32_t>{1, 1, 1}));
    if (postgres) {
      // The same values as in the SQLite branch, written by another reader: psql prints 10 and an
      // empty null where Python prints 10.0 and None.
      EXPECT_EQ(db->psql("SELECT id, name, qty, note FROM emp ORDER BY id"), "1|a|10|\n3|c|30|changed\n9|new|5|\n");
    } else {
      EXPECT_EQ(table(), "1|a|10.0|None\n3|c|30.0|changed\n9|new|5.0|None\n");
    }
    // One statement per changed row, none else.
    EXPECT_EQ(traced(243), (std::vector<std::string>{
                               "DELETE FROM emp WHERE id = ? AND name = ? AND qty = ? AND note = ? ",
                               "UPDATE emp SET note = ? WHERE id = ? AND name = ? AND qty = ? AND note = ? ",
                               "INSERT INTO emp ( id, name, qty, note ) VALUES ( ?, ?, ?, ? )"}));
    // As the PostgreSQL database is dropped at the end of the loop body, its connection is closed
    // first, and the pointer is cleared against a second disconnect.
    if (app_) DBI_Disconnect(app_);
    app_ = nullptr;
  }
}

}  // namespace
