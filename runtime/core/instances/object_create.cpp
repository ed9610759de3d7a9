// Creation of a local instance: the record, its field image, its place in
// the group's instance list, and the constructor event.
#include <string.h>

#include <new>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "shlist.h"

#include "instance_private.h"
#include "kvsysslots.h"

namespace {

// Process-wide words: the creation depth and the latched locked-menu check.
int32_t g_depth = 0;
// Taken from the session when the outermost creation starts. Nested creations consult this copy,
// because the session's own word is cleared on the way.
int32_t g_locked_menu = 0;


bool descends_from_menu(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  if (!ctx->system_group) return false;
  int status = 0;
  // Only an answer of 1 counts as descent, so any other result is treated as no menu.
  return ob_is_an_ancestor(ctx, group, class_id, ctx->system_group, OB_SYSCLASS_MENU, &status) == 1;
}

bool group_locked(obThis* ctx, OB_GROUP* group) {
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  return entry && (entry->lock_state == OB_LOCK_READ || entry->lock_state == OB_LOCK_WRITE);
}

// The creation guard: another instance of the same runtime class being
// initialised in the session; null when there is none.
OB_CREATE_GUARD* guard_conflict(obThis* ctx, OB_RUNTIME_CLASS* rc) {
  // The match is on the runtime class, so a second instance of a class is found while the first is
  // still being initialised. The walk moves the list's own cursor.
  SH_LIST* list = ctx->creating;
  if (!list) return nullptr;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    OB_CREATE_GUARD* g = static_cast<OB_CREATE_GUARD*>(p);
    if (g->instance && g->instance->runtime_class == rc) return g;
  }
  return nullptr;
}

bool guard_begin(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  SH_LIST* list = ctx->creating;
  if (!list) list = shlist_new(ob_pool(ctx), ctx->value_subpool);
  if (!list) return false;
  // The list is stored before the guard is allocated. If that fails, the empty list stays with the
  // session and the next creation uses it.
  ctx->creating = list;
  OB_CREATE_GUARD* g = static_cast<OB_CREATE_GUARD*>(
      kvstg_alc(ob_pool(ctx), sizeof(OB_CREATE_GUARD), ctx->value_subpool));
  if (!g) return false;
  g->session = ctx;
  g->instance = inst;
  g->found = 0;
  if (shlist_insert(list, g)) return true;
  // The list did not take the guard, so nobody else would free it.
  kvstg_fee(ob_pool(ctx), g);
  return false;
}

void guard_end(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  SH_LIST* list = ctx->creating;
  if (!list) return;
  for (void* p = shlist_get_first(list); p; p = shlist_get_next(list)) {
    if (static_cast<OB_CREATE_GUARD*>(p)->instance != inst) continue;
    // Removal acts on the entry the cursor stands on, so it must follow the match directly. The
    // walk ends afterwards, since that entry is freed.
    shlist_remove(list);
    kvstg_fee(ob_pool(ctx), p);
    break;
  }
  // The last guard takes the list with it, and the null pointer then tells guard_conflict that
  // nothing is being initialised.
  if (shlist_get_count(list) == 0) {
    shlist_delete(list);
    ctx->creating = nullptr;
  }
}

// Gives every item of a fresh field image data of its own.
void make_image_private(obThis* ctx, OB_GROUP* group, OT_DATA_NODE* items, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE* item = &items[i];
    // Arrays are dealt with first and skip the scalar handling: a constant one is built from its
    // definition, a heap one already present gets its own copy.
    if (item->flags & OT_FLAG_ARRAY) {
      if (OT_STYLE(item->flags) == OT_STYLE_CONST)
        ob_init_array_from_def(ctx, item, group->group_id);
      else if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value)
        ob_array_make_private(ctx, item);
      continue;
    }
    if (OT_STYLE(item->flags) == OT_STYLE_HEAP) {
      ot_dup_heap_value(ctx, item);
    } else if (OT_STYLE(item->flags) == OT_STYLE_CONST && item->type != OT_CURSOR && item->type != OT_DBPROC) {
      // A constant is first resolved through the group and then duplicated, so that the instance
      // owns the result. Cursor and DBPROC constants are left as they are.
      ot_resolve_const_in_place(ctx, group, item);
      ot_dup_heap_value(ctx, item);
    }
    item->flags &= static_cast<uint16_t>(~OT_FLAG_INUSE);
  }
}

// The menu's owner field: the window the menu belongs to.
void bind_menu_owner(obThis* ctx, OB_OBJECT_LOCAL* menu) {
  OB_OBJECT_LOCAL* current = static_cast<OB_OBJECT_LOCAL*>(ctx->curr_rtinst);
  OB_OBJECT* owner = nullptr;
  if (current && current->runtime_class) {
    OB_RUNTIME_CLASS* rc = current->runtime_class;
    if (descends_from_menu(ctx, rc->group, rc->class_id)) {
      // A menu created from a menu's script takes over the owner of that menu.
      OT_DATA_NODE* f = ob_local_field(current, KV_SYSFIELD_MENU_PARENTWINDOW);
      owner = f ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(f->value)) : nullptr;
    } else {
      // Climbs the parents while they belong to the same group as the current instance. If A lies
      // in B and B in C, but C is of another group, the owner is B.
      OB_OBJECT_LOCAL* p = current;
      while (p->parent && static_cast<OB_OBJECT_LOCAL*>(p->parent)->runtime_class &&
             static_cast<OB_OBJECT_LOCAL*>(p->parent)->runtime_class->group == rc->group)
        p = static_cast<OB_OBJECT_LOCAL*>(p->parent);
      owner = p;
    }
  }
  // The owner may be null, when there is no current instance; the field is then assigned null.
  if (OT_DATA_NODE* field = ob_local_field(menu, KV_SYSFIELD_MENU_PARENTWINDOW))
    ob_assign_obinst_ref(ctx, &field->value, owner);
}

}  // namespace

OB_OBJECT_LOCAL::OB_OBJECT_LOCAL()
    : session(nullptr), runtime_class(nullptr), parent(nullptr), fields(nullptr), instlist_slot(0), field_count(0) {
  // Lets code that holds only the base pointer reach the full local record.
  local = this;
}

// Fills in a constructed record: class, guard, private fields, parent, instance list. On a
// negative result the record is unusable and the caller must delete it.
int32_t OB_OBJECT_LOCAL::initialize(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_OBJECT* parent_inst) {
  references = 0;
  counted = 0;
  session = ctx;
  OB_GROUP* g = group;
  uint16_t cid = class_id;
  if (!ob_class_indirect(ctx, &g, &cid) || !g) return OB_E_FAIL;
  // The lookup gets a copy of the group pointer because it may change it; g must go on naming the
  // resolved group.
  OB_GROUP* dg = g;
  if (!ob_get_class_entry(ctx, &dg, cid)) return OB_E_FAIL;
  runtime_class = ob_get_runtime_class(ctx, g, cid);
  if (!runtime_class) return OB_E_FAIL;
  // This has to precede guard_begin, or the instance would find its own guard. A class that
  // contains itself is stopped here, since the outer instance is still guarded.
  if (guard_conflict(ctx, runtime_class)) {
    SH_LIST* list = ctx->creating;
    OB_CREATE_GUARD* first = static_cast<OB_CREATE_GUARD*>(shlist_get_first(list));
    const char* name = first && first->instance && first->instance->runtime_class &&
                               first->instance->runtime_class->name
                           ? first->instance->runtime_class->name
                           : "";
    _rt_formatted_error(ctx, RT_ERR_CREATE_RECURSION, name);
    return OB_E_FAIL;
  }
  if (!guard_begin(ctx, this)) return OB_E_FAIL;
  // Another session sharing the group may build the image again and free
  // the old one meanwhile: it is checked and copied under the image lock.
  ob_image_lock();
  // The rebuild comes last in the condition, so it runs only for a class with fields, under
  // validation, with outdated ancestry and a group built before the class's stamp.
  if (runtime_class->field_count && ctx->group_validation && ob_is_ancestry_outdated(ctx, g, cid) &&
      g->build_time < runtime_class->build_stamp && ob_build_instance_image(ctx, g, cid) != 0) {
    ob_image_unlock();
    guard_end(ctx, this);
    return OB_E_FAIL;
  }
  // Read after the possible rebuild, which may have changed the number of fields.
  uint32_t n = runtime_class->field_count;
  if (n) {
    // The byte size is computed in 64 bits: a count from a damaged class
    // must not wrap into a small block.
    uint64_t bytes = static_cast<uint64_t>(n) * sizeof(OT_DATA_NODE);
    fields = bytes <= 0xFFFFFFFFu && runtime_class->image
                 ? static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx), static_cast<uint32_t>(bytes), nullptr))
                 : nullptr;
    // A missing image and a failed allocation both arrive here as null; the lock and the guard
    // must be given up before returning.
    if (!fields) {
      ob_image_unlock();
      guard_end(ctx, this);
      return OB_E_FAIL;
    }
    memcpy(fields, runtime_class->image, static_cast<size_t>(bytes));
    field_count = n;
    // Still under the image lock, because until this call the copied heap values point into the
    // class's image.
    make_image_private(ctx, g, fields, n);
  }
  ob_image_unlock();
  // Fields of auto-instantiated classes hold objects of their own, made
  // once the image lock is given back (making one copies another image);
  // the creation guard refuses a class that holds itself.
  for (uint32_t i = 0; i < field_count; ++i)
    if (OB_CLASS_KIND(fields[i].type) != OB_KIND_TYPE && (fields[i].flags & OT_FLAG_AUTOINST))
      ot_make_value_private(ctx, &fields[i], g);
  // A parent passed in wins. Only a nested class created without one falls back to the session's
  // current instance.
  OB_OBJECT* p = parent_inst;
  if (!p && ob_get_nested_class(ctx, g, cid) != OB_NO_CLASS) p = ctx->curr_rtinst;
  if (p) {
    parent = p;
    // The list is given the address of the parent word inside this record, so the entry must be
    // removed before the record is freed.
    ob_inst_reflist_add(p, reinterpret_cast<uint32_t*>(&parent), 1);
  }
  if (!ob_instlist_join(ctx, this)) {
    guard_end(ctx, this);
    // Undoes the steps above, otherwise the parent's list would keep an address inside a record
    // that create is about to delete.
    if (parent) ob_inst_reflist_remove(parent, reinterpret_cast<uint32_t*>(&parent));
    ob_release_field_image(ctx, this);
    return OB_E_FAIL;
  }
  if (ctx->runtime_flag && descends_from_menu(ctx, g, cid)) bind_menu_owner(ctx, this);
  if (ob_traced(ctx, OB_TRACE_ANCESTRY))
    _sh_dbg_out(OB_TRACE_ANCESTRY, "Initialized object of class %s: %#08lX\n", runtime_class->name ? runtime_class->name : "",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
  // The guard ends before create runs the constructor event, so that script may itself create an
  // instance of the same class.
  guard_end(ctx, this);
  return 0;
}

int32_t OB_OBJECT_LOCAL::create(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_OBJECT* parent_inst,
                                OB_OBJECT** out) {
  *out = nullptr;
  OB_GROUP* g = group;
  uint16_t cid = class_id;
  if (!g || !ob_class_indirect(ctx, &g, &cid) || !g) return OB_E_FAIL;
  // A depth of zero marks the outermost creation. Inside it, a menu whose group is locked for
  // reading or writing is refused when the latched check is on.
  if (g_depth == 0) {
    g_locked_menu = ctx->locked_menu_check;
  } else if (g_locked_menu && descends_from_menu(ctx, g, cid) && group_locked(ctx, g)) {
    ctx->locked_menu_check = 0;
    return OB_E_FAIL;
  }
  ctx->locked_menu_check = 0;
  void* block = kvstg_alc(ob_pool(ctx), sizeof(OB_OBJECT_LOCAL), nullptr);
  if (!block) return OB_E_FAIL;
  OB_OBJECT_LOCAL* inst = new (block) OB_OBJECT_LOCAL();
  // Must be set before any failure path, since delete_object frees by this field.
  inst->ref_pool = ob_pool(ctx);
  // Kept by value, so the exit traces need not read the group after scripts have run.
  const uint16_t traced_group = g->group_id;
  ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_ENTRY, traced_group, cid, inst);
  // Covers both the initialisation and the constructor event; each return below has to lower it
  // again, or a later outermost creation would count as nested.
  ++g_depth;
  OB_GROUP* saved_group = ctx->current_group;
  ctx->current_group = g;
  int32_t rc = inst->initialize(ctx, g, cid, parent_inst);
  // Restored before the result is looked at, so the failure path and the constructor event both
  // run with the caller's group.
  ctx->current_group = saved_group;
  if (rc < 0) {
    // Without its field image the instance is no instance: no constructor
    // runs on it.
    inst->delete_object(1);
    --g_depth;
    ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, traced_group, cid, nullptr);
    return rc;
  }
  OT_DATA_NODE result = {0, OB_NULL_ANY_FLAGS, OT_ANY};
  rc = inst->invoke_static(nullptr, KV_SYSSLOT_KORVOBJECT_CREATE, 0, nullptr, &result);
  if (rc < 0) {
    // By now the instance is in the group's list and owns fields, so it is destroyed, not merely
    // deleted as after a failed initialisation.
    inst->destroy(0, 1);
    --g_depth;
    ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, traced_group, cid, nullptr);
    return rc;
  }
  --g_depth;
  ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, traced_group, cid, inst);
  *out = inst;
  return 0;
}
