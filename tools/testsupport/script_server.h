// Test support: a script class served by the runtime library as an
// automation server. The class's library is assembled in a session of its
// own (the class published by name, so that a session over the library
// list creates it), and the class is registered as the registry file of
// the Application object registers one, so that CoCreateInstance loads
// kvvm70j.dll through the class store and makes its inbound object. A
// program using it links the assembler (kv_test_pasm) and depends on the
// runtime library target (kvvm70j).
#pragma once

#include <string>

#include "class_registry.h"
#include "comclass.h"
#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "ob_session.h"
#include "oleauto.h"
#include "pasm.h"
#include "winreg.h"

namespace kvtest {

// A class whose method of_add adds two longs; its other members follow.
inline std::string adding_class(const std::string& name, const std::string& members = "") {
  return "class " + name + " : nonvisualobject\n" + members +
         "  function long of_add(long al_a, long al_b)\n"
         "    push_local_var al_a\n"
         "    push_local_var al_b\n"
         "    add_long\n"
         "    return 1, 0\n"
         "  end\n"
         "endclass\n";
}

// Writes the group "<name>.udo" of the source (one class of that name)
// into the library; "" when it was made, else the reason.
inline std::string build_script_library(const std::string& library, const std::string& name,
                                        const std::string& source) {
  obtest::Session builder(KV_BIN_DIR "/kvvm70j.dll");
  obThis* b = builder.ctx();
  const char* libraries[] = {library.c_str()};
  if (ob_set_liblist(b, libraries, 1) != 1 || ob_open_system_type_group(b) != 1) return "no session";
  std::string error;
  obtest::Assembly a = pasm_assemble(b, "group \"" + library + "\" " + name + ".udo\n" + source, &error);
  if (!a.ok) return error;
  const auto cls = a.classes.find(name);
  if (cls == a.classes.end()) return "no class " + name;
  if (ob_add_glbsym_class(b, a.group, name.c_str(), OB_GLB_DECL, 0, a.group_id, cls->second, OB_SYS_USEROBJECT) ==
      OB_NO_INDEX)
    return "not published";
  return pasm_write_library(b, a.group_id) == 0 ? "" : "not written";
}

// Registers the class id (braced text) as a p-code class of the library
// served by the built runtime library.
inline void register_script_class(const std::string& clsid, const std::string& name, const std::string& library) {
  const std::string key = "CLSID\\" + clsid;
  write_class_value(key + "\\InProcServer32", KV_BIN_DIR "/kvvm70j.dll");
  write_class_value(key + "\\Korvanthemis\\ClassName", name);
  write_class_value(key + "\\Korvanthemis\\LibraryList", library);
  write_class_value(key + "\\Korvanthemis\\BinaryType", "PCODE");
}

}  // namespace kvtest
