// Saved monikers (what a data object's "Link Source" holds): the input read
// from a stream in memory as a moniker by its leading class, then shown,
// saved again and read back, which must give the same name.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../fuzz_target.h"
#include "ole2.h"

namespace {

std::u16string shown(IMoniker* m) {
  LPOLESTR name = nullptr;
  if (m->lpVtbl->GetDisplayName(m, nullptr, nullptr, &name) != S_OK) return u"";
  std::u16string out(name);
  CoTaskMemFree(name);
  return out;
}

IStream* stream_of(const void* data, size_t size) {
  IStream* s = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &s) != S_OK) return nullptr;
  if (size) s->lpVtbl->Write(s, data, static_cast<ULONG>(size), nullptr);
  LARGE_INTEGER start{};
  s->lpVtbl->Seek(s, start, STREAM_SEEK_SET, nullptr);
  return s;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  IStream* in = stream_of(data, size);
  if (!in) return 0;
  IMoniker* moniker = nullptr;
  if (OleLoadFromStream(in, &IID_IMoniker, reinterpret_cast<void**>(&moniker)) == S_OK) {
    const std::u16string name = shown(moniker);
    IStream* again = stream_of(nullptr, 0);
    IPersistStream* persist = nullptr;
    moniker->lpVtbl->QueryInterface(moniker, &IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (again && persist && OleSaveToStream(persist, again) == S_OK) {
      LARGE_INTEGER start{};
      again->lpVtbl->Seek(again, start, STREAM_SEEK_SET, nullptr);
      IMoniker* back = nullptr;
      // What was read is saved and read back whole.
      if (OleLoadFromStream(again, &IID_IMoniker, reinterpret_cast<void**>(&back)) != S_OK || shown(back) != name)
        abort();
      back->lpVtbl->Release(back);
    }
    if (persist) persist->lpVtbl->Release(persist);
    if (again) again->lpVtbl->Release(again);
    moniker->lpVtbl->Release(moniker);
  }
  in->lpVtbl->Release(in);
  return 0;
}
