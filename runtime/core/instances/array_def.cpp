// Array definitions, index calculation and the text form of bounds.
#include <stdio.h>
#include <string.h>

#include <string>

#include "array_local.h"
#include "core/api/obmgr.h"

// Turns array bounds into item counts, zero-based linear indexes and a bracketed text. A
// definition is a run of 16-bit words: kind and dimension count packed in the first, item flags in
// the second, the bounds after them. Counts go through one checked product, so a bad extent or an
// overflow yields OB_ARRAY_LEN_INVALID, while the index calculation does no range check of its
// own.
uint32_t array_extent_product(uint16_t dim_count, const OB_ARRAY_DIM* bounds) {
  uint64_t product = 1;
  for (uint16_t d = 0; d < dim_count; d++) {
    int64_t extent = (int64_t)bounds[d].upper - bounds[d].lower + 1;
    if (extent < 1) return OB_ARRAY_LEN_INVALID;
    product *= (uint64_t)extent;
    // Testing after each factor keeps the 64-bit product from overflowing: a value below 2^32
    // times an extent of at most 2^32 still fits.
    if (product >= OB_ARRAY_LEN_INVALID) return OB_ARRAY_LEN_INVALID;
  }
  return (uint32_t)product;
}

OBEXPORT void OBAPI ob_set_arraydef(obThis*, uint16_t* def, uint16_t dim_count, uint16_t kind, const int32_t* bounds) {
  // Word 1 is not written here; ob_init_array reads it as the item flags, so the caller has to
  // fill it.
  def[0] = (uint16_t)((dim_count & OB_ARRAYDEF_DIMS_MASK) | (kind << OB_ARRAYDEF_KIND_SHIFT));
  if (dim_count) memcpy(OB_ARRAYDEF_BOUNDS(def), bounds, (size_t)dim_count * sizeof(OB_ARRAY_DIM));
}

OBEXPORT uint32_t OBAPI ob_get_array_len(obThis*, const uint16_t* def) {
  // 0 means unbounded and differs from the invalid mark; a bounded definition with no dimensions
  // gives 1.
  if (!OB_ARRAYDEF_BOUNDED(def)) return 0;
  return array_extent_product(OB_ARRAYDEF_DIMS(def), OB_ARRAYDEF_BOUNDS(def));
}

OBEXPORT int32_t OBAPI ob_array_calc_index(obThis*, uint16_t dim_count, const OB_ARRAY_DIM* bounds,
                                           const int32_t* subscripts) {
  // Unsigned arithmetic: the callers test the subscripts against the bounds
  // first, so the result fits; wrapping here is never undefined.
  uint32_t index = 0, stride = 1;
  for (uint16_t d = 0; d < dim_count; d++) {
    // With bounds 1..3 and 1..4, subscripts {2, 3} give 1 * 1 + 2 * 3 = 7.
    index += ((uint32_t)subscripts[d] - (uint32_t)bounds[d].lower) * stride;
    stride *= (uint32_t)bounds[d].upper - (uint32_t)bounds[d].lower + 1;
  }
  return (int32_t)index;
}

OBEXPORT int32_t OBAPI ob_array_linear_index(obThis* ctx, OB_NARRAY* array, const int32_t* subscripts) {
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    // An unbounded array counts as one dimension starting at 1, so just the first subscript is
    // read and subscript 1 gives index 0.
    OB_ARRAY_DIM whole = {1, (int32_t)((OB_DYNARRAY*)array->items)->usedSize};
    return ob_array_calc_index(ctx, 1, &whole, subscripts);
  }
  return ob_array_calc_index(ctx, array->dim_count, OB_NARRAY_DIMS(array), subscripts);
}

OBEXPORT char* OBAPI ob_array_bounds_string(obThis* ctx, uint16_t dim_count, const OB_ARRAY_DIM* bounds,
                                            int unbounded) {
  std::string text = "[";
  char number[16];
  for (uint16_t d = 0; !unbounded && d < dim_count; d++) {
    if (d) text += ", ";
    // A single dimension from 1 prints its upper bound as unsigned, so 1..10 becomes [10]; in
    // other shapes a lower bound other than 1 is spelled out, as in [0 TO 5, 3].
    if (dim_count == 1 && bounds[d].lower == 1) {
      snprintf(number, sizeof number, "%lu", (unsigned long)(uint32_t)bounds[d].upper);
      text += number;
      break;
    }
    if (bounds[d].lower != 1) {
      snprintf(number, sizeof number, "%ld TO ", (long)bounds[d].lower);
      text += number;
    }
    snprintf(number, sizeof number, "%ld", (long)bounds[d].upper);
    text += number;
  }
  text += "]";
  return ob_dup_string_in_pool(ctx, text.c_str(), ctx->value_subpool);
}
