// The script handlers of the connectobject and connection classes: each
// reads the native object in the instance's handle (the connect object or
// the connection that took its place) and calls its DKV_IConnect
// operations. The long results are error numbers: 0, the object's number
// after the call, or 50 where an operation failed without one or the
// object is no distributed-object connection.
#include <stdlib.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "dob/api/dkvconn.h"
#include "kvstg.h"
#include "shdt.h"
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

// The structure element n (zero-based) of the unbounded array, fetched or,
// when it holds no structure yet, made.
OB_OBJECT* info_element(obThis* ctx, OB_NARRAY* array, uint32_t n) {
  OT_DATA_NODE* item = ot_array_index(ctx, array, n);
  if (!item) return nullptr;
  if (!(item->flags & OT_FLAG_NULL) && item->value) return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
  OB_OBJECT* made = ob_create_obinst(ctx, OB_HNDL(ctx->system_group_id, KV_SYSCLASS_CONNECTIONINFO));
  return made && ot_assign_lvalue_obinst(ctx, item, made, 0) ? made : nullptr;
}

// Stores a value whose data the field takes over.
bool set_info_field(obThis* ctx, OB_OBJECT* element, uint32_t field, uint32_t value, uint16_t flags, uint16_t type) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, element, field);
  OT_DATA_NODE source{value, flags, type};
  return item && ot_assign_lvalue_any(ctx, item, &source, type) != 0;
}

bool set_info_text(obThis* ctx, OB_OBJECT* element, uint32_t field, const char* text) {
  char* copy = ob_dup_string_in_pool(ctx, text ? text : "", ctx->lvalue_subpool);
  return copy && set_info_field(ctx, element, field, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                                OT_OWN_HEAP_FLAGS, OT_STRING);
}

bool set_info_time(obThis* ctx, OB_OBJECT* element, uint32_t field, const SH_TIME& time) {
  auto* copy = static_cast<SH_TIME*>(kvstg_alc(ctx->pool, sizeof(SH_TIME), nullptr));
  if (!copy) return false;
  *copy = time;
  return set_info_field(ctx, element, field, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                        OT_OWN_HEAP_FLAGS, OT_DATETIME);
}

// The record's nine values into the structure's fields.
bool fill_info(obThis* ctx, OB_OBJECT* element, const DKV_CONNECTION_INFO& record) {
  return set_info_text(ctx, element, KV_SYSFIELD_CONNECTIONINFO_LOCATION, record.location) &&
         set_info_text(ctx, element, KV_SYSFIELD_CONNECTIONINFO_USERID, record.userId) &&
         set_info_text(ctx, element, KV_SYSFIELD_CONNECTIONINFO_CLIENTID, record.clientId) &&
         set_info_time(ctx, element, KV_SYSFIELD_CONNECTIONINFO_CONNECTTIME, record.connectTime) &&
         set_info_time(ctx, element, KV_SYSFIELD_CONNECTIONINFO_LASTCALLTIME, record.lastCallTime) &&
         set_info_field(ctx, element, KV_SYSFIELD_CONNECTIONINFO_CALLCOUNT, static_cast<uint32_t>(record.callCount),
                        OB_FLD_FLAGS_LONG, OT_LONG) &&
         set_info_field(ctx, element, KV_SYSFIELD_CONNECTIONINFO_BUSY, record.busy ? 1 : 0, OB_FLD_FLAGS_INT,
                        OT_BOOLEAN) &&
         set_info_text(ctx, element, KV_SYSFIELD_CONNECTIONINFO_CONNECTUSERID, record.connectUserId) &&
         set_info_text(ctx, element, KV_SYSFIELD_CONNECTIONINFO_CONNECTSTRING, record.connectString);
}

// The records into the elements 1 to count of the array the packet leads
// to (made when the variable holds none); false when one could not be
// stored.
bool copy_infos(obThis* ctx, OT_REFPAK* packet, const DKV_CONNECTION_INFO_LIST& list) {
  OT_DATA_NODE* target = ot_refpak_target(ctx, packet);
  if (!target) return false;
  OB_NARRAY* array = nullptr;
  if ((target->flags & OT_FLAG_ARRAY) && !(target->flags & OT_FLAG_NULL))
    array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(target->value));
  if (!array) {
    array = ot_array_create_unbounded(ctx, OB_HNDL(ctx->system_group_id, KV_SYSCLASS_CONNECTIONINFO), 0);
    if (!array || !ot_assign_lvalue_array(ctx, target, array, 0)) return false;
  }
  uint32_t n = 0;
  for (const DKV_CONNECTION_INFO_NODE* node = list.head; node; node = node->next, ++n) {
    OB_OBJECT* element = info_element(ctx, array, n);
    if (!element || !fill_info(ctx, element, *node->record)) return false;
  }
  return true;
}

}  // namespace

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

// The trace options text as last set, the empty string when none was.
KVEXPORT int32_t KVAPI DKVTraceGet(obThis* ctx, uint32_t) {
  DKV_HANDLER_START(ctx, object);
  return_text(ctx, object->GetTraceOptions());
  return 1;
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

// getserverinfo (array by reference): the server's connection records
// into the array's elements; their number, 0 when the object is no
// distributed-object connection or the request failed.
KVEXPORT int32_t KVAPI DKVGetConnectionInfo(obThis* ctx, uint32_t argc) {
  DKV_HANDLER_START(ctx, object);
  OT_REFPAK* packet = argc >= 1 ? TargetVariable(ctx).packet : nullptr;
  DKV_ConnectionBase* connection = connection_of(object);
  DKV_CONNECTION_INFO_LIST list;
  int32_t count = 0;
  if (packet && connection && connection->GetConnectionInfo(&list) >= 0 && copy_infos(ctx, packet, list))
    count = static_cast<int32_t>(list.count);
  dkvsess_free_connection_info_list(&list);
  return_long(ctx, count);
  return 1;
}

KVEXPORT int32_t KVAPI KVOBJI_oldProxyError(obThis* ctx, uint32_t) {
  rt_error(ctx, kOldProxyError);
  return 0;
}

KVEXPORT int32_t KVAPI KVOBJI_oldProxyIgnore(obThis*, uint32_t) { return 1; }

}  // extern "C"
