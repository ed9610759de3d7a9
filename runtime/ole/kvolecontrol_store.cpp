// The operations that fill a control with an object (insert by file, link or
// class, open) in one frame, saving the object into its storage or under a
// new name, the paste queries, and the small settings of the object side.
#include <string.h>

#include "core/api/obsearch.h"
#include "ole/api/kvoleclassinfo.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvolestorage.h"
#include "ole/api/kvroiinsert.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvoleobject_local.h"
#include "ole/server_local.h"
#include "windows.h"

namespace {

constexpr int32_t kNoTask = -4004, kCancelled = 1;
constexpr int32_t kNoStorageObject = KVOLE_E_NO_STORAGE_OBJECT;
constexpr int32_t kNoSaveTarget = -6063, kNoSaveName = -6064, kSubStorageFailed = -6065, kCopyFailed = -6066,
                  kNameMemory = -4144, kNoNameMemory = -4146;

// The wait cursor for the time of a creation.
struct Waiting {
  HCURSOR previous;
  bool on;
  explicit Waiting(bool show) : previous(show ? SetCursor(LoadCursorA(nullptr, IDC_WAIT)) : nullptr), on(show) {}
  ~Waiting() {
    if (on) SetCursor(previous);
  }
};

// The frame around every creation: the current object goes, the creation
// runs, a failure leaves the control empty, a success names the object's
// host and repaints.
template <typename Make>
int32_t fill(KVOLECONTROL* c, bool wait, uint32_t storage_object, const char* storage_name, Make make) {
  if (KVROI_GetOleState() == nullptr) return kNoTask;
  KVOLECONTROL_Clear(c, 0);
  KVOLECONTROL_DesignMode(c);
  if (storage_object != 0) {
    // The object lives in a sub-storage of the storage object under the
    // record's name; the control joins the storage object's list.
    auto* storage = reinterpret_cast<KVOLESTORAGE*>(static_cast<uintptr_t>(storage_object));
    if (!KVOLE_IsStorage(storage) || storage->state != KVOLESTORAGE_OPEN) return kNoStorageObject;
    if (QMCPPSTRING_Set(c, &c->storage_element_name, storage_name) != 0) return kNoNameMemory;
    KVOLESTORAGE_AttachControl(storage, c);
  }
  int32_t code;
  {
    Waiting cursor(wait);
    code = make();
  }
  if (code != 0) {
    KVOLECONTROL_Clear(c, 0);
    return code;
  }
  KVOLECONTROL_SetHostNames(c);
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 6);
  return 0;
}

// The storage a script storage object of the block holds, checked as a live
// storage object first: 0 with a counted *out, or the code.
int32_t storage_of(uint32_t handle, KVOLESTORAGE** object, IStorage** out) {
  *out = nullptr;
  *object = reinterpret_cast<KVOLESTORAGE*>(static_cast<uintptr_t>(handle));
  if (handle == 0 || !KVOLE_IsStorage(*object)) return kNoSaveTarget;
  const int32_t code = (*object)->ops->GetIStorage(*object, out);
  if (code < 0) return code;
  if (*out == nullptr) return kNoSaveTarget;
  (*out)->lpVtbl->AddRef(*out);
  return 0;
}

}  // namespace

int32_t KVOLECONTROL_Insert(KVOLECONTROL* c, KvOleInsertRecord* r) {
  if (r->file_name[0] == 0) {
    // Without a file name the insert-object dialog chooses.
    if (KVROI_GetOleState() == nullptr) return kNoTask;
    KVROI_OLEUIINSERTOBJECT choice;
    const int32_t asked = KvOleRunControlInsertDialog(c, r, &choice);
    if (asked != 0) return asked;
    return fill(c, true, r->storage, r->storage_name, [&] { return KvOleCreateFromDialog(c, &choice); });
  }
  return fill(c, true, r->storage, r->storage_name, [&] {
    return KvOleCreateFromFile(c, r->file_name, r->item_name, r->link != 0);
  });
}

int32_t KVOLECONTROL_InsertClass(KVOLECONTROL* c, const KvOleInsertClassRecord* r) {
  return fill(c, false, r->storage, r->storage_name, [&] { return KvOleCreateByClass(c, r->class_name); });
}

namespace {

// The events of the class (its default source interface in its type
// library) declared in the script class of that name in the control's
// session. A class without type library, or a name that is no class of the
// session, declares nothing; the insertion stands either way.
void declare_class_events(KVOLECONTROL* c, const CLSID& clsid, const char* script_class) {
  if (script_class == nullptr || *script_class == '\0' || c->session == nullptr) return;
  int enumeration = 0;
  const OB_CLASS_HNDL cls = ob_get_class_from_name(c->session, script_class, &enumeration);
  if (cls == OB_NO_HANDLE || enumeration != 0 || OB_CLASS_KIND(OB_HNDL_CLASS(cls)) == OB_KIND_TYPE) return;
  LPOLESTR text = nullptr;
  if (FAILED(StringFromCLSID(&clsid, &text)) || text == nullptr) return;
  KVOLE_EVENT_TARGET target{c->session, cls};
  KVOLE_ENUMREQUEST request{};
  request.kind = KVOLE_ENUM_DECLARE_EVENTS;
  request.data = &target;
  KVOLE_EnumClassTypeInfo(kvole_wide_to_text(text).c_str(), &request);
  CoTaskMemFree(text);
}

}  // namespace

int32_t KVOLECONTROL_InsertFromDialogResult(KVOLECONTROL* c, void* result, const char* script_class) {
  if (result == nullptr) return KVOLE_E_NO_ARGUMENT;
  const auto* choice = static_cast<const KVROI_OLEUIINSERTOBJECT*>(result);
  const CLSID chosen = choice->clsid;
  const int32_t code = fill(c, true, 0, nullptr, [&] { return KvOleCreateFromDialog(c, choice); });
  if (code == 0) declare_class_events(c, chosen, script_class);
  return code;
}

int32_t KVOLECONTROL_Open(KVOLECONTROL* c, const KvOleOpenRecord* r) {
  // With a storage object the name is the control's sub-storage in it.
  const int32_t code = fill(c, false, r->storage, r->name, [&] {
    return r->storage != 0 ? KvOleOpenSubStorage(c) : KvOleOpenStorageFile(c, r->name, r->convert);
  });
  if (code == 0) QMCPPSTRING_Set(c, &c->document_file_name, r->name);
  return code;
}

int32_t KVOLECONTROL_Save(KVOLECONTROL* c, int32_t same_as_load) {
  const int32_t code = KVOLECONTROL_SaveInto(c, nullptr, nullptr, same_as_load ? TRUE : FALSE);
  // A control saved into its storage object's sub-storage changed it.
  if (code == 0 && c->object != nullptr && c->attached_storage != nullptr) KVOLESTORAGE_MarkChanged(c->attached_storage);
  return code;
}

namespace {

// The object saved into the new storage (an ActiveX control into a data
// sub-storage of its own there, not as loaded), which then becomes the
// control's storage, the control's data sub-storage reopened in it.
int32_t take_storage(KVOLECONTROL* c, IStorage* made) {
  const int32_t code = KVOLECONTROL_SaveInto(c, made, nullptr, FALSE);
  KVOLECONTROL_SetStorage(c, made);
  if (IStorage* old = c->persistence_storage) {
    c->persistence_storage = nullptr;
    old->lpVtbl->Release(old);
    KVOLECONTROL_PersistStorage(c, made, nullptr, 0);
  }
  return code;
}

}  // namespace

int32_t KVOLECONTROL_RepointStorage(KVOLECONTROL* c, IStorage* parent) {
  WCHAR* name = kvstg_strtounicodedup(c->pool, KVOLECONTROL_Text(c->storage_element_name), c->sub);
  if (name == nullptr) return kNameMemory;
  const LPCOLESTR wide = reinterpret_cast<LPCOLESTR>(name);
  IStorage* sub = nullptr;
  HRESULT hr = parent->lpVtbl->OpenStorage(parent, wide, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
  if (FAILED(hr)) hr = parent->lpVtbl->CreateStorage(parent, wide, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &sub);
  kvstg_fee(c->pool, name);
  if (FAILED(hr) || sub == nullptr) return kSubStorageFailed;
  const int32_t code = take_storage(c, sub);
  sub->lpVtbl->Release(sub);
  return code;
}

int32_t KVOLECONTROL_LoadFromStorage(KVOLECONTROL* c, IStorage* storage) {
  int32_t done = 0;
  c->ops->Close(c, 1, &done);
  if (storage == nullptr) return 0;
  KVOLECONTROL_DesignMode(c);
  c->kind = 0;
  KVOLECONTROL_SetStorage(c, storage);
  const int32_t code = KvOleLoadObject(c);
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 6);
  return code < 0 ? code : 0;
}

int32_t KVOLECONTROL_SaveAs(KVOLECONTROL* c, const void* block) {
  if (block == nullptr) return KVOLE_E_NO_ARGUMENT;
  uint32_t storage_object = 0;
  memcpy(&storage_object, block, sizeof storage_object);
  return storage_object != 0 ? KVOLECONTROL_SaveAsStorage(c, block) : KVOLECONTROL_SaveAsDocfile(c, block);
}

int32_t KVOLECONTROL_SaveAsStorage(KVOLECONTROL* c, const void* block) {
  uint32_t handle = 0;
  memcpy(&handle, block, sizeof handle);
  KVOLESTORAGE* target = nullptr;
  IStorage* into = nullptr;
  const int32_t taken = storage_of(handle, &target, &into);
  if (taken != 0) return taken;
  const char* name = static_cast<const char*>(block) + 4;
  if (*name == 0) {
    into->lpVtbl->Release(into);
    return kNoSaveName;
  }
  WCHAR* wide = kvstg_strtounicodedup(c->pool, name, c->sub);
  if (wide == nullptr) {
    into->lpVtbl->Release(into);
    return kNameMemory;
  }
  IStorage* made = nullptr;
  const HRESULT hr = into->lpVtbl->CreateStorage(into, reinterpret_cast<LPCOLESTR>(wide),
                                                 STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &made);
  kvstg_fee(c->pool, wide);
  into->lpVtbl->Release(into);
  if (FAILED(hr) || made == nullptr) return kSubStorageFailed;
  if (c->storage != nullptr && FAILED(c->storage->lpVtbl->CopyTo(c->storage, 0, nullptr, nullptr, made))) {
    made->lpVtbl->Release(made);
    return kCopyFailed;
  }
  if (QMCPPSTRING_Set(c, &c->storage_element_name, name) != 0) {
    made->lpVtbl->Release(made);
    return kNameMemory;
  }
  take_storage(c, made);
  made->lpVtbl->Release(made);
  // From the storage object it was in to the new one.
  KVOLESTORAGE_AttachControl(target, c);
  return 0;
}

int32_t KVOLECONTROL_SaveAsDocfile(KVOLECONTROL* c, const void* block) {
  const char* name = static_cast<const char*>(block) + 4;
  WCHAR* wide = kvstg_strtounicodedup(c->pool, name, c->sub);
  IStorage* file = nullptr;
  const HRESULT made = wide != nullptr ? StgCreateDocfile(reinterpret_cast<LPCOLESTR>(wide),
                                                          STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &file)
                                       : E_OUTOFMEMORY;
  if (wide != nullptr) kvstg_fee(c->pool, wide);
  if (FAILED(made)) return -6069;
  if (c->storage != nullptr && FAILED(c->storage->lpVtbl->CopyTo(c->storage, 0, nullptr, nullptr, file))) {
    file->lpVtbl->Release(file);
    return -6070;
  }
  take_storage(c, file);
  file->lpVtbl->Release(file);
  if (FAILED(c->storage->lpVtbl->Commit(c->storage, STGC_DEFAULT))) {
    KVOLECONTROL_SetStorage(c, nullptr);
    if (c->object != nullptr) c->object->lpVtbl->Close(c->object, OLECLOSE_NOSAVE);
    return -6071;
  }
  QMCPPSTRING_Set(c, &c->document_file_name, name);
  KVOLECONTROL_DetachStorage(c);
  return 0;
}

int32_t KVOLECONTROL_HasBinary(KVOLECONTROL* c, uint32_t* out) {
  *out = c->object != nullptr || c->storage != nullptr || c->link != nullptr ? 1 : 0;
  return 0;
}

namespace {

bool clipboard_can(HRESULT (*query)(IDataObject*)) {
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || data == nullptr) return false;
  const bool can = query(data) == S_OK;
  data->lpVtbl->Release(data);
  return can;
}

HRESULT query_embed(IDataObject* d) { return OleQueryCreateFromData(d); }
HRESULT query_link(IDataObject* d) { return OleQueryLinkFromData(d); }

}  // namespace

int32_t KVOLECONTROL_CanPaste(KVOLECONTROL* c, uint32_t* out) {
  *out = c->contents_allowed != 1 && clipboard_can(query_embed) ? 1 : 0;
  return 0;
}

int32_t KVOLECONTROL_CanPasteLink(KVOLECONTROL* c, uint32_t* out) {
  *out = c->contents_allowed != 0 && clipboard_can(query_link) ? 1 : 0;
  return 0;
}

int32_t KVOLECONTROL_CanPasteSpecial(KVOLECONTROL* c, uint32_t* out) {
  const bool embed = clipboard_can(query_embed), link = clipboard_can(query_link);
  *out = (c->contents_allowed == 0 && embed) || (c->contents_allowed == 1 && link) ||
                 (c->contents_allowed == 2 && (embed || link))
             ? 1
             : 0;
  return 0;
}

int32_t KVOLECONTROL_SetDisplayType(KVOLECONTROL* c, uint32_t type) {
  if (c->ocx || c->display_type == type) return 0;
  c->display_type = type;
  if (c->object == nullptr) return 0;
  c->cache.stale = 1;
  KVOLECONTROL_PrepareIcon(c);
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 7);
  return 0;
}

int32_t KVOLECONTROL_SetResized(KVOLECONTROL* c, int32_t flag) {
  c->resized = static_cast<uint32_t>(flag);
  return 0;
}

// The attached storage object's IStorage, with a reference of the caller's.
int32_t KVOLECONTROL_GetStorageInterface(KVOLECONTROL* c, IStorage** out) {
  *out = nullptr;
  KVOLESTORAGE* attached = c->attached_storage;
  if (attached == nullptr) return kNoStorageObject;
  const int32_t code = attached->ops->GetIStorage(attached, out);
  if (code == 0 && *out != nullptr) (*out)->lpVtbl->AddRef(*out);
  return code;
}

// The class browser, the syntax list and the class list box run over the
// type information of the object's class.
int32_t KVOLECONTROL_BrowseClass(KVOLECONTROL* c, void*) {
  if (c->object == nullptr) return KVOLE_E_NO_OBJECT;
  QMCPPSTRING clsid{};
  const int32_t answer = KVOLECONTROL_ClassIdText(c, &clsid);
  if (answer == 0) {
    HWND owner = nullptr;
    KVOLECONTROL_SiteGetControlWindow(c, &owner);
    KvOleShowClassInfoSheet(owner, KVOLE_CLASSINFO_BY_CLSID, clsid.text, nullptr);
  }
  QMCPPSTRING_Free(c, &clsid);
  return answer;
}

int32_t KVOLECONTROL_EnumSyntax(KVOLECONTROL* c, void* request) {
  if (c->object == nullptr) return KVOLE_E_NO_OBJECT;
  QMCPPSTRING clsid{};
  int32_t answer = KVOLECONTROL_ClassIdText(c, &clsid);
  if (answer == 0) answer = KVOLE_EnumClassTypeInfo(clsid.text, static_cast<KVOLE_ENUMREQUEST*>(request));
  QMCPPSTRING_Free(c, &clsid);
  return answer;
}

// The request of the class list box names the kind and, as its data, the
// list context (KVOLE_LISTCONTEXT) that receives the texts.
int32_t KVOLECONTROL_ListBox(KVOLECONTROL* c, void* request) {
  static_cast<KVOLE_ENUMREQUEST*>(request)->callback = KvOleAddListText;
  return KVOLECONTROL_EnumSyntax(c, request);
}
