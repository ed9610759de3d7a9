// How a control's object comes into being: inserted by class name, from a
// file, as a link (to a whole file or to an item of it), as an ActiveX
// control, opened from a compound file or a sub-storage of a storage
// object, or made from a data object.
#include <string.h>

#include <initializer_list>
#include <string>

#include "ole/api/kvolecontrol.h"
#include "foundation/api/rtentry.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"
#include "ole/server_local.h"
#include "windows.h"

namespace {

// Brings an object into c->object by several routes that share one shape: obtain a storage, create
// or load the object in it, then finish with KVOLECONTROL_ConnectObject. New objects connect with
// layout 1, loaded ones with 0. A marker stream in the storage decides whether loading treats the
// content as an ActiveX control or as an ordinary OLE object. Failures come back as negative
// codes, and c->object is reset to null when the creating call itself failed.
constexpr int32_t kNoTask = -4004, kNoParentStorage = -6054, kCreateFailed = -6077, kNoFileName = -4094,
                  kCannotBind = -4095, kUnknownClass = -4101, kNoNameText = -4146, kNoSourceName = -6082,
                  kNotCompound = -4057, kOpenFailed = -6073, kNoParent = -4071, kSubStorageFailed = -6031,
                  kLoadFailed = -6165, kNoControlClass = -6170, kNoDefaultHandler = -6196,
                  kControlCreateFailed = -6172, kFromDataFailed = -6116,
                  kNotALink = -6115;

constexpr CLSID kNoClass = {};  // the class the file names
constexpr DWORD kOwnMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A 16-bit copy of a multibyte text in the control's pool (null when no
// memory is left); freed by the holder.
struct Wide {
  KVOLECONTROL* c;
  WCHAR* text;
  // A null text is treated as an empty one, so a null result means only that the allocation
  // failed.
  Wide(KVOLECONTROL* control, const char* s)
      : c(control), text(kvstg_strtounicodedup(control->pool, s != nullptr ? s : "", control->sub)) {}
  ~Wide() {
    if (text != nullptr) kvstg_fee(c->pool, text);
  }
  LPCOLESTR get() const { return reinterpret_cast<LPCOLESTR>(text); }
};

IOleClientSite* site(KVOLECONTROL* c) { return KVOLECONTROL_ClientSite(c); }
// Creation calls write straight into the control's field. After a failure the callers set it to
// null again, because a non-null field is taken as an object held.
void** object_out(KVOLECONTROL* c) { return reinterpret_cast<void**>(&c->object); }

}  // namespace

// The control's own storage: a sub-storage of its parent storage object
// under its storage name, or a temporary compound file.
int32_t KvOleMakeOwnStorage(KVOLECONTROL* c) {
  IStorage* parent = nullptr;
  const int32_t asked = KVOLECONTROL_GetStorageInterface(c, &parent);
  // Having no parent storage is no error here: parent stays null and the object gets a temporary
  // file. Other negative answers end the call.
  if (asked < 0 && asked != kNoParentStorage) return asked;
  const int32_t code = KVOLECONTROL_CreateObjectStorage(c, parent);
  if (parent != nullptr) parent->lpVtbl->Release(parent);
  return code;
}

namespace {

void drop_storage(KVOLECONTROL* c) { KVOLECONTROL_SetStorage(c, nullptr); }

int32_t take_link(KVOLECONTROL* c) {
  // A link interface already held is kept, so repeating the call adds no reference. An object
  // without one is refused, since the caller asked for a link.
  if (c->link != nullptr) return 0;
  return FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleLink, reinterpret_cast<void**>(&c->link)))
             ? (c->link = nullptr, kCreateFailed)
             : 0;
}

// A class whose registry entry has a "Control" key is an ActiveX control.
bool registered_as_control(const CLSID* clsid) {
  LPOLESTR text = nullptr;
  if (FAILED(StringFromCLSID(clsid, &text)) || text == nullptr) return false;
  // StringFromCLSID includes the braces, so the key reads CLSID\{...}\Control. Only its existence
  // is tested, not its contents.
  const std::string key = "CLSID\\" + kvole_wide_to_text(text) + "\\Control";
  CoTaskMemFree(text);
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// An ActiveX control made in the control's own storage, marked as one and
// completed with its events connected.
int32_t create_control(KVOLECONTROL* c, const CLSID* clsid) {
  const int32_t code = KvOleMakeOwnStorage(c);
  if (code != 0) return code;
  c->kind = 0;
  // The control is marked before insertion, so the flag is already set when ConnectObject asks
  // whether this is an ActiveX control and connects its events.
  c->ocx = 1;
  const int32_t inserted = KVOLECONTROL_InsertOleControl(c, clsid);
  return inserted != 0 ? inserted : KVOLECONTROL_ConnectObject(c, 1);
}

void message(UINT text, UINT caption) {
  // Both buffers start empty, so a string that cannot be loaded shows as blank text. The box is
  // modal: the caller does not go on until it is dismissed.
  char body[256] = "", title[128] = "";
  LoadStringA(rt_lib_instance(), text, body, sizeof body);
  LoadStringA(rt_lib_instance(), caption, title, sizeof title);
  MessageBoxA(GetActiveWindow(), body, title, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int32_t KvOleCreateByClass(KVOLECONTROL* c, const char* class_name) {
  Wide name(c, class_name);
  if (name.text == nullptr) return kNoNameText;
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(name.get(), &clsid))) return kUnknownClass;
  // A control class is inserted as an ActiveX control, whose events then
  // reach the scripts; any other class is embedded.
  if (registered_as_control(&clsid)) {
    KVOLECONTROL_DesignMode(c);
    // The object comes from a class and not a file, so a name left by an earlier object is
    // cleared.
    QMCPPSTRING_Set(c, &c->source_file_name, "");
    return create_control(c, &clsid);
  }
  return KvOleCreateByClassId(c, &clsid);
}

int32_t KvOleCreateByClassId(KVOLECONTROL* c, const CLSID* clsid) {
  KVOLECONTROL_DesignMode(c);
  QMCPPSTRING_Set(c, &c->source_file_name, "");
  // The storage has to exist first, because OleCreate builds the object inside c->storage.
  const int32_t code = KvOleMakeOwnStorage(c);
  if (code != 0) return code;
  c->kind = 0;
  if (FAILED(OleCreate(clsid, &IID_IOleObject, OLERENDER_DRAW, &c->format, site(c), c->storage, object_out(c)))) {
    c->object = nullptr;
    return kCreateFailed;
  }
  return KVOLECONTROL_ConnectObject(c, 1);
}

int32_t KvOleCreateFromFile(KVOLECONTROL* c, const char* file, const char* item, int32_t link) {
  if (file == nullptr || *file == 0) return kNoFileName;
  // The name is recorded before a storage is made, so a failure here has nothing to undo.
  if (QMCPPSTRING_Set(c, &c->source_file_name, file) != 0) return kNoSourceName;
  int32_t code = KvOleMakeOwnStorage(c);
  if (code != 0) return code;
  Wide path(c, file);
  if (path.text == nullptr) return kNoNameText;
  HRESULT hr;
  if (!link) {
    c->kind = 0;
    hr = OleCreateFromFile(&kNoClass, path.get(), &IID_IOleObject, OLERENDER_DRAW, nullptr, site(c), c->storage,
                           object_out(c));
    if (FAILED(hr)) {
      c->object = nullptr;
      // A file that cannot be opened is as missing as one not found.
      return hr == STG_E_FILENOTFOUND || hr == MK_E_CANTOPENFILE ? kNoFileName : kCreateFailed;
    }
    return KVOLECONTROL_ConnectObject(c, 1);
  }
  c->kind = 1;
  // A link's source must be there: the link object itself binds later.
  if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) {
    drop_storage(c);
    return kNoFileName;
  }
  if (item == nullptr || *item == 0) {
    hr = OleCreateLinkToFile(path.get(), &IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, c->storage, object_out(c));
    code = FAILED(hr) ? kNoFileName : 0;
  } else {
    // The file, then the item inside it with the delimiter "!".
    IMoniker *file_part = nullptr, *item_part = nullptr, *whole = nullptr;
    Wide item_name(c, item);
    hr = CreateFileMoniker(path.get(), &file_part);
    // Each step runs only if the one before succeeded. A file a.doc with the item Part1 becomes
    // the composite a.doc!Part1, which the link then names as its source.
    if (SUCCEEDED(hr)) hr = CreateItemMoniker(u"!", item_name.get(), &item_part);
    if (SUCCEEDED(hr)) hr = CreateGenericComposite(file_part, item_part, &whole);
    if (SUCCEEDED(hr)) hr = OleCreateLink(whole, &IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, c->storage, object_out(c));
    // The composite and the link keep what they need, so the local references go on success and
    // failure alike; monikers never made are still null and are skipped.
    for (IMoniker* m : {file_part, item_part, whole})
      if (m != nullptr) m->lpVtbl->Release(m);
    code = FAILED(hr) ? (hr == OLE_E_CANT_BINDTOSOURCE ? kCannotBind : kCreateFailed) : 0;
  }
  // An object that gives no IOleLink counts as a failure even though it was created, and the block
  // below then releases it and drops the storage.
  if (code == 0) code = take_link(c);
  if (code == 0) KVOLECONTROL_SetUpLink(c);
  if (code != 0) {
    if (c->object != nullptr) c->object->lpVtbl->Release(c->object);
    c->object = nullptr;
    drop_storage(c);
    return code;
  }
  return KVOLECONTROL_ConnectObject(c, 1);
}

int32_t KVOLECONTROL_InsertOleControl(KVOLECONTROL* c, const CLSID* requested) {
  KVOLECONTROL_DesignMode(c);
  CLSID clsid = *requested, replacement{};
  // If the registry redirects this class to another, the replacement is created, and its id is
  // also what gets written into the storage further down.
  if (OleGetAutoConvert(&clsid, &replacement) == S_OK) clsid = replacement;
  IOleObject* made = nullptr;
  if (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject, reinterpret_cast<void**>(&made))))
    return -6197;
  // The control takes its own reference through the query, after which the one from the creation
  // is dropped.
  const HRESULT asked = made->lpVtbl->QueryInterface(made, &IID_IOleObject, object_out(c));
  made->lpVtbl->Release(made);
  if (FAILED(asked)) {
    c->object = nullptr;
    return -6205;
  }
  try {
    DWORD status = 0;
    c->object->lpVtbl->GetMiscStatus(c->object, DVASPECT_CONTENT, &status);
    c->misc_status = status;
    // Some controls need their site before they are initialised and say so with this bit. The
    // others receive it after InitNew and the first save, so either way it is set once and before
    // the object runs.
    if (c->misc_status & OLEMISC_SETCLIENTSITEFIRST) c->object->lpVtbl->SetClientSite(c->object, site(c));
  } catch (...) {
    message(8088, 18010);
    return -6197;
  }
  IPersistStorage* persist = nullptr;
  if (FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IPersistStorage,
                                                   reinterpret_cast<void**>(&persist)))) {
    message(8090, 18010);
    return -6198;
  }
  int32_t code = KVOLECONTROL_PersistStorage(c, nullptr, nullptr, 1);
  if (code == 0) {
    // InitNew must come before the save, as it ties the new object to this storage.
    // KvOleLoadControl passes 0 where this function passed 1 to PersistStorage, having content to
    // read already.
    persist->lpVtbl->InitNew(persist, c->persistence_storage);
    // The class id is stamped on the storage because KvOleLoadControl learns from there which
    // class to create.
    c->persistence_storage->lpVtbl->SetClass(c->persistence_storage, &clsid);
    WriteClassStg(c->persistence_storage, &clsid);
    try {
      // An exception during this first save is swallowed and its result is not looked at, so the
      // insertion goes on.
      OleSave(persist, c->persistence_storage, FALSE);
    } catch (...) {
    }
  }
  persist->lpVtbl->Release(persist);
  if (code != 0) return code;
  if (!(c->misc_status & OLEMISC_SETCLIENTSITEFIRST)) c->object->lpVtbl->SetClientSite(c->object, site(c));
  if (FAILED(OleRun(reinterpret_cast<IUnknown*>(c->object)))) {
    message(8091, 18010);
    return -6200;
  }
  // The cache is primed from the control's own data when it has both.
  IOleCache* cache = nullptr;
  // The cache is an extra: an object without IOleCache or IDataObject, or one that throws while
  // filling it, is still inserted successfully.
  if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleCache, reinterpret_cast<void**>(&cache)))) {
    FORMATETC any{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD connection = 0;
    cache->lpVtbl->Cache(cache, &any, ADVF_PRIMEFIRST, &connection);
    IDataObject* data = nullptr;
    if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(&data)))) {
      try {
        cache->lpVtbl->InitCache(cache, data);
      } catch (...) {
      }
      data->lpVtbl->Release(data);
    }
    cache->lpVtbl->Release(cache);
  }
  return 0;
}

int32_t KvOleLoadObject(KVOLECONTROL* c) {
  KVOLECONTROL_DesignMode(c);
  IStream* marker = nullptr;
  // The caller must have set c->storage. Failing to open the marker stream is the ordinary case
  // and leads to OleLoad; its presence means the storage holds an ActiveX control.
  if (FAILED(c->storage->lpVtbl->OpenStream(c->storage, KVOLE_CONTROL_STREAM, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                            &marker))) {
    HRESULT hr;
    try {
      hr = OleLoad(c->storage, &IID_IOleObject, site(c), object_out(c));
    } catch (...) {
      // An exception thrown while loading is turned into a failed result, so it ends in
      // kLoadFailed like any other refusal.
      hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
      c->object = nullptr;
      return kLoadFailed;
    }
    // Loaded content may turn out to be a link, which shows only by asking the object. Failure
    // just means an embedded object.
    if (c->link == nullptr)
      if (FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleLink, reinterpret_cast<void**>(&c->link))))
        c->link = nullptr;
    if (c->link != nullptr) KVOLECONTROL_SetUpLink(c);
    return KVOLECONTROL_ConnectObject(c, 0);
  }
  // Finding the stream was enough, so it is closed unread.
  marker->lpVtbl->Release(marker);
  c->ocx = 1;
  return KvOleLoadControl(c);
}

int32_t KvOleLoadControl(KVOLECONTROL* c) {
  KVOLECONTROL_DesignMode(c);
  int32_t code = KVOLECONTROL_PersistStorage(c, nullptr, nullptr, 0);
  if (code == 0) {
    CLSID clsid{};
    // Conversion supplies the class to create. When there is none to apply, the class id stored in
    // the storage is used, and the load fails only if that cannot be read either.
    if (FAILED(OleDoAutoConvert(c->persistence_storage, &clsid))) {
      STATSTG stat{};
      if (FAILED(c->persistence_storage->lpVtbl->Stat(c->persistence_storage, &stat, STATFLAG_NONAME))) code = kNoControlClass;
      clsid = stat.clsid;
    }
    if (code == 0) {
      HRESULT hr = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject, object_out(c));
      // A class no longer registered as a server still draws from its
      // stored presentation.
      if (hr == REGDB_E_CLASSNOTREG) {
        hr = OleCreateDefaultHandler(&clsid, nullptr, &IID_IOleObject, object_out(c));
        if (FAILED(hr)) code = kNoDefaultHandler;
      } else if (FAILED(hr)) {
        code = kControlCreateFailed;
      }
      if (FAILED(hr)) c->object = nullptr;
    }
  }
  if (code == 0) {
    DWORD status = 0;
    c->object->lpVtbl->GetMiscStatus(c->object, DVASPECT_CONTENT, &status);
    c->misc_status = status;
    // The site is given before the stored data is read, so the control can already consult its
    // container while loading.
    c->object->lpVtbl->SetClientSite(c->object, site(c));
    code = KVOLECONTROL_ReadControlData(c, nullptr, nullptr);
  }
  if (code == 0) code = KVOLECONTROL_ConnectObject(c, 0);
  // Negative codes alone set this status; a positive one is passed on without it.
  if (code < 0) c->status = 8;
  return code;
}

int32_t KvOleOpenStorageFile(KVOLECONTROL* c, const char* file, int32_t convert) {
  KVOLECONTROL_DesignMode(c);
  c->kind = 0;
  Wide path(c, file);
  if (path.text == nullptr) return kNoNameText;
  // A file that is not a compound file is accepted only with convert set. The conversion works on
  // the same file name, since that path is opened as a storage right afterwards.
  if (StgIsStorageFile(path.get()) != S_OK) {
    if (!convert) return kNotCompound;
    const int32_t converted = KVOLECONTROL_ConvertOle1File(c, file);
    if (converted != 0) return converted;
  }
  IStorage* storage = nullptr;
  if (FAILED(StgOpenStorage(path.get(), nullptr, kOpenMode, nullptr, 0, &storage))) return kOpenFailed;
  // The local reference is dropped after SetStorage, as KvOleLoadObject works from c->storage.
  KVOLECONTROL_SetStorage(c, storage);
  storage->lpVtbl->Release(storage);
  const int32_t code = KvOleLoadObject(c);
  // Positive answers from the load are flattened to 0, so callers see either 0 or a negative code.
  return code < 0 ? code : 0;
}

int32_t KvOleOpenSubStorage(KVOLECONTROL* c) {
  KVOLECONTROL_DesignMode(c);
  c->kind = 0;
  IStorage* parent = nullptr;
  const int32_t asked = KVOLECONTROL_GetStorageInterface(c, &parent);
  // Unlike KvOleMakeOwnStorage, a missing parent is an error here: there would be nothing to open
  // the element from.
  if (asked < 0) return asked == kNoParentStorage ? kNoParent : asked;
  if (parent == nullptr) return kNoParent;
  Wide name(c, KVOLECONTROL_Text(c->storage_element_name));
  IStorage* storage = nullptr;
  // If the name could not be allocated, the storage is not asked at all, and the failure runs
  // through the same release of parent and the same code as a failed open.
  const HRESULT hr = name.text != nullptr ? parent->lpVtbl->OpenStorage(parent, name.get(), nullptr, kOpenMode, nullptr, 0, &storage)
                                          : E_OUTOFMEMORY;
  parent->lpVtbl->Release(parent);
  if (FAILED(hr)) return kSubStorageFailed;
  KVOLECONTROL_SetStorage(c, storage);
  storage->lpVtbl->Release(storage);
  const int32_t code = KvOleLoadObject(c);
  return code < 0 ? code : 0;
}

int32_t KvOleCreateFromData(KVOLECONTROL* c, IDataObject* data, int32_t link) {
  KVOLECONTROL_DesignMode(c);
  // This is the kind requested; the object made below has the last word on it.
  c->kind = link ? 1 : 0;
  int32_t code = KvOleMakeOwnStorage(c);
  if (code != 0) return code;
  const HRESULT hr =
      link ? OleCreateLinkFromData(data, &IID_IOleObject, OLERENDER_DRAW, nullptr, site(c), c->storage, object_out(c))
           : OleCreateFromData(data, &IID_IOleObject, OLERENDER_DRAW, nullptr, site(c), c->storage, object_out(c));
  if (FAILED(hr)) {
    c->object = nullptr;
    drop_storage(c);
    return kFromDataFailed;
  }
  // Data offered for embedding may itself produce a link, in which case kind changes from 0 to 1.
  // The reverse is refused: a requested link without IOleLink is released, its storage dropped,
  // and kNotALink returned.
  if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleLink, reinterpret_cast<void**>(&c->link)))) {
    c->kind = 1;
  } else {
    c->link = nullptr;
    if (link) {
      c->object->lpVtbl->Release(c->object);
      c->object = nullptr;
      drop_storage(c);
      return kNotALink;
    }
  }
  return KVOLECONTROL_ConnectObject(c, 1);
}
