// The root class's lookup of a context service by name: the host's
// provider first, the runtime's own second; the new service object goes
// into the caller's variable.
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "kvstg.h"
#include "ole/api/kvcontextsvc.h"
#include "sysbind_serviceargs.h"

using sysbind_services::next_reference;
using sysbind_services::return_int;

extern "C" KVEXPORT int32_t KVAPI ob_get_service(obThis* ctx, uint32_t) {
  const OT_VALUE_ARG arg = ot_next_value_arg(ctx);
  const char* name = static_cast<const char*>(arg.data);
  OT_REFPAK* packet = next_reference(ctx);
  if (arg.null || name == nullptr || packet == nullptr) {
    return_int(ctx, 0, true);
  } else {
    OB_OBJECT* service = nullptr;
    const int32_t found = kvole_context_service(ctx, name, ctx->curr_rtinst, &service);
    if (found == 1)
      ot_assign_ref_obinst(ctx, packet, service, 0, ob_get_obinst_class_id(ctx, service, nullptr));
    return_int(ctx, static_cast<int16_t>(found), false);
  }
  ot_free_value_arg(ctx, &arg);
  return 1;
}
