/* OLE dates <-> the runtime's SH_TIME, shared by the two directions of the
 * VARIANT conversions. */
#ifndef KV_KVOLEDATE_LOCAL_H
#define KV_KVOLEDATE_LOCAL_H

#include <stdint.h>

#include "shdt.h"

/* Whether the double is a date OLE can hold (not NaN, 0100-01-01 to
 * 9999-12-31). */
bool KVOLE_DateInRange(double date);
/* 0, or KVOLE_E_OUTSIDE_VALUE for a date outside that range. */
int32_t KVOLE_OleDateToTime(double date, SH_TIME* out);
/* The OLE date of a date (type 12), time (13) or date-time (14). */
double KVOLE_TimeToOleDate(const SH_TIME* t, uint16_t type);

#endif
