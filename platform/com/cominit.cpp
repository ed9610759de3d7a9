// Per-thread counts of COM and OLE initialisation; the first initialisation
// makes the thread's apartment and the last uninitialisation ends it.
#include "apartment_local.h"
#include "com_local.h"
#include "ole2.h"

namespace {

struct ThreadInit {
  unsigned com = 0;  // CoInitialize(Ex) calls not yet uninitialised
  unsigned ole = 0;  // OleInitialize calls not yet uninitialised
  DWORD model = 0;   // the threading model of the first CoInitializeEx
};

thread_local ThreadInit t_init;

constexpr DWORD kModelBits = COINIT_APARTMENTTHREADED;

}  // namespace

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved) return E_INVALIDARG;
  DWORD model = dwCoInit & kModelBits;
  if (t_init.com == 0) {
    t_init.model = model;
    t_init.com = 1;
    kvcom::apartment_begin();
    return S_OK;
  }
  if (model != t_init.model) return RPC_E_CHANGED_MODE;
  ++t_init.com;
  return S_FALSE;
}

HRESULT WINAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void WINAPI CoUninitialize(void) {
  if (t_init.com > 0 && --t_init.com == 0) kvcom::apartment_end();
}

HRESULT WINAPI OleInitialize(LPVOID pvReserved) {
  HRESULT hr = CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(hr)) ++t_init.ole;
  return hr;
}

void WINAPI OleUninitialize(void) {
  if (t_init.ole == 0) return;
  --t_init.ole;
  CoUninitialize();
}

bool kvcom::thread_initialised() { return t_init.com > 0; }
