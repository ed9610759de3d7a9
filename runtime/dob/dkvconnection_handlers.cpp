// The script handlers of the connectobject and connection classes: each
// reads the native object in the instance's handle (the connect object or
// the connection that took its place) and calls its DKV_IConnect
// operations. The long results are error numbers: 0, the object's number
// after the call, or 50 where an operation failed without one or the
// object is no distributed-object connection.
#include <stdlib.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "dob/api/dkvconn.h"
#include "kvsysclass.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kHandleField = KV_SYSFIELD_CONNECTOBJECT_HANDLE;
// The run mode in which the connection classes do nothing.
constexpr int kInertMode = 1;
// The number a script sees for a failure without one of its own.
constexpr int32_t kNoNumber = 50;
// "Proxies of version 5.0 form are not supported".
constexpr int kOldProxyError = 20589;

CONNECT_OBJECT* object_of(obThis* ctx) {
  OB_OBJECT* inst = ctx->curr_rtinst;
  if (!inst) return nullptr;
  return reinterpret_cast<CONNECT_OBJECT*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, inst, kHandleField)));
}

// The distributed-object connection behind the handle, or null.
DKV_ConnectionBase* connection_of(CONNECT_OBJECT* object) {
  void* out = nullptr;
  if (!object || object->QueryInterface(DKV_IID_CONNECTION, &out) < 0) return nullptr;
  return static_cast<DKV_ConnectionBase*>(out);
}

void return_long(obThis* ctx, int32_t value) {
  const OT_DATA_NODE result{static_cast<uint32_t>(value), OB_FLD_FLAGS_LONG, OT_LONG};
  ot_set_return_val(ctx, &result);
}

void return_text(obThis* ctx, const char* text) {
  char* copy = ob_dup_string(ctx, text ? text : "");
  const OT_DATA_NODE result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                            static_cast<uint16_t>(copy ? OB_FLD_FLAGS_STRING : OB_FLD_FLAGS_STRING | OT_FLAG_NULL),
                            OT_STRING};
  ot_set_return_val(ctx, &result);
}

const char* next_text(obThis* ctx) {
  int32_t null = 0;
  const char* text = static_cast<const char*>(ot_get_valptr_arg(ctx, &null));
  return null ? nullptr : text;
}

// The uniform start of a handler: 0 for the handler to return at once (1
// in the inert run mode, 0 without a native object).
#define DKV_HANDLER_START(ctx, object)                    \
  if (ob_get_mode(ctx) == kInertMode) return 1;           \
  CONNECT_OBJECT* object = object_of(ctx);                \
  if (!object) return 0

// A setter: the operation with the argument's text; a null argument
// changes nothing.
template <typename Set>
int32_t set_with(obThis* ctx, Set set) {
  DKV_HANDLER_START(ctx, object);
  if (const char* value = next_text(ctx)) set(object, value);
  ot_no_return_val(ctx);
  return 1;
}

int32_t set_property(obThis* ctx, const char* name) {
  return set_with(ctx, [name](CONNECT_OBJECT* o, const char* v) { o->SetProperty(name, v); });
}

int32_t get_property(obThis* ctx, const char* name) {
  DKV_HANDLER_START(ctx, object);
  const char* value = nullptr;
  if (object->GetProperty(name, &value) < 0) value = nullptr;
  return_text(ctx, value);
  return 1;
}

// The by-reference remote object variable of the create and lookup
// calls: its packet and the class name of its declared type.
struct TargetVariable {
  OT_REFPAK* packet = nullptr;
  const char* declared = nullptr;
  explicit TargetVariable(obThis* ctx) {
    OT_DATA_NODE* target = ot_get_next_lvalue_arg(ctx, nullptr);
    if (target && !(target->flags & OT_FLAG_NULL) && (target->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
      packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(target->value));
    if (packet) declared = ob_class_name(ctx, OB_HNDL(packet->group_id, packet->type));
  }
};

// The code after an operation that makes an object: 50 for a failure
// without number; on success the object goes into the variable.
int32_t create_result(obThis* ctx, CONNECT_OBJECT* object, int32_t result, OB_OBJECT* made,
                      const TargetVariable& variable) {
  int32_t code = object->GetErrorCode();
  if (result < 0) return code == 0 ? kNoNumber : code;
  if (code == 0 && made && variable.packet) {
    ot_assign_ref_obinst(ctx, variable.packet, made, 0, OB_ROOT_CLASS_TYPE);
    code = object->GetErrorCode();
  }
  return code;
}

}  // namespace

// UNFINISHED: getserverinfo (DKVGetConnectionInfo) stays unbound: the
// connection's GetConnectionInfo reads the list, but copying its records
// into the elements of the script's unbounded connectioninfo array (made
// when needed) is not built. traceget (DKVTraceGet) stays unbound too: the
// trace options text lives in the connect object's trace, which no
// DKV_IConnect operation hands out (GetTraceOptions gives the bits).
extern "C" {

KVEXPORT int32_t KVAPI DKVApplicationNameSet(obThis* ctx, uint32_t) { return set_property(ctx, "__ApplicationName"); }
KVEXPORT int32_t KVAPI DKVApplicationNameGet(obThis* ctx, uint32_t) { return get_property(ctx, "__ApplicationName"); }
KVEXPORT int32_t KVAPI DKVDriverNameSet(obThis* ctx, uint32_t) { return set_property(ctx, "__DriverName"); }
KVEXPORT int32_t KVAPI DKVDriverNameGet(obThis* ctx, uint32_t) { return get_property(ctx, "__DriverName"); }
KVEXPORT int32_t KVAPI DKVLocationNameSet(obThis* ctx, uint32_t) { return set_property(ctx, "__Location"); }
KVEXPORT int32_t KVAPI DKVLocationNameGet(obThis* ctx, uint32_t) { return get_property(ctx, "__Location"); }
KVEXPORT int32_t KVAPI DKVUserIDSet(obThis* ctx, uint32_t) { return set_property(ctx, "__UserId"); }
KVEXPORT int32_t KVAPI DKVUserIDGet(obThis* ctx, uint32_t) { return get_property(ctx, "__UserId"); }
KVEXPORT int32_t KVAPI DKVConnectStringSet(obThis* ctx, uint32_t) { return set_property(ctx, "__ConnectString"); }
KVEXPORT int32_t KVAPI DKVConnectStringGet(obThis* ctx, uint32_t) { return get_property(ctx, "__ConnectString"); }
KVEXPORT int32_t KVAPI DKVPasswordSet(obThis* ctx, uint32_t) { return set_property(ctx, "__Password"); }
KVEXPORT int32_t KVAPI DKVPasswordGet(obThis* ctx, uint32_t) { return get_property(ctx, "__Password"); }
KVEXPORT int32_t KVAPI DKVOptionsGet(obThis* ctx, uint32_t) { return get_property(ctx, "__Options"); }

KVEXPORT int32_t KVAPI DKVOptionsSet(obThis* ctx, uint32_t) {
  return set_with(ctx, [](CONNECT_OBJECT* o, const char* v) { o->SetCompoundProperty("__Options", v); });
}

KVEXPORT int32_t KVAPI DKVTraceSet(obThis* ctx, uint32_t) {
  return set_with(ctx, [](CONNECT_OBJECT* o, const char* v) { o->SetTraceOptions(v); });
}

KVEXPORT int32_t KVAPI DKVDriverErrorStrGet(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  return_text(ctx, object->GetErrorText());
  return 1;
}

KVEXPORT int32_t KVAPI DKVDriverErrorCodeGet(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  return_long(ctx, object->GetErrorCode());
  return 1;
}

KVEXPORT int32_t KVAPI DKVConnectToRemote(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  const int32_t result = object->Connect();
  const int32_t code = object_of(ctx)->GetErrorCode();
  return_long(ctx, result < 0 && code == 0 ? kNoNumber : code);
  return 1;
}

KVEXPORT int32_t KVAPI DKVDisconnectRemote(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  object->Disconnect();
  return_long(ctx, object->GetErrorCode());
  return 1;
}

// createinstance (variable) and createinstance (variable, class name).
KVEXPORT int32_t KVAPI DKVCreateInstance(obThis* ctx, uint32_t argc) {
  DKV_HANDLER_START(ctx, object);
  if (argc < 1) return 0;
  const TargetVariable variable(ctx);
  const char* remote = variable.declared;
  const char* local = nullptr;
  if (argc >= 2) {
    remote = next_text(ctx);
    local = variable.declared;
    if (!remote) {
      ot_set_return_null(ctx, OT_LONG);
      return 1;
    }
  }
  OB_OBJECT* made = nullptr;
  const int32_t result = object->CreateInstance(remote, local, &made, 0);
  return_long(ctx, create_result(ctx, object, result, made, variable));
  return 1;
}

KVEXPORT int32_t KVAPI DKVLookup(obThis* ctx, uint32_t argc) {
  DKV_HANDLER_START(ctx, object);
  if (argc < 1) return 0;
  const TargetVariable variable(ctx);
  const char* component = argc >= 2 ? next_text(ctx) : nullptr;
  if (argc >= 2 && !component) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  // The operation may shorten the class name: it gets a copy.
  char* local = variable.declared ? strdup(variable.declared) : nullptr;
  OB_OBJECT* made = nullptr;
  const int32_t result = object->Lookup(component, local, 0, &made);
  free(local);
  return_long(ctx, create_result(ctx, object, result, made, variable));
  return 1;
}

KVEXPORT int32_t KVAPI DKVCreateInstanceFromProxy(obThis* ctx, uint32_t argc) {
  DKV_HANDLER_START(ctx, object);
  if (argc < 1) return 0;
  uint32_t proxy = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &proxy, &null);
  if (null || !proxy) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  object->CreateInstanceFromProxy(reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(proxy)));
  return_long(ctx, object->GetErrorCode());
  return 1;
}

KVEXPORT int32_t KVAPI DKVRemoteServerStopListen(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  DKV_ConnectionBase* connection = connection_of(object);
  if (connection) connection->RemoteStopListening();
  return_long(ctx, connection ? object->GetErrorCode() : kNoNumber);
  return 1;
}

KVEXPORT int32_t KVAPI DKVRemoteServerStopUserConnection(obThis* ctx, uint32_t argc) {
  DKV_HANDLER_START(ctx, object);
  const char* client = argc >= 1 ? next_text(ctx) : nullptr;
  DKV_ConnectionBase* connection = connection_of(object);
  if (connection) connection->RemoteStopConnection(client);
  return_long(ctx, connection ? object->GetErrorCode() : kNoNumber);
  return 1;
}

// Bound to no method: the number of session records the server gave (it
// gives none).
KVEXPORT int32_t KVAPI DKVGetSessionInfo(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  DKV_SESSION_INFO_LIST list;
  DKV_ConnectionBase* connection = connection_of(object);
  const int32_t result = connection ? connection->GetSessionInfo(&list) : DKV_E_FAIL;
  return_long(ctx, result < 0 ? 0 : static_cast<int32_t>(list.count));
  return 1;
}

KVEXPORT int32_t KVAPI KVOBJI_oldProxyError(obThis* ctx, uint32_t) {
  rt_error(ctx, kOldProxyError);
  return 0;
}

KVEXPORT int32_t KVAPI KVOBJI_oldProxyIgnore(obThis*, uint32_t) { return 1; }

}  // extern "C"
