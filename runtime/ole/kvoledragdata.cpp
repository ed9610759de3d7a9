// The data object of one drag of a control's object: a snapshot of the
// object saved into a temporary compound file and loaded from it, offered
// as an embedded object, its object descriptor and metafile pictures of
// its content and print forms.
#include <new>

#include "ole/api/kvoledatasource.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoledragdata.h"
#include "ole/kvoleobject_local.h"

namespace {

// Builds and serves the data object that a drag hands to its receiver. KvOleDragData_New saves the
// object into a temporary compound file and loads a second object from it, so later changes to the
// original do not reach the drag. Calls arrive through the kDragData function table, and GetData
// and GetDataHere render from that snapshot only when asked. KvRenderEmbedding and
// KvRenderMetafilePicture do the storage and picture work and need no DragData, so other code can
// call them. The format table is shared by all drags and must be filled before a request is
// compared with it.
constexpr DWORD kTempStorage = STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

struct DragData {
  // Must stay the first member: an IDataObject pointer handed out is the address of this struct,
  // and self_of casts it straight back.
  const IDataObjectVtbl* lpVtbl;
  int32_t refs;
  // Extent and position are zero from construction on and are read only for the object descriptor.
  SIZEL extent;
  POINTL position;
  IStorage* storage;  // the snapshot's temporary compound file
  // Null when the drag was made from the control's storage alone, so drag_get and drag_get_here
  // test it before use.
  IOleObject* snapshot;
};

// The formats of every drag, rewritten with the same values by each
// construction.
FORMATETC g_formats[4];

// Registering a name again returns the same format number, which is why a repeated fill changes
// nothing. The order matters: is_embedded reads entry 0 and is_descriptor entry 1. An lindex of -1
// asks for the whole object.
void fill_formats() {
  const CLIPFORMAT embedded = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embedded Object"));
  const CLIPFORMAT descriptor = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor"));
  g_formats[0] = FORMATETC{embedded, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  g_formats[1] = FORMATETC{descriptor, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  g_formats[2] = FORMATETC{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  g_formats[3] = FORMATETC{CF_METAFILEPICT, nullptr, DVASPECT_DOCPRINT, -1, TYMED_MFPICT};
}

DragData* self_of(IDataObject* d) { return reinterpret_cast<DragData*>(d); }

bool is_embedded(const FORMATETC* f) { return f->cfFormat == g_formats[0].cfFormat; }
bool is_descriptor(const FORMATETC* f) { return f->cfFormat == g_formats[1].cfFormat; }
// Both picture entries share one clipboard format, so the aspect tells them apart; an icon picture
// is refused here.
bool is_picture(const FORMATETC* f) {
  return f->cfFormat == CF_METAFILEPICT && (f->dwAspect == DVASPECT_CONTENT || f->dwAspect == DVASPECT_DOCPRINT);
}

// The snapshot saved into the medium; `no_persistence` when it cannot be.
HRESULT embed_snapshot(DragData* self, const FORMATETC* f, STGMEDIUM* m, HRESULT no_persistence) {
  IPersistStorage* persist = nullptr;
  if (FAILED(self->snapshot->lpVtbl->QueryInterface(self->snapshot, &IID_IPersistStorage,
                                                    reinterpret_cast<void**>(&persist))))
    return no_persistence;
  // The medium decides the target: an empty one, as drag_get passes, receives a new storage, while
  // a filled one, as drag_get_here passes, is written into.
  const HRESULT hr = KvRenderEmbedding(persist, f, m);
  persist->lpVtbl->Release(persist);
  return hr;
}

HRESULT STDMETHODCALLTYPE drag_query(IDataObject* d, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDataObject)) return E_NOINTERFACE;
  ++self_of(d)->refs;
  *out = d;
  return S_OK;
}
ULONG STDMETHODCALLTYPE drag_addref(IDataObject* d) { return static_cast<ULONG>(++self_of(d)->refs); }
ULONG STDMETHODCALLTYPE drag_release(IDataObject* d) {
  DragData* self = self_of(d);
  if (--self->refs > 0) return static_cast<ULONG>(self->refs);
  // The snapshot was loaded from the storage and may still use it, so it is released first. The
  // temporary file goes with the storage's last reference.
  if (self->snapshot != nullptr) self->snapshot->lpVtbl->Release(self->snapshot);
  if (self->storage != nullptr) self->storage->lpVtbl->Release(self->storage);
  delete self;
  return 0;
}

// The tymed field is a set of bits, so a request for several media passes if the offered one is
// among them: HGLOBAL with ISTORAGE is 1 | 8 = 9, and 9 & 8 is not zero. S_OK says the format is
// offered, not that rendering will succeed; an object that cannot draw its print form fails only
// in drag_get.
HRESULT STDMETHODCALLTYPE drag_query_get(IDataObject*, FORMATETC* f) {
  if (f == nullptr) return E_INVALIDARG;
  if (is_embedded(f) && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_ISTORAGE)) return S_OK;
  if (is_descriptor(f) && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_HGLOBAL)) return S_OK;
  if (is_picture(f) && (f->tymed & TYMED_MFPICT)) return S_OK;
  return DV_E_FORMATETC;
}

// The medium is output only and is cleared before anything is rendered. That leaves TYMED_NULL
// after a refused format, makes KvRenderEmbedding create its own storage, and keeps pUnkForRelease
// null, so the receiver frees what it gets.
HRESULT STDMETHODCALLTYPE drag_get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  DragData* self = self_of(d);
  if (f == nullptr || m == nullptr) return E_INVALIDARG;
  *m = STGMEDIUM{};
  if (self->snapshot == nullptr) return E_FAIL;
  if (is_embedded(f)) return embed_snapshot(self, f, m, E_OUTOFMEMORY);
  if (is_descriptor(f)) {
    const SIZE extent = {self->extent.cx, self->extent.cy};
    HGLOBAL block = KvObjectDescriptorFromObject(self->snapshot, u"Korvanthemis", DVASPECT_CONTENT,
                                                 self->position.x, self->position.y, &extent);
    if (block == nullptr) return E_OUTOFMEMORY;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = block;
    return S_OK;
  }
  if (is_picture(f)) {
    // A null extent makes the renderer ask the object for its own size in this aspect.
    HGLOBAL picture = KvRenderMetafilePicture(reinterpret_cast<IUnknown*>(self->snapshot), f->dwAspect, nullptr, f->ptd);
    if (picture == nullptr) return E_OUTOFMEMORY;
    m->tymed = TYMED_MFPICT;
    m->hGlobal = picture;
    return S_OK;
  }
  return DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE drag_get_here(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  DragData* self = self_of(d);
  if (f == nullptr || m == nullptr) return E_INVALIDARG;
  // Only the embedded object can be written into a medium the caller supplies; the descriptor and
  // the pictures are delivered by drag_get alone.
  if (!is_embedded(f) || m->tymed != TYMED_ISTORAGE || self->snapshot == nullptr) return DV_E_FORMATETC;
  return embed_snapshot(self, f, m, E_FAIL);
}

HRESULT STDMETHODCALLTYPE drag_canonical(IDataObject*, FORMATETC*, FORMATETC* out) {
  // Callers may read ptd even after a failure, so it is cleared although the call is not
  // implemented.
  if (out != nullptr) out->ptd = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE drag_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE drag_enum(IDataObject* d, DWORD direction, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  // The enumerator's memory comes from the pool in this application state, so without the state
  // none can be made.
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  if (state == nullptr) return E_OUTOFMEMORY;
  (void)d;
  // No owner is passed because the format table is static and outlives every data object. The
  // count must match the length of g_formats.
  return KvOleFormatEnum_New(state->pool, state->sub, nullptr, 4, g_formats, reinterpret_cast<IEnumFORMATETC**>(out));
}

HRESULT STDMETHODCALLTYPE drag_advise(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT STDMETHODCALLTYPE drag_unadvise(IDataObject*, DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE drag_enum_advise(IDataObject*, void**) { return OLE_E_ADVISENOTSUPPORTED; }

// The entries must keep the method order of IDataObject, since callers reach them by position.
const IDataObjectVtbl kDragData = {drag_query, drag_addref,    drag_release,  drag_get,      drag_get_here,
                                   drag_query_get, drag_canonical, drag_set,  drag_enum,     drag_advise,
                                   drag_unadvise,  drag_enum_advise};

// The object's snapshot into the new storage: saved there, told the save
// is complete, and loaded back.
HRESULT snapshot_of(IOleObject* object, IStorage* storage, IOleObject** out) {
  IPersistStorage* persist = nullptr;
  HRESULT hr = object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) return hr;
  hr = OleSave(persist, storage, FALSE);
  // OleSave leaves this call to its caller. It is made even after a failed save, because until
  // then the object may not write to its own storage. The null storage tells it to keep the one it
  // has.
  persist->lpVtbl->SaveCompleted(persist, nullptr);
  persist->lpVtbl->Release(persist);
  if (FAILED(hr)) return hr;
  // The copy is loaded without a client site, so it has no link to the control that holds the
  // original.
  return OleLoad(storage, &IID_IOleObject, nullptr, reinterpret_cast<void**>(out));
}

}  // namespace

HRESULT KvRenderEmbedding(IPersistStorage* persist, const FORMATETC* format, STGMEDIUM* medium) {
  if (persist == nullptr || format == nullptr || medium == nullptr) return E_INVALIDARG;
  // An empty medium gets a new temporary storage and needs TYMED_ISTORAGE in the request. A filled
  // one must already hold a storage, and then the request's tymed is not looked at.
  if (medium->tymed == TYMED_NULL) {
    if (!(format->tymed & TYMED_ISTORAGE)) return DV_E_FORMATETC;
    // Direct mode: the platform's compound files have no transacted one,
    // and a temporary storage handed over is the receiver's either way.
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(nullptr, kTempStorage | STGM_CREATE, 0, &storage)))
      return E_OUTOFMEMORY;
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = storage;
    // With no release object named, whoever frees the medium releases the storage itself.
    medium->pUnkForRelease = nullptr;
  } else if (medium->tymed != TYMED_ISTORAGE || medium->pstg == nullptr) {
    return DV_E_FORMATETC;
  }
  // FALSE says that this is not the storage the object was loaded from, so it has to write itself
  // in full.
  const HRESULT hr = OleSave(persist, static_cast<IStorage*>(medium->pstg), FALSE);
  const HRESULT completed = persist->lpVtbl->SaveCompleted(persist, nullptr);
  // An error from the save itself wins over one from its completion.
  return FAILED(hr) ? hr : completed;
}

HGLOBAL KvRenderMetafilePicture(IUnknown* object, DWORD aspect, const SIZEL* extent, DVTARGETDEVICE* device) {
  SIZEL size = {0, 0};
  if (extent != nullptr) {
    size = *extent;
  } else {
    // IViewObject2 serves only to learn the size. An object without it, or one that fails to
    // answer, is drawn with a 0 by 0 extent.
    IViewObject2* view2 = nullptr;
    if (SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IViewObject2, reinterpret_cast<void**>(&view2)))) {
      if (FAILED(view2->lpVtbl->GetExtent(view2, aspect, -1, device, &size))) size = SIZEL{0, 0};
      view2->lpVtbl->Release(view2);
    }
  }
  IViewObject* view = nullptr;
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IViewObject, reinterpret_cast<void**>(&view)))) return nullptr;
  // A null name keeps the metafile in memory.
  HDC dc = CreateMetaFileA(nullptr);
  HRESULT hr = E_FAIL;
  if (dc != nullptr) {
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // The window is recorded in the metafile, so the player can scale the picture to any
    // rectangle. An extent of 2540 by 1270 hundredths of a millimetre, one inch by half an inch,
    // gives that window, the bounds {0, 0, 2540, 1270} and the same numbers in xExt and yExt.
    SetWindowExtEx(dc, size.cx, size.cy, nullptr);
    const RECTL bounds = {0, 0, size.cx, size.cy};
    hr = view->lpVtbl->Draw(view, aspect, -1, nullptr, device, nullptr, dc, &bounds, nullptr, nullptr, 0);
  }
  view->lpVtbl->Release(view);
  // Closing is needed even after a failed draw: it ends the device context and yields the handle
  // that must then be deleted.
  HMETAFILE metafile = dc != nullptr ? CloseMetaFile(dc) : nullptr;
  if (FAILED(hr) || metafile == nullptr) {
    if (metafile != nullptr) DeleteMetaFile(metafile);
    return nullptr;
  }
  // Clipboard data has to be a movable block, which the receiver locks to read.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* picture = block != nullptr ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (picture == nullptr) {
    if (block != nullptr) GlobalFree(block);
    DeleteMetaFile(metafile);
    return nullptr;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = size.cx;
  picture->yExt = size.cy;
  // From here the metafile belongs to the block; freeing the block alone would leave it behind,
  // while ReleaseStgMedium frees both.
  picture->hMF = metafile;
  GlobalUnlock(block);
  return block;
}

HRESULT KvOleDragData_New(IOleObject* object, IStorage* control_storage, IDataObject** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Done before any data object exists, because the request checks compare against this table.
  fill_formats();
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(nullptr, kTempStorage, 0, &storage))) return E_OUTOFMEMORY;
  IOleObject* snapshot = nullptr;
  HRESULT hr;
  if (object != nullptr) {
    hr = snapshot_of(object, storage, &snapshot);
  } else {
    // Without an object the control's storage is what is dragged.
    hr = control_storage != nullptr ? control_storage->lpVtbl->CopyTo(control_storage, 0, nullptr, nullptr, storage)
                                    : E_FAIL;
  }
  if (FAILED(hr)) {
    // Releasing the only reference also deletes the temporary file.
    storage->lpVtbl->Release(storage);
    return hr;
  }
  // The data object takes over both references. Its count starts at 0 and the drag_query call
  // below raises it to 1, the caller's reference.
  auto* d = new (std::nothrow) DragData{&kDragData, 0, SIZEL{0, 0}, POINTL{0, 0}, storage, snapshot};
  if (d == nullptr) {
    if (snapshot != nullptr) snapshot->lpVtbl->Release(snapshot);
    storage->lpVtbl->Release(storage);
    return E_OUTOFMEMORY;
  }
  return drag_query(reinterpret_cast<IDataObject*>(d), &IID_IDataObject, reinterpret_cast<void**>(out));
}
