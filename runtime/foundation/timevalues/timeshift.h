// Field arithmetic of the date-time value: moving a record by an amount of
// one unit and the per-field differences of two records.
#ifndef KV_TIMEVALUES_TIMESHIFT_H
#define KV_TIMEVALUES_TIMESHIFT_H

#include "kvtimevalue.h"

// Moves t by amount units (SHDT_UNIT_*), carrying into the larger fields in
// both directions; another unit leaves t unchanged. A record without a date
// keeps it for years and months, and one without a time keeps it for the
// units of the time of day.
void tv_shift(SH_TIME* t, ULONG unit, LONG amount);

// a's field of the unit minus b's, without borrowing between fields; 0 for
// another unit.
LONG tv_field_difference(const SH_TIME* a, const SH_TIME* b, ULONG unit);

// -1, 0 or 1 by the sign of a difference.
inline LONG tv_sign(long long diff) { return diff < 0 ? -1 : diff > 0 ? 1 : 0; }

#endif
