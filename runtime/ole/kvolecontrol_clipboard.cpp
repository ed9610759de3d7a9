// A control's object through the clipboard: a copy of it offered by the
// thread's data source with its object descriptor (cut closes the object
// afterwards), and an object made from what the clipboard holds, embedded
// or linked.
#include <string.h>

#include <string>

#include "ole/api/kvoledatasource.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

// Copying builds a second, independent object in a temporary compound file, saves the control's
// state into it and hands it with a descriptor to the thread's data source. Cutting is that copy
// followed by a close. Pasting closes the present object first, checks what the clipboard offers,
// and leaves the creation to KvOleCreateFromData. Results are 0 or a negative code, and a failed
// step releases what was gathered so far.
constexpr int32_t kCopyFailed = -1, kClipboardRefused = -6059, kNoClipboard = -6057, kNothingToPaste = -4033;

std::u16string wide_of(const char* text) {
  // The length -1 makes the count include the terminator: "abc" gives n = 4 and a string of 3
  // units, whose own terminator takes the fourth. Empty text gives 1 and a failed conversion 0;
  // both return an empty string without the second call.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string out(n > 0 ? n - 1 : 0, u'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out.data()), n);
  return out;
}

}  // namespace

int32_t KVOLECONTROL_ClipboardCopy(KVOLECONTROL* c) {
  if (c->object == nullptr) return KVOLE_E_NO_OBJECT;
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (app == nullptr || app->clipboard == nullptr) return kCopyFailed;
  IStorage* storage = nullptr;
  // With no name the storage becomes a temporary file, which STGM_DELETEONRELEASE removes once the
  // last reference goes.
  if (FAILED(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                              &storage)))
    return kCopyFailed;
  IDataObject* source = nullptr;
  IDataObject* copy = nullptr;
  if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(&source)))) {
    if (FAILED(OleCreateFromData(source, &IID_IDataObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                 reinterpret_cast<void**>(&copy))))
      copy = nullptr;
    source->lpVtbl->Release(source);
  }
  IOleObject* copied = nullptr;
  if (copy == nullptr ||
      FAILED(copy->lpVtbl->QueryInterface(copy, &IID_IOleObject, reinterpret_cast<void**>(&copied)))) {
    if (copy != nullptr) copy->lpVtbl->Release(copy);
    storage->lpVtbl->Release(storage);
    return kCopyFailed;
  }
  CLSID clsid{};
  copied->lpVtbl->GetUserClassID(copied, &clsid);
  // The copy is started only if it is not yet running, and objects of an OLE 1 class are left as
  // they are. This has to precede SaveInto, which is given the copy.
  if (!CoIsOle1Class(&clsid) && !OleIsRunning(copied)) KVOLECONTROL_RunWaiting(reinterpret_cast<IUnknown*>(copied));
  const int32_t saved = KVOLECONTROL_SaveInto(c, storage, copied, FALSE);
  // This extra interface is done with either way; copy still keeps the object alive.
  copied->lpVtbl->Release(copied);
  if (saved != 0) {
    copy->lpVtbl->Release(copy);
    storage->lpVtbl->Release(storage);
    return saved;
  }
  const std::u16string source_of_copy = wide_of(KVOLECONTROL_Text(c->container_app_name));
  HGLOBAL descriptor = KvObjectDescriptorFromObject(c->object, source_of_copy.c_str(), c->format.dwAspect, 0, 0, nullptr);
  const uint32_t link = c->link != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(descriptor)) : 0;
  // After a refusal the copy, storage and descriptor still belong to this function and are
  // released here. After success none of them is, since the data source then holds them.
  if (FAILED(KvOleDataSource_SetClipboard(app->clipboard, copy, storage, descriptor, link))) {
    copy->lpVtbl->Release(copy);
    storage->lpVtbl->Release(storage);
    if (descriptor != nullptr) GlobalFree(descriptor);
    return kClipboardRefused;
  }
  return 0;
}

int32_t KVOLECONTROL_ClipboardCut(KVOLECONTROL* c) {
  const int32_t code = KVOLECONTROL_ClipboardCopy(c);
  // The object is closed only after the copy succeeded, so a refused clipboard does not cost the
  // user the object. The returned code is that of the copy alone.
  if (code == 0) {
    int32_t done = 0;
    KVOLECONTROL_Close(c, 1, &done);
  }
  return code;
}

namespace {

int32_t paste(KVOLECONTROL* c, bool link) {
  int32_t done = 0;
  // The close comes before the clipboard is even opened, so kNoClipboard and kNothingToPaste are
  // also answered after it.
  KVOLECONTROL_Close(c, 1, &done);
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || data == nullptr) return kNoClipboard;
  // Data holding a picture alone embeds as a static object (OLE_S_STATIC).
  const HRESULT offered = link ? OleQueryLinkFromData(data) : OleQueryCreateFromData(data);
  // OLE_S_STATIC is a success code other than S_OK, so it is let through by name, and only for
  // embedding; a link needs S_OK.
  if (offered != S_OK && (link || offered != OLE_S_STATIC)) {
    data->lpVtbl->Release(data);
    return kNothingToPaste;
  }
  const int32_t code = KvOleCreateFromData(c, data, link ? 1 : 0);
  data->lpVtbl->Release(data);
  if (code != 0) return code;
  if (!link) KVOLECONTROL_SetHostNames(c);
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 6);
  return 0;
}

}  // namespace

int32_t KVOLECONTROL_ClipboardPaste(KVOLECONTROL* c) { return paste(c, false); }
int32_t KVOLECONTROL_ClipboardPasteLink(KVOLECONTROL* c) { return paste(c, true); }
