// The connection and SQL methods on a control retrieved over SQLite: the
// log-on fields copied from a transaction object into the control and back
// (passwords too, though the control shows them masked), a connected
// transaction attached and detached, refusals in a protected session; the
// last database error, cancel, the previewed statement read and replaced,
// the row and buffer of an update statement, the update flags cleared.
#include <gtest/gtest.h>

#include <string>

#include "api/api/rzscript.h"
#include "control_methods_fixture.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "kvscriptargs.h"
#include "kvsysslots.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzupdate.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using namespace retrievetest;

// The fields of a transaction object the methods copy, and three they
// leave alone.
constexpr uint32_t kDbms = KV_SYSFIELD_TRANSACTION_DBMS, kSqlcode = KV_SYSFIELD_TRANSACTION_SQLCODE,
                   kSqlerrtext = KV_SYSFIELD_TRANSACTION_SQLERRTEXT, kLock = KV_SYSFIELD_TRANSACTION_LOCK;
constexpr uint32_t kCopied[] = {KV_SYSFIELD_TRANSACTION_DBMS,       KV_SYSFIELD_TRANSACTION_DATABASE,
                                KV_SYSFIELD_TRANSACTION_USERID,     KV_SYSFIELD_TRANSACTION_DBPASS,
                                KV_SYSFIELD_TRANSACTION_LOGID,      KV_SYSFIELD_TRANSACTION_LOGPASS,
                                KV_SYSFIELD_TRANSACTION_SERVERNAME, KV_SYSFIELD_TRANSACTION_DBPARM};

std::string trans_source() {
  return source(
      "column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      "column=(type=char(40) name=t dbname=\"t\" update=yes) "
      "retrieve=\"SELECT id, t FROM t ORDER BY id\" update=\"t\" updatewhere=0");
}

class TransMethods : public rztest::ControlMethodsTest<retrievetest::PythonRowsTest<3>, 3> {
 protected:
  void SetUp() override {
    ControlMethodsTest::SetUp();
    open(trans_source());
  }
  std::string field(OB_OBJECT* transaction, uint32_t index) {
    const char* text = static_cast<const char*>(ob_get_ptr_field(session_->ctx(), transaction, index));
    return text ? text : "(none)";
  }
  void set_field(OB_OBJECT* transaction, uint32_t index, const char* text) {
    ob_set_ptr_field(session_->ctx(), transaction, index, ob_dup_string_in_pool(session_->ctx(), text, nullptr));
  }
  OT_DATA_NODE object(OB_OBJECT* transaction) { return ScriptCall::objectv(transaction, KV_SYSCLASS_TRANSACTION); }
};

TEST_F(TransMethods, SetTransThenGetTransGivesTheEightFieldsBackAndNoOtherField) {
  OB_OBJECT* from = call_->transaction(nullptr);
  OB_OBJECT* to = call_->transaction(nullptr);
  ASSERT_TRUE(from && to);
  const char* values[] = {"SQLite", "orders.db",  "scott",   "db secret",
                          "logger", "log secret", "server1", "DisableBind=1"};
  for (size_t i = 0; i < 8; ++i) set_field(from, kCopied[i], values[i]);
  set_field(to, kLock, "RU");
  EXPECT_EQ(integer(RZ_SetTrans, {object(from)}), 1);
  // The control shows its passwords masked, as before.
  char shown[16] = {};
  ASSERT_EQ(rzGetDBlogpass(control_, shown, sizeof shown), 0);
  EXPECT_STREQ(shown, "********");
  ASSERT_EQ(rzGetDBvendor(control_, shown, sizeof shown), 0);
  EXPECT_STREQ(shown, "SQLite");

  const ScriptResult r = run(RZ_GetTrans, {object(to)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(r.error, 0);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(field(to, kCopied[i]), values[i]) << kCopied[i];
  EXPECT_EQ(field(to, kLock), "RU");

  // A NULL object: -1 and no error, nothing written.
  set_field(to, kDbms, "kept");
  const ScriptResult null_object = run(RZ_GetTrans, {ScriptCall::objectv(nullptr, KV_SYSCLASS_TRANSACTION)});
  EXPECT_EQ(static_cast<int16_t>(null_object.item.value), -1);
  EXPECT_EQ(null_object.error, 0);
  EXPECT_EQ(integer(RZ_GetTrans, {object(to)}, call_->datastore()), -1) << "no window";
  EXPECT_EQ(field(to, kDbms), "kept");
}

TEST_F(TransMethods, AControlWithoutLogOnFieldsGivesEmptyTextsAndTakesNone) {
  DestroyWindow(control_);
  make_control(source("column=(type=long name=id dbname=\"id\") column=(type=char(40) name=t dbname=\"t\")"));
  child_ = call_->child(control_);
  OB_OBJECT* transaction = call_->transaction(nullptr);
  for (uint32_t index : kCopied) set_field(transaction, index, "stale");
  // The setters refuse, and the answer is still 1.
  EXPECT_EQ(integer(RZ_SetTrans, {object(transaction)}), 1);
  EXPECT_EQ(integer(RZ_GetTrans, {object(transaction)}), 1);
  for (uint32_t index : kCopied) EXPECT_EQ(field(transaction, index), "") << index;
}

TEST_F(TransMethods, AttachingAConnectedTransactionAndRefusals) {
  // Retrieved through the fixture's block; detached, the control has none.
  EXPECT_EQ(integer(RZ_ResetTransObject, {}), 1);
  EXPECT_EQ(in_->row_store->transaction, nullptr);
  OB_OBJECT* connected = call_->transaction(t_);
  EXPECT_EQ(integer(RZ_SetTransObject, {object(connected)}), 1);
  EXPECT_EQ(in_->row_store->transaction, t_);
  EXPECT_EQ(retrieve(), 3);

  // Never connected: -1, and the transaction carries the not-connected
  // error.
  OB_OBJECT* unconnected = call_->transaction(nullptr);
  EXPECT_EQ(integer(RZ_SetTransObject, {object(unconnected)}), -1);
  EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(ob_get_ptr_field(session_->ctx(), unconnected, kSqlcode))),
            -1);
  EXPECT_EQ(field(unconnected, kSqlerrtext), cp932("トランザクションが接続されていません。"));
  EXPECT_EQ(in_->row_store->transaction, t_) << "the attached one stays";

  // A NULL object reference: error 20502.
  for (auto method : {RZ_SetTransObject, RZ_SetTrans}) {
    const ScriptResult r = run(method, {ScriptCall::objectv(nullptr, KV_SYSCLASS_TRANSACTION)});
    EXPECT_EQ(r.error, 20502);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  }

  // A protected session refuses the three with their names, reading no
  // argument; GetTrans runs.
  session_->protect(0x4);
  const struct {
    int32_t(KVAPI* method)(obThis*, uint32_t);
    const char* name;
  } refused[] = {
      {RZ_SetTrans, "SetTrans"}, {RZ_SetTransObject, "SetTransObject"}, {RZ_ResetTransObject, "ResetTransObject"}};
  for (const auto& m : refused) {
    const ScriptResult r = run(m.method, {object(connected)});
    EXPECT_EQ(r.code, 0) << m.name;
    EXPECT_EQ(r.error, 20569) << m.name;
    EXPECT_NE(r.error_text.find(m.name), std::string::npos) << r.error_text;
    EXPECT_FALSE(r.set);
  }
  EXPECT_EQ(in_->row_store->transaction, t_);
  EXPECT_EQ(integer(RZ_GetTrans, {object(unconnected)}), 1);
  session_->protect(0);
  call_->detach(connected);
}

TEST_F(TransMethods, TheLastDatabaseErrorAndCancel) {
  ScriptResult r = run(RZ_DBErrorCode, {});
  EXPECT_EQ(uint16_t(r.item.type), OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 0);
  EXPECT_EQ(run(RZ_DBErrorMessage, {}).text, "");
  EXPECT_EQ(integer(RZ_DBCancel, {}), -1) << "nothing is running";

  // While the host hears of a failed statement: its code and text.
  in_->row_store->select = kvstg_strdup(in_->pool, "SELECT nothing FROM nowhere", in_->sub);
  int32_t code = 0;
  std::string message, kept;
  Reaction reaction = answering(1);
  reaction.during = [&] {
    code = whole(RZ_DBErrorCode, {});
    message = run(RZ_DBErrorMessage, {}).text;
    kept = in_->row_store->dbErrorText ? in_->row_store->dbErrorText : "(none)";
    EXPECT_EQ(code, in_->row_store->dbErrorCode);
  };
  host_.reactions[RZ_NOTIFY_DBERROR] = reaction;
  EXPECT_LT(retrieve(), 0);
  EXPECT_NE(code, 0);
  EXPECT_EQ(message, kept);
  EXPECT_NE(message.find("nothing"), std::string::npos) << message;

  OB_OBJECT* store = call_->datastore();
  EXPECT_EQ(whole(RZ_DBErrorCode, {}, store), 0);
  EXPECT_EQ(run(RZ_DBErrorMessage, {}, store).text, "");
  EXPECT_EQ(integer(RZ_DBCancel, {}, store), -1);
}

TEST_F(TransMethods, ThePreviewedStatementIsReadAndReplacedDuringThePreview) {
  EXPECT_EQ(run(RZ_GetSQLPreview, {}).text, "");
  EXPECT_EQ(integer(RZ_SetSQLPreview, {text("SELECT 1")}), -1) << "nothing pending";
  std::string seen;
  int16_t replaced = 0;
  Reaction reaction;
  reaction.during = [&] {
    seen = run(RZ_GetSQLPreview, {}).text;
    replaced = integer(RZ_SetSQLPreview, {text("SELECT id, t FROM t WHERE id < 1 ORDER BY id")});
  };
  host_.reactions[RZ_NOTIFY_SQL] = reaction;
  EXPECT_EQ(retrieve(), 1) << "the replaced statement ran";
  EXPECT_EQ(seen, "SELECT id, t FROM t ORDER BY id");
  EXPECT_EQ(replaced, 1);
  const ScriptResult r = run(RZ_SetSQLPreview, {text("x", true)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_TRUE(is_null(r));
}

TEST_F(TransMethods, TheUpdateStatementsRowAndBufferAndClearingTheUpdateFlags) {
  OT_DATA_NODE row = ScriptCall::longv(77), buffer = ScriptCall::intv(7);
  // Outside an update: -1, the variables keep their values.
  EXPECT_EQ(integer(RZ_GetUpdateStatus, {call_->refv(&row), call_->refv(&buffer)}), -1);
  EXPECT_EQ(static_cast<int32_t>(row.value), 77);
  EXPECT_EQ(static_cast<int16_t>(buffer.value), 7);
  // A variable holding NULL: a NULL result, nothing assigned.
  ScriptResult r = run(RZ_GetUpdateStatus, {call_->refv(&row, true), call_->refv(&buffer)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_TRUE(is_null(r));

  // An update of row 2 and a deleted row 3: the statements' rows and
  // buffers as the host previews them.
  ASSERT_EQ(integer(RZ_SetItem, {ScriptCall::longv(2), text("t"), text("new")}), 1);
  ASSERT_EQ(integer(RZ_DeleteRow, {ScriptCall::longv(3)}), 1);
  std::vector<std::pair<int32_t, int16_t>> statements;
  Reaction reaction;
  reaction.during = [&] {
    OT_DATA_NODE at = ScriptCall::longv(0), in = ScriptCall::intv(0);
    if (integer(RZ_GetUpdateStatus, {call_->refv(&at), call_->refv(&in)}) == 1)
      statements.emplace_back(static_cast<int32_t>(at.value), static_cast<int16_t>(in.value));
  };
  host_.reactions[RZ_NOTIFY_SQL] = reaction;
  ASSERT_EQ(rzUpdate(in_, 1, 0), 0);
  EXPECT_EQ(statements, (std::vector<std::pair<int32_t, int16_t>>{{1, 1}, {2, 0}}));
  host_.reactions.clear();

  // Update flags kept: ResetUpdate clears them and empties the delete
  // buffer.
  EXPECT_EQ(whole(RZ_ModifiedCount, {}), 1);
  EXPECT_EQ(whole(RZ_DeletedCount, {}), 1);
  EXPECT_EQ(integer(RZ_ResetUpdate, {}), 1);
  EXPECT_EQ(whole(RZ_ModifiedCount, {}), 0);
  EXPECT_EQ(whole(RZ_DeletedCount, {}), 0);
  EXPECT_EQ(integer(RZ_ResetUpdate, {}, call_->datastore()), -1);
}

}  // namespace
