// The resources a build carries into its target: report objects found in
// the libraries of the search list (kept as "library(name)"), the files and
// nested report objects the engine says they use, the groups of the global
// functions they call; and the extra objects of a launcher.
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "build_local.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "devsupport/api/obdebug.h"
#include "lmi.h"
#include "shell/api/fnrzbind.h"

using namespace obbuild;

namespace {

// "library(name)" stands for the report object's entry "name.rzo".
std::string resource_entry(const std::string& name) {
  const size_t open = name.find('(');
  const bool from_library = open != std::string::npos && open > 0 && name.back() == ')';
  return from_library ? name.substr(open + 1, name.size() - open - 2) + ".rzo" : name;
}

bool has_suffix(const std::string& name, const char* suffix) {
  const size_t n = strlen(suffix);
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
}

// The library of the search list (the runtime library's own passed over)
// that holds the entry, its names listed once and kept with its record.
const char* library_holding(obThis* ctx, const char* entry) {
  SH_LIST* list = ctx->liblist;
  SH_LIST_NODE* n = list ? list->first : nullptr;
  for (DWORD i = 0; list && i < list->count && n; ++i, n = n->next) {
    OB_LIBRARY_REC* rec = static_cast<OB_LIBRARY_REC*>(n->item);
    if (!rec || rec->kind == OB_LIB_SYSTEM || !rec->name) continue;
    if (!rec->entry_names) rec->entry_names = entry_names(ctx, rec->name);
    SH_LIST* names = rec->entry_names;
    SH_LIST_NODE* m = names ? names->first : nullptr;
    for (DWORD k = 0; names && k < names->count && m; ++k, m = m->next)
      if (m->item && strcasecmp(static_cast<const char*>(m->item), entry) == 0) return rec->name;
  }
  return nullptr;
}

// The names the engine lists for the report object, or none when the
// engine library is not there (it is never raised as missing here).
std::vector<std::string> engine_resource_names(obThis* ctx, const char* library, const char* name, bool* read) {
  std::vector<std::string> out;
  FN_RZBindEngine();
  *read = GetModuleHandleA(FN_RZ_LIBRARY) != nullptr;
  if (!*read) return out;
  auto names_of = FN_RZ(ctx, rzInfoResourceNames);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(ob_pool(ctx));
  SH_LIST* list = names_of && sub ? names_of(ob_pool(ctx), sub, library, name) : nullptr;
  *read = list != nullptr;
  SH_LIST_NODE* n = list ? list->first : nullptr;
  for (DWORD i = 0; list && i < list->count && n; ++i, n = n->next)
    if (n->item) out.push_back(static_cast<const char*>(n->item));
  if (sub) kvstg_free_pool(ob_pool(ctx), sub);
  return out;
}

// The group of the global function the report object calls, linked.
bool link_function(obThis* ctx, const std::string& entry, OB_GROUP* referring) {
  const std::string name = entry.substr(0, entry.rfind('.'));
  uint16_t group = OB_NO_GROUP;
  const OB_CLASS_HNDL found =
      ob_global_reference_of_class(ctx, name.c_str(), &group, OB_HNDL(ctx->system_group_id, OB_SYS_FUNCTION));
  if (OB_HNDL_CLASS(found) == OB_NO_CLASS || OB_HNDL_GROUP(found) == OB_NO_GROUP) {
    ob_link_error(ctx, OB_MSG_NO_REPORT_OBJECT, referring, name.c_str());
    return false;
  }
  if (!ob_group_entry(ctx, OB_HNDL_GROUP(found))->build_mark) link_group(ctx, OB_HNDL_GROUP(found));
  return true;
}

}  // namespace

bool obbuild::add_resource(obThis* ctx, const std::string& name) {
  std::vector<std::string>& set = link_data(ctx).resources;
  for (const std::string& held : set)
    if (held == name) return false;
  set.push_back(name);
  return true;
}

bool obbuild::link_report_object(obThis* ctx, const char* name, OB_GROUP* referring, OB_APPL_REPORT_NODE* parent) {
  if (!name || !*name) return true;
  char* qualified = ob_get_qualified_name(ctx, name, OB_SYS_ROWSCRIBER);
  if (!qualified) return false;
  const std::string entry = qualified;
  kvstg_fee(ob_pool(ctx), qualified);
  const char* library = library_holding(ctx, entry.c_str());
  if (!library) {
    ob_link_error(ctx, OB_MSG_NO_REPORT_OBJECT, referring, name);
    return false;
  }
  const int mode = ob_get_mode(ctx);
  if (mode == kApplicationReport || mode == kObjectReport) {
    bool added = false;
    if (parent) add_report_node(ctx, parent, library, name, OB_SYS_ROWSCRIBER, 0, &added);
    return true;
  }
  if (separate_library(ob_build_state(ctx)->request, library)) return true;
  const std::string library_name = library;  // the record may move while groups load
  if (!add_resource(ctx, library_name + "(" + name + ")")) return true;
  bool read = false;
  const std::vector<std::string> used = engine_resource_names(ctx, library_name.c_str(), name, &read);
  if (!read) {
    // Without the engine the report object's own resources stay unknown.
    ob_link_error(ctx, OB_MSG_NO_REPORT_OBJECT, referring, name);
    return false;
  }
  bool ok = true;
  for (size_t i = used.size(); i-- > 0;) {
    const std::string& item = used[i];
    if (has_suffix(item, ".rzo"))
      ok = link_report_object(ctx, item.substr(0, item.size() - 4).c_str(), referring) && ok;
    else if (has_suffix(item, ".fun"))
      ok = link_function(ctx, item, referring) && ok;
    else
      add_resource(ctx, item);
  }
  return ok;
}

bool obbuild::link_extra_objects(obThis* ctx, SH_LIST* extra) {
  OB_BUILD_STATE* state = ob_build_state(ctx);
  bool ok = true;
  SH_LIST_NODE* n = extra ? extra->first : nullptr;
  for (DWORD i = 0; extra && i < extra->count && n; ++i, n = n->next) {
    const auto* node = static_cast<const OB_APPL_REPORT_NODE*>(n->item);
    if (!node || !node->name) continue;
    if (node->kind == OB_SYS_ROWSCRIBER) {
      ok = link_report_object(ctx, node->name, nullptr) && ok;
      continue;
    }
    if (node->kind != OB_SYS_WINDOW || !node->library) continue;
    uint16_t class_id = OB_NO_CLASS;
    if (ob_global_reference_in_lib(ctx, node->name, node->library, &class_id, OB_SYS_WINDOW) == OB_NO_INDEX) continue;
    char* entry = ob_get_qualified_name(ctx, node->name, OB_SYS_WINDOW);
    OB_GROUP* group = entry ? ob_load_group_by_name(ctx, node->library, entry, 0, 0) : nullptr;
    if (entry) kvstg_fee(ob_pool(ctx), entry);
    if (!group || ob_group_entry(ctx, group->group_id)->build_mark) continue;
    // Its references are resolved as in the link: a name no library
    // defines stays unresolved.
    state->linking = 1;
    link_group(ctx, group->group_id);
    state->linking = 0;
  }
  return ok;
}


bool obbuild::make_resource_entries(obThis* ctx, LMI_LIBRARY* target) {
  for (const std::string& name : link_data(ctx).resources) {
    if (LMI_OpenEntry(target, resource_entry(name).c_str(), LM_ENTRY_WRITE, nullptr) != 0) return false;
    LMI_CloseEntry(target);
  }
  return true;
}

bool obbuild::copy_resources(obThis* ctx, LMI_LIBRARY* target, const char* path) {
  std::string text;
  for (const std::string& name : link_data(ctx).resources) text += name + "\r\n";
  return text.empty() ||
         LMI_CopyResourceFileBuffer(ob_pool(ctx), nullptr, target, path, text.c_str(), (DWORD)text.size()) == 0;
}
