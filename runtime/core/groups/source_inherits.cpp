// Whether the group of a library entry descends from a named class, told
// from the system class recorded in the entry's prefix.
#include <string.h>

#include "core/api/obentryio.h"
#include "core/api/obgroupio.h"
#include "core/api/obsearch.h"
#include "obsource.h"
#include "core/api/obtypedef.h"

OBEXPORT int OBAPI ob_entryInheritsFromClass(obThis* ctx, const char* library, const char* class_name,
                                             const char* entry) {
  OB_GROUP_PREFIX prefix;
  memset(&prefix, 0, sizeof prefix);
  if (ob_open_lib_for_read(ctx, library) != 0) return 0;
  int rc = ob_open_entry_header_for_read(ctx, entry, &prefix);
  ob_close_entry(ctx);
  ob_close_lib(ctx);
  if (rc != 0) return 0;
  uint16_t group_id = OB_NO_GROUP;
  uint16_t id = ob_global_class_search(ctx, class_name, &group_id);
  if (id == OB_NO_CLASS || !ctx->system_group) return 0;
  int status = 0;
  return ob_is_an_ancestor(ctx, ctx->system_group, prefix.system_class, ctx->system_group, id, &status) ? 1 : 0;
}
