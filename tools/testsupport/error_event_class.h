// Test support: the assembler text of a class whose "error" event sets the
// action it is given and, for a substitution, the return value 5. The
// leading arguments (before the action and the return value) are those the
// ancestor's error event takes.
#pragma once
#include <stdint.h>

#include <string>

#include "kvsysclass.h"

namespace kvtest {

inline std::string error_event_class(const std::string& name, const std::string& ancestor,
                                     const std::string& leading_args, uint32_t action) {
  std::string s = "class " + name + " : " + ancestor + "\n  event long error(" + leading_args +
                  ", ref exceptionaction action, ref any returnvalue)\n"
                  "    push_local_argref_rp action\n"
                  "    push_const_enum " +
                  std::to_string(action) + ", " + std::to_string(KV_SYSENUM_EXCEPTIONACTION) +
                  "\n"
                  "    assign_enum 1\n";
  if (action == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE)
    s += "    push_local_argref_rp returnvalue\n    push_const_long 5\n    assign_any 1, 8\n";
  return s + "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";
}

}  // namespace kvtest
