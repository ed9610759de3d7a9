// The native methods of an OLE automation object (omobject): making and
// releasing its client object, and connecting it. The client object stands
// in the instance's field 1; the connect methods answer an integer code,
// and refuse in a protected session (runtime error 20569).
#include <vector>

#include "kvroiobject.h"
#include "ole/api/kvolecall.h"
#include "ole/api/kvoleconnect.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroierrors.h"
#include "ole/api/kvolevariant.h"
#include "kvroi.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"
#include "core/api/otarglist.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "ole/kvolecontrol_local.h"

namespace {

constexpr int kProtectedFunction = 20569;

OB_OBJECT* this_object(obThis* C) {
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(C, &item, &null);
  return null || (item.flags & OT_FLAG_NULL) ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

bool is_txn_object(obThis* C, OB_OBJECT* inst) {
  return ob_get_obinst_system_class(C, inst) == KVOLE_CLASS_OLETXNOBJECT;
}

void answer_integer(obThis* C, int32_t code) {
  const OT_DATA_NODE result{static_cast<uint32_t>(static_cast<uint16_t>(code)), KVOLE_FLAGS_U16, OT_INTEGER};
  ot_set_return_val(C, &result);
}

// The text arguments of a connect method; false when one is missing or
// NULL (the call then fails without a result).
struct TextArgs {
  OT_VALUE_ARG args[3] = {};
  uint32_t count = 0;
  obThis* C;
  TextArgs(obThis* session, uint32_t argc) : C(session) {
    for (; count < argc && count < 3; ++count) args[count] = ot_next_value_arg(C);
  }
  ~TextArgs() {
    for (uint32_t i = 0; i < count; ++i) ot_free_value_arg(C, &args[i]);
  }
  bool whole(uint32_t needed) const {
    if (count < needed) return false;
    for (uint32_t i = 0; i < count; ++i)
      if (args[i].null) return false;
    return true;
  }
  const char* text(uint32_t i) const { return i < count ? static_cast<const char*>(args[i].data) : nullptr; }
};

using Connect = int32_t (*)(KvOleDispatcher*, const KVOLE_CONNECT_ARGS*);

int32_t connect_method(obThis* C, uint32_t argc, const char* name, uint32_t needed, KVOLE_CONNECT_KIND kind,
                       Connect connect, KVOLE_CONNECT_ARGS (*pick)(const TextArgs&)) {
  if (ob_get_protection(C) != 0) {
    _rt_formatted_error(C, kProtectedFunction, name);
    return 0;
  }
  OB_OBJECT* inst = this_object(C);
  const KvOleTempTarget target(C, inst);
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, inst);
  TextArgs texts(C, argc);
  if (d == nullptr || !texts.whole(needed)) return 0;
  const KVOLE_CONNECT_ARGS args = pick(texts);
  answer_integer(C, KVOLE_ConnectScriptCode(kind, connect(d, &args)));
  return 1;
}

}  // namespace

int32_t KVAPI KVROI_Create_Object(obThis* C, uint32_t argc) {
  TextArgs texts(C, argc);
  OB_OBJECT* inst = this_object(C);
  if (!texts.whole(1) || inst == nullptr) return 0;
  if (KVROI_Init() < 0) return 0;
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (app == nullptr) return 0;
  KVROIAPPLICATION_AdoptRuntime(app, C);
  KvOleDispatcher* d = nullptr;
  if (KvOleCreateDispatcher(C, inst, &d) != 0) return 0;
  KVRO_SetUpErrorNotificationEvents(KVROI_GetOleState(), C, inst, &d->error_id, &d->externalexception_id);
  const OT_DATA_NODE field{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d)), KVOLE_FLAGS_HEAP, OT_OBJHANDLE};
  if (ob_get_no_fields(C, inst) <= KV_SYSFIELD_OMOBJECT___DISPATCHER || inst->set_field(KV_SYSFIELD_OMOBJECT___DISPATCHER, &field) < 0) {
    KvOleDispatcher_Release(d);
    return 0;
  }
  if (is_txn_object(C, inst)) {
    const OT_DATA_NODE zero{0, KVOLE_FLAGS_LONG, OT_LONG};
    inst->set_field(KV_SYSFIELD_OLETXNOBJECT_TXNWHICH, &zero);
    const OT_DATA_NODE none{0, KVOLE_FLAGS_HEAP, OT_OBJHANDLE};
    inst->set_field(KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE, &none);
  }
  ot_no_return_val(C);
  return 1;
}

namespace {

// Lets go of the instance's client object: the dispatcher released, its
// field cleared, a transaction object's context released, the thread's OLE
// state ended once. Nothing happens without one.
void drop_client_object(obThis* C, OB_OBJECT* inst) {
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, inst);
  if (d == nullptr) return;
  KvOleDispatcher_Release(d);
  const OT_DATA_NODE none{0, KVOLE_FLAGS_HEAP_NULL, OT_OBJHANDLE};
  inst->set_field(KV_SYSFIELD_OMOBJECT___DISPATCHER, &none);
  if (is_txn_object(C, inst)) {
    OT_DATA_NODE* handle = ob_get_field_data(C, inst, KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE);
    if (handle != nullptr && handle->value != 0) {
      auto* context = reinterpret_cast<IUnknown*>(static_cast<uintptr_t>(handle->value));
      context->lpVtbl->Release(context);
      handle->value = 0;
    }
  }
  KVROI_Term();
}

}  // namespace

KvOleInstanceWatch::KvOleInstanceWatch(OB_OBJECT* inst)
    : inst_(inst), word_(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst))), watched_(false) {
  watched_ = inst != nullptr && ob_inst_reflist_add(inst, &word_, 1) == 0;
}

OB_OBJECT* KvOleInstanceWatch::End() {
  OB_OBJECT* alive = Gone() ? nullptr : inst_;
  if (alive != nullptr && watched_) ob_inst_reflist_remove(inst_, &word_);
  inst_ = nullptr;
  watched_ = false;
  word_ = 0;
  return alive;
}

KvOleOwnerWatch::KvOleOwnerWatch(const KvOleDispatcher* client)
    : client_(client),
      owner_(client->owner),
      scripted_(owner_ != nullptr && KVOLECONTROL_ScriptObject(owner_) != nullptr) {}

bool KvOleOwnerWatch::Ended() const {
  // The control's end clears the client's owner first: only a control the
  // client still names is read.
  if (owner_ == nullptr) return false;
  if (client_->owner != owner_) return true;
  return scripted_ && KVOLECONTROL_ScriptObject(owner_) == nullptr;
}

void KvOleReleaseTempTarget(obThis* C, OB_OBJECT* inst) {
  if (!ob_rtinst_is_temporary(C, inst)) return;
  // The instance's end runs its destroy event, which clears the return
  // slot of the running level: the method's answer is put back for its
  // caller.
  OT_STACK_NODE* slot = C->return_slot;
  const OT_STACK_NODE answer = slot != nullptr ? *slot : OT_STACK_NODE{};
  const uint32_t answered = rt_vm_state(C)->return_set;
  drop_client_object(C, inst);
  ob_destroy_rtinst(C, inst);
  if (slot != nullptr && C->return_slot == slot) *slot = answer;
  rt_vm_state(C)->return_set = answered;
}

int32_t KVAPI KVROI_Destroy_Object(obThis* C, uint32_t) {
  drop_client_object(C, this_object(C));
  ot_no_return_val(C);
  return 1;
}

int32_t KVAPI KVROI_New_Object(obThis* C, uint32_t argc) {
  return connect_method(C, argc, "ConnectToNewObject", 1, KVOLE_CONNECT_NEW, KvOleDispatcher_OpenNew,
                        [](const TextArgs& t) { return KVOLE_CONNECT_ARGS{t.text(0), nullptr, nullptr}; });
}

int32_t KVAPI KVROI_Open_Object(obThis* C, uint32_t argc) {
  return connect_method(C, argc, "ConnectToObject", 1, KVOLE_CONNECT_OPEN, KvOleDispatcher_Open,
                        [](const TextArgs& t) { return KVOLE_CONNECT_ARGS{t.text(1), t.text(0), nullptr}; });
}

int32_t KVAPI KVROI_New_RemoteObject(obThis* C, uint32_t argc) {
  return connect_method(C, argc, "ConnectToNewRemoteObject", 2, KVOLE_CONNECT_NEW_REMOTE,
                        KvOleDispatcher_OpenNewRemote,
                        [](const TextArgs& t) { return KVOLE_CONNECT_ARGS{t.text(1), nullptr, t.text(0)}; });
}

int32_t KVAPI KVROI_Open_RemoteObject(obThis* C, uint32_t argc) {
  return connect_method(C, argc, "ConnectToRemoteObject", 2, KVOLE_CONNECT_OPEN_REMOTE, KvOleDispatcher_OpenRemote,
                        [](const TextArgs& t) { return KVOLE_CONNECT_ARGS{t.text(2), t.text(1), t.text(0)}; });
}

int32_t KVAPI KVROI_Clear_Object(obThis* C, uint32_t) {
  const KvOleTempTarget target(C, this_object(C));
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, target.inst);
  if (d == nullptr) return 0;
  answer_integer(C, d->owner != nullptr ? -1 : KvOleDispatcher_Disconnect(d));
  return 1;
}

namespace {

// The member name (first argument) of a dynamic access; null when missing
// or NULL.
struct Access {
  obThis* C;
  OT_VALUE_ARG name{};
  std::vector<int32_t> subscripts;
  std::vector<OT_DATA_NODE> items;
  bool ok = true;
  explicit Access(obThis* session) : C(session) {
    name = ot_next_value_arg(C);
    ok = !name.null && name.data != nullptr;
  }
  ~Access() { ot_free_value_arg(C, &name); }
  // A count and an array argument: the array's first count items.
  void take_array(bool as_long) {
    int32_t count = 0, null = 0;
    count = ot_get_longarg(C, &null);
    const OT_DATA_NODE* array = ot_take_next_arg(C);
    if (null || array == nullptr || (array->flags & OT_FLAG_NULL)) {
      ok = ok && count == 0;
      return;
    }
    OB_ARRAY_INFO* info = ob_get_array_info(C, array);
    if (info == nullptr) {
      ok = false;
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      OT_DATA_NODE* item = ot_array_index(C, info->array, static_cast<uint32_t>(i));
      if (item == nullptr) {
        ok = false;
        break;
      }
      if (as_long)
        subscripts.push_back(static_cast<int32_t>(item->value));
      else
        items.push_back(*item);
    }
    ob_free_memory(C, info);
  }
  void take_value() {
    const OT_DATA_NODE* value = ot_take_next_arg(C);
    if (value == nullptr) {
      ok = false;
      return;
    }
    items.push_back(*value);
  }
  KVOLE_CALL call() {
    return KVOLE_CALL{static_cast<const char*>(name.data), items.data(), static_cast<uint32_t>(items.size()),
                      subscripts.data(), static_cast<uint32_t>(subscripts.size())};
  }
};

using Operation = int32_t (*)(KvOleDispatcher*, const KVOLE_CALL*);

// An access whose instance a script of its events destroyed fails as an
// access on a null object: the handler's answer.
int32_t fail_on_destroyed(obThis* C) {
  rt_error(C, RT_ERR_NULL_OBJECT);
  return 0;
}

// The road of every dynamic access: the client object and the thread's OLE
// state held for the call (KvOleCallHold), a failure raised as the access's
// runtime error naming the member.
int32_t access_on(obThis* C, KvOleDispatcher* d, const KvOleTempTarget& target, KVOLE_ACCESS kind,
                  Operation operation, void (*read)(Access&)) {
  Access a(C);
  read(a);
  if (!a.ok) return 0;
  const KvOleCallHold hold(d);
  const KVOLE_CALL call = a.call();
  // A failure goes to the script's error event first, which may ignore
  // it, substitute the result or ask for the access again.
  int32_t answer = KVROI_EVENT_TAKEN;
  int32_t code = 0;
  for (;;) {
    // An owned client's events run on its control's object.
    const KvOleOwnerWatch control(d);
    code = operation(d, &call);
    if (code == 0) break;
    // The server's exception event destroyed the instance or ended its
    // control: no error event runs for it.
    if (target.Gone() || control.Ended()) return fail_on_destroyed(C);
    // An owned client's failures go to its control's error operation.
    const int32_t error = KVOLE_AccessError(kind, code);
    const int32_t wants_result = kind != KVOLE_ACCESS_PUT;
    KVOLECONTROL* owner = d->owner;
    answer = owner != nullptr ? owner->ops->RaiseError(owner, error, call.name, wants_result)
                              : KVROI_ErrorEventOrRaise(C, d->object, d->error_id, error, call.name, wants_result);
    if (answer != KVROI_EVENT_RETRY) break;
    // The access is not made again for an instance the event destroyed, nor
    // for a control the event ended.
    if (target.Gone() || control.Ended()) return fail_on_destroyed(C);
  }
  return code == 0 || answer == KVROI_EVENT_TAKEN ? 1 : 0;
}

// An access on the instance the method was called on; a temporary target
// goes after the access, not before it: its error event runs on it, and
// its end may end the thread's OLE state the access uses.
int32_t access(obThis* C, KVOLE_ACCESS kind, Operation operation, void (*read)(Access&)) {
  const KvOleTempTarget target(C, this_object(C));
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, target.inst);
  return d != nullptr ? access_on(C, d, target, kind, operation, read) : 0;
}

}  // namespace

int32_t KVAPI KVROI_Get_Property(obThis* C, uint32_t) {
  return access(C, KVOLE_ACCESS_GET, KvOleDispatcher_GetProperty, [](Access&) {});
}

int32_t KVAPI KVROI_Set_Property(obThis* C, uint32_t) {
  return access(C, KVOLE_ACCESS_PUT, KvOleDispatcher_SetProperty, [](Access& a) { a.take_value(); });
}

int32_t KVAPI KVROI_Get_Property_Item(obThis* C, uint32_t) {
  return access(C, KVOLE_ACCESS_GET, KvOleDispatcher_GetProperty, [](Access& a) { a.take_array(true); });
}

int32_t KVAPI KVROI_Set_Property_Item(obThis* C, uint32_t) {
  return access(C, KVOLE_ACCESS_PUT, KvOleDispatcher_SetProperty, [](Access& a) {
    a.take_array(true);
    a.take_value();
  });
}

int32_t KVAPI KVROI_Invoke_Method(obThis* C, uint32_t) {
  return access(C, KVOLE_ACCESS_CALL, KvOleDispatcher_CallMethod, [](Access& a) { a.take_array(false); });
}
