// The fetch loop over the real SQLite driver: the items of the primary
// buffer against what Python's sqlite3 reads from the same file, a limit
// that leaves the cursor and its buffers for the next call, RetrieveRow
// stopping the fetch, a handler destroying the control, and the report of
// a failed step as the host and the user see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "answering_host.h"
#include "box_watch.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "rows/api/rzshare.h"
#include "rzcompile_fixture.h"
#include "scripted_driver.h"
#include "sqlite_file.h"

namespace {

// The blob b is the second column but is missing from the retrieve list. store_row skips blob
// columns when it pairs result columns with table columns, so the four results land in columns 1,
// 3, 4 and 5, the numbers rows_text reads. Moving a column here changes those numbers.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(20) name=a dbname=\"a\") column=(type=blob name=b dbname=\"b\")"
    " column=(type=number name=n dbname=\"n\") column=(type=date name=dt dbname=\"dt\")"
    " column=(type=long name=l dbname=\"l\") retrieve=\"SELECT a, n, dt, l FROM t\")\r\n";

// Item texts are CP932 while Python prints UTF-8, so they are converted before the two are
// compared. A failed conversion gives an empty string, which then shows up as a difference.
std::string utf8(const std::string& cp932) {
  char out[512];
  const int n = kvplat_cp932_to_utf8(cp932.c_str(), -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

// What the window procedure is told to do and what it saw. The tests set the answers before a
// fetch or report and read the records afterwards.
struct Host {
  int rows_seen = 0;
  // Zero lets the fetch run through: the event is raised after a row is stored, so the count it
  // carries starts at 1.
  int stop_at = 0;       // answer 1 to RetrieveRow at this row count
  bool destroy = false;  // destroy the control at the first RetrieveRow
  std::vector<std::pair<int32_t, std::string>> dberrors;
  std::string sql_seen;
  HWND dberror_from = nullptr;
  LRESULT dberror_answer = 0;
  RZ_INSTANCE* instance = nullptr;
  RZ_INSTANCE* sharing = nullptr;  // its scroll maximum is kept at each RetrieveRow
  std::vector<int32_t> own_max, shared_max;
};
// The window procedure takes no context argument, so it finds the current test's record here. Null
// makes it pass messages on to the default procedure.
Host* g_host = nullptr;

// The notification code comes in the high word of wparam and the notifying control's window in
// lparam. A nonzero return stops the fetch for RetrieveRow and suppresses the message box for
// DBError.
LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The control notifies while it is being made (its first size), before
  // the test knows its instance.
  if (message != WM_COMMAND || !g_host || !g_host->instance) return DefWindowProcA(window, message, wparam, lparam);
  // The arguments are read from the instance the test registered, not from the window in lparam. A
  // test that expects a notification from another control must first point host_.instance at that
  // control.
  const RZ_NOTIFY_ARGS& a = g_host->instance->notify_args;
  if (HIWORD(wparam) == RZ_NOTIFY_RETRIEVEROW) {
    g_host->rows_seen = a.words[0];
    g_host->own_max.push_back(g_host->instance->vscroll_max);
    if (g_host->sharing) g_host->shared_max.push_back(g_host->sharing->vscroll_max);
    if (g_host->destroy) {
      // This frees the instance that the reference a points into, so everything needed is recorded
      // before it and the branch returns without reading a again.
      DestroyWindow(reinterpret_cast<HWND>(lparam));
      return 0;
    }
    return a.words[0] == g_host->stop_at ? 1 : 0;
  }
  if (HIWORD(wparam) == RZ_NOTIFY_DBERROR) {
    // The argument words carry pointers as integers. The texts are copied into strings because
    // rzDBErrorReport frees its message text once the host and the box are done with it.
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(a.words[1]));
    const char* sql = reinterpret_cast<const char*>(static_cast<uintptr_t>(a.words[2]));
    g_host->dberrors.push_back({a.words[0], text ? text : ""});
    g_host->sql_seen = sql ? sql : "";
    g_host->dberror_from = reinterpret_cast<HWND>(lparam);
    return g_host->dberror_answer;
  }
  return 0;
}

// Gives a test a compiled control inside a host window and a SQLite file opened through the
// driver. The transaction has a pool of its own, so it outlives a control destroyed in the middle
// of a fetch; the bind buffers come from the control's pool and do not.
class Fetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kvtest::RegisterAnsweringHost<host_answer_of>("fetch_test_host");
  }
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    parent_ = CreateWindowExA(0, "fetch_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(9),
                              nullptr, in_);
    ASSERT_TRUE(parent_ && control_);
    host_.instance = in_;
    g_host = &host_;
    // 25 rows: Japanese texts, every fifth one null, numbers, dates, longs.
    ASSERT_EQ(db_.python("c.execute(\"create table t (a text, n real, dt text, l integer)\")\n"
                         "for i in range(25): c.execute(\"insert into t values (?, ?, ?, ?)\", "
                         "(None if i % 5 == 4 else \"行%d データ\" % i, i * 1.25 - 3, \"2024-02-%02d\" % (i + 1), i * 1000))\n"
                         "c.commit()"),
              "");
    pool_ = kvstg_begin(0);
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t_);
    DBI_Connect(t_, db_.path().c_str(), "", "", nullptr);
    // The unary plus hands the assertion a copy of the value rather than a reference to the field.
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  void TearDown() override {
    // Cleared first, so that notifications sent while the windows below are destroyed no longer
    // reach the test's record.
    g_host = nullptr;
    // The transaction was logged in with pool_, so it is disconnected while that pool still
    // exists.
    if (t_) DBI_Disconnect(t_);
    kvstg_end(pool_);
    // A test may already have destroyed its control, which leaves a handle here that names no
    // window.
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(parent_);
  }
  // Prepares, describes, binds and executes.
  void start(const char* sql) {
    // The buffers must be bound before the fetch, which reads its values from them. A failed
    // assertion in here ends this helper but not the test that called it.
    DBI_Prepare(t_, sql, 1);
    ASSERT_EQ(+t_->error, 0) << t_->message;
    describe_and_bind(in_);
    DBI_Execute(t_, 1, nullptr);
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  // Describes the prepared statement and binds a buffer per result column
  // in the instance's pool, as the retrieval does.
  void describe_and_bind(RZ_INSTANCE* in) {
    SH_LIST* columns = nullptr;
    DBI_Describe(t_, 1, &columns);
    // The two arrays below have four entries and the loop indexes them by result column, so
    // another count has to stop here.
    ASSERT_EQ(shlist_get_count(t_->columns), 4u);
    // In the order of the select list a, n, dt, l, not of the table's columns.
    const DWORD types[] = {DBI_TYPE_CHAR, DBI_TYPE_DOUBLE, DBI_TYPE_DATE, DBI_TYPE_LONG4};
    // The 21 is char(20) and its terminator, and it bounds the text that value_size measures. For
    // the other types the fetch copies a size fixed by the column type: 8 bytes for the number, 12
    // for the date, 4 for the long.
    const DWORD sizes[] = {21, 44, 12, 44};
    int i = 0;
    for (auto* d = static_cast<DBI_COLUMN*>(shlist_get_first(t_->columns)); d;
         d = static_cast<DBI_COLUMN*>(shlist_get_next(t_->columns)), ++i) {
      d->type = types[i];
      d->valuesize = sizes[i];
      // Four bytes more than the value, because the buffer starts with a 32-bit indicator,
      // negative for null, and the value follows it: 25 bytes for the text. The pool has to be the
      // instance's, since rzFetchBuffersFree gives the buffers back to it.
      d->valuebuffer = static_cast<BYTE*>(kvstg_alc(in->pool, sizes[i] + 4, nullptr));
    }
  }
  bool buffers_held() {
    // Looking at the first column is enough, since rzFetchBuffersFree clears the whole list at
    // once.
    auto* d = static_cast<DBI_COLUMN*>(shlist_get_first(t_->columns));
    return d && d->valuebuffer;
  }
  // The primary rows as Python prints them: "a|n|date|l", None for nulls.
  std::string rows_text() {
    std::string out;
    RZ_ROW_STORE* s = in_->row_store;
    for (int32_t r = 0; r < s->primaryCount; ++r) {
      char text[64];
      double n;
      SH_TIME dt;
      int32_t l;
      // The text is the one fetched column with nulls in the test data, so it alone is checked for
      // null; "None" is what Python's %s prints for them.
      std::string line = rzItemGet(s, in_->pool, nullptr, RZ_PRIMARY, r, 1, text, sizeof text) == RZ_ITEM_NULL
                             ? "None" : utf8(text);
      char buf[96];
      rzItemGet(s, in_->pool, nullptr, RZ_PRIMARY, r, 3, &n, sizeof n);
      rzItemGet(s, in_->pool, nullptr, RZ_PRIMARY, r, 4, &dt, sizeof dt);
      rzItemGet(s, in_->pool, nullptr, RZ_PRIMARY, r, 5, &l, sizeof l);
      // SH_TIME counts years from 1900 and months from 0: year 124, month 1, day 20 prints as
      // 2024-02-20.
      snprintf(buf, sizeof buf, "|%g|%04d-%02d-%02d|%d\n", n, dt.year + 1900, dt.month + 1, dt.day, l);
      out += line + buf;
      // The blob is not in the select list, so its item must stay null; a value here would mean
      // the results were paired with the wrong columns.
      EXPECT_EQ(rzItemGet(s, in_->pool, nullptr, RZ_PRIMARY, r, 2, text, sizeof text), RZ_ITEM_NULL);
    }
    return out;
  }
  std::string python_rows(int limit) {
    // Ordered by l like the statements under test, and with %g for the number on both sides, so
    // that equal rows give equal text.
    return db_.python("for a, n, dt, l in c.execute(\"select a, n, dt, l from t order by l limit " +
                      std::to_string(limit) + "\"): print(\"%s|%g|%s|%d\" % (a, n, dt, l))");
  }
  RZ_INSTANCE* in_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  Host host_;
  kvtest::SqliteFile db_{"f.db"};
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
};

TEST_F(Fetch, ALimitLeavesTheCursorThenTheRestFollowsAsPythonReadsIt) {
  start("SELECT a, n, dt, l FROM t ORDER BY l");
  // Reaching the limit leaves the error at 0, so the fetch skips its cleanup: the cursor stays
  // open and the buffers stay bound.
  rzFetchRows(in_, t_, 10, 0, 0);
  EXPECT_EQ(+t_->error, 0);
  EXPECT_EQ(in_->row_store->primaryCount, 10);
  EXPECT_TRUE(buffers_held());
  EXPECT_EQ(rows_text(), python_rows(10));
  // Continues at the eleventh row with a limit the table cannot reach, and appends the other 15 to
  // the 10 already stored.
  rzFetchRows(in_, t_, 0x7FFFFFFF, 0, 0);
  // The value 1 is DBI_ERROR_NO_MORE_ROWS, the normal end of a fetch; on reaching it the fetch
  // frees the bind buffers.
  EXPECT_EQ(+t_->error, 1);
  EXPECT_EQ(in_->row_store->primaryCount, 25);
  EXPECT_FALSE(buffers_held());
  EXPECT_EQ(rows_text(), python_rows(25));
  EXPECT_EQ(in_->row_store->flags & RZ_STORE_FETCHING, 0);
}

TEST_F(Fetch, RetrieveRowAnsweredOneAfterTheThirdRowStopsTheFetch) {
  in_->event_flags[0] |= RZ_EVENT_A_RETRIEVEROW;
  host_.stop_at = 3;
  start("SELECT a, n, dt, l FROM t ORDER BY l");
  rzFetchRows(in_, t_, 0x7FFFFFFF, 1, 1);
  EXPECT_EQ(+t_->error, 1);
  EXPECT_EQ(host_.rows_seen, 3);
  // The row is stored before the event is raised, so the third row, whose event stopped the fetch,
  // is kept.
  EXPECT_EQ(in_->row_store->primaryCount, 3);
  EXPECT_FALSE(buffers_held());
  EXPECT_EQ(in_->notify_args.words[0], 0);
  // Without the event bit nothing is raised and every row comes.
  in_->event_flags[0] &= ~RZ_EVENT_A_RETRIEVEROW;
  // Reset so that a zero after the second fetch proves that no event was raised.
  host_.rows_seen = 0;
  start("SELECT a, n, dt, l FROM t ORDER BY l");
  rzFetchRows(in_, t_, 0x7FFFFFFF, 1, 1);
  EXPECT_EQ(host_.rows_seen, 0);
  // A fetch appends to the primary buffer without clearing it: the 3 rows kept from the stopped
  // fetch and all 25 of this one.
  EXPECT_EQ(in_->row_store->primaryCount, 28);
}

// Rows shown as they arrive move the scroll bars of the control and of
// the controls sharing its rows with each row.
TEST_F(Fetch, TheScrollBarsFollowEachRowShown) {
  rztest::Compiled other(kSource);
  ASSERT_NE(other.instance, nullptr);
  HWND sharing = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(8),
                                nullptr, other.instance);
  ASSERT_NE(sharing, nullptr);
  ASSERT_EQ(rzShareData(control_, sharing), 0);
  host_.sharing = other.instance;
  // The scroll maxima are recorded in the RetrieveRow handler, so nothing would be collected
  // without this bit.
  in_->event_flags[0] |= RZ_EVENT_A_RETRIEVEROW;
  start("SELECT a, n, dt, l FROM t ORDER BY l");
  // Both flags are needed: the loop reaches the scroll bar update only when row events are on, and
  // performs it only when redraw is set too. The update comes before the event, so the handler
  // sees the maximum with the new row counted.
  rzFetchRows(in_, t_, 0x7FFFFFFF, 1, 1);
  ASSERT_EQ(host_.own_max.size(), 25u);
  ASSERT_EQ(host_.shared_max.size(), 25u);
  EXPECT_LT(host_.own_max.front(), host_.own_max.back());
  EXPECT_LT(host_.shared_max.front(), host_.shared_max.back());
  // The sharing control ran no fetch of its own; its count follows from rzShareSyncBuffers.
  EXPECT_EQ(other.instance->row_store->primaryCount, 25);
  host_.sharing = nullptr;
  rzShareDataOff(sharing);
  DestroyWindow(sharing);
}

TEST_F(Fetch, AHandlerDestroyingTheControlEndsTheFetchThroughTheRecoveryPoint) {
  in_->event_flags[0] |= RZ_EVENT_A_RETRIEVEROW;
  host_.destroy = true;
  start("SELECT a, n, dt, l FROM t ORDER BY l");
  // The first pass destroys the control under an armed recovery point, the second without one.
  // Each pass needs a live control, so the first ends by building a new one.
  for (const bool armed : {true, false}) {
    SCOPED_TRACE(armed);
    if (armed) {
      // The lambda would return 1 if the fetch came back to it; -1 shows that control left through
      // the recovery point instead.
      EXPECT_EQ(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
                  rzFetchRows(in_, t_, 0x7FFFFFFF, 0, 1);
                  return 1;
                }),
                -1);
    } else {
      // Without a recovery point row_event answers kGone and rzFetchRows returns at once, before
      // the cleanup that would free buffers into a pool that is gone.
      rzFetchRows(in_, t_, 0x7FFFFFFF, 0, 1);
    }
    EXPECT_FALSE(IsWindow(control_));
    if (!armed) break;
    // The buffers came from the freed instance's pool: the list lets go of
    // them. Another control runs the statement again.
    for (auto* d = static_cast<DBI_COLUMN*>(shlist_get_first(t_->columns)); d;
         d = static_cast<DBI_COLUMN*>(shlist_get_next(t_->columns)))
      d->valuebuffer = nullptr;
    // The interrupted fetch never reached its own end, so the statement is cancelled before start
    // prepares it again.
    DBI_Cancel(t_);
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(9),
                              nullptr, in_);
    ASSERT_NE(control_, nullptr);
    in_->event_flags[0] |= RZ_EVENT_A_RETRIEVEROW;
    // The handler reads the arguments through this pointer, so it must name the new control before
    // the next fetch raises an event.
    host_.instance = in_;
    start("SELECT a, n, dt, l FROM t ORDER BY l");
  }
  // The buffers came from the freed instance's pool: the list lets go of them.
  for (auto* d = static_cast<DBI_COLUMN*>(shlist_get_first(t_->columns)); d;
       d = static_cast<DBI_COLUMN*>(shlist_get_next(t_->columns)))
    d->valuebuffer = nullptr;
}

TEST_F(Fetch, AFailedStepIsReportedToTheHostAndShown) {
  in_->event_flags[0] |= RZ_EVENT_A_DBERROR;
  char sql[] = "SELECT a FROM missing";
  DBI_Prepare(t_, sql, 1);
  ASSERT_NE(+t_->error, 0);
  // Each report ends in DBI_Cancel on this transaction, so the driver's code and text are saved
  // here and put back before every case.
  const int32_t driver_code = t_->error;
  const std::string driver_text = t_->message;
  // An answer of 0 leaves the failure to the user and brings one box; 1 means the host took it and
  // no box appears. The arguments message has a fixed text, and its code is 0 even though the
  // transaction still holds the driver's error.
  struct Case {
    uint16_t message;
    LRESULT answer;
    int boxes;
  } cases[] = {{RZ_MSG_SELECT_ERROR, 0, 1}, {RZ_MSG_SELECT_ERROR, 1, 0}, {RZ_MSG_SELECT_ARGUMENTS, 0, 1}};
  char header[64];
  kvplat_utf8_to_cp932("Select エラー: ", -1, header, sizeof header);
  char args[128];
  kvplat_utf8_to_cp932("Select 文の引数が不適切あるいは不完全です。", -1, args, sizeof args);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.answer);
    host_.dberrors.clear();
    host_.dberror_answer = c.answer;
    t_->error = driver_code;
    snprintf(t_->message, sizeof t_->message, "%s", driver_text.c_str());
    rztest::BoxWatch boxes;
    // With no secondary transaction the report reads the error from t_ and disconnects nothing, so
    // t_ serves all the cases and the teardown.
    RZ_DB_CURSOR cursor = {in_, t_, nullptr, sql, sizeof sql};
    EXPECT_EQ(rzDBErrorReport(&cursor, c.message), 0);
    ASSERT_EQ(host_.dberrors.size(), 1u);
    const bool select_error = c.message == RZ_MSG_SELECT_ERROR;
    const std::string want = select_error ? std::string(header) + driver_text : std::string(args);
    EXPECT_EQ(host_.dberrors[0].first, select_error ? driver_code : 0);
    EXPECT_EQ(host_.dberrors[0].second, want);
    EXPECT_EQ(host_.sql_seen, sql);
    EXPECT_EQ(boxes.count, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.text, want);
    }
    EXPECT_EQ(in_->row_store->dbErrorCode, select_error ? driver_code : 0);
    EXPECT_EQ(in_->row_store->dbErrorText, nullptr);
    // During the report the preview points at the failed statement; afterwards the earlier value
    // is back, here null.
    EXPECT_EQ(in_->sql_preview, nullptr);
  }
}


// The same retrieval with its arguments written as literals and bound as
// parameters finds the same rows, which are those Python's sqlite3 finds
// with the arguments as parameters.
TEST_F(Fetch, LiteralAndBoundArgumentsFindTheSameRows) {
  const char source[] =
      "release 7;\r\n"
      "rowscriber(units=0 processing=0)\r\n"
      "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
      "table(column=(type=char(20) name=a dbname=\"a\") column=(type=blob name=b dbname=\"b\")"
      " column=(type=number name=n dbname=\"n\") column=(type=date name=dt dbname=\"dt\")"
      " column=(type=long name=l dbname=\"l\")"
      " retrieve=\"SELECT a, n, dt, l FROM t WHERE (n > :n AND dt >= :d) OR a = :s ORDER BY l\""
      " arguments=((\"n\", number), (\"d\", date), (\"s\", string)))\r\n";
  std::string found[2];
  for (int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    rztest::Compiled c(source);
    ASSERT_NE(c.instance, nullptr) << c.error;
    RZ_INSTANCE* in = c.instance;
    // Sized as 2 bytes and 7 for each of the three entries, 23 in all; a further argument needs 7
    // more.
    auto* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in->pool, 2 + 7 * 3, nullptr));
    args->count = 3;
    // The number is i * 1.25 - 3, exactly 10.75 at i = 11, so n alone admits rows from 12 on. The
    // date admits rows from 19 on, and the string adds row 3. Expected are l = 3000 and 19000 to
    // 24000, seven rows.
    double n = 10.75;
    SH_TIME d = {};
    // 2024-02-20 with an hour set. The column holds plain date texts, so a time reaching the
    // comparison would sort after "2024-02-20" and lose row 19.
    d.year = 124, d.month = 1, d.day = 20, d.hour = 9;
    char s[32];
    kvplat_utf8_to_cp932("行3 データ", -1, s, sizeof s);
    args->entry[0] = {RZ_ARG_NUMBER, -1, &n};
    args->entry[1] = {RZ_ARG_DATE, -1, &d};
    args->entry[2] = {RZ_ARG_STRING, -1, s};
    SH_LIST* params = nullptr;
    char* text = rzRetrieveSQLBuild(in, in->row_store->select, args, t_, style, &params);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(params != nullptr, style != 0) << text;
    // Without a parameter list the fallback 3u satisfies this check, so it tests the bound style
    // alone.
    EXPECT_EQ(params ? shlist_get_count(params) : 3u, 3u);
    // A date literal loses its time in the caller's value.
    EXPECT_EQ(d.hour, style ? 9 : SH_NO_TIME);
    if (params) DBI_PrepareWithParms(t_, text, params, nullptr);
    else DBI_Prepare(t_, text, 1);
    ASSERT_EQ(+t_->error, 0) << t_->message << " " << text;
    // Freed only now because the assertion above prints it; the statement is already prepared.
    kvstg_fee(in->pool, text);
    // The buffers come from this control's pool, not from in_, because the fetch below frees them
    // there when it runs out of rows.
    describe_and_bind(in);
    DBI_Execute(t_, 1, nullptr);
    ASSERT_EQ(+t_->error, 0) << t_->message;
    rzFetchRows(in, t_, 0x7FFFFFFF, 0, 0);
    EXPECT_EQ(+t_->error, 1);
    for (int32_t r = 0; r < in->row_store->primaryCount; ++r) {
      int32_t l = 0;
      rzItemGet(in->row_store, in->pool, nullptr, RZ_PRIMARY, r, 5, &l, sizeof l);
      // The value l is i * 1000 and thus unique, so the list of them identifies the rows found.
      found[style] += std::to_string(l) + " ";
    }
  }
  const std::string python = db_.python("import sys\n"
                                        "for (l,) in c.execute(\"select l from t where (n > ? and dt >= ?) or a = ? "
                                        "order by l\", (10.75, \"2024-02-20\", \"行3 データ\")): "
                                        "sys.stdout.write(\"%d \" % l)");
  EXPECT_EQ(found[0], found[1]);
  EXPECT_EQ(found[0], python);
  // Guards against three empty results agreeing with one another.
  EXPECT_NE(python, "");
}


// A drop-down child reports to the control whose window its property names,
// and to itself again once that window is gone.
TEST_F(Fetch, ADropDownChildReportsToItsParentControl) {
  RZ_INSTANCE* owner = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
  ASSERT_NE(owner, nullptr);
  HWND owner_window = rzCreateWindow(nullptr, "owner", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(8),
                                     nullptr, owner);
  ASSERT_NE(owner_window, nullptr);
  owner->event_flags[0] |= RZ_EVENT_A_DBERROR;
  // The child needs the event bit as well, for the second report, which comes back to it.
  in_->event_flags[0] |= RZ_EVENT_A_DBERROR;
  // The bit notification_target tests before it looks at the window property; without it the
  // property would be ignored.
  in_->style |= 0x10;
  SetPropA(control_, MAKEINTATOM(rzLibrary()->prop_atom), owner_window);
  // The host takes both failures, so no message box opens in this test.
  host_.dberror_answer = 1;
  char sql[] = "SELECT 1";
  RZ_DB_CURSOR cursor = {in_, t_, nullptr, sql, sizeof sql};
  host_.instance = owner;
  rzDBErrorReport(&cursor, RZ_MSG_COLUMN_MISMATCH);
  ASSERT_EQ(host_.dberrors.size(), 1u);
  EXPECT_EQ(host_.dberror_from, owner_window);
  // The property keeps the handle of the destroyed window. No instance is found for it, so
  // notification_target falls back to the child itself.
  DestroyWindow(owner_window);
  host_.instance = in_;
  rzDBErrorReport(&cursor, RZ_MSG_COLUMN_MISMATCH);
  ASSERT_EQ(host_.dberrors.size(), 2u);
  EXPECT_EQ(host_.dberror_from, control_);
  char mismatch[128];
  kvplat_utf8_to_cp932("選択エラー: カラムのリストが合っていません。", -1, mismatch, sizeof mismatch);
  EXPECT_EQ(host_.dberrors[1].second, mismatch);
  RemovePropA(control_, MAKEINTATOM(rzLibrary()->prop_atom));
}


// A text that fills its bind buffer whole, without a terminator, is kept
// as long as the buffer and terminated.
TEST_F(Fetch, ATextFillingItsBufferIsTerminated) {
  rztest::ScriptedDriver driver(pool_);
  DBI_TRANSACTION* t = &driver.block;
  t->columns = shlist_new(pool_, nullptr);
  auto* d = static_cast<DBI_COLUMN*>(kvstg_alc(pool_, sizeof(DBI_COLUMN), nullptr));
  memset(d, 0, sizeof *d);
  d->type = DBI_TYPE_CHAR;
  // Room for the four letters and none for a terminator: value_size finds no zero within 4 bytes
  // and returns 5, so rzFetchValue copies 4 bytes and sets the fifth to zero.
  d->valuesize = 4;
  d->valuebuffer = static_cast<BYTE*>(kvstg_alc(in_->pool, 8, nullptr));
  // An indicator of zero marks the value as not null.
  memset(d->valuebuffer, 0, 4);
  memcpy(d->valuebuffer + 4, "abcd", 4);
  shlist_insert(t->columns, d);
  rzFetchRows(in_, t, 1, 0, 0);
  EXPECT_EQ(+t->error, 0);
  ASSERT_EQ(in_->row_store->primaryCount, 1);
  char text[16];
  EXPECT_EQ(rzItemGet(in_->row_store, in_->pool, nullptr, RZ_PRIMARY, 0, 1, text, sizeof text), 4);
  EXPECT_STREQ(text, "abcd");
  // The limit of one row ended the fetch without an error, so the buffer is still bound and is
  // freed here.
  rzFetchBuffersFree(in_, t);
  EXPECT_EQ(d->valuebuffer, nullptr);
}

}  // namespace
