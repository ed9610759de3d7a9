// An interface handed from one thread to another in a stream: the stream
// holds the object's apartment, the interface and a reference to it, and
// the reading thread gets the object itself on its own thread, else a proxy.
#include <string.h>

#include "apartment_local.h"
#include "com_local.h"
#include "ole2.h"

namespace {

constexpr DWORD kMagic = 0x494D564B;  // "KVMI"

struct Marshalled {
  DWORD magic;
  kvcom::Apartment* home;  // with a reference
  IUnknown* object;        // the interface iid, with a reference
  IID iid;
};

}  // namespace

HRESULT WINAPI CoMarshalInterThreadInterfaceInStream(const IID* riid, IUnknown* pUnk, IStream** ppStm) {
  if (!ppStm) return E_INVALIDARG;
  *ppStm = nullptr;
  if (!riid || !pUnk) return E_INVALIDARG;
  kvcom::Apartment* home = kvcom::apartment_self();
  if (!home) return CO_E_NOTINITIALIZED;
  IUnknown* object = nullptr;
  HRESULT hr = pUnk->lpVtbl->QueryInterface(pUnk, riid, reinterpret_cast<void**>(&object));
  IStream* stream = nullptr;
  if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (SUCCEEDED(hr)) {
    const Marshalled m{kMagic, home, object, *riid};
    const LARGE_INTEGER start{};
    hr = stream->lpVtbl->Write(stream, &m, sizeof m, nullptr);
    if (SUCCEEDED(hr)) hr = stream->lpVtbl->Seek(stream, start, STREAM_SEEK_SET, nullptr);
  }
  if (FAILED(hr)) {
    if (stream) stream->lpVtbl->Release(stream);
    if (object) object->lpVtbl->Release(object);
    kvcom::apartment_release(home);
    return hr;
  }
  *ppStm = stream;
  return S_OK;
}

HRESULT WINAPI CoGetInterfaceAndReleaseStream(IStream* pStm, const IID* iid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!pStm || !iid) return E_INVALIDARG;
  Marshalled m{};
  ULONG got = 0;
  HRESULT hr = pStm->lpVtbl->Read(pStm, &m, sizeof m, &got);
  pStm->lpVtbl->Release(pStm);
  if (FAILED(hr) || got != sizeof m || m.magic != kMagic) return E_INVALIDARG;
  kvcom::Apartment* user = kvcom::apartment_self();
  if (!user) {
    // A thread outside COM cannot call the object's thread to let it go.
    kvcom::apartment_release(m.home);
    return CO_E_NOTINITIALIZED;
  }
  IUnknown* face = nullptr;
  hr = kvcom::proxy_into(m.home, user, m.object, m.iid, &face);
  kvcom::apartment_release(m.home);
  kvcom::apartment_release(user);
  if (FAILED(hr) || !face) return hr;
  if (kvcom::same_iid(iid, m.iid)) {
    *ppv = face;
    return S_OK;
  }
  hr = face->lpVtbl->QueryInterface(face, iid, ppv);
  face->lpVtbl->Release(face);
  return hr;
}
