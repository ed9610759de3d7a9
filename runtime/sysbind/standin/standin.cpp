// The stand-in of the rich-text library, which lies outside the system: each
// export the system class library binds into it takes the arguments its
// slots declare and answers a neutral value of the declared result type (0,
// false, an empty string, an enumeration's code 0).
#include <stdint.h>

#include "kvapi.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"

namespace {

// Takes at most the declared arguments the call passes (a letter per
// argument: 'r' by reference, 'v' by value), then sets the result; 1.
int32_t standin_call(obThis* ctx, uint32_t arg_count, const char* args, uint16_t result) {
  for (uint32_t k = 0; k < arg_count && args[k]; ++k) {
    uint16_t* group = nullptr;
    if (args[k] == 'r')
      ot_get_next_lvalue_arg(ctx, &group);
    else
      ot_get_next_evaled_arg(ctx);
  }
  if (result == OT_VOID) {
    ot_no_return_val(ctx);
    return 1;
  }
  OT_DATA_NODE item{0, ot_type_default_flags(ctx, OB_HNDL(ctx->system_group_id, result)), result};
  ot_init_default_data(ctx, &item, ctx->system_group, 0);
  ot_set_return_val(ctx, &item);
  return 1;
}

}  // namespace

#include "kvrtc70j_standin.inc"
