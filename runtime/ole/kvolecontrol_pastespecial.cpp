// Paste Special of a control: the clipboard's contents offered through the
// Paste Special dialog, the chosen one made the control's object, embedded
// or linked, shown as an icon when the dialog says so; and the switch of an
// object's cached display aspect.
#include "ole/api/kvroicontrol.h"
#include "ole/kvoleobject_local.h"

namespace {

// Cancelling is positive, apart from both success (0) and the negative failures, so a caller that
// tests for negative codes does not report it as an error.
constexpr int32_t kCancelled = 1, kNoClipboard = -4033, kDialogFailed = -4111;

// The dialog replaces each "%s" with the name of the source's type, so one helper serves every
// entry. An index of -1 asks for the whole content.
OLEUIPASTEENTRYA entry(CLIPFORMAT format, DWORD tymed, DWORD flags) {
  OLEUIPASTEENTRYA e{};
  e.fmtetc = FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
  e.lpstrFormatName = "%s";
  e.lpstrResultText = "%s";
  e.dwFlags = flags;
  return e;
}

// Deletes the picture's metafile and frees the picture.
void free_picture(HGLOBAL picture) {
  // The metafile is a GDI handle stored inside the block; freeing the block alone would leak it,
  // so it is deleted while the block is still locked.
  if (auto* p = static_cast<METAFILEPICT*>(GlobalLock(picture))) {
    if (p->hMF != nullptr) DeleteMetaFile(p->hMF);
    GlobalUnlock(picture);
  }
  GlobalFree(picture);
}

}  // namespace

int32_t KVOLECONTROL_ClipboardPasteSpecial(KVOLECONTROL* c, void* request) {
  // A null request is allowed and gives a dialog without an owner window.
  HWND owner = request != nullptr ? static_cast<const KVROI_PASTESPECIALINFO*>(request)->owner : nullptr;
  OLEUIPASTESPECIALA dialog{};
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || data == nullptr) return kNoClipboard;
  const CLIPFORMAT descriptor = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor"));
  const CLIPFORMAT embedded = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embedded Object"));
  const CLIPFORMAT link_source = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Link Source"));
  const CLIPFORMAT link_descriptor = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Link Source Descriptor"));
  // The dialog structure keeps only pointers to these entries and to the link types, so both
  // arrays must live until the dialog returns. OLEUIPASTE_LINKANYTYPE lets an entry be linked
  // through any of the link types.
  OLEUIPASTEENTRYA entries[] = {
      entry(descriptor, TYMED_HGLOBAL, OLEUIPASTE_PASTE),
      entry(embedded, TYMED_ISTORAGE, OLEUIPASTE_PASTE),
      entry(link_source, TYMED_HGLOBAL, OLEUIPASTE_PASTE | OLEUIPASTE_LINKANYTYPE),
      entry(link_descriptor, TYMED_HGLOBAL, OLEUIPASTE_PASTE | OLEUIPASTE_LINKANYTYPE),
  };
  UINT link_types[] = {link_source, link_descriptor};
  dialog.cbStruct = sizeof dialog;
  dialog.dwFlags = PSF_SELECTPASTE;
  dialog.hWndOwner = owner;
  dialog.lpSrcDataObj = data;
  dialog.arrPasteEntries = entries;
  // Both counts are written out and must change together with their arrays.
  dialog.cPasteEntries = 4;
  dialog.arrLinkTypes = link_types;
  dialog.cLinkTypes = 2;
  const UINT answer = OleUIPasteSpecialA(&dialog);
  // The area the dialog covered is repainted at once, before the possibly slow creation of the
  // object, and after a cancelled dialog too.
  if (owner != nullptr) {
    InvalidateRect(owner, nullptr, TRUE);
    UpdateWindow(owner);
  }
  // Leaving here keeps the control's current object, since nothing has been closed yet.
  if (answer != OLEUI_OK) {
    if (dialog.hMetaPict != nullptr) free_picture(dialog.hMetaPict);
    data->lpVtbl->Release(data);
    return answer == OLEUI_CANCEL ? kCancelled : kDialogFailed;
  }
  int32_t done = 0;
  // The old object goes only after the dialog was confirmed and before the new one is created in
  // its place.
  KVOLECONTROL_Close(c, 1, &done);
  int32_t code = KvOleCreateFromData(c, data, dialog.fLink ? 1 : 0);
  if (code == 0 && dialog.hMetaPict != nullptr) {
    DWORD aspect = c->format.dwAspect;
    // Old and new aspect are the same here, so the old entries must not be deleted: that would
    // remove the entry just cached as well.
    KvSwitchDisplayAspect(c->object, &aspect, aspect, dialog.hMetaPict, FALSE, FALSE, nullptr, nullptr);
    c->format.dwAspect = aspect;
  }
  // The picture is still ours, because the cache was given it without ownership. It is freed
  // whether or not the object was created.
  if (dialog.hMetaPict != nullptr) free_picture(dialog.hMetaPict);
  data->lpVtbl->Release(data);
  if (code != 0) return code;
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 6);
  return 0;
}

// The new aspect is cached before anything old is removed, so a refused Cache call leaves the
// caller's aspect and the existing entries as they were. A null object, or one without IOleCache,
// gives E_INVALIDARG.
HRESULT KvSwitchDisplayAspect(IOleObject* object, DWORD* aspect, DWORD new_aspect, HGLOBAL picture, BOOL delete_old,
                              BOOL set_up_advise, IAdviseSink* sink, BOOL* must_update) {
  if (must_update != nullptr) *must_update = FALSE;
  IOleCache* cache = nullptr;
  if (object == nullptr ||
      FAILED(object->lpVtbl->QueryInterface(object, &IID_IOleCache, reinterpret_cast<void**>(&cache))))
    return E_INVALIDARG;
  FORMATETC format = {0, nullptr, new_aspect, -1, TYMED_NULL};
  const bool icon = new_aspect == DVASPECT_ICON && picture != nullptr;
  DWORD connection = 0;
  // An icon entry asks for no data, as its picture is supplied below; any other aspect is to be
  // filled by the object, and must_update tells the caller so.
  HRESULT hr = cache->lpVtbl->Cache(cache, &format, icon ? ADVF_NODATA : ADVF_PRIMEFIRST, &connection);
  if (FAILED(hr)) {
    cache->lpVtbl->Release(cache);
    return hr;
  }
  // Kept because the deletion below looks for the former aspect after the caller's variable has
  // been overwritten.
  const DWORD old_aspect = *aspect;
  *aspect = new_aspect;
  if (icon) {
    FORMATETC picture_format = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    medium.tymed = TYMED_MFPICT;
    medium.hGlobal = picture;
    // FALSE leaves the metafile picture with the caller, who has to free it.
    cache->lpVtbl->SetData(cache, &picture_format, &medium, FALSE);
  } else if (must_update != nullptr) {
    *must_update = TRUE;
  }
  if (set_up_advise && sink != nullptr) {
    IViewObject* view = nullptr;
    if (SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IViewObject, reinterpret_cast<void**>(&view)))) {
      view->lpVtbl->SetAdvise(view, new_aspect, 0, sink);
      view->lpVtbl->Release(view);
    }
  }
  if (delete_old) {
    IEnumSTATDATA* entries = nullptr;
    if (SUCCEEDED(cache->lpVtbl->EnumCache(cache, &entries)) && entries != nullptr) {
      STATDATA s;
      while (entries->lpVtbl->Next(entries, 1, &s, nullptr) == S_OK) {
        if (s.formatetc.dwAspect == old_aspect) cache->lpVtbl->Uncache(cache, s.dwConnection);
        // The enumerator hands out each sink with a reference that the receiver must release,
        // whether or not the entry was removed.
        if (s.pAdvSink != nullptr) s.pAdvSink->lpVtbl->Release(s.pAdvSink);
      }
      entries->lpVtbl->Release(entries);
    }
  }
  cache->lpVtbl->Release(cache);
  return S_OK;
}
