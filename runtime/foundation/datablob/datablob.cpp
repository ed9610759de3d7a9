// The stream's buffer: its header, growth and the iterators made over it.
#include <string.h>

#include <new>

#include "datablob_local.h"
#include "heapkit.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

constexpr uint32_t kFirstCapacity = 4096;
constexpr uint32_t kStep = 8192;
constexpr uint8_t kHeader[SHMI_HEADER_SIZE] = {0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0, 0};
// The largest buffer asked of the heap: no 32-bit process maps one block
// beyond it, so a larger stream fails at once rather than through the
// heap's out-of-memory handler, which is for memory running out.
constexpr uint64_t kMostCapacity = 0x7FFF0000u;

// First buffers a thread gave back, for the next streams it makes: a
// message is mostly made and dropped on one thread, and the kit's shared
// default pool, whose lock every thread takes, is then left alone. The
// buffers go back to the kit when the thread ends.
class FirstBuffers {
 public:
  ~FirstBuffers() {
    while (count_) hk_free(kept_[--count_]);
  }
  // A first buffer, or null. Its bytes are not cleared: a stream clears
  // only the room its size takes in without a write (DataBlob::Reserve).
  uint8_t* Take() {
    if (count_ == 0) return static_cast<uint8_t*>(hk_alloc(hk_default_pool(), kFirstCapacity, 0));
    return kept_[--count_];
  }
  void Give(uint8_t* b, uint32_t capacity) {
    if (b && capacity == kFirstCapacity && count_ < kKept) {
      kept_[count_++] = b;
    } else {
      hk_free(b);
    }
  }

 private:
  static constexpr unsigned kKept = 4;
  uint8_t* kept_[kKept];
  unsigned count_ = 0;
};

thread_local FirstBuffers first_buffers;

// Overwrites a buffer about to be given up; the compiler may not drop the
// stores.
void wipe(uint8_t* buffer, uint32_t n) {
  volatile uint8_t* p = buffer;
  for (uint32_t i = 0; p && i < n; ++i) p[i] = 0;
}

// A secret stream's larger buffer: a fresh block that the bytes are copied
// to, the old one wiped before it goes back. A resize in place would leave
// the kit free to move the bytes and drop the old block as it is.
uint8_t* grow_secret(uint8_t* buffer, uint32_t capacity, size_t grown) {
  auto* bigger = static_cast<uint8_t*>(hk_alloc(hk_default_pool(), grown, 0));
  if (!bigger) return nullptr;
  memcpy(bigger, buffer, capacity);
  wipe(buffer, capacity);
  first_buffers.Give(buffer, capacity);
  return bigger;
}

}  // namespace

uint32_t DataBlob::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }

uint32_t DataBlob::Release() {
  if (InterlockedDecrement(&references) == 0) delete this;
  return 0;
}

DataBlob::~DataBlob() {
  if (secret) wipe(buffer, capacity);
  first_buffers.Give(buffer, capacity);
}

// The capacity grows to cover what is needed in whole steps, and at least
// doubles, so that a stream written value by value is copied a bounded
// number of times overall. The buffer is the heap kit's: a large one given
// back is kept by the kit for the next, so that a stream of megabytes made
// again and again does not fault in fresh pages each time. The room beyond
// the size is left as the heap or an earlier stream left it: no reader sees
// it (iterators stop at the size) until Reserve takes it in.
int32_t DataBlob::Room(uint32_t n) {
  if (failed) return -1;
  if (n > UINT32_MAX - position) {
    failed = true;
    return -1;
  }
  const uint32_t need = position + n;
  if (need <= capacity) return 0;
  uint64_t grown = capacity + ((need - capacity + kStep - 1) / kStep) * static_cast<uint64_t>(kStep);
  if (grown < 2ull * capacity) grown = 2ull * capacity;
  if (grown > kMostCapacity) grown = need;
  if (grown > kMostCapacity) {
    failed = true;
    return -1;
  }
  auto* bigger = secret ? grow_secret(buffer, capacity, static_cast<size_t>(grown))
                        : static_cast<uint8_t*>(hk_realloc(buffer, static_cast<size_t>(grown)));
  if (!bigger) {
    failed = true;
    return -1;
  }
  buffer = bigger;
  capacity = static_cast<uint32_t>(grown);
  return 0;
}

// The bytes the size takes in here are not written by the caller yet (a
// block pointer's caller may write fewer, a received frame may stop short):
// they read as zeros, as in a new stream.
int32_t DataBlob::Reserve(uint32_t n) {
  if (Room(n) != 0) return -1;
  const uint32_t need = position + n;
  if (need > size) {
    memset(buffer + size, 0, need - size);
    size = need;
  }
  return 0;
}

// Bytes written at once need no clearing first.
void DataBlob::Put(const void* bytes, uint32_t n) {
  if (Room(n) != 0) return;
  memcpy(buffer + position, bytes, n);
  position += n;
  if (position > size) size = position;
}

void DataBlob::SetSize(uint32_t n) {
  Reset();
  Reserve(n);
}

uint8_t* DataBlob::GetBlockPointer(uint32_t n) {
  if (n > 0 && Reserve(n) != 0) return nullptr;
  return buffer + position;
}

int32_t DataBlob::Advance(uint32_t n) {
  if (Reserve(n) != 0) return -1;
  position += n;
  if (position > size) size = position;
  return 0;
}

DataIter* DataBlob::GetBlobIterator() {
  auto* iter = new (std::nothrow) DataIter(this, 0);
  if (iter) iter->AddRef();
  return iter;
}

DataIter* DataBlob::GetDataIterator() {
  flag = buffer[8];
  textFlag = buffer[9];
  auto* iter = new (std::nothrow) DataIter(this, SHMI_HEADER_SIZE);
  if (iter) iter->AddRef();
  return iter;
}

DataIter::DataIter(DataBlob* b, uint32_t start, uint32_t base)
    : blob(b), size(b->size), position(start), textLock(b->textFlag & 1u), base(base) {
  blob->AddRef();
}

int32_t DataBlob::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

int32_t DataIter::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t DataIter::Release() {
  if (--references == 0) delete this;
  return 0;
}

int32_t DataIter::MoveTo(uint32_t p) {
  if (p > size) return SHMI_E_UNDERRUN;
  position = p;
  return SHMI_OK;
}

const uint8_t* DataIter::Take(uint32_t n) {
  if (n > size - position) return nullptr;
  const uint8_t* at = blob->buffer + position;
  position += n;
  return at;
}

extern "C" DataBlob* KVAPI shmi_CreateDataBlob() {
  auto* blob = new (std::nothrow) DataBlob;
  if (!blob) return nullptr;
  blob->buffer = first_buffers.Take();
  if (!blob->buffer) {
    delete blob;
    return nullptr;
  }
  blob->capacity = kFirstCapacity;
  blob->Put(kHeader, sizeof kHeader);
  // Nobody else sees the stream yet: a plain store, where a locked add would
  // wait for the line that another thread's stream last held.
  blob->references = 1;
  return blob;
}

extern "C" uint32_t KVAPI shmi_DataBlob_AddRef(DataBlob* blob) { return blob->AddRef(); }
extern "C" uint32_t KVAPI shmi_DataBlob_Release(DataBlob* blob) { return blob->Release(); }
extern "C" uint32_t KVAPI shmi_DataBlob_GetSize(DataBlob* blob) { return blob->GetSize(); }
extern "C" DataIter* KVAPI shmi_DataBlob_GetBlobIterator(DataBlob* blob) { return blob->GetBlobIterator(); }
extern "C" void KVAPI shmi_DataBlob_SetSize(DataBlob* blob, uint32_t n) { blob->SetSize(n); }
extern "C" void KVAPI shmi_DataBlob_Reset(DataBlob* blob) { blob->Reset(); }
extern "C" void KVAPI shmi_DataBlob_DoingBlockWrite(DataBlob* blob) { blob->DoingBlockWrite(); }
extern "C" uint32_t KVAPI shmi_DataBlob_IsDoingBlockWrite(DataBlob* blob) { return blob->IsDoingBlockWrite(); }
extern "C" uint8_t* KVAPI shmi_DataBlob_GetBlockPointer(DataBlob* blob, uint32_t n) {
  return blob->GetBlockPointer(n);
}
extern "C" int32_t KVAPI shmi_DataBlob_Advance(DataBlob* blob, uint32_t n) { return blob->Advance(n); }
extern "C" DataIter* KVAPI shmi_DataBlob_GetDataIterator(DataBlob* blob) { return blob->GetDataIterator(); }
extern "C" DataIter* KVAPI shmi_DataBlob_GetDataIteratorFrom(DataBlob* blob, uint32_t base) {
  if (base > blob->size) return nullptr;
  DataIter* iter = blob->GetDataIterator();
  if (!iter) return nullptr;
  iter->base = base;
  iter->Reset();
  return iter;
}
extern "C" int32_t KVAPI shmi_DataBlob_Reserve(DataBlob* blob, uint32_t n) { return blob->Reserve(n); }
extern "C" int32_t KVAPI shmi_DataBlob_Failed(DataBlob* blob) { return blob->failed ? 1 : 0; }
extern "C" void KVAPI shmi_DataBlob_MarkSecret(DataBlob* blob) { blob->secret = true; }

extern "C" uint32_t KVAPI shmi_DataIter_AddRef(DataIter* iter) { return iter->AddRef(); }
extern "C" uint32_t KVAPI shmi_DataIter_Release(DataIter* iter) { return iter->Release(); }
extern "C" int32_t KVAPI shmi_DataIter_Reset(DataIter* iter) { return iter->Reset(); }
extern "C" uint32_t KVAPI shmi_DataIter_GetSize(DataIter* iter) { return iter->GetSize(); }
extern "C" int32_t KVAPI shmi_DataIter_MoveTo(DataIter* iter, uint32_t p) { return iter->MoveTo(p); }
extern "C" uint32_t KVAPI shmi_DataIter_GetCurrentPosition(DataIter* iter) { return iter->GetCurrentPosition(); }
extern "C" const uint8_t* KVAPI shmi_DataIter_GetBlockPointer(DataIter* iter) { return iter->GetBlockPointer(); }
extern "C" int32_t KVAPI shmi_DataIter_Advance(DataIter* iter, uint32_t n) { return iter->Advance(n); }
