// Elements of a storage named by ANSI texts (code page 932), and streams
// read and written whole.
#include "persist/api/rzfullstate.h"
#include "state_local.h"

using namespace rzstg;

// Answers 1 or 0 rather than an HRESULT; on 0, *out is null.
int rzStgCreateStreamNamed(IStorage* storage, const char* name, IStream** out) {
  *out = create_stream(storage, name);
  return *out != nullptr;
}

int rzStgOpenStreamNamed(IStorage* storage, const char* name, IStream** out) {
  *out = open_stream(storage, name, kOpenUpdate);
  return *out != nullptr;
}

int rzStgOpenStorageNamed(IStorage* storage, const char* name, IStorage** out) {
  *out = open_storage(storage, name, kOpenRead);
  return *out != nullptr;
}

bool rzstate::write_all(IStream* stream, const void* bytes, uint32_t length) {
  ULONG done = 0;
  // A short write fails even when the stream answers S_OK.
  return stream->lpVtbl->Write(stream, bytes, length, &done) == S_OK && done == length;
}

bool rzstate::read_all(IStream* stream, std::vector<uint8_t>* bytes) {
  DWORD length = 0;
  if (!stream_length(stream, &length)) return false;
  bytes->resize(length);
  ULONG done = 0;
  // An empty vector's data() may be null, which Read can refuse with STG_E_INVALIDPOINTER, so an
  // empty stream succeeds without a call.
  if (bytes->empty()) return true;
  // After a failed or short read the vector keeps its new size, so only the result tells whether
  // its bytes are valid.
  return stream->lpVtbl->Read(stream, bytes->data(), length, &done) == S_OK && done == bytes->size();
}
