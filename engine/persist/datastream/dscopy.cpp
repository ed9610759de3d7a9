// The rows of one report file copied into another: "data" byte for byte,
// the child rows' "neststg" (and, between open storages, the child
// definitions' "rzstg" and the OLE data's "olestg") as whole storages.
// A copy that fails leaves the destination an empty data section, so that
// it still is a whole report file.
#include <string.h>

#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "persist/api/rzelements.h"

using namespace rzstg;

namespace {

// "data" of the source into a new "data" of the destination.
bool copy_data(IStorage* to, IStorage* from, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  IStream* out = create_stream(to, "data");
  IStream* in = out ? open_stream(from, "data", kOpenRead) : nullptr;
  DWORD length = 0;
  bool ok = in && stream_length(in, &length);
  void* bytes = ok && length ? kvstg_alc(pool, length, sub) : nullptr;
  if (length && !bytes) ok = false;
  if (ok && length) {
    ULONG got = 0, put = 0;
    ok = in->lpVtbl->Read(in, bytes, length, &got) == S_OK && got == length &&
         out->lpVtbl->Write(out, bytes, length, &put) == S_OK && put == length;
  }
  if (bytes) kvstg_fee(pool, bytes);
  release(in);
  release(out);
  return ok;
}

// The storage name of the source, when it has one, into a new one of the
// destination.
bool copy_storage(IStorage* to, IStorage* from, const char* name) {
  IStorage* in = open_storage(from, name, kOpenRead);
  if (!in) return true;
  IStorage* out = create_storage(to, name);
  const bool ok = out && in->lpVtbl->CopyTo(in, 0, nullptr, nullptr, out) == S_OK;
  release(out);
  release(in);
  return ok;
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzSaveDataCopy(const WCHAR* destination, const WCHAR* source, KVSTG_POOL* pool,
                                                 KVSTG_SUBPOOL* sub) {
  if (!destination || !source) return RZ_DS_NO_CONTROL;
  IStorage* to = nullptr;
  if (KVStgOpenStorage(destination, nullptr, kOpenUpdate, nullptr, 0, &to) != S_OK || !to) return RZ_DS_FAILED;
  IStorage* from = nullptr;
  bool ok = KVStgOpenStorage(source, nullptr, kOpenFileRead, nullptr, 0, &from) == S_OK && from;
  ok = ok && copy_data(to, from, pool, sub) && copy_storage(to, from, "neststg");
  release(from);
  release(to);
  if (ok) return RZ_DS_OK;
  rzSaveData(destination, nullptr);
  return RZ_DS_FAILED;
}

extern "C" KVEXPORT int16_t KVAPI rzSaveDataCopyStorage(IStorage* destination, IStorage* source, KVSTG_POOL* pool,
                                                        KVSTG_SUBPOOL* sub) {
  if (!destination || !source) return RZ_DS_NO_CONTROL;
  const bool ok = copy_data(destination, source, pool, sub) && copy_storage(destination, source, "neststg") &&
                  copy_storage(destination, source, "rzstg") && copy_storage(destination, source, "olestg");
  if (ok) return RZ_DS_OK;
  rzSaveDataStorage(destination, nullptr);
  return RZ_DS_FAILED;
}
