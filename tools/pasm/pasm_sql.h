// The SQL statement records of a group and the cursor and procedure
// locals that hold them.
#pragma once

#include <string>

#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "pasm.h"
#include "pasm_source.h"

namespace pasm {

// Makes the record of every sql statement of the group in its pool and
// names each in the assembly's statements; false with "line N: message".
bool declare_statements(obThis* ctx, OB_GROUP* group, const GroupDecl& decl, obtest::Assembly* out,
                        std::string* error);

// Declares the routine's cursor and procedure locals (the routine open),
// each holding its record as a constant of the group.
bool declare_cursor_locals(obThis* ctx, OB_GROUP* group, const RoutineDecl& r, const obtest::Assembly& assembly,
                           std::string* error);

}  // namespace pasm
