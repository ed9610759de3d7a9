// Saving a control's object into a storage and the control's object data
// as memory images: a compound file in global memory, and as a script blob
// (a 32-bit length followed by the compound file's bytes). A blob that is no
// compound file is taken as an image of the first linking protocol's stream
// format and converted through a temporary file.
#include <string.h>

#include "core/api/obfield.h"
#include "ole/api/kvolecontrol.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

// An existing file or storage of the same name is replaced, and nobody else can open it while it
// is in use.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The clipboard format under which an ActiveX control writes its properties
// into a stream: the registry form of this class id.
constexpr CLSID kPropertyStreamClass = {0xFB8F0821, 0x0164, 0x101B, {0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

// The registered id is kept after the first success. A failure leaves it 0, so the next call tries
// again. The registry form of a class id has 38 characters, which fits the 64 bytes with its
// terminator.
CLIPFORMAT property_stream_format() {
  static CLIPFORMAT format = 0;
  if (format == 0) {
    LPOLESTR text = nullptr;
    if (SUCCEEDED(StringFromCLSID(&kPropertyStreamClass, &text))) {
      char name[64] = "";
      WideCharToMultiByte(CP_ACP, 0, text, -1, name, sizeof name, nullptr, nullptr);
      CoTaskMemFree(text);
      format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name));
    }
  }
  return format;
}

// Hands the stream to the object in the first format that works: the
// property-stream format, else the first stream format the object (or the
// registry for its class) lists in the direction.
bool pass_stream(IOleObject* object, IDataObject* data, IStream* stream, DWORD direction) {
  FORMATETC f{property_stream_format(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM m{};
  m.tymed = TYMED_ISTREAM;
  m.pstm = stream;
  // One call serves both directions: DATADIR_GET lets the object write into the stream, otherwise
  // the object reads from it. The stream stays the caller's either way, since SetData is told not
  // to release the medium.
  auto pass = [&](FORMATETC* format) {
    return direction == DATADIR_GET ? SUCCEEDED(data->lpVtbl->GetDataHere(data, format, &m))
                                    : SUCCEEDED(data->lpVtbl->SetData(data, format, &m, FALSE));
  };
  if (pass(&f)) return true;
  IEnumFORMATETC* formats = nullptr;
  HRESULT hr = data->lpVtbl->EnumFormatEtc(data, direction, reinterpret_cast<void**>(&formats));
  // OLE_S_USEREG is a success code that comes without an enumerator. If the class id cannot be had
  // either, hr still counts as success, and the null check on formats below is what skips the
  // loop.
  if (hr == OLE_S_USEREG) {
    CLSID clsid{};
    if (SUCCEEDED(object->lpVtbl->GetUserClassID(object, &clsid))) hr = OleRegEnumFormatEtc(&clsid, direction, &formats);
  }
  bool done = false;
  if (SUCCEEDED(hr) && formats != nullptr) {
    FORMATETC each{};
    ULONG got = 0;
    while (!done && formats->lpVtbl->Next(formats, 1, &each, &got) == S_OK && got == 1)
      if (each.tymed & TYMED_ISTREAM) {
        // A listed format may offer several media at once, but the medium passed is a stream, so
        // the request is narrowed to that. Only the first stream format is tried; the loop ends
        // after it even when the object refuses.
        each.tymed = TYMED_ISTREAM;
        done = pass(&each);
        break;
      }
    formats->lpVtbl->Release(formats);
  }
  return done;
}

// The first linking protocol's stream read from an open file.
struct FileStream {
  // Must stay the first member: file_get receives a pointer to it and casts that to the whole
  // structure to reach the file handle.
  OLESTREAM stream;
  HANDLE file;
};

// A failed read answers 0 bytes, and the converter sees any count below the requested size as the
// end of usable input.
DWORD CALLBACK file_get(LPOLESTREAM s, void* buffer, DWORD size) {
  DWORD got = 0;
  ReadFile(reinterpret_cast<FileStream*>(s)->file, buffer, size, &got, nullptr);
  return got;
}

// The second slot, for writing, is empty because this stream is only the source of a conversion.
OLESTREAMVTBL kFileStreamVtbl = {file_get, nullptr};

void forget_storage(KVOLECONTROL* c) { KVOLECONTROL_SetStorage(c, nullptr); }

}  // namespace

// A null target or object means the control's own. The code is -6193 when the object has no
// IDataObject, and -6213 when a target or object is missing, the stream cannot be created or no
// stream format is accepted. In that last case the new stream remains in the storage.
int32_t KVOLECONTROL_WriteControlData(KVOLECONTROL* c, IStorage* target, IOleObject* object) {
  if (target == nullptr) target = c->storage;
  if (object == nullptr) object = c->object;
  if (target == nullptr || object == nullptr) return -6213;
  // An existing stream is replaced, so that a later save writes new data.
  IStream* stream = nullptr;
  if (FAILED(target->lpVtbl->CreateStream(target, KVOLE_CONTROL_STREAM, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                          0, &stream)))
    return -6213;
  IDataObject* data = nullptr;
  int32_t code = 0;
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(&data))))
    code = -6193;
  else if (!pass_stream(object, data, stream, DATADIR_GET))
    code = -6213;
  if (data != nullptr) data->lpVtbl->Release(data);
  stream->lpVtbl->Release(stream);
  return code;
}

// The counterpart of KVOLECONTROL_WriteControlData, with the same defaults for null arguments. It
// answers 0 in every case, so the result does not tell whether the object took any properties.
int32_t KVOLECONTROL_ReadControlData(KVOLECONTROL* c, IStorage* source, IOleObject* object) {
  if (source == nullptr) source = c->storage;
  if (object == nullptr) object = c->object;
  IStream* stream = nullptr;
  IDataObject* data = nullptr;
  bool taken = false;
  // The steps depend on each other and stop at the first failure; each interface is released on
  // its own below, because either may be missing.
  if (source != nullptr && object != nullptr &&
      SUCCEEDED(source->lpVtbl->OpenStream(source, KVOLE_CONTROL_STREAM, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           &stream)) &&
      SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(&data))))
    taken = pass_stream(object, data, stream, DATADIR_SET);
  if (data != nullptr) data->lpVtbl->Release(data);
  if (stream != nullptr) stream->lpVtbl->Release(stream);
  // When the marker stream is absent or refused, the object is loaded from the control's
  // persistence storage instead, if there is one.
  if (!taken && c->persistence_storage != nullptr && object != nullptr) {
    IPersistStorage* persist = nullptr;
    if (SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
      persist->lpVtbl->Load(persist, c->persistence_storage);
      persist->lpVtbl->Release(persist);
    }
  }
  return 0;
}

// An ActiveX control is first saved into its data sub-storage; when that does not succeed, and for
// every other object, OleSave writes straight into the target. The variable committed follows the
// storage that received the object and decides what is committed at the end.
int32_t KVOLECONTROL_SaveInto(KVOLECONTROL* c, IStorage* target, IOleObject* object, BOOL same_as_load) {
  // The former value is put back on both ways out, so a save running inside another guarded
  // operation does not clear the outer guard.
  const uint32_t guard = c->extent_guard;
  c->extent_guard = 1;
  if (target == nullptr) target = c->storage;
  if (object == nullptr) object = c->object;
  // Nothing to save counts as success. An empty control saved to global memory therefore gives a
  // compound file without an object, not an error.
  if (object == nullptr || target == nullptr) {
    c->extent_guard = guard;
    return 0;
  }
  int32_t code = 0;
  bool saved = false;
  IStorage* committed = target;
  IStorage* sub = nullptr;
  if (c->ocx) {
    // The properties go into the marker stream (a control that cannot
    // write them leaves the stream empty), the control itself into its
    // data sub-storage.
    KVOLECONTROL_WriteControlData(c, target, object);
    IPersistStorage* persist = nullptr;
    CLSID clsid{};
    object->lpVtbl->GetUserClassID(object, &clsid);
    // For a foreign target the sub-storage is asked for with 0 first and with 1 only if that
    // fails. For the control's own storage the one already held is used, with an added reference
    // that balances the release at the end.
    if (target != c->storage) {
      if (KVOLECONTROL_PersistStorage(c, target, &sub, 0) != 0) KVOLECONTROL_PersistStorage(c, target, &sub, 1);
    } else if (c->persistence_storage != nullptr) {
      sub = c->persistence_storage;
      sub->lpVtbl->AddRef(sub);
    }
    if (sub != nullptr &&
        SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
      // The last argument tells the object whether it is being saved into the storage it was
      // loaded from, which holds only when sub is the control's persistence storage.
      saved = SUCCEEDED(persist->lpVtbl->Save(persist, sub, sub == c->persistence_storage));
      // After Save an object may not write to its storage until SaveCompleted is called; null
      // means it keeps the storage it has.
      if (saved) persist->lpVtbl->SaveCompleted(persist, nullptr);
      persist->lpVtbl->Release(persist);
      WriteClassStg(sub, &clsid);
      // The image's root names the control's class as an embedding's does.
      WriteClassStg(target, &clsid);
      committed = sub;
    }
  }
  // Reached by objects that are not ActiveX controls and by an ActiveX control whose own save
  // failed or that has no sub-storage or IPersistStorage.
  if (!saved) {
    committed = target;
    IPersistStorage* persist = nullptr;
    if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
      code = -6027;
    } else {
      // The view state goes in before OleSave and the commit below, so it is stored with the same
      // save. Failing to create its stream does not fail the save.
      if (c->display_type == 2 && !c->design_mode && c->document_view != nullptr) {
        IStream* view = nullptr;
        if (KVOLECONTROL_CreateDocumentStream(c, target, &view) == 0) {
          c->document_view->lpVtbl->SaveViewState(c->document_view, view);
          view->lpVtbl->Release(view);
        }
      }
      const HRESULT hr = OleSave(persist, target, same_as_load);
      // E_NOTIMPL and E_UNEXPECTED are accepted as a finished save and still lead to the commit;
      // any other failure gives -6028 and leaves the target uncommitted here.
      if (hr == S_OK || hr == E_NOTIMPL || hr == E_UNEXPECTED)
        persist->lpVtbl->SaveCompleted(persist, nullptr);
      else
        code = -6028;
      persist->lpVtbl->Release(persist);
    }
  }
  if (code == 0) committed->lpVtbl->Commit(committed, STGC_DEFAULT);
  if (sub != nullptr) {
    if (committed != sub) sub->lpVtbl->Commit(sub, STGC_DEFAULT);
    sub->lpVtbl->Release(sub);
    // The target is committed after its sub-storage, because an inner commit only reaches the
    // parent, whose own commit then makes it lasting.
    if (code == 0 && committed == sub) target->lpVtbl->Commit(target, STGC_DEFAULT);
  }
  c->extent_guard = guard;
  return code;
}

// A null handle on entry makes the system allocate the block. Apart from the two early failures,
// the handle is set even when the save itself fails, so callers have to free it on an error as
// well, as KvOleSaveToBlob does.
int32_t KvOleSaveToGlobal(KVOLECONTROL* c, HGLOBAL* handle) {
  ILockBytes* bytes = nullptr;
  // FALSE keeps the block alive when the byte array is released, which is what lets it be handed
  // to the caller.
  if (FAILED(CreateILockBytesOnHGlobal(*handle, FALSE, &bytes))) return -6132;
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfileOnILockBytes(bytes, kCreateMode, 0, &storage))) {
    bytes->lpVtbl->Release(bytes);
    return -6133;
  }
  const int32_t code = KVOLECONTROL_SaveInto(c, storage, nullptr, FALSE);
  storage->lpVtbl->Release(storage);
  // Fetched only now, since the block may have been reallocated while the file grew, and after the
  // storage was released, so that its data is complete.
  GetHGlobalFromILockBytes(bytes, handle);
  bytes->lpVtbl->Release(bytes);
  return code;
}

int32_t KvOleSaveToBlob(KVOLECONTROL* c, obThis* session, void** out) {
  *out = nullptr;
  HGLOBAL block = nullptr;
  int32_t code = KvOleSaveToGlobal(c, &block);
  if (code != 0) {
    if (block != nullptr) GlobalFree(block);
    return code;
  }
  // This is the size of the allocated block, which the system may have rounded up, so the blob can
  // be a little longer than the data asked for.
  const SIZE_T size = GlobalSize(block);
  const void* locked = GlobalLock(block);
  if (locked == nullptr) {
    GlobalFree(block);
    return -6134;
  }
  auto* blob = static_cast<uint8_t*>(ob_alloc_blob(session, static_cast<uint32_t>(size)));
  // The first 4 bytes belong to the length, so the compound file starts behind them. The global
  // block is freed below whether or not the blob could be allocated, and a missing blob gives
  // -6190.
  if (blob != nullptr) memcpy(blob + 4, locked, size);
  GlobalUnlock(block);
  GlobalFree(block);
  *out = blob;
  return blob != nullptr ? 0 : -6190;
}

// Takes over the handle in every case, so callers must not free or use it afterwards.
int32_t KvOleLoadFromGlobal(KVOLECONTROL* c, HGLOBAL handle) {
  ILockBytes* bytes = nullptr;
  // TRUE makes the byte array free the block with its last reference. If the array cannot be made,
  // nobody else would free the block, hence the explicit call.
  if (FAILED(CreateILockBytesOnHGlobal(handle, TRUE, &bytes))) {
    GlobalFree(handle);
    return -6129;
  }
  if (FAILED(StgIsStorageILockBytes(bytes))) {
    bytes->lpVtbl->Release(bytes);
    return -6130;
  }
  IStorage* storage = nullptr;
  const HRESULT hr = StgOpenStorageOnILockBytes(bytes, nullptr, kOpenMode, nullptr, 0, &storage);
  // An opened storage holds its own reference to the byte array, so the block lives exactly as
  // long as it is needed; if opening failed, this release frees it.
  bytes->lpVtbl->Release(bytes);
  if (FAILED(hr)) return -6131;
  KVOLECONTROL_DesignMode(c);
  c->kind = 0;
  KVOLECONTROL_SetStorage(c, storage);
  storage->lpVtbl->Release(storage);
  const int32_t code = KvOleLoadObject(c);
  // A failed load leaves neither a half-made object nor the storage attached. Codes that are not
  // negative are answered as 0, the value KvOleLoadFromBlob tests for.
  if (code < 0) {
    KVOLECONTROL_ReleaseObject(c);
    forget_storage(c);
    return code;
  }
  return 0;
}

namespace {

// A new movable block holding the bytes; null when it cannot be made.
HGLOBAL block_of(const void* bytes, uint32_t size, int32_t* code) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  if (block == nullptr) {
    *code = -6125;
    return nullptr;
  }
  void* locked = GlobalLock(block);
  if (locked == nullptr) {
    GlobalFree(block);
    *code = -6126;
    return nullptr;
  }
  if (size > 0) memcpy(locked, bytes, size);
  GlobalUnlock(block);
  return block;
}

// CREATE_ALWAYS empties the file, which GetTempFileNameA has already created by then. A short
// write counts as failure, so a truncated image is never converted.
bool write_file(const char* name, const void* bytes, uint32_t size) {
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
  return ok && written == size;
}

// A file that cannot be opened gives -4126; a failed size query, allocation, lock or incomplete
// read gives -6125.
HGLOBAL read_file(const char* name, int32_t* code) {
  HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *code = -4126;
    return nullptr;
  }
  const DWORD size = GetFileSize(file, nullptr);
  HGLOBAL block = size != INVALID_FILE_SIZE ? GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size) : nullptr;
  void* locked = block != nullptr ? GlobalLock(block) : nullptr;
  DWORD got = 0;
  // Each earlier step leaves a null behind when it fails, so this one branch can clean up after
  // all of them.
  if (locked == nullptr || !ReadFile(file, locked, size, &got, nullptr) || got != size) {
    if (locked != nullptr) GlobalUnlock(block);
    if (block != nullptr) GlobalFree(block);
    CloseHandle(file);
    *code = -6125;
    return nullptr;
  }
  GlobalUnlock(block);
  CloseHandle(file);
  return block;
}

}  // namespace

// Converts the file in place: the stream is read into a temporary storage, which is then copied
// over a new compound file of the same name. Failures up to the conversion itself leave the file's
// contents untouched.
int32_t KVOLECONTROL_ConvertOle1File(KVOLECONTROL* c, const char* name) {
  FileStream source{{&kFileStreamVtbl}, CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (source.file == INVALID_HANDLE_VALUE) return -4126;
  IStorage* temporary = nullptr;
  if (FAILED(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | kCreateMode, 0, &temporary))) {
    CloseHandle(source.file);
    return -6087;
  }
  const HRESULT hr = OleConvertOLESTREAMToIStorage(&source.stream, temporary, nullptr);
  // Closed before the result is looked at, because the same name is created again below with
  // exclusive access.
  CloseHandle(source.file);
  if (FAILED(hr)) {
    temporary->lpVtbl->Release(temporary);
    return -4058;
  }
  WCHAR* wide = kvstg_strtounicodedup(c->pool, name, c->sub);
  IStorage* file = nullptr;
  int32_t code = 0;
  // One code, -6088, covers both a name that could not be widened and a file that could not be
  // created.
  if (wide == nullptr || FAILED(StgCreateDocfile(reinterpret_cast<LPCOLESTR>(wide), kCreateMode, 0, &file)))
    code = -6088;
  else if (FAILED(temporary->lpVtbl->CopyTo(temporary, 0, nullptr, nullptr, file)))
    code = -6089;
  // Releasing the storage closes the file, which KvOleLoadFromBlob needs in order to read it back
  // and delete it.
  if (file != nullptr) file->lpVtbl->Release(file);
  temporary->lpVtbl->Release(temporary);
  if (wide != nullptr) kvstg_fee(c->pool, wide);
  return code;
}

// The blob must hold at least 4 bytes plus the length they state, for nothing here can check its
// real size. A prefix of 3, 0, 0, 0 means the three bytes that follow.
int32_t KvOleLoadFromBlob(KVOLECONTROL* c, const void* blob) {
  uint32_t size = 0;
  memcpy(&size, blob, sizeof size);
  const uint8_t* bytes = static_cast<const uint8_t*>(blob) + 4;
  int32_t code = 0;
  HGLOBAL block = block_of(bytes, size, &code);
  if (block == nullptr) return code;
  // The block is given away here, so the fallback below writes its file from the caller's bytes
  // and not from the block.
  code = KvOleLoadFromGlobal(c, block);
  if (code == 0) return 0;
  // Not a compound file: an image of the older stream format, converted in
  // a temporary file of the platform's (exclusive, owner-only) that goes
  // again whatever the outcome.
  char directory[128] = "", name[MAX_PATH] = "";
  // With a unique number of 0 the name is chosen and the file created at once. If that fails, or
  // the bytes cannot be written, the code of the first load is the answer.
  if (GetTempPathA(sizeof directory, directory) == 0 || GetTempFileNameA(directory, "KVO", 0, name) == 0) return code;
  if (write_file(name, bytes, size)) {
    code = KVOLECONTROL_ConvertOle1File(c, name);
    if (code == 0) {
      // Either read_file sets the code itself, or the converted block passes to the second load,
      // whose result becomes the answer.
      HGLOBAL converted = read_file(name, &code);
      if (converted != nullptr) code = KvOleLoadFromGlobal(c, converted);
    }
  }
  // Every handle to the file is closed by now, so it can be deleted after a failed write,
  // conversion or load as well.
  DeleteFileA(name);
  return code;
}
