// Data between a script and a control's object: getting and setting data
// of a clipboard format, the object's interfaces, the link's source name and
// update option, the connection of the control's automation client, the
// user type name, and the storages and streams the control keeps inside the
// object's storage.
#include <string.h>

#include "core/api/obfield.h"
#include "kvcrt.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

// The help and interface answers share the number -6141, so a caller has to know which method gave
// it.
constexpr int32_t kNoObject = -4105, kNoControlObject = -4008, kOle1Class = -4135, kNoSource = -6248,
                  kNoDispatch = -6204, kNoTypeName = -6123, kNoAllocator = -6164, kNoLinkText = -4143,
                  kNoHelpFile = -6141, kHelpFailed = -6119,
                  kNoInterface = -6141, kNoStorage = -6207, kStreamFailed = -6208;

// Content aspect, all of the data (index -1), and a global block as the only medium. The getters
// and set_data call GlobalSize, GlobalLock and GlobalFree on the handle, which no other medium
// would allow.
FORMATETC transfer_format(uint32_t format) { return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// The object started for one request and closed again after it.
struct Running {
  IOleObject* object;
  bool started = false;
  explicit Running(IOleObject* o) : object(o) {
    // An object that already runs, or that fails to start, leaves started false, so the destructor
    // closes only what this request started.
    if (!OleIsRunning(object)) started = SUCCEEDED(KVOLECONTROL_RunWaiting(reinterpret_cast<IUnknown*>(object)));
  }
  ~Running() {
    if (!started) return;
    // An exception that left a destructor would end the process, so one thrown by the close is
    // dropped here.
    try {
      object->lpVtbl->Close(object, OLECLOSE_SAVEIFDIRTY);
    } catch (...) {
    }
  }
};

// The data of a format as a global block with its size; the medium is the
// caller's to release.
int32_t get_data(KVOLECONTROL* c, uint32_t format, STGMEDIUM* medium) {
  IDataObject* data = nullptr;
  if (c->object == nullptr ||
      FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(&data))))
    return -6193;
  // Declared after the interface query, so the early return above starts nothing. The destructor
  // closes the object at the end of the function, after the data interface has been released.
  Running running(c->object);
  FORMATETC f = transfer_format(format);
  HRESULT hr;
  try {
    hr = data->lpVtbl->GetData(data, &f, medium);
  } catch (...) {
    // A server that throws is treated like one that refuses the format: the caller gets -6194 and
    // has no medium to release.
    hr = E_UNEXPECTED;
  }
  data->lpVtbl->Release(data);
  return FAILED(hr) ? -6194 : 0;
}

int32_t set_data(KVOLECONTROL* c, uint32_t format, uint32_t size, const void* bytes) {
  if (c->object == nullptr) return -6185;
  // Closing saves a changed object, so data set into an object started here goes through its save
  // before it stops. The early return below closes it too.
  Running running(c->object);
  IDataObject* data = nullptr;
  if (FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(&data))))
    return -6185;
  int32_t code = 0;
  HGLOBAL block = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE | GMEM_NOCOMPACT, size);
  void* locked = block != nullptr ? GlobalLock(block) : nullptr;
  if (block == nullptr) {
    code = -6186;
  } else if (locked == nullptr) {
    code = -6187;
  } else {
    if (size > 0) memcpy(locked, bytes, size);
    GlobalUnlock(block);
    FORMATETC f = transfer_format(format);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    // FALSE keeps the block with this function, which is why it is freed below whether or not the
    // object took the data. TRUE would hand it to the object and make that a double free.
    if (FAILED(data->lpVtbl->SetData(data, &f, &medium, FALSE)))
      code = -6188;
    else
      c->object->lpVtbl->Update(c->object);
  }
  data->lpVtbl->Release(data);
  if (block != nullptr) GlobalFree(block);
  return code;
}

// A multibyte copy of a 16-bit text into a buffer of `capacity` bytes,
// always terminated and never cut inside a double-byte character.
void put_text(const OLECHAR* wide, char* buffer, uint32_t capacity) {
  // With no room even for the terminator nothing is written; capacity - 1 further down would
  // otherwise wrap to a huge limit.
  if (capacity == 0) return;
  // With a length of -1 the count includes the terminating zero. A failed conversion answers 0,
  // which leaves the one-byte empty text set up below.
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  char* whole = static_cast<char*>(malloc(needed > 0 ? needed : 1));
  whole[0] = 0;
  if (needed > 0) WideCharToMultiByte(CP_ACP, 0, wide, -1, whole, needed, nullptr, nullptr);
  uint32_t used = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(whole); *p != 0;) {
    // A lead byte directly before the terminator counts as a single byte, so the walk can't step
    // over the end of the text.
    const uint32_t step = IsDBCSLeadByte(*p) && p[1] != 0 ? 2 : 1;
    // One byte stays reserved for the zero. With a capacity of 4, the text "ab" plus a double-byte
    // character stops at used 2, because 2 + 2 exceeds 3, and the buffer gets "ab".
    if (used + step > capacity - 1) break;
    used += step;
    p += step;
  }
  memcpy(buffer, whole, used);
  buffer[used] = 0;
  free(whole);
}

}  // namespace

// On success the blob comes from the session and holds the data from its fifth byte on, the layout
// SetDataBlob reads. Any failure leaves *out null.
int32_t KVOLECONTROL_GetDataBlob(KVOLECONTROL* c, obThis* session, uint32_t format, void** out) {
  *out = nullptr;
  STGMEDIUM medium{};
  int32_t code = get_data(c, format, &medium);
  if (code != 0) return code;
  const SIZE_T size = GlobalSize(medium.hGlobal);
  // An empty block has nothing to lock.
  const void* bytes = size > 0 ? GlobalLock(medium.hGlobal) : "";
  if (bytes == nullptr) {
    code = -6189;
  } else {
    auto* blob = static_cast<uint8_t*>(ob_alloc_blob(session, static_cast<uint32_t>(size)));
    if (blob == nullptr)
      code = -6190;
    else
      memcpy(blob + 4, bytes, size);
    *out = blob;
    // Unlocks only what was locked: for an empty block, bytes points to a literal.
    if (size > 0) GlobalUnlock(medium.hGlobal);
  }
  // Runs on the failed paths as well, since get_data hands over the medium once it answers 0.
  ReleaseStgMedium(&medium);
  return code;
}

// Copies the whole block and adds a zero of its own, so the text ends even if the server's data
// has no terminator. If the data has one, readers stop there.
int32_t KVOLECONTROL_GetDataString(KVOLECONTROL* c, obThis* session, uint32_t format, char** out) {
  *out = nullptr;
  STGMEDIUM medium{};
  int32_t code = get_data(c, format, &medium);
  if (code != 0) return code;
  const SIZE_T size = GlobalSize(medium.hGlobal);
  const char* bytes = size > 0 ? static_cast<const char*>(GlobalLock(medium.hGlobal)) : "";
  if (bytes == nullptr) {
    code = -6191;
  } else {
    char* text = ob_alloc_string(session, static_cast<uint32_t>(size) + 1);
    if (text == nullptr) {
      code = -6192;
    } else {
      memcpy(text, bytes, size);
      text[size] = 0;
    }
    *out = text;
    if (size > 0) GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return code;
}

// The blob begins with a four-byte length that doesn't count itself: a length of 3 sends the three
// bytes at offsets 4 to 6. The pointer must not be null.
int32_t KVOLECONTROL_SetDataBlob(KVOLECONTROL* c, uint32_t format, const void* blob) {
  uint32_t size = 0;
  memcpy(&size, blob, sizeof size);
  return set_data(c, format, size, static_cast<const uint8_t*>(blob) + 4);
}

int32_t KVOLECONTROL_SetDataString(KVOLECONTROL* c, uint32_t format, const char* text) {
  // The length leaves out the terminating zero, so "abc" is sent as 3 bytes.
  return set_data(c, format, static_cast<uint32_t>(strlen(text)), text);
}

int32_t KVOLECONTROL_GetIUnknown(KVOLECONTROL* c, IUnknown** out) {
  *out = nullptr;
  if (c->object == nullptr) return kNoObject;
  // The caller gets a reference of its own and has to release it.
  c->object->lpVtbl->AddRef(c->object);
  *out = reinterpret_cast<IUnknown*>(c->object);
  return 0;
}

int32_t KVOLECONTROL_GetOleIDataObject(KVOLECONTROL* c, IDataObject** out) {
  *out = nullptr;
  if (c->object == nullptr) return kNoControlObject;
  return FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(out)))
             ? kNoInterface
             : 0;
}

// Without a link, or when the link can't name its source, the answer is 0 with an empty string.
// Only a failed conversion of a name that was found is an error.
int32_t KVOLECONTROL_GetLinkItem(KVOLECONTROL* c, obThis* session, char** out) {
  *out = nullptr;
  char* name = nullptr;
  if (c->link != nullptr) {
    LPOLESTR wide = nullptr;
    if (SUCCEEDED(c->link->lpVtbl->GetSourceDisplayName(c->link, &wide)) && wide != nullptr) {
      name = kvstg_unicodetostrdup(c->pool, reinterpret_cast<const WCHAR*>(wide), c->sub);
      CoTaskMemFree(wide);
      if (name == nullptr) return kNoLinkText;
    }
  }
  *out = ob_dup_string(session, name != nullptr ? name : "");
  // The converted name belongs to the control's pool and is given back once the session has its
  // copy.
  if (name != nullptr) kvstg_fee(c->pool, name);
  return 0;
}

// Needs an object unless the link is already held. An object without IOleLink is no error: it
// answers 0 and the kind stays as it was. A link found here is kept in c->link for GetLinkItem and
// ConnectAutomation.
int32_t KVOLECONTROL_SetUpLink(KVOLECONTROL* c) {
  if (c->link == nullptr &&
      FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleLink, reinterpret_cast<void**>(&c->link)))) {
    c->link = nullptr;
    return 0;
  }
  c->kind = 1;
  // Zero is neither of the two wanted options, so if the link doesn't report its option, the
  // wanted one is still set.
  DWORD option = 0;
  c->link->lpVtbl->GetUpdateOptions(c->link, &option);
  // A nonzero option means updating on request only; zero means automatic updating, which also
  // calls the links update below.
  const DWORD wanted = c->link_update_option != 0 ? OLEUPDATE_ONCALL : OLEUPDATE_ALWAYS;
  if (option != wanted) c->link->lpVtbl->SetUpdateOptions(c->link, wanted);
  if (wanted == OLEUPDATE_ALWAYS) KVOLECONTROL_UpdateLinksDialog(c);
  return 0;
}

// Starts the object if needed and attaches its IDispatch to a disconnected automation client. The
// object is started even when there is no client or it is not disconnected, and both cases answer
// 0. OLE 1 classes are refused before anything is started.
int32_t KVOLECONTROL_ConnectAutomation(KVOLECONTROL* c) {
  if (c->object == nullptr) return kNoObject;
  CLSID clsid{};
  if (SUCCEEDED(c->object->lpVtbl->GetUserClassID(c->object, &clsid)) && CoIsOle1Class(&clsid)) return kOle1Class;
  if (!OleIsRunning(c->object)) KVOLECONTROL_RunWaiting(reinterpret_cast<IUnknown*>(c->object));
  KvOleDispatcher* client = c->automation;
  if (client == nullptr || client->state != KVOLE_DISPATCHER_DISCONNECTED) return 0;
  IUnknown* source = nullptr;
  // For a link, the automation interface is wanted from the bound source itself; an unbound link
  // leaves source null and falls back to the control's object.
  if (c->link != nullptr) c->link->lpVtbl->GetBoundSource(c->link, &source);
  if (source == nullptr) {
    source = reinterpret_cast<IUnknown*>(c->object);
    // Matches the reference GetBoundSource returns, so the one release below fits both ways of
    // getting the source.
    source->lpVtbl->AddRef(source);
  }
  IDispatch* dispatch = nullptr;
  const HRESULT hr = source->lpVtbl->QueryInterface(source, &IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  source->lpVtbl->Release(source);
  if (FAILED(hr) || dispatch == nullptr) return kNoDispatch;
  KvOleDispatcher_AttachDispatch(client, dispatch);
  dispatch->lpVtbl->Release(dispatch);
  return 0;
}

// The help of the object's class: the help file and context that the
// class's type information documents, shown by WinHelpA for the window the
// caller names.
int32_t KVOLECONTROL_RunHelp(KVOLECONTROL* c, uint32_t window) {
  QMCPPSTRING clsid{};
  int32_t answer = KVOLECONTROL_ClassIdText(c, &clsid);
  if (answer != 0) return answer;
  ITypeLib* library = nullptr;
  answer = KVOLE_LoadRegTypeLibFromCLSIDText(clsid.text, &library);
  CLSID id{};
  WCHAR wide_id[40] = {};
  // A class id in braces has 38 ASCII characters, so widening each one is enough. The limit of 39
  // leaves the last element zero. This has to come before the text is freed.
  for (int i = 0; i < 39 && clsid.text[i]; ++i) wide_id[i] = static_cast<WCHAR>(clsid.text[i]);
  QMCPPSTRING_Free(c, &clsid);
  if (answer != 0) return answer;
  ITypeInfo* info = nullptr;
  const bool found = SUCCEEDED(CLSIDFromString(wide_id, &id)) &&
                     SUCCEEDED(library->lpVtbl->GetTypeInfoOfGuid(library, &id, &info)) && info;
  // Released before the result is tested, so both outcomes give the library back; info holds its
  // own reference.
  library->lpVtbl->Release(library);
  if (!found) return KVOLE_E_TYPELIB_LOAD;
  BSTR file = nullptr;
  DWORD context = 0;
  // MEMBERID_NIL asks for the documentation of the type itself, not of one of its members.
  const HRESULT hr = info->lpVtbl->GetDocumentation(info, MEMBERID_NIL, nullptr, nullptr, &context, &file);
  info->lpVtbl->Release(info);
  char* text = nullptr;
  if (SUCCEEDED(hr) && file && *file) {
    const int size = WideCharToMultiByte(CP_ACP, 0, file, -1, nullptr, 0, nullptr, nullptr);
    // The size includes the terminator, so 1 would be an empty name and 0 a failed conversion;
    // both leave text null and answer kNoHelpFile.
    if (size > 1) text = static_cast<char*>(kvstg_alc(c->pool, static_cast<uint32_t>(size), c->sub));
    if (text) WideCharToMultiByte(CP_ACP, 0, file, -1, text, size, nullptr, nullptr);
  }
  SysFreeString(file);
  if (!text) return kNoHelpFile;
  const BOOL shown = WinHelpA(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), text, HELP_CONTEXT, context);
  kvstg_fee(c->pool, text);
  return shown ? 0 : kHelpFailed;
}

// A null buffer only tests whether the object has a type name. A name too long for the buffer is
// cut by put_text and still answers 0.
int32_t KVOLECONTROL_UserClassName(KVOLECONTROL* c, char* buffer, uint32_t size) {
  if (c->object == nullptr) return E_FAIL;
  LPOLESTR wide = nullptr;
  if (FAILED(c->object->lpVtbl->GetUserType(c->object, USERCLASSTYPE_FULL, &wide)) || wide == nullptr)
    return kNoTypeName;
  if (buffer != nullptr) put_text(wide, buffer, size);
  // The name was allocated by the object with the COM task allocator, so it must be freed through
  // that one and not with free.
  IMalloc* allocator = nullptr;
  if (FAILED(CoGetMalloc(1, &allocator)) || allocator == nullptr) return kNoAllocator;
  allocator->lpVtbl->Free(allocator, wide);
  allocator->lpVtbl->Release(allocator);
  return 0;
}

int32_t KVOLECONTROL_OpenDocumentStream(KVOLECONTROL* c) {
  if (c->storage == nullptr) return kNoStorage;
  // The old stream goes first: streams are opened for exclusive use, so one still open would make
  // the new open fail.
  if (c->document_stream != nullptr) c->document_stream->lpVtbl->Release(c->document_stream);
  c->document_stream = nullptr;
  HRESULT hr = c->storage->lpVtbl->OpenStream(c->storage, KVOLE_DOCUMENT_STREAM, nullptr,
                                              STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &c->document_stream);
  // Only a missing stream is created; other failures are reported. An existing stream is open for
  // reading, a new one for reading and writing.
  if (hr == STG_E_FILENOTFOUND) return KVOLECONTROL_CreateDocumentStream(c, c->storage, &c->document_stream);
  return FAILED(hr) ? kStreamFailed : 0;
}

int32_t KVOLECONTROL_CreateDocumentStream(KVOLECONTROL*, IStorage* storage, IStream** out) {
  if (storage == nullptr) return kNoStorage;
  // STGM_CREATE replaces an existing stream of that name, so its content is lost.
  return FAILED(storage->lpVtbl->CreateStream(storage, KVOLE_DOCUMENT_STREAM,
                                              STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, out))
             ? kStreamFailed
             : 0;
}

// A null parent stands for the control's own storage, and a null out puts the result into
// c->persistence_storage. With create set, an existing storage of that name is replaced; otherwise
// it must exist already.
int32_t KVOLECONTROL_PersistStorage(KVOLECONTROL* c, IStorage* parent, IStorage** out, int32_t create) {
  if (parent == nullptr) parent = c->storage;
  if (parent == nullptr) return kNoStorage;
  IStorage** target = out != nullptr ? out : &c->persistence_storage;
  HRESULT hr;
  if (create)
    hr = parent->lpVtbl->CreateStorage(parent, KVOLE_CONTROL_STORAGE, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                       0, 0, target);
  else
    hr = parent->lpVtbl->OpenStorage(parent, KVOLE_CONTROL_STORAGE, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                     nullptr, 0, target);
  return FAILED(hr) ? kStreamFailed : 0;
}

int32_t KVOLECONTROL_CreateObjectStorage(KVOLECONTROL* c, IStorage* parent) {
  IStorage* made = nullptr;
  if (parent == nullptr) {
    // Without a name the system makes a temporary file, which the delete flag removes on the last
    // release. Nothing in this storage lasts unless it is saved elsewhere.
    if (FAILED(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                &made)))
      return -6167;
  } else {
    WCHAR* name = kvstg_strtounicodedup(c->pool, KVOLECONTROL_Text(c->storage_element_name), c->sub);
    const HRESULT hr = name != nullptr ? parent->lpVtbl->CreateStorage(parent, reinterpret_cast<LPCOLESTR>(name),
                                                                       STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                                                       0, 0, &made)
                                       : E_OUTOFMEMORY;
    if (name != nullptr) kvstg_fee(c->pool, name);
    if (FAILED(hr)) return -6166;
  }
  KVOLECONTROL_SetStorage(c, made);
  // Drops the reference from the creation; from here on the storage is held through the control.
  made->lpVtbl->Release(made);
  return 0;
}


// Starting a server can take long, so the wait cursor is shown meanwhile. The previous cursor
// returns whether or not the start succeeds.
HRESULT KVOLECONTROL_RunWaiting(IUnknown* object) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const HRESULT hr = OleRun(object);
  SetCursor(previous);
  return hr;
}

// The site's reply is received but not passed on, so callers can't learn of a refusal. Without a
// site nothing happens.
void KVOLECONTROL_SiteNotify(KVOLECONTROL* c, uint32_t number) {
  int32_t refused = 0;
  if (c->site != nullptr) c->site->lpVtbl->NotifyContainer[0](c->site, number, &refused);
}

