// Shared helpers of the operators on any-typed values: type tests, the
// runtime errors with their type names, consuming an operand's data, and
// writing a result item.
#pragma once

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otany.h"
#include "core/api/otvalue.h"
#include "shdec.h"

namespace anyops {

inline bool is_null(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_NULL) != 0; }
inline bool is_array(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_ARRAY) != 0; }
inline bool is_numeric(const OT_DATA_NODE* item) {
  return !is_array(item) && ot_type_attr(item->type) == OT_ATTR_NUMERIC;
}
inline uint16_t null_bit(bool null) { return null ? OT_FLAG_NULL : 0; }

// The name of a type word for a message, through the running routine's
// group ("" when it has none).
const char* type_name(obThis* ctx, uint16_t type);

// Runtime errors: 20540 naming both types, 20541 naming one, 20529.
int mismatch(obThis* ctx, const OT_DATA_NODE* left, const OT_DATA_NODE* right);
int unsuitable(obThis* ctx, const OT_DATA_NODE* item);
int array_error(obThis* ctx);

// Frees the heap data the item owns (style 3, not NULL); the value word
// becomes 0. Items of other styles are left as they are.
void consume(obThis* ctx, OT_DATA_NODE* item);

// The item's number as a decimal: the zero decimal for a NULL item.
SH_DEC read_decimal(obThis* ctx, const OT_DATA_NODE* item);

// Result writers: type, flag word and value. A double or decimal result is
// a new block in the lvalue sub-pool; when no memory is left the result is
// NULL with value word 0.
void set_word(OT_DATA_NODE* result, uint16_t type, uint32_t value, bool null);
void set_real(OT_DATA_NODE* result, float value, bool null);
void set_double(obThis* ctx, OT_DATA_NODE* result, double value, bool null);
void set_decimal(obThis* ctx, OT_DATA_NODE* result, const SH_DEC& value, bool null);
void set_boolean(OT_DATA_NODE* result, bool value, bool null);

// Overflow of a floating result: infinite or not a number (the real one
// after rounding to single precision).
bool double_overflows(double value);
bool real_overflows(double value);

}  // namespace anyops
