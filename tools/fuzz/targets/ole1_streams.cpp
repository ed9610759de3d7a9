// OLE 1 object images: the input read as an OLE 1 stream and converted into
// a storage in memory, which is then loaded as an object and drawn. The
// seeds' class is registered, so a well-formed image goes on past the
// reader into the storage writers.
#include "../fuzz_target.h"
#include "ole2.h"
#include "winreg.h"

namespace {

struct Input {
  OLESTREAM stream;
  const uint8_t* data;
  size_t size;
  size_t at;
};

DWORD CALLBACK get(LPOLESTREAM s, void* buffer, DWORD count) {
  auto* in = reinterpret_cast<Input*>(s);
  size_t n = in->size - in->at < count ? in->size - in->at : count;
  if (n) memcpy(buffer, in->data + in->at, n);
  in->at += n;
  return static_cast<DWORD>(n);
}
OLESTREAMVTBL kVtbl = {get, nullptr};

bool registered() {
  RegSetValueA(HKEY_CLASSES_ROOT, "KvTest.Sketch\\CLSID", REG_SZ, "{6B7C0201-4B56-11D2-9E31-0060084B5670}", 38);
  return true;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static bool once = registered();
  (void)once;
  Input in{{&kVtbl}, data, size, 0};
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  if (CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes) != S_OK) return 0;
  if (StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage) == S_OK) {
    if (SUCCEEDED(OleConvertOLESTREAMToIStorage(&in.stream, storage, nullptr))) {
      IOleObject* object = nullptr;
      if (OleLoad(storage, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)) == S_OK) {
        HDC dc = CreateCompatibleDC(nullptr);
        RECT r = {0, 0, 16, 16};
        OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, dc, &r);
        DeleteDC(dc);
        object->lpVtbl->Release(object);
      }
    }
    storage->lpVtbl->Release(storage);
  }
  bytes->lpVtbl->Release(bytes);
  return 0;
}
