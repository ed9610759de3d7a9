// Elements of a storage named by ANSI texts: the name in code page 932
// turned into the storage's wide form.
#include "persist/api/rzfullstate.h"
#include "state_local.h"

namespace {

// Elements are created over an older one of the same name, read and
// written exclusively, or opened to read.
constexpr DWORD kCreate = 0x1012;
constexpr DWORD kOpenUpdate = 0x12;
constexpr DWORD kOpenRead = 0x10;

// The wide form of the name; false for a name that does not convert or is
// longer than an element name can be.
bool wide(const char* name, OLECHAR* out, int room) {
  if (!name || !*name) return false;
  return MultiByteToWideChar(932, 0, name, -1, out, room) > 0;
}

}  // namespace

int rzStgCreateStreamNamed(IStorage* storage, const char* name, IStream** out) {
  *out = nullptr;
  OLECHAR w[rzstate::kNameRoom];
  if (!storage || !wide(name, w, rzstate::kNameRoom)) return 0;
  if (storage->lpVtbl->CreateStream(storage, w, kCreate, 0, 0, out) == S_OK && *out) return 1;
  *out = nullptr;
  return 0;
}

int rzStgOpenStreamNamed(IStorage* storage, const char* name, IStream** out) {
  *out = nullptr;
  OLECHAR w[rzstate::kNameRoom];
  if (!storage || !wide(name, w, rzstate::kNameRoom)) return 0;
  if (storage->lpVtbl->OpenStream(storage, w, nullptr, kOpenUpdate, 0, out) == S_OK && *out) return 1;
  *out = nullptr;
  return 0;
}

int rzStgOpenStorageNamed(IStorage* storage, const char* name, IStorage** out) {
  *out = nullptr;
  OLECHAR w[rzstate::kNameRoom];
  if (!storage || !wide(name, w, rzstate::kNameRoom)) return 0;
  if (storage->lpVtbl->OpenStorage(storage, w, nullptr, kOpenRead, nullptr, 0, out) == S_OK && *out) return 1;
  *out = nullptr;
  return 0;
}

bool rzstate::create_storage(IStorage* storage, const char* name, IStorage** out) {
  *out = nullptr;
  OLECHAR w[kNameRoom];
  if (!storage || !wide(name, w, kNameRoom)) return false;
  if (storage->lpVtbl->CreateStorage(storage, w, kCreate, 0, 0, out) == S_OK && *out) return true;
  *out = nullptr;
  return false;
}

bool rzstate::open_stream_read(IStorage* storage, const char* name, IStream** out) {
  *out = nullptr;
  OLECHAR w[kNameRoom];
  if (!storage || !wide(name, w, kNameRoom)) return false;
  if (storage->lpVtbl->OpenStream(storage, w, nullptr, kOpenRead, 0, out) == S_OK && *out) return true;
  *out = nullptr;
  return false;
}

bool rzstate::write_all(IStream* stream, const void* bytes, uint32_t length) {
  ULONG done = 0;
  return stream->lpVtbl->Write(stream, bytes, length, &done) == S_OK && done == length;
}

bool rzstate::read_all(IStream* stream, std::vector<uint8_t>* bytes) {
  STATSTG st{};
  if (stream->lpVtbl->Stat(stream, &st, STATFLAG_NONAME) != S_OK || st.cbSize.u.HighPart) return false;
  bytes->resize(st.cbSize.u.LowPart);
  ULONG done = 0;
  if (bytes->empty()) return true;
  return stream->lpVtbl->Read(stream, bytes->data(), st.cbSize.u.LowPart, &done) == S_OK && done == bytes->size();
}
