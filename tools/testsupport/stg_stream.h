// Test support: whole streams of a storage, written and read back through
// the storage interfaces.
#ifndef KV_TESTSUPPORT_STG_STREAM_H
#define KV_TESTSUPPORT_STG_STREAM_H

#include <string>

#include "objidl.h"

namespace kvtest {

// The bytes of the stream, read from its start; empty when it cannot be
// opened.
inline std::string StreamBytes(IStorage* storage, const char16_t* name) {
  IStream* s = nullptr;
  if (storage->lpVtbl->OpenStream(storage, name, nullptr, 0x10, 0, &s) != S_OK) return "";
  std::string out;
  char buf[4096];
  ULONG n = 0;
  while (s->lpVtbl->Read(s, buf, sizeof buf, &n) == S_OK && n > 0) out.append(buf, n);
  s->lpVtbl->Release(s);
  return out;
}

// A new stream of the storage (replacing one of that name) holding the
// bytes.
inline void PutStream(IStorage* storage, const char16_t* name, const std::string& bytes) {
  IStream* s = nullptr;
  if (storage->lpVtbl->CreateStream(storage, name, 0x1012, 0, 0, &s) != S_OK) return;
  ULONG n = 0;
  if (!bytes.empty()) s->lpVtbl->Write(s, bytes.data(), static_cast<ULONG>(bytes.size()), &n);
  s->lpVtbl->Release(s);
}

}  // namespace kvtest

#endif
