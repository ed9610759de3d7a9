// Generating proxy and interface classes: the source text written as the
// type's ".srx" entry of the library and compiled as its ".xxy" entry; the
// interfaces of a set of classes into one library, put in front of the
// search list while they are made.
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "build_local.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "devsupport/api/obdebug.h"
#include "devsupport/api/obreflect.h"
#include "lmi.h"
#include "lmlib.h"
#include "proxy_local.h"

namespace {

constexpr uint32_t kFail = 0x80004005u;

std::string entry_name(const char* type_name, const char* suffix) {
  char name[512];
  snprintf(name, sizeof name, "%s.%s", type_name, suffix);
  return name;
}

// The text with its NUL as the entry of the library; false on any failure.
bool write_source_entry(obThis* ctx, const char* library, const std::string& entry, const char* comment,
                        const std::string& text) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(ob_pool(ctx), library, LM_MODE_UPDATE, 0);
  if (!lib) return false;
  bool ok = LMI_OpenEntry(lib, entry.c_str(), LM_ENTRY_WRITE, comment) == 0;
  if (ok) {
    ok = LMI_WriteEntry(lib, text.c_str(), (DWORD)text.size() + 1) == (int)text.size() + 1;
    ok = LMI_CloseEntry(lib) == 0 && ok;
  }
  return LMI_CloseLibrary(lib) == 0 && ok;
}

// One class's proxy or interface: its source written, then compiled.
uint32_t generate(obThis* ctx, OB_CLASS_HNDL cls, const char* type_name, const char* library, const char* comment,
                  const char* proxy_name, bool proxy) {
  if (!ctx || !type_name || !*type_name || !library) return kFail;
  std::string text;
  if (!ob_group_data_srch(ctx, OB_HNDL_GROUP(cls)) ||
      !obbuild::interface_source(ctx, cls, type_name, proxy_name, proxy, &text))
    return kFail;
  if (!write_source_entry(ctx, library, entry_name(type_name, "srx"), comment, text)) return kFail;
  return ob_compile_lib_entry(ctx, library, entry_name(type_name, "xxy").c_str(), 1) ? 0 : kFail;
}

bool file_exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// The class name a definition object yields, or empty.
std::string class_name(OB_CLASS_DEF_OBJ* def) {
  OB_DEF_OBJECT* base = def;
  const auto* ops = reinterpret_cast<const OB_TYPE_DEF_OPS*>(base->ops);
  char* name = nullptr;
  if (!ops || !ops->name || ops->name(def, &name) != 0 || !name) return {};
  std::string out = name;
  obThis* owner = base->runtime ? base->runtime->context : nullptr;
  if (owner) kvstg_fee(owner->pool, name);
  return out;
}

// The library made ready: made anew with recreate (or when it does not
// exist), else the classes' old generated entries deleted.
bool prepare_library(obThis* ctx, const char* library, const char* comment, int recreate,
                     const std::vector<std::string>& names) {
  KVSTG_POOL* pool = ob_pool(ctx);
  if (recreate) LMI_DeleteLibrary(pool, library);
  if (recreate || !file_exists(library)) return LMI_CreateLibrary(pool, library, comment) == 0;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library, LM_MODE_UPDATE, 0);
  if (!lib) return false;
  for (const std::string& name : names) {
    LMI_DeleteEntry(lib, entry_name(name.c_str(), "xxy").c_str());
    LMI_DeleteEntry(lib, entry_name(name.c_str(), "srx").c_str());
  }
  LMI_CloseLibrary(lib);
  return true;
}

}  // namespace

OBEXPORT uint32_t OBAPI ob_create_interface_class(obThis* ctx, OB_CLASS_HNDL cls, const char* type_name,
                                                  const char* library, const char* comment, const char* proxy_name) {
  return generate(ctx, cls, type_name, library, comment, proxy_name, true);
}

OBEXPORT uint32_t OBAPI ob_create_interface_in_library(OB_CLASS_DEF_OBJ* const* defs, uint32_t count,
                                                       const char* library, const char* comment, int recreate) {
  const OB_DEF_OBJECT* first = defs && count ? defs[0] : nullptr;
  if (!first || !first->runtime || !library) return kFail;
  obThis* ctx = first->runtime->session;
  if (!ctx) return kFail;
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(defs[i] ? class_name(defs[i]) : std::string());
  if (!prepare_library(ctx, library, comment, recreate, names)) return kFail;

  int before_count = 0;
  char** before = ob_get_liblist(ctx, &before_count);
  std::vector<const char*> list{library};
  for (int i = 0; i < before_count; ++i) list.push_back(before[i]);
  if (ob_set_liblist(ctx, list.data(), (int)list.size()) != 1) {
    if (before) kvstg_fee(ob_pool(ctx), before);
    return kFail;
  }
  uint32_t result = kFail;
  for (const std::string& name : names) {
    uint16_t group = OB_NO_GROUP;
    const OB_CLASS_HNDL cls = name.empty() ? OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)
                                           : ob_global_reference(ctx, name.c_str(), &group);
    result = OB_HNDL_CLASS(cls) == OB_NO_CLASS ? kFail
                                               : generate(ctx, cls, name.c_str(), library, nullptr, nullptr, false);
  }
  ob_set_liblist(ctx, before, before_count);
  if (before) kvstg_fee(ob_pool(ctx), before);
  return result;
}
