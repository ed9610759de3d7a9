// Posted routine calls: a call recorded now and queued in the session's
// request queue, run later by the session's dispatch loop as an ordinary
// host call.
#include <string.h>

#include "exec_local.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/obreqqueue.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"

namespace {

// Trace category of routine calls.
constexpr long kTraceCalls = 30;

bool is_object(const OT_DATA_NODE& a) {
  return OB_CLASS_KIND(a.type) != OB_KIND_TYPE && OT_STYLE(a.flags) == OT_STYLE_HEAP && a.value != 0 &&
         !(a.flags & (OT_FLAG_NULL | OT_FLAG_ARRAY | OT_FLAG_CONST_CLASSREF)) && (a.flags & OT_FLAG_REFMASK) == 0;
}

OB_OBJECT* object_of(uint32_t word) { return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(word)); }

class PostedCall final : public OB_REQUEST {
 public:
  PostedCall(obThis* ctx, uint32_t class_handle, OB_OBJECT* inst, uint32_t mode, uint32_t external,
             OT_DATA_NODE* args, uint32_t routine_id, uint32_t kind, uint32_t nargs, uint32_t match)
      : ctx_(ctx), class_handle_(class_handle), mode_(mode), external_(external), args_(args),
        routine_id_(routine_id), kind_(kind), nargs_(nargs), match_(match) {
    if (inst && mode != RT_MODE_CLASS) {
      // The reference entry names the holder; the holder word itself is ours to set.
      inst_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
      ob_insert_instance_ref(ctx, inst, &inst_);
    }
    // The queued arguments hold the objects they name until the call ran.
    for (uint32_t i = 0; i < nargs_; ++i)
      if (is_object(args_[i])) ob_insert_instance_ref(ctx, object_of(args_[i].value), &args_[i].value);
  }

  int32_t KVAPI Execute(obThis* session) override {
    const int32_t saved = rt_vm_state(session)->posted_call;
    rt_vm_state(session)->posted_call = 1;
    if (ob_traced(session, kTraceCalls)) _sh_dbg_out(kTraceCalls, "Starting posted function or event\n");
    int32_t answer = RT_EXEC_RAN;
    // Arguments are consumed by the call; the object references the
    // queue took are its own, so the call sees copies of the items.
    OT_DATA_NODE* run_args = copy_args();
    const bool gone = mode_ != RT_MODE_CLASS && inst_ == 0;
    if (!gone && (run_args || nargs_ == 0))
      answer = rtRoutineExec(session, class_handle_, object_of(inst_), mode_, external_, run_args, nargs_,
                             routine_id_, kind_, match_);
    if (run_args) kvstg_fee(ob_pool(ctx_), run_args);
    rtReturnValFree(session);
    release(false);
    rt_vm_state(session)->posted_call = saved;
    return answer == RT_EXEC_FAILED ? RT_POSTED_FAILED : 0;
  }
  int32_t KVAPI Abort(obThis*) override {
    release(true);
    return 0;
  }
  int32_t KVAPI Cancel(obThis*) override {
    release(true);
    return 0;
  }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 1; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis* session) override {
    if (inst_) ob_mark_rtinst_used(session, object_of(inst_));
    for (uint32_t i = 0; args_ && i < nargs_; ++i)
      if (is_object(args_[i])) ob_mark_rtinst_used(session, object_of(args_[i].value));
  }

 private:
  ~PostedCall() override { release(true); }

  OT_DATA_NODE* copy_args() {
    if (!nargs_) return nullptr;
    auto* copy = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx_), nargs_ * sizeof(OT_DATA_NODE), nullptr));
    if (copy) memcpy(copy, args_, nargs_ * sizeof(OT_DATA_NODE));
    return copy;
  }

  // Lets go of everything the record holds; unrun, the values handed over
  // are freed as well.
  void release(bool unrun) {
    if (inst_) ob_clear_instance_ref(ctx_, &inst_);
    for (uint32_t i = 0; args_ && i < nargs_; ++i) {
      OT_DATA_NODE& a = args_[i];
      const uint16_t form = a.flags & OT_FLAG_REFMASK;
      if (is_object(a))
        ob_clear_instance_ref(ctx_, &a.value);
      else if (form == OT_FLAG_BYREF)
        ot_release_refpak(ctx_, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(a.value)));
      else if (form == OT_FLAG_REFMASK || unrun)
        ot_free_out_node(ctx_, &a);
    }
    if (args_) kvstg_fee(ob_pool(ctx_), args_);
    args_ = nullptr;
  }

  obThis* ctx_;
  uint32_t class_handle_;
  uint32_t inst_ = 0;
  uint32_t mode_;
  uint32_t external_;
  OT_DATA_NODE* args_;
  uint32_t routine_id_;
  uint32_t kind_;
  uint32_t nargs_;
  uint32_t match_;
};

}  // namespace

OBEXPORT int32_t OBAPI create_posted_call_info(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                               uint32_t external, uint32_t, OT_DATA_NODE* args,
                                               uint32_t routine_id, uint32_t kind, uint32_t nargs, uint32_t match) {
  OT_DATA_NODE* own = nullptr;
  if (nargs) {
    own = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx), nargs * sizeof(OT_DATA_NODE), nullptr));
    if (!own) return 0;
    memcpy(own, args, nargs * sizeof(OT_DATA_NODE));
  }
  auto* call = new PostedCall(ctx, class_handle, static_cast<OB_OBJECT*>(object), mode, external, own, routine_id,
                              kind, nargs, match);
  call->AddRef();
  const bool queued = ob_add_request(ctx, call) >= 0;
  call->Release();
  return queued ? 1 : 0;
}
