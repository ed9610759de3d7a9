// Retrieve, Import and SaveAs through the exported methods on a control
// with rows: retrieval arguments, a list among them, select the rows Python
// finds in the database; a script's text lands in the control's rows,
// within its range, and the saved file holds them (read back by Python's
// csv reader).
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "command_output.h"
#include "kvdbi.h"
#include "kvstg.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"
#include "sqlite_file.h"
#include "state_dir.h"

namespace {

using rztest::ScriptCall;

TEST(RowsLiveMethods, AnImportedTextIsSavedAsTheControlsRows) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  rowstest::Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(1)));
  ASSERT_NE(control.window, nullptr);
  OB_OBJECT* child = call.child(control.window);
  ASSERT_NE(child, nullptr);

  // Source rows 2 and 3 only; the answer is the count of rows imported.
  rztest::ScriptResult r = call.call(
      RZ_ImportString, child,
      {call.stringv("skip\t1\r\nx\t7\r\ny\t8\r\nz\t9\r\n"), ScriptCall::longv(2), ScriptCall::longv(3)});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 2);
  EXPECT_EQ(control.Texts(), (rowstest::Texts{"r1", "x", "y"}));

  // Text (type 1) without headings; then with them.
  const std::string plain = dir + "/rows.txt", headed = dir + "/headed.txt";
  remove(plain.c_str());
  remove(headed.c_str());
  r = call.call(RZ_SaveAs, child,
                {call.stringv(plain.c_str()), OT_DATA_NODE{1, 0x0502, 0x4021}, OT_DATA_NODE{0, 0x0500, OT_BOOLEAN}});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  r = call.call(RZ_SaveAs, child,
                {call.stringv(headed.c_str()), OT_DATA_NODE{1, 0x0502, 0x4021}, OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  const std::string read =
      "python3 -c \"import csv,sys; print('|'.join(','.join(r) for r in csv.reader(open(sys.argv[1], "
      "encoding='cp932'), delimiter='\\t')))\" ";
  EXPECT_EQ(kvtest::CommandOutput(read + plain), "r1,1|x,7|y,8\n");
  EXPECT_EQ(kvtest::CommandOutput(read + headed), "a,n|r1,1|x,7|y,8\n");

  // Beyond the file's rows nothing is imported; the rows stay.
  r = call.call(RZ_ImportString, child, {call.stringv("q\t1\r\n"), ScriptCall::longv(5)});
  EXPECT_LE(static_cast<int32_t>(r.item.value), 0);
  EXPECT_EQ(control.Texts().size(), 3u);
}

TEST(RowsLiveMethods, RetrievalArgumentsAndAListSelectTheRows) {
  kvtest::SqliteFile db("retrieve.db");
  ASSERT_EQ(db.python("c.execute('create table emp (id integer primary key, name text)')\n"
                      "c.executemany('insert into emp values (?, ?)', [(1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')])\n"
                      "c.commit()"),
            "");
  const std::string query = "SELECT id, name FROM emp WHERE id >= :lo AND name IN (:names) ORDER BY id";
  rowstest::Control control(
      rowstest::Source("column=(type=number name=id dbname=\"id\") column=(type=char(10) name=name dbname=\"name\")",
                       "", "", "retrieve=\"" + query + "\" arguments=((\"lo\", number), (\"names\", stringlist))"));
  ASSERT_NE(control.window, nullptr);
  // The connection, given up on every way out of the test.
  struct Connection {
    KVSTG_POOL* pool = kvstg_begin(0);
    DBI_TRANSACTION* transaction = nullptr;
    RZ_ROW_STORE* store = nullptr;
    ~Connection() {
      if (store) store->transaction = nullptr;
      if (transaction) DBI_Disconnect(transaction);
      kvstg_end(pool);
    }
  } connection;
  DBI_LogIn(connection.pool, "SQLite", "", "", "", "", &connection.transaction);
  DBI_TRANSACTION* transaction = connection.transaction;
  ASSERT_NE(transaction, nullptr);
  DBI_Connect(transaction, db.path().c_str(), "", "", nullptr);
  ASSERT_EQ(+transaction->error, 0) << transaction->message;
  connection.store = control.store();
  connection.store->transaction = transaction;

  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  OB_OBJECT* child = call.child(control.window);
  ASSERT_NE(child, nullptr);
  rztest::ScriptResult r = call.call(
      RZ_Retrieve, child,
      {ScriptCall::longv(2), call.arrayv(OT_STRING, {call.stringv("a"), call.stringv("c"), call.stringv("d")})});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 2);
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"c", "d"}));
  EXPECT_EQ(db.python("print([r[1] for r in c.execute(\"select id, name from emp where id >= 2 and name in "
                      "('a', 'c', 'd') order by id\")])"),
            "['c', 'd']\n");

  // A list beyond the signed 16-bit range: 40,000 names, two of them in
  // the table.
  std::vector<OT_DATA_NODE> names;
  for (int i = 0; i < 40000; ++i)
    names.push_back(call.stringv(i == 17 ? "b" : i == 39999 ? "d" : ("n" + std::to_string(i)).c_str()));
  r = call.call(RZ_Retrieve, child, {ScriptCall::longv(1), call.arrayv(OT_STRING, names)});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 2);
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"b", "d"}));

  // A list of mixed kinds ends the call before the control sees it: the
  // rows stay.
  r = call.call(RZ_Retrieve, child,
                {ScriptCall::longv(1), call.arrayv(OT_ANY, {call.stringv("a"), ScriptCall::longv(3)})});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"b", "d"}));
}

}  // namespace
