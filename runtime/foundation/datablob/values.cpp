// The typed values of the stream: each written big-endian at the write
// position, and read back by an iterator only when all its bytes are left.
#include <stdlib.h>
#include <string.h>

#include "datablob_local.h"
#include "winerror.h"

namespace {

// Encodes scalars, strings, blocks and record structs as fixed-width fields, and decodes them in
// the same field order. Writers end in Put on the blob, mostly through put_be; readers get their
// bytes from the iterator's Take and assemble numbers with get_be. No type tag goes out with a
// value, so getters must be called in the order and widths of the adders. Strings and blocks carry
// a 4-byte count first, and reading one hands the caller a fresh copy.
void put_be(DataBlob* blob, uint64_t value, uint32_t width) {
  uint8_t bytes[8];
  for (uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  blob->Put(bytes, width);
}

uint64_t get_be(const uint8_t* bytes, uint32_t width) {
  uint64_t value = 0;
  // The bytes 12 34 give 0x12 after the first pass and 0x1234 after the second.
  for (uint32_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

// Reads width bytes as a big-endian number into value.
template <typename T>
int32_t read_number(DataIter* iter, T* value, uint32_t width) {
  const uint8_t* at = iter->Take(width);
  // An underrun returns before value is written, which is why getters with a local look at the
  // result before using it.
  if (!at) return SHMI_E_UNDERRUN;
  *value = static_cast<T>(get_be(at, width));
  return SHMI_OK;
}

void* allocate(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint32_t n) {
  // Without a pool the copy is a malloc block to be released with free, and sub is ignored.
  return pool ? kvstg_alc(pool, n, sub) : malloc(n);
}

}  // namespace

extern "C" void KVAPI shmi_DataBlob_addByte(DataBlob* blob, uint8_t value) { blob->Put(&value, 1); }
extern "C" void KVAPI shmi_DataBlob_addBool(DataBlob* blob, int32_t value) {
  // Folding nonzero values to 1 matters twice: 256 would narrow to a zero byte, and GetBool
  // accepts only 1 as true.
  shmi_DataBlob_addByte(blob, value ? 1 : 0);
}
extern "C" void KVAPI shmi_DataBlob_addChar(DataBlob* blob, char value) { blob->Put(&value, 1); }
extern "C" void KVAPI shmi_DataBlob_addShort(DataBlob* blob, int16_t value) {
  // The bit pattern is kept, so -2 goes out as FF FE and GetShort casts it back.
  put_be(blob, static_cast<uint16_t>(value), 2);
}
extern "C" void KVAPI shmi_DataBlob_addUShort(DataBlob* blob, uint16_t value) { put_be(blob, value, 2); }
extern "C" void KVAPI shmi_DataBlob_addLong(DataBlob* blob, int32_t value) {
  put_be(blob, static_cast<uint32_t>(value), 4);
}
extern "C" void KVAPI shmi_DataBlob_addULong(DataBlob* blob, uint32_t value) { put_be(blob, value, 4); }
extern "C" void KVAPI shmi_DataBlob_addFloat(DataBlob* blob, float value) {
  uint32_t bits;
  // Copying the bits makes the float an integer that put_be can order: 1.0f goes out as 3F 80 00
  // 00.
  memcpy(&bits, &value, 4);
  put_be(blob, bits, 4);
}
extern "C" void KVAPI shmi_DataBlob_addDouble(DataBlob* blob, double value) {
  uint64_t bits;
  memcpy(&bits, &value, 8);
  put_be(blob, bits, 8);
}
extern "C" void KVAPI shmi_DataBlob_addString(DataBlob* blob, const char* text) {
  if (!text) {
    // An all-ones count stands for null and has no bytes after it; an empty text has count 1 and
    // its terminator.
    put_be(blob, 0xFFFFFFFFu, 4);
    return;
  }
  // The terminator is counted and written: "ab" becomes the count 3 and then 61 62 00.
  const uint32_t n = static_cast<uint32_t>(strlen(text)) + 1;
  put_be(blob, n, 4);
  blob->Put(text, n);
}
extern "C" void KVAPI shmi_DataBlob_addDecimal(DataBlob* blob, const SH_DEC* value) {
  put_be(blob, value->flags, 2);
  put_be(blob, static_cast<uint16_t>(value->scale), 2);
  // With five magnitude words the value takes 2 + 2 + 10 = 14 bytes, the amount GetDecimal takes
  // at once.
  for (uint16_t word : value->mag) put_be(blob, word, 2);
}
extern "C" void KVAPI shmi_DataBlob_addShBlob(DataBlob* blob, const void* block) {
  uint32_t n;
  // The block starts with its byte count in native order, not counting these four bytes; memcpy
  // reads it at any alignment.
  memcpy(&n, block, 4);
  put_be(blob, n, 4);
  blob->Put(static_cast<const uint8_t*>(block) + 4, n);
}
extern "C" void KVAPI shmi_DataBlob_addDateTime(DataBlob* blob, const SH_TIME* value) {
  put_be(blob, static_cast<uint32_t>(value->microsecond), 4);
  put_be(blob, static_cast<uint16_t>(value->year), 2);
  // These five bytes complete an 11-byte record. The spare field of SH_TIME is not sent, and
  // GetDateTime leaves it as it was.
  const uint8_t rest[5] = {value->month, value->day, value->hour, value->minute, value->second};
  blob->Put(rest, sizeof rest);
}

extern "C" int32_t KVAPI shmi_DataIter_GetChar(DataIter* iter, char* value) {
  // The lock is tested before Take, so a refused read consumes nothing.
  if (iter->textLock) return SHMI_E_TEXTREAD;
  return read_number(iter, value, 1);
}
extern "C" int32_t KVAPI shmi_DataIter_GetByte(DataIter* iter, uint8_t* value) { return read_number(iter, value, 1); }
extern "C" int32_t KVAPI shmi_DataIter_GetBool(DataIter* iter, int32_t* value) {
  uint8_t byte;
  const int32_t r = read_number(iter, &byte, 1);
  if (r == SHMI_OK) *value = byte == 1;
  return r;
}
extern "C" int32_t KVAPI shmi_DataIter_GetShort(DataIter* iter, int16_t* value) {
  uint16_t u;
  const int32_t r = read_number(iter, &u, 2);
  if (r == SHMI_OK) *value = static_cast<int16_t>(u);
  return r;
}
extern "C" int32_t KVAPI shmi_DataIter_GetUShort(DataIter* iter, uint16_t* value) {
  return read_number(iter, value, 2);
}
extern "C" int32_t KVAPI shmi_DataIter_GetLong(DataIter* iter, int32_t* value) {
  uint32_t u;
  const int32_t r = read_number(iter, &u, 4);
  if (r == SHMI_OK) *value = static_cast<int32_t>(u);
  return r;
}
extern "C" int32_t KVAPI shmi_DataIter_GetULong(DataIter* iter, uint32_t* value) {
  return read_number(iter, value, 4);
}
extern "C" int32_t KVAPI shmi_DataIter_GetFloat(DataIter* iter, float* value) {
  uint32_t bits;
  const int32_t r = read_number(iter, &bits, 4);
  if (r == SHMI_OK) memcpy(value, &bits, 4);
  return r;
}
extern "C" int32_t KVAPI shmi_DataIter_GetDouble(DataIter* iter, double* value) {
  uint64_t bits;
  const int32_t r = read_number(iter, &bits, 8);
  if (r == SHMI_OK) memcpy(value, &bits, 8);
  return r;
}
extern "C" int32_t KVAPI shmi_DataIter_GetDecimal(DataIter* iter, SH_DEC* value) {
  // Taking the whole record first means an underrun leaves value untouched, never half filled.
  const uint8_t* at = iter->Take(14);
  if (!at) return SHMI_E_UNDERRUN;
  value->flags = static_cast<uint16_t>(get_be(at, 2));
  value->scale = static_cast<int16_t>(get_be(at + 2, 2));
  for (int i = 0; i < 5; ++i) value->mag[i] = static_cast<uint16_t>(get_be(at + 4 + 2 * i, 2));
  return SHMI_OK;
}
extern "C" int32_t KVAPI shmi_DataIter_GetDateTime(DataIter* iter, SH_TIME* value) {
  const uint8_t* at = iter->Take(11);
  if (!at) return SHMI_E_UNDERRUN;
  value->microsecond = static_cast<int32_t>(get_be(at, 4));
  value->year = static_cast<int16_t>(get_be(at + 4, 2));
  value->month = at[6];
  value->day = at[7];
  value->hour = at[8];
  value->minute = at[9];
  value->second = at[10];
  return SHMI_OK;
}
extern "C" int32_t KVAPI shmi_DataIter_GetString(DataIter* iter, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text) {
  if (iter->textLock) return SHMI_E_TEXTREAD;
  uint32_t n;
  if (read_number(iter, &n, 4) != SHMI_OK) return SHMI_E_UNDERRUN;
  // The null marker has to be recognised before the range check, which would take it for an
  // oversized count.
  if (n == 0xFFFFFFFFu) {
    *text = nullptr;
    return SHMI_OK;
  }
  // The count includes the terminator, which must be there: a text is
  // never handed out unterminated.
  if (n == 0 || n > iter->size - iter->position || iter->GetBlockPointer()[n - 1] != 0) return SHMI_E_UNDERRUN;
  auto* copy = static_cast<char*>(allocate(pool, sub, n));
  if (!copy) return static_cast<int32_t>(E_OUTOFMEMORY);
  // Take cannot come up short here, since n was checked against the bytes left.
  memcpy(copy, iter->Take(n), n);
  *text = copy;
  return SHMI_OK;
}
extern "C" int32_t KVAPI shmi_DataIter_GetShBlob(DataIter* iter, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void** block) {
  uint32_t n;
  if (read_number(iter, &n, 4) != SHMI_OK) return SHMI_E_UNDERRUN;
  // The second limit keeps n + 5 from wrapping to a tiny allocation: at UINT32_MAX - 4 the sum
  // would be 0.
  if (n > iter->size - iter->position || n > UINT32_MAX - 5) return SHMI_E_UNDERRUN;
  // Room for the native count, n bytes and a closing zero: n = 3 allocates 8 bytes.
  auto* copy = static_cast<uint8_t*>(allocate(pool, sub, n + 5));
  if (!copy) return static_cast<int32_t>(E_OUTOFMEMORY);
  memcpy(copy, &n, 4);
  memcpy(copy + 4, iter->Take(n), n);
  // The zero lies outside the stored count, so addShBlob can write the block again without it.
  copy[4 + n] = 0;
  *block = copy;
  return SHMI_OK;
}
