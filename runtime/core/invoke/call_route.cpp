// The session's routes of calls by slot (see call_route.h).
#include "call_route.h"

#include "core/api/obext.h"
#include "core/api/obtypedef.h"

namespace {

const OB_EXT_KIND kRouteTable = {sizeof(CallRouteTable), nullptr, nullptr};
const OB_EXT_FIXED_KIND kRegistered(OB_EXT_CALL_ROUTES, &kRouteTable);

}  // namespace

void call_route_keep(obThis* ctx, const CallRoute& route) {
  CallRouteTable& table = call_route_table(ctx);
  // Overwrites whatever route shared this index. The named record may point into that very entry,
  // so its route and count are reset below.
  call_route_entry(table, route.rc, route.vtable_id) = route;
  table.named.route = nullptr;
  table.named.arg_count = kNoNamedCount;
}

OB_RUNTIME_CLASS* call_route_class_lookup(obThis* ctx, CallRouteTable& table, OB_GROUP* group, uint16_t class_id,
                                          uint32_t generation) {
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx, group, class_id);
  // Stores the generation passed in, not a fresh one: if the lookup itself raises it, this record
  // no longer matches and the next call looks up again.
  if (rc) table.named = NamedClass{group, rc, generation, class_id, 0, kNoNamedCount, nullptr};
  return rc;
}
