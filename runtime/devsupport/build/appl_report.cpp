// The application report: from the application group, a node for every
// class and function an object refers to (unresolved ones without library
// and of kind 0xC000), each newly reached group walked under its node, and
// under a window or user object the report objects its controls name.
#include <string.h>
#include <strings.h>

#include <string>

#include "build_local.h"
#include "core/api/obclassref.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/oblocks.h"
#include "lmi.h"

using namespace obbuild;

namespace {

constexpr uint16_t kReportFlag = 0x0800;
constexpr uint32_t kUnresolved = 0xC000;

// The system class of the object kind an entry's suffix names.
uint32_t kind_of(const char* entry) {
  const char* dot = entry ? strrchr(entry, '.') : nullptr;
  if (!dot) return OB_SYS_WINDOW;
  static const struct {
    const char* suffix;
    uint32_t kind;
  } kinds[] = {{".apl", OB_SYS_APPLICATION}, {".rzo", OB_SYS_ROWSCRIBER}, {".fun", OB_SYS_FUNCTION},
               {".men", OB_SYS_MENU},        {".str", OB_SYS_STRUCTURE},  {".udo", OB_SYS_USEROBJECT}};
  for (const auto& k : kinds)
    if (strcasecmp(dot, k.suffix) == 0) return k.kind;
  return OB_SYS_WINDOW;
}

std::string plain_name(const char* entry) {
  std::string name(entry ? entry : "");
  return name.substr(0, name.find('.'));
}

OB_APPL_REPORT_NODE* new_node(obThis* ctx, const char* library, const std::string& name, uint32_t kind,
                              uint32_t flag) {
  KVSTG_POOL* pool = ob_pool(ctx);
  auto* node = static_cast<OB_APPL_REPORT_NODE*>(kvstg_alc(pool, sizeof(OB_APPL_REPORT_NODE), nullptr));
  if (!node) return nullptr;
  node->library = library ? kvstg_strdup(pool, library, nullptr) : nullptr;
  node->name = kvstg_strdup(pool, name.c_str(), nullptr);
  node->children = shlist_new(pool, nullptr);
  node->kind = kind;
  node->flag = flag;
  return node;
}

}  // namespace

OB_APPL_REPORT_NODE* obbuild::add_report_node(obThis* ctx, OB_APPL_REPORT_NODE* parent, const char* library,
                                              const std::string& name, uint32_t kind, uint32_t flag, bool* added) {
  *added = false;
  if (name.empty() || name[0] == '_' || !parent->children) return nullptr;
  SH_LIST_NODE* n = parent->children->first;
  for (DWORD i = 0; i < parent->children->count && n; ++i, n = n->next) {
    auto* child = static_cast<OB_APPL_REPORT_NODE*>(n->item);
    if (strcasecmp(child->name, name.c_str()) == 0) return child;
  }
  OB_APPL_REPORT_NODE* node = new_node(ctx, library, name, kind, flag);
  if (node && !shlist_insert(parent->children, node)) {
    ob_free_appl_report(ctx, node);
    return nullptr;
  }
  *added = node != nullptr;
  return node;
}

namespace {

void report_group(obThis* ctx, uint16_t id, OB_APPL_REPORT_NODE* parent) {
  ob_group_entry(ctx, id)->build_mark = 1;
  OB_GROUP* group = ob_group_data_srch(ctx, id);
  if (!group) return;
  uint32_t at = 0;
  while (OB_GLBSYM_ENTRY* ref = group->glbsym ? ob_next_glbsym_ref(ctx, group->glbsym, &at) : nullptr) {
    const char* name = (const char*)OB_CONST_ADDR(group->conpool, ref->name);
    const uint16_t kind = OB_GLB_KIND(ref->flags);
    const bool resolved = ob_link_find_external(ctx, group, ref) == 1 && ref->group != OB_NO_GROUP;
    OB_APPL_REPORT_NODE* under = parent;
    if (kind == OB_GLB_CLASS || kind == OB_GLB_FUNC) {
      bool added = false;
      const uint32_t flag = ref->flags & kReportFlag ? 1u : 0u;
      if (!resolved) {
        add_report_node(ctx, parent, nullptr, name, kUnresolved, flag, &added);
        continue;
      }
      OB_GROUP_ENTRY* target = ob_group_entry(ctx, ref->group);
      under = add_report_node(ctx, parent, target->library ? target->library->name : nullptr,
                              plain_name(target->entry_name), kind_of(target->entry_name), flag, &added);
      if (!under) continue;
    }
    // The application report walks every group reached; an object's
    // report stops at its own references.
    if (resolved && ob_get_mode(ctx) == kApplicationReport && !ob_group_entry(ctx, ref->group)->build_mark)
      report_group(ctx, ref->group, under);
  }
  // A window's or user object's report objects become its nodes; its
  // files only go into the report's resource set.
  if (resource_object(ob_group_entry(ctx, id)->entry_name)) check_object_resources(ctx, id, parent);
}

// The report of one object in the mode given: the root node and the walk
// of its group.
OB_APPL_REPORT_NODE* report(obThis* ctx, int mode, const char* library, const char* entry) {
  const int previous = ob_set_mode(ctx, mode);
  clear_marks(ctx);
  link_data(ctx).resources.clear();
  OB_GROUP* group = ob_load_group_by_name(ctx, library, entry, OB_LOCK_READ, 0);
  OB_APPL_REPORT_NODE* root = group ? new_node(ctx, library, plain_name(entry), kind_of(entry), 0) : nullptr;
  if (root) report_group(ctx, group->group_id, root);
  link_data(ctx).resources.clear();
  ob_set_mode(ctx, previous);
  ob_clear_unlocked_groups(ctx);
  return root;
}

}  // namespace

OBEXPORT OB_APPL_REPORT_NODE* OBAPI ob_create_appl_report(obThis* ctx) {
  if (!ctx || !ctx->appl_entry) return nullptr;
  return report(ctx, kApplicationReport, ctx->appl_library, ctx->appl_entry);
}

OBEXPORT OB_APPL_REPORT_NODE* OBAPI ob_create_object_report(obThis* ctx, const char* library, const char* name,
                                                          uint16_t kind) {
  if (!ctx || !library || !name) return nullptr;
  char* entry = ob_get_qualified_name(ctx, name, kind);
  if (!entry) return nullptr;
  LMI_StartRuntimeSession(ctx, 0);
  OB_APPL_REPORT_NODE* root = report(ctx, kObjectReport, library, entry);
  LMI_StopRuntimeSession(ctx, 0);
  kvstg_fee(ob_pool(ctx), entry);
  return root;
}

OBEXPORT void OBAPI ob_free_appl_report(obThis* ctx, OB_APPL_REPORT_NODE* node) {
  if (!node) return;
  KVSTG_POOL* pool = ob_pool(ctx);
  if (node->children) {
    SH_LIST_NODE* n = node->children->first;
    for (DWORD i = 0; i < node->children->count && n; ++i, n = n->next)
      ob_free_appl_report(ctx, static_cast<OB_APPL_REPORT_NODE*>(n->item));
    shlist_delete(node->children);
  }
  kvstg_fee(pool, node->library);
  kvstg_fee(pool, node->name);
  kvstg_fee(pool, node);
}
