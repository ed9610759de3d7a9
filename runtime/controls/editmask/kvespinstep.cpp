// One step of a field's spin: a number by the increment within its range,
// the date or time part under the caret by one unit, or the code table to
// its next or previous entry.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "kvefield.h"
#include "shintl.h"
#include "winctl.h"

namespace {

// A full year, while SH_TIME counts years from 1900; comparisons and copies therefore use 3000 -
// 1900 = 1100.
constexpr int kNoLimitYear = 3000;

// The year field doubles as the marker for a value without a date, as the hour does for one
// without a time. Test these before comparing the other fields.
bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }

int compare_dates(const SH_TIME& a, const SH_TIME& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

int compare_times(const SH_TIME& a, const SH_TIME& b) {
  if (a.hour != b.hour) return a.hour < b.hour ? -1 : 1;
  if (a.minute != b.minute) return a.minute < b.minute ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  if (a.microsecond != b.microsecond) return a.microsecond < b.microsecond ? -1 : 1;
  return 0;
}

// a greater than b for the field's date type.
bool later(KVE_DATATYPE type, const SH_TIME& a, const SH_TIME& b) {
  // A value that lacks the half being compared is never later, so a bound that was not read does
  // not count as crossed.
  if (type == KVE_DATE) return has_date(a) && has_date(b) && compare_dates(a, b) > 0;
  if (type == KVE_TIME) return has_time(a) && has_time(b) && compare_times(a, b) > 0;
  if (has_date(a) && has_date(b)) {
    // For a combined type the dates decide. The times count when the dates are equal or when one
    // side has no date.
    int d = compare_dates(a, b);
    if (d != 0) return d > 0;
  }
  return has_time(a) && has_time(b) && compare_times(a, b) > 0;
}

void step_number(KVE_FIELD* f, bool up) {
  double v = 0;
  if (char* text = (char*)KVE_FmtGetData(f->window)) {
    std::string plain(strlen(text) + 1, '\0');
    shNormalizeReal(plain.data(), text);
    v = atof(plain.c_str());
    kveFree(f, text);
  }
  double i = f->spin_increment, lo = f->spin_min, hi = f->spin_max;
  // A percent field steps in hundredths: an increment of 5 moves the value by 0.05, and the range
  // 10~50 becomes 0.1 to 0.5.
  if (f->state & kvePercent) {
    i *= 0.01;
    lo *= 0.01;
    hi *= 0.01;
  }
  double next = v;
  // Down with range 5~20 and increment 3: 4 lies below the range and jumps to 20, 6 stays because
  // 3 would pass the minimum, and 30 becomes 20 because 27 is still too high. With both bounds 0
  // the step refuses to go below zero.
  if (!up) {
    if (v < lo) {
      if (hi != 0) next = hi;
    } else if (v - i < lo || (lo == 0 && hi == 0 && v - i < 0)) {
      // nothing changes
    } else {
      next = hi != 0 && v - i > hi ? hi : v - i;
    }
  } else {
    // Up with the same 5~20 and increment 3: 30 goes round to 5, 19 stays because 22 would pass
    // the maximum, and 1 is raised to 5 because 4 is still too low. A maximum of 0 means no upper
    // limit.
    if (hi != 0 && v > hi) {
      next = lo;
    } else if (hi != 0 && v + i > hi) {
      // nothing changes
    } else {
      next = v + i < lo ? lo : v + i;
    }
  }
  kveRedraw(f, true);
  if (next != v) {
    // A decimal field is handed an SH_DEC, the other number types the double itself.
    if (f->type == KVE_DECIMAL) {
      SH_DEC d;
      ConvDoubleToDecimal(&d, &next);
      KVE_FmtSetData(f->window, &d);
    } else {
      KVE_FmtSetData(f->window, &next);
    }
  }
  kveSelect(f, 0, -1);
}

struct Bounds {
  SH_TIME min, max;
  bool min_set = false, max_set = false;
};

Bounds bounds_of(KVE_FIELD* f, bool time_part) {
  Bounds b;
  b.min = b.max = kveEmptyTime();
  const char* range = f->spin_range ? f->spin_range : "";
  const char* tilde = strchr(range, '~');
  // Without a tilde the whole text is the low bound and the high one stays unset. "~high" sets
  // only the high one.
  std::string low = tilde ? std::string(range, (size_t)(tilde - range)) : range;
  bool low_read = !low.empty() && KVE_SpinDateRange(f->window, &b.min, low.c_str()) == 0;
  bool high_read = false;
  if (tilde && tilde[1]) high_read = KVE_SpinDateRange(f->window, &b.max, tilde + 1) == 0;
  // A range whose ends are reversed is dropped whole, so neither end limits the step.
  if (low_read && high_read && later(f->type, b.min, b.max)) low_read = high_read = false;
  // A bound counts only when it holds the half being stepped: one with a date and no time does not
  // limit a step of the hour.
  b.min_set = low_read && (time_part ? has_time(b.min) : has_date(b.min));
  b.max_set = high_read && (time_part ? has_time(b.max) : has_date(b.max));
  return b;
}

// A bound's date (the year at most 3000) and time copied into the value.
void take(SH_TIME& v, const SH_TIME& bound) {
  if (has_date(bound)) {
    v.year = std::min<int16_t>(bound.year, kNoLimitYear - 1900);
    v.month = bound.month;
    v.day = bound.day;
  }
  if (has_time(bound)) {
    v.hour = bound.hour;
    v.minute = bound.minute;
    v.second = bound.second;
    v.microsecond = bound.microsecond;
  }
}

// What one step works on. The value is a reference, so take_min and take_max change the caller's
// value at once. They also set whole, which keeps step_part from writing its own result over the
// bound and makes step_date replace the complete text.
struct Step {
  KVE_FIELD* f;
  SH_TIME& v;
  const Bounds& b;
  bool up;
  bool whole = false;  // show the whole text anew
  bool below() const { return b.min_set && later(f->type, b.min, v); }
  bool above() const { return b.max_set && later(f->type, v, b.max); }
  void take_min() {
    take(v, b.min);
    whole = true;
  }
  void take_max() {
    take(v, b.max);
    whole = true;
  }
};

// Days, months and days of the year: past either end they wrap.
void wrap_pattern(Step& s, int& value, int first, int last) {
  // The number is the caller's copy, and s.v still holds the part from before the step, so above
  // and below judge the old date here. Going up from the last value gives the first: day 31 of 31
  // becomes 1, with no carry into the month.
  if (s.up) {
    bool wrapped = value + 1 > last;
    value = wrapped ? first : value + 1;
    if (!wrapped && s.above()) value = first;
    if (s.below()) s.take_min();
  } else {
    bool wrapped = value - 1 < first;
    value = wrapped ? last : value - 1;
    if (!wrapped && s.below()) value = last;
    if (s.above()) s.take_max();
  }
}

// Hours, minutes, seconds and fractions: a step out of the range goes to the
// far bound, a wrap to the bound it passed.
template <typename T>
void bound_pattern(Step& s, T& field, int first, int last, int unit) {
  // No carry reaches the next larger part: minute 59 going up becomes 0 and the hour stays.
  int value = (int)field;
  bool wrapped;
  if (s.up) {
    wrapped = value + unit > last;
    value = wrapped ? first : value + unit;
  } else {
    wrapped = value - unit < first;
    value = wrapped ? last : value - unit;
  }
  // Stored before the checks, because below and above look at s.v and must see the new time.
  field = (T)value;
  if (!wrapped) {
    // With 08:00~17:00, 16:30 going up an hour is 17:30, past the maximum, so it becomes 08:00.
    // With 08:00~23:45, 23:30 wraps to 00:30, below the minimum, and an upward wrap takes the
    // minimum, again 08:00.
    if (s.below() && s.b.max_set) s.take_max();
    else if (s.above() && s.b.min_set) s.take_min();
  } else if (s.below() || s.above()) {
    if (s.up) s.take_min();
    else s.take_max();
  }
}

// The day of the year of the value, and the value moved to another one.
int day_of_year(const SH_TIME& v, bool leap) { return kveDaysBefore(v.month, leap) + v.day; }

// A step to a moved value: leaving a set bound takes the other bound, or
// stops when that is not set; a step that must stop stops.
bool leave_range(Step& s, const SH_TIME& moved, bool must_stop) {
  if (must_stop) return false;
  // The range is tested on a copy, so a step that returns false leaves the value as it was.
  SH_TIME probe_value = moved;
  Step probe{s.f, probe_value, s.b, s.up};
  if (probe.above()) {
    if (!s.b.min_set) return false;
    s.take_min();
    return true;
  }
  if (probe.below()) {
    if (!s.b.max_set) return false;
    s.take_max();
    return true;
  }
  s.v = moved;
  return true;
}

// Steps the part; false when the step stopped.
bool step_part(Step& s, unsigned int part, int run, bool month_part) {
  SH_TIME& v = s.v;
  KVE_FIELD* f = s.f;
  int year = kveFullYear(v.year, f->year_digits);
  switch (part) {
    case 'D': {
      int day = v.day;
      // The month counts from 0, and the length needs the full year so that February comes out
      // right.
      wrap_pattern(s, day, 1, kveMonthLength(v.month, year));
      if (!s.whole) v.day = (uint8_t)day;
      return true;
    }
    // The same letter stands for months and minutes; the caller has worked out which from the
    // mask.
    case 'M':
      if (month_part) {
        if (run == 1) return false;
        int month = v.month;
        wrap_pattern(s, month, 0, 11);
        if (!s.whole) v.month = (uint8_t)month;
        return true;
      }
      bound_pattern(s, v.minute, 0, 59, 1);
      return true;
    case 'J': {
      // The day of the year is stepped as one number and then split into month and day again, so
      // day 31 going up becomes 1 February.
      bool leap = kveIsLeap(year);
      int day = day_of_year(v, leap);
      wrap_pattern(s, day, 1, leap ? 366 : 365);
      if (!s.whole) {
        int month, d;
        kveDayOfYearToDate(day, leap, &month, &d);
        v.month = (uint8_t)month;
        v.day = (uint8_t)d;
      }
      return true;
    }
    case 'S': bound_pattern(s, v.second, 0, 59, 1); return true;
    case 'H':
      // The hour is kept as 0 to 23 even when twelve hours are shown. Going from 11 to 12 also
      // changes the AM/PM marker, which lies outside the part, so the whole text has to be shown
      // anew.
      bound_pattern(s, v.hour, 0, 23, 1);
      if (f->state & kveAmPm) s.whole = true;
      return true;
    case 'F': {
      // The unit is the place of the last digit shown: a run of three steps by 1000 microseconds,
      // a run of two by 10000. Runs are clamped to 1 to 6, which keeps the index inside the table.
      static const int kUnits[7] = {1, 100000, 10000, 1000, 100, 10, 1};
      bound_pattern(s, v.microsecond, 0, 999999, kUnits[std::min(6, std::max(1, run))]);
      return true;
    }
    case 'Y': {
      // Years move by the field's increment; the other parts ignore it.
      int step = (int)f->spin_increment;
      int next = v.year + (s.up ? step : -step);
      SH_TIME moved = v;
      moved.year = (int16_t)next;
      // A side without a bound has a fixed limit instead: going up stops before 3000, going down
      // stops before falling under 1800.
      bool beyond = (s.up && !s.b.max_set && next + 1900 >= kNoLimitYear) ||
                    (!s.up && !s.b.min_set && next + 1900 < 1800);
      return leave_range(s, moved, beyond);
    }
    case 'G': {
      if (run != 2) return false;
      // The hint is the era's first year less 1900, held in one byte. It is read as signed because
      // an era that began before 1900 gives a negative number.
      int hint = (signed char)v.spare, era = -1;
      for (int e = 0; e < 4; ++e)
        if (kveEras[e].first_year - 1900 == hint) era = e;
      // Adding 3 modulo 4 is one step back, so era 0 going down becomes era 3. An unknown hint
      // starts at era 0.
      era = era < 0 ? 0 : (era + (s.up ? 1 : 3)) % 4;
      SH_TIME moved = v;
      moved.year = (int16_t)(kveEras[era].first_year - 1900);
      moved.month = 0;
      moved.day = 0;
      moved.spare = 0;
      if (!leave_range(s, moved, s.up && !s.b.max_set && kveEras[era].first_year > 2100)) return false;
      return true;
    }
    case 'N': {
      int hint = (signed char)v.spare, era = -1;
      for (int e = 0; e < 4; ++e)
        if (kveEras[e].first_year - 1900 == hint) era = e;
      if (run != 2 || era < 0) return false;
      const KVE_ERA& e = kveEras[era];
      int year = kveFullYear(v.year, f->year_digits) + (s.up ? 1 : -1);
      SH_TIME moved = v;
      // The year is what remains of last_day after the division: 19890107 gives 1989. A year past
      // either end of the era goes round to its other end, so the era itself does not change.
      if (year > e.last_day / 10000) {
        year = e.first_year;
        moved.day = 0;
      } else if (year < e.first_year) {
        year = e.last_day / 10000;
        moved.day = 255;
      }
      moved.year = (int16_t)(year - 1900);
      return leave_range(s, moved, false);
    }
    default: return false;
  }
}

void step_date(KVE_FIELD* f, bool up) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  // The selection counts bytes and the mask counts characters; the two differ once the text holds
  // double-byte characters.
  int index = kveCharIndex(text, sel.start);
  // Redrawing was turned off by kveSpinStep, so it has to be turned on again before leaving here.
  if (text.empty() || index >= kveMaskLength(f)) {
    kveRedraw(f, true);
    return;
  }
  const KveLocale& l = kveLocale();
  int ampm = kveAmPmIndex(f, text);
  if (ampm >= 0 && index >= ampm) {
    int at = f->ampm_position;
    // The marker is exchanged in the text itself, without going through the value, and the caret
    // returns to where it stood so that the next step finds the marker again.
    bool morning = text.compare((size_t)at, 2, l.morning, 0, 2) == 0;
    kveSelect(f, at, at + 2);
    kveBase(f, EM_REPLACESEL, FALSE, (LPARAM)std::string(morning ? l.afternoon : l.morning, 0, 2).c_str());
    kveRedraw(f, true);
    kveSetCaret(f, sel.start);
    return;
  }
  SH_TIME v = kveEmptyTime();
  if (SH_TIME* got = (SH_TIME*)KVE_FmtGetData(f->window)) {
    v = *got;
    kveFree(f, got);
  } else {
    // No value gives the date that is tested as unset further down: month 0, day 1, year -1900.
    v.year = -1900;
    v.month = 0;
    v.day = 1;
    v.hour = v.minute = v.second = 0;
    v.microsecond = 0;
  }
  // A value with only a time gets day 0, not 1, which keeps it from being taken for an unset date
  // and replaced by the current time.
  if (!has_date(v)) {
    v.year = 0;
    v.month = 0;
    v.day = 0;
  }
  if (!has_time(v)) v.hour = 0;
  unsigned int m = kveUpper(kveMaskAt(f, text, index));
  // The era shown is the hint of the era steps.
  for (int i = 0; (m == 'G' || m == 'N') && i < kveMaskLength(f); ++i) {
    if (kveUpper(kveMaskAt(f, text, i)) != 'G') continue;
    // An era name takes four bytes, hence the check before it is looked up.
    int at = kveByteOffset(text, i);
    int era = at + 4 <= (int)text.size() ? kveEraByName(text.c_str() + at) : -1;
    if (era >= 0) v.spare = (uint8_t)(kveEras[era].first_year - 1900);
    break;
  }
  // An M is a minute in a time field, or when an H stands before it in the mask. In YYYY-MM-DD
  // HH:MM the first MM is the month and the second the minutes.
  bool time_part = m == 'H' || m == 'S' || m == 'F' || (m == 'M' && (f->type == KVE_TIME || [&] {
                                                                       for (int i = 0; i < index; ++i)
                                                                         if (kveUpper(kveMaskAt(f, text, i)) == 'H') return true;
                                                                       return false;
                                                                     }()));
  Bounds b = bounds_of(f, time_part);
  Step s{f, v, b, up};
  bool stopped = false;
  bool unset = v.month == 0 && v.day == 1 && (v.year == -1900 || v.year == kNoLimitYear - 1900);
  if (unset) {
    // The first step of an unset date moves nothing: it starts at the minimum going up, at the
    // maximum going down, or at the present moment when that bound is not set.
    if (up && b.min_set) s.take_min();
    else if (!up && b.max_set) s.take_max();
    else shdtNow(&v);
    s.whole = true;
  } else {
    // The run is widened to both sides of the caret, so the caret may stand on any character of
    // the part.
    int run = 1, first = index;
    while (first > 0 && kveUpper(kveMaskAt(f, text, first - 1)) == m) --first;
    while (first + run < kveMaskLength(f) && kveUpper(kveMaskAt(f, text, first + run)) == m) ++run;
    stopped = !step_part(s, m, run, !time_part);
    if (!stopped) {
      // A step towards the range that still ends outside it is brought to the nearer bound.
      if (!up && s.above()) s.take_max();
      if (up && s.below()) s.take_min();
    }
  }
  if (stopped) {
    kveRedraw(f, true);
    return;
  }
  KVE_FORMATTED* r = KVE_FmtFormatData(f->window, &v);
  if (!r) return;
  std::string shown = r->text;
  kvstg_fee(f->pool, r);
  int first = index, run = 1;
  while (first > 0 && kveUpper(kveMaskAt(f, text, first - 1)) == m) --first;
  while (first + run < kveMaskLength(f) && kveUpper(kveMaskAt(f, text, first + run)) == m) ++run;
  // The part's characters in the new text take the place of the same
  // characters of the text shown.
  int from = kveByteOffset(shown, first), to = kveByteOffset(shown, first + run);
  // Only the stepped part is replaced unless a bound or another part came into play; the other
  // characters then stay as they are shown.
  if (s.whole) {
    kveRedraw(f, true);
    kveSetWindowText(f, shown.c_str());
  } else {
    // Offsets are taken separately in the old and the new text, since the same character index can
    // lie at different bytes.
    int old_from = kveByteOffset(text, first), old_to = kveByteOffset(text, first + run);
    kveSelect(f, old_from, old_to);
    kveBase(f, EM_REPLACESEL, FALSE, (LPARAM)shown.substr((size_t)from, (size_t)(to - from)).c_str());
  }
  kveRedraw(f, true);
  InvalidateRect(f->window, nullptr, TRUE);
  kveSelect(f, from, to);
}

void step_code(KVE_FIELD* f, bool up) {
  SH_LIST* list = f->code_table->list;
  // An empty table leaves the text alone.
  if (!list || !shlist_get_count(list)) return;
  KVE_CODEPAIR* p;
  // The first step shows an end of the table: the first entry going up, the last going down. Later
  // steps continue from the position the list itself keeps, and past an end they start again at
  // the other.
  if (!(f->state & kveCodeShown)) {
    p = (KVE_CODEPAIR*)(up ? shlist_get_first(list) : shlist_get_last(list));
    f->state |= kveCodeShown;
  } else {
    p = (KVE_CODEPAIR*)(up ? shlist_get_next(list) : shlist_get_prev(list));
    if (!p) p = (KVE_CODEPAIR*)(up ? shlist_get_first(list) : shlist_get_last(list));
  }
  if (p) kveSetWindowText(f, p->display ? p->display : "");
}

}  // namespace

void kveSpinStep(KVE_FIELD* f, HWND) {
  bool coded = (f->state & kveUseCodeTable) != 0;
  if (!f->spin_increment || (coded && !f->code_table) || !(f->state & (kveSpinUp | kveSpinDown))) return;
  // Up wins when both direction bits are set.
  bool up = (f->state & kveSpinUp) != 0;
  f->state |= kveProgramText;
  if (coded) {
    step_code(f, up);
  } else {
    // Number and date steps turn redrawing on again themselves; a type that has no step does so
    // here.
    kveRedraw(f, false);
    if (kveIsNumberType(f->type)) step_number(f, up);
    else if (kveIsDateType(f->type)) step_date(f, up);
    else kveRedraw(f, true);
  }
  // Both notifications go out even when the step left the value unchanged.
  kveNotify(f, 0x0904);
  kveNotify(f, EN_CHANGE);
}

short KVAPI KVE_SpinDateRange(HWND window, SH_TIME* out, const char* text) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return 1;
  // The field's own mask is tried first and the general parser second. Success is 0, and a window
  // without a field gives 1.
  if ((kveFitsMask(f, text) || (f->state & kveAmPm)) && kveReadCanonical(f, text, out)) return 0;
  *out = kveEmptyTime();
  return (short)shdtParse(out, text, kveParseKind(f->type));
}

int KVAPI KVE_SpinRangeCompare(HWND window, const void* a, const void* b) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return 1;
  if (kveIsNumberType(f->type)) {
    double x = *(const double*)a, y = *(const double*)b;
    // A zero is a bound not set, so it never compares as greater.
    return x != 0 && y != 0 && x > y ? 1 : 0;
  }
  if (!kveIsDateType(f->type)) return 0;
  return later(f->type, *(const SH_TIME*)a, *(const SH_TIME*)b) ? 1 : 0;
}
