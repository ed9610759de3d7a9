// The script session the module's suites run the property methods in,
// over the library of error handlers, with the engine's library started
// for the suite.
#ifndef KV_ENGINE_DOTTED_SESSION_FIXTURE_H
#define KV_ENGINE_DOTTED_SESSION_FIXTURE_H

#include "core/api/rzlibrary.h"
#include "script_functions.h"
#include "windows.h"

namespace dottedtest {

class SuiteSession {
 public:
  static void Start() {
    rzLibraryStart(GetModuleHandleA(nullptr));
    session_ = new rztest::ScriptFunctions(KV_SCRIPT_FUNCTIONS);
  }
  static void Stop() {
    delete session_;
    session_ = nullptr;
    rzLibraryStop();
  }
  static struct obThis* ctx() { return session_ ? session_->ctx() : nullptr; }

 private:
  static inline rztest::ScriptFunctions* session_ = nullptr;
};

}  // namespace dottedtest

#endif
