// Queries of a debugger or development environment about the session's
// loaded application: which class a global name denotes and the fields of
// a class. Results are arrays in the session's result sub-pool, which the
// caller frees; an empty answer is null with a count of 0. Each query is
// bracketed by debug-trace enter and leave lines of category 26.
#pragma once

#include <stdint.h>

#include "core/api/obenum.h"
#include "core/api/obtypes.h"
#include "kvapi.h"

extern "C" {

// The class of the name in the application library, then the search list:
// the defining group's id in the low half (also stored in *group), the
// class id in the high half; class id 0xC000 when the name is unknown.
KVEXPORT OB_CLASS_HNDL OBAPI ob_global_reference(obThis* ctx, const char* name, uint16_t* group);
// Every field of a class of the system's or the application's (class id
// kind 1 or 2), without values; null and 0 for other kinds and unknown
// classes.
KVEXPORT OB_VAR_INFO* OBAPI ob_get_class_field_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count);

}  // extern "C"
