// Date, Time and DateTime: texts, blobs and parts, what yields the default
// date or time, and what yields null.
#include <string.h>

#include <string>

#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

// A result is compared as the text of all its fields, so a stray date in a time or a stray time in
// a date shows up.
class DateTimeConversions : public HandlerTest {
 protected:
  OT_DATA_NODE record(uint16_t type, const SH_TIME& t) { return heap(type, &t, sizeof t); }
  // The result record as y-m-d h:m:s.u of its fields (freed), or "<null>".
  std::string when(Handler h, uint16_t type, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(type, r.item.type);
    // A null result must carry no data; if it does, the different text makes the comparison fail.
    if (is_null(r)) return r.item.value ? "<null with data>" : "<null>";
    const SH_TIME* t = at<SH_TIME>(r.item.value);
    char text[64];
    // The day is printed as stored, so a record without a date reads 1900-1-0. Microseconds have
    // no leading zeros: ".500" is 500 microseconds, not half a second.
    snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d.%d", t->year + 1900, t->month + 1, t->day, t->hour, t->minute,
             t->second, (int)t->microsecond);
    // The record belongs to the caller and may go only after its fields are in the text; otherwise
    // the closing byte count would not match.
    kvstg_fee(pool_, (void*)t);
    return text;
  }
  std::string date(std::vector<OT_DATA_NODE> args) { return when(fnDate, OT_DATE, std::move(args)); }
  std::string time(std::vector<OT_DATA_NODE> args) { return when(fnTime, OT_TIME, std::move(args)); }
  std::string datetime(std::vector<OT_DATA_NODE> args) { return when(fnDateTime, OT_DATETIME, std::move(args)); }
};

const SH_TIME kMoment{123456, 101, 6, 15, 13, 14, 15, 0};  // 2001-07-15 13:14:15.123456

TEST_F(DateTimeConversions, DatesOfValuesAndOfTheirParts) {
  // The default date has day 1, whereas the default time further down has day 0.
  const char* const kDefault = "1900-1-1 0:0:0.0";
  EXPECT_EQ(kDefault, date({stringv("no date")}));
  EXPECT_EQ(kDefault, date({stringv("")}));
  EXPECT_EQ(kDefault, date({i(5)}));
  EXPECT_EQ(kDefault, date({blob(&kMoment, 11)}));
  // A blob of 12 bytes is taken over as it is, time included, while a datetime is cut down to its
  // date.
  EXPECT_EQ("2001-7-15 13:14:15.123456", date({blob(&kMoment, 12)}));
  EXPECT_EQ("2001-7-15 0:0:0.0", date({record(OT_DATETIME, kMoment)}));
  EXPECT_EQ("<null>", date({nullv(OT_STRING)}));
  // Only the year is checked here; the whole text then serves as the measure for the calls below.
  // 257 is 0x101, whose low byte is 1, so it stands for the same month or day.
  const std::string first = date({i(2000), i(1), i(1)});
  EXPECT_EQ(2000, atoi(first.c_str()));
  // Only the low byte of the month and of the day counts.
  EXPECT_EQ(first, date({i(2000), i(257), i(1)}));
  EXPECT_EQ(first, date({i(2000), i(1), i(257)}));
  EXPECT_EQ(first, date({stringv(first.substr(0, first.find(' ')).c_str())}).substr(0, first.size()));
  // The first 9 characters are just the date, which leaves the parser's time fields out. 2024 has
  // a February 29; 2023 does not and falls back to the default.
  EXPECT_EQ(date({i(2024), i(2), i(29)}).substr(0, 9), "2024-2-29");
  EXPECT_EQ(kDefault, date({i(2023), i(2), i(29)}));
  EXPECT_EQ(kDefault, date({i(2000), i(13), i(1)}));
  // A null month or day gives the default date, but a null year, being the first argument, gives
  // null.
  EXPECT_EQ(kDefault, date({i(2000), nullv(OT_INTEGER), i(1)}));
  EXPECT_EQ(kDefault, date({i(2000), i(1), nullv(OT_INTEGER)}));
  EXPECT_EQ("<null>", date({nullv(OT_INTEGER), i(1), i(1)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateTimeConversions, TimesOfValuesAndOfTheirParts) {
  const char* const kDefault = "1900-1-0 0:0:0.0";
  // Limits are tried on both sides, such as 999999 and 1000000 microseconds. The hour counts by
  // its low byte before its range is checked, so 266 - 256 gives 10.
  struct Case {
    std::vector<int32_t> parts;
    const char* want;
  } cases[] = {
      {{24, 0, 0}, kDefault},
      {{23, 59, 59, 1000000}, kDefault},
      {{23, 59, 59, 999999}, "1900-1-0 23:59:59.999999"},
      {{23, 59, 59}, "1900-1-0 23:59:59.0"},
      {{10, 60, 0}, kDefault},
      {{10, 0, 60}, kDefault},
      {{10, 0, 0, -1}, kDefault},
      {{266, 0, 0}, "1900-1-0 10:0:0.0"},
  };
  for (const Case& c : cases) {
    std::vector<OT_DATA_NODE> args;
    // The fourth part goes in as a long because 999999 does not fit into 16 bits.
    for (size_t k = 0; k < c.parts.size(); ++k) args.push_back(k < 3 ? i((int16_t)c.parts[k]) : longv(c.parts[k]));
    EXPECT_EQ(c.want, time(args)) << c.parts[0] << ":" << c.parts[1] << ":" << c.parts[2];
  }
  EXPECT_EQ(kDefault, time({i(1), nullv(OT_INTEGER), i(0)}));
  EXPECT_EQ(kDefault, time({i(1), i(0), i(0), nullv(OT_LONG)}));
  EXPECT_EQ("<null>", time({nullv(OT_INTEGER), i(0), i(0)}));
  // The parser marks the record as one without a date.
  const std::string parsed = time({stringv("10:20:30")});
  // The comparison starts at the space, so that only the time counts.
  EXPECT_EQ(" 10:20:30.0", parsed.substr(parsed.find(' ')));
  EXPECT_EQ(kDefault, time({stringv("no time")}));
  EXPECT_EQ("1900-1-0 13:14:15.123456", time({record(OT_DATETIME, kMoment)}));
  EXPECT_EQ("2001-7-15 13:14:15.123456", time({blob(&kMoment, 12)}));
  EXPECT_EQ(kDefault, time({blob(&kMoment, 4)}));
  EXPECT_EQ(kDefault, time({doublev(1.5)}));
  EXPECT_EQ("<null>", time({nullv(OT_STRING)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateTimeConversions, DateTimesOfADateAndATimeOrOfOneValue) {
  // Hour 255 must not reach a result: with two arguments the hour comes from the time, and a lone
  // date has its time fields set to 0.
  SH_TIME day{0, 99, 11, 31, 255, 0, 0, 0};
  SH_TIME clock{500, 0, 0, 0, 23, 58, 57, 0};
  EXPECT_EQ("1999-12-31 23:58:57.500", datetime({record(OT_DATE, day), record(OT_TIME, clock)}));
  EXPECT_EQ("<null>", datetime({nullv(OT_DATE), record(OT_TIME, clock)}));
  EXPECT_EQ("<null>", datetime({record(OT_DATE, day), nullv(OT_TIME)}));
  EXPECT_EQ("1999-12-31 0:0:0.0", datetime({record(OT_DATE, day)}));
  EXPECT_EQ("1900-1-0 23:58:57.500", datetime({record(OT_TIME, clock)}));
  EXPECT_EQ("2001-7-15 13:14:15.123456", datetime({record(OT_DATETIME, kMoment)}));
  EXPECT_EQ("2001-7-15 13:14:15.123456", datetime({blob(&kMoment, 12)}));
  // Eleven bytes are too few for a record and give null here, where Date and Time give their
  // defaults.
  EXPECT_EQ("<null>", datetime({blob(&kMoment, 11)}));
  // A type that holds no date or time leaves the record all zero, hence day 0 and not the default
  // date's day 1.
  EXPECT_EQ("1900-1-0 0:0:0.0", datetime({longv(3)}));
  EXPECT_EQ("<null>", datetime({nullv(OT_BLOB)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
