// Helpers shared by the array instructions: operand words, the descriptor
// a node holds and the words a handler leaves in a node.
#ifndef KV_ARRAYS_LOCAL_H
#define KV_ARRAYS_LOCAL_H

#include <stdint.h>

#include "core/api/obgroup.h"
#include "otarray.h"
#include "core/api/rtloop.h"

namespace arrays {

// The 32-bit operand whose low half is the operand word W<first>.
inline uint32_t operand32(const uint16_t* instruction, int first) {
  return instruction[first] | (static_cast<uint32_t>(instruction[first + 1]) << 16);
}

inline bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }
inline uint16_t null_bit(const OT_DATA_NODE& item) { return static_cast<uint16_t>(item.flags & OT_FLAG_NULL); }

inline OB_NARRAY* descriptor_of(const OT_DATA_NODE& item) {
  return reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
}
inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The id of the session's current group, 0xFFFF without one.
inline uint16_t current_group_id(obThis* ctx) {
  return ctx->current_group ? ctx->current_group->group_id : static_cast<uint16_t>(OB_NO_GROUP);
}

// A 32-bit result in the node: value word, flag word 0x1D00 with the NULL
// bit given, and the type.
inline void put_word(OT_STACK_NODE* node, uint32_t value, uint16_t null, uint16_t type) {
  node->item.value = value;
  node->item.flags = static_cast<uint16_t>(RT_FLAGS_WORD32 | null);
  node->item.type = type;
}

}  // namespace arrays

#endif
