// The session's service lookup: the host's provider, installed by the
// host, asked first; the runtime's own provider, made with the session and
// ended with it, second. The runtime's own provider knows the service
// names of its table and any application class descending from the
// service class.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <windows.h>

#include "core/api/obext.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/rtexec.h"
#include "ole/api/kvcontextsvc.h"

namespace {

// The protection bit that bars the internet service.
constexpr int32_t kNoInternet = 8;

// The service names the runtime's own provider knows, each a prefix of the
// names it answers, and the classes they make.
struct ServiceRow {
  const char* name;
  const char* class_name;
};
const ServiceRow kServices[] = {
    {"ContextInformation", "ContextInformation"}, {"Environment", "EnvironmentService"},
    {"ErrorLogging", "ErrorLogging"},             {"Internet", "Inet"},
    {"Keyword", "ContextKeyword"},                {"Service", "Service"},
    {"TransactionServer", "TransactionServer"},
};

bool begins_with(const char* name, const char* prefix) { return strncasecmp(name, prefix, strlen(prefix)) == 0; }

// True when the name names a class that descends from the service class.
bool names_a_service(obThis* ctx, const char* name) {
  OB_GROUP* group = nullptr;
  OB_GROUP* service_group = nullptr;
  uint16_t id = OB_NO_CLASS, service_id = OB_NO_CLASS;
  if (ob_class_to_create(ctx, name, &group, &id) != 0 || id == OB_NO_CLASS) return false;
  if (ob_class_to_create(ctx, "Service", &service_group, &service_id) != 0) return false;
  int status = 0;
  return ob_is_an_ancestor(ctx, service_group, service_id, group, id, &status) != 0;
}

HRESULT STDMETHODCALLTYPE own_query(KvServiceProvider*, const GUID*, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

struct OwnProvider {
  KvServiceProvider face;
  volatile LONG count;
};

ULONG STDMETHODCALLTYPE own_add(KvServiceProvider* self) {
  return static_cast<ULONG>(InterlockedIncrement(&reinterpret_cast<OwnProvider*>(self)->count));
}
ULONG STDMETHODCALLTYPE own_release(KvServiceProvider* self) {
  auto* p = reinterpret_cast<OwnProvider*>(self);
  const ULONG left = static_cast<ULONG>(InterlockedDecrement(&p->count));
  if (left == 0) free(p);
  return left;
}

HRESULT STDMETHODCALLTYPE own_get_service(KvServiceProvider*, obThis* ctx, const char* name, OB_OBJECT*,
                                          OB_OBJECT** out) {
  *out = nullptr;
  const char* class_name = nullptr;
  for (const ServiceRow& row : kServices) {
    if (begins_with(name, row.name)) {
      class_name = row.class_name;
      break;
    }
  }
  if (class_name && begins_with(name, "Internet") && (ctx->protected_session & kNoInternet)) class_name = nullptr;
  if (names_a_service(ctx, name)) class_name = name;
  if (class_name == nullptr) return E_FAIL;
  void* made = nullptr;
  if (!rt_create_obinst(ctx, class_name, &made) || made == nullptr) return E_FAIL;
  *out = static_cast<OB_OBJECT*>(made);
  return S_OK;
}

const KvServiceProviderVtbl kOwnTable = {own_query, own_add, own_release, own_get_service};

// The session's two providers.
struct ServiceBlock {
  KvServiceProvider* host;
  OwnProvider* own;
};

void KVAPI block_init(obThis*, void* block) {
  auto* b = static_cast<ServiceBlock*>(block);
  auto* own = static_cast<OwnProvider*>(calloc(1, sizeof(OwnProvider)));
  if (own == nullptr) return;
  own->face.vtbl = &kOwnTable;
  own->count = 1;
  b->own = own;
}
void KVAPI block_release(obThis*, void* block) {
  auto* b = static_cast<ServiceBlock*>(block);
  if (b->host) b->host->vtbl->Release(b->host);
  b->host = nullptr;
  // The runtime's own provider ends with the session, whoever else counted
  // it.
  free(b->own);
  b->own = nullptr;
}
const OB_EXT_KIND kServiceKind = {sizeof(ServiceBlock), block_init, block_release};
const int g_slot = ob_ext_register_fixed(OB_EXT_CONTEXT_SERVICES, &kServiceKind);

ServiceBlock* block_of(obThis* ctx) { return static_cast<ServiceBlock*>(ob_ext_block(ctx, g_slot)); }

}  // namespace

int32_t kvole_context_service(obThis* ctx, const char* name, OB_OBJECT* caller, OB_OBJECT** out) {
  *out = nullptr;
  ServiceBlock* b = block_of(ctx);
  if (b && b->host && SUCCEEDED(b->host->vtbl->GetService(b->host, ctx, name, caller, out)) && *out) return 1;
  *out = nullptr;
  if (b == nullptr || b->own == nullptr) return -1;
  return SUCCEEDED(b->own->face.vtbl->GetService(&b->own->face, ctx, name, caller, out)) && *out ? 1 : 0;
}

KvServiceProvider* kvole_session_provider(obThis* ctx) {
  ServiceBlock* b = ctx ? block_of(ctx) : nullptr;
  return b ? b->host : nullptr;
}

extern "C" KVEXPORT void KVAPI ob_set_session_icontext(obThis* ctx, KvServiceProvider* provider) {
  ServiceBlock* b = ctx ? block_of(ctx) : nullptr;
  if (b == nullptr) return;
  if (provider) provider->vtbl->AddRef(provider);
  if (b->host) b->host->vtbl->Release(b->host);
  b->host = provider;
}
