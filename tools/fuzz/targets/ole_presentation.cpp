// Cached presentations of an embedded object: the input as its storage's
// "\2OlePres000" stream, loaded by the platform's data cache, drawn for the
// content and icon aspects (a metafile played, a DIB or bitmap stretched)
// and given back in every format the cache lists.
#include "../fuzz_target.h"
#include "ole2.h"

namespace {

const OLECHAR kStream[] = u"\2OlePres000";

// The cache's data in each format it lists.
void give_back(IUnknown* cache) {
  IDataObject* data = nullptr;
  if (FAILED(cache->lpVtbl->QueryInterface(cache, &IID_IDataObject, reinterpret_cast<void**>(&data)))) return;
  IEnumFORMATETC* formats = nullptr;
  if (SUCCEEDED(data->lpVtbl->EnumFormatEtc(data, DATADIR_GET, reinterpret_cast<void**>(&formats))) && formats) {
    FORMATETC f;
    while (formats->lpVtbl->Next(formats, 1, &f, nullptr) == S_OK) {
      STGMEDIUM medium{};
      if (SUCCEEDED(data->lpVtbl->GetData(data, &f, &medium))) ReleaseStgMedium(&medium);
    }
    formats->lpVtbl->Release(formats);
  }
  data->lpVtbl->Release(data);
}

void draw(IUnknown* cache) {
  IViewObject2* view = nullptr;
  if (FAILED(cache->lpVtbl->QueryInterface(cache, &IID_IViewObject2, reinterpret_cast<void**>(&view)))) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 24);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECTL bounds = {2, 2, 22, 22};
  for (DWORD aspect : {DVASPECT_CONTENT, DVASPECT_ICON}) {
    view->lpVtbl->Draw(view, aspect, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    SIZEL extent;
    view->lpVtbl->GetExtent(view, aspect, -1, nullptr, &extent);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  view->lpVtbl->Release(view);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  if (CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes) != S_OK) return 0;
  if (StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage) == S_OK) {
    IStream* s = nullptr;
    if (storage->lpVtbl->CreateStream(storage, kStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      &s) == S_OK) {
      ULONG put = 0;
      if (size) s->lpVtbl->Write(s, data, static_cast<ULONG>(size), &put);
      s->lpVtbl->Release(s);
      IUnknown* cache = nullptr;
      if (CreateDataCache(nullptr, nullptr, &IID_IUnknown, reinterpret_cast<void**>(&cache)) == S_OK) {
        IPersistStorage* persist = nullptr;
        if (SUCCEEDED(cache->lpVtbl->QueryInterface(cache, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
          if (persist->lpVtbl->Load(persist, storage) == S_OK) {
            draw(cache);
            give_back(cache);
          }
          persist->lpVtbl->Release(persist);
        }
        cache->lpVtbl->Release(cache);
      }
    }
    storage->lpVtbl->Release(storage);
  }
  bytes->lpVtbl->Release(bytes);
  return 0;
}
