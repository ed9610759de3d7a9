// Consolidated libraries: from a list of libraries, each built into a
// compiled library of its own, copied whole, or linked for the objects the
// application uses, into one target.
#include <string.h>

#include <string>
#include <vector>

#include <strings.h>

#include "build_local.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/oblocks.h"
#include "lmi.h"
#include "windows.h"

using namespace obbuild;

namespace {

// The library path with its last suffix replaced by ".kvd".
std::string compiled_path(const std::string& library) {
  const size_t slash = library.find_last_of("/\\");
  const size_t dot = library.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return library + ".kvd";
  return library.substr(0, dot) + ".kvd";
}

// The resources the resource file lists, one name a line (its line ends
// made CR LF), copied into the target; false when the file cannot be read
// or a resource cannot be copied.
bool copy_listed_resources(KVSTG_POOL* pool, const char* target, const char* resource_file) {
  HANDLE file = CreateFileA(resource_file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char piece[4096];
  DWORD got = 0;
  while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) text.append(piece, got);
  CloseHandle(file);
  std::string lines;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    lines += text[at] == '\r' || text[at] == '\n' ? std::string("\r\n") : std::string(1, text[at]);
  }
  return lines.empty() ||
         LMI_CopyResourceFileBuffer(pool, nullptr, nullptr, target, lines.c_str(), (DWORD)lines.size()) == 0;
}

bool opens_for_reading(KVSTG_POOL* pool, const char* library) {
  LMI_LIBRARY* lib = library ? LMI_OpenLibrary(pool, library, LM_MODE_READ, 0) : nullptr;
  if (lib) LMI_CloseLibrary(lib);
  return lib != nullptr;
}

// The groups the application uses, from the libraries of the linked kind:
// the project linked from the application group and the named user
// objects, then the entries of the groups each such library gave copied
// into the target, and the files and report objects the linked windows and
// user objects name.
bool link_libraries(obThis* ctx, const char* target, int count, const char** libraries, const int* kinds,
                    int object_count, const char** objects) {
  KVSTG_POOL* pool = ob_pool(ctx);
  std::vector<OB_BUILD_LIBRARY> items((size_t)count);
  SH_LIST* list = shlist_new(pool, ctx->value_subpool);
  if (!list) return false;
  for (int i = 0; i < count; ++i) {
    items[i] = {kinds[i] == OB_CONSOLIDATE_LINK ? 0u : 1u, const_cast<char*>(libraries[i])};
    shlist_insert(list, &items[i]);
  }
  OB_BUILD_REQUEST request = {};
  request.target = const_cast<char*>(target);
  request.source = const_cast<char*>(target);
  request.libraries = list;
  OB_BUILD_STATE* state = ob_build_state(ctx);
  state->request = &request;
  const int mode = ob_set_mode(ctx, kBuildMode);
  ob_clear_unlocked_groups(ctx);
  if (GroupLoader* loader = ob_loader_of(ctx)) loader->unload_other_groups(ctx, 1, OB_NO_GROUP, 0);
  OB_GROUP* application =
      ctx->appl_entry ? ob_load_group_by_name(ctx, ctx->appl_library, ctx->appl_entry, OB_LOCK_READ, 0) : nullptr;
  bool ok = ob_link_project(ctx, application ? application->group_id : OB_NO_GROUP) == 1 && application;
  for (int i = 0; ok && i < object_count; ++i) {
    const uint16_t id = ob_group_reference(ctx, nullptr, objects[i], OB_SYS_USEROBJECT);
    if (id == OB_NO_GROUP) {
      ob_link_error(ctx, OB_MSG_NO_CLASS, nullptr, objects[i]);
      ok = false;
    } else if (!ob_group_entry(ctx, id)->build_mark) {
      state->linking = 1;
      link_group(ctx, id);
      state->linking = 0;
    }
  }
  for (int i = 0; ok && i < count; ++i) {
    if (kinds[i] != OB_CONSOLIDATE_LINK) continue;
    SH_LIST* names = shlist_new(pool, ctx->value_subpool);
    for (uint16_t id = 0; names && id < ctx->group_table_size; ++id) {
      OB_GROUP_ENTRY* entry = ob_group_entry(ctx, id);
      if (!entry->build_mark || id == ctx->system_group_id || !entry->entry_name || !entry->library ||
          strcasecmp(entry->library->name, libraries[i]) != 0)
        continue;
      shlist_insert(names, kvstg_strdup(pool, entry->entry_name, ctx->value_subpool));
    }
    OB_BUILD_REQUEST copy = {};
    copy.target = const_cast<char*>(target);
    copy.source = const_cast<char*>(libraries[i]);
    ok = names && ob_copy_lib_entries(ctx, &copy, names, state->messages, sizeof state->messages) == 1;
    if (names) ob_free_name_list(ctx, names);
  }
  // The files and report objects the linked windows and user objects name.
  link_data(ctx).resources.clear();
  if (ok) ok = check_linked_resources(ctx);
  if (ok) ok = copy_resources(ctx, nullptr, target);
  link_data(ctx).resources.clear();
  ob_set_mode(ctx, mode);
  ob_clear_unlocked_groups(ctx);
  state->request = nullptr;
  shlist_delete(list);
  return ok;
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
  if (ok && linked) ok = link_libraries(ctx, target, count, libraries, kinds, object_count, objects);
  if (ok && resource_file) ok = copy_listed_resources(pool, target, resource_file);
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
