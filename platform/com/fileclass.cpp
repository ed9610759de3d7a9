// The class of a file, and an object of it loaded from the file.
#include <string.h>
#include <sys/stat.h>

#include "com_local.h"
#include "moniker_local.h"

namespace {

// The root class of a compound file; false when it is none or has none.
bool storage_class(LPCOLESTR file, CLSID* out) {
  if (StgIsStorageFile(file) != S_OK) return false;
  IStorage* stg = nullptr;
  if (StgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg) != S_OK) return false;
  STATSTG st;
  const bool ok = stg->lpVtbl->Stat(stg, &st, STATFLAG_NONAME) == S_OK;
  stg->lpVtbl->Release(stg);
  static const CLSID kNone = {};
  if (!ok || memcmp(&st.clsid, &kNone, sizeof kNone) == 0) return false;
  *out = st.clsid;
  return true;
}

}  // namespace

HRESULT WINAPI GetClassFile(LPCOLESTR szFilename, CLSID* pclsid) {
  if (!szFilename || !pclsid) return E_INVALIDARG;
  memset(pclsid, 0, sizeof *pclsid);
  std::string host;
  struct stat st;
  if (!kvcom::host_path(szFilename, host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return MK_E_CANTOPENFILE;
  if (storage_class(szFilename, pclsid)) return S_OK;
  // The extension names a ProgID, which names the class.
  const std::string name = kvcom::narrow(szFilename);
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return MK_E_INVALIDEXTENSION;
  std::string progid;
  if (!kvcom::class_value(name.substr(dot), &progid) || progid.empty()) return MK_E_INVALIDEXTENSION;
  std::string text;
  if (!kvcom::class_value(progid + "\\CLSID", &text) || !kvcom::parse_guid(text.c_str(), pclsid))
    return MK_E_INVALIDEXTENSION;
  return S_OK;
}

HRESULT WINAPI CoGetInstanceFromFile(COSERVERINFO* pServerInfo, CLSID* pClsid, IUnknown* punkOuter, DWORD dwClsCtx,
                                     DWORD grfMode, OLECHAR* pwszName, DWORD dwCount, MULTI_QI* pResults) {
  if (!pwszName || !kvcom::results_ready(dwCount, pResults)) return E_INVALIDARG;
  HRESULT hr = kvcom::machine_answer(pServerInfo);
  const bool first_only = hr == CO_S_NOTALLINTERFACES;
  if (FAILED(hr)) return kvcom::fail_all(hr, dwCount, pResults);
  CLSID clsid;
  if (pClsid)
    clsid = *pClsid;
  else if (FAILED(hr = GetClassFile(pwszName, &clsid)))
    return kvcom::fail_all(hr, dwCount, pResults);
  IUnknown* object = nullptr;
  hr = kvcom::create_inproc(&clsid, punkOuter, dwClsCtx | CLSCTX_INPROC_SERVER, &object);
  if (FAILED(hr)) return kvcom::fail_all(hr, dwCount, pResults);
  IPersistFile* file = nullptr;
  hr = object->lpVtbl->QueryInterface(object, &IID_IPersistFile, (void**)&file);
  if (SUCCEEDED(hr)) {
    hr = file->lpVtbl->Load(file, pwszName, grfMode);
    file->lpVtbl->Release(file);
  }
  if (FAILED(hr)) {
    object->lpVtbl->Release(object);
    return kvcom::fail_all(hr, dwCount, pResults);
  }
  return kvcom::answer_all(object, first_only, dwCount, pResults);
}
