// The data stream's layout and the buffered writer and checked reader the
// stream functions share.
#ifndef RZ_PERSIST_DATASTREAM_LOCAL_H
#define RZ_PERSIST_DATASTREAM_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "core/api/rzinstance.h"
#include "objidl.h"
#include "osfile.h"
#include "persist/api/rzelements.h"
#include "present/api/rzcontrol.h"
#include "rows/api/rzrowstore.h"

namespace rzds {

// Whether the control is a nested-report child in its parent's window.
inline bool is_nested_window(const RZ_INSTANCE* in) {
  return in && in->nested_child && (in->style & RZ_WS_NESTED_WINDOW);
}

using rzstg::WideName;

constexpr char kMark[] = "DAT071";
constexpr size_t kHeaderSize = 12;
constexpr size_t kColumnRecord = 268;
constexpr size_t kOldColumnRecord = 47;
constexpr size_t kNameField = 262;
constexpr size_t kOldNameField = 41;
constexpr size_t kStatusBlock = 18;
constexpr uint32_t kNull = 0xFFFFFFFFu;
// An original-values entry whose original was a null value.
constexpr uint32_t kNullOriginal = 0xFFFFFFFEu;
// A single retrieval argument's value count.
constexpr uint16_t kSingle = 0xFFFF;
constexpr uint32_t kTrailerLength = 26;
constexpr DWORD kBufferSize = rzstg::kBufferSize;

// The value bytes of an item of the type: the fixed size, 0 for a type of
// variable length (char, blob, OLE), -1 for a type without a layout.
int32_t fixed_size(uint8_t type);

// Whether length bytes are an item of the type: its fixed size, a text of
// at least its NUL (the last byte checked by the reader), a blob of at
// least its u32 count.
bool length_fits(uint8_t type, uint32_t length);

// A retrieval argument's value size by kind: a text takes its length, -1
// for a kind without a value layout.
int32_t argument_size(uint8_t kind);

// The 64000-byte stream buffer from global memory, freed at the end of
// the operation.
using Buffer = rzstg::StreamBuffer;

// Numbers and bytes written little-endian through the buffered stream
// record; the first short write makes every later one fail.
class Writer {
 public:
  Writer(IStream* stream, BYTE* buffer);
  bool ok() const { return ok_; }
  void bytes(const void* data, DWORD count);
  void u8(uint8_t v) { bytes(&v, 1); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void header(const RZ_ROW_STORE* store, bool withArguments);
  // Flushes the buffer; false when anything fell short.
  bool finish();

 private:
  OS_STGFILE file_;
  bool ok_ = true;
};

// A whole stream in memory, read at once, and a cursor over it that swaps
// numbers of the other byte order and fails at the end instead of reading
// past it.
class Reader {
 public:
  // Reads the stream whole into memory of the pool; ok() false when no
  // memory is left for it.
  Reader(IStream* stream, KVSTG_POOL* pool);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool ok() const { return ok_; }
  void set_swapped(bool swapped) { swapped_ = swapped; }
  bool swapped() const { return swapped_; }
  size_t left() const { return size_ - at_; }
  size_t at() const { return at_; }
  void seek(size_t at) { at_ = at; }
  // The cursor's steps are inline: the row walk takes several per item.
  const uint8_t* take(size_t n) {
    if (n > left()) return nullptr;
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }
  bool u8(uint8_t* v);
  bool u16(uint16_t* v);
  bool u32(uint32_t* v) {
    const uint8_t* p = take(4);
    if (!p) return false;
    *v = swapped_ ? static_cast<uint32_t>(p[3]) | p[2] << 8 | p[1] << 16 | static_cast<uint32_t>(p[0]) << 24
                  : static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return true;
  }

 private:
  KVSTG_POOL* pool_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
  bool ok_ = false;
  bool swapped_ = false;
};

// The header: the column count and what bytes 5 to 7 say. False for a
// short stream.
struct Header {
  bool current;  // 268-byte column records
  bool arguments;
  uint32_t columns;
};
bool read_header(Reader* in, Header* header);

// A copy of the item's value bytes in the instance's pool, swapped when
// the stream is; a blob as its counted block. Null when no memory is left.
void* value_copy(RZ_INSTANCE* in, int16_t column, const uint8_t* bytes, uint32_t length, bool swapped);

// Whether the value bytes are an item of the column: their length fits the
// type, a text ends with its NUL, a blob's count is the rest. The count of
// a byte-swapped blob is read in the stream's order.
bool item_fits(uint8_t type, const uint8_t* bytes, uint32_t length, bool swapped);

// The length and bytes of a stored value of the column, for the writer.
uint32_t value_length(uint8_t type, const void* value);

// Reads the rows of a data stream into the buffer, as rzReadDataStream;
// before (may be null) runs once the stream was found sound, before the
// first row changes, and for a stream too short for its header (an empty
// data section), which then answers -8.
int16_t load_rows(IStream* stream, RZ_INSTANCE* instance, int16_t buffer, void (*before)(RZ_INSTANCE*));

}  // namespace rzds

#endif
