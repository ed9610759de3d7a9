// One component object: the one instance of the component's class in a
// session of its own, made on first use, driven by the server through
// invoke, activate, deactivate, canreuse and destroy. Each operation runs
// its body through the ORB client's call-through entry inside a guard that
// no exception leaves; a failure reaches the server as the reply status
// and a vote to abort the transaction.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "component_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "core/api/oblocalsession.h"
#include "core/api/obprocmgr.h"
#include "core/api/obref.h"
#include "core/api/rtvmstate.h"
#include "dob/api/ostmarshal.h"
#include "ole/api/kvroimodule.h"
#include "shell/api/fnrtstate.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kNoProcessManager = static_cast<int32_t>(0x80040C65u);
constexpr int32_t kGuardFailed = -10;
constexpr int32_t kGuardAborted = -99;

// Call kinds.
constexpr uint32_t kMethod = 1;
constexpr uint32_t kPropertyWrite = 2;
constexpr uint32_t kPropertyRead = 3;
// The flags of a value item holding a 32-bit word.
constexpr uint16_t kWordFlags = 0x1D00;

typedef void(KVAPI* DEBUG_NOTIFY_FN)(const char* package, const char* component, OB_LOCAL_SESSION* session,
                                     OB_OBJECT* instance);
typedef void(KVAPI* DEBUG_NOTIFY_EVENT_FN)(OB_LOCAL_SESSION* session, OB_OBJECT* instance, int32_t ending);

}  // namespace

struct CKV_Object;

// What the marshaller of a call asks of the host: no trace, no property
// requests to send, remote errors left to the reply; and the session's
// context. The component object holds both.
struct KvCallOwner final : OST_MARSHAL_OWNER {
  int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  uint32_t KVAPI AddRef() override { return 1; }
  uint32_t KVAPI Release() override { return 1; }
  SMI_TRACE* KVAPI GetTrace() override { return nullptr; }
  int32_t KVAPI RequestReady(OST_MARSHALING*) override { return 0; }
  int32_t KVAPI ReportError(RT_ERROR_STRUCT*, OT_DATA_NODE*) override { return 0; }
};
// Object references among a call's arguments become proxies over the
// session's connection.
struct KvCallSide final : OST_SESSION_SIDE {
  obThis* ctx = nullptr;
  KvComponentConnection* adapter = nullptr;  // the component object's, not counted here
  obThis* KVAPI GetContext() override { return ctx; }
  int32_t KVAPI CreateProxy(OST_MARSHAL_OWNER*, OstObjectRef* ref, const char* actual_class,
                            const char* declared_class, OB_OBJECT** out) override {
    if (!adapter) return *out = nullptr, kFail;
    return kvcomp_connection_make_proxy(adapter, ref, actual_class, declared_class, out);
  }
};

struct CKV_Object {
  const CKV_OBJECT_OPS* ops;
  KV_Component* factory;            // not owned
  OB_LOCAL_SESSION* session;        // counted
  KvComponentConnection* adapter;   // counted
  OB_RUNTIME_CLASS* runtime_class;
  uint32_t instance;                // OB_OBJECT*, an uncounted holder in its reference list
  OB_INSTANCE_HANDLE* instance_handle;  // counted
  HMODULE support;
  DEBUG_NOTIFY_FN debug_notify;
  DEBUG_NOTIFY_EVENT_FN debug_notify_event;
  KvComponentContext* context;      // counted
  const KV_OST_CALL* current_call;  // not owned
  KvCallOwner owner;
  KvCallSide side;
};

namespace {

OB_OBJECT* instance_of(const CKV_Object* o) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(o->instance));
}
const char* class_name(const CKV_Object* o) { return o->factory->class_name ? o->factory->class_name : ""; }
const char* runtime_class_name(const CKV_Object* o) {
  return o->runtime_class && o->runtime_class->name ? o->runtime_class->name : class_name(o);
}
obThis* context_of(const CKV_Object* o) { return o->session ? o->session->GetContext() : nullptr; }

// The support library and its two debugger entries, once per object.
void load_debug_entries(CKV_Object* o) {
  if (o->support) return;
  o->support = LoadLibraryA(KV_OST_SUPPORT_LIBRARY);
  if (!o->support) return;
  o->debug_notify = reinterpret_cast<DEBUG_NOTIFY_FN>(reinterpret_cast<void*>(GetProcAddress(o->support, "DebugNotify")));
  o->debug_notify_event = reinterpret_cast<DEBUG_NOTIFY_EVENT_FN>(
      reinterpret_cast<void*>(GetProcAddress(o->support, "DebugNotifyEvent")));
}
void debug_begin(CKV_Object* o) {
  if (!o->factory->debug) return;
  load_debug_entries(o);
  if (o->debug_notify)
    o->debug_notify(o->factory->package_name, o->factory->component_name, o->session, instance_of(o));
}
void debug_end(CKV_Object* o, int32_t ending) {
  if (!o->factory->debug) return;
  load_debug_entries(o);
  if (o->debug_notify_event) o->debug_notify_event(o->session, instance_of(o), ending);
}

// The hosted session's error hook: a runtime error a script raises while a
// call is answered becomes that call's user exception at once, with the
// error's own number, line and place (a hosted session has no application
// whose error object would keep them for the reply). The error is still
// shown (inside the server: written to its log) and the script goes on as
// without a hook.
void KVAPI write_script_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  *show = 1;
  *action = 1;
  obThis* ctx = record ? record->context : nullptr;
  OST_SESSION_STATE* state = ctx ? ost_session_state(ctx) : nullptr;
  if (state && state->marshaller) ost_write_user_exception(state->marshaller, record);
}

// What an earlier initialisation that made no instance left behind.
void drop_companions(CKV_Object* o) {
  if (o->context) kvcomp_context_release(o->context);
  o->context = nullptr;
  if (o->adapter) kvcomp_connection_release(o->adapter);
  o->adapter = nullptr;
  o->side.adapter = nullptr;
  if (o->session) o->session->Release();
  o->session = nullptr;
  o->runtime_class = nullptr;
}

// The session, its companions and the instance: 0 or a negative code.
int32_t initialize(CKV_Object* o) {
  KV_Component* f = o->factory;
  drop_companions(o);
  OB_PROCESS_MGR* manager = nullptr;
  if (ob_get_process_mgr(&manager) != 0 || !manager) {
    kvcomp_log("CKV_Object::Initialize: Session create failed-returned");
    return kNoProcessManager;
  }
  if (f->machine_code) {
    KVOstLog("KV Unable to create machine code session for %s", class_name(o));
    return kFail;
  }
  OB_LOCAL_SESSION* session = nullptr;
  if (manager->CreateSessionWith(f->app_name, f->libraries, f->library_count, 0, &session) != 0 || !session) {
    KVOstLog("KV Unable to create session for %s", class_name(o));
    return kFail;
  }
  o->session = session;
  obThis* ctx = session->GetContext();
  // Live edit: the session is told that its classes may change between
  // calls; the host's own lookups rebuild their tables per call.
  if (f->live_edit) ctx->host_flags |= OB_HOST_LIVE_EDIT;
  // A script error fails the call it happened in; the component's session
  // goes on serving the next one.
  ctx->error_hook = write_script_error;
  rt_vm_state(ctx)->error_no_suspend = 1;
  o->adapter = kvcomp_connection_new(session);
  if (o->adapter) kvcomp_connection_add_ref(o->adapter);
  kvcomp_log("CKV_Object::Initialize: Session created.");
  o->context = kvcomp_context_new(f, ctx);
  o->side.ctx = ctx;
  o->side.adapter = o->adapter;
  OB_RUNTIME_CLASS* rc = nullptr;
  if (session->GetRuntimeClass(f->class_name, &rc) == 0 && rc) {
    o->runtime_class = rc;
    OB_GROUP* group = nullptr;
    uint16_t class_id = 0;
    OB_OBJECT* made = nullptr;
    if (ob_class_to_create(ctx, f->class_name, &group, &class_id) == 0 && group)
      made = ob_create_obinst(ctx, OB_HNDL(group->group_id, class_id));
    if (made) {
      o->instance = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(made));
      ob_inst_reflist_add(made, &o->instance, 1);
      OB_INSTANCE_HANDLE* handle = nullptr;
      // The handle comes with the object's reference.
      if (session->GetInstanceHandle(made, &handle, OB_HANDLE_KIND_PLAIN) == 0) o->instance_handle = handle;
    }
  }
  if (o->instance)
    kvcomp_log("CKV_Object::Initialize: CreateInstance succeeded for %s", class_name(o));
  else
    kvcomp_log("CKV_Object::Initialize: CreateInstance failed for %s", class_name(o));
  return o->instance ? 0 : kFail;
}

// Runs the routine of the descriptor on the instance without arguments:
// 0 with the result, or the call's failure.
int32_t run_event(CKV_Object* o, const KV_MEMBER_DESC* event, OT_DATA_NODE* result) {
  *result = {};
  return instance_of(o)->invoke_static(o->runtime_class, event->routine_id, 0, nullptr, result);
}

// The component event of the selector, fired; status 1 when it answered a
// negative value. Nothing happens for a class without it.
void fire_event(CKV_Object* o, KV_OST_REPLY* reply, uint32_t selector, const char* failed, const char* succeeded) {
  KV_MEMBER_DESC* event = nullptr;
  if (kvcomp_find_event(o->factory, selector, context_of(o), o->runtime_class, &event) != 0 || !event) return;
  OT_DATA_NODE result;
  if (run_event(o, event, &result) != 0) return;
  const bool negative = static_cast<int32_t>(result.value) < 0;
  if (negative) reply->status = KV_STATUS_FAILED;
  kvcomp_log(negative ? failed : succeeded, runtime_class_name(o));
}

int32_t activate_body(void* self, void* second) {
  auto* o = static_cast<CKV_Object*>(self);
  auto* reply = static_cast<KV_OST_REPLY*>(second);
  if (!o->instance && initialize(o) < 0) {
    reply->status = KV_STATUS_NO_SESSION;
    return 0;
  }
  reply->status = KV_STATUS_OK;
  debug_begin(o);
  fire_event(o, reply, KV_EVENT_ACTIVATE, "CKV_Object::activate failed for %s",
             "CKV_Object::activate succeeded for %s");
  debug_end(o, 0);
  return 0;
}

int32_t deactivate_body(void* self, void* second) {
  auto* o = static_cast<CKV_Object*>(self);
  auto* reply = static_cast<KV_OST_REPLY*>(second);
  reply->status = KV_STATUS_OK;
  if (!o->instance) return 0;  // never initialised: nothing to tell
  debug_begin(o);
  fire_event(o, reply, KV_EVENT_DEACTIVATE, "CKV_Object::deactivate failed for %s",
             "CKV_Object::deactivate succeeded for %s");
  debug_end(o, 0);
  return 0;
}

int32_t canreuse_body(void* self, void* second) {
  auto* o = static_cast<CKV_Object*>(self);
  auto* reply = static_cast<KV_OST_REPLY*>(second);
  int32_t answer = 0;
  KV_MEMBER_DESC* event = nullptr;
  if (o->instance &&
      kvcomp_find_event(o->factory, KV_EVENT_CANBEPOOLED, context_of(o), o->runtime_class, &event) == 0 && event) {
    OT_DATA_NODE result;
    if (run_event(o, event, &result) == 0) {
      answer = result.type == OT_LONG ? static_cast<int32_t>(result.value)
                                      : static_cast<int32_t>(static_cast<int16_t>(result.value & 0xFFFFu));
      kvcomp_log("CKV_Object::canreuse succeeded for %s", runtime_class_name(o));
    } else {
      kvcomp_log("CKV_Object::canreuse failed for %s", runtime_class_name(o));
    }
  }
  reply->status = KV_STATUS_OK;
  return answer;
}

// A copy of the descriptor's argument items (the marshaller reads into
// them and hands them back); null for none or without memory.
OT_DATA_NODE* copy_arguments(const KV_MEMBER_DESC* d) {
  if (!d->arg_count) return nullptr;
  auto* items = static_cast<OT_DATA_NODE*>(calloc(d->arg_count, sizeof(OT_DATA_NODE)));
  if (items) memcpy(items, d->args, d->arg_count * sizeof(OT_DATA_NODE));
  return items;
}

// The field's value as an item of its own, which the reply frees: a value
// held by pointer is copied, a word value is marked as one.
int32_t read_field(obThis* ctx, CKV_Object* o, uint16_t index, OT_DATA_NODE* out) {
  const int32_t status = instance_of(o)->get_field(index, out);
  if (status < 0) return status;
  if (ot_type_loc(ctx, out)) {
    ot_dup_value_in_place(ctx, o->runtime_class->group, out, 1, 0, 1);
  } else {
    out->flags = static_cast<uint16_t>((out->flags & OT_FLAG_NULL) | kWordFlags);
  }
  return 0;
}

// One call of the member on the instance through the call's marshaller:
// the request read from the server's stream, the routine run or the field
// accessed, the reply written. 0, or a negative code (the status is set
// for the failures before the member runs).
int32_t execute(CKV_Object* o, KV_OST_REPLY* reply, uint32_t kind, const KV_MEMBER_DESC* d, const char* member) {
  obThis* ctx = context_of(o);
  ctx->rt_error_id = 0;
  FN_RtSuspend(ctx, 0);
  OstStream* stream = o->current_call ? o->current_call->stream : nullptr;
  if (kind != kMethod && kind != kPropertyWrite && kind != kPropertyRead) {
    reply->status = KV_STATUS_EXCEPTION;
    return kFail;
  }
  OST_MARSHALING* m = stream ? ost_new_server_marshaling(&o->owner, &o->side, instance_of(o), stream) : nullptr;
  if (!m) {
    reply->status = KV_STATUS_NO_CALL;
    return kFail;
  }
  OT_DATA_NODE* args = nullptr;
  uint16_t count = 0;
  if (kind != kPropertyRead) {
    args = copy_arguments(d);
    count = args ? static_cast<uint16_t>(d->arg_count) : 0;
    m->SetArguments(count, args);
  }
  if (kind == kMethod) m->SetRoutine(d->routine_id, 1);
  else m->SetFieldIndex(d->field_index);
  const bool returns = kind == kPropertyRead || d->return_type != 0;
  const uint16_t group = kind == kMethod ? d->class_group : OB_NO_GROUP;
  m->SetReplyState(group, returns ? 1 : 0);
  const uint32_t request_kind = kind == kMethod ? OST_REQUEST_INVOKE
                                : kind == kPropertyWrite ? OST_REQUEST_SET_PROPERTY
                                                         : OST_REQUEST_GET_PROPERTY;
  if (m->ReadRequest(request_kind, stream, member, instance_of(o)) != 0) {
    reply->status = KV_STATUS_NO_CALL;
    m->Release();
    free(args);
    return kFail;
  }
  OT_DATA_NODE result{};
  OST_SESSION_STATE* state = ost_session_state(ctx);
  state->flags &= ~(OST_SESSION_RESULTSETS | OST_SESSION_ERROR_SENT);
  state->marshaller = m;
  state->return_item = returns ? &result : nullptr;
  int32_t status = 0;
  ctx->call_depth++;
  if (kind == kMethod)
    status = instance_of(o)->invoke_static(o->runtime_class, d->routine_id, count, args, &result);
  else if (kind == kPropertyWrite)
    status = count ? ob_set_field_handing_over(ctx, instance_of(o), d->field_index, &args[0]) : kFail;
  else
    status = read_field(ctx, o, d->field_index, &result);
  if (ctx->call_depth > 0 && --ctx->call_depth == 0) ob_run_garbage_collection(ctx, 0);
  if (status == 0) {
    if (m->WriteReply(returns ? &result : nullptr) != 0) status = kFail;
  } else if (!(state->flags & OST_SESSION_ERROR_SENT)) {
    ost_write_user_exception(m, nullptr);
  }
  m->FreeReferenceRecords();
  state->marshaller = nullptr;
  state->return_item = nullptr;
  m->Release();
  free(args);
  return status < 0 ? status : (status ? kFail : 0);
}

int32_t invoke_body(void* self, void* second) {
  auto* o = static_cast<CKV_Object*>(self);
  auto* reply = static_cast<KV_OST_REPLY*>(second);
  if (!o->instance && initialize(o) < 0) {
    reply->status = KV_STATUS_NO_SESSION;
    return 0;
  }
  debug_begin(o);
  reply->status = KV_STATUS_OK;
  const char* name = o->current_call && o->current_call->member ? o->current_call->member : "";
  obThis* ctx = context_of(o);
  const bool read = strncmp(name, "_ge", 3) == 0, write = strncmp(name, "_se", 3) == 0;
  if (read || write) {
    const char* property = strlen(name) > 5 ? name + 5 : "";
    KV_MEMBER_DESC* d = nullptr;
    if (kvcomp_find_property(o->factory, property, ctx, instance_of(o), &d) != 0 || !d) {
      reply->status = KV_STATUS_NO_MEMBER;
    } else if (execute(o, reply, read ? kPropertyRead : kPropertyWrite, d, name) < 0 &&
               reply->status == KV_STATUS_OK) {
      reply->status = KV_STATUS_FAILED;
    }
    kvcomp_log(read ? "CKV_Object::invoke: property get for %s" : "CKV_Object::invoke: property set for %s",
               property);
  } else {
    kvcomp_log("CKV_Object::invoke: method invocation for %s", name);
    char* lookup = nullptr;
    if (strncmp(name, "KVEVT_", 6) == 0) {
      lookup = static_cast<char*>(malloc(strlen(name) - 4));
      if (lookup) {
        lookup[0] = '+';
        strcpy(lookup + 1, name + 6);
      }
    }
    KV_MEMBER_DESC* d = nullptr;
    if (kvcomp_find_method(o->factory, lookup ? lookup : name, ctx, instance_of(o), &d) != 0 || !d) {
      reply->status = KV_STATUS_NO_MEMBER;
    } else if (execute(o, reply, kMethod, d, name) < 0 && reply->status == KV_STATUS_OK) {
      reply->status = KV_STATUS_FAILED;
    }
    free(lookup);
  }
  kvcomp_log(reply->status ? "CKV_Object::invoke failed for %s" : "CKV_Object::invoke succeeded for %s",
             runtime_class_name(o));
  debug_end(o, 0);
  return 0;
}

int32_t destroy_body(void* self, void*) {
  auto* o = static_cast<CKV_Object*>(self);
  if (o->instance_handle) o->instance_handle->Release();
  o->instance_handle = nullptr;
  if (o->context) kvcomp_context_release(o->context);
  o->context = nullptr;
  int32_t result = 0;
  if (o->instance) {
    OB_OBJECT* instance = instance_of(o);
    result = ob_destroy_obinst(context_of(o), instance) ? 0 : kFail;
    kvcomp_log(result < 0 ? "CKV_Object::destroy failed for %s" : "CKV_Object::destroy succeeded for %s",
               runtime_class_name(o));
    o->instance = 0;
  }
  if (o->session) debug_end(o, 1);
  if (o->support) FreeLibrary(o->support);
  drop_companions(o);
  free(o);
  return result;
}

// The body through the call-through entry, under the guard: the status 11
// and the log line for what the guard caught (caught set) or reported; the
// body's answer otherwise.
int32_t guarded(OST_PAIR_FN body, CKV_Object* o, KV_OST_REPLY* reply, const char* name, bool* caught = nullptr) {
  int32_t answer = 0;
  try {
    OST_CLIENT_TABLE* table = nullptr;
    const bool through_table = ost_get_client_table(&table, OST_BIND_BY_NAME) == 0 && table && table->invoke_pointer;
    answer = through_table ? table->invoke_pointer(body, o, reply) : body(o, reply);
  } catch (...) {
    KVOstLog("KV exception caught in %s", name);
    if (reply) reply->status = KV_STATUS_EXCEPTION;
    if (caught) *caught = true;
    return kGuardFailed;
  }
  if ((answer == kGuardFailed || answer == kGuardAborted) && reply) reply->status = KV_STATUS_EXCEPTION;
  return answer;
}

void vote_on(const KV_OST_REPLY* reply) {
  if (reply && reply->status != KV_STATUS_OK) KVROI_TxnServerSetAbort();
}

void KVAPI object_invoke(CKV_Object* o, KV_OST_REPLY* reply, const KV_OST_CALL* call) {
  o->current_call = call;
  guarded(invoke_body, o, reply, "tryInvoke");
  o->current_call = nullptr;
  vote_on(reply);
}

void KVAPI object_activate(CKV_Object* o, KV_OST_REPLY* reply) {
  if (reply->status != KV_STATUS_OK) return;
  guarded(activate_body, o, reply, "tryActivate");
  vote_on(reply);
}

void KVAPI object_deactivate(CKV_Object* o, KV_OST_REPLY* reply) {
  if (reply->status != KV_STATUS_OK) return;
  guarded(deactivate_body, o, reply, "tryDeactivate");
  vote_on(reply);
}

int32_t KVAPI object_canreuse(CKV_Object* o, KV_OST_REPLY* reply) {
  if (reply->status != KV_STATUS_OK) return 0;
  bool caught = false;
  int32_t answer = guarded(canreuse_body, o, reply, "tryCanReuse", &caught);
  if (caught) answer = 0;
  else if (answer < 0) reply->status = KV_STATUS_EXCEPTION;
  vote_on(reply);
  return answer;
}

void KVAPI object_destroy(CKV_Object* o, KV_OST_REPLY* reply) {
  if (guarded(destroy_body, o, reply, "tryDestroy") < 0 && reply) reply->status = KV_STATUS_EXCEPTION;
  vote_on(reply);
}

const CKV_OBJECT_OPS kObjectOps = {object_invoke, object_activate, object_deactivate, object_canreuse,
                                   object_destroy};

}  // namespace

CKV_Object* kvcomp_object_new(KV_Component* factory) {
  auto* o = static_cast<CKV_Object*>(calloc(1, sizeof(CKV_Object)));
  if (!o) return nullptr;
  o->ops = &kObjectOps;
  o->factory = factory;
  new (&o->owner) KvCallOwner();
  new (&o->side) KvCallSide();
  return o;
}
