// Date, Time and DateTime of texts, blobs, other date-time values and
// their parts. What yields nothing gives the default date (1900-01-01) or
// the default time (00:00:00); only a null first argument gives null.
#include <stdio.h>
#include <string.h>

#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdt.h"

using namespace sf;

namespace {

constexpr SH_TIME kDefaultDate{0, 0, 0, 1, 0, 0, 0, 0};
constexpr SH_TIME kDefaultTime{0, 0, 0, 0, 0, 0, 0, 0};

// The first 12 bytes of a blob that holds at least that many.
bool record_of_blob(const uint8_t* body, SH_TIME* out) {
  uint32_t n = 0;
  if (body) memcpy(&n, body, sizeof n);
  if (n < sizeof(SH_TIME)) return false;
  memcpy(out, body + sizeof n, sizeof(SH_TIME));
  return true;
}

// The record of a date, time or datetime item.
SH_TIME record_of(obThis* ctx, const OT_DATA_NODE* x) {
  SH_TIME t{};
  const void* data = ot_get_valptr(ctx, x);
  if (data) memcpy(&t, data, sizeof t);
  return t;
}

SH_TIME date_part(const SH_TIME& d) { return SH_TIME{0, d.year, d.month, d.day, 0, 0, 0, 0}; }
SH_TIME time_part(const SH_TIME& t) { return SH_TIME{t.microsecond, 0, 0, 0, t.hour, t.minute, t.second, 0}; }

// The item's data is freed.
void release(obThis* ctx, OT_DATA_NODE* x) {
  if (x) ot_free_val_ptr(ctx, x);
}

// Date of one value: a date text, a blob's record, a datetime's date.
SH_TIME date_of(obThis* ctx, const OT_DATA_NODE* x) {
  SH_TIME t = kDefaultDate;
  switch (x->type) {
    case OT_STRING: {
      const char* text = (const char*)ot_get_valptr(ctx, x);
      SH_TIME parsed = kDefaultTime;
      if (text && shdtParse(&parsed, text, SHDT_DATE) == 0) t = parsed;
      break;
    }
    case OT_BLOB: record_of_blob((const uint8_t*)ot_get_valptr(ctx, x), &t); break;
    case OT_DATETIME: t = date_part(record_of(ctx, x)); break;
    default: break;
  }
  return t;
}

// Time of one value: a time text (the parser's partial fields kept), a
// blob's record, a datetime's time.
SH_TIME time_of(obThis* ctx, const OT_DATA_NODE* x) {
  SH_TIME t = kDefaultTime;
  switch (x->type) {
    case OT_STRING: {
      const char* text = (const char*)ot_get_valptr(ctx, x);
      if (text) shdtParse(&t, text, SHDT_TIME);
      break;
    }
    case OT_BLOB: record_of_blob((const uint8_t*)ot_get_valptr(ctx, x), &t); break;
    case OT_DATETIME: t = time_part(record_of(ctx, x)); break;
    default: break;
  }
  return t;
}

// The low byte of a 16-bit argument, -1 when it is null.
int32_t low_byte_arg(obThis* ctx) {
  int32_t null = 0;
  const int16_t v = ot_get_intarg(ctx, &null);
  return null ? -1 : (uint8_t)v;
}

}  // namespace

SF_HANDLER(fnDate) {
  OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
  const bool null = is_null_item(x);
  SH_TIME t = kDefaultDate;
  if (argc >= 3) {
    const int16_t year = null ? 0 : ot_convert_to_int(ctx, x);
    const int32_t month = low_byte_arg(ctx), day = low_byte_arg(ctx);
    char text[32];
    SH_TIME parsed = kDefaultTime;
    snprintf(text, sizeof text, "%04d/%2d/%2d", year, month, day);
    if (!null && month >= 0 && day >= 0 && shdtParse(&parsed, text, SHDT_DATE) == 0) t = parsed;
  } else if (!null) {
    t = date_of(ctx, x);
  }
  if (null || argc < 3) release(ctx, x);
  return_time(ctx, OT_DATE, &t, null);
  return 1;
}

SF_HANDLER(fnTime) {
  OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
  const bool null = is_null_item(x);
  SH_TIME t = kDefaultTime;
  if (argc >= 3) {
    const int32_t hour = null ? 0 : (uint8_t)ot_convert_to_int(ctx, x);
    const int32_t minute = low_byte_arg(ctx), second = low_byte_arg(ctx);
    int32_t unull = 0;
    const int32_t micro = argc >= 4 ? ot_get_longarg(ctx, &unull) : 0;
    if (hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && !unull && micro >= 0 &&
        micro <= 999999)
      t = SH_TIME{micro, 0, 0, 0, (uint8_t)hour, (uint8_t)minute, (uint8_t)second, 0};
  } else if (!null) {
    t = time_of(ctx, x);
  }
  if (null || argc < 3) release(ctx, x);
  return_time(ctx, OT_TIME, &t, null);
  return 1;
}

SF_HANDLER(fnDateTime) {
  SH_TIME t{};
  bool null = false;
  if (argc >= 2) {
    TimeArg date(ctx), time(ctx);
    null = date.null() || time.null();
    if (!null) {
      const SH_TIME &d = *date.time(), &c = *time.time();
      t = SH_TIME{c.microsecond, d.year, d.month, d.day, c.hour, c.minute, c.second, 0};
    }
  } else {
    OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
    null = is_null_item(x);
    if (!null) {
      switch (x->type) {
        case OT_BLOB: null = !record_of_blob((const uint8_t*)ot_get_valptr(ctx, x), &t); break;
        case OT_DATE: t = date_part(record_of(ctx, x)); break;
        case OT_TIME: t = time_part(record_of(ctx, x)); break;
        case OT_DATETIME: t = record_of(ctx, x); break;
        default: break;
      }
    }
    release(ctx, x);
  }
  return_time(ctx, OT_DATETIME, &t, null);
  return 1;
}
