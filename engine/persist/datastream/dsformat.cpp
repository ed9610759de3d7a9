// The data stream's item layouts, its buffer, its buffered writer and the
// checked reader over a whole stream.
#include <string.h>

#include "datastream_local.h"
#include "kvplat_base.h"
#include "persist/api/rzdatastream.h"
#include "rows/api/rzcolumn.h"
#include "shdec.h"
#include "shdt.h"
#include "shflip.h"
#include "windows.h"

namespace rzds {

int32_t fixed_size(uint8_t type) {
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_BLOB:
    case RZ_TYPE_OLE: return 0;
    case RZ_TYPE_NUMBER: return 8;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: return static_cast<int32_t>(sizeof(SH_TIME));
    case RZ_TYPE_TIMESTAMP: return RZ_TIMESTAMP_SIZE;
    case RZ_TYPE_DECIMAL: return static_cast<int32_t>(sizeof(SH_DEC));
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: return 4;
    default: return -1;
  }
}

bool length_fits(uint8_t type, uint32_t length) {
  const int32_t fixed = fixed_size(type);
  if (fixed > 0) return length == static_cast<uint32_t>(fixed);
  if (fixed < 0) return false;
  return type == RZ_TYPE_CHAR ? length >= 1 : length >= 4;
}

int32_t argument_size(uint8_t kind) {
  switch (kind) {
    case RZ_ARG_STRING: return 0;
    case RZ_ARG_NUMBER: return 8;
    case RZ_ARG_DATETIME:
    case RZ_ARG_DATE:
    case RZ_ARG_TIME: return static_cast<int32_t>(sizeof(SH_TIME));
    default: return -1;
  }
}

Writer::Writer(IStream* stream, BYTE* buffer)
    : file_{buffer, reinterpret_cast<OS_STREAM*>(stream), kBufferSize, 0, kBufferSize} {}

void Writer::bytes(const void* data, DWORD count) {
  if (ok_ && count > 0 && osStgFileWrite(&file_, data, count) != count) ok_ = false;
}

void Writer::u16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  bytes(b, 2);
}

void Writer::u32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  bytes(b, 4);
}

void Writer::header(const RZ_ROW_STORE* store, bool withArguments) {
  bytes(kMark, 6);
  u8(0);
  u8(withArguments ? 1 : 0);
  u32(static_cast<uint32_t>(static_cast<int32_t>(store->cellCount)));
}

bool Writer::finish() {
  if (ok_ && osStgFileWrite(&file_, nullptr, 0) == 0) ok_ = false;
  return ok_;
}

namespace {

// The first room taken for a stream whose size Stat does not tell, and the
// most taken on Stat's word alone before the bytes show they are there.
constexpr size_t kFirstRoom = kBufferSize;
constexpr size_t kMostTrusted = size_t(1) << 26;

}  // namespace

// The stream's bytes go straight from its Read into memory sized by Stat
// (one byte more, so that the read that finds the end needs no growth); a
// stream holding more than Stat said grows the memory geometrically. The
// memory is the pool's: the memory kit gives a block of megabytes large
// pages, which fault in far fewer times than the C library's mapping.
Reader::Reader(IStream* stream, KVSTG_POOL* pool) : pool_(pool) {
  STATSTG stat{};
  size_t room = kFirstRoom;
  if (stream->lpVtbl->Stat(stream, &stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart < kMostTrusted)
    room = static_cast<size_t>(stat.cbSize.QuadPart) + 1;
  for (;;) {
    if (!data_ || size_ == room) {
      const size_t grown = data_ ? room * 2 : room;
      if (grown < room || grown > UINT32_MAX) return;
      void* more = kvstg_realc(pool_, data_, static_cast<DWORD>(grown), nullptr);
      if (!more) return;
      data_ = static_cast<uint8_t*>(more);
      room = grown;
    }
    ULONG got = 0;
    const HRESULT hr = stream->lpVtbl->Read(stream, data_ + size_, static_cast<ULONG>(room - size_), &got);
    size_ += got;
    if (hr < 0 || got == 0) break;
  }
  ok_ = true;
}

Reader::~Reader() { kvstg_fee(pool_, data_); }

bool Reader::u8(uint8_t* v) {
  const uint8_t* p = take(1);
  if (p) *v = *p;
  return p != nullptr;
}

bool Reader::u16(uint16_t* v) {
  const uint8_t* p = take(2);
  if (!p) return false;
  *v = swapped_ ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[0] | p[1] << 8);
  return true;
}

bool read_header(Reader* in, Header* header) {
  const uint8_t* h = in->take(kHeaderSize);
  if (!h) return false;
  header->current = h[5] == '1';
  in->set_swapped(h[6] != 0);
  header->arguments = h[7] != 0;
  in->seek(in->at() - 4);
  return in->u32(&header->columns);
}

namespace {

uint32_t blob_count(const uint8_t* bytes, bool swapped) {
  uint32_t n;
  memcpy(&n, bytes, 4);
  if (swapped) shFlipLong(&n);
  return n;
}

}  // namespace

bool item_fits(uint8_t type, const uint8_t* bytes, uint32_t length, bool swapped) {
  if (!length_fits(type, length)) return false;
  if (type == RZ_TYPE_CHAR) return bytes[length - 1] == 0;
  if (type == RZ_TYPE_TIMESTAMP) return memchr(bytes, 0, length) != nullptr;
  if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) return blob_count(bytes, swapped) == length - 4;
  return true;
}

void* value_copy(RZ_INSTANCE* in, int16_t column, const uint8_t* bytes, uint32_t length, bool swapped) {
  void* value = kvstg_alc(in->pool, length, in->sub);
  if (!value) return nullptr;
  memcpy(value, bytes, length);
  const uint8_t type = in->row_store->column[column].type;
  if (swapped && (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE))
    shFlipLong(value);
  else if (swapped)
    rzFlipItem(in, column, value);
  return value;
}

uint32_t value_length(uint8_t type, const void* value) {
  if (type == RZ_TYPE_CHAR) return static_cast<uint32_t>(strlen(static_cast<const char*>(value)) + 1);
  const int32_t fixed = fixed_size(type);
  return fixed > 0 ? static_cast<uint32_t>(fixed) : kNull;
}

}  // namespace rzds

extern "C" void rzFlipItem(RZ_INSTANCE* in, int16_t column, void* value) {
  if (!in || !in->row_store || !value || column < 0 || column >= in->row_store->cellCount) return;
  switch (in->row_store->column[column].type) {
    case RZ_TYPE_NUMBER: shFlipDouble(value); break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: shFlipSHTime(value, 0); break;
    case RZ_TYPE_DECIMAL: shFlipSHDEC(value); break;
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: shFlipLong(value); break;
    default: break;
  }
}
