// The child cells' program's helper (an external function of its scripts,
// stdcall): the runtime error just raised, for its SystemError event.
#include <stdint.h>

#include "core/api/obthis.h"
#include "rtthread.h"

#define EXPORT extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

// The number of the runtime error the session raised last.
EXPORT int32_t kv_child_error() {
  obThis* ctx = rt_get_current_this();
  return ctx ? ctx->rt_error_id : 0;
}
