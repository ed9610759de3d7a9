// Errors of remote calls made through an application-server connection:
// first offered to the script (the connection object's "error" event, or
// the ORB script object's), which may ignore the error, ask for the call
// again or give the result in its place; otherwise raised as a runtime
// error of the session. And the application server's variant of a local
// session's instance request.
#include <string.h>

#include <new>

#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/oboverload.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "ostrel_local.h"

namespace {

constexpr uint16_t kConnectionErrorSlot = 51;
constexpr uint16_t kOrbErrorSlot = 27;
constexpr uint16_t kFlagsUint = 0x0500, kFlagsText = 0x0D00, kFlagsEnum = 0x0502;
constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
constexpr uint32_t kRetry = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY;
constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;

OT_DATA_NODE null_text() { return {0, static_cast<uint16_t>(kFlagsText | OT_FLAG_NULL), OT_STRING}; }
OT_DATA_NODE null_uint() { return {0, static_cast<uint16_t>(kFlagsUint | OT_FLAG_NULL), OT_UINT}; }

void set_null(OT_DATA_NODE* item) {
  if (item) item->flags |= OT_FLAG_NULL;
}

// The runtime error id of a record's number: a connection's error holder
// keeps the error number (the id less 20500) of the errors it raised
// itself, and the id of a runtime error record it took over.
int runtime_error_id(int id) { return id > 0 && id < 20500 ? id + 20500 : id; }

}  // namespace

// Runs the event with its arguments (the number, the text, the null names
// and line the object kind has, then action and value by reference) and
// applies the action the script left to the result item.
int32_t dkv_fire_error_event(obThis* ctx, OB_OBJECT* object, uint16_t slot, int names, const RT_ERROR_STRUCT* error,
                             OT_DATA_NODE* result) {
  if (!ob_does_event_script_exist(ctx, ob_get_obinst_class_hndl(ctx, object), slot)) return -1;
  OT_DATA_NODE action{KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL, kFlagsEnum,
                      static_cast<uint16_t>(KV_SYSENUM_EXCEPTIONACTION)};
  OT_DATA_NODE value{0, OT_FLAG_NULL, OT_ANY};
  OT_DATA_NODE args[8];
  uint32_t n = 0;
  args[n++] = {static_cast<uint32_t>(rt_normalize_error_id(ctx, runtime_error_id(error->id))), kFlagsUint, OT_UINT};
  char* text = ob_dup_string_in_pool(ctx, error->text ? error->text : "", nullptr);
  args[n++] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)),
               static_cast<uint16_t>(text ? kFlagsText : (kFlagsText | OT_FLAG_NULL)), OT_STRING};
  for (int i = 0; i < names; ++i) args[n++] = null_text();
  args[n++] = null_uint();
  const uint32_t action_at = n;
  if (rtReferenceArgCreate(ctx, &args[n++], &action) != 1) {
    ot_free_out_node(ctx, &args[1]);
    return -1;
  }
  if (rtReferenceArgCreate(ctx, &args[n++], &value) != 1) {
    rtReferenceArgFree(ctx, &args[action_at]);
    ot_free_out_node(ctx, &args[1]);
    return -1;
  }
  int32_t chosen = -1;
  if (rtRoutineExec(ctx, 0, object, RT_MODE_OBJECT, 0, args, n, slot, RT_KIND_EVENT, 1) == RT_EXEC_RAN) {
    chosen = static_cast<int32_t>(action.value & 0xFFFFu);
    if (static_cast<uint32_t>(chosen) == kIgnore) {
      set_null(result);
    } else if (static_cast<uint32_t>(chosen) == kSubstitute && result) {
      ot_free_out_node(ctx, result);
      *result = value;
      // An object moves to the result without being destroyed; the
      // variable no longer holds it.
      if ((value.type & 0xC000u) && OT_STYLE(value.flags) == OT_STYLE_HEAP && value.value)
        ob_clear_instance_ref_no_del(ctx, &value.value);
      value = {0, OT_FLAG_NULL, OT_ANY};
    }
  }
  // The event's run took the values passed by value (the text) with it.
  ot_free_out_node(ctx, &value);
  rtReferenceArgFree(ctx, &args[action_at]);
  rtReferenceArgFree(ctx, &args[action_at + 1]);
  return chosen;
}

namespace {

// The script's action as the application server's calls take it.
void fire(OST_CONNECTION* connection, OB_OBJECT* object, uint16_t slot, int names, const RT_ERROR_STRUCT* error,
          uint32_t* retry, OT_DATA_NODE* result, uint32_t* unhandled) {
  const int32_t chosen =
      dkv_fire_error_event(connection->session->GetContext(), object, slot, names, error, result);
  if (chosen < 0) return;
  if (static_cast<uint32_t>(chosen) == kRetry) *retry = 1;
  *unhandled = static_cast<uint32_t>(chosen) == kIgnore || static_cast<uint32_t>(chosen) == kRetry ||
                       static_cast<uint32_t>(chosen) == kSubstitute
                   ? 0
                   : 1;
}

// A record of the remote error alone: its text and number, no place.
RT_ERROR_STRUCT* fresh_record(obThis* ctx, const RT_ERROR_STRUCT* error) {
  auto* record = static_cast<RT_ERROR_STRUCT*>(kvstg_alc(ctx->pool, sizeof(RT_ERROR_STRUCT), nullptr));
  if (!record) return nullptr;
  record->context = ctx;
  record->text = ob_dup_string_in_pool(ctx, error->text ? error->text : "", nullptr);
  record->id = runtime_error_id(error->id);
  record->line = 0;
  record->group = ob_dup_string_in_pool(ctx, "", nullptr);
  record->class_name = ob_dup_string_in_pool(ctx, "", nullptr);
  record->routine = ob_dup_string_in_pool(ctx, "", nullptr);
  return record;
}

}  // namespace

void ostconn_fire_connection_error(OST_CONNECTION* connection, OB_OBJECT* instance, const RT_ERROR_STRUCT* error,
                                   uint32_t* retry, OT_DATA_NODE* result, uint32_t* unhandled) {
  fire(connection, instance, kConnectionErrorSlot, 2, error, retry, result, unhandled);
}

void ostconn_fire_orb_error(OST_CONNECTION* connection, OB_OBJECT* target, const RT_ERROR_STRUCT* error,
                            uint32_t* retry, OT_DATA_NODE* result, uint32_t* unhandled) {
  fire(connection, target, kOrbErrorSlot, 3, error, retry, result, unhandled);
}

extern "C" KVEXPORT int32_t KVAPI ostconn_remote_error(OST_CONNECTION* connection, const RT_ERROR_STRUCT* error,
                                                       uint32_t* retry, OT_DATA_NODE* result, uint32_t unhandled) {
  uint32_t ignored = 0;
  if (!retry) retry = &ignored;
  *retry = 0;
  if (!connection || !error) return 0;
  obThis* ctx = connection->session->GetContext();
  auto* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(connection->instance));
  if (instance)
    ostconn_fire_connection_error(connection, instance, error, retry, result, &unhandled);
  else if (connection->error_target)
    ostconn_fire_orb_error(connection, connection->error_target, error, retry, result, &unhandled);
  else
    set_null(result);
  if (unhandled) dkv_raise_error_record(ctx, error);
  return 0;
}

void dkv_raise_error_record(obThis* ctx, const RT_ERROR_STRUCT* error) {
  if (RT_ERROR_STRUCT* record = fresh_record(ctx, error)) {
    rt_error_using_struct(ctx, record);
    rt_free_error_struct(ctx, record);
  }
}

extern "C" const uint8_t OST_IID_SERVER_REQUEST[16] = {0x6b, 0x76, 0x4f, 0x53, 0x54, 0x52, 0x45, 0x51,
                                                       0x87, 0x24, 0x30, 0x01, 0x00, 0x00, 0x00, 0x01};

int32_t KVAPI OST_REQUEST::QueryInterface(const uint8_t* iid, void** out) {
  if (memcmp(iid, OST_IID_SERVER_REQUEST, sizeof OST_IID_SERVER_REQUEST) == 0) {
    *out = this;
    return 0;
  }
  *out = nullptr;
  return DKV_E_NOINTERFACE;
}

extern "C" KVEXPORT OST_REQUEST* KVAPI ostconn_request_ctor(void* memory, OB_LOCAL_SESSION* session,
                                                           OB_OBJECT* instance) {
  return memory && session ? new (memory) OST_REQUEST(session, instance) : nullptr;
}

OB_INSTANCE_HANDLE* ostrel_make_request(OB_LOCAL_SESSION* session, OB_OBJECT* instance) {
  void* memory = ::operator new(sizeof(OST_REQUEST), std::nothrow);
  return ostconn_request_ctor(memory, session, instance);
}
