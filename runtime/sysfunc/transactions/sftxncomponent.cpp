// Other components reached from a component: created on the application
// server or looked up there by name, the proxy assigned to the script's
// object variable.
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include <optional>
#include <string>

#include "ole/api/kvoledispatcher_exports.h"
#include "ole/api/kvroimodule.h"
#include "kvsysclass.h"
#include "core/api/obclass.h"
#include "core/api/oblocalsession.h"
#include "dob/api/ostconn.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

const OSTCONN_CALLS* g_calls = nullptr;

// The by-reference object variable and the name of its declared class.
struct ObjectVariable {
  OT_REFPAK* packet = nullptr;
  bool null = true;
  std::string class_name;

  explicit ObjectVariable(obThis* ctx) {
    uint16_t* group = nullptr;
    OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, &group);
    if (sf::is_null_item(arg) || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return;
    packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
    null = packet == nullptr;
    const char* name = packet ? ob_class_name(ctx, OB_HNDL(packet->group_id, packet->type)) : nullptr;
    if (name) class_name = name;
  }
};

// A component name derived from the declared class: "./" and the class
// name, without a last "home" (in any case).
std::string component_of(const std::string& class_name) {
  const size_t n = class_name.size();
  if (n >= 4 && strcasecmp(class_name.c_str() + n - 4, "home") == 0) return "./" + class_name.substr(0, n - 4);
  return "./" + class_name;
}

// The proxy assigned to the variable as a root-class object.
bool assign_proxy(obThis* ctx, const ObjectVariable& variable, OB_OBJECT* proxy) {
  return proxy != nullptr && ot_assign_ref_obinst(ctx, variable.packet, proxy, 0, KV_SYSCLASS_KORVOBJECT) == 1;
}

// Under MTS/COM+: a new object of the ProgID (made through the object
// context), then an OLE automation object holding it, assigned to the
// variable; 0, or -1 with nothing assigned. The OLE object is made only
// for a connected server object, so no object is made for nothing.
int32_t mts_component(obThis* ctx, const ObjectVariable& variable, const char* progid) {
  KvOleDispatcher* d = nullptr;
  if (KVROI_DispatcherCreate(&d) != 0 || d == nullptr) return -1;
  const KVOLE_CONNECT_ARGS server{progid, nullptr, nullptr};
  OB_OBJECT* object = nullptr;
  const bool made = KVROI_DispatcherOpenNew(d, &server) == 0 && KVROI_DispatcherCreateObInst(d, ctx, &object) == 0 &&
                    object != nullptr;
  KVROI_DispatcherDestroy(d);
  return made && ot_assign_ref_obinst(ctx, variable.packet, object, 0, KV_SYSCLASS_OLEOBJECT) == 1 ? 0 : -1;
}

}  // namespace

OBEXPORT const OSTCONN_CALLS* OBAPI ostconn_set_calls(const OSTCONN_CALLS* calls) {
  const OSTCONN_CALLS* before = g_calls;
  g_calls = calls;
  return before;
}

SF_HANDLER(fn_txnservice_create_instance) {
  (void)argc;
  ObjectVariable variable(ctx);
  sf::TextArg component(ctx);
  const int kind = KVROI_TxnServerWhich();
  if (kind == TXN_SERVER_NONE || variable.null || component.null()) {
    sf::return_int(ctx, -1, variable.null || component.null());
    return 1;
  }
  int32_t result = -1;
  if (kind == TXN_SERVER_APPSERVER && g_calls != nullptr && g_calls->create_instance != nullptr) {
    OB_OBJECT* proxy = nullptr;
    if (g_calls->create_instance(ob_get_local_session(ctx), component.text(), variable.class_name.c_str(), &proxy) >=
            0 &&
        assign_proxy(ctx, variable, proxy))
      result = 0;
  }
  if (kind == TXN_SERVER_MTS) result = mts_component(ctx, variable, component.text());
  sf::return_long(ctx, result, component.null());
  return 1;
}

SF_HANDLER(fn_txnservice_lookup) {
  ObjectVariable variable(ctx);
  const bool named = argc >= 2;
  std::optional<sf::TextArg> given;
  if (named) given.emplace(ctx);
  const bool name_null = named && given->null();
  if (KVROI_TxnServerWhich() != TXN_SERVER_APPSERVER || variable.null) {
    sf::return_int(ctx, -1, variable.null || name_null);
    return 1;
  }
  const std::string component = named ? std::string(given->text()) : component_of(variable.class_name);
  int32_t result = -1;
  if (g_calls != nullptr && g_calls->lookup != nullptr) {
    OB_OBJECT* proxy = nullptr;
    if (g_calls->lookup(ob_get_local_session(ctx), variable.class_name.c_str(), component.c_str(), &proxy) >= 0 &&
        assign_proxy(ctx, variable, proxy))
      result = 0;
  }
  sf::return_long(ctx, result, name_null);
  return 1;
}
