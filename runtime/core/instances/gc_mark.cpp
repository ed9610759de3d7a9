// The mark phase of the garbage collector: what a value item refers to,
// what a marked instance refers to, the groups that marked instances and
// global symbols reach, and the roots the interpreter's stacks hold.
#include "core/api/obargprep.h"
#include "core/api/obgroup.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"

#include "gc_private.h"

namespace {

bool is_class_type(uint16_t type) { return (type & 0xC000u) != 0; }

void mark_items(obThis* ctx, const OT_DATA_NODE* items, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) ob_mark_item_references(ctx, &items[i]);
}

void mark_array(obThis* ctx, const OB_NARRAY* array) {
  if (array->item_size != sizeof(OT_DATA_NODE)) return;
  if (array->kind != OB_NARRAY_UNBOUNDED) {
    mark_items(ctx, static_cast<const OT_DATA_NODE*>(array->items), array->item_count);
    return;
  }
  const OB_DYNARRAY* store = static_cast<const OB_DYNARRAY*>(array->items);
  if (!store || store->blockSize == 0) return;
  for (uint32_t b = 0; b * store->blockSize < store->usedSize && b < store->numBlocks; ++b) {
    uint32_t n = store->usedSize - b * store->blockSize;
    if (n > store->blockSize) n = store->blockSize;
    mark_items(ctx, reinterpret_cast<const OT_DATA_NODE*>(store->blocks[b]), n);
  }
}

// A global symbol that names a class or function reached in another group:
// flags bits 3-4 clear, bits 5-6 equal to 1, and either a kind (bits 0-2)
// of 1 with bits 7-9 clear, or a kind of 2.
bool symbol_reaches_group(const OB_GLBSYM_ENTRY& s) {
  uint16_t f = s.flags;
  if ((f & 0x0018u) != 0 || ((f >> 5) & 3u) != 1u) return false;
  uint16_t kind = f & 7u;
  if (kind == 1u) return (f & 0x0380u) == 0;
  return kind == 2u;
}

}  // namespace

OBEXPORT void OBAPI ob_gc_mark_group_used(obThis* ctx, OB_GROUP* group) {
  if (!group) return;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  if (!entry || entry->gc_mark == 1) return;
  entry->gc_mark = 1;
  OB_GLBSYM* table = group->glbsym;
  for (uint32_t i = 0; table && i < table->count; ++i) {
    const OB_GLBSYM_ENTRY& s = table->entries[i];
    if (!symbol_reaches_group(s) || s.group == OB_NO_GROUP) continue;
    ob_gc_mark_group_used(ctx, ob_group_find(ctx, s.group));
    table = group->glbsym;  // loading may not move it, but read it again
  }
}

OBEXPORT void OBAPI ob_mark_item_references(obThis* ctx, const OT_DATA_NODE* item) {
  if (!item || (item->flags & OT_FLAG_NULL)) return;
  if (item->flags & OT_FLAG_ARRAY) {
    if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value)
      mark_array(ctx, reinterpret_cast<const OB_NARRAY*>(static_cast<uintptr_t>(item->value)));
    return;
  }
  if (!is_class_type(item->type) || OT_STYLE(item->flags) != OT_STYLE_HEAP) return;
  if ((item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK) {
    const OT_REFPAK* packet = reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(item->value));
    if (!packet) return;
    // A packet into a field or array element keeps the whole instance it
    // points into, and so the value of that field: collecting the instance
    // would leave the packet pointing at freed memory.
    if (packet->kind != OT_REFPAK_VARIABLE) {
      if (packet->instance) static_cast<OB_OBJECT*>(packet->instance)->mark_used();
      return;
    }
    item = packet->item;
    if (!item || (item->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY)) || OT_STYLE(item->flags) != OT_STYLE_HEAP ||
        (item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
      return;
  }
  OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
  if (inst) inst->mark_used();
}

OBEXPORT void OBAPI ob_mark_rtinst_used(obThis* ctx, OB_OBJECT* inst) {
  OB_OBJECT_LOCAL* o = static_cast<OB_OBJECT_LOCAL*>(inst);
  const char* name = o->runtime_class && o->runtime_class->name ? o->runtime_class->name : "";
  unsigned long addr = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst));
  if (inst->mark) {
    if (ob_traced(ctx, OB_TRACE_GC_MARK)) _sh_dbg_out(OB_TRACE_GC_MARK, "Already used object is: %#08lX of class %s\n", addr, name);
    return;
  }
  inst->mark = 1;
  if (ob_traced(ctx, OB_TRACE_GC_MARK)) _sh_dbg_out(OB_TRACE_GC_MARK, "New used object is: %#08lX of class %s\n", addr, name);
  if (o->runtime_class) ob_gc_mark_group_used(ctx, o->runtime_class->group);
  if (o->parent) o->parent->mark_used();
  if (o->fields) mark_items(ctx, o->fields, o->field_count);
}

void ob_gc_mark_stacks(obThis* ctx, obThis* session) {
  // A session without a routine frame may still run a call on an instance
  // (a native call, a request on a proxy): that instance stays.
  ob_gc_for_each_running_instance(session, [](OB_OBJECT* inst) { inst->mark_used(); });
  if (ob_call_stack_count(session) == 0) return;
  SH_GRWBLK* stack = session->rtinst_stack;
  if (stack) {
    const OB_RTINST_ENTRY* e = static_cast<const OB_RTINST_ENTRY*>(stack->data);
    for (uint32_t i = 0; i < stack->count; ++i) {
      ob_mark_item_references(ctx, &e[i].return_slot.item);
      const OT_DATA_NODE* args = reinterpret_cast<const OT_DATA_NODE*>(static_cast<uintptr_t>(e[i].saved_args));
      for (uint32_t a = 0; args && a < e[i].saved_arg_count; ++a)
        if (args[a].type != 0) ob_mark_item_references(ctx, &args[a]);
    }
  }
  const OT_STACK_NODE* last = session->last_return_slot;
  if (last) ob_mark_item_references(ctx, &last->item);
  const OT_STACK_NODE* base = session->expr_base;
  const OT_STACK_NODE* top = session->expr_top;
  for (const OT_STACK_NODE* n = base; base && n < top; ++n) ob_mark_item_references(ctx, &n->item);
  const uint32_t frames = ob_call_stack_count(session);
  for (uint32_t f = 0; f < frames; ++f) {
    const OB_LOCALS locals = ob_routine_locals(ob_call_stack_frame(session, f)->routine);
    for (uint32_t i = 0; i < locals.count; ++i) ob_mark_item_references(ctx, ob_local_value(locals, i));
  }
}

void ob_gc_mark_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry) {
  const OB_LOOKUP* vars = entry->shared_vars ? entry->shared_vars->lookup : nullptr;
  if (!vars || !vars->entries) return;
  if (ob_traced(ctx, OB_TRACE_GC_MARK)) _sh_dbg_out(OB_TRACE_GC_MARK, "Marking shared variables\n");
  for (uint32_t i = 0; i < vars->count; ++i) ob_mark_item_references(ctx, &vars->entries[i].value);
}
