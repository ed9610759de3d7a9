// Freeing a storage medium, and drawing an object through its view.
#include "globalmem.h"
#include "ole2.h"
#include "wingdi.h"

// Gives back what a storage medium holds, through its owner's Release or the call that suits its
// kind, and draws an object that offers IViewObject. The two functions share no state. A released
// medium is reset to TYMED_NULL with null pointers, so releasing it again finds nothing to free.
void WINAPI ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
  if (pmedium->pUnkForRelease) {
    // The medium's owner frees it.
    pmedium->pUnkForRelease->lpVtbl->Release(pmedium->pUnkForRelease);
  } else {
    switch (pmedium->tymed) {
      case TYMED_HGLOBAL: GlobalFree(pmedium->hGlobal); break;
      case TYMED_MFPICT:
        // The block refers to the metafile only by handle, so the metafile must be deleted before
        // the block is freed.
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(pmedium->hGlobal))) {
          DeleteMetaFile(pict->hMF);
          GlobalUnlock(pmedium->hGlobal);
        }
        GlobalFree(pmedium->hGlobal);
        break;
      case TYMED_GDI: DeleteObject(pmedium->hBitmap); break;
      case TYMED_ENHMF: DeleteEnhMetaFile(pmedium->hEnhMetaFile); break;
      case TYMED_FILE: CoTaskMemFree(pmedium->lpszFileName); break;
      case TYMED_ISTREAM:
        if (pmedium->pstm) pmedium->pstm->lpVtbl->Release(pmedium->pstm);
        break;
      case TYMED_ISTORAGE:
        if (pmedium->pstg) static_cast<IStorage*>(pmedium->pstg)->lpVtbl->Release(static_cast<IStorage*>(pmedium->pstg));
        break;
      default: break;
    }
  }
  pmedium->tymed = TYMED_NULL;
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
}

HRESULT WINAPI OleDraw(LPUNKNOWN pUnknown, DWORD dwAspect, HDC hdcDraw, const RECT* lprcBounds) {
  if (!pUnknown || !hdcDraw || !lprcBounds) return E_INVALIDARG;
  IViewObject* view = nullptr;
  HRESULT hr = pUnknown->lpVtbl->QueryInterface(pUnknown, &IID_IViewObject, reinterpret_cast<void**>(&view));
  if (FAILED(hr)) return E_NOINTERFACE;
  // The index -1 asks for the whole view; the reference from QueryInterface is dropped whether or
  // not drawing succeeds.
  hr = view->lpVtbl->Draw(view, dwAspect, -1, nullptr, nullptr, nullptr, hdcDraw, lprcBounds, nullptr, nullptr, 0);
  view->lpVtbl->Release(view);
  return hr;
}
