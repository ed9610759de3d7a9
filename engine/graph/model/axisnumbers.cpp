// Numeric axis scales: the first step from the range's leading digit, the
// bounds snapped to it, the division count kept between 2 and 7 and shared
// between both sides of 0, thousandth-snapped ticks and positions.
#include <math.h>

#include "graph/api/bgraxis.h"
#include "kvcrt.h"

namespace {

// Intervals are kept to 7 decimals so that sums of ticks stay on them. The
// whole count is divided back (not multiplied by 1e-7) so that the result is
// the double nearest to the decimal: 0.1 stays 0.1.
double round7(double x) { return floor((x + 1e-12) * 10000000.0 + 0.5) / 10000000.0; }

// The first step: a power of ten under the range, made finer for ranges that
// start with a small digit.
double first_step(uint32_t scaleType, double range) {
  if (scaleType == BGR_SCALE_LOG10) return 1.0;
  int p = 0, sign = 0;
  const char* digits = _fcvt(range, 7, &p, &sign);
  const int d = digits && digits[0] ? digits[0] - '0' : 0;
  double s = 1.0;
  for (int i = 1; i < p; i++) s *= 10.0;
  for (int i = p; i < -1; i++) s *= 0.1;
  if (scaleType == BGR_SCALE_LINEAR) {
    if (p < 1) {
      if (d == 1) s *= 0.1;
      else if (d == 2) s *= 0.2;
      else if (d == 3) s *= 0.5;
    } else if (d < 4) {
      s *= 0.5;
    }
  }
  return s;
}

// n reduced to at most 7 divisions by its smallest factor, each reduction
// doubled back while it leaves fewer than 3.
int32_t reduce_divisions(int32_t n, double* s) {
  if (n == 1) n = 4;
  while (n > 7) {
    if (n % 2 == 0) n /= 2;
    else if (n % 3 == 0) n /= 3;
    else if (n % 5 == 0) n /= 5;
    else if (n % 7 == 0) n /= 7;
    else n = 5;
    while (2 * n < 5) {
      n *= 2;
      *s *= 0.5;
    }
  }
  return n;
}

// The next tick from tick by delta, snapped to thousandths; divisions by
// whole powers of ten keep the ticks on the doubles of their decimal texts.
double step_tick(const BgrAxisScale* a, double tick, double delta) {
  const double v = BgrAxisTransform(a->scaleType, tick) + delta;
  double u = floor(v * 10000000.0) / 10000.0;
  const double whole = trunc(u), fraction = fabs(u - whole);
  if (fraction < 0.0015) u = whole;
  else if (fraction > 0.9985) u = whole + (u < 0 ? -1.0 : 1.0);
  return BgrAxisInverse(a->scaleType, u / 1000.0);
}

}  // namespace

extern "C" double BgrAxisTransform(uint32_t scaleType, double value) {
  if (scaleType != BGR_SCALE_LOG10 && scaleType != BGR_SCALE_LOGE) return value;
  if (value <= 0) return 0;
  return scaleType == BGR_SCALE_LOG10 ? log10(value) : log(value);
}

extern "C" double BgrAxisInverse(uint32_t scaleType, double value) {
  switch (scaleType) {
    case BGR_SCALE_LINEAR: return value;
    case BGR_SCALE_LOG10: return pow(10.0, value);
    case BGR_SCALE_LOGE: return exp(value);
    default: return 0;
  }
}

extern "C" int32_t BgrAxisSetMinMax(BgrAxisScale* a, double minimum, double maximum) {
  if (a->dataType != BGR_KIND_NUMBER) return 1;
  if (!(minimum < maximum)) return -1;
  a->minimum = minimum;
  a->maximum = maximum;
  return 0;
}

extern "C" int32_t BgrAxisSetMin(BgrAxisScale* a, double minimum) { return BgrAxisSetMinMax(a, minimum, a->maximum); }

extern "C" int32_t BgrAxisSetMax(BgrAxisScale* a, double maximum) { return BgrAxisSetMinMax(a, a->minimum, maximum); }

extern "C" int32_t BgrAxisScaleNumbers(BgrAxisScale* a, double minimum, double maximum) {
  const uint32_t type = a->scaleType;
  const bool logarithmic = type == BGR_SCALE_LOG10 || type == BGR_SCALE_LOGE;
  double lo, hi;
  if (a->autoScale) {
    lo = BgrAxisTransform(type, minimum);
    hi = BgrAxisTransform(type, maximum);
    if (lo > 0) lo = 0;
    if (hi < 0) hi = 0;
    if (lo == hi) {
      lo *= 0.5;
      hi *= 2.0;
    }
    if (lo == 0 && hi == 0) hi = logarithmic ? 1.0 : 10.0;
  } else {
    lo = BgrAxisTransform(type, a->minimum);
    hi = BgrAxisTransform(type, a->maximum);
  }
  double range = hi - lo;
  double s = first_step(type, range);
  if (a->autoScale) {
    if (a->roundTo > 0) {
      const double t = BgrAxisTransform(type, a->roundTo);
      s = t != 0 ? t : a->roundTo;
    }
    hi = trunc(hi / s + 0.99999) * s;
    lo = trunc(lo / s - 0.99999) * s;
    if (hi == 0 && lo == 0) hi = BgrAxisTransform(type, 100.0);
    range = hi - lo;
  }
  int32_t n = a->majorDivisions > 0 ? a->majorDivisions : reduce_divisions((int32_t)(range / s + 0.5), &s);
  a->majorDivisionCount = (int16_t)n;
  double interval;
  if (!a->autoScale) {
    interval = round7(range / (n > 0 ? n : 5));
  } else if (lo < 0 && 0 < hi) {
    if (n < 2) n = 2;
    const double t = hi / (hi - lo) * n;
    const int32_t k = (int32_t)(t + 0.5);
    if (k == n) {
      interval = hi / (n - 1);
      lo = -interval;
    } else if (k == 0) {
      interval = -lo / (n - 1);
      hi = interval;
    } else if (k < t) {
      interval = hi / k;
      lo = -(n - k) * interval;
    } else {
      interval = -lo / (n - k);
      hi = k * interval;
    }
  } else {
    interval = n > 0 ? round7(range / n) : 0;
  }
  a->majorInterval = interval;
  if (a->autoScale) {
    a->minimum = BgrAxisInverse(type, lo);
    a->maximum = BgrAxisInverse(type, hi);
  }
  a->minorInterval = a->minorDivisions > 0 ? round7(interval / a->minorDivisions) : 0;
  return 0;
}

extern "C" int32_t BgrAxisFirstNumber(const BgrAxisScale* a, double* tick) {
  if (!(a->majorInterval > 0) || !(a->minimum < a->maximum)) return -1;
  *tick = a->minimum > 0 ? a->minimum : a->maximum < 0 ? a->maximum : 0.0;
  return 0;
}

extern "C" int32_t BgrAxisNextNumber(const BgrAxisScale* a, double* tick) {
  const double next = step_tick(a, *tick, a->majorInterval);
  const double max = a->maximum;
  if (max == 0 ? next > 0 : next > max + fabs(max) * 0.00001) return -1;
  *tick = next;
  return 0;
}

extern "C" int32_t BgrAxisNextNumberDown(const BgrAxisScale* a, double* tick) {
  const double min = a->minimum;
  if (min == 0) return -1;
  const double next = step_tick(a, *tick, -a->majorInterval);
  if (next < min - fabs(min) * 0.00001) return -1;
  *tick = next;
  return 0;
}

extern "C" double BgrAxisNumberToPositionF(const BgrAxisScale* a, double start, double end, double value) {
  const double v = BgrAxisTransform(a->scaleType, value), lo = BgrAxisTransform(a->scaleType, a->minimum),
               hi = BgrAxisTransform(a->scaleType, a->maximum);
  if (hi == lo) return start;
  return start + (v - lo) / (hi - lo) * (end - start);
}

extern "C" int32_t BgrAxisNumberToPosition(const BgrAxisScale* a, int32_t start, int32_t end, double value) {
  const uint32_t type = a->scaleType;
  double lo = BgrAxisTransform(type, a->minimum), hi = BgrAxisTransform(type, a->maximum);
  double v;
  if ((type == BGR_SCALE_LOG10 || type == BGR_SCALE_LOGE) && value <= 0) {
    // Nothing lies below 1 on a logarithmic scale: such values sit at 1.
    if (!(lo <= 0 && hi >= 0)) return start;
    v = 0;
  } else {
    v = BgrAxisTransform(type, value);
  }
  if (hi == lo) return start;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  const double span = (double)end - start;
  const double offset = (v - lo) / (hi - lo) * span;
  return start + (int32_t)(offset + (span < 0 ? -0.5 : 0.5));
}
