// The context object of a hosted component: installed as its session's
// transaction-server context, it answers the "Keyword" service with a
// ContextKeyword object whose keywords are the component's repository
// properties.
#include <string.h>
#include <strings.h>

#include <unknwn.h>

#include "component_local.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "kvsysslots.h"
#include "ole/api/kvcontextsvc.h"

// The two interfaces first, then the factory, the session context and the
// count.
struct KvComponentContext {
  KvServiceProvider context;
  KvKeywordProvider keyword;
  KV_Component* factory;  // not owned
  obThis* ctx;            // not counted
  volatile LONG refs;
};

namespace {

// How the keyword interface sits in a ContextKeyword object's handle
// field.
constexpr uint32_t kHandleField = KV_SYSFIELD_CONTEXTKEYWORD_HANDLE;
constexpr uint16_t kHandleFlags = 0x1D00;
constexpr uint16_t kHandleType = 10;

KvComponentContext* of(KvServiceProvider* p) { return reinterpret_cast<KvComponentContext*>(p); }
KvComponentContext* of(KvKeywordProvider* p) {
  return reinterpret_cast<KvComponentContext*>(reinterpret_cast<char*>(p) - offsetof(KvComponentContext, keyword));
}

HRESULT query(KvComponentContext* c, const GUID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid || memcmp(iid, &IID_IUnknown, sizeof(GUID)) != 0) return E_NOINTERFACE;
  kvcomp_context_add_ref(c);
  *out = c;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE context_query(KvServiceProvider* self, const GUID* iid, void** out) {
  return query(of(self), iid, out);
}
ULONG STDMETHODCALLTYPE context_add_ref(KvServiceProvider* self) { return kvcomp_context_add_ref(of(self)); }
ULONG STDMETHODCALLTYPE context_release(KvServiceProvider* self) { return kvcomp_context_release(of(self)); }

HRESULT STDMETHODCALLTYPE get_service(KvServiceProvider* self, obThis*, const char* name, OB_OBJECT*,
                                      OB_OBJECT** out) {
  KvComponentContext* c = of(self);
  *out = nullptr;
  if (!name || strcasecmp(name, "Keyword") != 0) return E_FAIL;
  void* made = nullptr;
  if (!rt_create_obinst(c->ctx, "ContextKeyword", &made) || !made) return E_FAIL;
  auto* inst = static_cast<OB_OBJECT*>(made);
  OT_DATA_NODE* handle = ob_instance_lv(c->ctx, inst, kHandleField);
  if (!handle) {
    ob_destroy_obinst(c->ctx, inst);
    return E_FAIL;
  }
  handle->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&c->keyword));
  handle->flags = kHandleFlags;
  handle->type = kHandleType;
  kvcomp_context_add_ref(c);
  *out = inst;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE keyword_query(KvKeywordProvider* self, const GUID* iid, void** out) {
  return query(of(self), iid, out);
}
ULONG STDMETHODCALLTYPE keyword_add_ref(KvKeywordProvider* self) { return kvcomp_context_add_ref(of(self)); }
ULONG STDMETHODCALLTYPE keyword_release(KvKeywordProvider* self) { return kvcomp_context_release(of(self)); }

// The first property of that name: its value, one element of a new
// unbounded string array.
HRESULT STDMETHODCALLTYPE get_keyword_values(KvKeywordProvider* self, obThis* ctx, const char* name,
                                             OB_NARRAY** out) {
  KvComponentContext* c = of(self);
  *out = nullptr;
  const KV_Component* f = c->factory;
  const KV_PROPERTY_PAIR* found = nullptr;
  for (uint32_t i = 0; name && f && i < f->pair_count && !found; i++)
    if (f->pairs[i].name && strcasecmp(f->pairs[i].name, name) == 0) found = &f->pairs[i];
  if (!found) return E_FAIL;
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  OT_DATA_NODE* element = array ? ot_array_index(ctx, array, 0) : nullptr;
  char* copy = element ? kvstg_strdup(ob_pool(ctx), found->value ? found->value : "", nullptr) : nullptr;
  if (!copy) {
    if (array) ob_free_array_value(ctx, array);
    return E_FAIL;
  }
  element->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  element->flags = 0x0D00;
  element->type = OT_STRING;
  *out = array;
  return S_OK;
}

const KvServiceProviderVtbl kContextTable = {context_query, context_add_ref, context_release, get_service};
const KvKeywordProviderVtbl kKeywordTable = {keyword_query, keyword_add_ref, keyword_release, get_keyword_values};

}  // namespace

KvComponentContext* kvcomp_context_new(KV_Component* factory, obThis* ctx) {
  auto* c = static_cast<KvComponentContext*>(calloc(1, sizeof(KvComponentContext)));
  if (!c) return nullptr;
  c->context.vtbl = &kContextTable;
  c->keyword.vtbl = &kKeywordTable;
  c->factory = factory;
  c->ctx = ctx;
  c->refs = 1;
  // The session's services hold a reference of their own.
  if (ctx) ob_set_session_icontext(ctx, &c->context);
  return c;
}

ULONG kvcomp_context_add_ref(KvComponentContext* c) { return static_cast<ULONG>(InterlockedIncrement(&c->refs)); }

ULONG kvcomp_context_release(KvComponentContext* c) {
  const LONG left = InterlockedDecrement(&c->refs);
  if (left == 0) free(c);
  return static_cast<ULONG>(left);
}
