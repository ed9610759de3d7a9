// Helpers shared by the value writers of this folder.
#pragma once

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"

namespace refpak {

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <typename T = void>
inline T* ptr_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

inline bool is_class_type(uint16_t type) { return (type & 0xC000u) != 0; }
inline uint16_t with_null(uint16_t flags, bool null) {
  return static_cast<uint16_t>(null ? (flags | OT_FLAG_NULL) : (flags & ~OT_FLAG_NULL));
}
inline uint16_t with_scale_bits(uint16_t flags, uint16_t from) {
  return static_cast<uint16_t>((flags & ~OT_FLAG_SCALE_MASK) | (from & OT_FLAG_SCALE_MASK));
}

// Lets go of what an item of a type held by pointer owns, whatever its NULL
// bit says (an array with its items' data, an object reference, a heap
// block); the value word becomes 0 and the flags stay.
void drop_value(obThis* ctx, OT_DATA_NODE* item);

// Gives a by-pointer item data of its own in the lvalue sub-pool when its
// data lies elsewhere (a constant pool, the expression stack); style 3
// after. False when no memory is left.
bool own_data(obThis* ctx, OT_DATA_NODE* item);

// The string, blob or date-time block taken over by the target: the
// target's old data freed, style 3, the NULL bit from the flag. A NULL value
// keeps no block (the block is freed), since nothing frees a NULL item's data.
void adopt_block(obThis* ctx, OT_DATA_NODE* target, void* block, bool null);

// Whether the instance's class conforms to the class of the type word in
// the group of that id.
bool obinst_conforms(obThis* ctx, OB_OBJECT* inst, uint16_t group_id, uint16_t type);

// Whether the item is a value with a block of its own that the expression
// stack made for it (a copy or an any-typed push: flags 0x0D00), which a
// store consumes. Variables and fields that a plain push shares have other
// flag words.
bool owns_expression_block(const OT_DATA_NODE& item);
// Frees that block (the item is taken by value: the caller's stays).
void free_expression_block(obThis* ctx, OT_DATA_NODE item);

// Whether the declared class type of the group is autoinstantiated (and
// no enumeration): its objects are assigned by copy.
bool autoinstantiated(obThis* ctx, uint16_t group_id, uint16_t type);

}  // namespace refpak
