// The active object of a class: an object registered in the running object
// table under the item moniker "!" + its class id text, as automation
// servers announce themselves and clients find the running one.
#include "com_local.h"
#include "comclass.h"
#include "moniker.h"
#include "oleauto.h"

namespace {

// Runs the step with the class's moniker and the running object table.
template <typename Step>
HRESULT with_class_entry(REFCLSID clsid, Step step) {
  OLECHAR text[40];
  if (StringFromGUID2(clsid, text, 40) == 0) return E_INVALIDARG;
  static const OLECHAR bang[] = {'!', 0};
  IMoniker* name = nullptr;
  HRESULT hr = CreateItemMoniker(bang, text, &name);
  if (FAILED(hr)) return hr;
  IRunningObjectTable* rot = nullptr;
  hr = GetRunningObjectTable(0, &rot);
  if (SUCCEEDED(hr)) {
    hr = step(rot, name);
    rot->lpVtbl->Release(rot);
  }
  name->lpVtbl->Release(name);
  return hr;
}

}  // namespace

HRESULT WINAPI RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD, DWORD* pdwRegister) {
  if (!punk || !pdwRegister) return E_INVALIDARG;
  *pdwRegister = 0;
  return with_class_entry(rclsid, [&](IRunningObjectTable* rot, IMoniker* name) {
    return rot->lpVtbl->Register(rot, 0, punk, name, pdwRegister);
  });
}

HRESULT WINAPI RevokeActiveObject(DWORD dwRegister, void*) {
  IRunningObjectTable* rot = nullptr;
  HRESULT hr = GetRunningObjectTable(0, &rot);
  if (FAILED(hr)) return hr;
  hr = rot->lpVtbl->Revoke(rot, dwRegister);
  rot->lpVtbl->Release(rot);
  return hr;
}

HRESULT WINAPI GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (!ppunk) return E_INVALIDARG;
  *ppunk = nullptr;
  return with_class_entry(rclsid, [&](IRunningObjectTable* rot, IMoniker* name) {
    return rot->lpVtbl->GetObject(rot, name, ppunk);
  });
}
