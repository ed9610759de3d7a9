// The fixture of the tests of the item, column and connection methods: a
// control retrieved over SQLite (the base is the retrieval tests' fixture of
// Python rows, which the test includes), a session over the expression
// tests' library of global functions, and the child object bound to the
// control through which the methods are called.
#ifndef KV_ENGINE_SCRIPT_CONTROL_METHODS_FIXTURE_H
#define KV_ENGINE_SCRIPT_CONTROL_METHODS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script_call.h"
#include "script_functions.h"

namespace rztest {

template <class Rows, int32_t Count>
class ControlMethodsTest : public Rows {
 protected:
  static void SetUpTestSuite() {
    Rows::SetUpTestSuite();
    session_ = new ScriptFunctions(KV_SCRIPT_FUNCTIONS);
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void TearDown() override {
    session_->protect(0);
    Rows::TearDown();
  }
  // The control of the source, retrieved, and its child object.
  void open(const std::string& source) {
    ASSERT_NE(session_->ctx(), nullptr);
    call_ = std::make_unique<ScriptCall>(session_->ctx());
    this->make_control(source);
    this->attach();
    ASSERT_EQ(this->retrieve(), Count);
    child_ = call_->child(this->control_);
    ASSERT_NE(child_, nullptr);
  }
  ScriptResult run(int32_t(KVAPI* method)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args,
                   OB_OBJECT* object = nullptr) {
    return call_->call(method, object ? object : child_, std::move(args));
  }
  // The result as a 16-bit integer, as a long.
  int16_t integer(int32_t(KVAPI* method)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args,
                  OB_OBJECT* object = nullptr) {
    return static_cast<int16_t>(run(method, std::move(args), object).item.value);
  }
  int32_t whole(int32_t(KVAPI* method)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args,
                OB_OBJECT* object = nullptr) {
    return static_cast<int32_t>(run(method, std::move(args), object).item.value);
  }
  static bool is_null(const ScriptResult& r) { return (r.item.flags & OT_FLAG_NULL) != 0; }
  OT_DATA_NODE text(const char* value, bool null = false) { return call_->stringv(value, null); }

  static inline ScriptFunctions* session_ = nullptr;
  std::unique_ptr<ScriptCall> call_;
  OB_OBJECT* child_ = nullptr;
};

}  // namespace rztest

#endif
