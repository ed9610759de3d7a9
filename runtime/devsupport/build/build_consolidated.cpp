// Consolidated libraries: from a list of libraries, each built into a
// compiled library of its own, copied whole, or linked for the objects the
// application uses, into one target.
#include <string.h>

#include <string>
#include <vector>

#include "build_local.h"
#include "lmi.h"

using namespace obbuild;

namespace {

// The library path with its last suffix replaced by ".kvd".
std::string compiled_path(const std::string& library) {
  const size_t slash = library.find_last_of("/\\");
  const size_t dot = library.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return library + ".kvd";
  return library.substr(0, dot) + ".kvd";
}

bool opens_for_reading(KVSTG_POOL* pool, const char* library) {
  LMI_LIBRARY* lib = library ? LMI_OpenLibrary(pool, library, LM_MODE_READ, 0) : nullptr;
  if (lib) LMI_CloseLibrary(lib);
  return lib != nullptr;
}

}  // namespace

OBEXPORT int OBAPI ob_create_consolidated_library(obThis* ctx, const char* target, int count,
                                                  const char** libraries, const int* kinds, int object_count,
                                                  const char** objects, const char* resource_file,
                                                  SH_LIST** made, int* made_count, char** message) {
  if (!ctx || !target || count < 0 || (count && (!libraries || !kinds))) return 0;
  OB_BUILD_STATE* state = ob_build_state(ctx);
  state->messages[0] = 0;
  if (message) *message = state->messages;
  if (made_count) *made_count = 0;
  if (made) *made = nullptr;
  KVSTG_POOL* pool = ob_pool(ctx);
  for (int i = 0; i < count; ++i)
    if (!opens_for_reading(pool, libraries[i])) return 0;
  if (LMI_CreateLibrary(pool, target, nullptr) != 0) return 0;

  std::vector<std::string> built;
  bool ok = true;
  bool linked = false;
  for (int i = 0; i < count && ok; ++i) {
    OB_BUILD_REQUEST request = {};
    request.target = const_cast<char*>(target);
    request.source = const_cast<char*>(libraries[i]);
    switch (kinds[i]) {
      case OB_CONSOLIDATE_OWN: {
        std::string own = compiled_path(libraries[i]);
        remove_file(own);
        request.target = own.data();
        built.push_back(own);
        ok = ob_create_library(ctx, &request) == 1;
        break;
      }
      case OB_CONSOLIDATE_ALL: {
        SH_LIST* names = entry_names(ctx, libraries[i]);
        ok = names && ob_copy_lib_entries(ctx, &request, names, state->messages, sizeof state->messages) == 1;
        if (names) ob_free_name_list(ctx, names);
        break;
      }
      case OB_CONSOLIDATE_LINK:
        linked = true;
        break;
      default:
        ok = false;
    }
  }
  // UNFINISHED: libraries of the linked kind, the named user objects and
  // the resource file wait for the project link (the application's groups
  // marked through its references); such a build fails rather than leave
  // out what the application uses.
  (void)object_count;
  (void)objects;
  (void)resource_file;
  if (linked) ok = false;

  if (!ok) {
    remove_file(target);
    for (const std::string& path : built) remove_file(path);
    built.clear();
  }
  if (made_count) *made_count = (int)built.size();
  if (made) {
    *made = shlist_new(pool, ctx->value_subpool);
    for (const std::string& path : built)
      if (*made) shlist_insert(*made, kvstg_strdup(pool, path.c_str(), ctx->value_subpool));
  }
  return ok ? 1 : 0;
}
