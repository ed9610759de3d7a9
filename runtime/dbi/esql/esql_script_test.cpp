// Embedded SQL as a script runs it: assembled routines of SQL instructions
// over an SQLite file, directly and through the trace driver, with the
// outcome fields read after each statement and the file read by the sqlite3
// tool, which sees a row only once it is committed.
#include <stdio.h>

#include <string>
#include <vector>

#include "../../vm/push/asm_run_fixture.h"
#include "esql_outcome_testing.h"
#include "obfield.h"
#include "obinst.h"

namespace {

using asmtest::word_of;

// The statements and cursor the routines name; each routine's locals:
// the transaction's address, three numbers and two texts.
const char* const kDecls =
    "  function long decls()\n"
    "    sql s_ins \"insert into t (id, n, s) values (?, ?, ?)\"\n"
    "    sql c_rows \"select id, s from t order by id\" name \"c_rows\" columns 2\n"
    "    sql s_fetch \"\" columns 2\n"
    "    sql s_sel \"select id from t\" select c_rows columns 1\n"
    "  end\n";

struct Step {
  const char* name;
  const char* body;
};
const Step kSteps[] = {
    {"connect", "push_local_var tr\n    dbstart"},
    {"create", "push_const_string \"create table t (id integer primary key, n int, s varchar(40))\"\n"
               "    push_local_var tr\n    dbexecuteimmed"},
    {"insert", "push_local_var li_a\n    push_local_var li_b\n    push_local_var ls_a\n    push_local_var tr\n"
               "    dbinsert s_ins, 3"},
    {"commit", "push_local_var tr\n    dbcommit"},
    {"rollback", "push_local_var tr\n    dbrollback"},
    {"bad", "push_const_string \"selec 1\"\n    push_local_var tr\n    dbexecuteimmed"},
    {"open", "push_local_var c_rows\n    push_local_var tr\n    dbopen 0"},
    {"fetch", "push_local_var_lv li_a\n    push_local_var_lv ls_a\n    push_local_var c_rows\n"
              "    push_local_var tr\n    dbfetch s_fetch, 2"},
    {"select", "push_local_var_lv li_a\n    push_local_var tr\n    dbselect s_sel, 0, 1"},
    {"disconnect", "push_local_var tr\n    dbstop"},
};

class EsqlScript : public asmtest::AsmRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    AsmRun::SetUp();
    std::string text = "class u_sql : nonvisualobject\n" + std::string(kDecls);
    for (const Step& s : kSteps)
      text += std::string("  function long ") + s.name +
              "()\n    local long tr, li_a, li_b\n    local string ls_a\n    cursor c_rows c_rows\n    " + s.body +
              "\n  end\n";
    assemble(text + "endclass\n");
    file_ = scratch_.file("script.db");
    const uint16_t cls = kvtest::system_class(ctx_, "transaction");
    trans_ = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, cls));
    ASSERT_NE(trans_, nullptr);
    esql::set_text_field(ctx_, trans_, RT_TRANS_DBMS, GetParam());
    esql::set_text_field(ctx_, trans_, RT_TRANS_DATABASE, file_.c_str());
    ob_set_int_field(ctx_, trans_, RT_TRANS_AUTOCOMMIT, 0);
  }
  void TearDown() override {
    rtdb_shutdown_transactions(ctx_);
    ob_destroy_obinst(ctx_, trans_);
    AsmRun::TearDown();
  }
  // Runs the step with the locals given (after the transaction).
  void step(const char* name, int32_t a = 0, int32_t b = 0, const char* s = nullptr) {
    const std::string r = std::string("u_sql.") + name;
    local(r, 0) = OT_DATA_NODE{word_of(trans_), 0x1D00, OT_LONG};
    local(r, 1) = OT_DATA_NODE{static_cast<uint32_t>(a), 0x1D00, OT_LONG};
    local(r, 2) = OT_DATA_NODE{static_cast<uint32_t>(b), 0x1D00, OT_LONG};
    ot_free_val_ptr(ctx_, &local(r, 3));
    local(r, 3) = s ? text_item(s) : null_of(OT_STRING);
    clear_stack();
    run(r);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u) << name;
  }
  esqltest::Outcome outcome() { return esqltest::outcome_of(ctx_, trans_); }
  // What the sqlite3 tool reads from the file.
  std::string sqlite3(const char* query) {
    const std::string command = "sqlite3 '" + file_ + "' \"" + query + "\" 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  }
  int32_t long_local(const char* r, uint16_t i) { return static_cast<int32_t>(local(std::string("u_sql.") + r, i).value); }
  std::string text_local(const char* r, uint16_t i) {
    const OT_DATA_NODE& item = local(std::string("u_sql.") + r, i);
    return (item.flags & OT_FLAG_NULL) ? "<null>" : asmtest::pointer_of<const char>(item.value);
  }

  std::string file_;
  OB_OBJECT* trans_ = nullptr;
};

using esqltest::message;
using esqltest::Outcome;
const Outcome kOk{0, 0, 0, ""};

TEST_P(EsqlScript, ARunOfStatementsLeavesItsOutcomesAndTheFileAsCommitted) {
  step("connect");
  EXPECT_EQ(outcome(), kOk);
  step("connect");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kConnected)}));

  step("create");
  EXPECT_EQ(outcome(), kOk);
  step("commit");
  // The text is a value, stored as it is, never a part of the statement.
  const char* hostile = "x'); DROP TABLE t; --";
  step("insert", 1, 5, hostile);
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(sqlite3("select count(*) from t"), "0\n");
  // COMMIT and ROLLBACK report the driver's row count, which is that of
  // the last statement before them.
  step("commit");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(sqlite3("select id, n, s from t"), std::string("1|5|") + hostile + "\n");

  step("insert", 2, 6, "rolled back");
  step("rollback");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(sqlite3("select count(*) from t"), "1\n");

  step("insert", 1, 7, "twice");
  EXPECT_EQ(outcome(), (Outcome{-1, -1555, 0, "UNIQUE constraint failed: t.id"}));
  step("bad");
  EXPECT_EQ(outcome(), (Outcome{-1, -1, 0, "near \"selec\": syntax error"}));

  step("insert", 2, 6, "second");
  step("commit");
  step("open");
  EXPECT_EQ(outcome(), kOk);
  step("fetch");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(long_local("fetch", 1), 1);
  EXPECT_EQ(text_local("fetch", 3), hostile);
  step("fetch");
  EXPECT_EQ(long_local("fetch", 1), 2);
  EXPECT_EQ(text_local("fetch", 3), "second");
  step("fetch", 99);
  EXPECT_EQ(outcome(), (Outcome{100, 1, 0, ""}));
  EXPECT_EQ(long_local("fetch", 1), 99);  // unchanged at the end

  // A SELECT INTO that finds two rows keeps the first and says so.
  step("select");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kManyRows)}));
  EXPECT_EQ(long_local("select", 1), 1);

  // COMMIT closes the cursor.
  step("commit");
  step("fetch");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kCursorNotOpen)}));

  step("disconnect");
  EXPECT_EQ(outcome(), kOk);
  step("commit");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, EsqlScript, ::testing::Values("SQLite", "Trace SQLite"));

}  // namespace
