// Comparisons of two numbers or characters of one compiled type. The
// result is NULL, and nothing compared, when either operand is NULL.
#include <cstring>

#include "compare_local.h"
#include "kvstg.h"
#include "shdec.h"

namespace {

using cmp::Rel;

using Order = int (*)(const OT_STACK_NODE*, const OT_STACK_NODE*);

template <Rel R, Order O>
int32_t compare(obThis* ctx, const uint16_t*) {
  const cmp::Operands o = cmp::pop_operands(ctx);
  cmp::set_boolean(o.left, !o.null && cmp::holds(R, O(o.left, o.right)), o.null);
  return 1;
}

// The 16-bit values compared exactly: the equality of integers, unsigned
// integers, booleans, characters and enumerated values.
int order_word16(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return static_cast<uint16_t>(l->item.value) != static_cast<uint16_t>(r->item.value);
}
int order_int(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return cmp::order_of(static_cast<int16_t>(l->item.value), static_cast<int16_t>(r->item.value));
}
int order_uint(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return cmp::order_of(static_cast<uint16_t>(l->item.value), static_cast<uint16_t>(r->item.value));
}
int order_long(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return cmp::order_of(static_cast<int32_t>(l->item.value), static_cast<int32_t>(r->item.value));
}
int order_ulong(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return cmp::order_of(l->item.value, r->item.value);
}
float float_of(const OT_STACK_NODE* node) {
  float value;
  std::memcpy(&value, &node->item.value, sizeof value);
  return value;
}
int order_float(const OT_STACK_NODE* l, const OT_STACK_NODE* r) { return cmp::order_of(float_of(l), float_of(r)); }
int order_double(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return cmp::order_of(rt_node_get_double(l), rt_node_get_double(r));
}
int order_dec(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  SH_DEC a, b;
  std::memcpy(&a, l->room, sizeof a);
  std::memcpy(&b, r->room, sizeof b);
  return CompareDecimal(&a, &b);
}
// The collation of the two one-character strings of the low bytes.
int order_char(const OT_STACK_NODE* l, const OT_STACK_NODE* r) {
  return kvstg_lchrcmp(static_cast<uint8_t>(l->item.value), static_cast<uint8_t>(r->item.value));
}

}  // namespace

extern "C" {

CMP_EQUALITY(int, order_word16)
CMP_ORDERING(int, order_int)
CMP_ORDERING(uint, order_uint)
CMP_ORDERING(char, order_char)
CMP_EQUALITY(long, order_long)
CMP_ORDERING(long, order_long)
CMP_EQUALITY(ulong, order_ulong)
CMP_ORDERING(ulong, order_ulong)
CMP_EQUALITY(dec, order_dec)
CMP_ORDERING(dec, order_dec)
CMP_EQUALITY(float, order_float)
CMP_ORDERING(float, order_float)
CMP_EQUALITY(double, order_double)
CMP_ORDERING(double, order_double)

}  // extern "C"
