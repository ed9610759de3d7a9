// Reading a group for the loader through the compiled-group readers.
#include "loader_local.h"
#include "core/api/obgroupio.h"

// Picks the full or the header-only read of an entry, where only the full one uses the id, and
// derives a fully read group's load state.
OB_GROUP* obloader::read_group(obThis* ctx, const char* library, const char* entry, uint16_t id, bool header_only,
                               int* status) {
  *status = 0;
  return header_only ? ob_open_and_read_group_glbsym(ctx, library, entry, status)
                     : ob_open_and_read_group(ctx, library, entry, id, status);
}

void obloader::trace_loading(obThis* ctx, GroupLoader* loader, uint16_t id) {
  if (ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "Loading Group: Loader: 0x%08x ObThis: 0x%08x  Group ID: %d\n", hex(loader), hex(ctx),
                (int)id);
}

int obloader::full_load_state(const OB_GROUP* group, int lock_kind) {
  // A group of kind 1 is complete only under a permanent lock; with OB_LOCK_UNLOCKED it gets
  // OB_LOAD_KIND1.
  return OB_GROUP_KIND(group->flags) == 1 && lock_kind != OB_LOCK_PERMANENT ? OB_LOAD_KIND1 : OB_LOAD_COMPLETE;
}
