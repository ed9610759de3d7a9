// Shared parts of the conversion handlers: the node an operand word
// addresses and the numeric conversion that both the fixed-type and the
// any-typed conversions make.
#pragma once

#include "core/instructions/arith_local.h"
#include "core/api/otarglist.h"

namespace cnv {

// Flag word of a value held by pointer (also a double or decimal in the
// node's room).
constexpr uint16_t kHeapFlags = OT_OWN_HEAP_FLAGS;

inline bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }

// The node W1 deep.
inline OT_STACK_NODE* target_node(obThis* ctx, const uint16_t* instruction) {
  return rt_stack_node(ctx, instruction[1]);
}

// Gives the node a new flag and type word, the NULL flag set when asked.
using arith::set_result;

// Writes the number that source holds into the node as the numeric target
// type (the representation of that type on the stack); source's NULL flag
// is kept. A NULL source becomes the zero decimal for a decimal target;
// decimal sources read as 0 when NULL.
void convert_number(obThis* ctx, OT_STACK_NODE* node, const OT_DATA_NODE& source, uint16_t target);

}  // namespace cnv
