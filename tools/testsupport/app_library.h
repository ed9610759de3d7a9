// Test support: a script application's library. The source's classes are
// assembled in a session of their own and each is published by name (the
// application class as the application, the others as user objects), so
// that a session over the library list runs the application and makes its
// classes. A program using it links the assembler (kv_test_pasm) and
// depends on the runtime library target (kvvm70j).
#pragma once

#include <string>

#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "ob_session.h"
#include "pasm.h"

namespace kvtest {

// Writes the group "<application>.apl" of the source into the library; ""
// when it was made, else the reason.
inline std::string build_app_library(const std::string& library, const std::string& application,
                                     const std::string& source) {
  obtest::Session builder(KV_BIN_DIR "/kvvm70j.dll");
  obThis* b = builder.ctx();
  const char* names[] = {library.c_str()};
  if (ob_set_liblist(b, names, 1) != 1 || ob_open_system_type_group(b) != 1) return "no session";
  std::string error;
  obtest::Assembly a = pasm_assemble(b, "group \"" + library + "\" \"" + application + ".apl\"\n" + source, &error);
  if (!a.ok) return error;
  for (const auto& [name, cls] : a.classes) {
    const uint16_t kind = name == application ? KV_SYSCLASS_APPLICATION : OB_SYS_USEROBJECT;
    if (ob_add_glbsym_class(b, a.group, name.c_str(), OB_GLB_DECL, 0, a.group_id, cls, kind) == OB_NO_INDEX)
      return "not published: " + name;
  }
  return pasm_write_library(b, a.group_id) == 0 ? "" : "not written";
}

}  // namespace kvtest
