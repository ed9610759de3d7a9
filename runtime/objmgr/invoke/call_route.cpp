// The session's routes of calls by slot (see call_route.h): a small table
// indexed by runtime class and slot, each entry replaced by the newest route
// of its index.
#include "call_route.h"

#include "obext.h"
#include "obgroup.h"
#include "obmgr.h"

namespace {

constexpr uint32_t kRoutes = 64;

struct RouteTable {
  CallRoute routes[kRoutes];
};

const OB_EXT_KIND kRouteTable = {sizeof(RouteTable), nullptr, nullptr};
const int route_slot = ob_ext_register(&kRouteTable);

CallRoute& entry_of(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id) {
  const uintptr_t key = (reinterpret_cast<uintptr_t>(rc) >> 3) ^ (uintptr_t{vtable_id} * 7u);
  return static_cast<RouteTable*>(ctx->ext[route_slot])->routes[key % kRoutes];
}

}  // namespace

const CallRoute* call_route_find(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id, uint16_t arg_count) {
  const CallRoute& route = entry_of(ctx, rc, vtable_id);
  if (route.rc != rc || route.vtable_id != vtable_id || route.arg_count != arg_count ||
      route.generation != ob_group_generation())
    return nullptr;
  return &route;
}

void call_route_keep(obThis* ctx, const CallRoute& route) {
  entry_of(ctx, route.rc, route.vtable_id) = route;
}
