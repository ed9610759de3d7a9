// The decimal error hook, the operand checks and the delivery of results.
#include "decerror.h"

namespace kvdec {

namespace {
void ignore_error(int32_t, int32_t) {}
}  // namespace

ErrorHook g_error_hook = ignore_error;

int report(int code) {
  g_error_hook(code, 0);
  return code;
}

int check_operand(const SH_DEC* d) {
  if (!d) return report(SHDEC_NULL_ARGUMENT);
  if (d->scale < 0 || d->scale > SHDEC_MAX_SCALE) return report(SHDEC_BAD_SCALE);
  return 0;
}

int load_operands(const SH_DEC* result, const SH_DEC* a, const SH_DEC* b, Num& x, Num& y) {
  int code = check_operand(a);
  if (!code) code = check_operand(b);
  if (!code && !result) code = report(SHDEC_NULL_ARGUMENT);
  if (code) return code;
  // x and y are filled only after all three checks pass and hold their own values, so result may
  // be the same record as a or b.
  load(*a, x);
  load(*b, y);
  return 0;
}

SH_DEC* deliver(SH_DEC* result, const Num& r, int code) {
  if (code && code != SHDEC_ZERO_RESULT) return fail<SH_DEC>(code);
  // The store comes before the report, so a zero-result warning reaches the hook with the result
  // already written. Any other code leaves the result untouched.
  store(r, result);
  if (code) report(code);
  return result;
}

}  // namespace kvdec
