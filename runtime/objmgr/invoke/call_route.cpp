// The session's routes of calls by slot (see call_route.h).
#include "call_route.h"

#include "obext.h"

namespace {

const OB_EXT_KIND kRouteTable = {sizeof(CallRouteTable), nullptr, nullptr};

}  // namespace

const int call_route_slot = ob_ext_register_fixed(OB_EXT_CALL_ROUTES, &kRouteTable);

void call_route_keep(obThis* ctx, const CallRoute& route) { call_route_entry(ctx, route.rc, route.vtable_id) = route; }
