// Test support: the system classes of a test come from the system type group
// that the built runtime library carries behind its image. A session made
// over that library (kvtest::kRuntimeLibrary as its system library) opens
// the group as a program's session does. A test program using it depends
// on the runtime library target (kvvm70j).
#pragma once

#include <stdint.h>

#include "obgroup.h"
#include "obloader.h"
#include "obmgr.h"
#include "obtypedef.h"

namespace kvtest {

constexpr const char* kRuntimeLibrary = KV_BIN_DIR "/kvvm70j.dll";

// Opens the system type group of the session's system library as the
// session's system type group (ctx->system_group) and answers it; null when
// the library or its group cannot be read. The session's library list stays
// the test's own.
inline OB_GROUP* open_runtime_group(obThis* ctx) {
  if (!ob_open_system_type_group(ctx)) return nullptr;
  return ctx->system_group;
}

// The class id of a system class or enumeration, OB_NO_CLASS when the group
// has none of that name.
inline uint16_t system_class(obThis* ctx, const char* name) {
  return ob_type_reference(ctx, ctx->system_group, name);
}

}  // namespace kvtest
