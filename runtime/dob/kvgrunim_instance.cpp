// The component instance: an object of a session's runtime seen through the
// interface family. A generated component reads and writes its properties
// and calls its functions by name or by member number; a failure comes back
// as an exception text, and a runtime error the script raises during a call
// becomes COM error information of the calling thread.
#include <kvcontext.h>
#include <oleauto.h>
#include <rtthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winnls.h>

#include <string>
#include <vector>

#include "core/api/obinst.h"
#include "core/api/obfield.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/otvars.h"
#include "core/api/rtexec.h"
#include "kvgrunim_local.h"
#include "ole/api/kvolevariant.h"

namespace {

// One record behind two interfaces that share count. primary sits at offset 0 and runtime_face
// further in, so each has its own from(). At most one of object and dispatch is set; a record made
// for a null object has neither. calloc zeroes the record, and destroy() depends on that to tell
// which fields were filled.
struct InstanceObject {
  KVIInstance primary;
  KVIInstanceRuntime runtime_face;
  uint32_t count;  // atomic
  KVISession* session;
  KVISessionRuntime* session_runtime;
  obThis* runtime;
  uint32_t object;  // the instance, a counted holder in its reference list
  IDispatch* dispatch;  // of a wrapped automation object, in place of the instance
  KVIString* class_name;
  KVIMemberTable members;
  // Set by kvi_session_error_hook while a routine runs, then read and cleared by call_procedure
  // once it has returned. pending_text is malloc memory owned by the record.
  int32_t pending;
  char* pending_text;
  uint16_t pending_number;
  // Held while a routine runs. A critical section can be entered again by its owner, so a script
  // that calls back into this instance on the same thread gets through, while a second thread
  // waits.
  CRITICAL_SECTION lock;
};

InstanceObject* from(KVIInstance* i) { return reinterpret_cast<InstanceObject*>(i); }
// The pointer is to the inner field, so its offset has to be taken off; a plain cast as in the
// other overload would land in the middle of the record.
InstanceObject* from(KVIInstanceRuntime* i) {
  return reinterpret_cast<InstanceObject*>((char*)i - offsetof(InstanceObject, runtime_face));
}
// The holder is a 32-bit word, so an instance's address has to fit in it. 0 comes back as a null
// object, which ensure_members turns down.
OB_OBJECT* object_of(InstanceObject* s) { return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(s->object)); }

// The instance's runtime is bound to the calling thread for the length of
// an operation; the thread's earlier binding comes back on every path. The
// earlier binding is kept by the operation, not by the instance: a script
// may call back into the same instance, and two threads may use it.
class Bound {
 public:
  // The earlier binding is read before the switch. Nested operations unwind in turn: with A bound,
  // the outer one saves A and binds R, an inner one saves R and puts R back, and the outer one
  // puts A back.
  explicit Bound(InstanceObject* s) : before_(rt_get_current_this()) { rt_move_thread(s->runtime); }
  ~Bound() { rt_move_thread(before_); }

 private:
  obThis* before_;
};

const char kUnknownText[] = "Unknown Signaled By Component";
const char kSource[] = "Korvanthemis Generated Component";

// The pending error as the thread's error information: "<text> : <n> :",
// at most 255 characters.
void raise_error_info(InstanceObject* s) {
  const char* text = s->pending_text && *s->pending_text ? s->pending_text : kUnknownText;
  // The number is shown signed: the text "Bad index" with number 5 gives "Bad index : 5 :", and
  // 65535 shows as -1.
  std::string description = std::string(text) + " : " + std::to_string((int16_t)s->pending_number) + " :";
  // The cut is made at the end, so a text of 300 characters loses the number and the colons.
  if (description.size() > 255) description.resize(255);
  ICreateErrorInfo* create = nullptr;
  // On this path the thread keeps whatever error information it had, and call_procedure still
  // reports the failure.
  if (FAILED(CreateErrorInfo(&create)) || !create) return;
  auto wide = [](const char* t) {
    // With -1 as length the count includes the terminating zero: "abc" gives 4 and a vector of 5.
    // The extra element keeps the vector from being empty when the count comes back 0.
    std::vector<WCHAR> w((size_t)MultiByteToWideChar(CP_ACP, 0, t, -1, nullptr, 0) + 1);
    MultiByteToWideChar(CP_ACP, 0, t, -1, w.data(), (int)w.size());
    return w;
  };
  std::vector<WCHAR> wide_description = wide(description.c_str()), wide_source = wide(kSource);
  create->lpVtbl->SetDescription(create, wide_description.data());
  create->lpVtbl->SetSource(create, wide_source.data());
  create->lpVtbl->SetGUID(create, &IID_IUnknown);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->lpVtbl->QueryInterface(create, &IID_IErrorInfo, (void**)&info)) && info) {
    SetErrorInfo(0, info);
    // SetErrorInfo holds a reference of its own, so the one from QueryInterface is given up here.
    info->lpVtbl->Release(info);
  }
  create->lpVtbl->Release(create);
}

void clear_pending(InstanceObject* s) {
  free(s->pending_text);
  s->pending_text = nullptr;
  s->pending_number = 0;
  s->pending = 0;
}

// Runs one routine of the object: the instance is the context's service
// of its identifier meanwhile, so that the session's error hook finds it;
// a property routine holds off the collector. KVRESULT_FAIL when the
// script raised an error (now the thread's error information), else the
// routine's answer in *ran.
template <typename Run>
int32_t call_procedure(InstanceObject* s, bool property_routine, Run run, int32_t* ran) {
  KvContext* context = s->runtime->host_context;
  if (context) context->lpVtbl->RegisterService(context, (const IID*)&IID_KVIInstance, (IUnknown*)&s->primary);
  // The collector is run when a step leaves call_depth at 0: from -1 going up, from 1 coming down.
  // Inside another hold, as in 2 to 3 and back to 2, neither step runs it.
  if (property_routine && ++s->runtime->call_depth == 0) ob_run_garbage_collection(s->runtime, 0);
  EnterCriticalSection(&s->lock);
  *ran = run();
  LeaveCriticalSection(&s->lock);
  int32_t status = 0;
  // The routine's own answer does not tell of a script error; the hook's mark does. The error
  // information is built before clear_pending, which frees the text it is built from.
  if (s->pending) {
    raise_error_info(s);
    clear_pending(s);
    status = KVRESULT_FAIL;
  }
  if (property_routine && --s->runtime->call_depth == 0) ob_run_garbage_collection(s->runtime, 0);
  // Nothing between RegisterService and here returns early. A new return in between would leave
  // the instance registered and call_depth one too high.
  if (context) context->lpVtbl->RevokeService(context, (const IID*)&IID_KVIInstance);
  return status;
}

// Builds the member table on first use and keeps it for the record's life; entries being set marks
// it as built. A wrapped automation object has no instance to build from, so access by name or
// number fails for it. Callers bind the runtime first.
int32_t ensure_members(InstanceObject* s) {
  if (s->members.entries) return 0;
  return object_of(s) ? kvi_members_build(s->runtime, object_of(s), &s->members) : KVRESULT_FAIL;
}

// The return value of the last call as a new value object.
int32_t wrap_return(InstanceObject* s, KVIValue** out) {
  // The value object is made while the return node still exists; rtReturnValFree comes after it on
  // every path, so callers must not free the return value again. No return value at all counts as
  // a failure.
  OT_STACK_NODE* ret = rtReturnValGet(s->runtime);
  int32_t status = KVRESULT_FAIL;
  if (ret) {
    KVIValueRuntime* value = nullptr;
    status = CreateKVIValueRuntime(&ret->item, s->session, &value);
    if (status == 0) {
      status = kvi_query(value, &IID_KVIValue, (void**)out);
      // Drops the creation reference; the one kvi_query added goes to the caller.
      kvi_release(value);
    }
  }
  rtReturnValFree(s->runtime);
  return status;
}

int32_t get_property(InstanceObject* s, const KVI_MEMBER* m, KVIValue** out) {
  if (!m || !m->property) return KVRESULT_FAIL;
  if (!m->indirect) {
    // Member numbers start at 1 and fields at 0, so member 1 is field 0.
    OT_DATA_NODE* item = ob_get_field_data(s->runtime, object_of(s), m->number - 1);
    if (!item) return KVRESULT_FAIL;
    KVIValueRuntime* value = nullptr;
    int32_t status = CreateKVIValueRuntime(item, s->session, &value);
    if (status != 0) return status;
    status = kvi_query(value, &IID_KVIValue, (void**)out);
    kvi_release(value);
    return status;
  }
  // An indirect property is read through its getter, and without one the read fails. set_property
  // treats a missing setter differently and answers 0.
  if (!m->get_routine) return KVRESULT_FAIL;
  int32_t ran = 0;
  int32_t status = call_procedure(s, true, [&] {
    return rtRoutineExecByName(s->runtime, m->get_routine, 0, object_of(s), RT_MODE_OBJECT, 0, nullptr, 0,
                               RT_KIND_FUNCTION, 1);
  }, &ran);
  // Both are tested because they fail separately: status tells of an error the script raised, ran
  // of a routine that was not carried out. wrap_return is not reached, so the return value is
  // freed here.
  if (status != 0 || ran != RT_EXEC_RAN) {
    rtReturnValFree(s->runtime);
    return KVRESULT_FAIL;
  }
  return wrap_return(s, out);
}

// The value object's own item.
OT_DATA_NODE* item_of(void* value) {
  KVIValueRuntime* face = nullptr;
  if (!value || kvi_query(value, &IID_KVIValueRuntimeValue, (void**)&face) != 0) return nullptr;
  OT_DATA_NODE* item = nullptr;
  face->ops->GetRuntimeValue(face, &item);
  // The interface goes, but the item belongs to the value object, so the result may be used only
  // while the caller keeps its own reference to value.
  kvi_release(face);
  return item;
}

int32_t set_property(InstanceObject* s, const KVI_MEMBER* m, KVIValue* value) {
  if (!m || !m->property) return KVRESULT_FAIL;
  OT_DATA_NODE* source = item_of(value);
  if (!source) return KVRESULT_FAIL;
  // Comes after the value check, so a value without an item fails even here, and before the copy,
  // which this return would not free.
  if (m->indirect && !m->set_routine) return 0;  // nothing to set it with
  OT_DATA_NODE copy{0, OT_FLAG_NULL, source->type};
  // The value object stays the caller's and may be used again, so the store or the setter works on
  // a copy instead of its item.
  rtDataCopy(s->runtime, &copy, source, 1);
  if (!m->indirect) {
    const int stored = ot_set_obinst_var(s->runtime, object_of(s), m->number - 1, &copy);
    rtDataFree(s->runtime, &copy);
    return stored ? 0 : KVRESULT_FAIL;
  }
  // The setter takes the copy as its one argument, passed by value: the
  // call consumes it.
  int32_t ran = 0;
  int32_t status = call_procedure(s, true, [&] {
    return rtRoutineExecByName(s->runtime, m->set_routine, 0, object_of(s), RT_MODE_OBJECT, 0, &copy, 1,
                               RT_KIND_FUNCTION, 1);
  }, &ran);
  // Whatever the setter returned is dropped; only whether it ran without an error counts.
  rtReturnValFree(s->runtime);
  return status == 0 && ran == RT_EXEC_RAN ? 0 : KVRESULT_FAIL;
}

// Gives back KVRESULT_FAIL in every case, so callers can return it directly. exception may be
// null. What it pointed to before is overwritten without a release, so the caller must not pass in
// a reference it still needs to drop.
int32_t fail_with(const char* text, KVIException** exception) {
  if (exception) {
    KVIString* message = nullptr;
    if (CreateKVIString(text, &message) == 0) {
      CreateKVIException(message, exception);
      // The exception holds its own reference to the message, so this one can go.
      kvi_release(message);
    }
  }
  return KVRESULT_FAIL;
}

// One argument item per argument object: by reference a packet to the
// value's own item, else a plain copy of its words (its data goes into the
// call). Afterwards the packets are dropped and, when the routine ran and
// so took their data, the by-value values are NULL.
struct Arguments {
  obThis* ctx;
  // The three vectors run in step: index i is the same argument in each. items is handed to the
  // runtime as a plain array.
  std::vector<OT_DATA_NODE> items;
  std::vector<int32_t> modes;
  std::vector<KVIValue*> values;
  bool consumed = false;
  explicit Arguments(obThis* c) : ctx(c) {}
  ~Arguments() {
    for (size_t i = 0; i < values.size(); ++i) {
      if (modes[i] == KVI_BY_REFERENCE)
        rtReferenceArgFree(ctx, &items[i]);
      else if (consumed)
        values[i]->ops->SetNull(values[i], 1);
      // Gives up the reference GetValue supplied, last, because the steps above still work on the
      // value or its item.
      kvi_release(values[i]);
    }
  }
  bool add(KVIArgument* argument) {
    KVIValue* value = nullptr;
    int32_t mode = KVI_BY_VALUE;
    if (!argument || argument->ops->GetValue(argument, &value) != 0 || !value) return false;
    OT_DATA_NODE* own = item_of(value);
    // Until the push_back calls below the destructor knows nothing of this value, so each failure
    // from here on has to release it itself.
    if (!own || argument->ops->GetMode(argument, &mode) != 0) {
      kvi_release(value);
      return false;
    }
    OT_DATA_NODE item{0, OT_FLAG_NULL, 0};
    if (mode == KVI_BY_REFERENCE ? !rtReferenceArgCreate(ctx, &item, own) : false) {
      kvi_release(value);
      return false;
    }
    // No rtDataCopy here, unlike set_property: the item and the value object share the same data
    // until the call takes it and the destructor sets the value to NULL. The item must not be
    // freed separately.
    if (mode != KVI_BY_REFERENCE) item = *own;
    items.push_back(item);
    modes.push_back(mode);
    values.push_back(value);
    return true;
  }
};

int32_t invoke(InstanceObject* s, const KVI_MEMBER* m, KVIArgument** args, uint32_t count, KVIValue** result,
               KVIException** exception, uint32_t* failed_argument) {
  if (!m->method) return KVRESULT_FAIL;
  Arguments prepared(s->runtime);
  try {
    // Reserving may throw for a count that memory cannot hold; caught here, it reaches the caller
    // as an exception text.
    prepared.items.reserve(count);
  } catch (...) {
    return fail_with("Memory allocation failure", exception);
  }
  for (uint32_t i = 0; i < count; ++i) {
    // The reported index counts from 0: when the second of three arguments fails, it is 1. Null
    // args with a count above 0 reports argument 0. Arguments already prepared are undone by the
    // destructor, with the caller's values unchanged.
    if (!args || !prepared.add(args[i])) {
      if (failed_argument) *failed_argument = i;
      return fail_with("Argument conversion failed", exception);
    }
  }
  OB_OBJECT* object = object_of(s);
  OT_DATA_NODE* items = count ? prepared.items.data() : nullptr;
  // Only a public function of that name is called: the routine that the
  // arguments choose must be one.
  int32_t ran = RT_EXEC_BAD_ARGS;
  const int32_t status = call_procedure(s, false, [&]() -> int32_t {
    uint32_t slot = OB_NO_INDEX;
    // The name alone may stand for several routines; the argument items decide which slot is used,
    // so they have to be ready before the search.
    if (!rtRoutineSearch(s->runtime, 0, object, RT_MODE_OBJECT, 0, m->name, items, count, RT_KIND_FUNCTION, &slot))
      return RT_EXEC_BAD_ARGS;
    RT_ROUTINE_INFO info = {};
    if (!rtRoutineInfo(s->runtime, 0, object, RT_MODE_OBJECT, 0, slot, &info)) return RT_EXEC_BAD_ARGS;
    const bool public_function = !info.event && info.access == 0;
    // The answer is worked out first, because info is not to be read once it has been freed.
    rtRoutineInfoFree(s->runtime, &info);
    if (!public_function) return RT_EXEC_BAD_ARGS;
    // From here the by-value data belongs to the call. When the search fails or the routine is not
    // public, consumed stays false and the caller's values keep their contents.
    prepared.consumed = true;
    return rtRoutineExec(s->runtime, 0, object, RT_MODE_OBJECT, 0, items, count, slot, RT_KIND_FUNCTION, 1);
  }, &ran);
  // The script's error is already the thread's error information, so no exception object is made.
  if (status != 0) {
    rtReturnValFree(s->runtime);
    return status;
  }
  if (ran == RT_EXEC_NO_SCRIPT || ran == RT_EXEC_BAD_ARGS) {
    rtReturnValFree(s->runtime);
    return fail_with("No matching method", exception);
  }
  if (ran != RT_EXEC_RAN) {
    rtReturnValFree(s->runtime);
    return fail_with("Unexpected error executing method", exception);
  }
  OT_STACK_NODE* ret = rtReturnValGet(s->runtime);
  // wrap_return frees the return value itself, hence the direct return. When the caller wants no
  // result, or the item has type 0, *result is left as it was and the call still succeeds.
  if (result && ret && ret->item.type != 0) return wrap_return(s, result);
  rtReturnValFree(s->runtime);
  return 0;
}

int32_t query(InstanceObject* s, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVIInstance)) {
    *out = &s->primary;
  } else if (KVUtil_IsEqualKVIID(iid, &IID_KVIInstanceRuntime)) {
    *out = &s->runtime_face;
  } else if (KVUtil_IsEqualKVIID(iid, &IID_KVIAutomationObject) && s->dispatch) {
    // The caller gets a reference to the automation object, not to this record, so count stays as
    // it is and the early return skips the increment below.
    s->dispatch->lpVtbl->AddRef(s->dispatch);
    *out = s->dispatch;
    return 0;
  } else {
    return KVRESULT_FAIL;
  }
  __atomic_add_fetch(&s->count, 1, __ATOMIC_SEQ_CST);
  return 0;
}
uint32_t add_ref(InstanceObject* s) { return __atomic_add_fetch(&s->count, 1, __ATOMIC_SEQ_CST); }
// count covers both interfaces: the last release through either one destroys the whole record.
uint32_t release(InstanceObject* s) {
  uint32_t left = __atomic_sub_fetch(&s->count, 1, __ATOMIC_SEQ_CST);
  if (left == 0) s->primary.ops->Destroy(&s->primary);
  return left;
}

// Also clears up half-built records from new_instance and the two creation functions, so each
// field is tested before it is let go.
void destroy(InstanceObject* s) {
  if (s->object) {
    // Bound only when there is an instance, since a half-built record may have no runtime. The
    // block ends before the session's interfaces are released, so the thread is off this runtime
    // by then.
    Bound bound(s);
    // The reference list refers to s->object itself, so the holder must be taken out before the
    // record is freed.
    ob_clear_instance_ref(s->runtime, &s->object);
  }
  kvi_members_free(&s->members);
  if (s->class_name) kvi_release(s->class_name);
  if (s->session) kvi_release(s->session);
  if (s->session_runtime) kvi_release(s->session_runtime);
  if (s->dispatch) s->dispatch->lpVtbl->Release(s->dispatch);
  free(s->pending_text);
  DeleteCriticalSection(&s->lock);
  free(s);
}

int32_t KVAPI i_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIInstance*)i), iid, out); }
uint32_t KVAPI i_add_ref(KVIUnknown* i) { return add_ref(from((KVIInstance*)i)); }
uint32_t KVAPI i_release(KVIUnknown* i) { return release(from((KVIInstance*)i)); }

// The shared path of the four property entries: bind the runtime, build the table, find the
// member, apply op. find runs only after ensure_members because it reads the table. It may give
// null, which get_property and set_property turn into a failure.
template <typename Find>
int32_t by_member(KVIInstance* i, Find find, int32_t (*op)(InstanceObject*, const KVI_MEMBER*, void*), void* arg) {
  InstanceObject* s = from(i);
  Bound bound(s);
  if (ensure_members(s) != 0) return KVRESULT_FAIL;
  return op(s, find(s), arg);
}
int32_t get_op(InstanceObject* s, const KVI_MEMBER* m, void* out) {
  return out ? get_property(s, m, (KVIValue**)out) : KVRESULT_FAIL;
}
int32_t set_op(InstanceObject* s, const KVI_MEMBER* m, void* value) {
  return set_property(s, m, (KVIValue*)value);
}

int32_t KVAPI i_get_by_name(KVIInstance* i, KVIString* name, KVIValue** out) {
  return by_member(i, [&](InstanceObject* s) { return kvi_member_by_name(&s->members, kvi_string_text(name)); },
                   get_op, out);
}
int32_t KVAPI i_set_by_name(KVIInstance* i, KVIString* name, KVIValue* value) {
  return by_member(i, [&](InstanceObject* s) { return kvi_member_by_name(&s->members, kvi_string_text(name)); },
                   set_op, value);
}
int32_t KVAPI i_get_by_id(KVIInstance* i, uint32_t member, KVIValue** out) {
  return by_member(i, [&](InstanceObject* s) { return kvi_member_by_number(&s->members, member); }, get_op, out);
}
int32_t KVAPI i_set_by_id(KVIInstance* i, uint32_t member, KVIValue* value) {
  return by_member(i, [&](InstanceObject* s) { return kvi_member_by_number(&s->members, member); }, set_op, value);
}
// The count belongs to the runtime, not to this instance, so a hold covers every object living in
// that runtime. Each call needs its i_release_hold.
int32_t KVAPI i_hold(KVIInstance* i) {
  obThis* ctx = from(i)->runtime;
  if (++ctx->call_depth == 0) ob_run_garbage_collection(ctx, 0);
  return 0;
}
int32_t KVAPI i_release_hold(KVIInstance* i) {
  obThis* ctx = from(i)->runtime;
  // The test for a positive depth keeps an unmatched release from pushing the count below 0. The
  // last matching one, 1 to 0, runs the collector.
  if (ctx->call_depth > 0 && --ctx->call_depth == 0) ob_run_garbage_collection(ctx, 0);
  return 0;
}
int32_t KVAPI i_invoke_by_name(KVIInstance* i, KVIString* name, KVIArgument** args, uint32_t count, KVIValue** result,
                               KVIException** exception, uint32_t* failed_argument) {
  InstanceObject* s = from(i);
  Bound bound(s);
  // Each step that can fail from here on has its own exception text, so the caller can tell a
  // missing table, a bad name and an unknown member apart.
  if (ensure_members(s) != 0) return fail_with("Build symbol table failed", exception);
  const char* text = kvi_string_text(name);
  if (!text) return fail_with("Badly formed member name value", exception);
  const KVI_MEMBER* m = kvi_member_by_name(&s->members, text);
  if (!m) return fail_with("No method for member name", exception);
  return invoke(s, m, args, count, result, exception, failed_argument);
}
int32_t KVAPI i_invoke_by_id(KVIInstance* i, uint32_t member, KVIArgument** args, uint32_t count, KVIValue** result,
                             KVIException** exception, uint32_t* failed_argument) {
  InstanceObject* s = from(i);
  Bound bound(s);
  if (ensure_members(s) != 0) return fail_with("Build symbol table failed", exception);
  // The number only leads to a name: invoke searches again by m->name with the arguments, so
  // calling by number may reach any routine of that name, just as calling by name does.
  const KVI_MEMBER* m = kvi_member_by_number(&s->members, member);
  if (!m) return fail_with("No method for the member id", exception);
  return invoke(s, m, args, count, result, exception, failed_argument);
}
// The first name is a member's; the names after it are its arguments',
// numbered 3, 4, 5, ...
int32_t KVAPI i_get_member_ids(KVIInstance* i, KVIString** names, uint32_t count, uint32_t* out) {
  InstanceObject* s = from(i);
  if (!names || !out || count == 0) return KVRESULT_FAIL;
  Bound bound(s);
  if (ensure_members(s) != 0) return KVRESULT_FAIL;
  const KVI_MEMBER* m = kvi_member_by_name(&s->members, kvi_string_text(names[0]));
  if (!m) return KVRESULT_FAIL;
  out[0] = m->number;
  // The argument names are not looked up: for {"Add", "x", "y"}, x gets 3 and y gets 4 whatever
  // the routine calls its parameters.
  for (uint32_t k = 1; k < count; ++k) out[k] = k + 2;
  return 0;
}
int32_t KVAPI i_get_session(KVIInstance* i, KVISession** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->session;
  if (*out) kvi_addref(*out);
  return 0;
}
int32_t KVAPI i_reserved(KVIInstance*, void** out) {
  if (out) *out = nullptr;
  return 0;
}
int32_t KVAPI i_get_context(KVIInstance* i, void** out) {
  KVISession* session = from(i)->session;
  if (!session || !out) return KVRESULT_FAIL;
  return session->ops->GetContext(session, out);
}
// Makes a second record over the same object, with its own count, member table and pending error.
// The twin starts at 1, kvi_query makes it 2, and the release brings it back to 1, which is the
// caller's.
int32_t KVAPI i_create_twin(KVIInstance* i, KVIInstance** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  KVIInstanceRuntime* twin = nullptr;
  int32_t status = CreateKVIInstanceRuntime(object_of(from(i)), from(i)->session, &twin);
  if (status != 0) return status;
  status = kvi_query(twin, &IID_KVIInstance, (void**)out);
  kvi_release(twin);
  return status;
}
void KVAPI i_destroy(KVIInstance* i) { destroy(from(i)); }

// The entries are matched by position, so they must follow the order of the KVIInstanceOps
// declaration. i_hold and i_release_hold have the same signature; swapping them would still
// compile.
const KVIInstanceOps kOps = {i_query,          i_add_ref,     i_release,     i_get_by_name,   i_set_by_name,
                             i_hold,           i_invoke_by_name, i_release_hold, i_get_by_id,  i_set_by_id,
                             i_invoke_by_id,   i_get_member_ids, i_get_session, i_reserved,    i_get_context,
                             i_create_twin,    i_destroy};

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIInstanceRuntime*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return add_ref(from((KVIInstanceRuntime*)i)); }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(from((KVIInstanceRuntime*)i)); }
int32_t KVAPI r_is_in_runtime(KVIInstanceRuntime* i, obThis* runtime, uint32_t* out) {
  if (!out || !from(i)->runtime) return KVRESULT_FAIL;
  *out = from(i)->runtime == runtime ? 1 : 0;
  return 0;
}
int32_t KVAPI r_get_object_instance(KVIInstanceRuntime* i, void** out) {
  // No reference is added: the pointer is good only while something holds the instance, such as
  // this record. It is null for a wrapped automation object.
  if (!out) return KVRESULT_FAIL;
  *out = object_of(from(i));
  return 0;
}
const KVIInstanceRuntimeOps kRuntimeOps = {r_query, r_add_ref, r_release, r_is_in_runtime, r_get_object_instance};

// A record with the session's two interfaces and its runtime, or null.
InstanceObject* new_instance(void* session) {
  auto* s = static_cast<InstanceObject*>(calloc(1, sizeof(InstanceObject)));
  if (!s) return nullptr;
  s->primary.ops = &kOps;
  s->runtime_face.ops = &kRuntimeOps;
  // Comes before the first step that can fail, because destroy deletes the lock without a test.
  InitializeCriticalSection(&s->lock);
  if (kvi_query(session, &IID_KVISession, (void**)&s->session) != 0 ||
      kvi_query(session, &IID_KVISessionRuntime, (void**)&s->session_runtime) != 0 ||
      s->session_runtime->ops->GetRuntime(s->session_runtime, &s->runtime) != 0 || !s->runtime) {
    destroy(s);
    return nullptr;
  }
  return s;
}

// The instance as a counted holder of the record.
void hold(InstanceObject* s, OB_OBJECT* object) {
  s->object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  // The runtime is given the address of s->object, so the record must stay where it is until
  // destroy clears the reference.
  ob_insert_inst_ref_dbg(s->runtime, object, &s->object, __FILE__, __LINE__);
}

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIInstance(KVIString* class_name, KVISession* session, KVIInstance** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  const char* name = kvi_string_text(class_name);
  if (!name || !session) return KVRESULT_FAIL;
  InstanceObject* s = new_instance(session);
  if (!s) return KVRESULT_FAIL;
  void* made = nullptr;
  {
    // The block ends the binding before the failure path below, where destroy releases the
    // session's interfaces.
    Bound bound(s);
    if (rt_create_obinst(s->runtime, name, &made) && made) hold(s, (OB_OBJECT*)made);
  }
  // Covers both ways creation can fail, a refusal and a null instance, since hold runs only when
  // neither happened.
  if (!s->object) {
    destroy(s);
    return KVRESULT_FAIL;
  }
  s->class_name = class_name;
  kvi_addref(class_name);
  s->count = 1;
  *out = &s->primary;
  return 0;
}

int32_t KVAPI CreateKVIInstanceRuntime(void* object, void* session, KVIInstanceRuntime** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!session) return KVRESULT_FAIL;
  InstanceObject* s = new_instance(session);
  if (!s) return KVRESULT_FAIL;
  auto* instance = static_cast<OB_OBJECT*>(object);
  // Only the low 16 bits name the class. A null object counts as 0 and still gives a record, but
  // one whose member access fails in ensure_members.
  const uint32_t system_class = instance ? ob_get_obinst_system_class(s->runtime, instance) & 0xFFFF : 0;
  if (system_class == KVOLE_CLASS_RESULTSET || system_class == KVOLE_CLASS_ADORESULTSET) {
    if (FAILED(KVOLE_ObInstGetIDispatch(s->runtime, instance, &s->dispatch)) || !s->dispatch) {
      // Cleared so that destroy does not release something a failed call may have left there.
      s->dispatch = nullptr;
      destroy(s);
      return KVRESULT_FAIL;
    }
  } else if (instance) {
    hold(s, instance);
  }
  s->count = 1;
  *out = &s->runtime_face;
  return 0;
}

// Runs inside the routine that call_procedure started and finds the instance by the service
// registered there. Both answers are set before any check, so they are filled in even for a null
// record. With no instance registered, the error is not recorded.
void KVAPI kvi_session_error_hook(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  *show = 0;
  *action = 1;
  obThis* ctx = record ? record->context : nullptr;
  KvContext* context = ctx ? ctx->host_context : nullptr;
  if (!context) return;
  void* found = nullptr;
  if (FAILED(context->lpVtbl->QueryService(context, (const IID*)&IID_KVIInstance, &found)) || !found) return;
  InstanceObject* s = from((KVIInstance*)found);
  // The text is copied because it is read only after the routine has returned. A missing text
  // becomes an empty one, for which raise_error_info puts in kUnknownText.
  char* text = strdup(record->text ? record->text : "");
  if (text) {
    // A second error in the same call replaces the first, so the last one raised is the one
    // reported.
    free(s->pending_text);
    s->pending_text = text;
    s->pending_number = record->id;
    s->pending = 1;
  }
  // QueryService handed out a counted reference; keeping it would stop the instance from ever
  // being destroyed.
  kvi_release(found);
}

}  // extern "C"
