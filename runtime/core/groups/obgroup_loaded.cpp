// What a session does with a group the loader has just read: checks of its
// classes, the rebuild of out-of-date type tables, and native binding.
#include "group_local.h"
#include "groupio_local.h"
#include "core/api/obclass.h"
#include "core/api/obloader.h"
#include "core/api/obtypedef.h"
#include "winnls.h"

using namespace obgroup;

namespace {

// Every inherited placeholder resolves to the class it stands for.
bool placeholders_resolve(obThis* ctx, OB_GROUP* group) {
  OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  for (uint32_t i = 0; d && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_INHERITED) continue;
    OB_GROUP* g = group;
    uint16_t id = rec.class_id;
    if (!ob_class_indirect(ctx, &g, &id)) return false;
  }
  return true;
}

// The group holds a class named like it, without outer class, whose
// ancestor resolves.
bool main_class_sound(obThis* ctx, OB_GROUP* group) {
  uint16_t id = ob_type_reference(ctx, group, group_name(group));
  if (id == OB_NO_CLASS) return false;
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
  if (!def || !def->header || def->header->outer != OB_NO_CLASS) return false;
  uint16_t ancestor = def->header->ancestor;
  if (ancestor == OB_NO_CLASS) return false;
  return ob_class_indirect(ctx, &g, &ancestor) != 0;
}

// Rebuilds the type tables once when a class's ancestry is out of date
// (only where loaded groups are validated); else the classes' virtual
// tables are expanded from the overrides they were stored with.
bool tables_current(obThis* ctx, OB_GROUP* group, bool validate) {
  bool outdated = false;
  if (validate)
    for_each_class(group, [&](const OB_TYPE_RECORD& rec, OB_CLASS_DEF&) {
      outdated = ob_is_ancestry_outdated(ctx, group, rec.class_id) != 0;
      return !outdated;
    });
  if (outdated) return ob_build_typedef_tables(ctx, group) != 0;
  ob_expand_group_vtables(ctx, group);
  return true;
}

// A failed load leaves the entry without slot and the slot without group.
void unload(obThis* ctx, OB_GROUP* group) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  OB_GROUP_SLOT* slot = entry ? entry->slot : nullptr;
  ob_remove_group_from_memory(ctx, group);
  if (slot && slot->group == group) {
    slot->group = nullptr;
    slot->load_state = OB_LOAD_NONE;
    slot->new_flag = 0;
  }
}

// Makes a group read from the system type entry the session's system type
// group while it is examined, when the session has none yet: its classes
// name their ancestors by system class ids, which resolve in the system
// type group, so its virtual tables and runtime classes are made from its
// own classes.
class SystemGroupWhileLoaded {
 public:
  SystemGroupWhileLoaded(obThis* ctx, OB_GROUP* group, const char* entry)
      : ctx_(ctx), group_(ctx->system_group), id_(ctx->system_group_id) {
    if (!ctx->system_group && entry && lstrcmpiA(entry, OB_SYSTEM_TYPE_ENTRY) == 0) {
      ctx->system_group = group;
      ctx->system_group_id = group->group_id;
    }
  }
  ~SystemGroupWhileLoaded() {
    ctx_->system_group = group_;
    ctx_->system_group_id = id_;
  }

 private:
  obThis* ctx_;
  OB_GROUP* group_;
  uint16_t id_;
};

}  // namespace

OBEXPORT int OBAPI ob_group_loaded(obThis* ctx, OB_GROUP* group, const char* entry, const char* library,
                                   int load_state) {
  if (!group || load_state == OB_LOAD_GLBSYM) return 1;
  SystemGroupWhileLoaded system(ctx, group, entry);
  bool validate = ctx->group_validation && group != ctx->system_group && ctx->run_mode != OB_MODE_BUILD &&
                  ctx->run_mode != OB_MODE_COMPILE_LIST;
  bool sound = !validate || placeholders_resolve(ctx, group);
  if (sound && !(entry && lstrcmpiA(entry, OB_SYSTEM_TYPE_ENTRY) == 0)) sound = main_class_sound(ctx, group);
  if (sound) sound = tables_current(ctx, group, validate);
  if (!sound) {
    unload(ctx, group);
    return 0;
  }
  // Bound once the classes' virtual tables are current: the tables' sizes
  // are final, and the group's registration can look up its routines'
  // slots by name.
  if (ctx->native_binding == 1) ob_group_bind_natives(ctx, group, entry, library);
  obgroupio::group_dumped(ctx, group);
  return 1;
}
