// The running state of an embedded object's server, asked and changed
// through the object's IRunnableObject.
#include "ole2.h"

namespace {

// The result carries the reference QueryInterface added, which the caller releases; null means the
// object does not offer the interface. The argument must not be null, which each caller checks
// first.
IRunnableObject* runnable_of(IUnknown* unknown) {
  void* out = nullptr;
  if (FAILED(unknown->lpVtbl->QueryInterface(unknown, &IID_IRunnableObject, &out))) return nullptr;
  return static_cast<IRunnableObject*>(out);
}

}  // namespace

HRESULT WINAPI OleRun(LPUNKNOWN pUnknown) {
  if (!pUnknown) return E_INVALIDARG;
  IRunnableObject* runnable = runnable_of(pUnknown);
  // An object that cannot be asked to run has nothing to start, so this is a success and not an
  // error.
  if (!runnable) return S_OK;
  const HRESULT hr = runnable->lpVtbl->Run(runnable, nullptr);
  runnable->lpVtbl->Release(runnable);
  return hr;
}

BOOL WINAPI OleIsRunning(IOleObject* pObject) {
  if (!pObject) return FALSE;
  // The cast holds because the table of IOleObject begins with the IUnknown methods, and only
  // QueryInterface is called through it.
  IRunnableObject* runnable = runnable_of(reinterpret_cast<IUnknown*>(pObject));
  // Without the interface there is no stopped state to report, so the object counts as running.
  if (!runnable) return TRUE;
  const BOOL running = runnable->lpVtbl->IsRunning(runnable) ? TRUE : FALSE;
  runnable->lpVtbl->Release(runnable);
  return running;
}

HRESULT WINAPI OleLockRunning(LPUNKNOWN pUnknown, BOOL fLock, BOOL fLastUnlockCloses) {
  if (!pUnknown) return E_INVALIDARG;
  IRunnableObject* runnable = runnable_of(pUnknown);
  // With no running state to lock, the request succeeds without effect.
  if (!runnable) return S_OK;
  const HRESULT hr = runnable->lpVtbl->LockRunning(runnable, fLock, fLastUnlockCloses);
  runnable->lpVtbl->Release(runnable);
  return hr;
}

HRESULT WINAPI OleSetContainedObject(LPUNKNOWN pUnknown, BOOL fContained) {
  if (!pUnknown) return E_INVALIDARG;
  IRunnableObject* runnable = runnable_of(pUnknown);
  if (!runnable) return S_OK;
  const HRESULT hr = runnable->lpVtbl->SetContainedObject(runnable, fContained);
  runnable->lpVtbl->Release(runnable);
  return hr;
}
