// The compiled events of the default application: create names the
// application and gives the session its five global objects, destroy
// destroys them again. Both run in the frame of the default application's
// group, whose shared variables hold the objects. The group carries both
// events' scripts (sysbind.table), which a session without native binding
// runs instead.
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "sysbind_local.h"
#include "kvsysslots.h"

extern std::atomic<int32_t> sysbind_index___kv_default_application;

namespace {

// The application's field appname and the name it gets.
constexpr uint32_t kAppNameField = KV_SYSFIELD_APPLICATION_APPNAME;
constexpr char kAppName[] = "__kv_default_application";

// A global object: its shared variable and the group's own class id of its
// class.
struct GlobalObject {
  uint16_t variable;
  uint16_t class_id;
};

// In the order of creation: message, sqlca, sqlda, sqlsa, error.
constexpr GlobalObject kGlobalObjects[] = {{4, 0x8005}, {0, 0x8001}, {1, 0x8002}, {2, 0x8003}, {3, 0x8004}};
// The variables destroyed, from 0 in index order.
constexpr uint16_t kGlobalVariables = 5;

// Sets the application's appname through a field packet.
void name_application(obThis* ctx, OB_OBJECT* application) {
  OT_DATA_NODE packet_item{};
  OT_REFPAK* packet = ob_instance_fldupdate_refpkt(ctx, &packet_item, application, kAppNameField);
  if (packet) ot_assign_ref_string(ctx, packet, ob_dup_string(ctx, kAppName), 0);
  ot_release_refpak(ctx, packet);
}

int32_t create_body(obThis* ctx, void*) {
  auto* application = ctx->curr_rtinst;
  if (application)
    name_application(ctx, application);
  else if (!rt_error(ctx, RT_ERR_NULL_OBJECT))
    return 0;
  OB_GROUP* group = ctx->current_group;
  for (const GlobalObject& g : kGlobalObjects) {
    OT_DATA_NODE* variable = ob_shared_lv(ctx, group, g.variable);
    OT_DATA_NODE made{};
    // A failed creation ends the event; the objects made so far stay.
    if (!variable || !ob_create_object(ctx, &made, group, g.class_id)) return 0;
    ot_assign_lvalue_obinst(ctx, variable, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(made.value)),
                            (made.flags & OT_FLAG_NULL) != 0);
  }
  ot_no_return_val(ctx);
  return 1;
}

int32_t destroy_body(obThis* ctx, void*) {
  OB_GROUP* group = ctx->current_group;
  for (uint16_t v = 0; v < kGlobalVariables; ++v) {
    const OT_DATA_NODE* variable = ob_shared_lv(ctx, group, v);
    if (!variable || (variable->flags & OT_FLAG_NULL) || !variable->value) continue;
    if (!ob_destroy_rtinst(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(variable->value)))) return 0;
  }
  ot_no_return_val(ctx);
  return 1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI defaultapp_create(obThis* ctx, uint32_t) {
  return sysbind_frame(ctx, &sysbind_index___kv_default_application, create_body, nullptr);
}
KVEXPORT int32_t KVAPI defaultapp_destroy(obThis* ctx, uint32_t) {
  return sysbind_frame(ctx, &sysbind_index___kv_default_application, destroy_body, nullptr);
}

}  // extern "C"
