// A session over the built runtime library with a library of global
// functions as its library list.
#include "script_functions.h"

#include "core/api/obliblist.h"
#include "ob_session.h"
#include "runtime_group.h"

namespace rztest {

struct ScriptFunctions::Session {
  obtest::Session session{kvtest::kRuntimeLibrary};
};

ScriptFunctions::ScriptFunctions(const std::string& library) : session_(std::make_unique<Session>()) {
  obThis* ctx = session_->session.ctx();
  const char* libraries[] = {library.c_str()};
  if (!ctx || ob_set_liblist(ctx, libraries, 1) != 1 || !ob_open_system_type_group(ctx)) session_.reset();
}

ScriptFunctions::~ScriptFunctions() = default;

obThis* ScriptFunctions::ctx() const { return session_ ? session_->session.ctx() : nullptr; }

void ScriptFunctions::protect(int word) {
  if (obThis* c = ctx()) c->protected_session = word;
}

}  // namespace rztest
