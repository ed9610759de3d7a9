// Messages: the foundation's serialization stream with the routing header
// (length, "SMIMSG", flags, service id, sequence number, time stamp) at
// offset 10 and the service's body behind it.
//
// The message wraps the stream instead of deriving from it: the stream's
// class is the foundation's own, and its public face is the shmi_ functions;
// wrapping keeps the foundation free to change its record, at the cost of
// one pointer per message.
#include <string.h>

#include <new>

#include "dob/api/smi.h"
#include "shgrwblk.h"

namespace {

constexpr uint16_t kHeaderLength = 18;
static_assert(kHeaderLength < 256, "the length word's high byte is written as zero");
constexpr uint32_t kBodyOffset = SHMI_HEADER_SIZE + kHeaderLength;
constexpr char kTag[6] = {'S', 'M', 'I', 'M', 'S', 'G'};

}  // namespace

SMIMSG* smi_new_message(uint32_t initialSize) {
  DataBlob* blob = shmi_CreateDataBlob();
  if (!blob) return nullptr;
  auto* m = new (std::nothrow) SMIMSG;
  if (!m) {
    shmi_DataBlob_Release(blob);
    return nullptr;
  }
  m->blob = blob;
  m->references = 1;
  m->SetSize(initialSize);
  return m;
}

int32_t SMIMSG::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

uint32_t SMIMSG::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references)); }

uint32_t SMIMSG::Release() {
  if (InterlockedDecrement(&references) == 0) DeletingDestructor(1);
  return 0;
}

void SMIMSG::DeletingDestructor(uint32_t flags) {
  shmi_DataBlob_Release(blob);
  blob = nullptr;
  if (flags & 1) delete this;
}

uint32_t SMIMSG::GetSize() { return shmi_DataBlob_GetSize(blob); }
DataIter* SMIMSG::GetBlobIterator() { return shmi_DataBlob_GetBlobIterator(blob); }

// The stream's own reservation raises its size, so a received image of n
// bytes would read as n bytes behind zeros of the reservation: the message
// takes its room as it is written instead (the stream starts with room for
// 4 KiB and at least doubles as it grows).
void SMIMSG::SetSize(uint32_t) { Reset(); }

// The body is rewritten; the header stays.
void SMIMSG::Reset() {
  EnsureHeader();
  shmi_DataBlob_Reset(blob);
  shmi_DataBlob_Advance(blob, headerLength ? headerLength : kHeaderLength);
}

void SMIMSG::DoingBlockWrite() {
  received = 0;
  shmi_DataBlob_DoingBlockWrite(blob);
}
uint32_t SMIMSG::IsDoingBlockWrite() { return shmi_DataBlob_IsDoingBlockWrite(blob); }
uint8_t* SMIMSG::GetBlockPointer(uint32_t n) { return shmi_DataBlob_GetBlockPointer(blob, n); }
int32_t SMIMSG::Advance(uint32_t n) {
  const int32_t r = shmi_DataBlob_Advance(blob, n);
  if (r == 0 && IsDoingBlockWrite()) received += n;
  return r;
}
DataIter* SMIMSG::GetDataIterator() { return shmi_DataBlob_GetDataIterator(blob); }
int32_t SMIMSG::Reserve(uint32_t n) { return shmi_DataBlob_Reserve(blob, n); }

// Bit 0 of the second flag byte of the stream header.
uint32_t SMIMSG::GetTextFlag() {
  DataIter* it = GetBlobIterator();
  if (!it) return 0;
  uint32_t flag = 0;
  if (shmi_DataIter_GetSize(it) >= SHMI_HEADER_SIZE) flag = shmi_DataIter_GetBlockPointer(it)[9] & 1u;
  shmi_DataIter_Release(it);
  return flag;
}

// A received image that holds the whole header has its fields read from
// one block; only the length word and the tag can be wrong.
int32_t SMIMSG::ReadHeader() {
  if (received < kBodyOffset) return SHMI_E_UNDERRUN;
  DataIter* it = GetDataIterator();
  if (!it) return SMI_E_NOMEMORY;
  if (shmi_DataIter_GetSize(it) < kBodyOffset) {
    shmi_DataIter_Release(it);
    return SHMI_E_UNDERRUN;
  }
  shmi_DataIter_Reset(it);
  const uint8_t* h = shmi_DataIter_GetBlockPointer(it);
  const auto ulong_at = [h](int at) {
    return static_cast<uint32_t>(h[at]) << 24 | static_cast<uint32_t>(h[at + 1]) << 16 |
           static_cast<uint32_t>(h[at + 2]) << 8 | h[at + 3];
  };
  const uint16_t length = static_cast<uint16_t>(h[0] << 8 | h[1]);
  int32_t r = 0;
  if (length != kHeaderLength)
    r = SMI_E_MSG_LENGTH;
  else if (memcmp(h + 2, kTag, sizeof kTag) != 0)
    r = SMI_E_MSG_TAG;
  if (r == 0) {
    headerLength = length;
    reply = h[8] & 1;
    serviceFlag = (h[8] >> 1) & 1;
    more = (h[8] >> 2) & 1;
    serviceId = h[9];
    sequenceNumber = ulong_at(10);
    timeStamp = ulong_at(14);
    headerValid = 1;
  }
  shmi_DataIter_Release(it);
  return r;
}

int32_t SMIMSG::EnsureHeader() {
  if (headerValid || !IsDoingBlockWrite()) return 0;
  return ReadHeader();
}

int32_t SMIMSG::GetFlags(int32_t* isReply, int32_t* flag, int32_t* moreFlag) {
  const int32_t r = EnsureHeader();
  if (r != 0) return r;
  const bool ok = headerValid != 0;
  if (isReply) *isReply = ok ? reply : 0;
  if (flag) *flag = ok ? serviceFlag : 0;
  if (moreFlag) *moreFlag = ok ? more : 0;
  return ok ? 0 : SMI_E_MSG_NO_HEADER;
}

int32_t SMIMSG::GetServiceId(uint8_t* id) {
  const int32_t r = EnsureHeader();
  if (r != 0) return r;
  *id = headerValid ? serviceId : 0;
  return headerValid ? 0 : SMI_E_MSG_NO_HEADER;
}

int32_t SMIMSG::GetSequenceNumber(uint32_t* number) {
  const int32_t r = EnsureHeader();
  if (r != 0) return r;
  *number = headerValid ? sequenceNumber : 0;
  return headerValid ? 0 : SMI_E_MSG_NO_HEADER;
}

int32_t SMIMSG::GetTimeStamp(uint32_t* time) {
  const int32_t r = EnsureHeader();
  if (r != 0) return r;
  *time = headerValid ? timeStamp : 0;
  return headerValid ? 0 : SMI_E_MSG_NO_HEADER;
}

// The iterator holds the stream, not the message.
int32_t SMIMSG::GetBodyIterator(DataIter** out) {
  *out = nullptr;
  const int32_t r = EnsureHeader();
  if (r != 0) return r;
  *out = shmi_DataBlob_GetDataIteratorFrom(blob, SHMI_HEADER_SIZE + headerLength);
  return *out ? 0 : SMI_E_NOMEMORY;
}

// The header is laid out in place and written as one block, its time stamp
// from the layer's clock (the manager's GetTime is that clock).
void SMIMSG::WriteHeader(uint8_t id, int32_t isReply, int32_t flag, uint32_t number, int32_t moreFlag) {
  headerLength = kHeaderLength;
  reply = isReply ? 1 : 0;
  serviceFlag = flag ? 1 : 0;
  more = moreFlag ? 1 : 0;
  serviceId = id;
  sequenceNumber = number ? number : sh_get_next_sequence_number();
  timeStamp = smi_now();
  headerValid = 1;
  uint8_t header[kHeaderLength];
  header[0] = 0;
  header[1] = kHeaderLength;
  memcpy(header + 2, kTag, sizeof kTag);
  header[8] = static_cast<uint8_t>(reply | serviceFlag << 1 | more << 2);
  header[9] = serviceId;
  for (int i = 0; i < 4; ++i) {
    header[10 + i] = static_cast<uint8_t>(sequenceNumber >> (24 - 8 * i));
    header[14 + i] = static_cast<uint8_t>(timeStamp >> (24 - 8 * i));
  }
  // The body starts behind the header.
  shmi_DataBlob_Reset(blob);
  if (uint8_t* at = shmi_DataBlob_GetBlockPointer(blob, kHeaderLength)) {
    memcpy(at, header, kHeaderLength);
    shmi_DataBlob_Advance(blob, kHeaderLength);
  }
}

int32_t SMIMSG::InitRequest(uint8_t id, uint32_t number) {
  WriteHeader(id, 0, 0, number, 0);
  return 0;
}

int32_t SMIMSG::InitReply(uint8_t id, int32_t flag, uint32_t number, int32_t moreFlag) {
  WriteHeader(id, 1, flag, number, moreFlag);
  return 0;
}
