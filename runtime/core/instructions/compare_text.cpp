// Comparisons of strings, blobs, dates, times and date-times. Their data is
// reached through the value word (a constant-pool text or date is read in
// the pool). W1 marks the right operand, W2 the left one as a temporary
// whose data the handler frees after the comparison, NULL result or not.
#include <cstring>

#include "compare_local.h"
#include "kvstg.h"
#include "core/api/otvalue.h"
#include "shdt.h"

namespace {

using cmp::Rel;

using Order = int (*)(obThis*, const void*, const void*);

template <Rel R, Order O>
int32_t compare(obThis* ctx, const uint16_t* instruction) {
  const cmp::Operands o = cmp::pop_operands(ctx);
  const bool truth =
      !o.null && cmp::holds(R, O(ctx, ot_get_valptr(ctx, &o.left->item), ot_get_valptr(ctx, &o.right->item)));
  if (instruction[1]) ot_free_val_ptr(ctx, &o.right->item);
  if (instruction[2]) ot_free_val_ptr(ctx, &o.left->item);
  cmp::set_boolean(o.left, truth, o.null);
  return 1;
}

// The locale's case-sensitive collation; a missing text counts as empty.
int order_string(obThis* ctx, const void* l, const void* r) {
  const char* a = l ? static_cast<const char*>(l) : "";
  const char* b = r ? static_cast<const char*>(r) : "";
  return ot_ansi_strcmp(ctx, a, b);
}

// Blobs are only equal or unequal: the same byte count and the same bytes.
uint32_t blob_length(const void* blob) {
  uint32_t length = 0;
  if (blob) std::memcpy(&length, blob, sizeof length);
  return length;
}
int order_blob(obThis*, const void* l, const void* r) {
  const uint32_t length = blob_length(l);
  if (length != blob_length(r)) return 1;
  if (length == 0) return 0;
  const auto* a = static_cast<const uint8_t*>(l) + sizeof length;
  const auto* b = static_cast<const uint8_t*>(r) + sizeof length;
  return kvstg_huge_memcmp(a, b, length) != 0;
}

// A missing date record reads as the zero record.
const SH_TIME* time_of(const void* data) {
  static const SH_TIME zero{};
  return data ? static_cast<const SH_TIME*>(data) : &zero;
}
int sign(int32_t v) { return (v > 0) - (v < 0); }
int order_date(obThis*, const void* l, const void* r) { return sign(shdtDiffDate(time_of(l), time_of(r))); }
int order_time(obThis*, const void* l, const void* r) { return sign(shdtDiffTime(time_of(l), time_of(r))); }
// The date, then the time of day, then the microseconds decide.
int order_datetime(obThis*, const void* l, const void* r) {
  const SH_TIME* a = time_of(l);
  const SH_TIME* b = time_of(r);
  if (const int32_t d = shdtDiffDate(a, b)) return sign(d);
  if (const int32_t d = shdtDiffTime(a, b)) return sign(d);
  return sign(shdtDiffMSec(a, b));
}

}  // namespace

extern "C" {

CMP_EQUALITY(string, order_string)
CMP_ORDERING(string, order_string)
CMP_EQUALITY(binary, order_blob)
CMP_EQUALITY(date, order_date)
CMP_ORDERING(date, order_date)
CMP_EQUALITY(time, order_time)
CMP_ORDERING(time, order_time)
CMP_EQUALITY(datetime, order_datetime)
CMP_ORDERING(datetime, order_datetime)

}  // extern "C"
