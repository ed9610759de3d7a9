// OLE dates and the runtime's date-times. An OLE date counts days from
// 1899-12-30; before that day the fraction's magnitude is the time of day,
// so 1899-12-29 06:00:00 is -1.25 both ways.
#include <math.h>
#include <string.h>

#include "ole/api/kvolevariant.h"
#include "ole/kvoledate_local.h"
#include "core/api/obfield.h"
#include "shdt.h"

namespace {

// The range VarDateFromR8 accepts: 0100-01-01 to 9999-12-31 23:59:59.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958466.0;

SH_TIME base_1900() {
  SH_TIME base{};
  shdtBuildTime(&base, 1900, 1, 1, 0, 0, 0, 0);
  return base;
}

}  // namespace

bool KVOLE_DateInRange(double date) { return !isnan(date) && date >= kFirstDate && date < kLastDate; }

int32_t KVOLE_OleDateToTime(double date, SH_TIME* out) {
  if (!KVOLE_DateInRange(date)) return KVOLE_E_OUTSIDE_VALUE;
  double whole = 0;
  const double fraction = modf(date, &whole);
  const SH_TIME base = base_1900();
  shdtRelativeDate(out, &base, static_cast<int32_t>(whole) - 2);
  const double seconds = fabs(fraction) * 86400.0 + 0.0000005;
  const uint32_t w = static_cast<uint32_t>(seconds);
  out->hour = static_cast<uint8_t>(w / 3600);
  out->minute = static_cast<uint8_t>((w % 3600) / 60);
  out->second = static_cast<uint8_t>(w % 60);
  out->microsecond = static_cast<int32_t>((seconds - w) * 1000000.0);
  out->spare = 0;
  return 0;
}

double KVOLE_TimeToOleDate(const SH_TIME* t, uint16_t type) {
  double days = 0;
  if (type != OT_TIME && t->year != SH_NO_DATE) {
    const SH_TIME base = base_1900();
    days = shdtDiffDate(t, &base) + 2.0;
  }
  double fraction = 0;
  if (type != OT_DATE && t->hour != SH_NO_TIME)
    fraction = (t->hour * 3600.0 + t->minute * 60.0 + t->second + t->microsecond / 1000000.0) / 86400.0;
  // Before 1899-12-30 the time of day counts away from zero.
  return days < 0 ? days - fraction : days + fraction;
}

int32_t KVOLE_DateToDateTime(obThis* rt, const VARIANT* v, void** out) {
  *out = nullptr;
  const double date = (v->vt & VT_BYREF) ? *v->pdate : v->date;
  SH_TIME t{};
  const int32_t code = KVOLE_OleDateToTime(date, &t);
  if (code != 0) return code;
  void* block = ob_dup_time(rt, &t);
  if (block == nullptr) return KVOLE_E_UNSUPPORTED;
  *out = block;
  return 0;
}
