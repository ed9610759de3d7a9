// Shared by the compiled-group operations: the entry trace bracket and the
// trace-line macro of the entry I/O layer.
#pragma once

#include "obentry_trace.h"
#include "kvstg.h"
#include "core/api/obgroupio.h"
#include "core/api/obmgr.h"

namespace obgroupio {

// The session's pool.

// The group's name from its constant pool ("" without one).
const char* group_name(const OB_GROUP* group);
// Hands a group just loaded or written to the dump hook when the session's
// trace writes group dumps.
void group_dumped(obThis* ctx, OB_GROUP* group);

}  // namespace obgroupio
