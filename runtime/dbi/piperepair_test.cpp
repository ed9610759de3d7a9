// The error grid of a run and its repair, SQLite into SQLite: a CHECK
// rejects rows, which the grid shows once with their messages; rows
// corrected in the grid and repaired arrive, a row that fails again comes
// back with its new message, a corrected number that is no number never
// reaches the database, and a repair without a grid window is refused.
// Blobs move with their rows, over second connections where the driver
// asks for them, and with the rows a repair brings.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "dbi_request_codes.h"
#include "foundation/api/fdhooks.h"
#include "kvdbipipe.h"
#include "kvrzmsgs.h"
#include "pipegrid.h"
#include "shell/api/fnrzbind.h"
#include "sqlite_file.h"

namespace {

KVSTG_POOL* g_repair_pool = nullptr;
std::vector<std::pair<DWORD, DWORD>> g_repair_notes;

KVSTG_POOL* KVAPI repair_pool(const obThis*) { return g_repair_pool; }
const FD_SESSION_HOOKS kRepairHooks = {repair_pool, nullptr};

std::function<void(DP_STATUS*)> g_on_repair_note;

void KVAPI note(DP_STATUS* s, DWORD) {
  g_repair_notes.push_back({s->kind, s->subcode});
  if (g_on_repair_note) g_on_repair_note(s);
}

const char* const kDefinition =
    "PIPELINE(source_connect=s,destination_connect=d,type=append,commit=100,errors=100)"
    "SOURCE(name=\"t\",COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
    "COLUMN(type=long,name=\"v\",dbtype=\"integer\",nulls_allowed=no))"
    "RETRIEVE(statement=\"select k, v from t order by k\")"
    "DESTINATION(name=\"w\",COLUMN(type=long,name=\"k\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
    "COLUMN(type=long,name=\"v\",dbtype=\"integer\",nulls_allowed=no))";

// The SQLite driver as one that wants second connections for the blobs of
// the source, the destination or both; counts the blob calls each block
// gets itself.
DBI_ENTRY g_sqlite_entry = nullptr;
bool g_second_source = false, g_second_dest = false;
std::vector<std::pair<DBI_TRANSACTION*, DWORD>> g_blob_calls;
int KVAPI blob_roads(DBI_TRANSACTION* t) {
  if (t->request == DBI_REQ_SOURCE_BLOB_CONNECTION || t->request == DBI_REQ_DEST_BLOB_CONNECTION) {
    t->error = 0;
    t->result = t->request == DBI_REQ_SOURCE_BLOB_CONNECTION ? g_second_source : g_second_dest;
    return 0;
  }
  if (t->request == DBI_REQ_READ_BLOB || t->request == DBI_REQ_WRITE_BLOB) g_blob_calls.push_back({t, +t->request});
  return g_sqlite_entry(t);
}

class PipeRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = g_repair_pool = kvstg_begin(0);
    previous_ = fd_set_session_hooks(&kRepairHooks);
    g_repair_notes.clear();
    // Rows 7, 12 and 15 of 20 break the destination's CHECK.
    ASSERT_EQ(src_.python("c.execute('create table t(k integer, v integer)')\n"
                          "for i in range(1, 21): c.execute('insert into t values(?,?)', (i, -i if i in (7, 12, 15) else i))\n"
                          "c.commit()"),
              "");
    ASSERT_EQ(dst_.python("c.execute('create table w(k integer not null, v integer not null check (v > 0))')\n"
                          "c.execute('create table keep(x integer)')\nc.commit()"),
              "");
    source_ = connect(src_.path());
    dest_ = connect(dst_.path());
    DBI_StartTran(dest_);
    pipe_ = DP_RTCreatePipe((obThis*)this, note);
    ASSERT_NE(pipe_, nullptr);
    parent_ = CreateWindowExA(0, "static", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    pipe_->parent = (DWORD)(uintptr_t)parent_;
    pipe_->errorkind = 1;
    pipe_->errorstyle = WS_CHILD;
    pipe_->source = source_;
    pipe_->dest = dest_;
  }
  void TearDown() override {
    g_on_repair_note = nullptr;
    if (pipe_ && pipe_->status) {
      DP_rzCloseError(pipe_);
      DP_RTClosePipe(pipe_);
    }
    for (DBI_TRANSACTION* t : {source_, dest_})
      if (t) DBI_Disconnect(t);
    DestroyWindow(parent_);
    fd_set_session_hooks(previous_);
    kvstg_end(pool_);
  }
  DBI_TRANSACTION* connect(const std::string& path) {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, path.c_str(), "", "", "");
    EXPECT_EQ(+t->error, 0) << t->message;
    return t;
  }
  HWND grid() const { return (HWND)(uintptr_t)pipe_->status->gridwindow; }
  std::string item(int32_t row, int16_t column) {
    char text[300] = "";
    const int32_t answer = DP_RZ(nullptr, rzGetItemString)(grid(), row, column, text, sizeof text - 1, 0, 0);
    return answer == -6 ? "(null)" : text;
  }
  std::string rows(const std::string& query) {
    return dst_.python("for r in c.execute('''" + query + "'''): print('|'.join(str(v) for v in r))");
  }
  int blob_calls(DBI_TRANSACTION* t, DWORD request) const {
    int n = 0;
    for (const auto& [block, r] : g_blob_calls) n += block == t && r == request;
    return n;
  }
  int count(DWORD kind) const {
    int n = 0;
    for (const auto& [k, sub] : g_repair_notes) n += k == kind;
    return n;
  }

  KVSTG_POOL* pool_ = nullptr;
  const FD_SESSION_HOOKS* previous_ = nullptr;
  kvtest::SqliteFile src_{"source.db"};
  kvtest::SqliteFile dst_{"dest.db"};
  DBI_TRANSACTION* source_ = nullptr;
  DBI_TRANSACTION* dest_ = nullptr;
  DP_PIPE* pipe_ = nullptr;
  HWND parent_ = nullptr;
};

TEST_F(PipeRepair, RejectedRowsAreShownOnceAndRepairedRowsArrive) {
  ASSERT_EQ(DP_RTRunPipe(pipe_, kDefinition), 0) << (pipe_->status->dbtext ? pipe_->status->dbtext : "");
  EXPECT_EQ(pipe_->status->rowsinerror, 3u);
  EXPECT_EQ(count(DP_NOTIFY_GRID), 1) << "the grid is reported once";
  ASSERT_TRUE(IsWindow(grid()));
  EXPECT_EQ(pipe_->status->grid != nullptr, true);
  EXPECT_EQ(GetParent(grid()), parent_);
  EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 3);
  EXPECT_NE(item(1, 1).find("CHECK"), std::string::npos) << item(1, 1);
  EXPECT_EQ(item(1, 2) + "," + item(1, 3), "7,-7");
  EXPECT_EQ(item(3, 2) + "," + item(3, 3), "15,-15");
  EXPECT_EQ(rows("select count(*) from w"), "17\n");

  // Nothing corrected: nothing happens, nothing is notified.
  g_repair_notes.clear();
  EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 0), 0);
  EXPECT_TRUE(g_repair_notes.empty());

  // Row 7 corrected, row 12's value made a text that is no number, row 15
  // corrected into another violation.
  auto set = DP_RZ(nullptr, rzSetItemString);
  set(grid(), 1, 3, "7");
  set(grid(), 2, 3, "1); DROP TABLE keep; --");
  set(grid(), 3, 3, "-1");
  g_repair_notes.clear();
  EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 0), 0);
  EXPECT_EQ(rows("select k, v from w where k in (7, 12, 15) order by k"), "7|7\n");
  EXPECT_EQ(rows("select count(*) from keep"), "0\n") << "the table stays";
  ASSERT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 2);
  EXPECT_EQ(item(1, 2) + "," + item(1, 3), "12,1); DROP TABLE keep; --") << "the refused row stays in place";
  EXPECT_NE(item(1, 1).find("v"), std::string::npos) << item(1, 1);
  EXPECT_EQ(item(2, 2) + "," + item(2, 3), "15,-1") << "the row that failed again comes back at the end";
  EXPECT_NE(item(2, 1).find("CHECK"), std::string::npos) << item(2, 1);
  EXPECT_EQ(pipe_->status->repair, 1);
  EXPECT_EQ(pipe_->status->rowsinerror, 1u);
  ASSERT_FALSE(g_repair_notes.empty());
  EXPECT_EQ(g_repair_notes.front(), (std::pair<DWORD, DWORD>{DP_NOTIFY_START, 1}));
  EXPECT_EQ(g_repair_notes.back(), (std::pair<DWORD, DWORD>{DP_NOTIFY_END, 2}));

  // Both corrected now.
  set(grid(), 1, 3, "12");
  set(grid(), 2, 3, "15");
  EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 0), 0);
  EXPECT_EQ(rows("select count(*), sum(v) from w"), "20|210\n");
  EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 0);

  // A repair while running, or of a grid whose window is gone.
  pipe_->running = 1;
  EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 0), -15);
  pipe_->running = 0;
  DestroyWindow(grid());
  EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 0), -11);
  EXPECT_EQ(pipe_->status->result, -11);
  EXPECT_EQ(DP_RTRepairPipe(pipe_, nullptr, 0), -5);
}

// The grid closed by the caller while the run goes on ends the run with
// -11 at the next block, which is fetched but not written: blocks of five
// rows, the grid made by row 7 of the second block, which is committed.
TEST_F(PipeRepair, ClosingTheGridStopsTheRun) {
  g_on_repair_note = [](DP_STATUS* s) {
    if (s->kind == DP_NOTIFY_GRID) DestroyWindow((HWND)(uintptr_t)s->gridwindow);
  };
  std::string definition = kDefinition;
  definition.replace(definition.find("commit=100"), 10, "commit=5");
  EXPECT_EQ(DP_RTRunPipe(pipe_, definition.c_str()), -11);
  EXPECT_EQ(pipe_->status->result, -11);
  EXPECT_EQ(count(DP_NOTIFY_GRID), 1);
  EXPECT_EQ(pipe_->status->rowsread, 15u);
  EXPECT_EQ(pipe_->status->rowswritten, 10u);
  EXPECT_EQ(rows("select count(*), max(k) from w"), "9|10\n");
}

}  // namespace

namespace {

TEST_F(PipeRepair, BlobsMoveWithTheirRowsAndWithRepairedRows) {
  // Without the pipeline's transactions every statement commits: a second
  // connection of the destination sees the row it writes the blob into.
  DBI_Commit(dest_);
  ASSERT_EQ(src_.python("c.execute('alter table t add column pic blob')\n"
                        "for i in range(1, 21): c.execute('update t set pic = ? where k = ?', (bytes([i, 0, 255]) * i, i))\n"
                        "c.commit()"),
            "");
  ASSERT_EQ(dst_.python("c.execute('alter table w add column pic blob')\nc.commit()"), "");
  std::string definition = kDefinition;
  definition.replace(definition.find("commit=100"), 10, "commit=-1");
  definition += "BLOB(source_table=\"t\",keylist=\"k\",SOURCE_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\")"
                "DESTINATION_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\"))";
  g_sqlite_entry = source_->entry;
  source_->entry = dest_->entry = blob_roads;
  const struct {
    bool source, dest;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source ? "second source connection" : "source itself") + ", " +
                 (c.dest ? "second destination connection" : "destination itself"));
    g_second_source = c.source, g_second_dest = c.dest;
    g_blob_calls.clear();
    ASSERT_EQ(dst_.python("c.execute('delete from w')\nc.commit()"), "");
    DP_rzCloseError(pipe_);
    pipe_->source = source_;
    pipe_->dest = dest_;
    bool seconds = true;
    g_on_repair_note = [&](DP_STATUS* s) {
      if (s->kind != DP_NOTIFY_METER) return;
      seconds = seconds && (source_->blobconnection != nullptr) == c.source &&
                (dest_->blobconnection != nullptr) == c.dest;
    };
    ASSERT_EQ(DP_RTRunPipe(pipe_, definition.c_str()), 0) << (pipe_->status->dbtext ? pipe_->status->dbtext : "");
    EXPECT_TRUE(seconds) << "the second connections during the run";
    EXPECT_EQ(rows("select count(*), count(pic) from w"), "17|17\n");
    EXPECT_EQ(rows("select k, length(pic), hex(substr(pic, 1, 3)) from w where k in (6, 8) order by k"),
              "6|18|0600FF\n8|24|0800FF\n");
    // Each blob went over the block the driver asked for.
    EXPECT_EQ(blob_calls(source_, DBI_REQ_READ_BLOB), c.source ? 0 : 17);
    EXPECT_EQ(blob_calls(dest_, DBI_REQ_WRITE_BLOB), c.dest ? 0 : 17);
    EXPECT_TRUE(source_->blobconnection == nullptr);
    EXPECT_TRUE(dest_->blobconnection == nullptr);

    // Rows 7 and 12 corrected: each arrives with its blob, read again from
    // the source by its key; row 15 stays in the grid.
    auto set = DP_RZ(nullptr, rzSetItemString);
    set(grid(), 1, 3, "7");
    set(grid(), 2, 3, "12");
    g_blob_calls.clear();
    EXPECT_EQ(DP_RTRepairPipe(pipe_, dest_, 1), 0) << (pipe_->status->dbtext ? pipe_->status->dbtext : "");
    EXPECT_TRUE(seconds) << "the second connections during the repair";
    EXPECT_EQ(rows("select k, v, length(pic), hex(substr(pic, 1, 6)) from w where k in (7, 12, 15) order by k"),
              "7|7|21|0700FF0700FF\n12|12|36|0C00FF0C00FF\n");
    EXPECT_EQ(blob_calls(source_, DBI_REQ_READ_BLOB), c.source ? 0 : 2);
    EXPECT_EQ(blob_calls(dest_, DBI_REQ_WRITE_BLOB), c.dest ? 0 : 2);
    EXPECT_EQ(SendMessageA(grid(), RZ_PM_ROWCOUNT, 0, 0), 1);
    EXPECT_TRUE(source_->blobconnection == nullptr);
    EXPECT_TRUE(dest_->blobconnection == nullptr);
  }
  source_->entry = dest_->entry = g_sqlite_entry;
}

}  // namespace
