// Binding the native method tables of a loaded group: the group's entry
// point is looked up in the library that holds the group, called, and the
// table it hands back is bound to the runtime classes of the group.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "group_local.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "core/api/obgroupio.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "core/api/rterror.h"
#include "core/api/rtrunctl.h"
#include "winnls.h"

using namespace obgroup;

namespace {

// A loaded library of the session's list of loaded libraries.
bool is_separator(char c) { return c == '\\' || c == '/'; }

const char* file_part(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; ++p)
    if (is_separator(*p) || *p == ':') part = p + 1;
  return part;
}

// Paths equal once both are host paths; a path that cannot be translated
// equals nothing.
bool same_path(const char* a, const char* b) {
  char x[1024], y[1024];
  if (kvplat_path_to_host(a, x, sizeof x) <= 0 || kvplat_path_to_host(b, y, sizeof y) <= 0) return false;
  return strcmp(x, y) == 0;
}

// Loads a library only from the directories the module search allows: a
// name with a directory part is loaded by its file name, and kept only when
// the module found is the file named.
HMODULE load_allowed(const char* library) {
  const char* file = file_part(library);
  HMODULE module = LoadLibraryA(file);
  if (!module || file == library) return module;
  char found[1024];
  DWORD n = GetModuleFileNameA(module, found, sizeof found);
  if (n > 0 && n < sizeof found && same_path(found, library)) return module;
  FreeLibrary(module);
  return nullptr;
}

// The module of the library from the session's list of loaded libraries,
// loaded and added on first use; null when it cannot be loaded.
HMODULE library_module(obThis* ctx, const char* library) {
  // A session sharing its system type group uses its source's libraries.
  obThis* owner = ctx->system_group_source ? ctx->system_group_source : ctx;
  if (void* known = ot_find_loaded_dll(owner, library)) return static_cast<HMODULE>(known);
  HMODULE module = load_allowed(library);
  return module && ot_add_loaded_dll(owner, module, library) ? module : nullptr;
}

// Binds the k-th class definition of the group to the k-th record of the
// class-range table: the registration hands out one record per class, in
// the group's order, and no count of them.
void bind_classes(obThis* ctx, OB_GROUP* group, const OB_NATIVE_DESCRIPTOR& table) {
  if (!table.ranges || !table.functions) return;
  uint32_t next = 0;
  for_each_class(group, [&](const OB_TYPE_RECORD&, OB_CLASS_DEF& def) {
    ob_bind_runtime_class_natives(ctx, group, &def, &table.ranges[next++], table.functions);
    return true;
  });
}

// The entry name as the identifier of its binding entry.
std::string sanitized(obThis* ctx, const std::string& name) {
  char out[OB_SANITIZED_NAME_SIZE];
  ob_sanitize_kv_name(ctx, out, sizeof out, name.c_str());
  return out;
}

}  // namespace

// Binds the group's native tables; a missing library or entry point raises
// its runtime error and leaves the group without binding.
void ob_group_bind_natives(obThis* ctx, OB_GROUP* group, const char* entry, const char* library) {
  if (!entry || !library) return;
  std::string plain(entry);
  size_t dot = plain.find('.');
  if (dot != std::string::npos) plain.erase(dot);
  std::string name = lstrcmpiA(file_part(library), OB_SYSTEM_LIBRARY) == 0
                         ? "getVtableInfo_" + plain
                         : "_getVtableInfo_" + sanitized(ctx, plain) + "@12";
  HMODULE module = ctx->exe_path && same_path(ctx->exe_path, library) ? GetModuleHandleA(nullptr)
                                                                      : library_module(ctx, library);
  if (!module) {
    _rt_formatted_error(ctx, RT_ERR_DLL_OPEN, library);
    return;
  }
  OB_NATIVE_ENTRY_FN fn =
      reinterpret_cast<OB_NATIVE_ENTRY_FN>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
  if (!fn) {
    _rt_formatted_error(ctx, RT_ERR_DLL_FUNCTION, name.c_str());
    return;
  }
  uint32_t out = 0;
  fn(ctx, group->group_id, &out);
  if (const auto* table = reinterpret_cast<const OB_NATIVE_DESCRIPTOR*>(static_cast<uintptr_t>(out)))
    bind_classes(ctx, group, *table);
}
