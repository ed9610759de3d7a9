// The child cells' program's helpers (external functions of its scripts,
// stdcall): the runtime error just raised, for its SystemError event, and a
// stand-in for the object manager's making of the objects its group's
// variables of auto-instantiated classes hold: made for the calling
// script's group, and released again before the program ends.
#include <stdint.h>

#include "core/api/obroutine.h"
#include "core/api/obthis.h"
#include "rtthread.h"

#define EXPORT extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

// UNFINISHED: the object manager makes these objects itself once it calls
// ob_init_group_objects when a group's variables are prepared for a run
// (and ob_clear_group_objects when they go); until then the program asks
// for them through this probe.
EXPORT int32_t kv_child_instantiate() {
  obThis* ctx = rt_get_current_this();
  return ctx && ctx->current_group ? static_cast<int32_t>(ob_init_group_objects(ctx, ctx->current_group)) : -1;
}

EXPORT int32_t kv_child_release() {
  obThis* ctx = rt_get_current_this();
  return ctx && ctx->current_group ? ob_clear_group_objects(ctx, ctx->current_group) : -1;
}

// The number of the runtime error the session raised last.
EXPORT int32_t kv_child_error() {
  obThis* ctx = rt_get_current_this();
  return ctx ? ctx->rt_error_id : 0;
}
