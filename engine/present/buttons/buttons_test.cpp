// Button actions as the host sees them: buttonclicking before (a nonzero
// answer stops the action and buttonclicked), the private message each
// action sends with its row, and the result in buttonclicked. Retrieve and
// Update run over SQLite through the trace driver, whose log shows the
// statements, the commit and the rollback.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kvdbi.h"
#include "present/input/input_fixture.h"
#include "rows/api/rzsetitem.h"
#include "sqlite_file.h"

namespace {

using inputtest::Notice;
using inputtest::Sent;

constexpr uint16_t kButtonClicking = 0x933, kButtonClicked = 0x934;

// A header of 30 pixels, rows of 25 from y 30; the button "act" in every
// row and "head" in the header, both doing the action.
std::string source(int action, bool update_table = true, const char* extra = "") {
  // Both buttons stand at x 150 with width 40, so one x hits either. Without update_table the
  // definition names no table to update, and extra is added to both buttons.
  return std::string(
             "release 7;\n"
             "rowscriber(units=1 processing=0)\n"
             "header(height=30)\n"
             "summary(height=0)\n"
             "footer(height=0)\n"
             "detail(height=25)\n"
             "table(column=(type=number name=id dbname=\"id\" key=yes update=yes) "
             "column=(type=char(20) name=name dbname=\"name\" update=yes) "
             "retrieve=\"SELECT id, name FROM emp\"") +
         (update_table ? " update=\"emp\" updatewhere=0" : "") +
         ")\n"
         "column(band=detail id=1 name=id x=\"10\" y=\"2\" height=\"20\" width=\"60\")\n"
         "column(band=detail id=2 name=name x=\"80\" y=\"2\" height=\"20\" width=\"60\")\n"
         "button(name=act band=detail x=\"150\" y=\"2\" height=\"20\" width=\"40\" text=\"Act\" action=\"" +
         std::to_string(action) + "\" " + extra +
         ")\n"
         "button(name=head band=header x=\"150\" y=\"2\" height=\"20\" width=\"40\" text=\"Head\" action=\"" +
         std::to_string(action) + "\" " + extra + ")\n";
}

// Each test gets its own SQLite file, reached through the trace driver, beside the recording
// control. Tests that run several cases call TearDown and SetUp themselves to start each case from
// the same three rows.
class Buttons : public inputtest::Control {
 protected:
  void SetUp() override {
    db_ = std::make_unique<kvtest::SqliteFile>("b.db");
    log_ = db_->trace();
    ASSERT_EQ(python("c.execute('create table emp (id integer primary key, name text)')\n"
                     "c.executemany('insert into emp values (?, ?)', [(1, 'a'), (2, 'b'), (3, 'c')])\n"
                     "c.commit()"),
              "");
    pool_ = kvstg_begin(0);
  }
  // The order matters: the control goes first because its row store points to app_, then the
  // connection is closed, then the pool it was logged in from ends, and the database file goes
  // last. app_ keeps its old value, so a test that calls SetUp again must clear it.
  void TearDown() override {
    inputtest::Control::TearDown();
    if (app_) DBI_Disconnect(app_);
    kvstg_end(pool_);
    db_.reset();
  }
  std::string python(const std::string& body) { return db_->python(body); }
  std::string table() { return db_->rows("select id, name from emp order by id"); }
  // The control's rows get the application's transaction over the trace
  // driver and are retrieved.
  void connect_and_retrieve() {
    DBI_LogIn(pool_, "Trace SQLite", "", "", "", "", &app_);
    DBI_Connect(app_, db_->path().c_str(), "", "", nullptr);
    ASSERT_EQ(+app_->error, 0) << app_->message;
    // The transaction is put straight into the row store, where the button actions look for it.
    // Message 1306 answers with the number of rows, here the three inserted by SetUp.
    in_->row_store->transaction = app_;
    ASSERT_EQ(SendMessageA(control_, 1306, 0, 0), 3);
    lay_out();
  }
  // The statement texts of the requests of that code in the trace log.
  std::vector<std::string> traced(int code) { return db_->traced(code); }
  // Presses and releases the button in the row (its middle), or the
  // header's with row -1.
  void press_button(int32_t row) {
    // x 170 is the middle of 150 to 190. Row 1 gives y 30 + 25 + 12 = 67, the middle of a button
    // that starts 2 below the row's top and is 20 high; the header's button has its middle at 12.
    click(170, row < 0 ? 12 : 30 + 25 * row + 12);
  }
  // The text is copied into the control's own pool and handed over; the test does not free it.
  void set_text(int32_t row, int16_t column, const char* text) {
    rzSetItemValue(in_, row, column, kvstg_strdup(in_->pool, text, in_->sub));
  }
  // A number is passed as a pointer to a double taken from the control's pool.
  void set_number(int32_t row, int16_t column, double value) {
    auto* p = static_cast<double*>(kvstg_alc(in_->pool, sizeof value, in_->sub));
    *p = value;
    rzSetItemValue(in_, row, column, p);
  }
  // The result is the second word of the last buttonclicked. A missing notice fails the test, and
  // -99 matches none of the results expected here.
  int32_t clicked_result() {
    const Notice* n = rec_.last(kButtonClicked);
    EXPECT_NE(n, nullptr);
    return n ? n->words[1] : -99;
  }

  std::unique_ptr<kvtest::SqliteFile> db_;
  std::string log_;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* app_ = nullptr;
};

// The two actions differ only in the wparam they send. The control starts with no rows and the
// header's button is pressed, since no detail row is there to press in.
TEST_F(Buttons, RetrieveAsksTheRowsAndCommits) {
  struct Case {
    int action;
    WPARAM wparam;
  } cases[] = {{1, 1}, {2, 0}};
  for (const Case& c : cases) {
    make(source(c.action), 0);
    DBI_LogIn(pool_, "Trace SQLite", "", "", "", "", &app_);
    DBI_Connect(app_, db_->path().c_str(), "", "", nullptr);
    ASSERT_EQ(+app_->error, 0) << app_->message;
    in_->row_store->transaction = app_;
    // The log already holds earlier requests, so the commits are counted before the press and
    // compared as a difference.
    const size_t commits = traced(1).size();
    press_button(-1);
    const std::vector<Sent> retrieves = rec_.of(1306);
    ASSERT_EQ(retrieves.size(), 1u) << c.action;
    EXPECT_EQ(retrieves[0].wparam, c.wparam);
    EXPECT_EQ(clicked_result(), 3);
    EXPECT_EQ(in_->row_store->primaryCount, 3);
    EXPECT_EQ(traced(1).size(), commits + 1) << "committed after the rows came";
    // In query mode the button retrieves nothing.
    rec_.sent.clear();
    // The flag is set directly and the action called without a click, so only the query mode check
    // of perform is exercised: no message, result 0.
    in_->state1 |= RZ_SF1_QUERY_MODE;
    rec_.notices.clear();
    rzButtonAction(in_, named("head"));
    EXPECT_TRUE(rec_.of(1306).empty());
    EXPECT_EQ(clicked_result(), 0);
    in_->state1 &= ~RZ_SF1_QUERY_MODE;
    TearDown();
    // Cleared because SetUp does not do it, and a later TearDown would disconnect the old
    // transaction again.
    app_ = nullptr;
    rec_ = inputtest::Recorder();
    SetUp();
  }
}

TEST_F(Buttons, UpdateCommitsWhatItWroteAndRollsBackAFailure) {
  make(source(13), 0);
  ASSERT_NO_FATAL_FAILURE(connect_and_retrieve());
  // The control made here has a tab order count of 0, for which the action would stop with -2.
  in_->row_store->tabOrderCount = 2;
  rec_.answers[0x600] = 1;  // the database error is the host's: no box
  set_text(0, 2, "x");
  // Code 21 gives the statement texts and code 1 the commits; both counts are taken before the
  // press so that the retrieval's own entries are left out.
  const size_t prepared = traced(21).size(), commits = traced(1).size();
  DBI_StartTran(app_);
  press_button(0);
  EXPECT_EQ(clicked_result(), 1);
  const std::vector<std::string> statements = traced(21);
  // Only what was logged after the press is compared: one statement that sets the changed column
  // and finds the row by its key.
  EXPECT_EQ(std::vector<std::string>(statements.begin() + static_cast<long>(prepared), statements.end()),
            std::vector<std::string>{"UPDATE emp SET name = 'x' WHERE id = 1 "});
  EXPECT_EQ(traced(1).size(), commits + 1);
  EXPECT_TRUE(traced(6).empty());
  EXPECT_EQ(table(), "1|x\n2|b\n3|c\n");
  // The pending text is accepted first.
  const std::vector<Sent>& sent = rec_.sent;
  // Position of the first message of that number among all those sent, or -1.
  auto at = [&](UINT m) {
    for (size_t i = 0; i < sent.size(); ++i)
      if (sent[i].message == m) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at(1338), at(1304));
  // A key that exists already fails: rolled back, -1.
  set_number(1, 1, 1);
  // Row 1 now carries the key 1 instead of 2, which row 0 already has, so the database refuses the
  // update. The table keeps the x committed by the first press.
  DBI_StartTran(app_);
  press_button(1);
  EXPECT_EQ(clicked_result(), -1);
  EXPECT_EQ(traced(6).size(), 1u);
  EXPECT_EQ(table(), "1|x\n2|b\n3|c\n");
}

// In each case one condition is missing and the other two hold, so the result shows which check
// stopped the action: -2 for the tab order, 0 for the others. The edit made beforehand would
// produce a statement if a check let it through.
TEST_F(Buttons, UpdateIsNotAttemptedWithoutUpdateTableTransactionOrTabColumns) {
  struct Case {
    const char* what;
    bool update_table, transaction;
    int16_t tab_columns;
    int32_t result;
  } cases[] = {
      {"no update table", false, true, 2, 0},
      {"no transaction", true, false, 2, 0},
      {"no tab columns", true, true, 0, -2},
  };
  for (const Case& c : cases) {
    make(source(13, c.update_table), 0);
    ASSERT_NO_FATAL_FAILURE(connect_and_retrieve());
    // Taken away only now, because the retrieval above needed it.
    if (!c.transaction) in_->row_store->transaction = nullptr;
    in_->row_store->tabOrderCount = c.tab_columns;
    set_text(0, 2, "x");
    const size_t commits = traced(1).size(), prepared = traced(21).size();
    rec_.sent.clear();
    press_button(0);
    EXPECT_EQ(clicked_result(), c.result) << c.what;
    EXPECT_TRUE(rec_.of(1304).empty()) << c.what;
    EXPECT_EQ(traced(21).size(), prepared) << c.what;
    EXPECT_EQ(traced(1).size(), commits) << c.what;
    EXPECT_EQ(table(), "1|a\n2|b\n3|c\n") << c.what;
    TearDown();
    app_ = nullptr;
    rec_ = inputtest::Recorder();
    SetUp();
  }
}

TEST_F(Buttons, DeleteRowTakesTheRowPressedInOrTheCurrentRow) {
  make(source(10), 3);
  in_->row_store->tabOrderCount = 2;
  // The recorder answers the delete message with 1, the result expected in buttonclicked.
  rec_.replies[1307] = 1;
  press_button(1);  // the detail row 1: the row 2 of the message
  press_button(-1);  // the header: the current row
  const std::vector<Sent> deletes = rec_.of(1307);
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0].lparam, 2);
  EXPECT_EQ(deletes[1].lparam, 0);
  EXPECT_EQ(clicked_result(), 1);
  // With no tab columns the same press sends nothing, and the result is perform's own -2.
  in_->row_store->tabOrderCount = 0;
  rec_.sent.clear();
  press_button(1);
  EXPECT_TRUE(rec_.of(1307).empty());
  EXPECT_EQ(clicked_result(), -2);
}

TEST_F(Buttons, AppendRowInsertsAtTheEndAndMovesThere) {
  make(source(11), 2);
  // The tab order count is still 0 for this first press, so no insert message may be sent.
  press_button(0);
  EXPECT_EQ(clicked_result(), -2);
  EXPECT_TRUE(rec_.of(1312).empty());
  in_->row_store->tabOrderCount = 2;
  // The control has two rows, so the answer 3 stands for a row added behind them; the scroll must
  // then go to that number.
  rec_.replies[1312] = 3;
  rec_.sent.clear();
  press_button(0);
  EXPECT_EQ(clicked_result(), 3);
  std::vector<UINT> order;
  std::vector<LPARAM> lparams;
  for (const Sent& s : rec_.sent) {
    // The press causes other messages too; only those of the append are kept, so that the order
    // can be compared as a whole.
    if (s.message == WM_SETREDRAW || s.message == 1312 || s.message == 1315 || s.message == 1325) {
      order.push_back(s.message);
      lparams.push_back(s.lparam);
    }
  }
  // The insert and both scrolls lie between redraw off and redraw on, so the steps between are not
  // painted one by one.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SETREDRAW, 1312, 1315, 1325, WM_SETREDRAW}));
  EXPECT_EQ(lparams[1], 0);  // at the end
  EXPECT_EQ(lparams[2], 3);  // to the new row
}

// Every case has a different reply, which must come back unchanged as the result. The two page
// messages carry no row; the first and last page use the scroll-to-row message with 1 and with the
// large row number.
TEST_F(Buttons, TheScrollingActionsSendTheirMessages) {
  struct Case {
    int action;
    UINT message;
    LPARAM lparam;
    LRESULT reply;
  } cases[] = {
      {4, 1318, 0, 7}, {5, 1319, 0, 6}, {6, 1315, 1, 1}, {7, 1315, 99999999, 5},
  };
  for (const Case& c : cases) {
    make(source(c.action), 2);
    rec_.replies[c.message] = c.reply;
    press_button(0);
    const std::vector<Sent> sent = rec_.of(c.message);
    ASSERT_EQ(sent.size(), 1u) << c.action;
    EXPECT_EQ(sent[0].lparam, c.lparam);
    EXPECT_EQ(clicked_result(), c.reply);
    // Only the control is rebuilt, since these actions do not use the database.
    inputtest::Control::TearDown();
    rec_ = inputtest::Recorder();
  }
}

// The first reply decides: a negative one stops the action. For sort and filter the result is the
// first reply even when the second differs, 0 against 5 and 2 against 7, while save as reports the
// second, 9.
TEST_F(Buttons, SortFilterAndSaveAsGoOnOnlyWhenTheirFirstStepAgrees) {
  struct Case {
    const char* what;
    int action;
    UINT first;
    LRESULT first_reply;
    UINT then;  // 0: nothing follows
    LRESULT then_reply;
    int32_t result;
    bool redraw;  // redraw off and on around what follows
  } cases[] = {
      {"sort", 8, 1309, 0, 1308, 5, 0, true},
      {"sort dialog cancelled", 8, 1309, -1, 0, 0, -1, false},
      {"filter", 9, 1311, 2, 1310, 7, 2, true},
      {"filter dialog cancelled", 9, 1311, -1, 0, 0, -1, false},
      {"save as", 14, 1338, 1, 1305, 9, 9, false},
      {"save as with a rejected text", 14, 1338, -1, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    make(source(c.action), 2);
    rec_.replies[c.first] = c.first_reply;
    if (c.then) rec_.replies[c.then] = c.then_reply;
    press_button(0);
    EXPECT_EQ(rec_.of(c.first).size(), 1u) << c.what;
    // All three second messages are counted in every case, so a sort that also filtered or saved
    // would fail as well.
    for (UINT m : {1308u, 1310u, 1305u})
      EXPECT_EQ(rec_.of(m).size(), m == c.then ? 1u : 0u) << c.what << " " << m;
    EXPECT_EQ(clicked_result(), c.result) << c.what;
    // Two messages are one off and one on; a cancelled dialog must not touch redraw at all.
    EXPECT_EQ(rec_.of(WM_SETREDRAW).size(), c.redraw ? 2u : 0u) << c.what;
    if (c.then == 1305) {
      EXPECT_EQ(rec_.of(1305)[0].wparam, 0u);
      EXPECT_EQ(rec_.of(1305)[0].lparam, 0);
    }
    inputtest::Control::TearDown();
    rec_ = inputtest::Recorder();
  }
}

// The rows come from a real retrieval because the rollback needs both a transaction and at least
// one row. Code 6 in the log is the rollback.
TEST_F(Buttons, CancelRollsBackWhenThereAreRows) {
  make(source(3), 0);
  ASSERT_NO_FATAL_FAILURE(connect_and_retrieve());
  const size_t rollbacks = traced(6).size();
  press_button(0);
  EXPECT_EQ(clicked_result(), 0);
  EXPECT_EQ(traced(6).size(), rollbacks + 1);
}

// The press in row 2 is reported as 3. The veto must stop both the delete message and the second
// notice.
TEST_F(Buttons, ButtonclickingAnswered1StopsTheActionAndButtonclicked) {
  make(source(10), 3);
  in_->row_store->tabOrderCount = 2;
  rec_.replies[1307] = 1;
  rec_.answers[kButtonClicking] = 1;
  press_button(2);
  const Notice* clicking = rec_.last(kButtonClicking);
  ASSERT_NE(clicking, nullptr);
  EXPECT_EQ(clicking->words[0], 3);
  EXPECT_TRUE(rec_.of(1307).empty());
  EXPECT_EQ(rec_.last(kButtonClicked), nullptr);
}

// The attribute removes both notices but not the action: the delete message is still sent once.
TEST_F(Buttons, ASuppressingButtonActsWithoutNotifications) {
  make(source(10, true, "suppresseventprocessing=yes"), 3);
  in_->row_store->tabOrderCount = 2;
  rec_.replies[1307] = 1;
  press_button(0);
  EXPECT_EQ(rec_.of(1307).size(), 1u);
  EXPECT_EQ(rec_.last(kButtonClicking), nullptr);
  EXPECT_EQ(rec_.last(kButtonClicked), nullptr);
}

}  // namespace
