// The date and time functions: fields of a date or time, the weekday and its
// name, moving a date by days or a time by seconds, distances between two
// dates or two times, and the clock.
#include <string.h>

#include "libloaderapi.h"
#include "core/api/otvalue.h"
#include "foundation/api/rtentry.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdt.h"

using namespace sf;

namespace {

// The day names are the runtime library's strings from Sunday on.
constexpr UINT kFirstDayName = 300;
// Room for a day name and its NUL.
constexpr int kDayNameRoom = 16;
constexpr int64_t kSecondsPerDay = 86400;

// A field of a date or time argument as an integer; neutral is the value a
// null argument gives.
int32_t field(obThis* ctx, int16_t neutral, int16_t (*of)(const SH_TIME&)) {
  TimeArg t(ctx);
  if (t.null())
    return_int(ctx, neutral, true);
  else
    return_int(ctx, of(*t.time()));
  return 1;
}

// The distance from the first argument to the second by the rule diff.
int32_t distance(obThis* ctx, int32_t(KVAPI* diff)(const SH_TIME*, const SH_TIME*)) {
  TimeArg first(ctx);
  TimeArg second(ctx);
  if (first.null() || second.null())
    return_long(ctx, 0, true);
  else
    return_long(ctx, diff(second.time(), first.time()));
  return 1;
}

// The local clock as a date or as a time; the record holds both.
int32_t clock(obThis* ctx, uint16_t type) {
  SH_TIME now;
  return_time(ctx, type, shdtNow(&now));
  return 1;
}

}  // namespace

SF_HANDLER(fnDay) {
  return field(ctx, 0, [](const SH_TIME& t) -> int16_t { return t.day; });
}

SF_HANDLER(fnMonth) {
  return field(ctx, 0, [](const SH_TIME& t) -> int16_t { return (int16_t)(t.month + 1); });
}

// Years outside 1000 to 9999 give -1.
SF_HANDLER(fnYear) {
  return field(ctx, 0, [](const SH_TIME& t) -> int16_t {
    const int year = t.year + 1900;
    return (int16_t)(year < 1000 || year > 9999 ? -1 : year);
  });
}

// 1 Sunday to 7 Saturday.
SF_HANDLER(fnDayNumber) {
  return field(ctx, 0, [](const SH_TIME& t) -> int16_t { return (int16_t)(shdtDayOfWeek(&t) + 1); });
}

SF_HANDLER(fnHour) {
  return field(ctx, -1, [](const SH_TIME& t) -> int16_t { return t.hour; });
}

SF_HANDLER(fnMinute) {
  return field(ctx, -1, [](const SH_TIME& t) -> int16_t { return t.minute; });
}

SF_HANDLER(fnSecond) {
  return field(ctx, -1, [](const SH_TIME& t) -> int16_t { return t.second; });
}

SF_HANDLER(fnDayName) {
  TimeArg t(ctx);
  if (t.null()) {
    return_null(ctx, OT_STRING);
    return 1;
  }
  char name[kDayNameRoom] = "";
  LoadStringA(rt_lib_instance(), kFirstDayName + (UINT)shdtDayOfWeek(t.time()), name, kDayNameRoom);
  return_string(ctx, name);
  return 1;
}

SF_HANDLER(fnDaysAfter) { return distance(ctx, shdtDiffDate); }

// Microseconds do not count.
SF_HANDLER(fnSecondsAfter) { return distance(ctx, shdtDiffTime); }

// The whole record is moved: its time of day and microseconds stay.
SF_HANDLER(fnRelativeDate) {
  TimeArg date(ctx);
  LongArg days(ctx);
  if (date.null() || days.null) {
    return_null(ctx, OT_DATE);
    return 1;
  }
  SH_TIME moved;
  shdtRelativeDate(&moved, date.time(), days.value);
  return_time(ctx, OT_DATE, &moved);
  return 1;
}

// A time of day moved by seconds stops at 00:00:00 and 23:59:59; the result
// has no date fields and no microseconds.
SF_HANDLER(fnRelativeTime) {
  TimeArg time(ctx);
  LongArg seconds(ctx);
  if (time.null() || seconds.null) {
    return_null(ctx, OT_TIME);
    return 1;
  }
  const SH_TIME& t = *time.time();
  int64_t total = (int64_t)t.hour * 3600 + t.minute * 60 + t.second + seconds.value;
  if (total >= kSecondsPerDay) total = kSecondsPerDay - 1;
  if (total < 0) total = 0;
  SH_TIME moved;
  memset(&moved, 0, sizeof moved);
  moved.hour = (uint8_t)(total / 3600);
  moved.minute = (uint8_t)(total % 3600 / 60);
  moved.second = (uint8_t)(total % 60);
  return_time(ctx, OT_TIME, &moved);
  return 1;
}

SF_HANDLER(fnToday) { return clock(ctx, OT_DATE); }

SF_HANDLER(fnNow) { return clock(ctx, OT_TIME); }
