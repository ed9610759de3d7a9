// Writing the source blocks of a group in the source order, and the global
// structure test the order relies on.
#include <string.h>

#include "obentry_trace.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "source_order.h"

using namespace obsource;

namespace {

// Writes the block's text without its NUL, then CR LF; 0 or the write's
// code.
int write_block(obThis* ctx, const char* text, uint32_t length) {
  int rc = ob_write(ctx, text, (uint32_t)strnlen(text, length));
  return rc != 0 ? rc : ob_write(ctx, "\r\n", 2);
}

}  // namespace

OBEXPORT int OBAPI ob_is_global_structure(obThis* ctx, OB_GROUP* group, uint16_t index) {
  (void)ctx;
  OB_TYPEDEF* td = group ? group->type_table : nullptr;
  OB_LOOKUP* table = td ? td->classes.lookup : nullptr;
  if (!table || !table->entries || index >= table->count || !group->glbsym) return 0;
  const OB_CLASS_ENTRY& e = table->entries[index];
  if (!(e.value.flags & OT_FLAG_INUSE) || (e.value.flags & OB_CENTRY_KIND_MASK) != OB_CENTRY_EXTERNAL) return 0;
  uint32_t sym = e.value.value & 0xFFFFu;
  if (sym >= group->glbsym->count) return 0;
  return group->glbsym->entries[sym].word6 == OB_SYS_STRUCTURE ? 1 : 0;
}

OBEXPORT int OBAPI ob_group_src_write(obThis* ctx, OB_GROUP* group) {
  ObEntryTrace bracket(ctx, "ob_group_src_write");
  return walk_source_order(ctx, group,
                           [&](uint32_t, const char* text, uint32_t length) { return write_block(ctx, text, length); });
}
