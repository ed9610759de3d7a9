// Dates as calendar fields, shared by the date functions and the
// conversions between dates and texts.
#pragma once

namespace kvcom {

struct DateFields {
  int year, month, day, hour, minute, second, day_of_week;
  bool has_date;  // not the day 1899-12-30
  bool has_time;  // not midnight
};

// Not NaN and within 0100-01-01 to 9999-12-31 (time included).
bool date_in_range(double date);
// The fields, to the nearest second; false out of range.
bool date_fields(double date, DateFields* out);
// The date of valid fields; false for fields out of range.
bool date_from_fields(int year, int month, int day, int hour, int minute, int second, double* out);

}  // namespace kvcom
