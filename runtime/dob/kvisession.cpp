// The interface session: over a live runtime context (its library list read
// from the context's search list; never closed by it) or over a runtime of
// its own, opened on first use over the process's shared base runtime of
// its kind; its finds reach the reflection lookups.
#include <fjstr.h>
#include <kvroi.h>
#include <rtthread.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>

#include "core/api/obliblist.h"
#include "core/api/obthis.h"
#include "devsupport/api/obreflect.h"
#include "dob/api/kvi.h"
#include "foundation/api/fdhooks.h"
#include "kvstg.h"
#include "ole/api/kvcontextsvc.h"

namespace {

// The session record: its three interfaces first, then its fields.
struct SessionObject {
  KVISession primary;
  KVISessionOptions options;
  KVISessionRuntime runtime_face;
  uint32_t count;  // atomic
  obThis* runtime;
  KVSTG_POOL* pool;             // of an own runtime
  KVIString* application_name;  // of an own runtime, or null
  char** library_entries;       // library_count pointers into one copy of the list
  uint32_t library_count;
  KVIString* library_list;
  int32_t pcode;
  void* context;
  int32_t owns_runtime;   // 0: a wrapped runtime is never closed
  struct BaseRuntimes* base_runtimes;  // of own-runtime sessions only
};

// The base runtimes of the process, one of each kind (1 machine code, 0
// p-code), each holding the system class library that the sessions'
// runtimes share; made once and kept until the process ends. The record
// lives while an own-runtime session holds it.
struct BaseRuntimes {
  uint32_t count;  // atomic
  obThis* runtime[2];
  KVSTG_POOL* pool[2];
};
std::mutex g_base_lock;
BaseRuntimes* g_base_record;
obThis* g_base_runtime[2];
KVSTG_POOL* g_base_pool[2];
const DWORD kPoolFlags = 0x2002;

BaseRuntimes* base_record_take() {
  std::lock_guard<std::mutex> hold(g_base_lock);
  if (!g_base_record) {
    g_base_record = (BaseRuntimes*)calloc(1, sizeof(BaseRuntimes));
    if (!g_base_record) return nullptr;
    for (int kind = 0; kind < 2; ++kind) {
      g_base_record->runtime[kind] = g_base_runtime[kind];
      g_base_record->pool[kind] = g_base_pool[kind];
    }
  }
  __atomic_add_fetch(&g_base_record->count, 1, __ATOMIC_SEQ_CST);
  return g_base_record;
}

void base_record_drop(BaseRuntimes* record) {
  std::lock_guard<std::mutex> hold(g_base_lock);
  if (__atomic_sub_fetch(&record->count, 1, __ATOMIC_SEQ_CST) != 0) return;
  if (g_base_record == record) g_base_record = nullptr;
  free(record);
}

// The base runtime of the kind, made on first use; null when none can be had.
obThis* base_runtime(BaseRuntimes* record, int kind) {
  if (kind != 0 && kind != 1) return nullptr;
  std::lock_guard<std::mutex> hold(g_base_lock);
  if (record->runtime[kind]) return record->runtime[kind];
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, kPoolFlags);
  if (!pool) return nullptr;
  obThis* runtime = fd_runtime_create(nullptr, nullptr, 0, pool, kind, nullptr);
  if (!runtime) {
    kvstg_end(pool);
    return nullptr;
  }
  runtime->host_flags |= OB_HOST_INTERFACE_SESSION;
  record->runtime[kind] = g_base_runtime[kind] = runtime;
  record->pool[kind] = g_base_pool[kind] = pool;
  return runtime;
}
static_assert(offsetof(SessionObject, count) == 12, "the session's count follows its three interfaces");

SessionObject* from(KVISession* i) { return reinterpret_cast<SessionObject*>(i); }
SessionObject* from(KVISessionOptions* i) { return reinterpret_cast<SessionObject*>((char*)i - offsetof(SessionObject, options)); }
SessionObject* from(KVISessionRuntime* i) {
  return reinterpret_cast<SessionObject*>((char*)i - offsetof(SessionObject, runtime_face));
}

// The session's context's provider becomes the runtime's context-service
// provider, which keeps a reference of its own.
void install_provider(SessionObject* s) {
  KVIContextProvider* face = nullptr;
  if (!s->context || kvi_query(s->context, &IID_KVIContextProvider, (void**)&face) != 0 || !face) return;
  void* provider = nullptr;
  if (face->ops->GetProvider(face, &provider) == 0 && provider) {
    ob_set_session_icontext(s->runtime, (KvServiceProvider*)provider);
    kvi_release(provider);
  }
  kvi_release(face);
}

// A new context over the runtime's context-service provider; *out its
// primary interface.
int32_t runtime_context(obThis* runtime, void** out) {
  *out = nullptr;
  KVIContextProvider* made = nullptr;
  int32_t status = CreateKVIContextRuntime(kvole_session_provider(runtime), &made);
  if (status != 0) return status;
  status = kvi_query(made, &IID_KVIContext, out);
  kvi_release(made);
  return status;
}

// An own runtime over the library entries; a wrapped one is open already.
int32_t open_runtime(SessionObject* s) {
  if (s->runtime) return 0;
  if (!s->library_count) return KVRESULT_FAIL;
  const int32_t kind = s->pcode ? 0 : 1;
  const char* name = nullptr;
  if (s->application_name && s->application_name->ops->GetBuffer(s->application_name, &name) < 0)
    return KVRESULT_FAIL;
  // Without a base runtime the new runtime loads its own system class library.
  obThis* base = s->base_runtimes ? base_runtime(s->base_runtimes, kind) : nullptr;
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, kPoolFlags);
  if (!pool) return KVRESULT_FAIL;
  obThis* runtime = fd_runtime_create(name, (const char**)s->library_entries, s->library_count, pool, kind, base);
  if (!runtime) {
    kvstg_end(pool);
    return KVRESULT_FAIL;
  }
  runtime->error_hook = kvi_session_error_hook;
  runtime->host_flags |= OB_HOST_INTERFACE_SESSION;
  s->runtime = runtime;
  s->pool = pool;
  install_provider(s);
  KVROI_Init();  // the thread's OLE state; its answer does not matter here
  return 0;
}

// Only an owned runtime is closed; the next use opens a new one.
void close_runtime(SessionObject* s) {
  if (!s->owns_runtime || !s->runtime) return;
  fd_runtime_destroy(s->runtime);
  s->runtime = nullptr;
  kvstg_end(s->pool);
  s->pool = nullptr;
}

void destroy(SessionObject* s) {
  free(s->library_entries ? s->library_entries[0] : nullptr);
  free(s->library_entries);
  if (s->library_list) kvi_release(s->library_list);
  if (s->application_name) kvi_release(s->application_name);
  if (s->context) kvi_release(s->context);
  close_runtime(s);
  if (s->base_runtimes) base_record_drop(s->base_runtimes);
  free(s);
}

int32_t query(SessionObject* s, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVISession))
    *out = &s->primary;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVISessionOptions))
    *out = &s->options;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVISessionRuntime))
    *out = &s->runtime_face;
  else
    return KVRESULT_FAIL;
  __atomic_add_fetch(&s->count, 1, __ATOMIC_SEQ_CST);
  return 0;
}

uint32_t add_ref(SessionObject* s) { return __atomic_add_fetch(&s->count, 1, __ATOMIC_SEQ_CST); }

// The session's runtime is bound to the calling thread around the count
// change; destroying an owned runtime leaves the thread as it leaves it.
uint32_t release(SessionObject* s) {
  obThis* earlier = rt_get_current_this();
  if (s->runtime) rt_move_thread(s->runtime);
  uint32_t left = __atomic_sub_fetch(&s->count, 1, __ATOMIC_SEQ_CST);
  if (left == 0) {
    destroy(s);
    return 0;
  }
  if (earlier) rt_move_thread(earlier);
  return left;
}

// The library list from its text: entries split at every ";" outside a
// double-byte character; an empty entry stays an empty text.
int32_t set_library_list(SessionObject* s, KVIString* list) {
  const char* text = kvi_string_text(list);
  if (!text || !*text) return KVRESULT_FAIL;
  if (s->library_list) kvi_release(s->library_list);
  s->library_list = list;
  kvi_addref(list);
  uint32_t count = 1;
  for (const char* p = fjstrchr(text, ';'); p; p = fjstrchr(p + 1, ';')) ++count;
  free(s->library_entries ? s->library_entries[0] : nullptr);
  free(s->library_entries);
  s->library_entries = nullptr;
  s->library_count = 0;
  char** entries = (char**)malloc(count * sizeof(char*));
  char* copy = strdup(text);
  if (!entries || !copy) {
    free(entries);
    free(copy);
    return KVRESULT_FAIL;
  }
  entries[0] = copy;
  for (uint32_t i = 1; i < count; ++i) {
    char* semicolon = fjstrchr(entries[i - 1], ';');
    *semicolon = 0;
    entries[i] = semicolon + 1;
  }
  s->library_entries = entries;
  s->library_count = count;
  return 0;
}

// The finds run in the wrapped runtime with the name's text; the stored
// definition carries one reference for the caller.
typedef int32_t(KVAPI* FindFn)(obThis* ctx, void* reserved, const char* name, void** out);
int32_t find(SessionObject* s, FindFn lookup, KVIString* name, void** out) {
  const char* text = kvi_string_text(name);
  if (!out || !text || open_runtime(s) < 0) return KVRESULT_FAIL;
  if (lookup(s->runtime, s, text, out) != 0 || !*out) return KVRESULT_FAIL;
  kvi_addref(*out);
  return 0;
}

int32_t KVAPI p_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVISession*)i), iid, out); }
uint32_t KVAPI p_add_ref(KVIUnknown* i) { return add_ref(from((KVISession*)i)); }
uint32_t KVAPI p_release(KVIUnknown* i) { return release(from((KVISession*)i)); }
// A component instance of the named class in the opened runtime.
int32_t KVAPI p_create_instance(KVISession* i, KVIString* name, void** out) {
  if (!out || !name || open_runtime(from(i)) < 0) return KVRESULT_FAIL;
  return CreateKVIInstance(name, i, (KVIInstance**)out);
}
int32_t KVAPI p_find_class(KVISession* i, KVIString* name, void** out) {
  return find(from(i), (FindFn)OBFindClassDefinition, name, out);
}
int32_t KVAPI p_find_type(KVISession* i, KVIString* name, void** out) {
  return find(from(i), (FindFn)OBFindTypeDefinition, name, out);
}
int32_t KVAPI p_find_script(KVISession* i, KVIString* name, void** out) {
  return find(from(i), (FindFn)OBFindScriptDefinition, name, out);
}
int32_t KVAPI p_get_context(KVISession* i, void** out) {
  if (!out || open_runtime(from(i)) < 0) return KVRESULT_FAIL;
  return runtime_context(from(i)->runtime, out);
}
int32_t KVAPI p_get_library_list(KVISession* i, KVIString** out) {
  if (!out || !from(i)->library_list) return KVRESULT_FAIL;
  *out = from(i)->library_list;
  kvi_addref(*out);
  return 0;
}
int32_t KVAPI p_get_runtime(KVISession* i, obThis** out) {
  if (!out || open_runtime(from(i)) < 0) return KVRESULT_FAIL;
  *out = from(i)->runtime;
  return 0;
}
void KVAPI p_destroy(KVISession* i) { destroy(from(i)); }

const KVISessionOps kPrimary = {p_query,       p_add_ref,   p_release,   p_create_instance,
                                p_find_class,  p_find_type, p_find_script, p_get_context,
                                p_get_library_list, p_get_runtime, p_destroy};

int32_t KVAPI o_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVISessionOptions*)i), iid, out); }
uint32_t KVAPI o_add_ref(KVIUnknown* i) { return add_ref(from((KVISessionOptions*)i)); }
uint32_t KVAPI o_release(KVIUnknown* i) { return release(from((KVISessionOptions*)i)); }
// Options 0 to 6 are bits 0 to 6 of the runtime's protection mask.
int32_t KVAPI o_get_option(KVISessionOptions* i, uint32_t option, uint32_t* out) {
  obThis* ctx = from(i)->runtime;
  if (!out || !ctx || option > 6) return KVRESULT_FAIL;
  *out = ((uint32_t)ctx->protected_session >> option) & 1;
  return 0;
}
int32_t KVAPI o_set_option(KVISessionOptions* i, uint32_t option, int32_t value) {
  obThis* ctx = from(i)->runtime;
  if (!ctx || option > 6) return KVRESULT_FAIL;
  uint32_t mask = (uint32_t)ctx->protected_session, bit = 1u << option;
  ctx->protected_session = (int32_t)(value ? mask | bit : mask & ~bit);
  return 0;
}
const KVISessionOptionsOps kOptions = {o_query, o_add_ref, o_release, o_get_option, o_set_option};

int32_t KVAPI r_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVISessionRuntime*)i), iid, out); }
uint32_t KVAPI r_add_ref(KVIUnknown* i) { return add_ref(from((KVISessionRuntime*)i)); }
uint32_t KVAPI r_release(KVIUnknown* i) { return release(from((KVISessionRuntime*)i)); }
// A live object of the runtime as a component instance; *out its
// instance interface.
int32_t KVAPI r_create_instance(KVISessionRuntime* i, void* object, void** out) {
  if (!out || open_runtime(from(i)) < 0) return KVRESULT_FAIL;
  *out = nullptr;
  KVIInstanceRuntime* made = nullptr;
  int32_t status = CreateKVIInstanceRuntime(object, &from(i)->primary, &made);
  if (status != 0) return status;
  status = kvi_query(made, &IID_KVIInstance, out);
  kvi_release(made);
  return status;
}
int32_t KVAPI r_get_runtime(KVISessionRuntime* i, obThis** out) { return p_get_runtime(&from(i)->primary, out); }
// A wrapped runtime is open from the start and never closed.
int32_t KVAPI r_open_runtime(KVISessionRuntime* i) { return open_runtime(from(i)); }
int32_t KVAPI r_close_runtime(KVISessionRuntime* i) {
  close_runtime(from(i));
  return 0;
}
const KVISessionRuntimeOps kRuntime = {r_query,       r_add_ref,      r_release,      r_create_instance,
                                       r_get_runtime, r_open_runtime, r_close_runtime};

}  // namespace

extern "C" {

void kvi_base_runtimes_end(void) {
  std::lock_guard<std::mutex> hold(g_base_lock);
  for (int kind = 0; kind < 2; ++kind) {
    if (!g_base_runtime[kind]) continue;
    fd_runtime_destroy(g_base_runtime[kind]);
    kvstg_end(g_base_pool[kind]);
    g_base_runtime[kind] = nullptr;
    g_base_pool[kind] = nullptr;
    if (g_base_record) g_base_record->runtime[kind] = nullptr, g_base_record->pool[kind] = nullptr;
  }
}

int32_t KVAPI CreateKVISession(KVIString* application_name, KVIString* library_list, int32_t pcode, void* context,
                               KVISession** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!library_list) return KVRESULT_FAIL;
  SessionObject* s = (SessionObject*)calloc(1, sizeof(SessionObject));
  if (!s) return KVRESULT_FAIL;
  s->primary.ops = &kPrimary;
  s->options.ops = &kOptions;
  s->runtime_face.ops = &kRuntime;
  s->pcode = pcode;
  s->owns_runtime = 1;
  s->base_runtimes = base_record_take();
  if (!s->base_runtimes || set_library_list(s, library_list) != 0) {
    destroy(s);
    return KVRESULT_FAIL;
  }
  if (application_name) kvi_addref(s->application_name = application_name);
  if (context) kvi_addref(s->context = context);
  *out = &s->primary;
  add_ref(s);
  return 0;
}

int32_t KVAPI CreateKVISessionRuntime(obThis* runtime, KVISessionRuntime** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!runtime) return KVRESULT_FAIL;
  int count = 0;
  char** names = ob_get_liblist(runtime, &count);
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i ? ";" : "") + std::string(names[i]);
  if (names) kvstg_fee(runtime->pool, names);
  if (count < 1) return KVRESULT_FAIL;
  SessionObject* s = (SessionObject*)calloc(1, sizeof(SessionObject));
  if (!s) return KVRESULT_FAIL;
  s->primary.ops = &kPrimary;
  s->options.ops = &kOptions;
  s->runtime_face.ops = &kRuntime;
  s->runtime = runtime;
  s->pcode = 1;
  KVIString* list = nullptr;
  int32_t status = CreateKVIString(joined.c_str(), &list);
  if (status == 0) {
    status = set_library_list(s, list);
    kvi_release(list);
  }
  if (status != 0) {
    destroy(s);
    return KVRESULT_FAIL;
  }
  runtime_context(runtime, &s->context);  // without one the session has no context
  *out = &s->runtime_face;
  add_ref(s);
  return 0;
}

obThis* kvi_session_runtime(void* session) {
  KVISessionRuntime* runtime = nullptr;
  if (!session || kvi_query(session, &IID_KVISessionRuntime, (void**)&runtime) != 0) return nullptr;
  obThis* ctx = nullptr;
  runtime->ops->GetRuntime(runtime, &ctx);
  kvi_release(runtime);
  return ctx;
}

}  // extern "C"
