// An item value of a numeric column type as the number evaluators use.
#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "rows/api/rzcolumn.h"
#include "shdec.h"

// Reads the item in the width of its column type and widens it to double. A null item and a type
// not listed here both give RZ_NULL_NUMBER, so callers cannot tell them apart.
extern "C" double rzItemToNumber(const void* value, uint8_t type) {
  if (!value) return RZ_NULL_NUMBER;
  switch (type) {
    case RZ_TYPE_NUMBER:
      return *static_cast<const double*>(value);
    case RZ_TYPE_DECIMAL: {
      // Preset so that the result is defined even if the conversion stores nothing.
      double out = RZ_NULL_NUMBER;
      ConvDecToDouble(&out, static_cast<const SH_DEC*>(value));
      return out;
    }
    case RZ_TYPE_REAL:
      return *static_cast<const float*>(value);
    case RZ_TYPE_LONG:
      return *static_cast<const int32_t*>(value);
    case RZ_TYPE_ULONG:
      return *static_cast<const uint32_t*>(value);
  }
  return RZ_NULL_NUMBER;
}
