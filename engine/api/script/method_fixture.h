// The fixture of the script method tests: a session over the expression
// tests' library of global functions shared by a suite, a window standing
// for a control, a child object bound to it and one never bound.
#ifndef KV_ENGINE_SCRIPT_METHOD_FIXTURE_H
#define KV_ENGINE_SCRIPT_METHOD_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "script_call.h"
#include "script_functions.h"
#include "windows.h"

namespace rztest {

// A session shared by the tests of a suite, and a caller of methods in it.
class SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new ScriptFunctions(KV_SCRIPT_FUNCTIONS); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(session_->ctx(), nullptr);
    call_ = std::make_unique<ScriptCall>(session_->ctx());
  }
  void TearDown() override { session_->protect(0); }

  static inline ScriptFunctions* session_ = nullptr;
  std::unique_ptr<ScriptCall> call_;
};

class MethodTest : public SessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    window_ = CreateWindowExA(0, "static", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    bound_ = call_->child(window_);
    unbound_ = call_->child(nullptr);
    ASSERT_TRUE(bound_ && unbound_);
  }
  void TearDown() override {
    SessionTest::TearDown();
    DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  OB_OBJECT* bound_ = nullptr;
  OB_OBJECT* unbound_ = nullptr;
};

}  // namespace rztest

#endif
