// Display units to and from thousandths of an inch or of a centimetre.
#include "unitconvert.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "shwinos.h"
#include "wingdi.h"
#include "winprofile.h"
#include "winuser.h"

namespace {

constexpr int kBadArguments = 999;
constexpr size_t kLongestInput = 30;  // a longer text reads as 0
// Bounds that keep every product in 64 bits: a value beyond kMostThousandths
// reads as that much (its result never fits an output anyway), and a
// resolution above kMostPerInch is refused.
constexpr long long kMostThousandths = 1000000000000LL;
constexpr int kMostPerInch = 1000000;

// num / den rounded half away from zero (den > 0).
long long round_div(long long num, long long den) { return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den); }

// (|num| + add) / den with num's sign: the conversions' own rounding, the same on both sides of 0.
long long biased_div(long long num, long long add, long long den) {
  return num >= 0 ? (num + add) / den : -((-num + add) / den);
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// A decimal text in thousandths: blanks trimmed, the separator removed, the
// fraction padded to three digits and rounded by the first digit dropped.
long long read_thousandths(const char* in, char decimal) {
  const char* s = in;
  while (blank(*s)) ++s;
  size_t len = strlen(s);
  while (len > 0 && blank(s[len - 1])) --len;
  if (len > kLongestInput) return 0;
  const char* end = s + len;
  bool negative = s < end && *s == '-';
  if (s < end && (*s == '-' || *s == '+')) ++s;
  long long value = 0;
  auto add_digit = [&value](char c) { value = value < kMostThousandths ? value * 10 + (c - '0') : value; };
  for (; s < end && *s >= '0' && *s <= '9'; ++s) add_digit(*s);
  int digits = 0;
  if (s < end && *s == decimal) {
    for (++s; s < end && *s >= '0' && *s <= '9' && digits < 3; ++s, ++digits) add_digit(*s);
  }
  for (; digits < 3; ++digits) add_digit('0');
  if (s < end && *s >= '5' && *s <= '9') ++value;
  if (value > kMostThousandths) value = kMostThousandths;
  return negative ? -value : value;
}

}  // namespace

int sh_unit_convert(const char* in, char* out, int size, int unit, int axis, int lpx, int lpy,
                    const ShUnitLocale& locale) {
  if (in == nullptr || out == nullptr || size < 5 || unit < 0) return kBadArguments;
  out[0] = '\0';
  if (lpx <= 0 || lpy <= 0 || lpx > kMostPerInch || lpy > kMostPerInch) return kBadArguments;
  bool horizontal = axis != 0;
  long long resolution = horizontal ? lpx : lpy;
  std::string text;
  int answer;
  if (unit == SH_UNIT_DISPLAY) {
    long long units = strtol(in, nullptr, 10);
    long long pixels = horizontal ? round_div(units * lpx, 384) : round_div(units * lpy * 3, 1024);
    long long thousandths = pixels * (locale.metric ? 2540 : 1000) / resolution;
    char buf[32];
    snprintf(buf, sizeof buf, "%04lld", thousandths);
    text = buf;
    text.insert(text.size() - 3, 1, locale.decimal);
    answer = locale.metric ? SH_UNIT_CM1000 : SH_UNIT_INCH1000;
  } else if (unit == SH_UNIT_CM1000 || unit == SH_UNIT_INCH1000) {
    long long value = read_thousandths(in, locale.decimal);
    long long pixels = unit == SH_UNIT_CM1000 ? biased_div(value * resolution, 1269, 2540)
                                              : biased_div(value * resolution, 499, 1000);
    long long units = horizontal ? round_div(pixels * 384, lpx) : round_div(pixels * 1024, 3LL * lpy);
    text = std::to_string(units);
    answer = SH_UNIT_DISPLAY;
  } else {
    return kBadArguments;
  }
  if (text.size() >= static_cast<size_t>(size)) return kBadArguments;
  memcpy(out, text.c_str(), text.size() + 1);
  return answer;
}

int KVAPI shKVUnitConvert(const char* in, char* out, int size, int unit, int axis, HWND window) {
  char decimal[4];
  GetProfileStringA("intl", "sDecimal", ".", decimal, sizeof decimal);
  ShUnitLocale locale{GetProfileIntA("intl", "iMeasure", 1) == 0, decimal[0] != '\0' ? decimal[0] : '.'};
  // The resolution of the window's screen; a window without a device context
  // has none (0) to convert at.
  HDC dc = GetDC(window);
  int lpx = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  int lpy = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(window, dc);
  return sh_unit_convert(in, out, size, unit, axis, lpx, lpy, locale);
}
