// The fixture of the dotted data tests: a session of the runtime over the
// tests' library of structures, and a control made from a source text
// with inline rows.
#ifndef KV_ENGINE_DOTDATA_FIXTURE_H
#define KV_ENGINE_DOTDATA_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"

namespace rztest {

class DataSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new ScriptFunctions(KV_SCRIPT_LIBRARY); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override {
    C_ = session_->ctx();
    ASSERT_NE(C_, nullptr);
    call_ = std::make_unique<ScriptCall>(C_);
  }
  // The control of the table's columns with the inline rows.
  void Make(const std::string& columns, const std::string& rows) {
    control_ = std::make_unique<rowstest::Control>(rowstest::Source(columns, rows));
    ASSERT_NE(control_->in(), nullptr) << control_->compiled.error;
    ASSERT_NE(control_->window, nullptr);
  }

  static inline ScriptFunctions* session_ = nullptr;
  struct obThis* C_ = nullptr;
  std::unique_ptr<ScriptCall> call_;
  std::unique_ptr<rowstest::Control> control_;
};

}  // namespace rztest

#endif
