// The application server's connection cache, reached through its library
// libocm.dll: each operation hands its arguments unchanged to the
// library's function of the same role and gives back its answer. The
// library is loaded on first need and stays loaded.
#include <windows.h>

#include "ole/api/kvroimodule.h"

namespace {

typedef int32_t(KVAPI* Two)(uint32_t, uint32_t);
typedef int32_t(KVAPI* Five)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
typedef int32_t(KVAPI* Seven)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
typedef int32_t(KVAPI* Eight)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

// The cache library's function; null under any server but the
// application server, or when the library or the name is missing.
template <typename Fn>
Fn cache_function(const char* name) {
  if (KVROI_TxnServerWhich() != TXN_SERVER_APPSERVER) return nullptr;
  HMODULE library = GetModuleHandleA("libocm.dll");
  if (library == nullptr) library = LoadLibraryA("libocm.dll");
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

int32_t KVAPI KVROI_TxnServerGetCachebyUser(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5) {
  auto fn = cache_function<Five>("OstCmGetCachebyUser");
  return fn != nullptr ? fn(a1, a2, a3, a4, a5) : 0;
}

int32_t KVAPI KVROI_TxnServerGetCachebyName(uint32_t a1, uint32_t a2) {
  auto fn = cache_function<Two>("OstCmGetCachebyName");
  return fn != nullptr ? fn(a1, a2) : 0;
}

int32_t KVAPI KVROI_TxnServerGetConnection(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                           uint32_t a6, uint32_t a7) {
  auto fn = cache_function<Seven>("OstCmGetConnection");
  return fn != nullptr ? fn(a1, a2, a3, a4, a5, a6, a7) : 0;
}

int32_t KVAPI KVROI_TxnServerGetConnectionEx(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                             uint32_t a6, uint32_t a7, uint32_t a8) {
  if (auto fn = cache_function<Eight>("OstCmGetConnectionEx")) return fn(a1, a2, a3, a4, a5, a6, a7, a8);
  return KVROI_TxnServerGetConnection(a1, a2, a3, a4, a5, a6, a7);
}

int32_t KVAPI KVROI_TxnServerReleaseConnection(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                               uint32_t a6, uint32_t a7) {
  auto fn = cache_function<Seven>("OstCmReleaseConnection");
  return fn != nullptr ? fn(a1, a2, a3, a4, a5, a6, a7) : 0;
}
