// The session's build state, a block of the session's own, and the helpers
// the build operations share.
#include <string.h>
#include <strings.h>

#include <windows.h>

#include "build_local.h"
#include "core/api/obext.h"
#include "core/api/obglbsym.h"

namespace {

// Keeps the build state in a block of the session and gives the build steps their shared helpers.
// The link data hangs off that block: link_data makes it with new on first use, and the release
// function deletes it, which the block's plain memory would not do by itself.
void KVAPI release_state(obThis*, void* block) {
  OB_BUILD_STATE* state = static_cast<OB_BUILD_STATE*>(block);
  delete state->link;
  state->link = nullptr;
}

const OB_EXT_KIND kBuildKind = {sizeof(OB_BUILD_STATE), nullptr, release_state};
const OB_EXT_FIXED_KIND g_kind(OB_EXT_BUILD, &kBuildKind);

}  // namespace

OBEXPORT OB_BUILD_STATE* OBAPI ob_build_state(obThis* ctx) {
  return ctx ? static_cast<OB_BUILD_STATE*>(ob_ext_block(ctx, OB_EXT_BUILD)) : nullptr;
}

OBEXPORT void OBAPI ob_generate_typedef(obThis*, void*, void*) {}

namespace obbuild {

void step_line(obThis* ctx, const char* step) {
  if (ob_traced(ctx, OB_TRACE_BUILD)) _sh_dbg_out(OB_TRACE_BUILD, "%ld '%s'\n", (long)GetTickCount(), step);
}

SH_LIST* entry_names(obThis* ctx, const char* library) {
  SH_LIST* names = shlist_new(ob_pool(ctx), ctx->value_subpool);
  if (!names) return nullptr;
  // A failed listing gives null, not a partial list, so callers can tell it from a library without
  // entries.
  if (ob_list_lib_entries(ctx, library, names, ob_get_group_in_list, ".*") != 1) {
    ob_free_name_list(ctx, names);
    return nullptr;
  }
  return names;
}

int progress(OB_BUILD_REQUEST* request, char* entry, char* library) {
  // Without a callback nothing can cancel, so the answer is 1, go on.
  if (!request->progress) return 1;
  request->progress_status = entry ? 1 : 0;
  request->progress_entry = entry;
  request->progress_library = library;
  return request->progress(request);
}

bool suffix_begins(const char* entry, const char* start) {
  const char* dot = entry ? strrchr(entry, '.') : nullptr;
  // For "u_help.udo" the text "ud" matches "udo"; a name without a dot never matches.
  return dot && strncasecmp(dot + 1, start, strlen(start)) == 0;
}

OB_LINK_DATA& link_data(obThis* ctx) {
  OB_BUILD_STATE* state = ob_build_state(ctx);
  if (!state->link) state->link = new OB_LINK_DATA();
  // The reference stays good, but its vectors grow as groups are marked, so don't hold on to their
  // elements.
  return *state->link;
}

std::vector<const char*> separate_libraries(const OB_BUILD_REQUEST* request) {
  std::vector<const char*> names;
  if (!request || !request->libraries) return names;
  SH_LIST_NODE* node = request->libraries->first;
  for (DWORD i = 0; i < request->libraries->count && node; ++i, node = node->next) {
    const OB_BUILD_LIBRARY* item = static_cast<const OB_BUILD_LIBRARY*>(node->item);
    // The pointers are borrowed from the request's items and last only as long as those do.
    if (item && item->separate && item->library) names.push_back(item->library);
  }
  return names;
}

bool separate_library(const OB_BUILD_REQUEST* request, const char* library) {
  // A null request yields no names, so nothing counts as separate.
  for (const char* name : separate_libraries(request))
    if (library && strcasecmp(name, library) == 0) return true;
  return false;
}

void remove_file(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace obbuild
