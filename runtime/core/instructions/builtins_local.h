// Shared helpers of the built-in function handlers (those of the arithmetic
// handlers: the inline room, the result words).
#pragma once

#include "arith_local.h"
#include "core/api/otarglist.h"

namespace builtin {

// Flag word of a double, text or blob held by pointer.
constexpr uint16_t kHeapFlags = OT_OWN_HEAP_FLAGS;

using arith::get_decimal;
using arith::is_null;
using arith::set_decimal;
// Gives the node a new flag and type word, the NULL flag set when asked.
using arith::set_result;

}  // namespace builtin
