// An item's value as a number, a decimal or a date-time: the current value
// or the original the row keeps, read back from the spill file in disk
// storage; a computed field evaluated for the primary row of that number.
#include <float.h>
#include <string.h>

#include "core/api/rzeval.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shdt.h"

namespace {

bool numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

bool temporal(uint8_t type) { return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME; }

enum class Want { kDouble, kDecimal, kDateTime };

// The value of a table column's item converted into out; false when the
// conversion failed.
bool convert(Want want, uint8_t type, const void* value, void* out) {
  if (want == Want::kDateTime) {
    memcpy(out, value, sizeof(SH_TIME));
    return true;
  }
  if (want == Want::kDouble) {
    double* d = static_cast<double*>(out);
    if (type == RZ_TYPE_DECIMAL) return ConvDecToDouble(d, static_cast<const SH_DEC*>(value)) != nullptr;
    *d = rzItemToNumber(value, type);
    return true;
  }
  SH_DEC* dec = static_cast<SH_DEC*>(out);
  switch (type) {
    case RZ_TYPE_NUMBER:
      return ConvDoubleToDecimal(dec, static_cast<const double*>(value)) != nullptr;
    case RZ_TYPE_DECIMAL:
      memcpy(dec, value, sizeof(SH_DEC));
      return true;
    case RZ_TYPE_REAL:
      return ConvFloatToDecimal(dec, static_cast<const float*>(value)) != nullptr;
    case RZ_TYPE_LONG:
      return ConvLongToDecimal(dec, *static_cast<const int32_t*>(value)) != nullptr;
    default:
      return ConvUnsLongToDecimal(dec, *static_cast<const uint32_t*>(value)) != nullptr;
  }
}

// A computed field of the number for primary row index row.
int32_t computed(RZ_INSTANCE* in, int32_t number, int32_t row, Want want, void* out) {
  const RZ_COMPUTE_OBJ* compute = items_computed_field(in, number);
  if (!compute || !compute->expression) return kBadColumn;
  const RZ_EVAL_CONTEXT context{in, row, in->row_store};
  const void* tree = compute->expression->tree;
  if (want == Want::kDateTime) {
    SH_TIME t;
    rzEvalDateTime(&t, tree, &context);
    if (t.year == SH_NO_DATE && t.hour == SH_NO_TIME) return kNullItem;
    memcpy(out, &t, sizeof t);
    return 0;
  }
  const double value = rzEvalNumber(tree, &context);
  if (value == DBL_MAX) return kNullItem;
  if (want == Want::kDouble) {
    memcpy(out, &value, sizeof value);
    return 0;
  }
  SH_DEC dec;
  if (!ConvDoubleToDecimal(&dec, &value)) return kBadType;
  memcpy(out, &dec, sizeof dec);
  return 0;
}

int32_t get_value(HWND window, int32_t row, int16_t column, void* out, int16_t buffer, int32_t original, Want want) {
  if (!out) return kNoInstance;
  ItemsReadFrame frame(window, row, buffer);
  if (frame.refused) return frame.refused;
  RZ_INSTANCE* in = frame.in;
  RZ_ROW_STORE* store = frame.store;
  if (column > 1000) return computed(in, column, row - 1, want, out);
  if (column < 1 || column >= store->cellCount) return kBadColumn;
  const uint8_t type = store->column[column].type;
  if (want == Want::kDateTime ? !temporal(type) : !numeric(type)) return kBadType;
  const RZ_ITEM_CELL cell = items_cell(frame.at, column, original != 0);
  void* value = cell ? rzItemLoad(store, in->pool, in->sub, column, store->storageMode, cell) : nullptr;
  if (!value) return kNullItem;
  const bool converted = convert(want, type, value, out);
  rzItemRelease(store, in->pool, column, store->storageMode, value);
  return converted ? 0 : kBadType;
}

// Written through a copy: a failed conversion leaves the caller's value.
template <typename T>
int32_t get_into(HWND window, int32_t row, int16_t column, T* value, int16_t buffer, int32_t original, Want want) {
  T out;
  const int32_t answer = get_value(window, row, column, value ? &out : nullptr, buffer, original, want);
  if (answer == 0) *value = out;
  return answer;
}

}  // namespace

extern "C" int32_t KVAPI rzGetItemDouble(HWND window, int32_t row, int16_t column, double* value, int16_t buffer,
                                         int32_t original) {
  return get_into(window, row, column, value, buffer, original, Want::kDouble);
}

extern "C" int32_t KVAPI rzGetItemDecimal(HWND window, int32_t row, int16_t column, SH_DEC* value, int16_t buffer,
                                          int32_t original) {
  return get_into(window, row, column, value, buffer, original, Want::kDecimal);
}

extern "C" int32_t KVAPI rzGetItemDateTime(HWND window, int32_t row, int16_t column, SH_TIME* value, int16_t buffer,
                                           int32_t original) {
  return get_into(window, row, column, value, buffer, original, Want::kDateTime);
}
