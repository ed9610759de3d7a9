// Helpers shared by the marshalling of arrays and structures: how a value of
// each type is laid out in a marshalling buffer, the structure test and the
// buffer's growth.
#pragma once

#include <stdint.h>

#include "otdllmarshal.h"

namespace dllmarshal {

// How one value of a type is written into and read back from a buffer.
enum Form : uint8_t {
  kNone,     // not marshalled: no bytes
  kInt,      // 16-bit signed, converted
  kUint,     // 16-bit unsigned, converted
  kWord16,   // the 16-bit value word as it is (boolean)
  kLong,     // 32-bit signed, converted
  kUlong,    // 32-bit unsigned, converted
  kReal,     // 32-bit float
  kDouble,   // 64-bit double
  kDecimal,  // 64-bit double, a decimal on the script side
  kText,     // address of the text
  kBlob,     // address of the blob's bytes
  kTime,     // address of the 12-byte time record
  kChar,     // one byte, the low byte of the value word
};

struct Layout {
  Form form;
  uint8_t size;  // bytes in the buffer
};

// The layout of values of the type (a type code or a class id).
Layout layout_of(uint16_t type);

// A fixed-size blob: flag bit 1 set and flag bits 2 to 5 clear.
bool is_fixed_blob(const OT_DATA_NODE& item);

// The array descriptor of an array value item (null without one).
struct OB_NARRAY* descriptor_of(const OT_DATA_NODE& item);

// Appends n bytes to the buffer and answers where they go; null when no
// memory is left (the buffer unchanged). n must not be 0.
uint8_t* grow(obThis* ctx, OT_DLL_BUFFER* buf, uint32_t n);

// The bytes at *pos when n of them are left in the buffer (advancing *pos),
// else null.
const uint8_t* take(const OT_DLL_BUFFER* buf, uint32_t* pos, uint32_t n);

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline void* ptr_of(uint32_t word) { return reinterpret_cast<void*>(static_cast<uintptr_t>(word)); }

// The address of the data of an item held by pointer (a constant resolved
// in the current group); null when it has none, as a blob whose block is
// not allocated yet (style 7, the value word then being its declared size).
const void* data_of(obThis* ctx, const OT_DATA_NODE& item);

}  // namespace dllmarshal
