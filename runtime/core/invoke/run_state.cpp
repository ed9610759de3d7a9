// The run control's block of per-session state.
#include "core/api/obmgr.h"
#include "core/api/rtvmstate.h"

namespace {

void KVAPI release_vm_state(obThis* ctx, void* block) {
  kvstg_fee(ob_pool(ctx), static_cast<RT_VM_STATE*>(block)->rt_error_text);
}

const OB_EXT_KIND kVmState = {sizeof(RT_VM_STATE), nullptr, release_vm_state};

}  // namespace

const int rt_vm_state_slot = ob_ext_register_fixed(OB_EXT_VM_STATE, &kVmState);
