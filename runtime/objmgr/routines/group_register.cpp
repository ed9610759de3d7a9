// Registration of a group through the session's loader.
#include "obloader.h"
#include "routines_local.h"

OBEXPORT int OBAPI ob_register_group_in_loader(obThis* ctx, OB_GROUP* group, const char* library, const char* entry,
                                               int lock_state, int load_state, int source) {
  if (!ctx->group_loader) {
    // A session without loader gets one over the system library alone.
    GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
    if (!registry) return OB_LOADER_FAIL;
    ctx->group_loader = registry->loader_for_session(ctx, nullptr, 0, 0);
    registry->Release();
    if (!ctx->group_loader) return OB_LOADER_FAIL;
  }
  return ob_loader_of(ctx)->register_group(ctx, group, library, entry, lock_state, load_state, source, OB_NO_GROUP);
}
