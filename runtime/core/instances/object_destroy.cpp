// The end of a local instance (destructor event, references, fields, its
// place in the instance list), its copy, and its garbage-collection mark.
#include <string.h>

#include <new>

#include "core/api/obarray.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/instructions/otpacketstore.h"

#include "instance_private.h"
#include "kvsysslots.h"

namespace {

const char* class_text(OB_OBJECT_LOCAL* inst) {
  return inst->runtime_class && inst->runtime_class->name ? inst->runtime_class->name : "";
}

unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }


// Gives a copied field item data of its own; an object it refers to gets
// an entry for the copy's field.
void make_item_private(obThis* ctx, OT_DATA_NODE* item) {
  if (item->flags & OT_FLAG_NULL) return;
  if (item->flags & OT_FLAG_ARRAY) {
    if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value) ob_array_make_private(ctx, item);
    return;
  }
  if (ob_item_holds_object(item)) {
    OB_OBJECT* obj = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
    if (obj) ob_inst_reflist_add(obj, &item->value, 1);
    return;
  }
  ot_dup_heap_value(ctx, item);
}

}  // namespace

void ob_release_field_image(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  if (!inst->fields) return;
  uint32_t n = inst->field_count;
  for (uint32_t i = 0; i < n; ++i) ob_free_field_value(ctx, &inst->fields[i]);
  kvstg_fee(ctx->pool, inst->fields);
  inst->fields = nullptr;
  inst->field_count = 0;
}

int32_t OB_OBJECT_LOCAL::deinitialize() {
  obThis* ctx = session;
  // Counted first: a field lvalue without a packet made before may name
  // this instance, whatever the destructor event does.
  ot_count_destroyed(ctx);
  ob_trace_local(ctx, OB_ACT_OBJECT_DESTROY, OB_ACT_ENTRY, this, this);
  int32_t saved_error = ctx->rt_error_id;
  ctx->rt_error_id = 0;
  OT_DATA_NODE result = {0, OB_NULL_ANY_FLAGS, OT_ANY};
  int32_t code = invoke_static(nullptr, KV_SYSSLOT_KORVOBJECT_DESTROY, 0, nullptr, &result);
  if (ctx->rt_error_id == 0) ctx->rt_error_id = saved_error;
  ob_inst_reflist_release(this);
  if (ob_traced(ctx, OB_TRACE_ANCESTRY))
    _sh_dbg_out(OB_TRACE_ANCESTRY, "Deinitializing object of class %s: %#08lX\n", class_text(this), addr(this));
  ob_clear_rtinst_from_stack(ctx, this);
  if (parent) ob_inst_reflist_remove(parent, reinterpret_cast<uint32_t*>(&parent));
  parent = nullptr;
  ob_instlist_leave(ctx, this);
  ob_release_field_image(ctx, this);
  ob_trace_local(ctx, OB_ACT_OBJECT_DESTROY, OB_ACT_EXIT, this, this);
  return code < 0 ? code : 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::destroy(uint32_t, int32_t force) {
  int32_t rc = deinitialize();
  if (rc < 0 && !force) return rc;
  delete_object(1);
  return rc;
}

void KVAPI OB_OBJECT_LOCAL::mark_used() { ob_mark_rtinst_used(session, this); }

int32_t KVAPI OB_OBJECT_LOCAL::clone(OB_OBJECT** out) {
  *out = nullptr;
  obThis* ctx = session;
  KVSTG_POOL* pool = ctx->pool;
  void* block = kvstg_alc(pool, sizeof(OB_OBJECT_LOCAL), nullptr);
  if (!block) return OB_E_FAIL;
  OB_OBJECT_LOCAL* copy = new (block) OB_OBJECT_LOCAL();
  copy->ref_pool = pool;
  copy->mark = mark;
  copy->session = ctx;
  copy->runtime_class = runtime_class;
  uint32_t n = fields ? field_count : 0;
  if (n) {
    copy->fields = static_cast<OT_DATA_NODE*>(kvstg_alc(pool, n * static_cast<uint32_t>(sizeof(OT_DATA_NODE)), nullptr));
    if (!copy->fields) {
      copy->delete_object(1);
      return OB_E_FAIL;
    }
    memcpy(copy->fields, fields, n * sizeof(OT_DATA_NODE));
    copy->field_count = n;
    for (uint32_t i = 0; i < n; ++i) make_item_private(ctx, &copy->fields[i]);
  }
  // The copy's parent word is registered like any holder, so that it is
  // cleared when the parent goes first.
  if (parent) {
    copy->parent = parent;
    ob_inst_reflist_add(parent, reinterpret_cast<uint32_t*>(&copy->parent), 1);
  }
  if (!ob_instlist_join(ctx, copy)) {
    if (copy->parent) ob_inst_reflist_remove(copy->parent, reinterpret_cast<uint32_t*>(&copy->parent));
    ob_release_field_image(ctx, copy);
    copy->delete_object(1);
    return OB_E_FAIL;
  }
  if (ob_traced(ctx, OB_TRACE_ANCESTRY))
    _sh_dbg_out(OB_TRACE_ANCESTRY, "Cloned object of class %s: %#08lX to %#08lX\n", class_text(this), addr(this),
                addr(copy));
  *out = copy;
  return 0;
}
