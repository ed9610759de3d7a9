// Reading argument items as numbers and writing converted values back.
#include <math.h>
#include <string.h>

#include "argconv_local.h"
#include "kvstg.h"

namespace argconv {

// The mask drops the upper half and the cast restores the sign: 0xFFFF reads as -1.
int16_t read_int(const OT_DATA_NODE* item) { return (int16_t)(item->value & 0xFFFFu); }
int32_t read_long(const OT_DATA_NODE* item) { return (int32_t)item->value; }
uint16_t read_uint(const OT_DATA_NODE* item) { return (uint16_t)(item->value & 0xFFFFu); }
uint32_t read_ulong(const OT_DATA_NODE* item) { return item->value; }

// memcpy reinterprets the stored bits without breaking the aliasing rules.
float read_real(const OT_DATA_NODE* item) {
  float f;
  uint32_t bits = item->value;
  memcpy(&f, &bits, sizeof f);
  return f;
}

double read_double(const OT_DATA_NODE* item) {
  // Tested before the copy, because a NULL item may have no block to read.
  if (is_null(item) || !item->value) return 0.0;
  double d;
  memcpy(&d, data_of(item), sizeof d);
  return d;
}

SH_DEC read_dec(const OT_DATA_NODE* item) {
  SH_DEC d;
  if (is_null(item) || !item->value) {
    ConvIntToDecimal(&d, 0);
    return d;
  }
  memcpy(&d, data_of(item), sizeof d);
  return d;
}

int64_t truncate(double value) {
  const double limit = 9223372036854775808.0;  // 2^63
  // Written as a negated range test so that NaN fails it too. The low 32 bits of INT64_MIN are
  // zero, so NaN and out-of-range values end as 0 in each integer target.
  if (!(value > -limit && value < limit)) return INT64_MIN;
  return (int64_t)value;
}

void* alloc(obThis* ctx, uint32_t size) {
  return kvstg_alc(ctx->pool, size, ctx->lvalue_subpool);
}

void put_u16(OT_DATA_NODE* item, uint16_t type, uint16_t value) {
  // The NULL bit is taken from the old flags, so it has to be read before they are replaced; the
  // other writers do the same.
  item->flags = (uint16_t)(OT_CNV_FLAGS_U16 | null_bit(item));
  item->type = type;
  item->value = value;
}

void put_word(OT_DATA_NODE* item, uint16_t type, uint32_t value) {
  item->flags = (uint16_t)(OT_CNV_FLAGS_WORD | null_bit(item));
  item->type = type;
  item->value = value;
}

void put_real(OT_DATA_NODE* item, float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  item->flags = (uint16_t)(OT_CNV_FLAGS_U32 | null_bit(item));
  item->type = OT_REAL;
  item->value = bits;
}

// Does not free the block the item pointed to before; that stays with the caller.
void put_heap(OT_DATA_NODE* item, uint16_t type, uint16_t flags, void* data) {
  item->flags = (uint16_t)(flags | null_bit(item));
  item->type = type;
  item->value = (uint32_t)(uintptr_t)data;
}

int put_double(obThis* ctx, OT_DATA_NODE* item, double value) {
  void* block = alloc(ctx, sizeof value);
  // Returns before the item is touched, so a failed allocation leaves the source value intact. A
  // NULL source also gets a block.
  if (!block) return 0;
  memcpy(block, &value, sizeof value);
  put_heap(item, OT_DOUBLE, OT_CNV_FLAGS_HEAP, block);
  return 1;
}

int put_dec(obThis* ctx, OT_DATA_NODE* item, const SH_DEC& value) {
  void* block = alloc(ctx, sizeof value);
  if (!block) return 0;
  memcpy(block, &value, sizeof value);
  put_heap(item, OT_DECIMAL, OT_CNV_FLAGS_HEAP, block);
  return 1;
}

}  // namespace argconv
