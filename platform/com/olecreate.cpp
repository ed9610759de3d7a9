// New embedded objects: of a class, or of a file's class with the file's
// content; and whether a data object offers what such an object is made of.
#include <string.h>

#include <initializer_list>

#include "comclass.h"
#include "ole2.h"
#include "olepres_local.h"
#include "winctl.h"

namespace {

// Gives the new object its site, its storage and its cache, then answers
// the interface asked for. `load` false: a new object (InitNew); true: the
// storage already holds one (Load).
HRESULT finish(IUnknown* object, const IID* riid, DWORD renderopt, FORMATETC* format, IOleClientSite* site,
               IStorage* storage, bool load, LPVOID* out) {
  IOleObject* ole = nullptr;
  object->lpVtbl->QueryInterface(object, &IID_IOleObject, reinterpret_cast<void**>(&ole));
  DWORD misc = 0;
  if (ole) ole->lpVtbl->GetMiscStatus(ole, DVASPECT_CONTENT, &misc);
  const bool site_first = ole && site && (misc & OLEMISC_SETCLIENTSITEFIRST);
  HRESULT hr = site_first ? ole->lpVtbl->SetClientSite(ole, site) : S_OK;
  IPersistStorage* persist = nullptr;
  if (SUCCEEDED(hr)) {
    hr = object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
      hr = load ? persist->lpVtbl->Load(persist, storage) : persist->lpVtbl->InitNew(persist, storage);
      persist->lpVtbl->Release(persist);
    }
  }
  if (SUCCEEDED(hr) && ole && site && !site_first) hr = ole->lpVtbl->SetClientSite(ole, site);
  // The presentation asked for is cached when the object keeps a cache.
  if (SUCCEEDED(hr) && (renderopt == OLERENDER_DRAW || renderopt == OLERENDER_FORMAT)) {
    if (renderopt == OLERENDER_FORMAT && !format) hr = E_INVALIDARG;
    IOleCache* cache = nullptr;
    if (SUCCEEDED(hr) &&
        SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IOleCache, reinterpret_cast<void**>(&cache)))) {
      FORMATETC content = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
      DWORD connection = 0;
      cache->lpVtbl->Cache(cache, renderopt == OLERENDER_FORMAT ? format : &content, ADVF_PRIMEFIRST, &connection);
      cache->lpVtbl->Release(cache);
    }
  }
  if (SUCCEEDED(hr)) hr = object->lpVtbl->QueryInterface(object, riid, out);
  if (FAILED(hr) && ole) ole->lpVtbl->Close(ole, OLECLOSE_NOSAVE);
  if (ole) ole->lpVtbl->Release(ole);
  return hr;
}

HRESULT create(REFCLSID clsid, IUnknown** object) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC, &IID_IUnknown, reinterpret_cast<void**>(object));
}

bool offers(IDataObject* data, const char* format_name, DWORD tymed) {
  FORMATETC f = {static_cast<CLIPFORMAT>(RegisterClipboardFormatA(format_name)), nullptr, DVASPECT_CONTENT, -1, tymed};
  return data->lpVtbl->QueryGetData(data, &f) == S_OK;
}

// The classes of static objects: of a metafile picture
// {00000315-0000-0000-C000-000000000046}, of a DIB {00000316-...}.
const CLSID kStaticMetafile = {0x00000315, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kStaticDib = {0x00000316, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The picture a static object is made of: the data's metafile picture,
// else its DIB, else its bitmap (kept as a DIB); false when it offers none
// that reads.
bool static_picture(IDataObject* data, olepres::Presentation& picture, const CLSID** clsid) {
  const struct {
    CLIPFORMAT format;
    DWORD tymed;
    const CLSID* clsid;
  } offers[] = {{CF_METAFILEPICT, TYMED_MFPICT, &kStaticMetafile},
                {CF_DIB, TYMED_HGLOBAL, &kStaticDib},
                {CF_BITMAP, TYMED_GDI, &kStaticDib}};
  for (const auto& o : offers) {
    FORMATETC f = {o.format, nullptr, DVASPECT_CONTENT, -1, o.tymed};
    STGMEDIUM medium{};
    if (FAILED(data->lpVtbl->GetData(data, &f, &medium))) continue;
    const HRESULT hr = olepres::from_medium(o.format, medium, picture);
    ReleaseStgMedium(&medium);
    if (FAILED(hr)) continue;
    if (o.format == CF_BITMAP) picture.format = CF_DIB;
    *clsid = o.clsid;
    return true;
  }
  return false;
}

// Data without an object's storage but with a picture makes a static
// object: the picture stored as its presentation, drawn by the default
// handler, which never runs. OLE_S_STATIC on success; data with no
// picture (OLE 1 "Native" data among it) answers OLE_E_STATIC.
HRESULT create_static(IDataObject* data, const IID* riid, IOleClientSite* site, IStorage* storage, LPVOID* out) {
  olepres::Presentation picture;
  const CLSID* clsid = nullptr;
  if (!static_picture(data, picture, &clsid)) return OLE_E_STATIC;
  HRESULT hr = WriteClassStg(storage, clsid);
  if (SUCCEEDED(hr)) hr = olepres::write(storage, olepres::kFirstStream, picture);
  IUnknown* object = nullptr;
  if (SUCCEEDED(hr)) hr = OleCreateDefaultHandler(clsid, nullptr, &IID_IUnknown, reinterpret_cast<void**>(&object));
  if (SUCCEEDED(hr)) hr = finish(object, riid, OLERENDER_NONE, nullptr, site, storage, true, out);
  if (object) object->lpVtbl->Release(object);
  return FAILED(hr) ? hr : OLE_S_STATIC;
}

}  // namespace

HRESULT WINAPI OleCreate(REFCLSID rclsid, const IID* riid, DWORD renderopt, FORMATETC* pFormatEtc,
                         IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!rclsid || !riid || !pStg) return E_INVALIDARG;
  IUnknown* object = nullptr;
  HRESULT hr = create(rclsid, &object);
  if (FAILED(hr)) return hr;
  hr = WriteClassStg(pStg, rclsid);
  if (SUCCEEDED(hr)) hr = finish(object, riid, renderopt, pFormatEtc, pClientSite, pStg, false, ppvObj);
  object->lpVtbl->Release(object);
  return hr;
}

HRESULT WINAPI OleCreateFromFile(REFCLSID, LPCOLESTR lpszFileName, const IID* riid, DWORD renderopt,
                                 FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!lpszFileName || !riid || !pStg) return E_INVALIDARG;
  CLSID clsid;
  if (FAILED(GetClassFile(lpszFileName, &clsid))) return MK_E_CANTOPENFILE;
  IUnknown* object = nullptr;
  HRESULT hr;
  if (StgIsStorageFile(lpszFileName) == S_OK) {
    // A compound file is the object's storage already: its elements are
    // copied into the new storage, which the object then loads.
    IStorage* file = nullptr;
    hr = StgOpenStorage(lpszFileName, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &file);
    if (FAILED(hr)) return MK_E_CANTOPENFILE;
    hr = file->lpVtbl->CopyTo(file, 0, nullptr, nullptr, pStg);
    file->lpVtbl->Release(file);
    if (SUCCEEDED(hr)) hr = WriteClassStg(pStg, &clsid);
    if (SUCCEEDED(hr)) hr = create(&clsid, &object);
    if (SUCCEEDED(hr)) hr = finish(object, riid, renderopt, pFormatEtc, pClientSite, pStg, true, ppvObj);
  } else {
    // Any other file is loaded by its class (IPersistFile) into a new object.
    hr = create(&clsid, &object);
    if (SUCCEEDED(hr)) hr = WriteClassStg(pStg, &clsid);
    if (SUCCEEDED(hr)) hr = finish(object, riid, renderopt, pFormatEtc, pClientSite, pStg, false, ppvObj);
    if (SUCCEEDED(hr)) {
      IPersistFile* pf = nullptr;
      hr = object->lpVtbl->QueryInterface(object, &IID_IPersistFile, reinterpret_cast<void**>(&pf));
      if (SUCCEEDED(hr)) {
        hr = pf->lpVtbl->Load(pf, lpszFileName, STGM_READ | STGM_SHARE_DENY_WRITE);
        pf->lpVtbl->Release(pf);
      }
      if (FAILED(hr)) {
        static_cast<IUnknown*>(*ppvObj)->lpVtbl->Release(static_cast<IUnknown*>(*ppvObj));
        *ppvObj = nullptr;
      }
    }
  }
  if (object) object->lpVtbl->Release(object);
  return hr;
}

HRESULT WINAPI OleCreateFromData(IDataObject* pSrcDataObj, const IID* riid, DWORD renderopt, FORMATETC* pFormatEtc,
                                 IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!pSrcDataObj || !riid || !pStg) return E_INVALIDARG;
  // The object's storage comes whole from "Embedded Object" or "Embed
  // Source": written into the new storage, or given and copied there.
  HRESULT hr = DV_E_FORMATETC;
  for (const char* name : {"Embedded Object", "Embed Source"}) {
    FORMATETC f = {static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_ISTORAGE};
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = pStg;
    hr = pSrcDataObj->lpVtbl->GetDataHere(pSrcDataObj, &f, &medium);
    if (FAILED(hr)) {
      STGMEDIUM given{};
      hr = pSrcDataObj->lpVtbl->GetData(pSrcDataObj, &f, &given);
      if (SUCCEEDED(hr)) {
        auto* from = static_cast<IStorage*>(given.pstg);
        hr = given.tymed == TYMED_ISTORAGE && from ? from->lpVtbl->CopyTo(from, 0, nullptr, nullptr, pStg) : DV_E_TYMED;
        ReleaseStgMedium(&given);
      }
    }
    if (SUCCEEDED(hr)) break;
  }
  if (FAILED(hr)) return create_static(pSrcDataObj, riid, pClientSite, pStg, ppvObj);
  CLSID clsid;
  hr = ReadClassStg(pStg, &clsid);
  IUnknown* object = nullptr;
  if (SUCCEEDED(hr)) hr = create(&clsid, &object);
  if (hr == REGDB_E_CLASSNOTREG)
    hr = OleCreateDefaultHandler(&clsid, nullptr, &IID_IUnknown, reinterpret_cast<void**>(&object));
  if (SUCCEEDED(hr)) hr = finish(object, riid, renderopt, pFormatEtc, pClientSite, pStg, true, ppvObj);
  if (object) object->lpVtbl->Release(object);
  return hr;
}

HRESULT WINAPI OleQueryCreateFromData(IDataObject* pSrcDataObject) {
  if (!pSrcDataObject) return E_INVALIDARG;
  if (offers(pSrcDataObject, "Embedded Object", TYMED_ISTORAGE) ||
      offers(pSrcDataObject, "Embed Source", TYMED_ISTORAGE) || offers(pSrcDataObject, "Native", TYMED_HGLOBAL))
    return S_OK;
  FORMATETC pict = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  FORMATETC bitmap = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  FORMATETC dib = {CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  if (pSrcDataObject->lpVtbl->QueryGetData(pSrcDataObject, &pict) == S_OK ||
      pSrcDataObject->lpVtbl->QueryGetData(pSrcDataObject, &bitmap) == S_OK ||
      pSrcDataObject->lpVtbl->QueryGetData(pSrcDataObject, &dib) == S_OK)
    return OLE_S_STATIC;
  return S_FALSE;
}

HRESULT WINAPI OleQueryLinkFromData(IDataObject* pSrcDataObject) {
  if (!pSrcDataObject) return E_INVALIDARG;
  return offers(pSrcDataObject, "Link Source", TYMED_ISTREAM) ? S_OK : S_FALSE;
}
