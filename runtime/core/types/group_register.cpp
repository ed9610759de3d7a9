// Registration of a group through the session's loader.
#include "core/api/obloader.h"
#include "routines_local.h"

OBEXPORT int OBAPI ob_register_group_in_loader(obThis* ctx, OB_GROUP* group, const char* library, const char* entry,
                                               int lock_state, int load_state, int source) {
  // A derived session registers through its root's loader, as it loads
  // through it: a loader of its own would be left behind when it ends.
  obThis* root = ob_root_context(ctx);
  if (!root->group_loader) {
    // A session without loader gets one over the system library alone.
    GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
    if (!registry) return OB_LOADER_FAIL;
    root->group_loader = registry->loader_for_session(root, nullptr, 0, 0);
    registry->Release();
    if (!root->group_loader) return OB_LOADER_FAIL;
  }
  return ob_loader_of(ctx)->register_group(ctx, group, library, entry, lock_state, load_state, source, OB_NO_GROUP);
}
