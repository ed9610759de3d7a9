// Log-in, begin, commit and roll back under a transaction server: what the
// mock driver receives, what the stand-in dispatch library of the server is
// asked, and what the block records. The server is detected once for the
// process, so every case runs in a process of its own.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <windows.h>

#include "dbimock_testing.h"
#include "ole/api/kvroimodule.h"

namespace {

const char kUseContext[] = "UseContextObject='yes'";
// expect_run compares these two texts with the block's whole message and prints 179 or 178 on a
// match; a changed wording shows up as "other".
const std::string kNoServerSupport = cp932("DB はトランザクション サーバをサポートしていません");
const std::string kContextVote = cp932(
    "DBParm 'UseContextObject' を 'Yes' "
    "に設定した場合はトランザクションサーバのトランザクション内で "
    "COMMIT/ROLLBACK はサポートされません。");

typedef const char*(KVAPI* Journal)(void);
typedef void(KVAPI* SetInTransaction)(int);

// GetModuleHandleA finds only a library that is already loaded, so this returns null until
// expect_run has loaded it. The cast is unchecked: T must match the signature of the export.
template <typename T>
T server_proc(const char* name) {
  HMODULE server = GetModuleHandleA("libodispatch.dll");
  return server ? (T)(void*)GetProcAddress(server, name) : nullptr;
}

// The votes the dispatch library took since the last call, blank-separated.
std::string votes() {
  // Without the export the placeholder lands in the printed line, so the case fails instead of
  // passing as one with no votes.
  auto read = server_proc<Journal>("odispatch_journal");
  std::string v = read ? read() : "<no journal>";
  // A journal of "A;B;" becomes "A B": separators turn into blanks and the trailing ones are
  // dropped.
  for (char& c : v)
    if (c == ';') c = ' ';
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

void set_in_transaction(int in) {
  if (auto set = server_proc<SetInTransaction>("odispatch_set_in_transaction")) set(in);
}

class DbiTxnServer : public MockDriver {
 protected:
  // Under the stand-in server, in a process of its own: the requests the
  // driver received, the server's votes, the error code, the handed-over
  // word and which message the block carries.
  void expect_run(const std::function<DBI_TRANSACTION*()>& run, const std::string& expected, const char* name) {
    // The statement runs in a child process, so the loaded library, the environment and the
    // detected server end with it, and the parent sees only the exit code and stderr. Exit code 2
    // marks a library that did not load. run must return a block even when the log-in fails,
    // because its fields are read unconditionally. The expected text goes into the regular
    // expression unescaped, and the braces make it cover the whole printed line.
    EXPECT_EXIT(
        {
          setenv("KVPATH", DBI_ODISPATCH_DIR, 1);
          if (LoadLibraryA("libodispatch.dll") == nullptr) _exit(2);
          KVROI_TxnServerFigureOutWhich();
          DBI_TRANSACTION* t = run();
          std::string sent;
          for (int code : codes()) sent += (sent.empty() ? "" : " ") + std::to_string(code);
          std::string text(+t->message);
          const char* msg = text.empty()               ? "none"
                            : text == kNoServerSupport ? "179"
                            : text == kContextVote     ? "178"
                                                       : "other";
          fprintf(stderr, "{sent:%s/votes:%s/error:%d/dbcode:%d/handed:%u/msg:%s}\n", sent.c_str(), votes().c_str(),
                  (int)t->error, (int)t->dbcode, (unsigned)t->txnhanded, msg);
          fflush(stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), "\\{" + expected + "\\}")
        << name;
  }
};

// Request 296 asks whether the driver takes part, and 35 is the log-in itself. Inside a server
// transaction an answer of 0 ends with error 999 and no 35. When the runtime votes,
// OstDisallowCommit is journaled and OstContinueWork follows only a successful log-in, so error 5
// leaves the first vote standing alone. With the context object nothing is voted.
TEST_F(DbiTxnServer, LogInAsksTheDriverAndGuardsTheServersCommit) {
  struct Case {
    const char* name;
    int in_txn;
    const char* dbparm;
    DWORD capable;
    // The error answered to request 35; 0 queues no answer for it.
    int login_error;
    const char* expected;
  } cases[] = {
      {"capable, runtime votes", 1, "", 1, 0,
       "sent:296 35/votes:OstDisallowCommit "
       "OstContinueWork/error:0/dbcode:0/handed:0/msg:none"},
      {"capable, context object", 1, kUseContext, 1, 0, "sent:296 35/votes:/error:0/dbcode:0/handed:1/msg:none"},
      {"not capable, runtime votes", 1, "", 0, 0,
       "sent:296/votes:OstDisallowCommit/error:999/dbcode:-1/handed:0/msg:179"},
      {"not capable, context object", 1, kUseContext, 0, 0, "sent:296/votes:/error:999/dbcode:-1/handed:0/msg:179"},
      {"not capable, outside a transaction", 0, "", 0, 0, "sent:296 35/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"capable, outside a transaction", 0, kUseContext, 1, 0, "sent:296 35/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"failed log-in keeps commit disallowed", 1, "", 1, 5,
       "sent:296 "
       "35/votes:OstDisallowCommit/error:5/dbcode:0/handed:0/msg:none"},
  };
  for (const Case& c : cases) {
    // The child uses up its own copy of the answers, so the previous case's are still here and
    // must be dropped first.
    state_.nanswers = 0;
    answer(296, 0, 0, c.capable);
    if (c.login_error) answer(35, c.login_error);
    expect_run(
        [&] {
          set_in_transaction(c.in_txn);
          DBI_TRANSACTION* t = nullptr;
          DBI_LogIn(pool_, "Mock", "srv", "me", "secret", c.dbparm, &t);
          return t;
        },
        c.expected, c.name);
  }
}

// Commit and roll back ask 296 first, then vote, fail with message 178, or send their own request,
// 1 or 6. Begin looks only at the server's transaction, so it never sends 296 and capable has no
// effect on it.
TEST_F(DbiTxnServer, CommitAndRollBackVoteInsideAServerTransaction) {
  struct Case {
    const char* name;
    int(KVAPI* op)(DBI_TRANSACTION*);
    int in_txn;
    const char* dbparm;
    DWORD capable;
    const char* expected;
  } cases[] = {
      {"commit votes complete", DBI_Commit, 1, "", 1,
       "sent:296/votes:OstCompleteWork/error:0/dbcode:0/handed:1/msg:none"},
      {"rollback votes abort", DBI_RollBack, 1, "", 1,
       "sent:296/votes:OstRollbackWork/error:0/dbcode:0/handed:1/msg:none"},
      {"commit with context object", DBI_Commit, 1, kUseContext, 1,
       "sent:296/votes:/error:999/dbcode:-1/handed:0/msg:178"},
      {"rollback with context object", DBI_RollBack, 1, kUseContext, 1,
       "sent:296/votes:/error:999/dbcode:-1/handed:0/msg:178"},
      {"commit, driver not capable", DBI_Commit, 1, "", 0, "sent:296 1/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"commit outside a transaction", DBI_Commit, 0, "", 1, "sent:296 1/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"rollback outside a transaction", DBI_RollBack, 0, kUseContext, 1,
       "sent:296 6/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"begin inside a transaction", DBI_StartTran, 1, "", 1, "sent:/votes:/error:0/dbcode:0/handed:0/msg:none"},
      {"begin outside a transaction", DBI_StartTran, 0, "", 1, "sent:58/votes:/error:0/dbcode:0/handed:0/msg:none"},
  };
  for (const Case& c : cases) {
    state_.nanswers = 0;
    answer(296, 0, 0, c.capable);
    expect_run(
        [&] {
          // Logged in outside any transaction, so the log-in votes nothing.
          set_in_transaction(0);
          DBI_TRANSACTION* t = connected(c.dbparm);
          set_in_transaction(c.in_txn);
          // The journal is emptied by reading it, and forget drops the log-in's requests, so the
          // printed line covers c.op alone. Both must stay after connected.
          votes();
          forget();
          c.op(t);
          return t;
        },
        c.expected, c.name);
  }
}

// No request reaches the mock driver, hence the empty "sent:". The log-in cannot succeed, so no
// OstContinueWork follows the OstDisallowCommit.
TEST_F(DbiTxnServer, MissingDriverDisallowsTheCommitOnlyWhenTheRuntimeVotes) {
  struct Case {
    int in_txn;
    const char* dbparm;
    const char* expected;
  } cases[] = {
      {1, "", "votes:OstDisallowCommit/error:999"},
      {1, kUseContext, "votes:/error:999"},
      {0, "", "votes:/error:999"},
  };
  for (const Case& c : cases) {
    expect_run(
        [&] {
          set_in_transaction(c.in_txn);
          forget();
          DBI_TRANSACTION* t = nullptr;
          DBI_LogIn(pool_, "Nowhere", "srv", "me", "secret", c.dbparm, &t);
          return t;
        },
        std::string("sent:/") + c.expected + "/dbcode:-1/handed:0/msg:other", c.dbparm);
  }
}

}  // namespace
