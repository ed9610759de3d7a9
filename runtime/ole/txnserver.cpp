// Which transaction server hosts the process. Only libraries the process has
// already loaded are asked; nothing is loaded here.
#include <windows.h>

#include "kvroimodule.h"

namespace {

int g_kind = TXN_SERVER_NONE;

typedef int(KVAPI* InServerFn)(void);
struct IUnknownLike;
struct IUnknownVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(IUnknownLike*, const void*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(IUnknownLike*);
  ULONG(STDMETHODCALLTYPE* Release)(IUnknownLike*);
};
struct IUnknownLike {
  const IUnknownVtbl* vtbl;
};
typedef HRESULT(KVAPI* GetObjectContextFn)(IUnknownLike**);

// An export of a library the process has already loaded, as the given type.
template <typename Fn>
Fn loaded_export(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  FARPROC proc = module != nullptr ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

int which_server() {
  if (GetModuleHandleA("libodispatch.dll") != nullptr) {
    auto in_server = loaded_export<InServerFn>("libodispatch.dll", "OstInOstrel");
    return in_server != nullptr && in_server() != 0 ? TXN_SERVER_APPSERVER : TXN_SERVER_NONE;
  }
  if (loaded_export<FARPROC>("mtxex.dll", "GetObjectContext") != nullptr) return TXN_SERVER_MTS;
  auto get_context = loaded_export<GetObjectContextFn>("comsvcs.dll", "GetObjectContext");
  if (get_context == nullptr) return TXN_SERVER_NONE;
  IUnknownLike* context = nullptr;
  if (get_context(&context) < 0 || context == nullptr) return TXN_SERVER_NONE;
  context->vtbl->Release(context);
  return TXN_SERVER_MTS;
}

}  // namespace

void KVAPI KVROI_TxnServerFigureOutWhich(void) {
  if (g_kind != TXN_SERVER_NONE) return;
  int kind = which_server();
  if (kind != TXN_SERVER_NONE) g_kind = kind;
}

int KVAPI KVROI_TxnServerWhich(void) { return g_kind; }
