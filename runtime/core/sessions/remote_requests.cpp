// The proxy's operations that ask the owning session: reading and writing
// fields, calling functions and events (waited for or posted) and
// destroying or releasing the object there. Each becomes one call request
// (ob_call_session); a synchronous one waits for its reply while the
// calling session serves its own queue.
#include <stdlib.h>

#include <string>

#include "core/api/obcall.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "obremote.h"
#include "core/api/otvalue.h"
#include "remote_private.h"
#include "core/api/rterror.h"

namespace {

// Call mode of a call by name that calls an event.
constexpr uint32_t kEventCallMode = 1;

// System classes whose instances may be passed to another session.
constexpr uint16_t kPassableSystemClasses[] = {KV_SYSCLASS_NONVISUALOBJECT, KV_SYSCLASS_RESULTSET, KV_SYSCLASS_CORBAOBJECT,
                                                KV_SYSCLASS_RESULTSETS};

bool is_byref(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK; }

bool holds_object(const OT_DATA_NODE& item) {
  return (item.type & 0xC000u) != 0 && OT_STYLE(item.flags) == OT_STYLE_HEAP && !(item.flags & OT_FLAG_ARRAY) &&
         !is_byref(item) && !(item.flags & OT_FLAG_NULL) && item.value != 0;
}

bool passable_object(obThis* ctx, const OT_DATA_NODE& item) {
  for (uint16_t id : kPassableSystemClasses)
    if (item.type == id) return true;
  return ob_is_rtinst_autoinstantiate(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value))) != 0;
}

// The arguments of one call: the caller's array, or a copy of the top
// entries of the expression stack made here.
class CallArgs {
 public:
  CallArgs(obThis* ctx, uint32_t count, OT_DATA_NODE* given) : ctx_(ctx), count_(count), items_(given) {}
  ~CallArgs() {
    if (owned_) kvstg_fee(ob_pool(ctx_), items_);
  }
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;

  // Fills a missing array from the stack and checks what cannot cross
  // sessions: objects of classes that do not travel (20577) and, for a
  // posted call, arguments by reference (20573). 0 or OB_E_FAIL.
  int32_t prepare(bool posted) {
    if (!items_ && count_) {
      items_ = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx_), count_ * sizeof(OT_DATA_NODE), nullptr));
      if (!items_) return OB_E_FAIL;
      owned_ = true;
      const auto* top = ctx_->expr_top;
      for (uint32_t i = 0; i < count_; ++i) items_[i] = (top - count_ + i)->item;
    }
    for (uint32_t i = 0; i < count_; ++i) {
      if (holds_object(items_[i]) && !passable_object(ctx_, items_[i])) {
        rt_error(ctx_, RT_ERR_REMOTE_BAD_OBJECT);
        return OB_E_FAIL;
      }
      if (posted && is_byref(items_[i])) {
        rt_error(ctx_, RT_ERR_REMOTE_BYREF_POSTED);
        return OB_E_FAIL;
      }
    }
    return 0;
  }

  // The values passed by value belong to the call: they are freed once it
  // has been made.
  void free_by_value() {
    for (uint32_t i = 0; items_ && i < count_; ++i)
      if (!is_byref(items_[i])) ot_free_out_node(ctx_, &items_[i]);
  }

  uint16_t count() const { return static_cast<uint16_t>(count_); }
  OT_DATA_NODE* items() const { return items_; }

 private:
  obThis* ctx_;
  uint32_t count_;
  OT_DATA_NODE* items_;
  bool owned_ = false;
};

// Moves a value from one item to another: an object value's counted
// reference, whose holder is the item, moves with it.
void move_value(obThis* ctx, OT_DATA_NODE* from, OT_DATA_NODE* to) {
  *to = *from;
  if (!holds_object(*from)) return;
  ob_insert_inst_ref_dbg(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(from->value)),
                         reinterpret_cast<uint32_t*>(to), __FILE__, __LINE__);
  ob_clear_instance_ref_no_del(ctx, reinterpret_cast<uint32_t*>(from));
}

// One call of the kind on the proxy's object. A call that is waited for is
// made again while the owner asks for that, a bounded number of times; a
// posted one is handed over once.
int32_t send(OB_OBJECT_REMOTE* proxy, uint32_t kind, uint16_t routine_id, const char* name, uint16_t field,
             uint16_t argc, OT_DATA_NODE* args, int synchronous, OT_DATA_NODE* result) {
  if (!proxy->target_session) return OB_E_FAIL;
  int32_t status = OB_E_SEND_AGAIN;
  for (int tries = 0; status == OB_E_SEND_AGAIN && tries < (synchronous ? OB_SEND_AGAIN_LIMIT : 1); ++tries)
    status = ob_call_session(proxy->session, proxy->target_session, kind, proxy->object_word, routine_id, name, field,
                             argc, args, synchronous, result);
  return status;
}

int32_t invoke(OB_OBJECT_REMOTE* proxy, uint16_t routine_id, const char* name, uint32_t argc, OT_DATA_NODE* args,
               OT_DATA_NODE* result) {
  obThis* ctx = proxy->session;
  CallArgs call_args(ctx, argc, args);
  int32_t status = call_args.prepare(false);
  if (status < 0) return status;
  OT_DATA_NODE returned{0, OT_FLAG_NULL, OT_ANY};
  // Without memory for the call's running-instance entry the call is not
  // sent: the caller's entry stays as it is, and the result is NULL.
  const bool entered = ob_set_curr_rtinst_and_return(ctx, proxy) != 0;
  status = entered ? send(proxy, OB_CALL_KIND_INVOKE, routine_id, name, OB_CALL_NO_FIELD, call_args.count(),
                          call_args.items(), 1, &returned)
                   : OB_E_FAIL;
  call_args.free_by_value();
  if (entered) ob_unset_curr_rtinst_and_return(ctx);
  if (result)
    move_value(ctx, &returned, result);
  else
    ot_free_out_node(ctx, &returned);
  return status;
}

int32_t post(OB_OBJECT_REMOTE* proxy, uint16_t routine_id, const char* name, uint32_t argc, OT_DATA_NODE* args) {
  CallArgs call_args(proxy->session, argc, args);
  int32_t status = call_args.prepare(true);
  if (status < 0) return status;
  status = send(proxy, OB_CALL_KIND_INVOKE, routine_id, name, OB_CALL_NO_FIELD, call_args.count(), call_args.items(), 0,
                nullptr);
  call_args.free_by_value();
  return status;
}

// The name a call by name carries: an event's name goes with a leading
// "+", which the owning side turns back into the event call mode.
std::string carried_name(uint32_t call_mode, const char* name) {
  return call_mode == kEventCallMode && name[0] != '+' ? std::string("+") + name : std::string(name);
}

}  // namespace

void ob_remote_clear_cache(OB_OBJECT_REMOTE* proxy) {
  for (uint32_t i = 0; i < proxy->cache.extent; ++i) {
    auto* item = static_cast<OT_DATA_NODE*>(proxy->cache.data[i]);
    if (!item) continue;
    ot_free_out_node(proxy->session, item);
    kvstg_fee(ob_pool(proxy->session), item);
    proxy->cache.data[i] = nullptr;
  }
}

// The value read is kept in the field's cache item, which holds a counted
// reference to an object value until the field is read again or the proxy
// ends; out is a copy of that item.
int32_t KVAPI OB_OBJECT_REMOTE::get_field(uint32_t index, OT_DATA_NODE* out) {
  OT_DATA_NODE value{0, OT_FLAG_NULL, OT_ANY};
  int32_t status = send(this, OB_CALL_KIND_GET_FIELD, 0, nullptr, static_cast<uint16_t>(index), 0, nullptr, 1, &value);
  if (status < 0) return status;
  void** slot = ob_ptr_array_slot(&cache, index);
  auto* item = slot ? static_cast<OT_DATA_NODE*>(*slot) : nullptr;
  if (slot && !item) {
    item = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(session), sizeof(OT_DATA_NODE), nullptr));
    if (item) *item = OT_DATA_NODE{0, 0, 0};
    *slot = item;
  }
  if (!item) {
    ot_free_out_node(session, &value);
    return OB_E_FAIL;
  }
  ot_free_out_node(session, item);
  move_value(session, &value, item);
  *out = *item;
  return status;
}

int32_t KVAPI OB_OBJECT_REMOTE::get_field_address(uint32_t index, OT_DATA_NODE** out) {
  OT_DATA_NODE value{};
  if (get_field(index, &value) < 0) {
    *out = nullptr;
    return 0;
  }
  *out = static_cast<OT_DATA_NODE*>(cache.data[index]);
  return 1;
}

int32_t KVAPI OB_OBJECT_REMOTE::set_field(uint32_t index, const OT_DATA_NODE* value) {
  auto* item = const_cast<OT_DATA_NODE*>(value);
  int32_t status = send(this, OB_CALL_KIND_SET_FIELD, 0, nullptr, static_cast<uint16_t>(index), 1, item, 1, nullptr);
  ot_free_out_node(session, item);
  return status;
}

int32_t KVAPI OB_OBJECT_REMOTE::invoke_dynamic(OB_RUNTIME_CLASS*, uint32_t call_mode, const char* name, uint32_t argc,
                                               OT_DATA_NODE* args, OT_DATA_NODE* result) {
  return invoke(this, OB_CALL_BY_NAME, carried_name(call_mode, name).c_str(), argc, args, result);
}

int32_t KVAPI OB_OBJECT_REMOTE::invoke_static(OB_RUNTIME_CLASS*, uint32_t vtable_id, uint32_t argc, OT_DATA_NODE* args,
                                              OT_DATA_NODE* result) {
  return invoke(this, static_cast<uint16_t>(vtable_id), nullptr, argc, args, result);
}

int32_t KVAPI OB_OBJECT_REMOTE::invoke_dynamic_async(OB_RUNTIME_CLASS*, uint32_t call_mode, const char* name,
                                                     uint32_t argc, OT_DATA_NODE* args) {
  return post(this, OB_CALL_BY_NAME, carried_name(call_mode, name).c_str(), argc, args);
}

int32_t KVAPI OB_OBJECT_REMOTE::invoke_static_async(OB_RUNTIME_CLASS*, uint32_t vtable_id, uint32_t argc,
                                                    OT_DATA_NODE* args) {
  return post(this, static_cast<uint16_t>(vtable_id), nullptr, argc, args);
}

// word 0: an explicit destroy, which the owner answers; otherwise the
// proxy's last reference went and the owner is only told to let go.
int32_t KVAPI OB_OBJECT_REMOTE::destroy(uint32_t word, int32_t force) {
  const uint32_t kind = word == 0 ? OB_CALL_KIND_DESTROY : OB_CALL_KIND_RELEASE;
  // A proxy without target (a copy) has nothing to let go of there.
  int32_t status = target_session ? send(this, kind, 0, nullptr, OB_CALL_NO_FIELD, 0, nullptr, 1, nullptr) : 0;
  if (status >= 0 || force) {
    ob_remote_deinitialize(this);
    delete_object(1);
  }
  return status;
}
