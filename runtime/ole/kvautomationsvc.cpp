// The automation server's host provider behind a session's context
// services: "Keyword" gives a keyword service without a provider (keywords
// then come from the process environment), "ContextInformation" one whose
// provider names the kind of component the runtime runs as.
#include <stdlib.h>
#include <strings.h>

#include "core/api/obinst.h"
#include "core/api/rtexec.h"
#include "ole/api/kvcontextsvc.h"
#include "ole/api/kvroimodule.h"
#include "kvsysslots.h"

namespace {

// The handle field of both services, and how a provider is kept in it.
constexpr uint32_t kHandleField = KV_SYSFIELD_CONTEXTKEYWORD_HANDLE;
static_assert(KV_SYSFIELD_CONTEXTINFORMATION_HANDLE == kHandleField, "one field for both services");
constexpr uint16_t kHandleFlags = 0x1D00;
constexpr uint16_t kHandleType = 10;

// The names of a component by the kind of transaction server.
struct ComponentName {
  const char* name;
  const char* short_name;
};
const ComponentName kNames[] = {
    {"Korvanthemis ActiveX Server", "KVActXSvr"},
    {"Korvanthemis Ostrel Component", "KVOstrel"},
    {"Korvanthemis MTS Component", "KVMTS"},
};

// Both objects here: no interface but their own table, counts that start
// at 0, and a release that ends the object when the count is (then) 0.
template <typename Face>
struct Counted {
  Face face;
  ULONG count;
};
template <typename Face>
HRESULT STDMETHODCALLTYPE no_query(Face*, const GUID*, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}
template <typename Face>
ULONG STDMETHODCALLTYPE add(Face* self) {
  return __atomic_add_fetch(&reinterpret_cast<Counted<Face>*>(self)->count, 1u, __ATOMIC_SEQ_CST);
}
template <typename Face, typename Object>
ULONG STDMETHODCALLTYPE release(Face* self) {
  auto* c = reinterpret_cast<Counted<Face>*>(self);
  ULONG left = __atomic_load_n(&c->count, __ATOMIC_SEQ_CST);
  if (left > 0) left = __atomic_sub_fetch(&c->count, 1u, __ATOMIC_SEQ_CST);
  if (left == 0) free(reinterpret_cast<Object*>(self));
  return 0;
}

struct ComponentInfo {
  KvContextInfoProvider face;
  ULONG count;
  int kind;
};
ComponentInfo* info_of(KvContextInfoProvider* p) { return reinterpret_cast<ComponentInfo*>(p); }

HRESULT STDMETHODCALLTYPE get_name(KvContextInfoProvider* self, obThis*, const char** out) {
  const int kind = info_of(self)->kind;
  if (kind < 0 || kind > 2) return E_NOTIMPL;
  *out = kNames[kind].name;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_short_name(KvContextInfoProvider* self, obThis*, const char** out) {
  const int kind = info_of(self)->kind;
  if (kind < 0 || kind > 2) return E_NOTIMPL;
  *out = kNames[kind].short_name;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE no_text(KvContextInfoProvider*, obThis*, const char**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE no_number(KvContextInfoProvider*, obThis*, int32_t*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE no_host(KvContextInfoProvider*, obThis*, OB_OBJECT**) { return E_FAIL; }

const KvContextInfoProviderVtbl kInfoTable = {
    no_query<KvContextInfoProvider>, add<KvContextInfoProvider>, release<KvContextInfoProvider, ComponentInfo>,
    get_name, get_short_name, no_text, no_text, no_number, no_number, no_number, no_host};

struct AutomationProvider {
  KvServiceProvider face;
  ULONG count;
};

// Stores the provider (or none) into the new service's handle field.
void keep(obThis* ctx, OB_OBJECT* inst, void* provider) {
  if (OT_DATA_NODE* handle = ob_instance_lv(ctx, inst, kHandleField)) {
    handle->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(provider));
    handle->flags = kHandleFlags;
    handle->type = kHandleType;
  }
}

HRESULT STDMETHODCALLTYPE get_service(KvServiceProvider*, obThis* ctx, const char* name, OB_OBJECT*,
                                      OB_OBJECT** out) {
  *out = nullptr;
  const bool keyword = strcasecmp(name, "Keyword") == 0;
  if (!keyword && strcasecmp(name, "ContextInformation") != 0) return E_FAIL;
  void* made = nullptr;
  if (!rt_create_obinst(ctx, keyword ? "ContextKeyword" : "ContextInformation", &made) || made == nullptr)
    return E_FAIL;
  auto* inst = static_cast<OB_OBJECT*>(made);
  if (keyword) {
    keep(ctx, inst, nullptr);
  } else {
    auto* info = static_cast<ComponentInfo*>(calloc(1, sizeof(ComponentInfo)));
    if (info == nullptr) {
      ob_destroy_obinst(ctx, inst);
      return E_FAIL;
    }
    info->face.vtbl = &kInfoTable;
    info->kind = KVROI_TxnServerWhich();
    info->face.vtbl->AddRef(&info->face);
    keep(ctx, inst, info);
  }
  *out = inst;
  return S_OK;
}

const KvServiceProviderVtbl kProviderTable = {no_query<KvServiceProvider>, add<KvServiceProvider>,
                                              release<KvServiceProvider, AutomationProvider>, get_service};

}  // namespace

KvServiceProvider* kvole_new_automation_provider() {
  auto* p = static_cast<AutomationProvider*>(calloc(1, sizeof(AutomationProvider)));
  if (p == nullptr) return nullptr;
  p->face.vtbl = &kProviderTable;
  return &p->face;
}
