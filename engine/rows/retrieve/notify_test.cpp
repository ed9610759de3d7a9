// What the host hears of a retrieval and what its answers do: RetrieveStart
// refusing or appending, SQLPreview stopping or replacing the statement,
// DBError with the driver's code, RetrieveRow stopping the fetch, the
// result columns that do not fit their table columns, and a handler that
// destroys the control in the middle of it all.
#include <algorithm>

#include "box_watch.h"
#include "kvplat_responder.h"
#include "rows/api/rzargdialog.h"
#include "retrieve_fixture.h"

namespace {

using namespace retrievetest;

constexpr int kRows = 20;
const char* const kQuery = kPythonQuery;

class Notify : public PythonRowsTest<kRows> {
 protected:
  // A control retrieving the statement into the seven columns of the
  // database's table.
  void make_retrieving(const std::string& select, const std::string& more = "") {
    make_control(source(std::string(kColumns) + " retrieve=\"" + select + "\"" + more));
  }
};

TEST_F(Notify, RetrieveStartAnsweredOneChangesNothing) {
  make_retrieving(kQuery);
  attach();
  ASSERT_EQ(retrieve(), kRows);
  const std::string before = rows_text(in_);
  host_.heard.clear();
  hook().prepared.clear();
  host_.reactions[RZ_NOTIFY_RETRIEVESTART] = answering(1);
  EXPECT_EQ(retrieve(), -1);
  EXPECT_EQ(host_.codes(), std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART}) << "no RetrieveEnd, nothing else";
  EXPECT_TRUE(hook().prepared.empty());
  EXPECT_EQ(rows_text(in_), before);
}

// 0 empties the buffers first; any other answer but 1 keeps the rows there
// and appends the new ones after them.
TEST_F(Notify, RetrieveStartAnsweredTwoAppends) {
  make_retrieving(kQuery);
  attach();
  ASSERT_EQ(retrieve(), kRows);
  const std::string once = rows_text(in_);
  host_.reactions[RZ_NOTIFY_RETRIEVESTART] = answering(2);
  EXPECT_EQ(retrieve(), 2 * kRows);
  EXPECT_EQ(rows_text(in_), once + once);
  EXPECT_EQ(host_.heard.back().code, RZ_NOTIFY_RETRIEVEEND);
  EXPECT_EQ(host_.heard.back().first, 2 * kRows);
  host_.reactions[RZ_NOTIFY_RETRIEVESTART] = answering(0);
  EXPECT_EQ(retrieve(), kRows);
  EXPECT_EQ(rows_text(in_), once);
}

// The host sees the statement; a non-zero answer keeps it from running
// (the rows present are the answer, none after RetrieveStart's 0), a text
// it puts in the slot runs in its place.
TEST_F(Notify, SqlPreviewStopsOrReplacesTheStatement) {
  make_retrieving(kQuery);
  attach();
  host_.reactions[RZ_NOTIFY_SQL] = answering(1);
  EXPECT_EQ(retrieve(), 0);
  EXPECT_TRUE(hook().prepared.empty());
  EXPECT_EQ(host_.codes(), (std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART, RZ_NOTIFY_SQL,
                                                 RZ_NOTIFY_RETRIEVEEND}));
  EXPECT_EQ(host_.heard[1].text, kQuery);
  EXPECT_EQ(host_.heard[1].first, 1);
  EXPECT_EQ(in_->sql_preview, nullptr) << "the slot is empty after the preview";

  const std::string other = "SELECT id, t, n, d, dt, tm, ts FROM t WHERE id % 4 = 1 ORDER BY id DESC";
  host_.reactions[RZ_NOTIFY_SQL] = replacing(other);
  EXPECT_EQ(retrieve(), kRows / 4);
  ASSERT_EQ(hook().prepared.size(), 1u);
  EXPECT_EQ(hook().prepared[0], other);
  EXPECT_EQ(rows_text(in_), python_query(other));
}

// A statement the driver refuses: DBError carries the driver's code and
// message 48 with the driver's text; the box follows only when the host
// answers 0; RetrieveEnd still comes and the result is -1.
TEST_F(Notify, DbErrorCarriesTheDriversCodeAndText) {
  const char kMissing[] = "SELECT id, t, n, d, dt, tm, ts FROM nosuch";
  make_retrieving(kMissing);
  attach();
  DBI_Prepare(t_, kMissing, 1);
  const int32_t code = t_->error;
  const std::string driver_text = utf8(t_->message);
  ASSERT_NE(code, 0);
  ASSERT_NE(driver_text, "");
  DBI_Cancel(t_);
  for (int32_t answer : {1, 0}) {
    SCOPED_TRACE(answer);
    host_.heard.clear();
    host_.reactions[RZ_NOTIFY_DBERROR] = answering(answer);
    rztest::BoxWatch boxes;
    EXPECT_EQ(retrieve(), -1);
    EXPECT_EQ(host_.codes(), (std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART, RZ_NOTIFY_SQL,
                                                   RZ_NOTIFY_DBERROR, RZ_NOTIFY_RETRIEVEEND}));
    ASSERT_EQ(host_.count(RZ_NOTIFY_DBERROR), 1);
    EXPECT_EQ(host_.heard[2].first, code);
    EXPECT_EQ(host_.heard[2].text, "Select エラー: " + driver_text);
    EXPECT_EQ(boxes.count, answer == 0 ? 1 : 0);
    if (answer == 0) {
      EXPECT_EQ(utf8(boxes.text.c_str()), "Select エラー: " + driver_text);
      EXPECT_EQ(boxes.style & (MB_ICONEXCLAMATION | MB_TASKMODAL), UINT(MB_ICONEXCLAMATION | MB_TASKMODAL));
    }
    EXPECT_EQ(in_->row_store->retrieveTrans, nullptr);
    EXPECT_FALSE(in_->row_store->flags & (RZ_STORE_NEED_PENDING | RZ_STORE_CANCEL));
  }
}

// A result column must fit its table column: a date into a datetime column
// does, a number into a char column is message 49.
TEST_F(Notify, ResultColumnsMustFitTheirTableColumns) {
  struct Case {
    const char* name;
    const char* columns;
    const char* select;
    int32_t rows;
  } cases[] = {
      {"date into datetime", "column=(type=long name=id dbname=\"id\") column=(type=datetime name=dt dbname=\"dt\")",
       "SELECT id, dt FROM t", kRows},
      {"number into char", "column=(type=long name=id dbname=\"id\") column=(type=char(20) name=n dbname=\"n\")",
       "SELECT id, n FROM t", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    make_control(source(std::string(c.columns) + " retrieve=\"" + c.select + "\""));
    attach();
    host_.reactions[RZ_NOTIFY_DBERROR] = answering(1);
    EXPECT_EQ(retrieve(), c.rows);
    if (c.rows < 0) {
      ASSERT_EQ(host_.count(RZ_NOTIFY_DBERROR), 1);
      EXPECT_EQ(host_.heard[2].text, "選択エラー: カラムのリストが合っていません。");
      EXPECT_EQ(host_.heard[2].first, 0);
    } else {
      EXPECT_EQ(host_.count(RZ_NOTIFY_DBERROR), 0);
    }
    DestroyWindow(control_);
    DBI_Disconnect(t_);
    t_ = nullptr;
  }
}

// With the row-event flag RetrieveRow follows each row; answering 1 after
// the third leaves three rows.
TEST_F(Notify, RetrieveRowAnsweredOneAfterTheThirdRowLeavesThree) {
  make_retrieving(kQuery);
  attach();
  host_.reactions[RZ_NOTIFY_RETRIEVEROW] = answering(1, 3);
  EXPECT_EQ(retrieve(1), 3);
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEROW), 3);
  EXPECT_EQ(host_.heard.back().code, RZ_NOTIFY_RETRIEVEEND);
  EXPECT_EQ(host_.heard.back().first, 3);
  EXPECT_EQ(rows_text(in_), python_query(std::string(kQuery) + " LIMIT 3"));
  host_.reactions.clear();
  host_.heard.clear();
  EXPECT_EQ(retrieve(0), kRows);
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEROW), 0) << "only with the row-event flag";
}

// A handler that destroys the control ends the retrieval at once: -1, the
// control's own connection closed with it, nothing touched afterwards
// (the sanitizer build sees any use of the freed instance or a leaked
// connection). A retrieval destroyed while it holds its connection and no
// fetch runs is cancelled by the destruction, which raises its RetrieveEnd.
TEST_F(Notify, AHandlerDestroyingTheControlEndsTheRetrieval) {
  struct Case {
    const char* name;
    int16_t code;
    const char* select;
    uint32_t row_event;
    bool ended_by_destruction;
  } cases[] = {
      {"RetrieveStart", RZ_NOTIFY_RETRIEVESTART, kQuery, 0, false},
      {"SQLPreview", RZ_NOTIFY_SQL, kQuery, 0, true},
      {"RetrieveRow", RZ_NOTIFY_RETRIEVEROW, kQuery, 1, false},
      {"DBError", RZ_NOTIFY_DBERROR, "SELECT id FROM nosuch", 0, true},
      {"RetrieveEnd", RZ_NOTIFY_RETRIEVEEND, kQuery, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    host_.reactions.clear();
    make_retrieving(c.select);
    own_connection();
    host_.reactions[c.code] = destroying(c.code == RZ_NOTIFY_RETRIEVEROW ? 2 : 0);
    EXPECT_EQ(retrieve(c.row_event), -1);
    EXPECT_FALSE(IsWindow(control_));
    std::vector<int16_t> codes = host_.codes();
    ASSERT_FALSE(codes.empty());
    if (c.ended_by_destruction) {
      EXPECT_EQ(codes.back(), RZ_NOTIFY_RETRIEVEEND);
      codes.pop_back();
    }
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), c.code) << "nothing else after the handler";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), c.code), c.code == RZ_NOTIFY_RETRIEVEROW ? 2 : 1);
  }
}

// A table that declares arguments retrieved without any, when nobody fills
// in the argument dialog, ends with RetrieveEnd and -1.
TEST_F(Notify, MissingArgumentsEndTheRetrieval) {
  make_retrieving("SELECT id, t, n, d, dt, tm, ts FROM t WHERE id > :lo", " arguments=((\"lo\", number))");
  attach();
  EXPECT_EQ(retrieve(), -1);
  EXPECT_EQ(host_.codes(), (std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART, RZ_NOTIFY_RETRIEVEEND}));
  EXPECT_TRUE(hook().prepared.empty());
}

// The user's answer in the argument dialog: the value typed into the
// first row, then OK.
int CALLBACK answer_dialog(const KVPLAT_MODAL* loop, LONG_PTR* value, void* typed) {
  HWND edit = loop->kind == KVPLAT_MODAL_DIALOG ? GetDlgItem(loop->hwnd, RZ_ARGDLG_ROW + RZ_ARGDLG_VALUE) : nullptr;
  if (!edit) return KVPLAT_MODAL_PASS;
  SetWindowTextA(edit, static_cast<const char*>(typed));
  *value = IDOK;
  return KVPLAT_MODAL_CLICK;
}

// Arguments typed into the dialog are the ones the statement runs with.
TEST_F(Notify, MissingArgumentsAreAskedFor) {
  make_retrieving("SELECT id, t, n, d, dt, tm, ts FROM t WHERE id > :lo ORDER BY id", " arguments=((\"lo\", number))");
  attach();
  char typed[] = "15";
  kvplat_set_modal_responder(&answer_dialog, typed);
  const int32_t count = retrieve();
  kvplat_set_modal_responder(nullptr, nullptr);
  EXPECT_EQ(rows_text(in_), python_query("SELECT id, t, n, d, dt, tm, ts FROM t WHERE id > ? ORDER BY id", "(15,)"));
  EXPECT_EQ(count, in_->row_store->primaryCount);
  EXPECT_GT(count, 0);
  EXPECT_EQ(host_.codes().back(), RZ_NOTIFY_RETRIEVEEND);
}

// An unbound table in presentation style 5 gets exactly one empty row.
TEST_F(Notify, AnUnboundCompositeGetsOneEmptyRow) {
  make_control(source(std::string(kColumns) + " unbound=\"yes\""));
  attach();
  in_->presentation_style = 5;
  EXPECT_EQ(retrieve(), 1);
  EXPECT_EQ(rows_text(in_), "None|None|None|None|None|None|None\n");
  EXPECT_EQ(retrieve(), 1) << "again one, not two";
}

}  // namespace
