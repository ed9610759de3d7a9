// The thread's clipboard data source. It offers a copy of an OLE object
// (its data object and the storage holding it) with the object descriptor;
// the descriptor, the embedded object and the type name as text are
// rendered here, every other format by the copy itself.
#include <string.h>

#include "comclass.h"
#include "globalmem.h"
#include "ole/api/kvoledatasource.h"
#include "ole/api/kvroiapp.h"
#include "winctl.h"
#include "winnls.h"

namespace {

constexpr UINT kSharedZeroed = GMEM_SHARE | GMEM_MOVEABLE | GMEM_ZEROINIT;  // 0x2042

// Relies on the table pointer being the first member of the source.
KvOleDataSource* self_of(IDataObject* d) { return reinterpret_cast<KvOleDataSource*>(d); }

// The medium must be named exactly: a request for several media at once does not match an offer
// here.
bool asks(const KvOleDataSource* self, const FORMATETC* f, int offer) {
  const FORMATETC& o = self->formats[offer];
  return f->cfFormat == o.cfFormat && f->tymed == o.tymed;
}

// The copy's full user type name in the system code page, NUL-terminated,
// in a new global block of exactly its size (or reallocating `into`).
HRESULT type_name_block(IDataObject* object, HGLOBAL into, HGLOBAL* out) {
  IOleObject* ole = nullptr;
  HRESULT hr = object->lpVtbl->QueryInterface(object, &IID_IOleObject, reinterpret_cast<void**>(&ole));
  if (FAILED(hr)) return hr;
  LPOLESTR wide = nullptr;
  hr = ole->lpVtbl->GetUserType(ole, USERCLASSTYPE_FULL, &wide);
  ole->lpVtbl->Release(ole);
  if (FAILED(hr)) return hr;
  // The first call only measures. The length -1 includes the terminating NUL, so a six-letter name
  // in a single-byte code page gives 7.
  const int size = WideCharToMultiByte(CP_ACP, 0, wide != nullptr ? wide : u"", -1, nullptr, 0, nullptr, nullptr);
  HGLOBAL block = size > 0 ? (into != nullptr ? GlobalReAlloc(into, size, kSharedZeroed) : GlobalAlloc(kSharedZeroed, size))
                           : nullptr;
  char* bytes = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes != nullptr) {
    WideCharToMultiByte(CP_ACP, 0, wide != nullptr ? wide : u"", -1, bytes, size, nullptr, nullptr);
    GlobalUnlock(block);
  }
  // Freed on both paths, after its last use in the conversion.
  CoTaskMemFree(wide);
  if (bytes == nullptr) {
    // Only a block allocated here is freed; `into` remains the caller's even on failure.
    if (block != nullptr && into == nullptr) GlobalFree(block);
    return E_FAIL;
  }
  *out = block;
  return S_OK;
}

// Copies the descriptor into a block, never more than either holds.
HRESULT copy_descriptor(HGLOBAL from, HGLOBAL to) {
  // The smaller size wins: a descriptor of 120 bytes goes into a block of 100 as its first 100
  // bytes.
  const SIZE_T size = GlobalSize(from) < GlobalSize(to) ? GlobalSize(from) : GlobalSize(to);
  void* src = GlobalLock(from);
  void* dst = GlobalLock(to);
  if (src != nullptr && dst != nullptr) memcpy(dst, src, size);
  // Each block is unlocked only if its own lock succeeded, so the lock counts stay balanced.
  if (src != nullptr) GlobalUnlock(from);
  if (dst != nullptr) GlobalUnlock(to);
  return src != nullptr && dst != nullptr ? S_OK : E_FAIL;
}

// Ends the offer. The storage and the descriptor belong to the source and are freed; the object is
// only forgotten, because its reference is given back by the caller, source_release or
// KvOleDataSource_Destroy.
void forget(KvOleDataSource* self) {
  self->object = nullptr;
  if (self->storage != nullptr) self->storage->lpVtbl->Release(self->storage);
  self->storage = nullptr;
  if (self->descriptor != nullptr) GlobalFree(self->descriptor);
  self->descriptor = nullptr;
  self->link = 0;
}

HRESULT STDMETHODCALLTYPE source_query(IDataObject* d, const IID* iid, void** out) {
  KvOleDataSource* self = self_of(d);
  if (out != nullptr) *out = nullptr;
  // A null object means that nothing is on offer, and no interface is handed out then.
  if (self->object == nullptr) return E_FAIL;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IDataObject)) {
    d->lpVtbl->AddRef(d);
    *out = d;
    return S_OK;
  }
  // Any other interface is the copy's own, and its references are counted by the copy alone, not
  // in `refs`.
  return self->object->lpVtbl->QueryInterface(self->object, iid, out);
}

// Each reference is counted twice, in `refs` and on the copy, so the copy lives at least as long
// as someone holds the source.
ULONG STDMETHODCALLTYPE source_addref(IDataObject* d) {
  KvOleDataSource* self = self_of(d);
  if (self->object == nullptr) return 0;
  ++self->refs;
  return self->object->lpVtbl->AddRef(self->object);
}

ULONG STDMETHODCALLTYPE source_release(IDataObject* d) {
  KvOleDataSource* self = self_of(d);
  if (self->object == nullptr) return 0;
  // Gives back the copy's share first. When `refs` then reaches zero, forget() only clears the
  // pointer and does not touch the copy, which may already be gone.
  self->object->lpVtbl->Release(self->object);
  if (self->refs > 0 && --self->refs == 0) forget(self);
  return 0;
}

HRESULT STDMETHODCALLTYPE source_query_get(IDataObject* d, FORMATETC* f) {
  KvOleDataSource* self = self_of(d);
  if (f != nullptr &&
      (asks(self, f, KVOLE_OFFER_DESCRIPTOR) || asks(self, f, KVOLE_OFFER_EMBEDDED) || asks(self, f, KVOLE_OFFER_TEXT)))
    return S_OK;
  return self->object != nullptr ? self->object->lpVtbl->QueryGetData(self->object, f) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE source_get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  KvOleDataSource* self = self_of(d);
  if (f == nullptr || m == nullptr) return E_INVALIDARG;
  if (FAILED(source_query_get(d, f))) return DV_E_FORMATETC;
  // Stays a failure when the format matches an offer with nothing behind it, such as a descriptor
  // that was never given.
  HRESULT hr = E_FAIL;
  if (asks(self, f, KVOLE_OFFER_DESCRIPTOR) && self->descriptor != nullptr) {
    // The receiver gets a block of its own to free; the source keeps its descriptor for the next
    // request.
    HGLOBAL block = GlobalAlloc(kSharedZeroed, GlobalSize(self->descriptor));
    hr = block != nullptr ? copy_descriptor(self->descriptor, block) : E_FAIL;
    if (SUCCEEDED(hr)) {
      m->tymed = TYMED_HGLOBAL;
      m->hGlobal = block;
      m->pUnkForRelease = nullptr;
    } else if (block != nullptr) {
      GlobalFree(block);
    }
  } else if (asks(self, f, KVOLE_OFFER_EMBEDDED) && self->storage != nullptr) {
    m->tymed = TYMED_ISTORAGE;
    m->pUnkForRelease = nullptr;
    IStorage* copy = nullptr;
    // The receiver gets a temporary storage that disappears on release, so the source's storage
    // stays available for further requests.
    hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
                          &copy);
    if (SUCCEEDED(hr)) {
      // Nothing is excluded, so the whole storage is copied with its substorages and streams.
      hr = self->storage->lpVtbl->CopyTo(self->storage, 0, nullptr, nullptr, copy);
      m->pstg = copy;
    }
  } else if (asks(self, f, KVOLE_OFFER_TEXT) && self->object != nullptr) {
    HGLOBAL block = nullptr;
    hr = type_name_block(self->object, nullptr, &block);
    if (SUCCEEDED(hr)) {
      m->tymed = TYMED_HGLOBAL;
      m->hGlobal = block;
      m->pUnkForRelease = nullptr;
    }
  }
  // Pictures and bitmaps are the copy's own to render.
  if (FAILED(hr) && self->object != nullptr && (f->cfFormat == CF_METAFILEPICT || f->cfFormat == CF_BITMAP))
    hr = self->object->lpVtbl->GetData(self->object, f, m);
  return hr;
}

HRESULT STDMETHODCALLTYPE source_get_here(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  KvOleDataSource* self = self_of(d);
  if (self->object == nullptr) return E_FAIL;
  if (f == nullptr || m == nullptr) return E_INVALIDARG;
  if (asks(self, f, KVOLE_OFFER_EMBEDDED))
    return self->storage != nullptr && m->pstg != nullptr
               ? self->storage->lpVtbl->CopyTo(self->storage, 0, nullptr, nullptr, static_cast<IStorage*>(m->pstg))
               : E_FAIL;
  // The caller's block keeps its size, and copy_descriptor limits the copy to what fits.
  if (asks(self, f, KVOLE_OFFER_DESCRIPTOR))
    return m->hGlobal != nullptr && self->descriptor != nullptr ? copy_descriptor(self->descriptor, m->hGlobal)
                                                                : E_FAIL;
  if (asks(self, f, KVOLE_OFFER_TEXT)) {
    if (m->hGlobal == nullptr) return E_FAIL;
    HGLOBAL block = nullptr;
    // The caller's block is resized to fit the name. The handle that comes back is stored in the
    // medium, since reallocation may return another one.
    const HRESULT hr = type_name_block(self->object, m->hGlobal, &block);
    if (FAILED(hr)) return hr;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = block;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  return self->object->lpVtbl->GetDataHere(self->object, f, m);
}

HRESULT STDMETHODCALLTYPE source_canonical(IDataObject* d, FORMATETC* in, FORMATETC* out) {
  IDataObject* object = self_of(d)->object;
  return object != nullptr ? object->lpVtbl->GetCanonicalFormatEtc(object, in, out) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE source_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

HRESULT STDMETHODCALLTYPE source_enum(IDataObject* d, DWORD direction, void** enumerator) {
  KvOleDataSource* self = self_of(d);
  auto** out = reinterpret_cast<IEnumFORMATETC**>(enumerator);
  // Cleared before the checks, so a caller never sees a stale pointer after a failure.
  if (out != nullptr) *out = nullptr;
  if (self->object == nullptr || out == nullptr || direction != DATADIR_GET) return E_FAIL;
  // The two link formats stand last in the table, so the smaller count is enough to leave them out
  // when the copy cannot be linked.
  const uint32_t count = self->link != 0 ? KVOLE_OFFER_COUNT : KVOLE_OFFER_UNLINKED;
  // Without an owner the enumerator is made with null pools.
  KVSTG_POOL* pool = self->owner != nullptr ? self->owner->pool : nullptr;
  KVSTG_SUBPOOL* sub = self->owner != nullptr ? self->owner->sub : nullptr;
  return KvOleFormatEnum_New(pool, sub, reinterpret_cast<IUnknown*>(d), count, self->formats, out);
}

HRESULT STDMETHODCALLTYPE source_dadvise(IDataObject* d, FORMATETC* f, DWORD flags, void* sink,
                                         DWORD* connection) {
  IDataObject* object = self_of(d)->object;
  return object != nullptr ? object->lpVtbl->DAdvise(object, f, flags, sink, connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE source_dunadvise(IDataObject* d, DWORD connection) {
  IDataObject* object = self_of(d)->object;
  return object != nullptr ? object->lpVtbl->DUnadvise(object, connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE source_enum_advise(IDataObject* d, void** out) {
  IDataObject* object = self_of(d)->object;
  return object != nullptr ? object->lpVtbl->EnumDAdvise(object, out) : E_FAIL;
}

const IDataObjectVtbl kSourceVtbl = {source_query,   source_addref,    source_release,   source_get,
                                     source_get_here, source_query_get, source_canonical, source_set,
                                     source_enum,     source_dadvise,   source_dunadvise, source_enum_advise};

}  // namespace

void KvOleDataSource_Construct(KvOleDataSource* source) {
  // Zeroing everything also sets the state "no offer", which the methods recognize by the null
  // object.
  memset(source, 0, sizeof *source);
  source->lpVtbl = &kSourceVtbl;
  static const char* const kNames[KVOLE_CF_COUNT] = KVOLE_FORMAT_NAMES;
  for (int i = 0; i < KVOLE_CF_COUNT; ++i)
    source->registered[i] = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kNames[i]));
  // The order has to match the KVOLE_OFFER_ indices, because asks() finds an offer by its
  // position.
  const struct {
    CLIPFORMAT format;
    DWORD tymed;
  } offers[KVOLE_OFFER_COUNT] = {
      {source->registered[KVOLE_CF_OBJECT_DESCRIPTOR], TYMED_HGLOBAL},
      {source->registered[KVOLE_CF_EMBEDDED_OBJECT], TYMED_ISTORAGE},
      {CF_METAFILEPICT, TYMED_MFPICT},
      {CF_BITMAP, TYMED_GDI},
      {CF_TEXT, TYMED_HGLOBAL},
      {source->registered[KVOLE_CF_LINK_SOURCE], TYMED_ISTORAGE},
      {source->registered[KVOLE_CF_LINK_SOURCE_DESCRIPTOR], TYMED_HGLOBAL},
  };
  for (int i = 0; i < KVOLE_OFFER_COUNT; ++i)
    source->formats[i] = FORMATETC{offers[i].format, nullptr, DVASPECT_CONTENT, -1, offers[i].tymed};
}

int32_t KvOleDataSource_SetOwner(KvOleDataSource* source, KVROIAPPLICATION* owner) {
  // The owner is only borrowed, for the pools of the enumerator; no reference is taken.
  source->owner = owner;
  return 0;
}

HRESULT KvOleDataSource_SetClipboard(KvOleDataSource* source, IDataObject* object, IStorage* storage,
                                     HGLOBAL descriptor, uint32_t link) {
  // The clipboard lets go of the old offer first.
  if (source->object != nullptr) OleSetClipboard(nullptr);
  // Taken over without adding references: after success the source answers for the storage and the
  // descriptor, and the caller's reference to the object is released below.
  source->object = object;
  source->storage = storage;
  source->descriptor = descriptor;
  source->link = link;
  // The source holds itself for the call: a clipboard that enumerates the
  // formats before it takes its own reference must not end the offer.
  source->refs = 1;
  // Matches the source's own count of 1, so that a release by the clipboard during the call finds
  // both counts in step.
  object->lpVtbl->AddRef(object);
  const HRESULT hr = OleSetClipboard(reinterpret_cast<IDataObject*>(source));
  object->lpVtbl->Release(object);
  if (SUCCEEDED(hr)) {
    // Ends the hold taken for the call. If the clipboard took one reference, `refs` goes from 2 to
    // 1, and the clipboard's release later ends the offer.
    --source->refs;
    object->lpVtbl->Release(object);  // the caller's reference
    return hr;
  }
  // The fields are cleared without releasing anything, so after a failure the object, the storage
  // and the descriptor are still the caller's.
  source->refs = 0;
  source->object = nullptr;
  source->storage = nullptr;
  source->descriptor = nullptr;
  source->link = 0;
  return hr;
}

void KvOleDataSource_Destroy(KvOleDataSource* source) {
  // Makes a second call harmless: with no offer there is nothing to flush or release.
  if (source->object == nullptr) return;
  // Has the offered data rendered onto the clipboard so that it can be pasted after the source is
  // gone. That rendering needs the copy and its storage, so it comes before they are released.
  OleFlushClipboard();
  // The flush let the clipboard's references go; whatever is still held
  // is the source's own.
  if (source->object != nullptr) {
    // Kept in a local because forget() clears the field while one reference to the copy still has
    // to be released.
    IDataObject* object = source->object;
    source->refs = 0;
    forget(source);
    object->lpVtbl->Release(object);
  }
}
