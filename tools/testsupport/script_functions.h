// Test support: a session of the runtime over the built runtime library
// whose library list is one library of global functions (written by the
// assembler, "pasm asm" of function entries), as a running application
// offers them to the engine's expressions. The header names no runtime
// type, so that the engine's tests can use it; they link
// kv_test_script_functions and depend on the runtime library (kvvm70j).
#ifndef KV_TESTSUPPORT_SCRIPT_FUNCTIONS_H
#define KV_TESTSUPPORT_SCRIPT_FUNCTIONS_H

#include <memory>
#include <string>

struct obThis;

namespace rztest {

class ScriptFunctions {
 public:
  explicit ScriptFunctions(const std::string& library);
  ~ScriptFunctions();
  ScriptFunctions(const ScriptFunctions&) = delete;
  ScriptFunctions& operator=(const ScriptFunctions&) = delete;

  // The session, null when it could not be made over the library.
  struct obThis* ctx() const;
  // Sets the session's protection word (nonzero: a protected session).
  void protect(int word);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace rztest

#endif
