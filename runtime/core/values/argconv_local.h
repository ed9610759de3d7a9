// Reading an argument item as the number or text of its type, and writing
// a converted value back into the item with the converters' flag words.
#ifndef KV_ARGCONV_LOCAL_H
#define KV_ARGCONV_LOCAL_H

#include <stdint.h>

#include "core/api/otargconv.h"
#include "shdec.h"

namespace argconv {

inline bool is_null(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_NULL) != 0; }
inline uint16_t null_bit(const OT_DATA_NODE* item) { return (uint16_t)(item->flags & OT_FLAG_NULL); }
inline const void* data_of(const OT_DATA_NODE* item) { return (const void*)(uintptr_t)item->value; }

int16_t read_int(const OT_DATA_NODE* item);
int32_t read_long(const OT_DATA_NODE* item);
uint16_t read_uint(const OT_DATA_NODE* item);
uint32_t read_ulong(const OT_DATA_NODE* item);
float read_real(const OT_DATA_NODE* item);
// 0.0 for a NULL item or one without data.
double read_double(const OT_DATA_NODE* item);
// Zero for a NULL item or one without data.
SH_DEC read_dec(const OT_DATA_NODE* item);
// Truncation toward zero to 64 bits; a value outside that range, or not a
// number, gives the lowest 64-bit value as the processor's conversion does.
int64_t truncate(double value);

// The converters' results: value word, type and flag word with the item's
// NULL bit. The heap forms allocate in the session's lvalue sub-pool and
// answer 0 (the item unchanged) when no memory is left.
void put_u16(OT_DATA_NODE* item, uint16_t type, uint16_t value);
void put_word(OT_DATA_NODE* item, uint16_t type, uint32_t value);
void put_real(OT_DATA_NODE* item, float value);
int put_double(obThis* ctx, OT_DATA_NODE* item, double value);
int put_dec(obThis* ctx, OT_DATA_NODE* item, const SH_DEC& value);
void put_heap(OT_DATA_NODE* item, uint16_t type, uint16_t flags, void* data);

// A block of the session's lvalue sub-pool, or null.
void* alloc(obThis* ctx, uint32_t size);

}  // namespace argconv

#endif
