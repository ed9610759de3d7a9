// Writing the groups the runtime library carries: the system type group and
// the small groups, declared from the library's own declarations, written
// into a library and carried behind a file. The build's group tool and the
// tests that write the groups call these.
#pragma once

#include <stdint.h>

#include "kvapi.h"
#include "core/api/obgroup.h"
#include "core/api/obroutlist.h"
#include "core/api/obthis.h"

// Turns the script of a routine whose compiled body stands for it into the
// routine's code: the routine is the session's open routine, with its
// arguments declared as its first locals; the script is the assembler's
// text of its instructions, one a line. 1 when the code is stored; else 0
// with the reason in error (cut to size bytes).
typedef int (*SYSBIND_ENCODE)(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, const char* script, char* error,
                              uint32_t size);

// Declares the types and fields of the system type group into a new group
// of the library and writes it as the entry "_typedef.grp", then each small
// group over it as its own entry; with an encoder, each routine that has a
// script beside its compiled body gets that script's code (without one it
// gets none). 0, or the first failing step's code (1 declaring, 2 opening,
// else the writer's).
extern "C" KVEXPORT int KVAPI sysbind_write_system_group(obThis* ctx, const char* library, SYSBIND_ENCODE encode);

// What sysbind_carry_system_group answers when a step fails.
enum {
  SYSBIND_CARRY_NO_SESSION = 1,   // no session could be made
  SYSBIND_CARRY_NO_LIBRARY = 2,   // the library beside the file cannot be created
  SYSBIND_CARRY_NOT_WRITTEN = 3,  // the group cannot be written into it
  SYSBIND_CARRY_NOT_APPENDED = 4,  // the library cannot be appended behind the file
  SYSBIND_CARRY_NOT_FILLED = 5     // the further entries cannot be written
};

// Writes further entries into the library the groups went to: 0, or
// nonzero when that fails.
typedef int (*SYSBIND_FILL)(const char* library);

// Writes the groups (with the encoder, as sysbind_write_system_group does)
// in a session of its own into a fresh library, then the entries fill
// writes (when given), and appends that library behind the file; 0, or the
// failing step.
extern "C" KVEXPORT int KVAPI sysbind_carry_system_group(const char* file, SYSBIND_ENCODE encode, SYSBIND_FILL fill);
