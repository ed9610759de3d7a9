// The exported reference operations: entries added for the holders that the
// virtual machine, the window system and the services manage, and the
// removal that destroys an instance nobody holds any more.
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"

namespace {

OB_OBJECT* held_instance(const uint32_t* holder) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(*holder));
}

// collect_unheld past its common answers: the instance goes unless the
// running-instance stack holds it.
[[gnu::noinline]] void collect_unless_stacked(obThis* ctx, OB_OBJECT* inst) {
  if (ob_rtinst_stack_holds(ctx, inst)) return;
  if (ob_traced(ctx, OB_TRACE_GC_COLLECT))
    _sh_dbg_out(OB_TRACE_GC_COLLECT, "Collecting instance after removal of last reference: %#08lX\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst)));
  inst->destroy(1, 1);
}

// After a holder let go: the instance goes when nothing holds it any more
// and the interpreter does not hold it either. The common answers, that
// something else holds it or that it is the running one, are given in
// place.
inline void collect_unheld(obThis* ctx, OB_OBJECT* inst) {
  if (!ob_inst_is_held(inst) && inst != ctx->curr_rtinst) collect_unless_stacked(ctx, inst);
}

}  // namespace

OBEXPORT void OBAPI ob_insert_instance_ref(obThis*, OB_OBJECT* inst, uint32_t* holder) {
  if (inst) ob_inst_reflist_add(inst, holder, 0);
}

OBEXPORT void OBAPI ob_insert_inst_ref_dbg(obThis*, OB_OBJECT* inst, uint32_t* holder, const char*, int) {
  if (inst) ob_inst_reflist_add(inst, holder, 0);
}

OBEXPORT void OBAPI ob_insert_local_inst_ref_dbg(obThis*, OB_OBJECT* inst, uint32_t* holder, const char*, int) {
  if (inst) ob_inst_reflist_add(inst, holder, 1);
}

OBEXPORT void OBAPI ob_clear_instance_ref(obThis* ctx, uint32_t* holder) {
  OB_OBJECT* inst = held_instance(holder);
  if (!inst || ob_inst_reflist_remove(inst, holder) < 0) return;
  collect_unheld(ctx, inst);
}

void ob_clear_packet_ref(obThis* ctx, OT_REFPAK* packet) {
  OB_OBJECT* inst = static_cast<OB_OBJECT*>(packet->instance);
  if (!inst) return;
  if (!ob_inst_packet_unlink(inst, packet)) {
    ob_clear_instance_ref(ctx, reinterpret_cast<uint32_t*>(&packet->instance));
    return;
  }
  collect_unheld(ctx, inst);
}

OBEXPORT void OBAPI ob_clear_instance_ref_no_del(obThis*, uint32_t* holder) {
  OB_OBJECT* inst = held_instance(holder);
  if (inst) ob_inst_reflist_remove(inst, holder);
}

OBEXPORT void OBAPI ob_assign_obinst_ref(obThis* ctx, uint32_t* holder, OB_OBJECT* inst) {
  if (held_instance(holder) == inst) return;
  // The new reference is taken first: letting go of the old value may
  // destroy an instance that holds the new one.
  uint32_t keep = 0;
  if (inst) ob_inst_reflist_add(inst, &keep, 0);
  ob_clear_instance_ref(ctx, holder);
  *holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  if (inst) {
    ob_inst_reflist_add(inst, holder, 1);
    ob_inst_reflist_remove(inst, &keep);
  }
}
