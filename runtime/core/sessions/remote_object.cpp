// OB_OBJECT_REMOTE: the proxy's record and lifecycle (creation, joining
// and leaving its group's instance list, deinitialisation) and the
// operations it answers on its own, without asking the owning session.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "obremote.h"
#include "core/api/obsearch.h"
#include "core/api/obtrace.h"
#include "core/api/obtypedef.h"
#include "remote_private.h"

namespace {

char* dup_text(const char* text) { return text ? strdup(text) : nullptr; }

// A record without a class has no group. The group follows the current runtime_class, so joining
// and leaving the instance list must happen under the same class.
OB_GROUP* group_of(OB_OBJECT_REMOTE* proxy) {
  return proxy->runtime_class ? proxy->runtime_class->group : nullptr;
}

// The proxy joins its session's instance list of its class's group; false
// without memory.
bool instlist_join(OB_OBJECT_REMOTE* proxy) {
  // The slot doubles as the list state: a negative value means not listed, which is what
  // instlist_leave tests.
  proxy->instlist_slot = ob_instlist_add(proxy->session, group_of(proxy), static_cast<OB_OBJECT*>(proxy));
  return proxy->instlist_slot >= 0;
}

// Does nothing for a proxy that never joined, and resets the slot so that a second call is
// harmless. It must run while runtime_class is still the class the proxy joined under.
void instlist_leave(OB_OBJECT_REMOTE* proxy) {
  if (proxy->instlist_slot >= 0)
    ob_instlist_remove(proxy->session, group_of(proxy), static_cast<OB_OBJECT*>(proxy),
                       static_cast<uint32_t>(proxy->instlist_slot));
  proxy->instlist_slot = -1;
}

// The class of the name over the session's libraries, its group loaded;
// false when there is none.
bool find_class(obThis* ctx, const char* name, OB_GROUP** group, uint16_t* class_id) {
  if (!name) return false;
  uint16_t group_id = OB_NO_GROUP;
  uint16_t id = ob_global_class_search(ctx, name, &group_id);
  // Both the class and its group must be found, since the class id is looked up within the group.
  // The caller's outputs are not written on this path, so a second search can reuse them.
  if (id == OB_NO_CLASS || group_id == OB_NO_GROUP) return false;
  *group = ob_group_data_srch(ctx, group_id);
  *class_id = id;
  return *group != nullptr;
}

void trace_names(OB_OBJECT_REMOTE* proxy, const char* what) {
  if (ob_traced(proxy->session, OB_TRACE_REMOTE))
    _sh_dbg_out(OB_TRACE_REMOTE, "%s remote object %#08lX: class '%s' declared '%s'\n", what,
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(proxy)),
                proxy->actual_class ? proxy->actual_class : "", proxy->declared_class ? proxy->declared_class : "");
}

// Takes the references on both sessions before the steps that can fail, so that
// ob_remote_deinitialize can undo a half-filled record by looking at which fields are set. A null
// target is accepted, which is how clone makes a copy without an owner.
int32_t initialize(OB_OBJECT_REMOTE* proxy, OB_LOCAL_SESSION* caller, OB_SESSION* target, uint32_t word,
                   const char* actual, const char* declared, uint32_t creation, OB_GROUP* group, uint16_t class_id) {
  proxy->references = 0;
  proxy->counted = 0;
  proxy->session = caller->GetContext();
  caller->AddRef();
  proxy->caller_session = caller;
  if (target) target->AddRef();
  proxy->target_session = target;
  proxy->object_word = word;
  proxy->actual_class = dup_text(actual);
  proxy->declared_class = dup_text(declared);
  proxy->creation_word = creation;
  proxy->runtime_class = ob_get_runtime_class(proxy->session, group, class_id);
  // A null copy counts as a failure only when there was a name to copy, so an absent declared name
  // is fine. The list is joined last: after any earlier failure the slot stays -1 and there is
  // nothing to leave.
  if (!proxy->runtime_class || (actual && !proxy->actual_class) || (declared && !proxy->declared_class) ||
      !instlist_join(proxy))
    return OB_E_FAIL;
  // The target learns of the proxy once nothing more can fail here.
  if (target) target->RegisterObject(proxy);
  trace_names(proxy, "Initialized");
  return 0;
}

// A new record in the calling session's pool, initialised with the group
// current; on failure it goes again without a request.
int32_t make_proxy(OB_LOCAL_SESSION* caller, OB_SESSION* target, uint32_t word, const char* actual,
                   const char* declared, uint32_t creation, OB_GROUP* group, uint16_t class_id, OB_OBJECT** out) {
  obThis* ctx = caller->GetContext();
  void* block = kvstg_alc(ob_pool(ctx), sizeof(OB_OBJECT_REMOTE), nullptr);
  if (!block) return OB_E_FAIL;
  // The storage comes from the session's pool, so the record is constructed in place and its pool
  // is noted in the record.
  auto* proxy = new (block) OB_OBJECT_REMOTE();
  proxy->ref_pool = ob_pool(ctx);
  const uint16_t group_id = group ? group->group_id : 0xFFFFu;
  ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_ENTRY, group_id, class_id, proxy);
  // The caller's group is put back before the status is looked at, so it is restored on success
  // and on failure alike.
  OB_GROUP* saved_group = ctx->current_group;
  ctx->current_group = group;
  int32_t status = initialize(proxy, caller, target, word, actual, declared, creation, group, class_id);
  ctx->current_group = saved_group;
  if (status < 0) {
    // Two steps: the first gives back references, names and the list entry, the second frees the
    // cache array and passes on to the base class. The exit trace then carries a null object.
    ob_remote_deinitialize(proxy);
    proxy->delete_object(1);
    ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, group_id, class_id, nullptr);
    return status;
  }
  ob_trace_object(ctx, OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, group_id, class_id, proxy);
  *out = proxy;
  return 0;
}

}  // namespace

OB_OBJECT_REMOTE::OB_OBJECT_REMOTE()
    : session(nullptr), caller_session(nullptr), target_session(nullptr), object_word(0), actual_class(nullptr),
      declared_class(nullptr), creation_word(OB_REMOTE_UNINITIALISED), runtime_class(nullptr), instlist_slot(-1),
      cache{nullptr, 0, 0, OB_REFLIST_STEP, nullptr} {}

// Takes down a full or a partly initialised record: each holding is tested or may be null, and
// pointers are cleared once given back. The record itself stays allocated; delete_object is a
// separate step.
void ob_remote_deinitialize(OB_OBJECT_REMOTE* proxy) {
  obThis* ctx = proxy->session;
  const OB_RUNTIME_CLASS* rc = proxy->runtime_class;
  const uint16_t group_id = rc && rc->group ? rc->group->group_id : 0xFFFFu;
  const uint16_t class_id = rc ? rc->class_id : 0xFFFFu;
  if (ctx) ob_trace_object(ctx, OB_ACT_OBJECT_DESTROY, OB_ACT_ENTRY, group_id, class_id, proxy);
  if (proxy->target_session) {
    proxy->target_session->UnregisterObject(proxy);
    proxy->target_session->Release();
    proxy->target_session = nullptr;
  }
  ob_remote_clear_cache(proxy);
  ob_inst_reflist_release(proxy);
  trace_names(proxy, "Deinitialized");
  if (ctx) ob_clear_rtinst_from_stack(ctx, proxy);
  // Needs session and runtime_class, which this function leaves set throughout.
  instlist_leave(proxy);
  if (proxy->caller_session) {
    proxy->caller_session->Release();
    proxy->caller_session = nullptr;
  }
  free(proxy->actual_class);
  free(proxy->declared_class);
  proxy->actual_class = nullptr;
  proxy->declared_class = nullptr;
  if (ctx) ob_trace_object(ctx, OB_ACT_OBJECT_DESTROY, OB_ACT_EXIT, group_id, class_id, proxy);
}

OBEXPORT int32_t OBAPI ob_create_remote_object(OB_LOCAL_SESSION* caller, OB_SESSION* target, uint32_t object_word,
                                               const char* actual_class, const char* declared_class,
                                               uint32_t creation_word, OB_OBJECT** out) {
  *out = nullptr;
  obThis* ctx = caller ? caller->GetContext() : nullptr;
  if (!ctx || !target) return OB_E_FAIL;
  OB_GROUP* group = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  // The declared name is tried when the actual one finds no class. With "no_such_class" and
  // "s_point" the proxy gets the class of s_point, yet get_class_name still answers
  // "no_such_class", because both names are stored as given.
  if (!find_class(ctx, actual_class, &group, &class_id) && !find_class(ctx, declared_class, &group, &class_id))
    return OB_E_FAIL;
  return make_proxy(caller, target, object_word, actual_class, declared_class, creation_word, group, class_id, out);
}

// The interface query tells a proxy from other objects, which makes the cast below valid. On
// failure the caller's word is left untouched.
OBEXPORT int32_t OBAPI ob_remote_object_word(OB_OBJECT* object, uint32_t* word) {
  void* proxy = nullptr;
  if (!object || object->query_interface(OB_IID_REMOTE_OBJECT, &proxy) < 0 || !proxy) return OB_E_NOINTERFACE;
  *word = static_cast<OB_OBJECT_REMOTE*>(proxy)->get_object_word();
  return 0;
}

int32_t OBAPI ob_remote_object_change_class(OB_OBJECT* object, const char* class_name) {
  void* proxy = nullptr;
  if (!object || object->query_interface(OB_IID_REMOTE_OBJECT, &proxy) < 0 || !proxy) return OB_E_NOINTERFACE;
  return static_cast<OB_OBJECT_REMOTE*>(proxy)->change_class(class_name);
}

int32_t KVAPI OB_OBJECT_REMOTE::query_interface(const void* id, void** out) {
  // The id is compared by content, so a copy of it at another address matches too. The pointer
  // handed out is the proxy's own type, as callers cast it straight back from void, and no
  // reference is counted for it.
  if (memcmp(id, OB_IID_REMOTE_OBJECT, sizeof OB_IID_REMOTE_OBJECT) == 0) {
    *out = this;
    return 0;
  }
  *out = nullptr;
  return OB_E_NOINTERFACE;
}

// The answer is constant and nothing is counted: these two neither prolong nor end the proxy's
// life.
uint32_t KVAPI OB_OBJECT_REMOTE::add_ref() { return 1; }
uint32_t KVAPI OB_OBJECT_REMOTE::release() { return 1; }

int32_t KVAPI OB_OBJECT_REMOTE::delete_object(uint32_t flags) {
  // The array is released here and the cache set back to its constructed state before the base
  // class takes over, so no stale pointer is left in the record.
  free(cache.data);
  cache = OB_PTR_ARRAY{nullptr, 0, 0, OB_REFLIST_STEP, nullptr};
  return OB_OBJECT::delete_object(flags);
}

int32_t KVAPI OB_OBJECT_REMOTE::get_runtime_class(OB_RUNTIME_CLASS** out) {
  *out = runtime_class;
  return 0;
}

// The text belongs to the proxy and is freed when it is deinitialised, so a caller that needs it
// longer must copy it.
int32_t KVAPI OB_OBJECT_REMOTE::get_class_name(const char** out) {
  *out = actual_class;
  return 0;
}

int32_t KVAPI OB_OBJECT_REMOTE::get_parent(OB_OBJECT** out) {
  *out = nullptr;
  return 0;
}

int32_t KVAPI OB_OBJECT_REMOTE::get_field_count(uint32_t* out) {
  *out = runtime_class ? runtime_class->field_count : 0;
  return 0;
}

int32_t KVAPI OB_OBJECT_REMOTE::get_first_own_field(uint32_t* out) {
  OB_GROUP* group = runtime_class ? runtime_class->group : nullptr;
  // The lookup takes the address of the group pointer, so it is given a local one and the class
  // record stays unchanged.
  OB_CLASS_DEF* def = group ? ob_get_class_entry(session, &group, runtime_class->class_id) : nullptr;
  *out = def && def->header ? def->header->base_fields : 0;
  return 0;
}

// The proxy has no field storage to point into, so requests for field addresses of this kind are
// refused here.
int32_t KVAPI OB_OBJECT_REMOTE::get_first_field(uint32_t, OT_DATA_NODE*) { return OB_E_FAIL; }
int32_t KVAPI OB_OBJECT_REMOTE::get_field_address_in_range(uint32_t, OT_DATA_NODE**) { return OB_E_FAIL; }
int32_t KVAPI OB_OBJECT_REMOTE::unnamed13() { return OB_E_FAIL; }
int32_t KVAPI OB_OBJECT_REMOTE::unnamed15() { return OB_E_FAIL; }
int32_t KVAPI OB_OBJECT_REMOTE::is_remote() { return 1; }

// Only the proxy and its group are marked: the fields live in the owner.
void KVAPI OB_OBJECT_REMOTE::mark_used() {
  // An already marked proxy returns at once, so its group is not marked again; unmark must come
  // first for a new round.
  if (mark) return;
  mark = 1;
  if (runtime_class) ob_gc_mark_group_used(session, runtime_class->group);
}

// The copy has the proxy's class and an empty cache, but no target: the
// owner's handle of the object holds one reference for the proxy alone,
// which the copy must not give back a second time. Its requests fail.
int32_t KVAPI OB_OBJECT_REMOTE::clone(OB_OBJECT** out) {
  *out = nullptr;
  if (!runtime_class) return OB_E_FAIL;
  // Goes to make_proxy directly because ob_create_remote_object refuses a null target. Without
  // one, no session is referenced or registered with, so there is nothing to give back later.
  int32_t status = make_proxy(caller_session, nullptr, 0, actual_class, declared_class, creation_word,
                              runtime_class->group, runtime_class->class_id, out);
  // The copy starts with the original's mark; out is still null when the creation failed.
  if (*out) (*out)->mark = mark;
  return status;
}

// Handed out without an added reference, and null for a copy made by clone.
OB_SESSION* KVAPI OB_OBJECT_REMOTE::get_target_session() { return target_session; }
uint32_t KVAPI OB_OBJECT_REMOTE::get_object_word() { return object_word; }
uint32_t KVAPI OB_OBJECT_REMOTE::get_object_word_again() { return object_word; }
uint32_t KVAPI OB_OBJECT_REMOTE::get_creation_word() { return creation_word; }

// Both lookups come before anything is changed, so an unknown name leaves the proxy in its old
// class and list. The stored names are not touched: get_class_name goes on answering the name
// given at creation.
int32_t KVAPI OB_OBJECT_REMOTE::change_class(const char* class_name) {
  OB_GROUP* group = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  if (!find_class(session, class_name, &group, &class_id)) return OB_E_FAIL;
  OB_RUNTIME_CLASS* rc = ob_get_runtime_class(session, group, class_id);
  if (!rc) return OB_E_FAIL;
  if (rc != runtime_class) {
    // Leaving must precede the assignment: the group to leave is read through runtime_class, and
    // after the change it would be that of the new class.
    instlist_leave(this);
    runtime_class = rc;
    if (!instlist_join(this)) return OB_E_FAIL;
  }
  return 0;
}

int32_t KVAPI OB_OBJECT_REMOTE::get_declared_class_name(const char** out) {
  *out = declared_class;
  return 0;
}
