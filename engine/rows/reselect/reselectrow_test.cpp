// Reselecting a row over the real SQLite driver, with the database changed
// behind the control by Python's sqlite3: the new values and an unmodified
// row, a null key matched, an edited key found by its original value, a
// deleted row reported as the user and the host see it, result columns
// that do not fit, the requests that do nothing, a host destroying the
// control in the preview; and once over the test PostgreSQL server.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "answering_host.h"
#include "box_watch.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "pg_server.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzinput.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsetitem.h"
#include "kvrzentries.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"

namespace {

// Drives a reselect through the window message of a real control and checks what comes back in the
// row, the host's notifications and the message boxes. The fixture compiles the definition below,
// loads its three rows and puts the same rows into a table that a second connection then changes.
// The control's parent window records each preview and database error in a Host, reached through
// one global pointer, so its window procedure needs no state of its own. Rows count from 1 in the
// message and from 0 in the store: reselect(2) is checked with row_text(1).
const char kSource[] =
    "release 7;\r\nrowscriber(units=0 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=long key=yes update=yes name=id dbname=\"emp.id\")\r\n"
    " column=(type=char(20) key=yes update=yes name=code dbname=\"emp.code\")\r\n"
    " column=(type=char(20) update=yes name=name dbname=\"emp.name\")\r\n"
    " column=(type=number update=yes name=n dbname=\"emp.n\")\r\n"
    " column=(type=char(10) name=note dbname=\"emp.note\")\r\n"
    " retrieve=\"SELECT id, code, name, n, note FROM emp\" update=\"emp\")\r\n"
    "data(1, \"a\", \"Ann\", 1.5, \"x\", 2, \"b\", \"Bob\", 2, \"y\", 3, \"c\", \"Cy\", 3, \"z\")\r\n"
    "column(band=detail id=3 name=name tabsequence=10 x=\"1\" y=\"1\" height=\"18\" width=\"60\")\r\n";

constexpr UINT kReselectRow = 1342;
// Column numbers count from 1 in the order of the definition. id and code are the key; note is the
// one column without update=yes, so a reselect must leave it out.
constexpr int16_t kId = 1, kCode = 2, kName = 3, kN = 4, kNote = 5;

std::string cp932(const char* utf8) {
  // A conversion that yields nothing gives an empty string, so an expectation built from it would
  // not match a real message.
  char out[512];
  const int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

// Notification words carry pointers as 32-bit integers. The text is copied at once, because the
// statement is freed when the reselect ends; a null pointer reads as an empty string.
std::string text_of(int32_t word) {
  const char* p = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
  return p ? p : "";
}

// What the host saw, kept as copies so that it can be checked after the control is gone.
// dberror_answer is what the host returns for a database error: 0 lets the control show its own
// box, 1 suppresses it.
struct Host {
  RZ_INSTANCE* instance = nullptr;
  std::vector<int32_t> preview_words;  // words 0, 1, 3, 4 of the last preview
  std::string preview_text;
  int previews = 0;
  bool destroy_on_preview = false;
  std::vector<std::pair<int32_t, std::string>> dberrors;
  std::string dberror_sql;
  LRESULT dberror_answer = 0;
};
Host* g_host = nullptr;

LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The control notifies while it is being made (its first size), before
  // the test knows its instance.
  if (message != WM_COMMAND || !g_host || !g_host->instance) return DefWindowProcA(window, message, wparam, lparam);
  // A reference into the instance, not a copy, so everything needed from it must be read before
  // the control can be destroyed.
  const RZ_NOTIFY_ARGS& a = g_host->instance->notify_args;
  if (HIWORD(wparam) == RZ_NOTIFY_SQL) {
    ++g_host->previews;
    g_host->preview_words = {a.words[0], a.words[1], a.words[3], a.words[4]};
    g_host->preview_text = text_of(a.words[2]);
    // lparam is the control's window. The words and the text are already copied, and nothing is
    // read through the instance after this.
    if (g_host->destroy_on_preview) DestroyWindow(reinterpret_cast<HWND>(lparam));
    // A non-zero answer does not stop a reselect.
    return 1;
  }
  if (HIWORD(wparam) == RZ_NOTIFY_DBERROR) {
    g_host->dberrors.push_back({a.words[0], text_of(a.words[1])});
    g_host->dberror_sql = text_of(a.words[2]);
    return g_host->dberror_answer;
  }
  return 0;
}

// Each test gets a fresh control, table and connection. The instance belongs to the control's
// window once that is created, so in_ and store() may be used only while the window lives.
class ReselectRow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kvtest::RegisterAnsweringHost<host_answer_of>("reselect_test_host");
  }
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    parent_ = CreateWindowExA(0, "reselect_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(9),
                              nullptr, in_);
    ASSERT_TRUE(parent_ && control_);
    // Loaded only when creating the control has not filled the store already; the check below
    // holds for either way.
    if (store()->primaryCount == 0) rzInlineRowsLoad(store(), in_->pool, in_->sub);
    ASSERT_EQ(store()->primaryCount, 3);
    // Row 2's code is null, in the control as in the table.
    ASSERT_EQ(rzItemSet(store(), in_->pool, in_->sub, RZ_PRIMARY, 1, kCode, nullptr), 1);
    in_->event_flags[0] |= RZ_EVENT_A_DBERROR;
    // Without this flag the reselect runs its statement but does not notify the host of it, and
    // the preview checks would see nothing.
    in_->event_flags[1] |= RZ_EVENT_B_SQL;
    // From here on notifications are recorded. Those sent while the fixture was being built went
    // to DefWindowProc, so previews and dberrors start empty.
    host_.instance = in_;
    g_host = &host_;
    make_table("n real");
    pool_ = kvstg_begin(0);
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t_);
    DBI_Connect(t_, db_.path().c_str(), "", "", nullptr);
    // The unary plus hands the macro a plain value instead of a reference to the field.
    ASSERT_EQ(+t_->error, 0) << t_->message;
    store()->transaction = t_;
  }
  void TearDown() override {
    // Cleared first, so that notifications sent during the destruction no longer reach host_.
    g_host = nullptr;
    // A test may have destroyed the control already; its store is then gone too and must not be
    // touched. Otherwise the store lets go of the transaction before the window dies, because the
    // fixture disconnects it itself.
    if (IsWindow(control_)) {
      store()->transaction = nullptr;
      DestroyWindow(control_);
    }
    if (t_) DBI_Disconnect(t_);
    kvstg_end(pool_);
    DestroyWindow(parent_);
  }
  RZ_ROW_STORE* store() { return in_->row_store; }
  // The table emp as the control's rows have it, with the column n declared
  // as given.
  void make_table(const std::string& n) {
    // Dropping the table first lets a test rebuild it with another type for n while the driver
    // stays connected.
    python("c.execute('drop table if exists emp')\n"
           "c.execute('create table emp (id integer, code text, name text, " + n + ", note text)')\n"
           "c.executemany('insert into emp values (?, ?, ?, ?, ?)', "
           "[(1, 'a', 'Ann', 1.5, 'x'), (2, None, 'Bob', 2, 'y'), (3, 'c', 'Cy', 3, 'z')])");
  }
  void python(const std::string& code) {
    // The commit makes the change visible to the driver's own connection. A failed assertion here
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(db_.python(code + "\nc.commit()"), "");
  }
  LRESULT reselect(int32_t row) { return rzSendMessage(control_, kReselectRow, 0, row); }
  // A row's items as "id|code|name|n|note", NULL for a null item.
  std::string row_text(int32_t row) {
    std::string out;
    for (int16_t c = kId; c <= kNote; ++c) {
      if (c > kId) out += "|";
      char text[64] = "";
      int32_t l = 0;
      double d = 0;
      // The destination has to match the column's type: a long for id, a double for n, and the
      // text buffer for the rest.
      void* dest = c == kId ? static_cast<void*>(&l) : c == kN ? static_cast<void*>(&d) : text;
      const uint32_t size = c == kId ? sizeof l : c == kN ? sizeof d : sizeof text;
      if (rzItemGet(store(), in_->pool, in_->sub, RZ_PRIMARY, row, c, dest, size) == RZ_ITEM_NULL) {
        out += "NULL";
        continue;
      }
      if (c == kId) out += std::to_string(l);
      else if (c == kN) {
        // Fifteen digits print a double such as 0.1 as "0.1"; seventeen would show its binary
        // rounding.
        snprintf(text, sizeof text, "%.15g", d);
        out += text;
      }
      else out += text;
    }
    return out;
  }
  RZ_ROW_TRAILER* trailer(int32_t row) { return rzRowTrailer(store()->primaryRows[row]); }
  // Edits an item as the user would: the row becomes modified.
  void edit_long(int32_t row, int16_t column, int32_t value) {
    // The block comes from the instance's pool and is handed over with the call, so it is not
    // freed here.
    auto* block = static_cast<int32_t*>(kvstg_alc(in_->pool, sizeof value, in_->sub));
    *block = value;
    rzSetItemValue(in_, row, column, block);
  }
  void edit_text(int32_t row, int16_t column, const char* value) {
    rzSetItemValue(in_, row, column, kvstg_strdup(in_->pool, value, in_->sub));
  }

  RZ_INSTANCE* in_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  Host host_;
  kvtest::SqliteFile db_{"r.db"};
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
};

TEST_F(ReselectRow, AChangedRowTakesTheNewValuesAndReadsAsNotModified) {
  python("c.execute(\"update emp set name = 'Bobby', n = 20.25, note = 'new' where id = 2\")");
  edit_text(1, kName, "mine");
  ASSERT_EQ(rzRowStatus(store(), store()->primaryRows[1], 0), RZ_DATA_MODIFIED);
  rztest::BoxWatch boxes;
  EXPECT_EQ(reselect(2), 1);
  // The null key is matched with IS NULL; the note is not updatable and
  // keeps the control's value.
  EXPECT_EQ(host_.preview_text, "SELECT id, code, name, n FROM emp WHERE id = 2 AND code IS NULL");
  // Word 0 is 2 for a reselect, word 1 is 1, word 3 stays at its cleared 0, and word 4 is the row
  // counted from 1.
  EXPECT_EQ(host_.preview_words, (std::vector<int32_t>{2, 1, 0, 2}));
  EXPECT_EQ(row_text(1), "2|NULL|Bobby|20.25|y");
  EXPECT_EQ(rzRowStatus(store(), store()->primaryRows[1], 0), RZ_NOT_MODIFIED);
  EXPECT_EQ(rzRowStatus(store(), store()->primaryRows[1], kName), RZ_NOT_MODIFIED);
  // The edit to "mine" had saved an original value; storing the row frees the originals, so a
  // later key lookup uses the current items.
  EXPECT_EQ(trailer(1)->original, nullptr);
  EXPECT_EQ(row_text(0), "1|a|Ann|1.5|x");
  EXPECT_EQ(boxes.count, 0);
  EXPECT_TRUE(host_.dberrors.empty());
  EXPECT_EQ(in_->sql_preview, nullptr);
}

// The cell being edited shows the value brought back, no longer changed;
// an edit on another row keeps its text.
TEST_F(ReselectRow, TheEditOfTheRowShowsTheNewValue) {
  python("c.execute(\"update emp set name = 'Bobby' where id = 2\")");
  // Both cases reselect the second row. In the second case that row already holds Bobby from the
  // first, so the edit must be reloaded even when the stored value does not differ.
  struct Case {
    int32_t editRow;
    const char* shown;
    bool changed;
  } cases[] = {{0, "typed", true}, {1, "Bobby", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.editRow);
    rzEditShow(in_, k.editRow, 0, 0);
    ASSERT_NE(in_->edit_window, nullptr);
    SetWindowTextA(in_->edit_window, "typed");
    in_->state1 |= RZ_SF1_EDIT_CHANGED;  // as typing leaves it
    EXPECT_EQ(reselect(2), 1);
    char text[32] = {};
    GetWindowTextA(in_->edit_window, text, sizeof text);
    EXPECT_STREQ(text, k.shown);
    EXPECT_EQ((in_->state1 & RZ_SF1_EDIT_CHANGED) != 0, k.changed);
  }
}

// The control's paints and the rectangles they were asked for.
std::vector<RECT>* g_painted = nullptr;
WNDPROC g_control_proc = nullptr;
LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  RECT update;
  // The rectangle is read before the control's own procedure runs, since BeginPaint validates the
  // region and would leave it empty.
  if (message == WM_PAINT && g_painted && GetUpdateRect(window, &update, FALSE)) g_painted->push_back(update);
  return CallWindowProcA(g_control_proc, window, message, wparam, lparam);
}

// A reselected row on screen is painted again at once, and only it.
TEST_F(ReselectRow, OnlyTheRowOnScreenIsPaintedAgain) {
  python("c.execute(\"update emp set name = 'Bobby' where id = 2\")");
  ShowWindow(parent_, SW_SHOWNA);
  ShowWindow(control_, SW_SHOWNA);
  MoveWindow(control_, 0, 0, 200, 100, TRUE);
  // Flushes the paints caused by showing and sizing, so that the recording below holds only what
  // the reselect causes.
  UpdateWindow(control_);
  RECT row{};
  ASSERT_TRUE(rzRowRect(in_, &row, 1));
  std::vector<RECT> painted;
  g_painted = &painted;
  g_control_proc = reinterpret_cast<WNDPROC>(SetWindowLongA(control_, GWL_WNDPROC, reinterpret_cast<LONG>(&recording_proc)));
  EXPECT_EQ(reselect(2), 1);
  // The control's procedure is put back before the assertions, which may leave the test while the
  // local vector goes out of scope.
  SetWindowLongA(control_, GWL_WNDPROC, reinterpret_cast<LONG>(g_control_proc));
  g_painted = nullptr;
  // No message loop is needed: the reselect calls UpdateWindow, which paints before it returns.
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].top, row.top);
  EXPECT_EQ(painted[0].bottom, row.bottom);
}

TEST_F(ReselectRow, AnEditedKeyFindsTheRowByItsOriginalValue) {
  python("c.execute(\"update emp set name = 'Anne' where id = 1\")");
  // The row now holds id 100 and code q'x, which the table does not have. The WHERE clause takes
  // the saved originals instead, 1 and 'a', and the values read back replace both edits.
  edit_long(0, kId, 100);
  edit_text(0, kCode, "q'x");
  ASSERT_TRUE(trailer(0)->status & RZ_ROW_KEY_CHANGED);
  EXPECT_EQ(reselect(1), 1);
  EXPECT_EQ(host_.preview_text, "SELECT id, code, name, n FROM emp WHERE id = 1 AND code = 'a'");
  EXPECT_EQ(row_text(0), "1|a|Anne|1.5|x");
  EXPECT_EQ(trailer(0)->status & (RZ_ROW_KEY_CHANGED | RZ_ROW_MODIFIED), 0);
  EXPECT_EQ(trailer(0)->original, nullptr);
}

TEST_F(ReselectRow, ARowDeletedMeanwhileIsReportedAndStaysAsItWas) {
  python("c.execute('delete from emp where id = 3')");
  edit_text(2, kName, "mine");
  const std::string expected = cp932("Select エラー: 検索と再検索の間に行が変更されました。");
  struct Case {
    LRESULT host_answer;
    int boxes;
  } cases[] = {{0, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_answer);
    // The host's list grows with each report, so it is emptied to count one per case.
    host_.dberrors.clear();
    host_.dberror_answer = c.host_answer;
    rztest::BoxWatch boxes;
    EXPECT_EQ(reselect(3), -1);
    ASSERT_EQ(host_.dberrors.size(), 1u);
    // The driver only says that there are no more rows; the reselect turns that into code -3 with
    // its own message.
    EXPECT_EQ(host_.dberrors[0].first, -3);
    EXPECT_EQ(host_.dberrors[0].second, expected);
    EXPECT_EQ(host_.dberror_sql, "SELECT id, code, name, n FROM emp WHERE id = 3 AND code = 'c'");
    EXPECT_EQ(boxes.count, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.text, expected);
      EXPECT_EQ(boxes.caption, cp932("DB エラー"));
    }
    // Nothing is stored when the fetch finds no row, so the user's edit and its modified state
    // survive.
    EXPECT_EQ(row_text(2), "3|c|mine|3|z");
    EXPECT_EQ(rzRowStatus(store(), store()->primaryRows[2], 0), RZ_DATA_MODIFIED);
    // The error lives only for the report.
    EXPECT_EQ(store()->dbErrorCode, 0);
    EXPECT_EQ(store()->dbErrorText, nullptr);
    EXPECT_EQ(in_->sql_preview, nullptr);
  }
}

TEST_F(ReselectRow, ResultColumnsThatDoNotFitTheTableAreMessage49) {
  // The control still expects a number in n while the table now declares text. The failure comes
  // before anything is stored, so the row keeps 1.5.
  make_table("n text");
  python("c.execute(\"update emp set n = 'many' where id = 1\")");
  rztest::BoxWatch boxes;
  EXPECT_EQ(reselect(1), -1);
  ASSERT_EQ(host_.dberrors.size(), 1u);
  EXPECT_EQ(host_.dberrors[0].second, cp932("選択エラー: カラムのリストが合っていません。"));
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(row_text(0), "1|a|Ann|1.5|x");
}

TEST_F(ReselectRow, RequestsThatCannotReselectDoNothing) {
  const struct Case {
    const char* what;
    int32_t row;
    // Breaks one precondition of the store for a case; null where the row number alone is wrong.
    // With three rows, 4 is the first number past the end.
    void (*spoil)(RZ_ROW_STORE*);
  } cases[] = {
      {"row 0", 0, nullptr},
      {"a row past the count", 4, nullptr},
      {"no update table", 1, [](RZ_ROW_STORE* s) { s->updateTable = nullptr; }},
      {"not a select retrieval", 1, [](RZ_ROW_STORE* s) { s->sourceKind = RZ_SOURCE_UNBOUND; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char* table = store()->updateTable;
    const uint8_t kind = store()->sourceKind;
    if (c.spoil) c.spoil(store());
    rztest::BoxWatch boxes;
    EXPECT_EQ(reselect(c.row), -1);
    // Put back after each case, so that the next one fails for its own reason alone and the
    // control is destroyed with its own table name.
    store()->updateTable = table;
    store()->sourceKind = kind;
    // The request is turned down before a statement is built, so the host hears nothing. The
    // counts run across the cases and must still be zero at the last.
    EXPECT_EQ(host_.previews, 0);
    EXPECT_TRUE(host_.dberrors.empty());
    EXPECT_EQ(boxes.count, 0);
  }
  EXPECT_EQ(row_text(0), "1|a|Ann|1.5|x");
}

TEST_F(ReselectRow, AHostDestroyingTheControlInThePreviewEndsTheReselect) {
  host_.destroy_on_preview = true;
  // After the notification the reselect finds its control gone and returns without running the
  // statement. The test must not use store() from here on.
  EXPECT_EQ(reselect(2), -1);
  EXPECT_FALSE(IsWindow(control_));
  EXPECT_EQ(host_.previews, 1);
  EXPECT_TRUE(host_.dberrors.empty());
}

TEST_F(ReselectRow, OverPostgreSQL) {
  const PgServer& server = PgServer::get();
  if (!server.available()) GTEST_SKIP() << server.reason();
  PgDatabase db;
  ASSERT_EQ(db.created(), "");
  ASSERT_EQ(db.psql("CREATE TABLE emp (id integer, code text, name text, n double precision, note text);"
                    "INSERT INTO emp VALUES (1, 'a', 'Ann', 1.5, 'x'), (2, NULL, 'Bob', 2, 'y')"),
            "");
  DBI_TRANSACTION* pg = nullptr;
  DBI_LogIn(pool_, "PostgreSQL", server.servername().c_str(), server.user().c_str(), server.password().c_str(), "",
            &pg);
  DBI_Connect(pg, db.name().c_str(), "", "", nullptr);
  ASSERT_EQ(+pg->error, 0) << pg->message;
  // The control switches to the second connection, while t_ stays open for TearDown to close.
  store()->transaction = pg;
  ASSERT_EQ(db.psql("UPDATE emp SET name = 'Bobby', n = 0.1 WHERE id = 2"), "");
  EXPECT_EQ(reselect(2), 1) << (host_.dberrors.empty() ? "" : host_.dberrors[0].second);
  EXPECT_EQ(row_text(1), "2|NULL|Bobby|0.1|y");
  EXPECT_EQ(rzRowStatus(store(), store()->primaryRows[1], 0), RZ_NOT_MODIFIED);
  ASSERT_EQ(db.psql("DELETE FROM emp WHERE id = 2"), "");
  // The host answers the coming error itself, so no message box waits for a user.
  host_.dberror_answer = 1;
  EXPECT_EQ(reselect(2), -1);
  ASSERT_EQ(host_.dberrors.size(), 1u);
  EXPECT_EQ(host_.dberrors[0].first, -3);
  // The store gets the fixture's transaction back before pg is disconnected, so it does not keep a
  // closed one.
  store()->transaction = t_;
  DBI_Disconnect(pg);
}

}  // namespace
