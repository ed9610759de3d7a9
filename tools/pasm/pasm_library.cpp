// Writes an assembled group as a compiled entry of its library.
#include <unistd.h>

#include <string>

#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "pasm.h"

// Returns -1 for an id outside the group table, an entry without a library name or a failed
// creation; otherwise the result is that of ob_group_write_entries.
int pasm_write_library(obThis* ctx, uint16_t group_id) {
  if (group_id >= ctx->group_table_size) return -1;
  const OB_GROUP_ENTRY& slot = ctx->group_table[group_id];
  if (!slot.library || !slot.library->name) return -1;
  const std::string library = slot.library->name;
  // The library is created only when access finds no such file.
  if (access(library.c_str(), F_OK) != 0 && LMI_CreateLibrary(ob_pool(ctx), library.c_str(), "pasm") != 0) return -1;
  return ob_group_write_entries(ctx, library.c_str(), group_id, 0, nullptr);
}
