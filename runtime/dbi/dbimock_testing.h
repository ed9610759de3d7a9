// A session pool and the mock driver ("Mock") with a recording state, for
// the database interface's tests: what the interface sent, and answers set
// by the test.
#ifndef KV_DBI_DBIMOCK_TESTING_H
#define KV_DBI_DBIMOCK_TESTING_H

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "dbidriver_testing.h"
#include "kvdbi.h"
#include "kvmock.h"
#include "kvplat_base.h"

class MockDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    memset(&state_, 0, sizeof state_);
    // The control block holds a reference on the library for the test's
    // life, so the installed state stays with the loaded driver.
    DBI_DummyConnect(pool_, DBI_FLAG_OWN_INSTANCE, "Mock", nullptr, &control_);
    ASSERT_NE(control_, nullptr);
    control_->request = MOCK_REQ_INSTALL;
    control_->arga = (DWORD)(uintptr_t)&state_;
    control_->entry(control_);
  }
  void TearDown() override {
    control_->arga = 0;
    control_->request = MOCK_REQ_INSTALL;
    control_->entry(control_);
    DBI_TerminateSQL(control_);
    kvstg_end(pool_);
  }

  // Request codes received since the last call of forget().
  std::vector<int> codes() const {
    std::vector<int> out;
    for (int i = 0; i < state_.ncalls; ++i) out.push_back(state_.calls[i].code);
    return out;
  }
  const MOCK_CALL& call(int code, int nth = 0) const {
    for (int i = 0; i < state_.ncalls; ++i)
      if (state_.calls[i].code == code && nth-- == 0) return state_.calls[i];
    ADD_FAILURE() << "no request " << code;
    return state_.calls[0];
  }
  void forget() { state_.ncalls = 0; }
  void answer(int code, int error, int dbcode = 0, DWORD result = 0, const char* message = nullptr, int uses = -1) {
    state_.answers[state_.nanswers++] = MOCK_ANSWER{code, uses, error, dbcode, result, message, 0};
  }
  // A logged-in, connected block.
  DBI_TRANSACTION* connected(const char* dbparm = "") {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, "Mock", "srv", "me", "secret", dbparm, &t);
    DBI_Connect(t, "db", "user", "dbsecret", "RC");
    return t;
  }

  KVSTG_POOL* pool_ = nullptr;
  MOCK_STATE state_;
  DBI_TRANSACTION* control_ = nullptr;
};

#endif
