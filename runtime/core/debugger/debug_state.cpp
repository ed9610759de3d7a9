// The debugger's block of per-session state.
#include "core/api/rtdebug.h"

namespace {

const OB_EXT_KIND kDebugState = {sizeof(RT_DEBUG_STATE), nullptr, nullptr};

}  // namespace

const int rt_debug_state_slot = ob_ext_register_fixed(OB_EXT_DEBUG_STATE, &kDebugState);
