// Test support of scripts that run in the execution loop: the instruction
// words of a routine, and a native "probe" event that a script calls to
// record what the session looked like while it ran (its frame, the call
// depth, the arguments as bound to its first locals).
// A hook runs inside the probe (the run being recorded is the last of the
// recorder's runs): it can change the session or leave a value in the
// probe's return slot, which the calling routine gets as the call's result.
#pragma once

#include <stdint.h>
#include <string.h>

#include <functional>
#include <vector>

#include "kvstg.h"
#include "core/api/obpcode.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "shlist.h"
#include "core/api/smopcode.h"

// The session as the routine calling the probe saw it.
struct ProbeRun {
  uint16_t group_id = 0;
  uint16_t class_id = 0;
  uint16_t routine_id = 0;
  uint32_t call_style = 0;
  uint32_t depth = 0;    // call depth
  uint32_t frames = 0;   // frames on the call stack
  int32_t stop = 0;      // the session's stop flag
  int32_t close_nesting = 0;
  void* instance = nullptr;        // the current instance
  OB_ROUTINE* routine = nullptr;   // the running routine instance
  std::vector<OT_DATA_NODE> args;  // the routine's first arg_count locals
};

namespace obtest {

// Gives the routine the instruction words as its code (its group's
// sub-pool holds them); false for malformed code.
inline bool set_routine_code(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, const std::vector<uint16_t>& words) {
  OB_PCODE_BLK* blk = routine ? routine->code : nullptr;
  if (!blk) return false;
  const uint32_t bytes = static_cast<uint32_t>(words.size() * 2);
  const int depth = pasm_max_stack(ctx, words.data(), bytes);
  if (depth < 0) return false;
  if (!ob_pcode_set_code(ctx, blk, words.data(), bytes, group->subpool)) return false;
  blk->stored_length = static_cast<uint16_t>(bytes);
  blk->max_stack = static_cast<uint16_t>(depth);
  return true;
}

// While a recorder lives, every probe event of the process records into it
// (without one the probe does nothing).
class ProbeRecorder {
 public:
  ProbeRecorder() { active() = this; }
  ~ProbeRecorder() {
    if (active() == this) active() = nullptr;
  }
  ProbeRecorder(const ProbeRecorder&) = delete;
  ProbeRecorder& operator=(const ProbeRecorder&) = delete;

  // Declares a probe event (returning a long) on the class and binds the
  // recording native function to it; its virtual-table slot.
  static uint16_t declare(obThis* ctx, OB_CLASS_HNDL cls) {
    uint16_t slot = ob_new_event(ctx, cls, "ue_probe", nullptr, "long", 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (slot == OB_NO_INDEX) return slot;
    OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
    OB_CLASS_DEF* d = g ? ob_get_class_entry(ctx, &g, OB_HNDL_CLASS(cls)) : nullptr;
    if (!d) return OB_NO_INDEX;
    bind_native(d, slot, &ProbeRecorder::record);
    return slot;
  }
  // Makes the routine of the slot a native one that calls fn.
  static void bind_native(OB_CLASS_DEF* d, uint16_t slot, OB_NATIVE_FUNC fn) {
    OB_PROTO_ENTRY& entry = d->proto_list[d->vtable[slot].proto];
    OB_PROTOTYPE* p = entry.record;
    p->flags = static_cast<uint16_t>((p->flags & ~OB_PROTO_KIND_MASK) | (OB_PKIND_NATIVE << OB_PROTO_KIND_SHIFT));
    entry.native = reinterpret_cast<void*>(fn);
  }
  // The call of the probe in that slot of the class on the current object.
  static std::vector<uint16_t> call_op(uint16_t slot, uint16_t class_id) {
    return {SM_EVENTCALL, slot, 0, class_id, 0, 0};
  }

  std::vector<ProbeRun> runs;
  std::function<void(obThis*)> hook;

 private:
  static ProbeRecorder*& active() {
    static ProbeRecorder* recorder = nullptr;
    return recorder;
  }
  // A native call pushes no frame of its own: the last frame is that of the
  // routine that called the probe.
  static int32_t OBAPI record(obThis* ctx, uint32_t) {
    ProbeRecorder* self = active();
    if (!self) return 1;  // nobody records: the call just succeeds
    ProbeRun r;
    OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
    r.depth = ctx->call_depth;
    r.frames = ob_call_stack_count(ctx);
    r.stop = ctx->stop;
    r.close_nesting = rt_vm_state(ctx)->close_nesting;
    r.instance = ctx->curr_rtinst;
    r.routine = ctx->current_routine;
    if (frame) {
      r.group_id = frame->group_id;
      r.class_id = frame->class_id;
      r.routine_id = frame->routine_id;
      r.call_style = frame->call_style;
      const OB_LOCALS locals = ob_routine_locals(frame->routine);
      for (uint32_t i = 0; i < frame->arg_count && i < locals.count; ++i) r.args.push_back(*ob_local_value(locals, i));
    }
    self->runs.push_back(r);
    if (self->hook) self->hook(ctx);
    return 1;
  }
};

}  // namespace obtest
