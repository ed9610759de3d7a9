// Embedded SQL as a script runs it: assembled routines of SQL instructions
// over an SQLite file and over a PostgreSQL database of the test server,
// directly and through the trace driver, with the outcome fields read after
// each statement and the data read by the DBMS's own tool (sqlite3, psql),
// which sees a row only once it is committed.
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/instructions/asm_run_fixture.h"
#include "esql_ops.h"
#include "esql_outcome_testing.h"
#include "core/api/obfield.h"
#include "kvplat_base.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obconpool.h"
#include "core/api/obinvoke.h"
#include "core/api/obproto.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "pg_server.h"
#include "core/api/rterror.h"

// The description area's methods, exported by the runtime library.
extern "C" {
OBEXPORT int32_t OBAPI fnGetDynamicNumber(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnGetDynamicString(obThis* ctx, uint32_t argc);
}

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
    "    sql s_types \"insert into types values (?, ?, ?, ?, ?, ?, ?)\"\n"
    "    sql s_ublob \"updateblob b set data = ? where id = 1\"\n"
    "    sql s_sblob \"selectblob data from b where id = 1\"\n"
    "    sql d_dyn \"\" name \"d_dyn\" staging\n"
    "    sql s_dyn \"\" name \"d_dyn\" columns 2\n"
    "    sql p_rows \"select id, s from t\" name \"p_rows\" columns 2\n"
    "    sql c_dec \"select v, v, v, v from d order by k\" name \"c_dec\" columns 4\n"
    "    sql s_fetch4 \"\" columns 4\n"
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
    {"fetchproc", "push_local_var_lv li_a\n    push_local_var_lv ls_a\n    push_local_var p_rows\n"
                  "    push_local_var tr\n    dbfetch s_fetch, 2"},
    {"select", "push_local_var_lv li_a\n    push_local_var tr\n    dbselect s_sel, 0, 1"},
    {"disconnect", "push_local_var tr\n    dbstop"},
    {"types", "push_local_var li_int\n    push_local_var li_a\n    push_local_var_double ld\n"
              "    push_local_var_dec ldec\n    push_local_var ls_a\n    push_local_var ldt\n    push_local_var li_b\n"
              "    push_local_var tr\n    dbinsert s_types, 7"},
    {"updateblob", "push_local_var lb\n    push_local_var tr\n    dbupdateblob s_ublob, 0"},
    {"selectblob", "push_local_var_lv lb\n    push_local_var tr\n    dbselectblob s_sblob, 0, 1"},
    {"prepare", "push_local_var sa\n    push_local_var ls_a\n    push_local_var tr\n    dbprepare"},
    {"executedyn", "push_local_var sa\n    push_local_var li_a\n    push_local_var li_b\n    push_local_var ls_a\n"
                   "    dbexecutedyn s_fetch, 3"},
    {"opendyn", "push_local_var li_a\n    push_local_var d_dyn\n    push_local_var sa\n    dbopendyn s_dyn, 1"},
    {"fetchdyn", "push_local_var_lv li_a\n    push_local_var_lv ls_a\n    push_local_var d_dyn\n"
                 "    push_local_var sa\n    dbfetch s_dyn, 2"},
    {"describe", "push_local_var sa\n    push_local_var da\n    dbdescribe"},
    {"opendesc", "push_local_var da\n    push_local_var d_dyn\n    push_local_var sa\n    dbopendynwithdesc s_dyn"},
    {"fetchdesc", "push_local_var da\n    push_local_var d_dyn\n    push_local_var sa\n    dbfetchwithdesc s_dyn"},
    {"closedyn", "push_local_var d_dyn\n    push_local_var sa\n    dbclose"},
    {"opendec", "push_local_var c_dec\n    push_local_var tr\n    dbopen 0"},
    {"fetchdec", "push_local_var_lv ldec_2\n    push_local_var_lv ldec_0\n    push_local_var_lv ldec\n"
                 "    push_local_var_lv la\n    push_local_var c_dec\n    push_local_var tr\n    dbfetch s_fetch4, 4"},
    // ldec_2 = la + ldec_2, as a compiled sum of an any and a decimal.
    {"addany", "push_local_var_lv ldec_2\n    push_local_var_any la\n    push_local_var_dec ldec_2\n    add_any\n"
               "    cnv_any_to_dec 1\n    assign_dec 0"},
};

class EsqlScript : public asmtest::AsmRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    postgres_ = strstr(GetParam(), "PostgreSQL") != nullptr;
    if (postgres_ && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    AsmRun::SetUp();
    std::string text = "class u_sql : nonvisualobject\n" + std::string(kDecls);
    for (const Step& s : kSteps)
      text += std::string("  function long ") + s.name +
              "()\n    local long tr, li_a, li_b\n    local string ls_a\n    local blob lb\n    local long sa, da\n"
              "    local integer li_int\n    local double ld\n    local decimal ldec\n    local date ldt\n"
              "    local decimal{2} ldec_2\n    local decimal{0} ldec_0\n    local any la\n"
              "    cursor c_rows c_rows\n    cursor d_dyn d_dyn\n    procedure p_rows p_rows\n    cursor c_dec c_dec\n    " +
              s.body +
              "\n  end\n";
    // The transaction object is of a class of the application's own, which
    // can declare remote procedure functions.
    assemble(text + "endclass\nclass u_trans : transaction\nendclass\n");
    file_ = scratch_.file("script.db");
    trans_ = ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, asm_.classes.at("u_trans")));
    ASSERT_NE(trans_, nullptr);
    esql::set_text_field(ctx_, trans_, RT_TRANS_DBMS, GetParam());
    if (postgres_) {
      db_ = std::make_unique<PgDatabase>();
      ASSERT_EQ(db_->created(), "");
      const PgServer& server = PgServer::get();
      esql::set_text_field(ctx_, trans_, RT_TRANS_DATABASE, db_->name().c_str());
      esql::set_text_field(ctx_, trans_, RT_TRANS_SERVERNAME, server.servername().c_str());
      esql::set_text_field(ctx_, trans_, RT_TRANS_LOGID, server.user().c_str());
      esql::set_text_field(ctx_, trans_, RT_TRANS_LOGPASS, server.password().c_str());
    } else {
      esql::set_text_field(ctx_, trans_, RT_TRANS_DATABASE, file_.c_str());
    }
    ob_set_int_field(ctx_, trans_, RT_TRANS_AUTOCOMMIT, 0);
    staging_ = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, kvtest::system_class(ctx_, "dynamicstagingarea")));
    area_ = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, kvtest::system_class(ctx_, "dynamicdescriptionarea")));
    ASSERT_NE(staging_, nullptr);
    ASSERT_NE(area_, nullptr);
    // Held as variables hold them: a packet to a field lets go of its
    // reference when it is released.
    ob_insert_instance_ref(ctx_, trans_, &holders_[0]);
    ob_insert_instance_ref(ctx_, staging_, &holders_[1]);
    ob_insert_instance_ref(ctx_, area_, &holders_[2]);
  }
  void TearDown() override {
    if (!trans_) return;  // skipped before it began
    rtdb_shutdown_transactions(ctx_);
    for (const Step& s : kSteps)
      for (uint16_t i : {kText, kBlob, kDouble, kDecimal, kDate, kDecimal2, kDecimal0, kAny})
        ot_free_val_ptr(ctx_, &local(std::string("u_sql.") + s.name, i));
    for (uint32_t& holder : holders_) ob_clear_instance_ref(ctx_, &holder);
    AsmRun::TearDown();
    db_.reset();
  }
  // Locals of every step.
  enum : uint16_t { kTrans, kA, kB, kText, kBlob, kStaging, kArea, kInt, kDouble, kDecimal, kDate, kDecimal2, kDecimal0, kAny };
  OT_DATA_NODE& var(const char* name, uint16_t i) { return local(std::string("u_sql.") + name, i); }
  void set_var(const char* name, uint16_t i, OT_DATA_NODE value) {
    ot_free_val_ptr(ctx_, &var(name, i));
    var(name, i) = value;
  }
  // Runs the step with the locals given (after the transaction and the
  // areas); the typed locals keep what the test gave them.
  void step(const char* name, int32_t a = 0, int32_t b = 0, const char* s = nullptr, bool b_null = false) {
    const std::string r = std::string("u_sql.") + name;
    local(r, kTrans) = OT_DATA_NODE{word_of(trans_), 0x1D00, OT_LONG};
    local(r, kStaging) = OT_DATA_NODE{word_of(staging_), 0x1D00, OT_LONG};
    local(r, kArea) = OT_DATA_NODE{word_of(area_), 0x1D00, OT_LONG};
    local(r, kA) = OT_DATA_NODE{static_cast<uint32_t>(a), 0x1D00, OT_LONG};
    local(r, kB) = OT_DATA_NODE{static_cast<uint32_t>(b), static_cast<uint16_t>(b_null ? 0x1D01 : 0x1D00), OT_LONG};
    set_var(name, kText, s ? text_item(s) : null_of(OT_STRING));
    clear_stack();
    run(r);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u) << name;
  }
  esqltest::Outcome outcome() { return esqltest::outcome_of(ctx_, trans_); }
  // Everything the stream holds (nothing for none).
  static std::string read_all(FILE* f) {
    std::string out;
    char buf[512];
    while (f && fgets(buf, sizeof buf, f)) out += buf;
    return out;
  }
  // What the DBMS's own tool reads: sqlite3 from the file, psql from the
  // database; the second text is psql's where the two dialects differ.
  std::string read(const char* query, const char* psql_query = nullptr) {
    if (postgres_) return db_->psql(psql_query ? psql_query : query);
    const std::string command = "sqlite3 '" + file_ + "' \"" + query + "\" 2>&1";
    FILE* p = popen(command.c_str(), "r");
    const std::string out = read_all(p);
    if (p) pclose(p);
    return out;
  }
  // The SQLite text or the PostgreSQL one.
  const char* dialect(const char* sqlite, const char* postgresql) const { return postgres_ ? postgresql : sqlite; }
  // Format 1 with the text.
  void run_text(const char* text) { esql::executeimmed(ctx_, text, trans_); }
  std::string read_log() {
    FILE* f = fopen((std::string(kvplat_windows_dir()) + "/dbtrace.log").c_str(), "r");
    const std::string out = read_all(f);
    if (f) fclose(f);
    return out;
  }
  // The description area's methods as a script calls them.
  OT_STACK_NODE call_area(int32_t(OBAPI* method)(obThis*, uint32_t), int16_t index) {
    OT_DATA_NODE arg{static_cast<uint16_t>(index), 0x0500, OT_INTEGER};
    ot_set_arglist(ctx_, &arg, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, area_);
    EXPECT_EQ(method(ctx_, 1), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return *ot_get_return_value(ctx_, &group);
  }
  double dynamic_number(int16_t index) {
    const OT_STACK_NODE r = call_area(fnGetDynamicNumber, index);
    return (r.item.flags & OT_FLAG_NULL) ? -99.0 : *asmtest::pointer_of<double>(r.item.value);
  }
  std::string dynamic_string(int16_t index) {
    const OT_STACK_NODE r = call_area(fnGetDynamicString, index);
    return (r.item.flags & OT_FLAG_NULL) ? "<null>" : asmtest::pointer_of<const char>(r.item.value);
  }
  int32_t long_local(const char* r, uint16_t i) { return static_cast<int32_t>(local(std::string("u_sql.") + r, i).value); }
  std::string text_local(const char* r, uint16_t i) {
    const OT_DATA_NODE& item = local(std::string("u_sql.") + r, i);
    return (item.flags & OT_FLAG_NULL) ? "<null>" : asmtest::pointer_of<const char>(item.value);
  }

  // Declares a remote procedure function of the transaction's class: its
  // return type, parameters (type, passing mode, array) and alias.
  struct RemoteParm {
    uint16_t type, mode;
    bool array = false;
  };
  void declare_remote(const char* name, uint16_t ret, std::vector<RemoteParm> params, const char* alias = nullptr) {
    std::vector<OB_PARAM_DESC> descs;
    for (const RemoteParm& p : params)
      descs.push_back(OB_PARAM_DESC{OB_NO_INDEX, OB_NO_INDEX, p.type,
                                    static_cast<uint16_t>((p.mode << OB_PARM_MODE_SHIFT) | (p.array ? OB_PARM_ARRAY : 0))});
    OB_GROUP* group = asm_.group;
    const uint16_t cls = asm_.classes.at("u_trans");
    int status = -1;
    ob_type_proto_add(ctx_, group, cls, name, 0, ret, OB_NO_INDEX, descs.data(), static_cast<uint32_t>(descs.size()),
                      OB_PKIND_REMOTE, nullptr, alias, 0, 0, OB_LEVEL_PUBLIC, 1, 1, OB_NO_INDEX, 0, &status);
    ASSERT_EQ(status, 0) << name;
    ASSERT_EQ(ob_build_proto_vtable(ctx_, group, ob_get_class_entry(ctx_, &group, cls)), 1);
  }
  // Calls it on the transaction object through the invoke path: its code;
  // the runtime error raised goes to *error.
  int32_t call_remote(const char* name, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* result, int32_t* error) {
    OB_GROUP* group = asm_.group;
    const uint16_t cls = asm_.classes.at("u_trans");
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, cls);
    const OB_PROTO_ENTRY* entry = nullptr;
    for (uint16_t k = 0; k < def->header->protos; ++k)
      if (strcmp(reinterpret_cast<const char*>(OB_CONST_ADDR(group->type_table->proto_names,
                                                             def->proto_list[k].record->name)),
                 name) == 0)
        entry = &def->proto_list[k];
    EXPECT_NE(entry, nullptr) << name;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    const int32_t code = ob_invoke_runtime_class(ob_get_runtime_class(ctx_, group, cls), ctx_, trans_,
                                                 entry ? entry->record->slot : 0, static_cast<uint16_t>(args.size()),
                                                 args.data(), result);
    *error = ctx_->rt_error_id;
    ctx_->stop = 0;
    return code;
  }

  bool postgres_ = false;
  std::unique_ptr<PgDatabase> db_;
  std::string file_;
  OB_OBJECT* trans_ = nullptr;
  OB_OBJECT* staging_ = nullptr;
  OB_OBJECT* area_ = nullptr;
  uint32_t holders_[3] = {};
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
  EXPECT_EQ(read("select count(*) from t"), "0\n");
  // COMMIT and ROLLBACK report the rows they affect themselves: none.
  step("commit");
  EXPECT_EQ(outcome(), kOk);
  EXPECT_EQ(read("select id, n, s from t"), std::string("1|5|") + hostile + "\n");

  step("insert", 2, 6, "rolled back");
  step("rollback");
  EXPECT_EQ(outcome(), kOk);
  EXPECT_EQ(read("select count(*) from t"), "1\n");

  // The DBMS's own failures; inside the transaction they fail alone.
  step("insert", 1, 7, "twice");
  EXPECT_EQ(outcome(), postgres_ ? (Outcome{-1, -23505, 0,
                                            "SQLSTATE 23505: duplicate key value violates unique constraint \"t_pkey\""})
                                 : (Outcome{-1, -1555, 0, "UNIQUE constraint failed: t.id"}));
  step("bad");
  EXPECT_EQ(outcome(), postgres_ ? (Outcome{-1, -42601, 0, "SQLSTATE 42601: syntax error at or near \"selec\""})
                                 : (Outcome{-1, -1, 0, "near \"selec\": syntax error"}));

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
  // A procedure never executed has nothing to fetch from.
  step("fetchproc");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kProcNotExecuted)}));

  step("disconnect");
  EXPECT_EQ(outcome(), kOk);
  step("commit");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
  if (strncmp(GetParam(), "Trace ", 6) == 0) {
    // The log shows the statement with its markers, never the value.
    const std::string log = read_log();
    EXPECT_NE(log.find(dialect("insert into t (id, n, s) values (:1, :2, :3)", "insert into t (id, n, s) values (?, ?, ?)")),
              std::string::npos);
    EXPECT_EQ(log.find("DROP TABLE"), std::string::npos);
  }
}

TEST_P(EsqlScript, HostVariablesOfEachTypeBlobsAndTheCacheCounts) {
  esql::set_text_field(ctx_, trans_, RT_TRANS_DBPARM, "SQLCache=10");
  step("connect");
  // Japanese text is code page 932 in the script and UTF-8 in the file.
  const char* japanese = "\x93\xfa\x96\x7b";
  const std::string create = std::string("create table types (i int, l bigint, d ") +
                             dialect("double", "double precision") +
                             ", dec decimal(10,3), s varchar(20), dt date, n bigint)";
  set_var("types", kInt, OT_DATA_NODE{static_cast<uint16_t>(-5), 0x0500, OT_INTEGER});
  set_var("types", kDouble, double_item(2.5));
  set_var("types", kDecimal, dec_item("-12.125"));
  SH_TIME date{0, 124, 0, 31, SH_NO_TIME, 0, 0, 0};
  set_var("types", kDate, OT_DATA_NODE{word_of(lvalue_block(&date, sizeof date)), 0x0D00, OT_DATE});
  run_text(create.c_str());
  step("types", 70000, 0, japanese, true);
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  step("commit");
  EXPECT_EQ(read("select i, l, d, dec, s, dt, coalesce(n, -1) from types"),
            "-5|70000|2.5|-12.125|\xe6\x97\xa5\xe6\x9c\xac|2024-01-31|-1\n");

  // Blobs: an empty one is refused before anything is sent.
  run_text(dialect("create table b (id integer primary key, data blob)",
                   "create table b (id integer primary key, data bytea)"));
  run_text("insert into b values (1, null)");
  set_var("updateblob", kBlob, blob_item(""));
  step("updateblob");
  EXPECT_EQ(outcome(), (Outcome{-1, 0, 0, message(esql::kEmptyBlob)}));
  set_var("updateblob", kBlob, blob_item(std::string("a\0b", 3)));
  step("updateblob");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  step("commit");
  EXPECT_EQ(read("select hex(data) from b", "select encode(data, 'hex') from b"), "610062\n");
  set_var("selectblob", kBlob, null_of(OT_BLOB));
  step("selectblob");
  EXPECT_EQ(outcome().sqlcode, 0);
  const OT_DATA_NODE& read = var("selectblob", kBlob);
  ASSERT_FALSE(read.flags & OT_FLAG_NULL);
  EXPECT_EQ(std::string(asmtest::pointer_of<const char>(read.value) + 4, 3), std::string("a\0b", 3));

  // Five equal inserts: one prepare, four found in the cache.
  step("create");
  for (int id = 10; id < 15; ++id) {
    step("insert", id, 1, "cached");
    EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  }
  step("disconnect");
  const std::string statistics = esql::text_field(ctx_, trans_, RT_TRANS_SQLRETURNDATA);
  EXPECT_EQ(statistics.rfind("4 Cache Hits,", 0), 0u) << statistics;
}

// A fetched decimal keeps the places its variable declares (none declared:
// all of them); an any variable takes the column's text as a string, which
// an any sum with a decimal refuses, naming both types.
TEST_P(EsqlScript, FetchedValuesTakeTheirVariablesPlacesAndAnAnyTheText) {
  step("connect");
  run_text("create table d (k int, v decimal(10,2))");
  run_text("insert into d values (1, 98765.43)");
  run_text("insert into d values (2, null)");
  step("commit");
  // Two rows: the value, then NULL.
  step("opendec");
  ASSERT_EQ(outcome(), kOk);
  step("fetchdec");
  ASSERT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  const struct {
    uint16_t local;
    const char* text;
  } decimals[] = {{kDecimal2, "98765.43"}, {kDecimal0, "98765"}, {kDecimal, "98765.43"}};
  for (const auto& d : decimals) {
    const OT_DATA_NODE& v = var("fetchdec", d.local);
    ASSERT_EQ(+v.type, OT_DECIMAL) << d.local;
    ASSERT_FALSE(v.flags & OT_FLAG_NULL) << d.local;
    char text[SHDEC_TEXT_SIZE] = "";
    ASSERT_NE(ConvDecimalToAscii(text, asmtest::pointer_of<SH_DEC>(v.value)), nullptr);
    EXPECT_STREQ(text, d.text) << d.local;
  }
  const OT_DATA_NODE& any = var("fetchdec", kAny);
  ASSERT_EQ(+any.type, OT_STRING);
  ASSERT_FALSE(any.flags & OT_FLAG_NULL);
  EXPECT_STREQ(asmtest::pointer_of<const char>(any.value), "98765.43");

  // The sum of the any and a decimal, as compiled.
  set_var("addany", kAny, any);
  var("fetchdec", kAny) = null_of(OT_ANY);
  set_var("addany", kDecimal2, dec_item("1.5"));
  ctx_->rt_error_id = 0;
  clear_stack();
  run("u_sql.addany");
  clear_stack();
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_MISMATCH);
  const char* error = rt_vm_state(ctx_)->rt_error_text;
  ASSERT_NE(error, nullptr);
  EXPECT_NE(strstr(error, " : string "), nullptr) << error;
  EXPECT_NE(strstr(error, " decimal"), nullptr) << error;
  ctx_->stop = 0;

  // The NULL row: every variable NULL, the any a NULL string.
  step("fetchdec");
  ASSERT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  for (uint16_t local : {kDecimal2, kDecimal0, kDecimal, kAny})
    EXPECT_TRUE(var("fetchdec", local).flags & OT_FLAG_NULL) << local;
  EXPECT_EQ(+var("fetchdec", kAny).type, OT_STRING);
}

TEST_P(EsqlScript, DynamicSqlInItsFourFormats) {
  step("connect");
  step("create");
  step("commit");
  // Format 2: a prepared text executed with host variables.
  step("prepare", 0, 0, "insert into t (id, n, s) values (?, ?, ?)");
  EXPECT_EQ(ob_get_int_field(ctx_, staging_, RT_SA_NUMPARMS) & 0xFFFF, 3);
  step("executedyn", 1, 5, "one");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  step("executedyn", 2, 6, "two");
  step("executedyn", 3, 7);
  EXPECT_EQ(read("select count(*) from t"), "0\n");
  step("commit");
  EXPECT_EQ(read("select count(*) from t"), "3\n");

  // Format 3: a dynamic cursor with a host variable.
  step("prepare", 0, 0, "select id, s from t where id > ? order by id");
  step("opendyn", 1);
  EXPECT_EQ(outcome(), kOk);
  step("fetchdyn");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(var("fetchdyn", kA).value, 2u);
  EXPECT_EQ(std::string(asmtest::pointer_of<const char>(var("fetchdyn", kText).value)), "two");
  step("closedyn");
  EXPECT_EQ(outcome(), kOk);

  // Format 4: described, opened and fetched through the description area.
  step("prepare", 0, 0, "select id, s from t order by id");
  step("describe");
  EXPECT_EQ(outcome(), kOk);
  EXPECT_EQ(ob_get_int_field(ctx_, area_, RT_DA_NUMINPUTS) & 0xFFFF, 0);
  EXPECT_EQ(ob_get_int_field(ctx_, area_, RT_DA_NUMOUTPUTS) & 0xFFFF, 2);
  EXPECT_EQ(ot_get_field_item_lv(ctx_, area_, RT_DA_OUTPARMTYPE, 0)->value & 0xFFFF, RT_PARM_LONG);
  EXPECT_EQ(ot_get_field_item_lv(ctx_, area_, RT_DA_OUTPARMTYPE, 1)->value & 0xFFFF, RT_PARM_STRING);
  step("opendesc");
  EXPECT_EQ(outcome(), kOk);
  step("fetchdesc");
  EXPECT_EQ(outcome(), (Outcome{0, 0, 1, ""}));
  EXPECT_EQ(ot_get_field_item_lv(ctx_, area_, RT_DA_OUTPUTS + RT_PARM_LONG, 0)->value, 1u);
  EXPECT_STREQ(asmtest::pointer_of<const char>(
                   ot_get_field_item_lv(ctx_, area_, RT_DA_OUTPUTS + RT_PARM_STRING, 1)->value),
               "one");
  step("fetchdesc");
  EXPECT_EQ(ot_get_field_item_lv(ctx_, area_, RT_DA_OUTPUTS + RT_PARM_LONG, 0)->value, 2u);
  EXPECT_EQ(rt_sql_array_bound(ctx_, area_, RT_DA_OUTPARMTYPE), 2);
  // The script reads the columns through the area's methods.
  EXPECT_EQ(dynamic_number(1), 2.0);
  EXPECT_EQ(dynamic_string(2), "two");
}

// Stored procedures called as remote procedure functions of the transaction
// object: refused unconnected and where the driver has no remote procedure
// calls; on PostgreSQL a decimal result, a by-reference text, a NULL output
// and a NULL argument, under the declared alias.
TEST_P(EsqlScript, RemoteProcedureFunctionsCallStoredProcedures) {
  declare_remote("of_price", OT_DECIMAL, {}, "price_of");
  declare_remote("of_upper", OT_VOID, {{OT_STRING, OB_PASS_REF}}, "upper_of");
  declare_remote("of_exclaim", OT_VOID, {{OT_STRING, OB_PASS_REF}}, "exclaim");
  declare_remote("of_forget", OT_VOID, {{OT_STRING, OB_PASS_REF}}, "forget");
  declare_remote("of_nvl", OT_INTEGER, {{OT_INTEGER, OB_PASS_VALUE}}, "nvl_of");
  declare_remote("of_missing", OT_LONG, {{OT_LONG, OB_PASS_VALUE}});
  declare_remote("of_picture", OT_VOID, {{OT_BLOB, OB_PASS_VALUE}}, "picture");
  declare_remote("of_list", OT_VOID, {{OT_LONG, OB_PASS_VALUE, true}}, "list");
  OT_DATA_NODE result{};
  int32_t error = 0;
  EXPECT_EQ(call_remote("of_price", {}, &result, &error), OB_E_FAIL);
  EXPECT_EQ(error, esql::kNotConnected);
  step("connect");
  if (!postgres_) {
    EXPECT_EQ(call_remote("of_price", {}, &result, &error), OB_E_FAIL);
    EXPECT_EQ(error, RT_ERR_NO_RPC);
    return;
  }
  run_text("create function price_of() returns numeric language sql as $$ select 12.34 $$");
  run_text("create procedure upper_of(inout s text) language plpgsql as $$ begin s := upper(s); end $$");
  run_text("create procedure exclaim(inout s text) language plpgsql as $$ begin s := s || '!'; end $$");
  run_text("create procedure forget(inout s text) language plpgsql as $$ begin s := null; end $$");
  run_text("create function nvl_of(x integer) returns integer language sql as $$ select coalesce(x, -1) $$");
  EXPECT_EQ(outcome(), kOk);

  EXPECT_EQ(call_remote("of_price", {}, &result, &error), OB_S_OK);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(outcome(), kOk);
  ASSERT_EQ(result.type, OT_DECIMAL);
  SH_DEC expected{};
  ConvAsciiToDecimal(&expected, "12.34");
  // Held in the return slot's own room.
  EXPECT_EQ(memcmp(asmtest::pointer_of<SH_DEC>(result.value), &expected, sizeof expected), 0);

  // An output text comes back within the argument's own buffer: a longer
  // one is cut to it.
  for (const auto& [routine, after] :
       {std::pair{"of_upper", "ABC"}, std::pair{"of_exclaim", "abc"}, std::pair{"of_forget", "<null>"}}) {
    OT_DATA_NODE text = text_item("abc");
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &text, OB_NO_GROUP);
    EXPECT_EQ(call_remote(routine, {OT_DATA_NODE{word_of(packet), static_cast<uint16_t>(text.flags | OT_PASS_REFPAK),
                                                 OT_STRING}},
                          &result, &error),
              OB_S_OK)
        << routine;
    EXPECT_EQ(outcome(), kOk) << routine;
    EXPECT_EQ((text.flags & OT_FLAG_NULL) ? std::string("<null>") : asmtest::pointer_of<const char>(text.value), after);
    ot_release_refpak(ctx_, packet);
    ot_free_val_ptr(ctx_, &text);
  }

  EXPECT_EQ(call_remote("of_nvl", {OT_DATA_NODE{0, 0x0501, OT_INTEGER}}, &result, &error), OB_S_OK);
  EXPECT_EQ(static_cast<int16_t>(result.value), -1);
  EXPECT_EQ(call_remote("of_nvl", {OT_DATA_NODE{7, 0x0500, OT_INTEGER}}, &result, &error), OB_S_OK);
  EXPECT_EQ(static_cast<int16_t>(result.value), 7);

  // A function takes its IN and INOUT parameters as arguments, and its OUT
  // and INOUT ones come back from its row; a procedure takes every one.
  run_text("create function halves(x integer, out half integer, out rest integer) language sql as "
           "$$ select x / 2, x % 2 $$");
  run_text("create function scaled(inout v integer, factor integer) language sql as $$ select v * factor $$");
  run_text("create function rest_of(out rest integer, x integer) language sql as $$ select x % 3 $$");
  run_text("create procedure doubled(x integer, out y integer) language plpgsql as $$ begin y := 2 * x; end $$");
  EXPECT_EQ(outcome(), kOk);
  const RemoteParm in{OT_LONG, OB_PASS_VALUE}, out{OT_LONG, OB_PASS_REF};
  const struct {
    const char* routine;
    std::vector<RemoteParm> params;
    std::vector<int32_t> args, after;  // by-reference ones are variables
  } calls[] = {
      {"halves", {in, out, out}, {7, 0, 0}, {7, 3, 1}},
      {"scaled", {out, in}, {5, 3}, {15, 3}},
      {"rest_of", {out, in}, {0, 8}, {2, 8}},
      {"doubled", {in, out}, {21, 0}, {21, 42}},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.routine);
    const std::string routine = std::string("of_") + c.routine;
    declare_remote(routine.c_str(), OT_VOID, c.params, c.routine);
    std::vector<OT_DATA_NODE> variables, args;
    for (int32_t v : c.args) variables.push_back(OT_DATA_NODE{static_cast<uint32_t>(v), 0x1D00, OT_LONG});
    std::vector<OT_REFPAK*> packets;
    for (size_t i = 0; i < c.params.size(); ++i) {
      if (c.params[i].mode != OB_PASS_REF) {
        args.push_back(variables[i]);
        continue;
      }
      packets.push_back(ot_build_simple_refpak(ctx_, &variables[i], OB_NO_GROUP));
      args.push_back(OT_DATA_NODE{word_of(packets.back()), static_cast<uint16_t>(0x1D00 | OT_PASS_REFPAK), OT_LONG});
    }
    EXPECT_EQ(call_remote(routine.c_str(), args, &result, &error), OB_S_OK);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(outcome(), kOk);
    std::vector<int32_t> after;
    for (const OT_DATA_NODE& v : variables) after.push_back(static_cast<int32_t>(v.value));
    EXPECT_EQ(after, c.after);
    for (OT_REFPAK* packet : packets) ot_release_refpak(ctx_, packet);
  }

  // What is refused before anything is sent: an empty blob, and arrays,
  // which the driver does not take.
  run_text("create table seen(what text)");
  run_text("create procedure picture(b bytea) language sql as $$ insert into seen values ('picture') $$");
  run_text("create procedure list(l integer[]) language sql as $$ insert into seen values ('list') $$");
  EXPECT_EQ(call_remote("of_picture", {blob_item("")}, &result, &error), OB_E_FAIL);
  EXPECT_EQ(error, 25008);
  EXPECT_EQ(call_remote("of_list", {OT_DATA_NODE{1, 0x1D00, OT_LONG}}, &result, &error), OB_E_FAIL);
  EXPECT_EQ(error, 25007);
  EXPECT_EQ(call_remote("of_picture", {blob_item(std::string("a\0b", 3))}, &result, &error), OB_S_OK);
  step("commit");
  EXPECT_EQ(read("select string_agg(what, ',') from seen"), "picture\n");

  // A failure of the database is no runtime error: it is in the outcome.
  EXPECT_EQ(call_remote("of_missing", {OT_DATA_NODE{1, 0x1D00, OT_LONG}}, &result, &error), OB_S_OK);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(outcome().sqlcode, -1);
  EXPECT_EQ(outcome().sqldbcode, -42883);
  EXPECT_EQ(outcome().sqlerrtext.rfind("SQLSTATE 42883: function of_missing(", 0), 0u) << outcome().sqlerrtext;
}

INSTANTIATE_TEST_SUITE_P(Drivers, EsqlScript,
                         ::testing::Values("SQLite", "Trace SQLite", "PostgreSQL", "Trace PostgreSQL"));

}  // namespace
